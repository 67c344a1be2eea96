/*
 * Turns an optional file name into model bytes or a ready model, using the embedded copy when no
 * name is given. File contents come through read_file, so "-" takes standard input and an
 * unreadable file throws. Failures in building a model come back in the Expected result instead.
 */
#include "model_files.hpp"

#include "command.hpp"
#include "vnk_models/models.hpp"

namespace cli {
namespace {

// The view owns nothing and is valid only while s lives; a temporary string passed in lasts until
// the end of the calling statement.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Intra-op threads of the acoustic network.
constexpr unsigned kAcousticThreads = 4;

}  // namespace

vnk::Expected<zelto::text::g2p::SharedModel, zelto::text::g2p::G2pError> open_g2p_model(
    const std::optional<std::string>& file) {
  using zelto::text::g2p::G2p;
  if (file) return G2p::open_bytes(bytes_of(read_file(*file)));
  return G2p::open_bytes(vnk_models::g2p());
}

std::string open_lexicon(const std::optional<std::string>& file) {
  return file ? read_file(*file) : vnk_models::lexicon();
}

vnk::Expected<zelto::model::AcousticModel, zelto::model::ModelError> open_acoustic_model(
    const std::optional<std::string>& file) {
  using zelto::model::AcousticModel;
  if (file) return AcousticModel::from_memory(bytes_of(read_file(*file)), kAcousticThreads);
  return AcousticModel::from_memory(vnk_models::acoustic(), kAcousticThreads);
}

std::vector<std::uint8_t> open_crf_bytes(const std::optional<std::string>& file) {
  if (!file) return vnk_models::crf();
  const std::string bytes = read_file(*file);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

vnk::Expected<zelto::text::segment::Segmenter, zelto::text::segment::SegmentError> open_segmenter(
    const std::optional<std::string>& file) {
  return zelto::text::segment::Segmenter::create(open_crf_bytes(file));
}

}  // namespace cli
