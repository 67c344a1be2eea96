/*
 * Generates a random transducer and random words over its letters, both driven by a seed. The
 * symbol tables come first, then tokens that pair an input with an output id, then the token pairs
 * that get a state of their own. A state stands for the history read so far: nothing, the last
 * token or the last two. Arcs lead to the longest history that has a state, and epsilon arcs lead
 * back to a shorter one.
 */
#include "synthetic.hpp"

#include <fst/vector-fst.h>

#include <map>
#include <random>
#include <sstream>
#include <utility>

#include "vnk/utf8.hpp"

namespace pemra::synthetic {
namespace {

using Arc = fst::StdArc;

constexpr char32_t kFirstLetter = 0x1780;
constexpr char32_t kLastLetter = 0x17D2;
constexpr const char* kPhones[] = {"a", "c", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "r",
                                   "s", "t", "u", "w", "z", "ŋ", "ɑ", "ɓ", "ɔ", "ɗ", "ə", "ɛ", "ɨ", "ɲ", "ʔ"};
constexpr std::size_t kArcsPerContext = 60;
constexpr std::size_t kArcsPerToken = 40;
constexpr std::size_t kAlternatives = 3;  // outputs per input symbol

std::string letter(char32_t cp) {
  std::string s;
  vnk::utf8::append(s, cp);
  return s;
}

struct Token {
  int in;
  int out;
};

}  // namespace

std::string transducer_bytes(std::size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  fst::SymbolTable isyms, osyms;
  // Both tables get the same first three ids, 0 to 2, so letters and phones start at 3.
  for (auto* t : {&isyms, &osyms}) {
    t->AddSymbol("<eps>");
    t->AddSymbol("|");
    t->AddSymbol("_");
  }
  std::vector<std::string> letters;
  for (char32_t cp = kFirstLetter; cp <= kLastLetter; ++cp) letters.push_back(letter(cp));
  for (const auto& l : letters) isyms.AddSymbol(l);
  std::uniform_int_distribution<std::size_t> pick_letter(0, letters.size() - 1);
  // A pair drawn twice keeps its first id, so fewer than 200 may be added; the loops below
  // therefore go by NumSymbols.
  for (int i = 0; i < 200; ++i) isyms.AddSymbol(letters[pick_letter(rng)] + "|" + letters[pick_letter(rng)]);
  for (const char* p : kPhones) osyms.AddSymbol(p);
  std::uniform_int_distribution<std::size_t> pick_phone(0, std::size(kPhones) - 1);
  for (int i = 0; i < 150; ++i) {
    osyms.AddSymbol(std::string(kPhones[pick_phone(rng)]) + "|" + kPhones[pick_phone(rng)]);
  }
  osyms.AddSymbol("a|.");

  // Joint tokens: every input symbol with a few outputs (one of them "_").
  std::vector<Token> tokens;
  // Starting at 2 leaves out <eps> and the separator but lets "_" be drawn.
  std::uniform_int_distribution<int> pick_out(2, static_cast<int>(osyms.NumSymbols()) - 1);
  for (int in = 3; in < static_cast<int>(isyms.NumSymbols()); ++in) {
    for (std::size_t k = 0; k < kAlternatives; ++k) tokens.push_back({in, pick_out(rng)});
  }
  const auto T = static_cast<int>(tokens.size());
  std::uniform_int_distribution<int> pick_token(0, T - 1);
  std::uniform_real_distribution<float> weight(0.5f, 6.0f);

  // States: 0 the root, 1..T one per token (bigram context), then one per
  // trigram context, as many as the size asks for.
  constexpr std::size_t kBytesPerContext = kArcsPerContext * 16 + 12;
  // A token state is counted as 40 * 16 + 12 = 652 bytes. The root, the symbol tables and the
  // epsilon arcs are not counted, so the final size is only near the requested one.
  const std::size_t fixed = static_cast<std::size_t>(T) * (kArcsPerToken * 16 + 12);
  // The comparison keeps the unsigned subtraction from wrapping; a small request gets no pair
  // states at all.
  const std::size_t contexts = bytes > fixed ? (bytes - fixed) / kBytesPerContext : 0;
  std::map<std::pair<int, int>, int> context_of;
  std::vector<std::pair<int, int>> context_pairs;
  // Repeated pairs are drawn again, so contexts must not exceed T * T, the number of distinct
  // pairs.
  while (context_pairs.size() < contexts) {
    const std::pair<int, int> key{pick_token(rng), pick_token(rng)};
    // The state id is taken from the number of pairs kept so far, so the pair at index i has state
    // 1 + T + i, as the arc loop below expects.
    if (context_of.emplace(key, 1 + T + static_cast<int>(context_pairs.size())).second) context_pairs.push_back(key);
  }

  fst::StdVectorFst f;
  const int states = 1 + T + static_cast<int>(context_pairs.size());
  for (int s = 0; s < states; ++s) {
    f.AddState();
    f.SetFinal(s, weight(rng));
  }
  f.SetStart(0);
  // The state after token a and then b: that of the pair if it has one, otherwise that of b alone.
  // For b = 4 without a pair state this is state 5.
  auto next_after = [&](int a, int b) {
    const auto found = context_of.find({a, b});
    return found == context_of.end() ? 1 + b : found->second;
  };
  for (int t = 0; t < T; ++t) f.AddArc(0, Arc(tokens[t].in, tokens[t].out, weight(rng), 1 + t));
  for (int a = 0; a < T; ++a) {
    for (std::size_t k = 0; k < kArcsPerToken; ++k) {
      const int b = pick_token(rng);
      f.AddArc(1 + a, Arc(tokens[b].in, tokens[b].out, weight(rng), next_after(a, b)));
    }
    // The root has an arc for every token, so this epsilon arc lets any input symbol follow, at an
    // extra cost of 1.5.
    f.AddArc(1 + a, Arc(0, 0, 1.5f, 0));
  }
  for (std::size_t i = 0; i < context_pairs.size(); ++i) {
    const auto [a, b] = context_pairs[i];
    const int s = 1 + T + static_cast<int>(i);
    for (std::size_t k = 0; k < kArcsPerContext; ++k) {
      const int c = pick_token(rng);
      // Reading c drops a from the history, so the next state is looked up for b and c.
      f.AddArc(s, Arc(tokens[c].in, tokens[c].out, weight(rng), next_after(b, c)));
    }
    // Falls back by one token only, to the state of b, from where the root is one more epsilon arc
    // away.
    f.AddArc(s, Arc(0, 0, 1.0f, 1 + b));
  }
  f.SetInputSymbols(&isyms);
  f.SetOutputSymbols(&osyms);
  std::ostringstream out;
  f.Write(out, fst::FstWriteOptions("synthetic"));
  return out.str();
}

std::vector<std::string> words(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(3, 8);
  // The same range as the letters of the transducer, so each character drawn is one of its input
  // symbols.
  std::uniform_int_distribution<std::uint32_t> pick(kFirstLetter, kLastLetter);
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string w;
    for (int n = length(rng); n > 0; --n) vnk::utf8::append(w, static_cast<char32_t>(pick(rng)));
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace pemra::synthetic
