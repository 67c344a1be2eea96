#include "tokenize.hpp"

#include <cstdio>
#include <string>

#include "vnk/utf8.hpp"

namespace pemra {
namespace {

std::vector<std::string> tokens_of(std::string_view word, std::string_view delim) {
  std::vector<std::string> tokens;
  std::string ch;
  if (delim.empty()) {
    for (char32_t cp : vnk::utf8::decode(word)) {
      ch.clear();
      vnk::utf8::append(ch, cp);
      tokens.push_back(ch);
    }
    return tokens;
  }
  tokens.emplace_back();
  for (char32_t cp : vnk::utf8::decode(word)) {
    ch.clear();
    vnk::utf8::append(ch, cp);
    if (ch == delim) {
      tokens.emplace_back();
    } else {
      tokens.back() += ch;
    }
  }
  return tokens;
}

void report_missing(const std::string& token) {
  // One write to the C stream, so that notices from threads decoding at once
  // stay whole and never meet a model load that is catching std::cerr.
  const std::string notice = "Symbol: '" + token + "' not found in input symbols table.\nMapping to null...\n";
  std::fwrite(notice.data(), 1, notice.size(), stderr);
}

}  // namespace

std::vector<Label> tokenize_to_labels(std::string_view word, std::string_view delim,
                                      const fst::SymbolTable& isyms) {
  std::vector<Label> labels;
  for (const std::string& token : tokens_of(word, delim)) {
    const std::int64_t id = isyms.Find(token);
    if (id == fst::kNoSymbol) {
      report_missing(token);
    } else {
      labels.push_back(static_cast<Label>(id));
    }
  }
  return labels;
}

}  // namespace pemra
