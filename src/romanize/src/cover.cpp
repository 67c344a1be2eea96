#include "romanize/cover.hpp"

#include "pieces.hpp"

#include <algorithm>
#include <optional>
#include <utility>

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

namespace {

// One boundary of the cover table: the cost of the cheapest cover that ends
// there and the piece that reaches it (from boundary `from`).
struct Entry {
  bool set = false;
  float cost = 0.0f;
  std::size_t from = 0;
  bool known = false;
};

float piece_cost(bool known, std::size_t clusters) {
  return known ? 1.0f : 0.5f * static_cast<float>(clusters) + 1.0f;
}

// The pieces of the cover that reaches boundary n, in text order, with
// neighbouring unlisted pieces merged.
std::vector<Piece> pieces_of(const std::vector<Entry>& table, const std::string& text,
                             const std::vector<std::size_t>& offset) {
  std::vector<Piece> reversed;
  for (std::size_t e = table.size() - 1; e > 0; e = table[e].from) {
    const std::size_t s = table[e].from;
    reversed.push_back(Piece{text.substr(offset[s], offset[e] - offset[s]), table[e].known});
  }
  std::vector<Piece> merged;
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    if (!it->known && !merged.empty() && !merged.back().known) {
      merged.back().text += it->text;
    } else {
      merged.push_back(std::move(*it));
    }
  }
  return merged;
}

}  // namespace

// Every (start, end) pair of boundaries is a candidate piece, but only pieces
// no longer than the lexicon's longest word can be known; every longer one is
// unlisted and costs C(s) + 0.5 (e - s) + 1. For each end e the cheapest such
// start is the one with the least C(s) - 0.5 s, kept as a running best over
// the starts that have fallen out of reach, so each boundary costs a bounded
// number of lookups. Costs are multiples of 0.5, exact in floating point.
std::vector<Piece> cheapest_cover(std::string_view word,
                                  const std::function<bool(const std::string&)>& in_lexicon,
                                  std::size_t longest) {
  const std::vector<std::string> clusters = orthographic_clusters(word);
  const std::size_t n = clusters.size();
  std::string text;
  std::vector<std::size_t> offset{0};
  for (const std::string& c : clusters) {
    text += c;
    offset.push_back(text.size());
  }
  std::vector<Entry> table(n + 1);
  table[0].set = true;
  std::size_t near = 0;            // the first start whose piece to e may be known
  std::optional<std::size_t> far;  // the best start before `near`
  auto far_key = [&](std::size_t s) { return static_cast<double>(table[s].cost) - 0.5 * static_cast<double>(s); };
  std::string piece;
  for (std::size_t e = 1; e <= n; ++e) {
    for (; near < e && offset[e] - offset[near] > longest; ++near) {
      if (table[near].set && (!far || far_key(near) < far_key(*far))) far = near;
    }
    Entry best;
    if (far) best = Entry{true, table[*far].cost + piece_cost(false, e - *far), *far, false};
    for (std::size_t s = near; s < e; ++s) {
      if (!table[s].set) continue;
      piece.assign(text, offset[s], offset[e] - offset[s]);
      const std::size_t k = e - s;
      const bool lone = k == 1 && n > 1 && is_lone_consonant(vnk::utf8::decode(clusters[s]));
      const bool known = in_lexicon && !lone && in_lexicon(piece);
      const float cost = table[s].cost + piece_cost(known, k);
      // Candidates arrive by increasing start: only a strictly cheaper one wins.
      if (!best.set || best.cost > cost) best = Entry{true, cost, s, known};
    }
    table[e] = best;
  }
  return pieces_of(table, text, offset);
}

std::vector<std::string> runs_of(std::string_view piece, std::size_t most) {
  most = std::max<std::size_t>(most, 1);
  std::vector<std::string> runs;
  std::u32string run;
  auto flush = [&] {
    if (!run.empty()) runs.push_back(vnk::utf8::encode(run));
    run.clear();
  };
  for (const std::string& text : orthographic_clusters(piece)) {
    const std::u32string cluster = vnk::utf8::decode(text);
    if (run.size() + cluster.size() > most) flush();
    for (std::size_t at = 0; at < cluster.size(); at += most) {
      if (at > 0) flush();
      run.append(cluster, at, most);
    }
  }
  flush();
  return runs;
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
