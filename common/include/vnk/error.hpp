#pragma once
// Errors as values. Each module defines its own error kinds with fixed English
// texts; every one of them can be turned into a vnk::Error, which carries the
// text and the chain of underlying causes. At the IPC boundary the chain is
// joined with ": ".
//
// A broken invariant that cannot happen in use (a damaged embedded model, a
// missing shared state) is not an error value: it throws vnk::Panic and stops
// the job that met it.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace vnk {

class Error {
 public:
  Error() = default;
  explicit Error(std::string text) : text_(std::move(text)) {}
  Error(std::string text, Error cause)
      : text_(std::move(text)), cause_(std::make_shared<const Error>(std::move(cause))) {}

  // The error's own display text, without its causes.
  const std::string& text() const noexcept { return text_; }
  // The underlying error, or null.
  const Error* cause() const noexcept { return cause_.get(); }

  // The text followed by every cause's text, joined by ": ".
  std::string chain() const {
    std::string out = text_;
    for (const Error* c = cause(); c != nullptr; c = c->cause()) {
      out += ": ";
      out += c->text();
    }
    return out;
  }

 private:
  std::string text_;
  std::shared_ptr<const Error> cause_;
};

// Thrown for a broken internal invariant; the job runner reports it as a
// stopped job, and the process carries on.
class Panic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vnk
