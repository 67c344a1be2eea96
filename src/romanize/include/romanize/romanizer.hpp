#pragma once
// The romanizer: one lyric word, as the user typed it, in Latin script.
// Latin letters pass through; numbers, currency and symbols are first spoken
// as Khmer words; each run of Khmer letters becomes a proper name's fixed
// spelling, the spelling of its lexicon pronunciation, or, cut into words by
// the CRF segmenter, word by word from lexicon pieces and transducer guesses.
// Results are cached for the life of the romanizer. word() may be called from
// several threads at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "romanize/cover.hpp"
#include "romanize/text.hpp"
#include "vnk/expected.hpp"
#include "vnk/locked.hpp"
#include "zelto/text/g2p.hpp"
#include "zelto/text/segment.hpp"

namespace vnk_lib::romanize {

// Three royal names and the province named after one of them, beside the
// provinces and landmarks: Khmer name and its customary Latin spelling.
struct ProperName {
  std::string_view khmer;
  std::string_view latin;
};
extern const ProperName PROPER_NAMES[35];

class Romanizer {
 public:
  using SharedModel = zelto::text::g2p::SharedModel;

  // Reads the lexicon text (the first line of a word wins), builds the
  // proper-name table and the segmenter from the CRF model bytes; fails with
  // the segmenter's error.
  static vnk::Expected<std::unique_ptr<Romanizer>, zelto::text::segment::SegmentError> load(
      std::string_view lexicon, SharedModel g2p_model, std::vector<std::uint8_t> crf);

  // The romanization of one word; never fails.
  std::string word(std::string_view text);

  // One segmented Khmer word the lexicon lacks: its pieces, in text order.
  std::vector<Piece> cover(std::string_view word) const;
  // A pronunciation for an unlisted piece: the first well-formed of the
  // transducer's eight best, else its best, else nothing. A piece of more
  // than g2p::kLongestWord letters is guessed in runs of whole clusters, their
  // pronunciations joined as syllables.
  std::string guess(std::string_view piece) const;

  // How many distinct words the cache holds.
  std::size_t cached_words();

 private:
  Romanizer(Lexicon lexicon, SharedModel model, zelto::text::segment::Segmenter segmenter);

  void khmer(std::string_view chunk, std::vector<std::string>& tokens);
  std::string romanize_run(const std::string& run);
  std::string khmer_run(const std::string& run);
  std::string segmented_word(const std::string& word) const;
  std::string guess_run(std::string_view run) const;

  Lexicon lexicon_;
  std::size_t longest_entry_ = 0;  // bytes of the lexicon's longest word
  SharedModel g2p_model_;
  std::unordered_map<std::string, std::string> overrides_;
  vnk::Locked<zelto::text::segment::Segmenter> segmenter_;
  vnk::Locked<std::unordered_map<std::string, std::string>> cache_;
};

}  // namespace vnk_lib::romanize
