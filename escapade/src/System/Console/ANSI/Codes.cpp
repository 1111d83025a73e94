// System/Console/ANSI/Codes.cpp: the sequence builders and the SGR parameter encoding.
// Every builder appends into one string reserved up front; numbers go through to_chars.
#include "System/Console/ANSI/Codes.hpp"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "support/Utf8.hpp"

namespace System::Console::ANSI::Codes {

namespace {

// These three pieces frame the sequences: CSI takes numbers and a final letter, OSC takes text,
// and ST ends an OSC string.
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kOsc = "\x1b]";
constexpr std::string_view kSt = "\x1b\\";

// The longest 64-bit value is a minus sign and 19 digits, 20 characters, so to_chars cannot run
// out of the 24 bytes and its error code needs no test.
void appendDecimal(std::string& out, std::int64_t value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
}

// value + 1 in decimal, exact for every 64-bit value (the largest has no 64-bit successor).
void appendSuccessor(std::string& out, std::int64_t value) {
  // Adding 1 to the maximum would be signed overflow, which is undefined, so that one result is
  // written as text.
  if (value == std::numeric_limits<std::int64_t>::max())
    out += "9223372036854775808";
  else
    appendDecimal(out, value + 1);
}

// csi [n] final, or the empty string when n is 0.
std::string countCode(std::int64_t n, char final) {
  // Leaving the sequence out is the only way to say "move by nothing", because terminals read a
  // count of 0 as 1 in these movement commands.
  if (n == 0) return {};
  std::string out(kCsi);
  appendDecimal(out, n);
  out += final;
  return out;
}

std::string lineCode(std::int64_t n, char final) {
  // Moving by whole lines also goes to the first column. A count of 0 still has to do that part,
  // so it becomes "go to column 1" instead of the empty string countCode would give.
  if (n == 0) return "\x1b[1G";
  return countCode(n, final);
}

// Hands the parameters of one command, in order, to `put`.
template <class Put>
class SgrEncoder {
 public:
  // The encoder knows only the numbers; `put` decides whether they go to a vector (sgrToCode) or
  // into text (setSGRCode). std::visit needs a callable overload for each alternative of SGR, so a
  // new command needs one here too.
  explicit SgrEncoder(Put put) : put(put) {}

  void operator()(const ResetAll&) const { put(0); }
  void operator()(const SetIntensity& c) const {
    // Bold and faint have their own codes but share 22 as the way back to normal, so any other
    // intensity gives 22.
    put(c.intensity == IntensityBold ? 1 : c.intensity == IntensityFaint ? 2 : 22);
  }
  void operator()(const SetItalic& c) const { put(c.italic ? 3 : 23); }
  void operator()(const SetUnderline& c) const {
    put(c.underline == UnderlineSingle ? 4 : c.underline == UnderlineDouble ? 21 : 24);
  }
  void operator()(const SetBlink& c) const {
    put(c.blink == BlinkSlow ? 5 : c.blink == BlinkRapid ? 6 : 25);
  }
  void operator()(const SetVisibility& c) const { put(c.visible ? 28 : 8); }
  void operator()(const SetReverse& c) const { put(c.reverse ? 7 : 27); }
  void operator()(const SetStandardColor& c) const {
    // Layer and brightness are offsets added to the colour's code: a bright background starts at
    // 90 + 10 = 100, a standard foreground at 30 + 0 = 30.
    const std::int64_t base = c.brightness == BrightnessStandard ? 30 : 90;
    put(base + (c.layer == LayerForeground ? 0 : 10) + colorToCode(c.color));
  }
  void operator()(const SetTrueColor& c) const {
    const RGB<std::uint8_t> v = toSRGBBounded(c.color);
    // One true colour is five parameters whose order matters: layer, the selector 2, then red,
    // green and blue. Opaque red on the foreground is 38, 2, 255, 0, 0.
    put(c.layer == LayerForeground ? 38 : 48);
    put(2);
    put(v.channelRed);
    put(v.channelGreen);
    put(v.channelBlue);
  }
  void operator()(const SetIndexedColor& c) const {
    put(c.layer == LayerForeground ? 38 : 48);
    // The selector 5 announces a single palette index, where 2 announces three channels; a
    // background index of 9 gives 48, 5, 9.
    put(5);
    put(c.index);
  }
  void operator()(const SetLayerDefault& c) const { put(c.layer == LayerForeground ? 39 : 49); }

 private:
  Put put;
};

std::uint8_t channel(float x) {
  // NaN fails both comparisons below and would reach the integer conversion, which is undefined
  // for it.
  if (std::isnan(x)) return 0;
  const double clamped = x < 0.0f ? 0.0 : x > 1.0f ? 1.0 : static_cast<double>(x);
  // nearbyint follows the current rounding mode; in the default one ties go to the even number, so
  // 0.5 gives 127.5 and then 128.
  return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0));
}

}  // namespace

RGB<std::uint8_t> toSRGBBounded(Colour colour) {
  return {channel(colour.red), channel(colour.green), channel(colour.blue)};
}

std::vector<std::int64_t> sgrToCode(const SGR& command) {
  std::vector<std::int64_t> out;
  // The lambda takes a 64-bit integer, so 8-bit channels and indexes are widened before they are
  // stored.
  std::visit(SgrEncoder([&out](std::int64_t value) { out.push_back(value); }), command);
  return out;
}

std::string setSGRCode(std::span<const SGR> commands) {
  std::string out;
  // Two bytes of introducer and the final 'm' make 3. Four bytes a command is an estimate: a true
  // colour can need more, and the string then grows.
  out.reserve(3 + commands.size() * 4);
  out += kCsi;
  // Every parameter but the very first of the sequence follows a ';'.
  const std::size_t start = out.size();
  // Comparing the length with `start` puts separators between commands and inside one command
  // alike: bold followed by foreground index 9 becomes 1;38;5;9.
  const SgrEncoder encoder([&out, start](std::int64_t value) {
    if (out.size() != start) out += ';';
    appendDecimal(out, value);
  });
  // With no commands the loop adds nothing and the result is ESC[m, which terminals treat as a
  // reset.
  for (const SGR& command : commands) std::visit(encoder, command);
  out += 'm';
  return out;
}

std::string setSGRCode(std::initializer_list<SGR> commands) {
  // The span only refers to the list's array, which lives until the caller's full expression ends,
  // so the commands are not copied here.
  return setSGRCode(std::span<const SGR>(commands.begin(), commands.size()));
}

std::string csi(std::span<const std::int64_t> parameters, std::string_view final) {
  std::string out(kCsi);
  // Parameters are written exactly as given, with no shift to 1-based numbers: {10000, 10000} and
  // "H" give ESC[10000;10000H.
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i != 0) out += ';';
    appendDecimal(out, parameters[i]);
  }
  out += final;
  return out;
}

std::string csi(std::initializer_list<std::int64_t> parameters, std::string_view final) {
  return csi(std::span<const std::int64_t>(parameters.begin(), parameters.size()), final);
}

std::string osc(std::string_view ps, std::string_view pt) {
  std::string out;
  out.reserve(kOsc.size() + ps.size() + 1 + pt.size() + kSt.size());
  // Both parts are copied unchanged between the introducer and the terminator; setTitleCode
  // therefore filters its text before it calls this.
  out.append(kOsc).append(ps).append(1, ';').append(pt).append(kSt);
  return out;
}

std::string cursorUpCode(std::int64_t n) { return countCode(n, 'A'); }
std::string cursorDownCode(std::int64_t n) { return countCode(n, 'B'); }
std::string cursorForwardCode(std::int64_t n) { return countCode(n, 'C'); }
std::string cursorBackwardCode(std::int64_t n) { return countCode(n, 'D'); }
std::string cursorDownLineCode(std::int64_t n) { return lineCode(n, 'E'); }
std::string cursorUpLineCode(std::int64_t n) { return lineCode(n, 'F'); }

std::string setCursorColumnCode(std::int64_t column) {
  std::string out(kCsi);
  // Callers count columns from 0 and the terminal from 1, so column 0 is sent as ESC[1G.
  appendSuccessor(out, column);
  out += 'G';
  return out;
}

std::string setCursorPositionCode(std::int64_t row, std::int64_t column) {
  std::string out(kCsi);
  // The row goes first and both numbers are shifted by one: (0, 0) becomes ESC[1;1H.
  appendSuccessor(out, row);
  out += ';';
  appendSuccessor(out, column);
  out += 'H';
  return out;
}

std::string saveCursorCode() {
  // The literal is split because a hexadecimal escape takes every hex digit that follows; joined,
  // the 7 would become part of the escape.
  return "\x1b"
         "7";
}
std::string restoreCursorCode() {
  return "\x1b"
         "8";
}
std::string reportCursorPositionCode() { return "\x1b[6n"; }
std::string reportLayerColorCode(Layer layer) {
  // A "?" where a colour would stand asks for the current one. The numbers must agree with
  // layerStart in Unix.cpp, which expects them back in the reply.
  return osc(layer == LayerForeground ? "10" : "11", "?");
}

std::string clearFromCursorToScreenEndCode() { return "\x1b[0J"; }
std::string clearFromCursorToScreenBeginningCode() { return "\x1b[1J"; }
std::string clearScreenCode() { return "\x1b[2J"; }
std::string clearFromCursorToLineEndCode() { return "\x1b[0K"; }
std::string clearFromCursorToLineBeginningCode() { return "\x1b[1K"; }
std::string clearLineCode() { return "\x1b[2K"; }

std::string scrollPageUpCode(std::int64_t n) { return countCode(n, 'S'); }
std::string scrollPageDownCode(std::int64_t n) { return countCode(n, 'T'); }

// The final h sets a private mode and l resets it, so both builders of a pair must name the same
// mode number.
std::string useAlternateScreenBufferCode() { return "\x1b[?1049h"; }
std::string useNormalScreenBufferCode() { return "\x1b[?1049l"; }
std::string hideCursorCode() { return "\x1b[?25l"; }
std::string showCursorCode() { return "\x1b[?25h"; }

std::string setTitleCode(std::string_view title) {
  std::string kept;
  kept.reserve(title.size());
  for (std::size_t i = 0; i < title.size();) {
    const support::Utf8Step step = support::decodeUtf8(title, i);
    // Malformed bytes are skipped instead of replaced. Progress depends on step.length being at
    // least 1 for them as well.
    if (step.valid) {
      switch (utf8proc_category(static_cast<utf8proc_int32_t>(step.codePoint))) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZL:
        // Dropping control characters keeps ESC and BEL out, either of which could end the title
        // early: "a", BEL, "b" is sent as "ab". Format characters go too, so an emoji sequence
        // held together by zero-width joiners falls apart, while ordinary spaces stay.
        case UTF8PROC_CATEGORY_ZP: break;
        default: kept.append(title.substr(i, step.length));
      }
    }
    i += step.length;
  }
  return osc("0", kept);
}

std::string hyperlinkWithParamsCode(const HyperlinkParams& parameters, std::string_view address,
                                    std::string_view text) {
  std::string pt;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Parameters are joined as key=value with ':' between them, and the ';' before the address is
    // written even when there are none, giving "8;;address".
    if (i != 0) pt += ':';
    pt.append(parameters[i].first).append(1, '=').append(parameters[i].second);
  }
  pt.append(1, ';').append(address);
  std::string out = osc("8", pt);
  out.append(text);
  // A link with empty parameters and an empty address closes the open one; without it, later
  // output would belong to the link as well.
  out.append(osc("8", ";"));
  return out;
}

std::string hyperlinkCode(std::string_view address, std::string_view text) {
  return hyperlinkWithParamsCode({}, address, text);
}

std::string hyperlinkWithIdCode(std::string_view identifier, std::string_view address,
                                std::string_view text) {
  return hyperlinkWithParamsCode({{"id", std::string(identifier)}}, address, text);
}

}  // namespace System::Console::ANSI::Codes
