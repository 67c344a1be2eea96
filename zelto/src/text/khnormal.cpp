// Khmer normalization: syllables found by category, sorted into canonical
// order, then rewritten by nine passes.
#include <array>
#include <utility>
#include <vector>

#include "text/khmer_chars.hpp"
#include "vnk/utf8.hpp"
#include "zelto/text/normalize.hpp"

namespace zelto::text {
namespace khnormal {
namespace {

using namespace chars;

constexpr std::size_t kCategoryCount = 13;

std::array<Cat, kTableSize> build_categories() {
  struct Run {
    char32_t first, last;
    Cat cat;
  };
  static constexpr Run kRuns[] = {
      {0x1780, 0x17A2, CatBase},  {0x17A3, 0x17A4, CatOther}, {0x17A5, 0x17B3, CatBase},
      {0x17B4, 0x17B5, CatOther}, {0x17B6, 0x17B6, CatVPost}, {0x17B7, 0x17BA, CatVA},
      {0x17BB, 0x17BD, CatVB},    {0x17BE, 0x17C5, CatVPre},  {0x17C6, 0x17C6, CatMS},
      {0x17C7, 0x17C8, CatMF},    {0x17C9, 0x17CA, CatShift}, {0x17CB, 0x17CB, CatMS},
      {0x17CC, 0x17CC, CatRobat}, {0x17CD, 0x17D1, CatMS},    {0x17D2, 0x17D2, CatCoeng},
      {0x17D3, 0x17D3, CatMS},    {0x17D4, 0x17DC, CatOther}, {0x17DD, 0x17DD, CatMS},
  };
  std::array<Cat, kTableSize> table{};
  for (const Run& run : kRuns) {
    for (char32_t c = run.first; c <= run.last; ++c) table[c - kFirstKhmer] = run.cat;
  }
  return table;
}

// Two lists a syllable's passes write into in turn; one pair per call of
// normalize, so that no pass allocates once they have grown.
struct Buffers {
  std::u32string in;
  std::u32string out;
  void swap() { std::swap(in, out); }
};

// Stable sort by category: a counting sort, linear in the syllable.
void sort_syllable(std::u32string_view cps, std::span<const Cat> cats, std::u32string& out) {
  std::array<std::size_t, kCategoryCount + 1> start{};
  for (Cat c : cats) ++start[c + 1];
  for (std::size_t k = 1; k <= kCategoryCount; ++k) start[k] += start[k - 1];
  out.resize(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) out[start[cats[i]]++] = cps[i];
}

bool invisible(char32_t c) { return c == COENG || c == ZWNJ || c == ZWJ; }

// Pass 1: a COENG (or ZWJ COENG) keeps itself and drops the run of COENG,
// ZWNJ and ZWJ behind it.
void drop_invisible_runs(std::u32string_view src, std::u32string& out) {
  out.clear();
  std::size_t m = 0;
  while (m < src.size()) {
    std::size_t s = 0;
    if (src[m] == ZWJ && m + 1 < src.size() && src[m + 1] == COENG) {
      s = m + 2;
    } else if (src[m] == COENG) {
      s = m + 1;
    }
    if (s != 0 && s < src.size() && invisible(src[s])) {
      out.append(src.substr(m, s - m));
      m = s;
      while (m < src.size() && invisible(src[m])) ++m;
    } else {
      out.push_back(src[m++]);
    }
  }
}

void pair_replace_into(std::u32string_view src, char32_t x, char32_t first, char32_t second,
                       std::u32string& out) {
  out.clear();
  for (std::size_t m = 0; m < src.size(); ++m) {
    if (src[m] == OE && m + 1 < src.size() && src[m + 1] == x) {
      out.push_back(first);
      out.push_back(second);
      ++m;
    } else {
      out.push_back(src[m]);
    }
  }
}

void vowel_split_into(std::u32string_view src, char32_t x, char32_t y, std::u32string& out) {
  out.clear();
  std::size_t m = 0;
  while (m < src.size()) {
    if (src[m] == E && m + 2 < src.size() && in(src[m + 1], U, UA) && src[m + 2] == x) {
      out.push_back(y);
      out.push_back(src[m + 1]);
      m += 3;
    } else if (src[m] == E && m + 1 < src.size() && src[m + 1] == x) {
      out.push_back(y);
      m += 2;
    } else {
      out.push_back(src[m++]);
    }
  }
}

// Pass 8: COENG RO COENG x becomes COENG x COENG RO.
void move_coeng_ro_last(std::u32string& list) {
  std::size_t m = 0;
  while (m + 3 < list.size()) {
    if (list[m] == COENG && list[m + 1] == RO && list[m + 2] == COENG && in(list[m + 3], 0x1780, 0x17B3)) {
      list[m + 1] = list[m + 3];
      list[m + 3] = RO;
      m += 4;
    } else {
      ++m;
    }
  }
}

// Pass 9: COENG DA becomes COENG TA.
void coeng_da_to_ta(std::u32string& list) {
  for (std::size_t m = 0; m + 1 < list.size(); ++m) {
    if (list[m] == COENG && list[m + 1] == DA) list[++m] = TA;
  }
}

// Passes 1 to 9 over a sorted syllable in b.in; the result is left in b.in.
// A pass whose characters are absent from the syllable is skipped: it would
// change nothing.
void rewrite_syllable(Buffers& b) {
  bool coeng = false, oe = false, e = false, u = false;
  for (char32_t c : b.in) {
    coeng = coeng || c == COENG;
    oe = oe || c == OE;
    e = e || c == E;
    u = u || c == U;
  }
  if (coeng) {
    drop_invisible_runs(b.in, b.out);
    b.swap();
  }
  if (oe) {
    pair_replace_into(b.in, AA, OO, II, b.out);
    b.swap();
  }
  if (e) {
    vowel_split_into(b.in, II, OE, b.out);
    b.swap();
    vowel_split_into(b.in, AA, OO, b.out);
    b.swap();
  }
  if (oe || e) {  // pass 3 may have made an OE
    pair_replace_into(b.in, U, U, OE, b.out);
    b.swap();
  }
  if (u) {
    apply_shifter(b.in, strong_ends, TRIISAP);
    apply_shifter(b.in, nstrong_ends, MUUSIKATOAN);
  }
  if (coeng) {
    move_coeng_ro_last(b.in);
    coeng_da_to_ta(b.in);
  }
}

// A ZWJ or COENG passes its category on to a base or subscript behind it.
void recategorise(std::u32string_view cps, std::vector<Cat>& cats) {
  for (std::size_t p = 0; p + 1 < cps.size(); ++p) {
    if ((cps[p] == ZWJ || cps[p] == COENG) && (cats[p + 1] == CatBase || cats[p + 1] == CatCoeng)) {
      cats[p + 1] = cats[p];
    }
  }
}

// Every character of a syllable lies in U+0800 to U+FFFF: three bytes each.
void append_syllable(std::string& out, std::u32string_view syllable) {
  const std::size_t at = out.size();
  out.resize(at + 3 * syllable.size());
  char* p = out.data() + at;
  for (char32_t c : syllable) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::span<const Cat, kTableSize> categories() {
  static const std::array<Cat, kTableSize> table = build_categories();
  return table;
}

Cat category(char32_t cp) {
  if (cp >= kFirstKhmer && cp < kFirstKhmer + kTableSize) return categories()[cp - kFirstKhmer];
  if (cp == ZWNJ) return CatZwnj;
  if (cp == ZWJ) return CatZwj;
  return CatOther;
}

std::u32string pair_replace(std::u32string_view list, char32_t x, char32_t first, char32_t second) {
  std::u32string out;
  pair_replace_into(list, x, first, second, out);
  return out;
}

std::u32string vowel_split(std::u32string_view list, char32_t x, char32_t y) {
  std::u32string out;
  vowel_split_into(list, x, y, out);
  return out;
}

}  // namespace khnormal

std::string normalize(std::string_view text) {
  using namespace khnormal;
  // Every code point U+1000 to U+1FFF starts with the byte 0xE1.
  if (text.find('\xE1') == std::string_view::npos) return std::string(text);

  const std::u32string cps = vnk::utf8::decode_lossless(text);
  std::vector<Cat> cats(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) cats[i] = category(cps[i]);
  recategorise(cps, cats);

  std::string out;
  out.reserve(text.size());
  Buffers buffers;
  std::size_t p = 0;
  while (p < cps.size()) {
    if (cats[p] != CatBase) {
      vnk::utf8::append_lossless(out, cps[p++]);
      continue;
    }
    std::size_t end = p + 1;
    while (end < cps.size() && cats[end] != CatOther && cats[end] != CatBase) ++end;
    const std::u32string_view syllable = std::u32string_view(cps).substr(p, end - p);
    sort_syllable(syllable, std::span<const Cat>(cats).subspan(p, end - p), buffers.in);
    rewrite_syllable(buffers);
    append_syllable(out, buffers.in);
    p = end;
  }
  return out;
}

}  // namespace zelto::text
