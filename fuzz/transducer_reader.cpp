// The transducer reader on damaged files: Model::from_bytes either refuses the
// bytes with an error or gives a model that decodes words. Seeds: the test
// transducers compiled at build time, given as files.
#include "pemra/decode.hpp"
#include "target.hpp"

std::vector<vnk_fuzz::Bytes> vnk_fuzz::seeds() { return {}; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const std::string_view delim : {std::string_view(), std::string_view("|")}) {
    auto model = pemra::decode::Model::from_bytes(data, size, delim);
    if (!model) {
      vnk_fuzz::check(!model.error().text().empty(), "a refusal has a text");
      continue;
    }
    pemra::decode::DecodeOptions options;
    options.nbest = 3;
    for (const char* word : {"\xE1\x9E\x80\xE1\x9E\xB6", "\xE1\x9E\x81", "x", "", "\xE1\x9E\x80|\xE1\x9E\xB6"}) {
      for (const auto& path : model->phoneticize(word, options)) {
        vnk_fuzz::check(path.ilabels.size() == path.olabels.size(), "a path has one output per input arc");
        for (const auto id : path.uniques) static_cast<void>(model->output_symbol(id));
      }
    }
    static_cast<void>(model->output_symbol(-1));
    static_cast<void>(model->output_symbol(1 << 30));
  }
  return 0;
}
