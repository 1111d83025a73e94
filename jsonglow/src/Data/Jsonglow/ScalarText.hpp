// The cores of the scalar texts, shared by encodeString/encodeNumber and the writer:
// they write into a buffer the caller has made large enough.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Data::Jsonglow::detail {

// The most bytes escapeInto writes for a text of n bytes (every byte as \u00XX).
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

// Writes the quoted, escaped text at p and returns the end.
inline char* quoteInto(char* p, std::string_view text) noexcept {
  static constexpr char hex[] = "0123456789abcdef";
  *p++ = '"';
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* q = run; q != end; ++q) {
    const auto c = static_cast<unsigned char>(*q);
    const unsigned char cls = escapes.cls[c];
    if (cls == 0) continue;
    std::memcpy(p, run, static_cast<std::size_t>(q - run));
    p += q - run;
    run = q + 1;
    *p++ = '\\';
    if (cls == 1) {
      *p++ = escapes.shortEscape[c];
    } else {
      p[0] = 'u';
      p[1] = '0';
      p[2] = '0';
      p[3] = hex[c >> 4];
      p[4] = hex[c & 15];
      p += 5;
    }
  }
  std::memcpy(p, run, static_cast<std::size_t>(end - run));
  p += end - run;
  *p++ = '"';
  return p;
}

// The decimal digits of a machine integer (at most 20 bytes).
inline char* integerInto(char* p, std::int64_t i) noexcept {
  return std::to_chars(p, p + 20, i).ptr;
}

}  // namespace Data::Jsonglow::detail
