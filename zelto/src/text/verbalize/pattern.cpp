#define PCRE2_CODE_UNIT_WIDTH 8
#include "pattern.hpp"

#include <pcre2.h>

#include <string>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/utf8.hpp"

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

// Subjects up to this many bytes are searched by the engine alone: even a
// cubic pattern stays far below the engine's match limit there.
constexpr std::size_t kShortSubject = 256;

// An ASCII digit, or a Khmer digit (U+17E0..U+17E9, E1 9F A0..A9) ending at
// byte end - 1 / starting at byte p.
bool ascii_digit(std::string_view s, std::size_t p) { return p < s.size() && s[p] >= '0' && s[p] <= '9'; }
bool khmer_digit(std::string_view s, std::size_t p) {
  return p + 2 < s.size() && s[p] == '\xE1' && s[p + 1] == '\x9F' && static_cast<unsigned char>(s[p + 2]) >= 0xA0 &&
         static_cast<unsigned char>(s[p + 2]) <= 0xA9;
}
bool digit_at(std::string_view s, std::size_t p) { return ascii_digit(s, p) || khmer_digit(s, p); }
// The start of the digit that ends right before byte p, or npos.
std::size_t digit_before(std::string_view s, std::size_t p) {
  if (p >= 1 && ascii_digit(s, p - 1)) return p - 1;
  if (p >= 3 && khmer_digit(s, p - 3)) return p - 3;
  return std::string_view::npos;
}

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

Pattern::Pattern(std::string_view pattern, StartRule rule) : rule_(rule) {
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
  if (rule_ != StartRule::anywhere && subject.size() > kShortSubject) {
    search_from_candidates(subject, callback, context);
    return;
  }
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

bool Pattern::may_start(std::string_view s, std::size_t at, std::size_t p) const {
  // A start is skipped only when the earlier start it implies is not before
  // the point the search resumed from.
  switch (rule_) {
    case StartRule::anywhere:
      return true;
    case StartRule::outside_ascii_digit_runs:
      return !(p > at && ascii_digit(s, p) && ascii_digit(s, p - 1));
    case StartRule::outside_digit_runs:
    case StartRule::outside_digit_runs_and_comma_groups: {
      if (!digit_at(s, p)) return true;
      const std::size_t before = digit_before(s, p);
      if (before != std::string_view::npos && before >= at) return false;
      if (rule_ == StartRule::outside_digit_runs_and_comma_groups && p >= 1 && s[p - 1] == ',') {
        const std::size_t group = digit_before(s, p - 1);
        if (group != std::string_view::npos && group >= at) return false;
      }
      return true;
    }
  }
  return true;
}

void Pattern::search_from_candidates(std::string_view subject, Callback callback, void* context) const {
  if (!vnk::utf8::valid(subject)) return;  // as the engine's own check does
  const Borrowed data;
  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  std::size_t at = 0;
  std::size_t p = 0;
  while (p <= subject.size()) {
    if (may_start(subject, at, p)) {
      const int rc = pcre2_match(code_, text, subject.size(), p, PCRE2_ANCHORED | PCRE2_NO_UTF_CHECK, data.get(),
                                 thread_state().context());
      // rc < 0 is no match here, or the engine giving up on this start.
      if (rc > 0) {
        const std::size_t* ovector = pcre2_get_ovector_pointer(data.get());
        const Match match(subject, ovector, pcre2_get_ovector_count(data.get()));
        const std::size_t end = match.end();
        callback(context, match);
        if (end > p) {
          at = p = end;
          continue;
        }
        at = end;
      }
    }
    if (p == subject.size()) break;
    p += sequence_length(static_cast<unsigned char>(subject[p]));
  }
}

bool Pattern::found_in(std::string_view subject) const {
  bool found = false;
  search(subject, [](void* context, const Match&) { *static_cast<bool*>(context) = true; }, &found);
  return found;
}

}  // namespace zelto::text::verbalize::detail
