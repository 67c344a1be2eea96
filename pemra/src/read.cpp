// Reading a transducer from OpenFst's binary format, in memory or from a file.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

#include <fst/util.h>
#include <fst/vector-fst.h>

#include "fst_model.hpp"
#include "layout.hpp"

namespace pemra::decode {
namespace {

constexpr const char* kSource = "g2p model";

// OpenFst reports a failed read on std::cerr; while a read runs, those lines
// are caught and become the error's message instead.
class LogCapture {
 public:
  LogCapture() : lock_(mutex()), old_(std::cerr.rdbuf(caught_.rdbuf())) {}
  ~LogCapture() { std::cerr.rdbuf(old_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The caught lines without their "ERROR: " prefix, joined by "; ".
  std::string message() const {
    std::istringstream lines(caught_.str());
    std::string line, out;
    while (std::getline(lines, line)) {
      for (const char* prefix : {"ERROR: ", "WARNING: "}) {
        if (line.rfind(prefix, 0) == 0) line.erase(0, std::strlen(prefix));
      }
      if (line.empty()) continue;
      if (!out.empty()) out += "; ";
      out += line;
    }
    return out;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> lock_;
  std::ostringstream caught_;
  std::streambuf* old_;
};

// A damaged file can still parse: arcs that lead to states that do not exist
// would make every later search read out of bounds.
std::optional<std::string> damage(const fst::StdVectorFst& fst) {
  const auto states = fst.NumStates();
  const auto start = fst.Start();
  // Without a start state nothing can be decoded, and OpenFst's property
  // check reads out of bounds on one that has states but no start.
  if (start == fst::kNoStateId) return std::string("the transducer has no start state");
  if (start < 0 || start >= states) return "start state " + std::to_string(start) + " does not exist";
  for (fst::StdArc::StateId s = 0; s < states; ++s) {
    for (fst::ArcIterator<fst::StdVectorFst> arcs(fst, s); !arcs.Done(); arcs.Next()) {
      const fst::StdArc& arc = arcs.Value();
      if (arc.nextstate < 0 || arc.nextstate >= states) {
        return "an arc of state " + std::to_string(s) + " leads to state " +
               std::to_string(arc.nextstate) + ", which does not exist";
      }
      if (arc.ilabel < 0 || arc.olabel < 0) {
        return "an arc of state " + std::to_string(s) + " has a negative label";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

vnk::Expected<Model, Error> Model::from_bytes(const std::uint8_t* data, std::size_t size,
                                              std::string_view delim) {
  quiet_library_errors();
  if (auto why = layout_damage(data, size)) return vnk::fail(Error{Error::Kind::ErrorFst, *why});
  std::unique_ptr<fst::StdVectorFst> fst;
  std::string message;
  {
    LogCapture capture;
    try {
      std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
      fst::FstHeader header;
      if (header.Read(in, kSource)) {
        fst.reset(fst::StdVectorFst::Read(in, fst::FstReadOptions(kSource, &header)));
      }
    } catch (const std::exception& e) {  // a damaged count can ask for absurd memory
      fst.reset();
      message = e.what();
    }
    if (message.empty()) message = capture.message();
  }
  if (!fst) return vnk::fail(Error{Error::Kind::ErrorFst, message.empty() ? "not a transducer" : message});
  if (auto why = damage(*fst)) return vnk::fail(Error{Error::Kind::ErrorFst, *why});
  return from_fst(std::move(*fst), delim);
}

vnk::Expected<Model, Error> Model::from_file(const std::string& path, std::string_view delim) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (!in || in.bad() || errno == EISDIR) {
    const int code = errno == 0 ? EIO : errno;
    return vnk::fail(Error{Error::Kind::ErrorIo, std::string(std::strerror(code)) + " (os error " +
                                                     std::to_string(code) + ")"});
  }
  return from_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), delim);
}

}  // namespace pemra::decode
