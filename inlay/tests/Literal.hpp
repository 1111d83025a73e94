// Test-side reader of the literals the emitters write, independent of the library: it
// accepts only adjacent "..." literals whose raw characters are printable ASCII with no
// "??" inside, and only the escapes \" \\ \? and octal \ooo, and gives back the bytes
// the compiler would store. Shared by the tests and the fuzz target.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace inlay_test {

// The bytes of a sequence of adjacent string literals, or nothing if it is not one.
inline std::optional<std::string> readLiterals(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  bool any = false;
  for (;;) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n')) ++i;
    if (i == s.size()) return any ? std::optional<std::string>(out) : std::nullopt;
    if (s[i] != '"') return std::nullopt;
    any = true;
    ++i;
    for (;;) {
      if (i == s.size()) return std::nullopt;
      const char c = s[i++];
      if (c == '"') break;
      if (c < 0x20 || c > 0x7e) return std::nullopt;
      if (c == '?' && i < s.size() && s[i] == '?') return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i == s.size()) return std::nullopt;
      const char e = s[i++];
      if (e == '"' || e == '\\' || e == '?') {
        out += e;
      } else if (e >= '0' && e <= '7') {
        unsigned value = static_cast<unsigned>(e - '0');
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k)
          value = value * 8 + static_cast<unsigned>(s[i++] - '0');
        if (value > 0xff) return std::nullopt;
        out += static_cast<char>(value);
      } else {
        return std::nullopt;
      }
    }
  }
}

// The bytes of `std::string_view{<literals>, n}`, when n is their count.
inline std::optional<std::string> readStringView(std::string_view s) {
  constexpr std::string_view head = "std::string_view{";
  if (s.substr(0, head.size()) != head || s.empty() || s.back() != '}') return std::nullopt;
  const std::size_t comma = s.rfind(", ");
  if (comma == std::string_view::npos || comma < head.size()) return std::nullopt;
  auto bytes = readLiterals(s.substr(head.size(), comma - head.size()));
  if (!bytes) return std::nullopt;
  const std::string_view count = s.substr(comma + 2, s.size() - comma - 3);
  if (count != std::to_string(bytes->size())) return std::nullopt;
  return bytes;
}

}  // namespace inlay_test
