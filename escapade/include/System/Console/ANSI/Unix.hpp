// System/Console/ANSI/Unix.hpp: terminal control with effects: writers that send the
// sequences of Codes.hpp to a stdio handle or a std::ostream, capability tests of a
// handle, and the queries a terminal answers on standard input. Page: docs/escapade.md.
//
//   using namespace System::Console::ANSI::Unix;
//   if (hSupportsANSI(stdout)) hSetSGR(stdout, {SetIntensity{IntensityBold}});
//   std::optional<std::pair<std::int64_t, std::int64_t>> size = getTerminalSize();
//
// Writers: a handle form (name starting with h, the handle first) and a standard-output
// form. A writer puts the bytes of its builder into the handle's buffer and never
// flushes; a write error is std::system_error (the errno of a stdio handle, or
// std::io_errc::stream for a stream that is failed or fails the write). A builder that
// gives the empty string writes nothing and succeeds. A null FILE* (a failed fopen) is
// refused by every writer, query and capability test with std::system_error (EBADF),
// whatever the builder gives and before a query touches standard input.
//
// Queries: the request goes to the given handle, flushed; the answer is read from
// standard input's file descriptor directly (bytes waiting in stdin's stdio buffer are not
// seen), for at most half a second. While the query waits, a terminal on standard input
// is out of line mode and echo, and its modes are put back on every exit path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "System/Console/ANSI/Codes.hpp"

namespace System::Console::ANSI::Unix {

using namespace System::Console::ANSI::Codes;

// An output handle: a stdio stream or a std::ostream, held by reference.
class Handle {
 public:
  Handle(std::FILE* file) noexcept : file_(file) {}            // NOLINT: implicit by design
  Handle(std::ostream& stream) noexcept : stream_(&stream) {}  // NOLINT: implicit by design

  // Writes the bytes into the handle's buffer; no flush. system_error on failure.
  void put(std::string_view bytes) const;
  // Pushes the buffer to the device. system_error on failure.
  void flush() const;

 private:
  std::FILE* file_ = nullptr;
  std::ostream* stream_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// Writers: each writes its builder's sequence (cursorUpCode, ...) and never flushes
// ---------------------------------------------------------------------------------------

void hCursorUp(Handle h, std::int64_t n);
void hCursorDown(Handle h, std::int64_t n);
void hCursorForward(Handle h, std::int64_t n);
void hCursorBackward(Handle h, std::int64_t n);
void hCursorDownLine(Handle h, std::int64_t n);
void hCursorUpLine(Handle h, std::int64_t n);
void hSetCursorColumn(Handle h, std::int64_t column);
void hSetCursorPosition(Handle h, std::int64_t row, std::int64_t column);
void hSaveCursor(Handle h);
void hRestoreCursor(Handle h);
void hReportCursorPosition(Handle h);
void hReportLayerColor(Handle h, Layer layer);
void hClearFromCursorToScreenEnd(Handle h);
void hClearFromCursorToScreenBeginning(Handle h);
void hClearScreen(Handle h);
void hClearFromCursorToLineEnd(Handle h);
void hClearFromCursorToLineBeginning(Handle h);
void hClearLine(Handle h);
void hScrollPageUp(Handle h, std::int64_t n);
void hScrollPageDown(Handle h, std::int64_t n);
void hUseAlternateScreenBuffer(Handle h);
void hUseNormalScreenBuffer(Handle h);
void hHideCursor(Handle h);
void hShowCursor(Handle h);
void hSetSGR(Handle h, std::span<const SGR> commands);
void hSetSGR(Handle h, std::initializer_list<SGR> commands);
void hSetTitle(Handle h, std::string_view title);
void hHyperlinkWithParams(Handle h, const HyperlinkParams& parameters, std::string_view address,
                          std::string_view text);
void hHyperlink(Handle h, std::string_view address, std::string_view text);
void hHyperlinkWithId(Handle h, std::string_view identifier, std::string_view address,
                      std::string_view text);

void cursorUp(std::int64_t n);
void cursorDown(std::int64_t n);
void cursorForward(std::int64_t n);
void cursorBackward(std::int64_t n);
void cursorDownLine(std::int64_t n);
void cursorUpLine(std::int64_t n);
void setCursorColumn(std::int64_t column);
void setCursorPosition(std::int64_t row, std::int64_t column);
void saveCursor();
void restoreCursor();
void reportCursorPosition();
void reportLayerColor(Layer layer);
void clearFromCursorToScreenEnd();
void clearFromCursorToScreenBeginning();
void clearScreen();
void clearFromCursorToLineEnd();
void clearFromCursorToLineBeginning();
void clearLine();
void scrollPageUp(std::int64_t n);
void scrollPageDown(std::int64_t n);
void useAlternateScreenBuffer();
void useNormalScreenBuffer();
void hideCursor();
void showCursor();
void setSGR(std::span<const SGR> commands);
void setSGR(std::initializer_list<SGR> commands);
void setTitle(std::string_view title);
void hyperlinkWithParams(const HyperlinkParams& parameters, std::string_view address,
                         std::string_view text);
void hyperlink(std::string_view address, std::string_view text);
void hyperlinkWithId(std::string_view identifier, std::string_view address, std::string_view text);

// ---------------------------------------------------------------------------------------
// Capability tests: the handle and the environment, read again at every call
// ---------------------------------------------------------------------------------------

// The handle is a terminal and TERM is unset or anything but exactly "dumb". A stream
// without a file descriptor is not a terminal. system_error when the descriptor cannot
// be queried (closed).
[[nodiscard]] bool hSupportsANSI(std::FILE* h);

// Always present: the handle is open for writing and hSupportsANSI.
[[nodiscard]] std::optional<bool> hSupportsANSIWithoutEmulation(std::FILE* h);

// hSupportsANSI, or else INSIDE_EMACS is set (any value) and TERM is exactly "dumb".
[[nodiscard]] bool hSupportsANSIColor(std::FILE* h);

// ---------------------------------------------------------------------------------------
// Reports and their parsers
// ---------------------------------------------------------------------------------------

// What a parser recognised, and the text after it.
template <class T>
struct Parsed {
  T value;
  std::string_view rest;
  friend bool operator==(const Parsed&, const Parsed&) = default;
};

// Read from standard input's descriptor within half a second, without changing its
// modes (the queries below do that): ESC[ ... R, and ESC]10;rgb: (foreground) or
// ESC]11;rgb: (background) ... BEL or ESC\. The empty string when nothing complete arrives
// in time; a reply with another start ends at its first differing byte and its rest
// stays unread. system_error on end of input or a read error.
[[nodiscard]] std::string getReportedCursorPosition();
[[nodiscard]] std::string getReportedLayerColor(Layer layer);

// ESC '[' digits ';' digits 'R' at the front of the text: (row, column) as sent, 1-based.
// A number beyond the signed 64-bit range gives no result rather than a wrong one.
[[nodiscard]] std::optional<Parsed<std::pair<std::int64_t, std::int64_t>>> cursorPosition(
    std::string_view text);

// ESC ']' "10" (foreground) or "11" (background) ";rgb:" r '/' g '/' b, then BEL or ESC\,
// at the front of the text; the three hexadecimal groups of one common length n, 1 to 4.
// Each channel is its value times 16^(4 - n) ("f" 0xF000, "ff" 0xFF00, "ffff" 0xFFFF).
[[nodiscard]] std::optional<Parsed<RGB<std::uint16_t>>> layerColor(Layer layer,
                                                                   std::string_view text);

// ---------------------------------------------------------------------------------------
// Queries: request to h, answer from standard input
// ---------------------------------------------------------------------------------------

// Pending input on standard input is read and dropped first (typed-ahead keys are lost).
// Absent when the terminal does not answer in half a second or answers something else.
// std::system_error on end of input, a read error, or a write or flush error on h.

// The cursor's 0-based (row, column).
[[nodiscard]] std::optional<std::pair<std::int64_t, std::int64_t>> hGetCursorPosition(Handle h);
[[nodiscard]] std::optional<std::pair<std::int64_t, std::int64_t>> getCursorPosition();

// The layer's colour, 16-bit channels as reported.
[[nodiscard]] std::optional<RGB<std::uint16_t>> hGetLayerColor(Handle h, Layer layer);
[[nodiscard]] std::optional<RGB<std::uint16_t>> getLayerColor(Layer layer);

// (rows, columns): saves the cursor, moves it to row and column 10000 (terminals clamp to
// the last cell), asks its position, and restores it. The restore is written and flushed
// even when the position query fails, before its error propagates.
[[nodiscard]] std::optional<std::pair<std::int64_t, std::int64_t>> hGetTerminalSize(Handle h);
[[nodiscard]] std::optional<std::pair<std::int64_t, std::int64_t>> getTerminalSize();

}  // namespace System::Console::ANSI::Unix
