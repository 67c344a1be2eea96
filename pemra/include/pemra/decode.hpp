#pragma once
// The grapheme-to-phoneme decoder. A Model holds a weighted transducer whose
// input symbols are characters or clusters of characters and whose output
// symbols are phones or clusters of phones; phoneticize() composes a word
// with it, takes the n shortest paths and returns their distinct phone
// sequences, best first, with weights. A Model is read-only once built: any
// number of threads may decode with one Model at the same time.
//
// This header is plain C++17 (the library itself is built on OpenFst).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"

namespace pemra {

using Label = std::uint32_t;

struct Error {
  enum class Kind { ErrorIo, ErrorFst, ErrorMissingSymbols };
  Kind kind;
  // ErrorIo, ErrorFst: the underlying message; ErrorMissingSymbols: "input"
  // or "output".
  std::string detail;

  std::string text() const;
  vnk::Error as_error() const { return vnk::Error(text()); }
};

namespace decode {

struct DecodeOptions {
  std::size_t nbest = 1;        // distinct outputs to collect; 0 gives nothing
  std::size_t max_paths = 10000;
  double pmass = 99.0;          // probability-mass cut, active below 99
  float threshold = 99.0f;      // weight cut, active below 99
  bool write_fsts = false;      // write WORD.fst and WORD.lat.fst in the working folder
  bool accumulate = false;      // log-add later paths into the first one of the same output
};

// One returned pronunciation: the recorded arcs of its best path, its output
// phone ids (clusters expanded, special ids 0-2 left out) and its weight.
struct PathData {
  std::vector<float> weights;
  std::vector<Label> ilabels;
  std::vector<Label> olabels;
  std::vector<Label> uniques;
  float path_weight = 0.0f;
};

class Model {
 public:
  // Reads an OpenFst binary transducer (vector, tropical weights) with both
  // symbol tables from memory. delim splits input words into tokens; empty
  // means one token per character.
  static vnk::Expected<Model, Error> from_bytes(const std::uint8_t* data, std::size_t size,
                                                std::string_view delim);
  // The same from a file; a file that cannot be read gives ErrorIo.
  static vnk::Expected<Model, Error> from_file(const std::string& path, std::string_view delim);

  // The distinct pronunciations of a word, best first; empty when the word
  // cannot be decoded. Input characters missing from the input symbols are
  // dropped, with a notice on standard error for each one.
  std::vector<PathData> phoneticize(std::string_view word, const DecodeOptions& options) const;

  // The text of an output symbol id, or nothing when the table lacks it.
  std::optional<std::string> output_symbol(std::int64_t id) const;

  // What the model is made of (fst_model.hpp, for code built on OpenFst).
  struct Impl;
  explicit Model(std::unique_ptr<Impl> impl);
  const Impl& impl() const { return *impl_; }

  Model(Model&&) noexcept;
  Model& operator=(Model&&) noexcept;
  ~Model();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace decode
}  // namespace pemra
