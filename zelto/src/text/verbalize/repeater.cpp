/*
 * Replaces each repetition sign in a token list with the text it repeats, chosen from up to three
 * tokens before it. One left-to-right pass edits the list in place, so a sign sees the expansions
 * already made to its left. Signs with nothing to repeat are removed.
 */
#include "zelto/text/verbalize/repeater.hpp"

#include <algorithm>

namespace zelto::text::verbalize::repeater {
namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& words, std::string_view token) {
  return std::find(words.begin(), words.end(), token) != words.end();
}

}  // namespace

bool is_repetition(std::string_view token) {
  if (token.empty()) return false;
  // A tail shorter than SIGN fails the comparison, so remove_prefix never runs past the end.
  for (std::string_view rest = token; !rest.empty(); rest.remove_prefix(SIGN.size())) {
    if (rest.substr(0, SIGN.size()) != SIGN) return false;
  }
  return true;
}

std::string replacement_for(std::span<const std::string> window) {
  if (window.empty()) return {};
  if (window.size() == 1) return window.front();
  const std::string& s = window[window.size() - 2];
  const std::string& l = window.back();
  std::string r;
  bool set = false;
  if (listed(PAIRING_WORDS, s)) {
    r = s + l;
    set = true;
  }
  // Runs after the pairing rule and overrides its result when both apply.
  if (listed(CONTINUATION_WORDS, l)) {
    if (listed(TIME_WORDS, s)) {
      r.clear();
      for (const auto& t : window) r += t;
    } else if (s == OCCASION_WORD) {
      r = l;
    } else {
      r = s + l;
    }
    set = true;
  }
  if ((s == PERSON_WORD && l == TIMES_WORD) || (s == TIMES_WORD && l == PERSON_WORD)) {
    r = s + l;
    set = true;
  }
  return set ? r : l;
}

void expand_tokens(std::vector<std::string>& tokens) {
  std::size_t j = 0;
  while (j < tokens.size()) {
    if (!is_repetition(tokens[j])) {
      ++j;
      continue;
    }
    const std::size_t from = j >= 3 ? j - 3 : 0;
    std::string replacement = replacement_for(std::span<const std::string>(tokens.data() + from, j - from));
    if (replacement.empty()) {
      // j stays put, since the next token has moved into this place.
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(j));
    } else {
      tokens[j] = std::move(replacement);
      ++j;
    }
  }
}

}  // namespace zelto::text::verbalize::repeater
