// The cores of the scalar texts, shared by encodeString/encodeNumber and the writer:
// they write into a buffer the caller has made large enough.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Data::Jsonglow::detail {

// The most bytes quoteInto writes for a text of n bytes (every byte as \u00XX).
constexpr std::size_t maxQuotedSize(std::size_t n) noexcept { return 6 * n + 2; }

// 0: written as is; 1: a two-character escape; 2: \u00XX.
struct EscapeTable {
  unsigned char cls[256];
  char shortEscape[256];
};
constexpr EscapeTable makeEscapeTable() noexcept {
  EscapeTable t{};
  for (int c = 0; c < 0x20; ++c) t.cls[c] = 2;
  const char pairs[][2] = {{'"', '"'}, {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
  for (const auto& p : pairs) {
    t.cls[static_cast<unsigned char>(p[0])] = 1;
    t.shortEscape[static_cast<unsigned char>(p[0])] = p[1];
  }
  return t;
}
inline constexpr EscapeTable escapes = makeEscapeTable();

// Writes the escape of the byte c, which escapes.cls marks, at p and returns the end.
inline char* escapeInto(char* p, unsigned char c) noexcept {
  static constexpr char hex[] = "0123456789abcdef";
  *p++ = '\\';
  if (escapes.cls[c] == 1) {
    *p++ = escapes.shortEscape[c];
    return p;
  }
  p[0] = 'u';
  p[1] = '0';
  p[2] = '0';
  p[3] = hex[c >> 4];
  p[4] = hex[c & 15];
  return p + 5;
}

#if defined(__SSE2__)
// Of the sixteen bytes in v, those that are '"', '\\' or below 0x20, and with
// `nonAscii` also those from 0x80 up, as the low sixteen bits of the result.
inline unsigned specialBytes(__m128i v, bool nonAscii) noexcept {
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  // Signed, bytes from 0x80 up are negative: below ' ' as well.
  const __m128i low = nonAscii ? _mm_cmplt_epi8(v, _mm_set1_epi8(0x20))
                               : _mm_cmpeq_epi8(_mm_max_epu8(v, lastControl), lastControl);
  const __m128i special = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
      low);
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}

// Whether the 4 to 15 bytes from q to end (the rest after the sixteen-byte blocks)
// need no escape, checked whole as two overlapping pieces. Fewer than four bytes are
// left to the byte loop: false.
inline bool shortRestIsPlain(const char* q, const char* end) noexcept {
  const auto rest = static_cast<std::size_t>(end - q);
  if (rest >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, q, 8);
    std::memcpy(&tail, end - 8, 8);
    return specialBytes(_mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head)),
                        false) == 0;
  }
  if (rest >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, q, 4);
    std::memcpy(&tail, end - 4, 4);
    const std::uint64_t both = (std::uint64_t{tail} << 32) | head;
    // Only the low eight lanes hold text; the zeros above them would count as controls.
    return (specialBytes(_mm_cvtsi64_si128(static_cast<long long>(both)), false) & 0xFF) == 0;
  }
  return false;
}
#endif

// Writes the quoted, escaped text at p and returns the end. Runs of bytes that need
// no escape are copied sixteen at a time: the room for the worst case, six bytes out
// for each byte in, leaves room for a whole block wherever one is read.
inline char* quoteInto(char* p, std::string_view text) noexcept {
  *p++ = '"';
  const char* q = text.data();
  const char* const end = q + text.size();
#if defined(__SSE2__)
  while (end - q >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    const unsigned mask = specialBytes(v, false);
    if (mask == 0) {
      p += 16;
      q += 16;
      continue;
    }
    const int plain = __builtin_ctz(mask);
    p = escapeInto(p + plain, static_cast<unsigned char>(q[plain]));
    q += plain + 1;
  }
  // Most keys and many strings are shorter than sixteen bytes: the rest, from 4 to
  // 15 bytes, is checked and copied whole as two overlapping pieces when nothing in
  // it needs an escape.
  if (shortRestIsPlain(q, end)) {
    const auto rest = static_cast<std::size_t>(end - q);
    if (rest >= 8) {
      std::memcpy(p, q, 8);
      std::memcpy(p + rest - 8, end - 8, 8);
    } else {
      std::memcpy(p, q, 4);
      std::memcpy(p + rest - 4, end - 4, 4);
    }
    p += rest;
    q = end;
  }
#endif
  for (; q != end; ++q) {
    const auto c = static_cast<unsigned char>(*q);
    if (escapes.cls[c] == 0)
      *p++ = static_cast<char>(c);
    else
      p = escapeInto(p, c);
  }
  *p++ = '"';
  return p;
}

// The number of bytes quoteInto writes for text: the quotes, the text, and one
// more byte for each two-character escape and five more for each \u00XX.
inline std::size_t quotedSize(std::string_view text) noexcept {
  constexpr unsigned char extra[] = {0, 1, 5};
  std::size_t size = text.size() + 2;
  const char* q = text.data();
  const char* const end = q + text.size();
#if defined(__SSE2__)
  for (; end - q >= 16; q += 16)
    for (unsigned mask = specialBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), false);
         mask != 0; mask &= mask - 1)
      size += extra[escapes.cls[static_cast<unsigned char>(q[__builtin_ctz(mask)])]];
  // A short rest that nothing in escapes adds nothing.
  if (shortRestIsPlain(q, end)) return size;
#endif
  for (; q != end; ++q) size += extra[escapes.cls[static_cast<unsigned char>(*q)]];
  return size;
}

// The decimal digits of a machine integer (at most 20 bytes).
inline char* integerInto(char* p, std::int64_t i) noexcept {
  return std::to_chars(p, p + 20, i).ptr;
}

// The most bytes smallDecimalInto writes: a sign, 19 digits, a point, up to seven
// zeros, "e" and an exponent of up to 20 characters.
constexpr std::size_t maxSmallDecimalSize = 64;

// 10^0 to 10^19, every power of ten below 2^64.
inline constexpr std::uint64_t powersOfTen[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000,
                                                10000000000000000000u};

// How many decimal digits a (at least 1) has.
inline std::int64_t decimalLength(std::uint64_t a) noexcept {
  // The bit length times log10(2) is the length or one less.
  const int bits = 64 - __builtin_clzll(a | 1);
  const std::int64_t guess = (bits * 1233) >> 12;
  return guess + (guess < 20 && a >= powersOfTen[guess] ? 1 : 0);
}

// The number of bytes integerInto writes for i.
inline std::size_t integerSize(std::int64_t i) noexcept {
  if (i == 0) return 1;
  const std::uint64_t a = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
  return static_cast<std::size_t>(decimalLength(a)) + (i < 0 ? 1 : 0);
}

// Writes the last k decimal digits of a at p, with leading zeros where a has fewer,
// two at a time from the last.
inline void digitsInto(char* p, std::uint64_t a, std::int64_t k) noexcept {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* q = p + k;
  for (; k >= 2; k -= 2) {
    q -= 2;
    std::memcpy(q, pairs + 2 * (a % 100), 2);
    a /= 100;
  }
  if (k == 1) q[-1] = static_cast<char>('0' + a % 10);
}

// The plain text of c x 10^e for a machine coefficient c (not 0, not INT64_MIN) and an
// exponent e < 0, without a detour through the general formatter. With the digits of
// |c| (trailing zeros dropped) read as 0.d1d2... x 10^E: for E in [0, 7] the fixed
// notation ("0.5", "12.25", "1500.0"), otherwise d1.d2...e(E-1) ("5.0e-2", "1.5e10").
inline char* smallDecimalInto(char* p, std::int64_t c, std::int64_t e) noexcept {
  if (c < 0) *p++ = '-';
  std::uint64_t a = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
  std::int64_t zeros = 0;
  while (a % 10 == 0) a /= 10, ++zeros;
  const std::int64_t k = decimalLength(a);
  const std::int64_t point = k + zeros + e;  // E
  // The k digits from `at` on, with a point after the first `pointAfter` of them when
  // that falls inside (the digits on either side written apart); returns the end.
  auto digitsAt = [a, k](char* at, std::int64_t pointAfter) {
    if (pointAfter <= 0 || pointAfter >= k) {
      digitsInto(at, a, k);
      return at + k;
    }
    const std::uint64_t scale = powersOfTen[k - pointAfter];
    digitsInto(at, a / scale, pointAfter);
    at[pointAfter] = '.';
    digitsInto(at + pointAfter + 1, a % scale, k - pointAfter);
    return at + k + 1;
  };
  if (point >= 0 && point <= 7) {
    if (point == 0) {
      *p++ = '0';
      *p++ = '.';
      return digitsAt(p, 0);
    }
    if (point < k) return digitsAt(p, point);
    p = digitsAt(p, 0);
    for (std::int64_t i = k; i < point; ++i) *p++ = '0';
    *p++ = '.';
    *p++ = '0';
    return p;
  }
  if (k == 1) {
    *p++ = static_cast<char>('0' + a);
    *p++ = '.';
    *p++ = '0';
  } else {
    p = digitsAt(p, 1);
  }
  *p++ = 'e';
  return std::to_chars(p, p + 20, point - 1).ptr;
}

// The number of bytes smallDecimalInto(p, c, e) writes, by the same cases.
inline std::size_t smallDecimalSize(std::int64_t c, std::int64_t e) noexcept {
  std::uint64_t a = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
  std::int64_t zeros = 0;
  while (a % 10 == 0) a /= 10, ++zeros;
  const std::int64_t k = decimalLength(a);
  const std::int64_t point = k + zeros + e;
  const std::int64_t sign = c < 0 ? 1 : 0;
  std::int64_t digits;
  if (point >= 0 && point <= 7)
    digits = point == 0 ? 2 + k : point < k ? k + 1 : point + 2;
  else
    digits = (k == 1 ? 3 : k + 1) + 1 + static_cast<std::int64_t>(integerSize(point - 1));
  return static_cast<std::size_t>(sign + digits);
}

}  // namespace Data::Jsonglow::detail
