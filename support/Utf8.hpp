// support/Utf8.hpp: the one strict UTF-8 decoder, validator and encoder of the suite.
//
// Well-formed UTF-8 here is the shortest form of a Unicode scalar value: no overlong
// forms (C0 80), no surrogates (ED A0 80), nothing above U+10FFFF (F4 90 80 80), no
// truncated sequence (E2 82 at the end) and no stray continuation byte.
//
//   support::decodeUtf8("\xce\xbb", 0);      // {U+03BB, 2 bytes, valid}
//   support::firstInvalidUtf8("ab\xc0\x80");  // 2: where the first bad sequence starts
//   std::string s; support::appendUtf8(s, U'λ');
//
// Everything is constexpr and allocation-free except the functions that build strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "support/Either.hpp"

namespace support {

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------

// One step of decoding at s[i] (i < s.size()): the code point and the number of
// bytes it takes. On an ill-formed sequence `valid` is false, `codePoint` is the
// byte s[i] itself and `length` is 1, so a lenient caller can take the byte on its
// own and resynchronise on the next one.
struct Utf8Step {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

[[nodiscard]] constexpr Utf8Step decodeUtf8(std::string_view s, std::size_t i) noexcept {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t length;
  char32_t cp;
  char32_t minimum;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    return {b0, 1, false};
  }
  if (s.size() - i < length) return {b0, 1, false};
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {b0, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {b0, 1, false};
  return {cp, length, true};
}

// ---------------------------------------------------------------------------
// Validation
// ---------------------------------------------------------------------------

// The offset of the first byte of the first ill-formed sequence, or nothing when all
// of s is well-formed. O(n); a run of ASCII costs one test per eight bytes.
[[nodiscard]] constexpr std::optional<std::size_t> firstInvalidUtf8(std::string_view s) noexcept {
  for (std::size_t i = 0; i < s.size();) {
    // Outside constant evaluation, eight ASCII bytes are passed with one test.
    if (!std::is_constant_evaluated()) {
      std::uint64_t word;
      while (s.size() - i >= 8 &&
             (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080u) == 0))
        i += 8;
      if (i == s.size()) break;
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = decodeUtf8(s, i);
    if (!step.valid) return i;
    i += step.length;
  }
  return std::nullopt;
}

[[nodiscard]] constexpr bool isValidUtf8(std::string_view s) noexcept {
  return !firstInvalidUtf8(s).has_value();
}

// ---------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------

// Appends the UTF-8 form of cp, which must be at most U+10FFFF. A surrogate gets
// the three-byte form, which the decoder above refuses: only callers that carry a
// lone code point as bytes (a character token) should pass one.
inline void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// ---------------------------------------------------------------------------
// Whole strings
// ---------------------------------------------------------------------------

// All of s as code points, or (Left) the offset where the first ill-formed sequence
// starts. Nothing is allocated beyond the result, whose size is at most s.size().
[[nodiscard]] inline Either<std::size_t, std::u32string> decodeUtf8Strict(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Step step = decodeUtf8(s, i);
    if (!step.valid) return Either<std::size_t, std::u32string>::Left(i);
    out.push_back(step.codePoint);
    i += step.length;
  }
  return Either<std::size_t, std::u32string>::Right(std::move(out));
}

}  // namespace support
