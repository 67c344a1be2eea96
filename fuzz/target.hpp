#pragma once
// What a fuzz target offers the driver, and small helpers for targets.
//
// A target is one LLVMFuzzerTestOneInput function, as libFuzzer expects, plus
// seeds() with valid inputs made in code. The driver (driver.cpp) runs the
// seeds and then deterministic mutations of them (mutate.hpp) for a bounded
// number of iterations; built with libFuzzer (VNK_LIBFUZZER) the same function
// runs under libFuzzer instead. A target returns normally for any input the
// code rejects cleanly; a crash, a sanitizer report or a failed check() is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vnk_fuzz {

using Bytes = std::vector<std::uint8_t>;

// The target's valid inputs; defined once per target.
std::vector<Bytes> seeds();

// Stops the program with the message when ok is false.
void check(bool ok, std::string_view what);

Bytes bytes_of(std::string_view text);

// Reads a fuzz input as a sequence of small choices; past its end every read
// gives zeros or nothing.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return at_ >= size_; }
  std::uint8_t byte();
  std::uint32_t u32();
  // A number below n (n > 0) from one or four bytes.
  std::size_t below(std::size_t n);
  // A run of at most max (below 256) bytes, its length read first.
  std::string text(std::size_t max);
  // Everything not read yet.
  std::string rest();

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The choices a structured seed is made of, in the order Input reads them.
class Writer {
 public:
  Writer& byte(std::uint8_t b);
  Writer& u32(std::uint32_t v);
  Writer& text(std::string_view s);
  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
};

}  // namespace vnk_fuzz
