// Data/Idmint/Internal/parts/Text.hpp: the canonical 36-character text of a UUID in
// its four containers, the four strict parsers, and the text forms (support::Show and
// support::Read) of UUID and UnpackedUUID. Part of Data/Idmint/Internal.hpp.
//
//   toString(fromWords64(0x0123456789ABCDEF, 0xFEDCBA9876543210));
//                                  // "01234567-89ab-cdef-fedc-ba9876543210"
//   fromASCIIBytes("01234567-89AB-cdef-FEDC-ba9876543210");   // the same UUID
//   support::show(unpack(nil));    // "UnpackedUUID {time_low = 0, time_mid = 0, ...}"
//
// The canonical text is the 16 bytes as 32 lower-case hexadecimal digits in groups of
// 8, 4, 4, 4 and 12 joined by hyphens. The parsers accept exactly that form, with
// digits of either case, and nothing else: no braces, no prefix, no white space, no
// other length. They report malformed input by an empty result, never by an error.
// Text is UTF-8, so a non-ASCII character is never a digit or a hyphen.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Data/Idmint/Internal/parts/Chunks.hpp"
#include "Data/Idmint/Internal/parts/Value.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Data::Idmint::Internal {

// The length of the canonical text.
inline constexpr std::size_t textLength = 36;

namespace detail {

// A 64-bit word whose bytes, as stored in memory, are the eight lower-case hexadecimal
// digits of q, most significant first.
inline std::uint64_t hexDigits(std::uint32_t q) noexcept {
  // One nibble per byte, the most significant nibble in the most significant byte.
  std::uint64_t x = q;
  x = ((x & 0xFFFF0000u) << 16) | (x & 0x0000FFFFu);
  x = ((x & 0x0000FF000000FF00u) << 8) | (x & 0x000000FF000000FFu);
  x = ((x & 0x00F000F000F000F0u) << 4) | (x & 0x000F000F000F000Fu);
  // '0' + n, and 'a' - '0' - 10 more where n >= 10 (n + 6 carries into bit 4).
  const std::uint64_t letters = ((x + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
  x += 0x3030303030303030u + letters * ('a' - '0' - 10);
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  return x;
}

// The value of a hexadecimal digit, or 0xF0 for any byte that is not one.
inline constexpr std::array<std::uint8_t, 256> hexValue = [] {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = 0xF0;
  for (int c = 0; c < 10; ++c) t[static_cast<std::size_t>('0' + c)] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c) {
    t[static_cast<std::size_t>('a' + c)] = static_cast<std::uint8_t>(10 + c);
    t[static_cast<std::size_t>('A' + c)] = static_cast<std::uint8_t>(10 + c);
  }
  return t;
}();

// n digits from s, most significant first, into acc; a non-digit sets bits of bad.
inline std::uint64_t readHex(const char* s, int n, std::uint64_t acc, std::uint8_t& bad) noexcept {
  for (int i = 0; i < n; ++i) {
    const std::uint8_t v = hexValue[static_cast<unsigned char>(s[i])];
    bad |= v;
    acc = (acc << 4) | (v & 0x0F);
  }
  return acc;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Writing
//
// Every writer gives the same 36 bytes. toChars writes them into a caller's buffer
// without allocating and returns the end of what it wrote; toString, toText and
// toASCIIBytes give them as a std::string of that exact size (text, UTF-8 text and
// bytes are all std::string in the suite; the three names are one operation), and
// toLazyASCIIBytes as one chunk.
// ---------------------------------------------------------------------------------------

namespace detail {

// The 36 characters from the four groups of eight digits, most significant first.
inline char* placeDigits(char* out, std::uint64_t d0, std::uint64_t d1, std::uint64_t d2,
                         std::uint64_t d3) noexcept {
  std::memcpy(out, &d0, 8);
  out[8] = '-';
  std::memcpy(out + 9, &d1, 4);
  out[13] = '-';
  std::memcpy(out + 14, reinterpret_cast<const char*>(&d1) + 4, 4);
  out[18] = '-';
  std::memcpy(out + 19, &d2, 4);
  out[23] = '-';
  std::memcpy(out + 24, reinterpret_cast<const char*>(&d2) + 4, 4);
  std::memcpy(out + 28, &d3, 8);
  return out + 36;
}

// toChars on plain 64-bit arithmetic, for every machine.
inline char* toCharsPortable(char* out, const UUID& u) noexcept {
  return placeDigits(out, hexDigits(static_cast<std::uint32_t>(u.high() >> 32)),
                     hexDigits(static_cast<std::uint32_t>(u.high())),
                     hexDigits(static_cast<std::uint32_t>(u.low() >> 32)),
                     hexDigits(static_cast<std::uint32_t>(u.low())));
}

}  // namespace detail

inline char* toChars(char* out, const UUID& u) noexcept {
#if defined(__SSE2__)
  // All 32 nibbles at once: the 16 bytes in order, split into high and low nibbles,
  // interleaved back into digit order, then turned into characters.
  const __m128i bytes = _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(u.low())),
                                       static_cast<long long>(__builtin_bswap64(u.high())));
  const __m128i mask = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), mask),
                low = _mm_and_si128(bytes, mask);
  const auto characters = [](__m128i n) {
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
  };
  const __m128i first = characters(_mm_unpacklo_epi8(high, low)),
                second = characters(_mm_unpackhi_epi8(high, low));
  alignas(16) std::uint64_t d[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(d), first);
  _mm_store_si128(reinterpret_cast<__m128i*>(d + 2), second);
  return detail::placeDigits(out, d[0], d[1], d[2], d[3]);
#else
  return detail::toCharsPortable(out, u);
#endif
}

[[nodiscard]] inline std::string toASCIIBytes(const UUID& u) {
  std::string out(textLength, '\0');
  toChars(out.data(), u);
  return out;
}
[[nodiscard]] inline std::string toString(const UUID& u) { return toASCIIBytes(u); }
[[nodiscard]] inline std::string toText(const UUID& u) { return toASCIIBytes(u); }
[[nodiscard]] inline LazyByteString toLazyASCIIBytes(const UUID& u) { return {toASCIIBytes(u)}; }

// ---------------------------------------------------------------------------------------
// Parsing
//
// All four accept exactly the canonical form. The length and the four hyphens are
// checked before any digit is decoded; nothing is copied or allocated.
// fromLazyASCIIBytes takes any range of chunks and stops following it once it has
// seen more than 36 bytes.
// ---------------------------------------------------------------------------------------

[[nodiscard]] inline std::optional<UUID> fromASCIIBytes(std::string_view s) noexcept {
  if (s.size() != textLength || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
    return std::nullopt;
  const char* p = s.data();
  std::uint8_t bad = 0;
  std::uint64_t high = detail::readHex(p, 8, 0, bad);
  high = detail::readHex(p + 9, 4, high, bad);
  high = detail::readHex(p + 14, 4, high, bad);
  std::uint64_t low = detail::readHex(p + 19, 4, 0, bad);
  low = detail::readHex(p + 24, 12, low, bad);
  if (bad & 0xF0) return std::nullopt;
  return UUID(high, low);
}
[[nodiscard]] inline std::optional<UUID> fromString(std::string_view s) noexcept {
  return fromASCIIBytes(s);
}
[[nodiscard]] inline std::optional<UUID> fromText(std::string_view s) noexcept {
  return fromASCIIBytes(s);
}

template <ChunkRange Chunks>
[[nodiscard]] std::optional<UUID> fromLazyASCIIBytes(const Chunks& chunks) {
  const auto bytes = detail::gatherExactly<textLength>(chunks);
  if (!bytes) return std::nullopt;
  return fromASCIIBytes(std::string_view(bytes->data(), bytes->size()));
}

}  // namespace Data::Idmint::Internal

// ---------------------------------------------------------------------------------------
// Text forms
//
// UUID: shown as its canonical text at every precedence, never parenthesised; a list
// as "[a,b]". Read skips leading white space (Unicode's: ASCII blanks, no-break space
// and the other space separators), then reads the next 36 characters as fromString
// does, at every precedence; the rest starts right after them. Parentheses around the
// text are not accepted. A list reads as "[", elements separated by ",", "]".
//
// UnpackedUUID: the record syntax "UnpackedUUID {time_low = 0, time_mid = 0, ...}"
// with every value in decimal, parenthesised at precedence 11 and above. Read accepts
// exactly that sequence of tokens (fields in that order, white space between tokens),
// inside any number of parentheses; the bare form only up to precedence 11. A value
// outside its field's width gives no parse.
// ---------------------------------------------------------------------------------------

template <>
struct support::Show<Data::Idmint::Internal::UUID> {
  static void showsPrec(std::string& out, int, const Data::Idmint::Internal::UUID& u) {
    const std::size_t at = out.size();
    out.resize(at + Data::Idmint::Internal::textLength);
    Data::Idmint::Internal::toChars(out.data() + at, u);
  }
};

template <>
struct support::Read<Data::Idmint::Internal::UUID> {
  static std::optional<Data::Idmint::Internal::UUID> readPrec(Input& in, int prec);
};

template <>
struct support::Show<Data::Idmint::Internal::UnpackedUUID> {
  static void showsPrec(std::string& out, int prec, const Data::Idmint::Internal::UnpackedUUID& r);
};

template <>
struct support::Read<Data::Idmint::Internal::UnpackedUUID> {
  static std::optional<Data::Idmint::Internal::UnpackedUUID> readPrec(Input& in, int prec);
};
