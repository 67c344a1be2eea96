#pragma once
// FFmpeg's log, kept off stderr: while a LogCapture lives on a thread, the
// warnings and errors FFmpeg logs on that thread are collected in it; all
// other log output is dropped.
#include <string>

namespace separate {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The captured lines, each ending in a line feed; the last one trimmed.
  std::string text() const;

 private:
  std::string lines_;
  LogCapture* previous_;
};

}  // namespace separate
