#pragma once
// The models a subcommand runs with: a file named on the command line, else
// the embedded one (a model missing from the build stops the command with the
// store's message).
#include <optional>
#include <string>

#include "zelto/model.hpp"
#include "zelto/text/g2p.hpp"
#include "zelto/text/segment.hpp"

namespace cli {

vnk::Expected<zelto::text::g2p::SharedModel, zelto::text::g2p::G2pError> open_g2p_model(
    const std::optional<std::string>& file);

std::string open_lexicon(const std::optional<std::string>& file);

vnk::Expected<zelto::model::AcousticModel, zelto::model::ModelError> open_acoustic_model(
    const std::optional<std::string>& file);

std::vector<std::uint8_t> open_crf_bytes(const std::optional<std::string>& file);

vnk::Expected<zelto::text::segment::Segmenter, zelto::text::segment::SegmentError> open_segmenter(
    const std::optional<std::string>& file);

}  // namespace cli
