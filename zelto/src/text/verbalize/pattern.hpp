#pragma once
// A compiled regular expression for the verbalization passes: PCRE2 in UTF
// mode with Unicode properties (so "\d" is every decimal digit and "\s" every
// space), JIT-compiled once and then only read, so one Pattern serves every
// thread; each search takes its match data from a pool of the calling thread.
//
// Searches run left to right without overlap over the whole subject, as byte
// offsets, leftmost match first. They never fail: should the engine give up
// (a limit reached), the subject is treated as holding no match there.
//
// A backtracking engine tries a pattern that opens with a digit run at every
// digit of a long run, which makes long digit runs quadratic or worse. A
// pattern whose every match that starts at a digit opens with such a run
// names its StartRule: a match starting inside a run implies one starting a
// character earlier, so on long subjects the search tries the pattern,
// anchored, only where a leftmost match can begin. Results are the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

struct pcre2_real_code_8;

namespace zelto::text::verbalize::detail {

// One match: its bounds and capture groups, valid during the callback only.
class Match {
 public:
  Match(std::string_view subject, const std::size_t* ovector, std::uint32_t pairs)
      : subject_(subject), ovector_(ovector), pairs_(pairs) {}

  std::size_t start() const { return ovector_[0]; }
  std::size_t end() const { return ovector_[1]; }
  std::string_view whole() const { return group(0); }
  // Whether group g took part in the match.
  bool has(std::uint32_t g) const;
  // The text of group g; empty when it did not take part.
  std::string_view group(std::uint32_t g) const;

 private:
  std::string_view subject_;
  const std::size_t* ovector_;
  std::uint32_t pairs_;
};

// Where a leftmost match cannot begin, given that a match at position p
// implies a match one character (or one comma group) earlier.
enum class StartRule {
  anywhere,
  // Not inside a run of ASCII or Khmer digits.
  outside_digit_runs,
  // Not inside a run of ASCII digits.
  outside_ascii_digit_runs,
  // Not inside a digit run, nor at a digit right after "<digit>,".
  outside_digit_runs_and_comma_groups,
};

class Pattern {
 public:
  // Compiles the pattern; a pattern that does not compile is a defect of the
  // build and throws vnk::Panic.
  explicit Pattern(std::string_view pattern, StartRule rule = StartRule::anywhere);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // Calls fn(const Match&) for every match.
  template <class Fn>
  void for_each(std::string_view subject, Fn&& fn) const;

  // The subject with every match replaced by fn(const Match&) (a string).
  template <class Fn>
  std::string replace_all(std::string_view subject, Fn&& fn) const;

  // Whether the pattern matches anywhere in the subject.
  bool found_in(std::string_view subject) const;

 private:
  using Callback = void (*)(void* context, const Match& match);
  void search(std::string_view subject, Callback callback, void* context) const;
  void search_from_candidates(std::string_view subject, Callback callback, void* context) const;
  bool may_start(std::string_view subject, std::size_t at, std::size_t p) const;

  pcre2_real_code_8* code_ = nullptr;
  StartRule rule_ = StartRule::anywhere;
};

template <class Fn>
void Pattern::for_each(std::string_view subject, Fn&& fn) const {
  using F = std::remove_reference_t<Fn>;
  search(
      subject, [](void* context, const Match& m) { (*static_cast<F*>(context))(m); },
      const_cast<void*>(static_cast<const void*>(std::addressof(fn))));
}

template <class Fn>
std::string Pattern::replace_all(std::string_view subject, Fn&& fn) const {
  std::string out;
  std::size_t copied = 0;
  for_each(subject, [&](const Match& m) {
    out.append(subject.substr(copied, m.start() - copied));
    out += fn(m);
    copied = m.end();
  });
  out.append(subject.substr(copied));
  return out;
}

}  // namespace zelto::text::verbalize::detail
