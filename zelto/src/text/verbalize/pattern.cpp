#define PCRE2_CODE_UNIT_WIDTH 8
#include "pattern.hpp"

#include <pcre2.h>

#include <string>
#include <vector>

#include "vnk/error.hpp"

namespace zelto::text::verbalize::detail {
namespace {

// Enough capture pairs for every pattern of the verbalization passes.
constexpr std::uint32_t kPairs = 16;

// What one thread needs to search: a match context with its own JIT stack,
// and a pool of match data (a callback may start a nested search).
class ThreadState {
 public:
  ThreadState() {
    context_ = pcre2_match_context_create(nullptr);
    stack_ = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
    if (context_ == nullptr || stack_ == nullptr) throw vnk::Panic("out of memory for PCRE2 match state");
    pcre2_jit_stack_assign(context_, nullptr, stack_);
  }
  ~ThreadState() {
    for (auto* data : pool_) pcre2_match_data_free(data);
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
  }
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  pcre2_match_context* context() const { return context_; }

  pcre2_match_data* take() {
    if (pool_.empty()) {
      auto* data = pcre2_match_data_create(kPairs, nullptr);
      if (data == nullptr) throw vnk::Panic("out of memory for PCRE2 match data");
      return data;
    }
    auto* data = pool_.back();
    pool_.pop_back();
    return data;
  }
  void give_back(pcre2_match_data* data) { pool_.push_back(data); }

 private:
  pcre2_match_context* context_ = nullptr;
  pcre2_jit_stack* stack_ = nullptr;
  std::vector<pcre2_match_data*> pool_;
};

ThreadState& thread_state() {
  thread_local ThreadState state;
  return state;
}

// Match data borrowed from the thread's pool for one search.
class Borrowed {
 public:
  Borrowed() : data_(thread_state().take()) {}
  ~Borrowed() { thread_state().give_back(data_); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  pcre2_match_data* get() const { return data_; }

 private:
  pcre2_match_data* data_;
};

// Byte length of the UTF-8 sequence that starts with lead (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

bool Match::has(std::uint32_t g) const { return g < pairs_ && ovector_[2 * g] != PCRE2_UNSET; }

std::string_view Match::group(std::uint32_t g) const {
  if (!has(g)) return {};
  return subject_.substr(ovector_[2 * g], ovector_[2 * g + 1] - ovector_[2 * g]);
}

Pattern::Pattern(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | PCRE2_UCP,
                        &error, &offset, nullptr);
  if (code_ == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw vnk::Panic("pattern does not compile at " + std::to_string(offset) + ": " +
                     reinterpret_cast<const char*>(message));
  }
  // Without JIT support the interpreter runs the same pattern, only slower.
  pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
}

Pattern::~Pattern() { pcre2_code_free(code_); }

void Pattern::search(std::string_view subject, Callback callback, void* context) const {
  const Borrowed data;
  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  // The first call checks the subject is well-formed UTF-8; later calls resume
  // in the same, already checked subject.
  std::uint32_t options = 0;
  std::size_t at = 0;
  while (at <= subject.size()) {
    const int rc = pcre2_match(code_, text, subject.size(), at, options, data.get(), thread_state().context());
    if (rc <= 0) return;  // no further match, or the engine gave up
    options = PCRE2_NO_UTF_CHECK;
    const std::size_t* ovector = pcre2_get_ovector_pointer(data.get());
    const Match match(subject, ovector, pcre2_get_ovector_count(data.get()));
    std::size_t next = match.end();
    if (next == match.start()) {
      // An empty match: step over one character so the search moves on.
      if (next == subject.size()) {
        callback(context, match);
        return;
      }
      next += sequence_length(static_cast<unsigned char>(subject[next]));
    }
    callback(context, match);
    at = next;
  }
}

bool Pattern::found_in(std::string_view subject) const {
  const Borrowed data;
  return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data.get(),
                     thread_state().context()) > 0;
}

}  // namespace zelto::text::verbalize::detail
