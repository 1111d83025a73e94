// System/Console/ANSI/Codes.hpp: the pure builders of terminal control sequences. Each
// returns the bytes of one sequence and does no input or output. Page: docs/escapade.md.
//
//   using namespace System::Console::ANSI::Codes;
//   std::string s = setCursorPositionCode(0, 0);                  // "\x1b[1;1H"
//   s += setSGRCode({SetIntensity{IntensityBold},
//                    SetStandardColor{LayerForeground, BrightnessStandard, AnsiColor::Red}});
//                                                                 // "\x1b[1;31m"
//
// Sequences: CSI is ESC '[' (csi below), OSC is ESC ']' ... ESC '\' (osc below); every OSC
// built here ends with the two-byte string terminator ESC '\', never with BEL. Counts and
// positions are signed 64-bit; rows and columns given to the positioning builders are
// 0-based and written 1-based, and the added one never overflows (a column of INT64_MAX
// is written as 9223372036854775808). Nothing is checked or clamped otherwise.
//
// Caller text (a title, a hyperlink's parameters, address and text) is UTF-8 and copied
// as it is, except that a title keeps only its printable characters.
//
// Names: the enumerators of Intensity, Underline, Blink, Layer and Brightness carry their
// type in their name and are plain enumerators (IntensityBold); the eight colours are
// AnsiColor::Black ... AnsiColor::White.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace System::Console::ANSI::Codes {

// ---------------------------------------------------------------------------------------
// Graphic-rendition commands and their arguments
// ---------------------------------------------------------------------------------------

enum Intensity : std::uint8_t { IntensityBold, IntensityFaint, IntensityNormal };
enum Underline : std::uint8_t { UnderlineSingle, UnderlineDouble, UnderlineNone };
enum Blink : std::uint8_t { BlinkSlow, BlinkRapid, BlinkNone };
enum Layer : std::uint8_t { LayerForeground, LayerBackground };
enum Brightness : std::uint8_t { BrightnessStandard, BrightnessBright };
enum class AnsiColor : std::uint8_t { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };

// A triple of colour channels: 8-bit for the true-colour commands, 16-bit for what a
// terminal reports of its layer colours.
template <class T>
struct RGB {
  T channelRed;
  T channelGreen;
  T channelBlue;
  friend bool operator==(const RGB&, const RGB&) = default;
};

// An sRGB colour with channels nominally in [0, 1].
struct Colour {
  float red;
  float green;
  float blue;
  friend bool operator==(const Colour&, const Colour&) = default;
};

[[nodiscard]] constexpr Colour sRGB(float red, float green, float blue) {
  return {red, green, blue};
}

// Each channel clamped to [0, 1] and scaled to 0..255, rounded to nearest (ties to even);
// a NaN channel gives 0.
[[nodiscard]] RGB<std::uint8_t> toSRGBBounded(Colour colour);

struct ResetAll {
  friend bool operator==(const ResetAll&, const ResetAll&) = default;
};
struct SetIntensity {
  Intensity intensity;
  friend bool operator==(const SetIntensity&, const SetIntensity&) = default;
};
struct SetItalic {
  bool italic;
  friend bool operator==(const SetItalic&, const SetItalic&) = default;
};
struct SetUnderline {
  Underline underline;
  friend bool operator==(const SetUnderline&, const SetUnderline&) = default;
};
struct SetBlink {
  Blink blink;
  friend bool operator==(const SetBlink&, const SetBlink&) = default;
};
// true: visible; false: concealed.
struct SetVisibility {
  bool visible;
  friend bool operator==(const SetVisibility&, const SetVisibility&) = default;
};
// true: foreground and background swapped.
struct SetReverse {
  bool reverse;
  friend bool operator==(const SetReverse&, const SetReverse&) = default;
};
struct SetStandardColor {
  Layer layer;
  Brightness brightness;
  AnsiColor color;
  friend bool operator==(const SetStandardColor&, const SetStandardColor&) = default;
};
struct SetTrueColor {
  Layer layer;
  Colour color;
  friend bool operator==(const SetTrueColor&, const SetTrueColor&) = default;
};
struct SetIndexedColor {
  Layer layer;
  std::uint8_t index;
  friend bool operator==(const SetIndexedColor&, const SetIndexedColor&) = default;
};
struct SetLayerDefault {
  Layer layer;
  friend bool operator==(const SetLayerDefault&, const SetLayerDefault&) = default;
};

// One graphic-rendition command; the alternatives in their fixed order.
using SGR =
    std::variant<ResetAll, SetIntensity, SetItalic, SetUnderline, SetBlink, SetVisibility,
                 SetReverse, SetStandardColor, SetTrueColor, SetIndexedColor, SetLayerDefault>;

// ---------------------------------------------------------------------------------------
// SGR parameters
// ---------------------------------------------------------------------------------------

// Black 0, red 1, ..., white 7.
[[nodiscard]] constexpr std::int64_t colorToCode(AnsiColor color) {
  return static_cast<std::int64_t>(color);
}

// The parameters of one command: [1] for bold, [38, 5, n] for a foreground palette
// index, [48, 2, r, g, b] for a background true colour (channels by toSRGBBounded), ...
[[nodiscard]] std::vector<std::int64_t> sgrToCode(const SGR& command);

// csi of the commands' parameters, one after the other, with the final "m": [] gives
// ESC[m (a full reset for terminals), {bold, red} gives ESC[1;31m. No allocation beyond
// the result's.
[[nodiscard]] std::string setSGRCode(std::span<const SGR> commands);
[[nodiscard]] std::string setSGRCode(std::initializer_list<SGR> commands);

// ---------------------------------------------------------------------------------------
// General forms
// ---------------------------------------------------------------------------------------

// ESC '[', the parameters in decimal joined by ';', then the final string.
[[nodiscard]] std::string csi(std::span<const std::int64_t> parameters, std::string_view final);
[[nodiscard]] std::string csi(std::initializer_list<std::int64_t> parameters,
                              std::string_view final);

// ESC ']', Ps, ';', Pt, ESC '\'.
[[nodiscard]] std::string osc(std::string_view ps, std::string_view pt);

// ---------------------------------------------------------------------------------------
// Cursor movement, positioning and reports
// ---------------------------------------------------------------------------------------

// A count of 0 gives the empty string (nothing reaches the terminal); any other count,
// negative ones included, is sent as it is.
[[nodiscard]] std::string cursorUpCode(std::int64_t n);
[[nodiscard]] std::string cursorDownCode(std::int64_t n);
[[nodiscard]] std::string cursorForwardCode(std::int64_t n);
[[nodiscard]] std::string cursorBackwardCode(std::int64_t n);

// A count of 0 gives ESC[1G (first column of the current line), not the empty string.
[[nodiscard]] std::string cursorDownLineCode(std::int64_t n);
[[nodiscard]] std::string cursorUpLineCode(std::int64_t n);

// 0-based column and row, written 1-based: setCursorPositionCode(0, 0) is ESC[1;1H.
[[nodiscard]] std::string setCursorColumnCode(std::int64_t column);
[[nodiscard]] std::string setCursorPositionCode(std::int64_t row, std::int64_t column);

[[nodiscard]] std::string saveCursorCode();     // ESC 7
[[nodiscard]] std::string restoreCursorCode();  // ESC 8

// ESC[6n: the terminal answers ESC[row;columnR on the program's input.
[[nodiscard]] std::string reportCursorPositionCode();
// ESC]10;?ESC\ (foreground) or ESC]11;?ESC\ (background): answered with the colour.
[[nodiscard]] std::string reportLayerColorCode(Layer layer);

// ---------------------------------------------------------------------------------------
// Clearing and scrolling
// ---------------------------------------------------------------------------------------

[[nodiscard]] std::string clearFromCursorToScreenEndCode();        // ESC[0J
[[nodiscard]] std::string clearFromCursorToScreenBeginningCode();  // ESC[1J
[[nodiscard]] std::string clearScreenCode();                       // ESC[2J
[[nodiscard]] std::string clearFromCursorToLineEndCode();          // ESC[0K
[[nodiscard]] std::string clearFromCursorToLineBeginningCode();    // ESC[1K
[[nodiscard]] std::string clearLineCode();                         // ESC[2K

// A count of 0 gives the empty string.
[[nodiscard]] std::string scrollPageUpCode(std::int64_t n);
[[nodiscard]] std::string scrollPageDownCode(std::int64_t n);

// ---------------------------------------------------------------------------------------
// Screen buffers, cursor visibility, title, hyperlinks
// ---------------------------------------------------------------------------------------

[[nodiscard]] std::string useAlternateScreenBufferCode();  // ESC[?1049h
[[nodiscard]] std::string useNormalScreenBufferCode();     // ESC[?1049l
[[nodiscard]] std::string hideCursorCode();                // ESC[?25l
[[nodiscard]] std::string showCursorCode();                // ESC[?25h

// ESC]0; the title's printable characters, ESC\. A character is printable unless its
// Unicode category is control, format, surrogate, private use, unassigned, or line or
// paragraph separator (space stays; tab, newline, ESC and BEL go). Bytes that are not
// well-formed UTF-8 are not characters and are dropped as well.
[[nodiscard]] std::string setTitleCode(std::string_view title);

using HyperlinkParams = std::vector<std::pair<std::string, std::string>>;

// ESC]8; key=value joined by ':' ; address ESC\ text ESC]8;;ESC\. Nothing is escaped or
// checked: every part is copied as given.
[[nodiscard]] std::string hyperlinkWithParamsCode(const HyperlinkParams& parameters,
                                                  std::string_view address, std::string_view text);
[[nodiscard]] std::string hyperlinkCode(std::string_view address, std::string_view text);
// The single parameter id=identifier.
[[nodiscard]] std::string hyperlinkWithIdCode(std::string_view identifier, std::string_view address,
                                              std::string_view text);

}  // namespace System::Console::ANSI::Codes
