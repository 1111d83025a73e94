// Fuzz target: where a terminal report ends. The first byte picks a start sequence and
// terminator list (the readers' own, and awkward ones: overlapping terminators, an empty
// one); the rest is fed to the matcher byte by byte. The report is always a prefix of the
// input; it stops exactly when the matcher says so; a finished report either broke off
// the start at its last byte or ends with one of the non-empty terminators; and it never
// ends while still inside the start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "System/Console/ANSI/Unix/Internal.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Shape {
  std::string start;
  std::vector<std::string> terminators;
};

const Shape kShapes[] = {
    {"\x1b[", {"R"}},
    {"\x1b]10;rgb:", {"\x07", "\x1b\\"}},
    {"\x1b]11;rgb:", {"\x07", "\x1b\\"}},
    {"<", {"ab", "ac", "c"}},
    {"", {"", "aab", "ab"}},
    {"xx", {"\x1b\x1b\\"}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Shape& shape = kShapes[data[0] % (sizeof kShapes / sizeof kShapes[0])];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  System::Console::ANSI::Unix::Internal::ReportMatcher matcher(shape.start, shape.terminators);
  std::size_t fed = 0;
  while (fed < input.size() && !matcher.feed(input[fed])) ++fed;
  const std::string& text = matcher.text();
  check(input.substr(0, text.size()) == text);
  if (!matcher.done()) {
    check(text == input);
    return 0;
  }
  check(text.size() == fed + 1);
  const std::size_t n = std::min(text.size(), shape.start.size());
  const bool offStart = text.substr(0, n) != shape.start.substr(0, n);
  if (offStart) {
    // Broke off at the first differing byte, which is the last one.
    check(text.size() <= shape.start.size());
    check(text.substr(0, text.size() - 1) == shape.start.substr(0, text.size() - 1));
    return 0;
  }
  check(text.size() > shape.start.size());
  bool terminated = false;
  for (const std::string& t : shape.terminators)
    if (!t.empty() && text.size() - shape.start.size() >= t.size() &&
        text.substr(text.size() - t.size()) == t)
      terminated = true;
  check(terminated);
  return 0;
}
