/*
 * Gives names to Khmer letters, vowel signs and marks, the zero-width joiner controls and the
 * dotted circle, plus a range test, so that the text modules can compare decoded code points.
 */
#pragma once
// Khmer code points the text modules name.
namespace zelto::text::chars {

inline constexpr char32_t KA = 0x1780;
inline constexpr char32_t NYO = 0x1789;
inline constexpr char32_t DA = 0x178A;
inline constexpr char32_t TA = 0x178F;
inline constexpr char32_t NO = 0x1793;
inline constexpr char32_t BA = 0x1794;
inline constexpr char32_t RO = 0x179A;
inline constexpr char32_t SA = 0x179F;
inline constexpr char32_t AA = 0x17B6;
inline constexpr char32_t I = 0x17B7;
inline constexpr char32_t II = 0x17B8;
inline constexpr char32_t Y = 0x17B9;
inline constexpr char32_t YY = 0x17BA;
// U to UA is likewise used as a range when split vowels are joined.
inline constexpr char32_t U = 0x17BB;
inline constexpr char32_t UU = 0x17BC;
inline constexpr char32_t UA = 0x17BD;
inline constexpr char32_t OE = 0x17BE;
inline constexpr char32_t YA = 0x17BF;
inline constexpr char32_t E = 0x17C1;
inline constexpr char32_t AE = 0x17C2;
inline constexpr char32_t AI = 0x17C3;
inline constexpr char32_t OO = 0x17C4;
inline constexpr char32_t AU = 0x17C5;
inline constexpr char32_t NIKAHIT = 0x17C6;
inline constexpr char32_t MUUSIKATOAN = 0x17C9;
inline constexpr char32_t TRIISAP = 0x17CA;
inline constexpr char32_t ROBAT = 0x17CC;
inline constexpr char32_t SAMYOK_SANNYA = 0x17D0;
inline constexpr char32_t COENG = 0x17D2;
inline constexpr char32_t KHAN = 0x17D4;
inline constexpr char32_t ATTHACAN = 0x17DD;
inline constexpr char32_t ZWNJ = 0x200C;
inline constexpr char32_t ZWJ = 0x200D;
inline constexpr char32_t DOTTED_CIRCLE = 0x25CC;

// Both ends are included: in(c, E, AU) accepts the five values 0x17C1 to 0x17C5.
constexpr bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

}  // namespace zelto::text::chars
