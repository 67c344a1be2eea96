#pragma once
// Deterministic mutation of fuzz inputs: a small random generator with a fixed
// algorithm (the same sequence on every machine) and the mutations the driver
// stacks on a seed: bit flips, byte overwrites, inserts and deletes,
// truncation, block copies, splices with another seed, and integers at their
// boundaries written over the input.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vnk_fuzz {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number below n; 0 when n is 0.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// One to four mutations of input; other seeds serve splices. The result is
// at most max_size bytes.
std::vector<std::uint8_t> mutate(const std::vector<std::uint8_t>& input,
                                 const std::vector<std::vector<std::uint8_t>>& pool, Random& random,
                                 std::size_t max_size);

}  // namespace vnk_fuzz
