// The lexicon readers on any text: the romanizer's (the first line of a word
// wins) and the pronouncer's (the last line wins). Every word read is then
// looked up and pronounced.
#include "romanize/text.hpp"
#include "target.hpp"
#include "vnk/utf8.hpp"
#include "zelto/text/g2p.hpp"

std::vector<vnk_fuzz::Bytes> vnk_fuzz::seeds() {
  return {
      bytes_of("\xE1\x9E\x80\xE1\x9E\xB6\tk a\n\xE1\x9E\x81\tkh\n"),
      bytes_of("# a comment line without a tab\n\xE1\x9E\x80\tk\r\n\xE1\x9E\x80\tg\r\nword\tw . \xC9\x99\n\n\t\n"),
      bytes_of("\xE1\x9E\xB1\xE1\x9E\x80\t\xC9\x94 . k\n\xE1\x9E\x91\xE1\x9F\x92\xE1\x9E\x8A\tt d\nno tab here"),
      bytes_of("a\tb\tc\n\xE1\x9E\x80\xE1\x9F\x86\xE1\x9E\xBB\t..k..\n"),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lexicon = vnk_lib::romanize::read_lexicon(text);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  vnk_fuzz::check(lexicon.size() <= lines, "at most one word per line");
  const auto g2p = zelto::text::g2p::G2p::with_model(text, nullptr);
  vnk_fuzz::check(g2p.lexicon_size() <= lines, "at most one word per line");
  for (const auto& [word, pronunciation] : lexicon) {
    vnk_fuzz::check(word.find('\n') == std::string::npos, "a word is on one line");
    if (const auto phones = g2p.phones(word); phones && vnk::utf8::valid(word)) {
      vnk_fuzz::check(!phones->empty() && phones->front() != '.' && phones->back() != '.', "phones are trimmed");
    }
    static_cast<void>(vnk_lib::romanize::canonical(word));
  }
  return 0;
}
