// Fuzz target: the two reply parsers over arbitrary bytes. A parse either gives nothing
// or a value and a rest that is a suffix of the input; the consumed part is then a whole
// reply of the parser's shape (its start, and its terminator at the end) and parses alone
// to the same value with nothing left. Colour channels keep only as many bits as the
// reply's digits carry.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "System/Console/ANSI/Unix.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace U = System::Console::ANSI::Unix;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto parsed = U::cursorPosition(input)) {
    check(input.size() >= parsed->rest.size() && endsWith(input, parsed->rest));
    const std::string_view consumed = input.substr(0, input.size() - parsed->rest.size());
    check(consumed.substr(0, 2) == "\x1b[" && endsWith(consumed, "R"));
    check(parsed->value.first >= 0 && parsed->value.second >= 0);
    const auto again = U::cursorPosition(consumed);
    check(again && again->value == parsed->value && again->rest.empty());
  }

  for (const U::Layer layer : {U::LayerForeground, U::LayerBackground}) {
    const auto parsed = U::layerColor(layer, input);
    if (!parsed) continue;
    check(endsWith(input, parsed->rest));
    const std::string_view consumed = input.substr(0, input.size() - parsed->rest.size());
    check(consumed.substr(0, 9) == (layer == U::LayerForeground ? "\x1b]10;rgb:" : "\x1b]11;rgb:"));
    check(endsWith(consumed, "\x07") || endsWith(consumed, "\x1b\\"));
    // Three groups of n digits, two slashes, the start and the terminator.
    const std::size_t terminator = endsWith(consumed, "\x07") ? 1 : 2;
    const std::size_t digits = consumed.size() - 9 - 2 - terminator;
    check(digits % 3 == 0 && digits / 3 >= 1 && digits / 3 <= 4);
    const std::uint16_t lowMask = static_cast<std::uint16_t>((1u << (4 * (4 - digits / 3))) - 1);
    const auto& c = parsed->value;
    check((c.channelRed & lowMask) == 0 && (c.channelGreen & lowMask) == 0 &&
          (c.channelBlue & lowMask) == 0);
    const auto again = U::layerColor(layer, consumed);
    check(again && again->value == parsed->value && again->rest.empty());
  }
  return 0;
}
