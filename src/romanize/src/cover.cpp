#include "romanize/cover.hpp"

#include "pieces.hpp"

#include <optional>

#include "romanize/spelling.hpp"
#include "romanize/text.hpp"
#include "vnk/utf8.hpp"

namespace vnk_lib::romanize {
namespace {

constexpr char32_t kCoeng = 0x17D2;

bool starts_cluster(char32_t c) { return c >= 0x1780 && c <= 0x17B3; }
bool is_lone_consonant(std::u32string_view cluster) {
  return cluster.size() == 1 && cluster[0] >= 0x1780 && cluster[0] <= 0x17A2;
}

}  // namespace

std::vector<std::string> orthographic_clusters(std::string_view word) {
  std::vector<std::u32string> clusters;
  std::optional<char32_t> previous;
  for (char32_t c : vnk::utf8::decode(word)) {
    const bool after_coeng = previous == kCoeng;
    if (starts_cluster(c) && !after_coeng) {
      clusters.emplace_back(1, c);
    } else if (is_khmer_run_char(c) && !clusters.empty()) {
      clusters.back() += c;
    } else {
      clusters.emplace_back(1, c);
    }
    previous = c;
  }
  std::vector<std::string> out;
  out.reserve(clusters.size());
  for (const auto& c : clusters) out.push_back(vnk::utf8::encode(c));
  return out;
}

std::vector<Piece> cheapest_cover(std::string_view word,
                                  const std::function<bool(const std::string&)>& in_lexicon) {
  const std::vector<std::string> clusters = orthographic_clusters(word);
  const std::size_t n = clusters.size();
  struct Entry {
    bool set = false;
    float cost = 0.0f;
    std::vector<Piece> pieces;
  };
  std::vector<Entry> table(n + 1);
  table[0].set = true;
  for (std::size_t s = 0; s < n; ++s) {
    if (!table[s].set) continue;
    std::string text;
    for (std::size_t e = s + 1; e <= n; ++e) {
      text += clusters[e - 1];
      const std::size_t k = e - s;
      const bool lone = k == 1 && n > 1 && is_lone_consonant(vnk::utf8::decode(clusters[s]));
      const bool known = in_lexicon && !lone && in_lexicon(text);
      const float cost = table[s].cost + (known ? 1.0f : 0.5f * static_cast<float>(k) + 1.0f);
      if (!table[e].set || table[e].cost > cost) {
        table[e].set = true;
        table[e].cost = cost;
        table[e].pieces = table[s].pieces;
        table[e].pieces.push_back(Piece{text, known});
      }
    }
  }
  std::vector<Piece> merged;
  for (Piece& piece : table[n].pieces) {
    if (!piece.known && !merged.empty() && !merged.back().known) {
      merged.back().text += piece.text;
    } else {
      merged.push_back(std::move(piece));
    }
  }
  return merged;
}

bool well_formed(std::string_view normalized) {
  for (std::string_view part : pieces::between_stops(normalized)) {
    const std::vector<std::string_view> tokens = pieces::tokens(part);
    std::size_t vowels = 0;
    std::size_t vowel_at = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (is_vowel(tokens[i])) {
        if (vowels++ == 0) vowel_at = i;
      }
    }
    if (vowels != 1 || vowel_at > 3 || tokens.size() - vowel_at - 1 > 2) return false;
  }
  return true;
}

std::string candidate_pronunciation(std::string_view phones) {
  const std::string normalized = split_phones(phones);
  std::string out;
  for (std::string_view part : pieces::between_stops(normalized)) {
    part = pieces::trim(part);
    if (part.empty()) continue;
    if (!out.empty()) out += " . ";
    out += part;
  }
  return out;
}

}  // namespace vnk_lib::romanize
