#pragma once
// A 32-bit float as the double that prints the same shortest decimal, so JSON
// writers (which print doubles) show 0.1f as 0.1 and not 0.10000000149011612.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vnk {

inline double shortest_double(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

}  // namespace vnk
