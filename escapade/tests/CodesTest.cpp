// Tests of the sequence builders and the SGR encoding: one table of every builder with
// its exact bytes, the overlapping ones checked against tput for xterm-256color.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "System/Console/ANSI/Codes.hpp"

namespace {

using namespace System::Console::ANSI::Codes;

// Pins down the bytes of the escape sequences and the numbers inside them. Tables pair each result
// with its expected value, first for whole sequences, then for the SGR parameter lists and the
// conversion of colour channels. The last test compares a selection of sequences with the output
// of the tput program, an independent source. The two limits here are used to show that extreme
// arguments are printed without wrapping round.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The builders take different arguments, so each row stores the finished string and a label for
// the failure message, not a function to call.
struct Case {
  const char* call;
  std::string built;
  std::string expected;
};

// Moving by 0 gives an empty string, but moving by 0 lines still gives "\x1b[1G", which goes to
// the first column. Positions count from zero and are sent counting from one, so (2, 4) becomes
// "3;5". For the largest value that step gives 9223372036854775808, which no longer fits in 64
// signed bits, so the builder cannot simply add one in that type.
TEST(Codes, EveryBuilderGivesItsExactBytes) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x1b7" in one piece would be read as a single, too large character. The same goes for "\x07"
  // before the letter b.
  const Case cases[] = {
      {"csi [] m", csi({}, "m"), "\x1b[m"},
      {"csi [1,2,3] x", csi({1, 2, 3}, "x"), "\x1b[1;2;3x"},
      {"csi [-7, min] H", csi({-7, kMin}, "H"), "\x1b[-7;-9223372036854775808H"},
      {"osc 2 t", osc("2", "t"), "\x1b]2;t\x1b\\"},
      {"cursorUpCode 0", cursorUpCode(0), ""},
      {"cursorUpCode 5", cursorUpCode(5), "\x1b[5A"},
      {"cursorUpCode max", cursorUpCode(kMax), "\x1b[9223372036854775807A"},
      {"cursorDownCode 0", cursorDownCode(0), ""},
      {"cursorDownCode 3", cursorDownCode(3), "\x1b[3B"},
      {"cursorForwardCode -2", cursorForwardCode(-2), "\x1b[-2C"},
      {"cursorForwardCode 0", cursorForwardCode(0), ""},
      {"cursorBackwardCode 4", cursorBackwardCode(4), "\x1b[4D"},
      {"cursorBackwardCode 0", cursorBackwardCode(0), ""},
      {"cursorDownLineCode 0", cursorDownLineCode(0), "\x1b[1G"},
      {"cursorDownLineCode 3", cursorDownLineCode(3), "\x1b[3E"},
      {"cursorUpLineCode 0", cursorUpLineCode(0), "\x1b[1G"},
      {"cursorUpLineCode 2", cursorUpLineCode(2), "\x1b[2F"},
      {"setCursorColumnCode 0", setCursorColumnCode(0), "\x1b[1G"},
      {"setCursorColumnCode -1", setCursorColumnCode(-1), "\x1b[0G"},
      {"setCursorColumnCode max", setCursorColumnCode(kMax), "\x1b[9223372036854775808G"},
      {"setCursorPositionCode 0 0", setCursorPositionCode(0, 0), "\x1b[1;1H"},
      {"setCursorPositionCode 2 4", setCursorPositionCode(2, 4), "\x1b[3;5H"},
      {"setCursorPositionCode max min", setCursorPositionCode(kMax, kMin),
       "\x1b[9223372036854775808;-9223372036854775807H"},
      {"saveCursorCode", saveCursorCode(),
       "\x1b"
       "7"},
      {"restoreCursorCode", restoreCursorCode(),
       "\x1b"
       "8"},
      {"reportCursorPositionCode", reportCursorPositionCode(), "\x1b[6n"},
      {"reportLayerColorCode fg", reportLayerColorCode(LayerForeground), "\x1b]10;?\x1b\\"},
      {"reportLayerColorCode bg", reportLayerColorCode(LayerBackground), "\x1b]11;?\x1b\\"},
      {"clearFromCursorToScreenEndCode", clearFromCursorToScreenEndCode(), "\x1b[0J"},
      {"clearFromCursorToScreenBeginningCode", clearFromCursorToScreenBeginningCode(), "\x1b[1J"},
      {"clearScreenCode", clearScreenCode(), "\x1b[2J"},
      {"clearFromCursorToLineEndCode", clearFromCursorToLineEndCode(), "\x1b[0K"},
      {"clearFromCursorToLineBeginningCode", clearFromCursorToLineBeginningCode(), "\x1b[1K"},
      {"clearLineCode", clearLineCode(), "\x1b[2K"},
      {"scrollPageUpCode 0", scrollPageUpCode(0), ""},
      {"scrollPageUpCode 2", scrollPageUpCode(2), "\x1b[2S"},
      {"scrollPageDownCode 0", scrollPageDownCode(0), ""},
      {"scrollPageDownCode 7", scrollPageDownCode(7), "\x1b[7T"},
      {"useAlternateScreenBufferCode", useAlternateScreenBufferCode(), "\x1b[?1049h"},
      {"useNormalScreenBufferCode", useNormalScreenBufferCode(), "\x1b[?1049l"},
      {"hideCursorCode", hideCursorCode(), "\x1b[?25l"},
      {"showCursorCode", showCursorCode(), "\x1b[?25h"},
      {"setTitleCode a BEL b TAB c d",
       setTitleCode("a\x07"
                    "b\tc d"),
       "\x1b]0;abc d\x1b\\"},
      {"setTitleCode empty", setTitleCode(""), "\x1b]0;\x1b\\"},
      // Kept: letters and symbols beyond ASCII. Dropped: ESC, LF, U+200B (format), U+E000
      // (private use), U+2028 (line separator), U+0378 (unassigned), a stray byte 0xFF.
      {"setTitleCode mixed",
       setTitleCode("\x1b"
                    "é\n\u200b€\ue000\u2028\u0378x\xff😀"),
       "\x1b]0;é€x😀\x1b\\"},
      {"hyperlinkCode A T", hyperlinkCode("A", "T"), "\x1b]8;;A\x1b\\T\x1b]8;;\x1b\\"},
      {"hyperlinkWithIdCode X A T", hyperlinkWithIdCode("X", "A", "T"),
       "\x1b]8;id=X;A\x1b\\T\x1b]8;;\x1b\\"},
      {"hyperlinkWithParamsCode p=1 q=2",
       hyperlinkWithParamsCode({{"p", "1"}, {"q", "2"}}, "A", "T"),
       "\x1b]8;p=1:q=2;A\x1b\\T\x1b]8;;\x1b\\"},
      {"hyperlinkWithParamsCode copies separators",
       hyperlinkWithParamsCode({{"a:b", "c;d"}}, "x=y", "\x07"),
       "\x1b]8;a:b=c;d;x=y\x1b\\\x07\x1b]8;;\x1b\\"},
      {"setSGRCode []", setSGRCode({}), "\x1b[m"},
      {"setSGRCode ResetAll", setSGRCode({ResetAll{}}), "\x1b[0m"},
      {"setSGRCode bold red",
       setSGRCode({SetIntensity{IntensityBold},
                   SetStandardColor{LayerForeground, BrightnessStandard, AnsiColor::Red}}),
       "\x1b[1;31m"},
      {"setSGRCode true and indexed",
       setSGRCode({SetTrueColor{LayerBackground, sRGB(0, 0.5f, 1)},
                   SetIndexedColor{LayerForeground, 200}}),
       "\x1b[48;2;0;128;255;38;5;200m"},
  };
  // The label is printed because the strings themselves are mostly control bytes.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.call;
}

// Standard colours are 30 plus the colour's number, the background adds 10 and the bright form
// adds 60. Bright white on the background is therefore 30 + 10 + 60 + 7 = 107, and bright magenta
// in the foreground is 30 + 60 + 5 = 95. The codes that switch a style off follow no such sum and
// are listed one by one.
TEST(Codes, SgrParametersOfEveryCommand) {
  using Params = std::vector<std::int64_t>;
  const std::pair<SGR, Params> cases[] = {
      {ResetAll{}, {0}},
      {SetIntensity{IntensityBold}, {1}},
      {SetIntensity{IntensityFaint}, {2}},
      {SetIntensity{IntensityNormal}, {22}},
      {SetItalic{true}, {3}},
      {SetItalic{false}, {23}},
      {SetUnderline{UnderlineSingle}, {4}},
      {SetUnderline{UnderlineDouble}, {21}},
      {SetUnderline{UnderlineNone}, {24}},
      {SetBlink{BlinkSlow}, {5}},
      {SetBlink{BlinkRapid}, {6}},
      {SetBlink{BlinkNone}, {25}},
      {SetVisibility{false}, {8}},
      {SetVisibility{true}, {28}},
      {SetReverse{true}, {7}},
      {SetReverse{false}, {27}},
      {SetStandardColor{LayerForeground, BrightnessStandard, AnsiColor::Black}, {30}},
      {SetStandardColor{LayerForeground, BrightnessStandard, AnsiColor::White}, {37}},
      {SetStandardColor{LayerBackground, BrightnessStandard, AnsiColor::Green}, {42}},
      {SetStandardColor{LayerForeground, BrightnessBright, AnsiColor::Black}, {90}},
      {SetStandardColor{LayerForeground, BrightnessBright, AnsiColor::Magenta}, {95}},
      {SetStandardColor{LayerBackground, BrightnessBright, AnsiColor::White}, {107}},
      {SetTrueColor{LayerForeground, sRGB(1, 0, 0)}, {38, 2, 255, 0, 0}},
      {SetTrueColor{LayerBackground, sRGB(0.2f, 0.4f, 0.6f)}, {48, 2, 51, 102, 153}},
      {SetIndexedColor{LayerBackground, 0}, {48, 5, 0}},
      {SetIndexedColor{LayerBackground, 255}, {48, 5, 255}},
      {SetIndexedColor{LayerForeground, 17}, {38, 5, 17}},
      {SetLayerDefault{LayerForeground}, {39}},
      {SetLayerDefault{LayerBackground}, {49}},
  };
  // On failure the whole sequence built from this one command is shown beside the parameters.
  for (const auto& [command, params] : cases)
    EXPECT_EQ(sgrToCode(command), params) << setSGRCode({command});
  const AnsiColor colours[] = {AnsiColor::Black,  AnsiColor::Red,  AnsiColor::Green,
                               AnsiColor::Yellow, AnsiColor::Blue, AnsiColor::Magenta,
                               AnsiColor::Cyan,   AnsiColor::White};
  // The array is in code order, so a colour's index is its expected number, from Black at 0 to
  // White at 7.
  for (std::int64_t i = 0; i < 8; ++i) EXPECT_EQ(colorToCode(colours[i]), i);
}

// NaN has to be covered separately from the out-of-range values: every ordered comparison with it
// is false, so a clamp made of comparisons alone could let it through to the integer conversion.
TEST(Codes, TrueColourChannelsAreClampedAndRounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN(),
              inf = std::numeric_limits<float>::infinity();
  // Inputs are scaled by 255 and rounded to the nearest integer. So 0.5 gives 127.5 and becomes
  // 128, 0.499f / 255 scales back to about 0.499 and becomes 0, and 254.6f / 255 becomes 255,
  // where cutting off the fraction would give 254.
  const std::pair<float, std::uint8_t> cases[] = {
      {0.0f, 0}, {1.0f, 255}, {-0.5f, 0},  {7.0f, 255},     {nan, 0},          {inf, 255},
      {-inf, 0}, {-nan, 0},   {0.5f, 128}, {1.0f / 255, 1}, {0.499f / 255, 0}, {254.6f / 255, 255},
  };
  for (const auto& [x, expected] : cases) {
    // The tested value goes in as red here and as green below, so a mix-up of channels would show
    // as well as a wrong conversion.
    EXPECT_EQ(toSRGBBounded(sRGB(x, 0, 1)), (RGB<std::uint8_t>{expected, 0, 255})) << x;
    EXPECT_EQ(sgrToCode(SetTrueColor{LayerForeground, sRGB(0, x, 0)}),
              (std::vector<std::int64_t>{38, 2, 0, expected, 0}))
        << x;
  }
}

// What tput prints for a capability of xterm-256color.
std::string tput(const std::string& arguments) {
  // TERM is set for this one command only, whatever terminal the tests run in. The arguments are
  // left unquoted so that the shell splits "cup 2 4" into a capability and its two numbers.
  const std::string command = "TERM=xterm-256color tput " + arguments + " 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  std::string out;
  char buf[256];
  // Bytes are appended by count, and the pipe is read to its end before it is closed, so tput is
  // not cut off while writing.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // A non-zero exit status, as from a missing tput or an unknown capability, gives a marker that
  // names the arguments and matches no sequence.
  if (::pclose(p) != 0) return "<tput " + arguments + " failed>";
  return out;
}

// Both sides get the same numbers, because these position capabilities also count from zero: "cup
// 2 4" and setCursorPositionCode(2, 4) both give row 3, column 5. In setaf and setab, 8 to 15 are
// the bright colours, so 9 is 8 + 1, bright red, and 15 is 8 + 7, bright white. From 16 up the
// indexed form is used, as with 200 and 17.
TEST(Codes, OverlappingBuildersMatchTputForXterm256) {
  const std::pair<std::string, std::string> cases[] = {
      {"cup 2 4", setCursorPositionCode(2, 4)},
      {"cup 0 0", setCursorPositionCode(0, 0)},
      {"cuu 5", cursorUpCode(5)},
      {"cud 3", cursorDownCode(3)},
      {"cuf 12", cursorForwardCode(12)},
      {"cub 4", cursorBackwardCode(4)},
      {"hpa 9", setCursorColumnCode(9)},
      {"sc", saveCursorCode()},
      {"rc", restoreCursorCode()},
      {"u7", reportCursorPositionCode()},
      {"el1", clearFromCursorToLineBeginningCode()},
      {"indn 2", scrollPageUpCode(2)},
      {"rin 3", scrollPageDownCode(3)},
      {"civis", hideCursorCode()},
      {"setaf 1",
       setSGRCode({SetStandardColor{LayerForeground, BrightnessStandard, AnsiColor::Red}})},
      {"setab 6",
       setSGRCode({SetStandardColor{LayerBackground, BrightnessStandard, AnsiColor::Cyan}})},
      {"setaf 9",
       setSGRCode({SetStandardColor{LayerForeground, BrightnessBright, AnsiColor::Red}})},
      {"setab 15",
       setSGRCode({SetStandardColor{LayerBackground, BrightnessBright, AnsiColor::White}})},
      {"setaf 200", setSGRCode({SetIndexedColor{LayerForeground, 200}})},
      {"setab 17", setSGRCode({SetIndexedColor{LayerBackground, 17}})},
      {"bold", setSGRCode({SetIntensity{IntensityBold}})},
      {"dim", setSGRCode({SetIntensity{IntensityFaint}})},
      {"sitm", setSGRCode({SetItalic{true}})},
      {"ritm", setSGRCode({SetItalic{false}})},
      {"smul", setSGRCode({SetUnderline{UnderlineSingle}})},
      {"rmul", setSGRCode({SetUnderline{UnderlineNone}})},
      {"blink", setSGRCode({SetBlink{BlinkSlow}})},
      {"rev", setSGRCode({SetReverse{true}})},
      {"invis", setSGRCode({SetVisibility{false}})},
  };
  // Each row starts its own tput process, and a mismatch does not stop the rows after it.
  for (const auto& [capability, ours] : cases) EXPECT_EQ(tput(capability), ours) << capability;
}

}  // namespace
