// Fuzz target: cutting arbitrary bytes into words and filling them into a paragraph.
// The first byte chooses a line length (1 to 64), the rest is the text. Every word must
// be non-empty; every word held as a Text must be a slice of the text, found in
// order after the previous one; the paragraph laid out at the line length
// must have lines that fit (or hold a single word), no space at a line's end (so
// removing trailing whitespace changes nothing), and exactly the words' count of
// line breaks and spaces between them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Docwell/Render/String.hpp"
#include "Docwell/Util.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int64_t width = 1 + data[0] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::size_t from = 0, count = 0;
  for (const Doc<Void>& w : Docwell::Util::words(text)) {
    ++count;
    check(w.kind() == DocKind::Char || w.kind() == DocKind::Text);
    if (w.kind() == DocKind::Text) {
      check(!w.text().empty());
      const std::size_t at = text.find(w.text(), from);
      check(at != std::string::npos);
      from = at + w.text().size();
    }
  }

  const auto laidOut =
      layoutPretty(LayoutOptions{AvailablePerLine(width, 1.0)}, Docwell::Util::reflow(text));
  const std::string rendered = renderString(laidOut);
  check(renderString(removeTrailingWhitespace(laidOut)) == rendered);
  std::size_t breaks = 0, lineStart = 0;
  for (std::size_t i = 0; i <= rendered.size(); ++i) {
    if (i < rendered.size() && rendered[i] != '\n' && rendered[i] != ' ') continue;
    if (i < rendered.size()) ++breaks;
    if (i == rendered.size() || rendered[i] == '\n') {
      const std::string line = rendered.substr(lineStart, i - lineStart);
      check(line.empty() || line.back() != ' ');
      check(core::codePoints(line) <= width || line.find(' ') == std::string::npos);
      lineStart = i + 1;
    }
  }
  check(breaks == (count == 0 ? 0 : count - 1));
  return 0;
}
