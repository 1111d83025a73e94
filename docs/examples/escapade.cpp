// docs/examples/escapade.cpp: sequences built as strings, written to a stream and to a
// stdio handle, the capability test of a handle that is not a terminal, and a reply
// parsed. Prints what it sees; exits non-zero when a result is not the expected one.
#include <System/Console/ANSI.hpp>

#include <cstdio>
#include <sstream>
#include <string>

namespace ansi = System::Console::ANSI;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  // Builders: exact bytes, nothing written.
  const std::string bold =
      ansi::setSGRCode({ansi::SetIntensity{ansi::IntensityBold},
                        ansi::SetStandardColor{ansi::LayerForeground, ansi::BrightnessStandard,
                                               ansi::AnsiColor::Red}});
  check(bold == "\x1b[1;31m", "bold red is ESC[1;31m");
  check(ansi::setCursorPositionCode(0, 0) == "\x1b[1;1H", "positions are 0-based, sent 1-based");
  check(ansi::cursorUpCode(0).empty(), "a zero move is no sequence at all");
  check(ansi::sgrToCode(ansi::SetTrueColor{ansi::LayerBackground, ansi::sRGB(1, 0.5f, 2)}) ==
            std::vector<std::int64_t>{48, 2, 255, 128, 255},
        "true colour channels are clamped and rounded");

  // Writers: a stream and a stdio handle get the same bytes; nothing is flushed.
  std::ostringstream stream;
  ansi::hSetTitle(stream, "build\tdone");
  ansi::hHyperlink(stream, "https://example.org", "docs");
  check(stream.str() == "\x1b]0;builddone\x1b\\\x1b]8;;https://example.org\x1b\\docs\x1b]8;;\x1b\\",
        "title without its tab, then a hyperlink");

  std::FILE* file = std::tmpfile();
  ansi::hClearScreen(file);
  std::fflush(file);
  check(std::ftell(file) == 4, "ESC[2J reached the file at the flush");

  // A file is no terminal, whatever TERM says.
  check(!ansi::hSupportsANSI(file), "a regular file does not take control sequences");
  std::fclose(file);

  // Replies as a terminal sends them.
  const auto position = ansi::cursorPosition("\x1b[12;40R");
  check(position && position->value == std::pair<std::int64_t, std::int64_t>{12, 40},
        "cursor report (12, 40)");
  const auto colour = ansi::layerColor(ansi::LayerBackground, "\x1b]11;rgb:ff/80/00\x07");
  check(colour && colour->value == ansi::RGB<std::uint16_t>{0xFF00, 0x8000, 0x0000},
        "background colour report");
  return failures == 0 ? 0 : 1;
}
