/*
 * Reads a symbol table into two maps, from a label to its parts and from parts back to a label.
 * The separator is settled first, then the symbols are sorted by id, so the result does not depend
 * on their position in the table.
 */
#include "symbols.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace pemra {
namespace {

constexpr std::string_view kDefaultSeparator = "|";

std::string separator_of(const fst::SymbolTable& symbols) {
  if (symbols.NumSymbols() < 2 || !symbols.Member(1)) return std::string(kDefaultSeparator);
  return symbols.Find(1);
}

// The non-empty pieces of text between occurrences of sep.
std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  // After a trailing separator from equals text.size(), and the empty rest adds nothing. With "|"
  // as separator, "|a||b" gives "a" and "b".
  while (from <= text.size()) {
    const std::size_t at = text.find(sep, from);
    const std::size_t end = at == std::string::npos ? text.size() : at;
    if (end > from) pieces.push_back(text.substr(from, end - from));
    if (at == std::string::npos) break;
    from = at + sep.size();
  }
  return pieces;
}

}  // namespace

Clusters load_clusters(const fst::SymbolTable& symbols) {
  const std::string sep = separator_of(symbols);
  std::vector<std::pair<std::int64_t, std::string>> entries;
  for (std::size_t pos = 0; pos < symbols.NumSymbols(); ++pos) {
    const std::int64_t id = symbols.GetNthKey(static_cast<ssize_t>(pos));
    if (id >= 2) entries.emplace_back(id, symbols.Find(id));
  }
  std::sort(entries.begin(), entries.end());

  Clusters clusters;
  for (const auto& [id, text] : entries) {
    const auto label = static_cast<Label>(id);
    std::vector<Label> parts;
    // An empty separator would split nowhere sensible: such a table has no clusters.
    if (!sep.empty() && text.find(sep) != std::string::npos) {
      for (const std::string& piece : split(text, sep)) {
        const std::int64_t part = symbols.Find(piece);
        if (part != fst::kNoSymbol) parts.push_back(static_cast<Label>(part));
      }
    } else {
      parts.push_back(label);
    }
    // Counts the parts found in the table, not the pieces of the text, so it bounds the length of
    // the keys in id_of.
    clusters.max_len = std::max(clusters.max_len, parts.size());
    // When two symbols have the same parts, the larger id wins here because ids ascend, while
    // parts_of keeps both. The key is copied before the next line moves parts away.
    clusters.id_of[parts] = label;
    clusters.parts_of[label] = std::move(parts);
  }
  return clusters;
}

}  // namespace pemra
