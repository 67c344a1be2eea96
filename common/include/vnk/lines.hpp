#pragma once
// Lines of a text: cut at each line feed, a carriage return just before the
// line feed dropped; the piece after the last line feed is a line only when
// it is not empty (and keeps a carriage return at its end).
#include <string_view>

namespace vnk {

template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    const bool fed = end != std::string_view::npos;
    if (!fed) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (fed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    from = end + 1;
  }
}

}  // namespace vnk
