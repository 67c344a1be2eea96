/*
 * Builds small tropical-weight transducers from symbol texts, so a test never writes numeric
 * labels. The constructor fills both symbol tables, attaches them and makes state 0 the start. The
 * calls that add arcs and final weights create missing states on demand and return the same
 * object, so they chain in any order.
 */
#pragma once
// Small transducers for the tests, spelled with symbol texts:
//   Transducer t({"<eps>", "|", "_", "a", "b", "a|b"}, {"<eps>", "|", "_", "k", "a"});
//   t.arc(0, 1, "a", "k", 0.5f).final(1);
#include <fst/vector-fst.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace pemra::testing {

// A table with the given symbols at ids 0, 1, 2, ...
inline fst::SymbolTable table(std::initializer_list<const char*> symbols) {
  fst::SymbolTable t;
  for (const char* s : symbols) t.AddSymbol(s);
  return t;
}

class Transducer {
 public:
  Transducer(std::initializer_list<const char*> in, std::initializer_list<const char*> out)
      : isyms_(table(in)), osyms_(table(out)) {
    fst_.SetInputSymbols(&isyms_);
    fst_.SetOutputSymbols(&osyms_);
    grow(0);
    fst_.SetStart(0);
  }

  Transducer& arc(int from, int to, const std::string& in, const std::string& out, float w) {
    // Both end states must exist before the arc is stored; an arc from 0 to 3 in a fresh machine
    // first adds states 1, 2 and 3.
    grow(std::max(from, to));
    fst_.AddArc(from, fst::StdArc(label(isyms_, in), label(osyms_, out), w, to));
    return *this;
  }
  Transducer& final(int state, float w = 0.0f) {
    grow(state);
    fst_.SetFinal(state, w);
    return *this;
  }

  const fst::StdVectorFst& fst() const { return fst_; }
  fst::StdVectorFst& fst() { return fst_; }

  std::string bytes() const {
    std::ostringstream out;
    fst_.Write(out, fst::FstWriteOptions("test"));
    return out.str();
  }

 private:
  static int label(const fst::SymbolTable& t, const std::string& text) {
    const auto id = t.Find(text);
    // Find reports a missing text as -1, which would otherwise become an arc label unnoticed.
    if (id == fst::kNoSymbol) throw std::runtime_error("no symbol " + text);
    return static_cast<int>(id);
  }
  void grow(int state) {
    while (fst_.NumStates() <= state) fst_.AddState();
  }

  fst::SymbolTable isyms_;
  fst::SymbolTable osyms_;
  fst::StdVectorFst fst_;
};

}  // namespace pemra::testing
