// System/Console/ANSI/Unix.cpp: the writers, capability tests, reply parsers and queries.
#include "System/Console/ANSI/Unix.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <ostream>
#include <system_error>

#include "System/Console/ANSI/Unix/Internal.hpp"

namespace System::Console::ANSI::Unix {

namespace {

// A stdio call can fail without setting errno. Callers on that path clear it first, so 0 here
// means "no reason given" and is reported as EIO instead of some older error.
[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), what);
}

void throwStream(const char* what) {
  throw std::system_error(std::make_error_code(std::io_errc::stream), what);
}

// A null FILE* (what a failed fopen gives) is no handle at all: it is refused as a
// closed descriptor is, before anything is written or asked.
[[noreturn]] void throwNullHandle(const char* what) {
  throw std::system_error(EBADF, std::generic_category(), what);
}

}  // namespace

void Handle::put(std::string_view bytes) const {
  // Both pointers are null only when the handle was made from a null FILE*. The test stands before
  // the one for empty bytes so that an empty write still refuses such a handle; query relies on
  // this.
  if (file_ == nullptr && stream_ == nullptr) throwNullHandle("write to a null handle");
  if (bytes.empty()) return;
  if (file_ != nullptr) {
    errno = 0;
    // A short count is a failure even though part of the bytes may already have been accepted, so
    // a caller cannot assume that nothing was written.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      throwErrno("write to a terminal handle");
    return;
  }
  // An already failed stream is reported before the write, which keeps its message apart from that
  // of a write that fails now.
  if (!*stream_) throwStream("write to a failed stream");
  stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!*stream_) throwStream("write to a terminal stream");
}

void Handle::flush() const {
  if (file_ == nullptr && stream_ == nullptr) throwNullHandle("flush of a null handle");
  if (file_ != nullptr) {
    errno = 0;
    if (std::fflush(file_) != 0) throwErrno("flush of a terminal handle");
    return;
  }
  // Unlike put, this makes no test beforehand: a stream that had already failed is caught by the
  // check after the flush.
  stream_->flush();
  if (!*stream_) throwStream("flush of a terminal stream");
}

// ---------------------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------------------

void hCursorUp(Handle h, std::int64_t n) { h.put(cursorUpCode(n)); }
void hCursorDown(Handle h, std::int64_t n) { h.put(cursorDownCode(n)); }
void hCursorForward(Handle h, std::int64_t n) { h.put(cursorForwardCode(n)); }
void hCursorBackward(Handle h, std::int64_t n) { h.put(cursorBackwardCode(n)); }
// The line movements write something for a count of 0 as well, ESC[1G, whereas the plain movements
// above then write nothing.
void hCursorDownLine(Handle h, std::int64_t n) { h.put(cursorDownLineCode(n)); }
void hCursorUpLine(Handle h, std::int64_t n) { h.put(cursorUpLineCode(n)); }
void hSetCursorColumn(Handle h, std::int64_t column) { h.put(setCursorColumnCode(column)); }
void hSetCursorPosition(Handle h, std::int64_t row, std::int64_t column) {
  h.put(setCursorPositionCode(row, column));
}
void hSaveCursor(Handle h) { h.put(saveCursorCode()); }
void hRestoreCursor(Handle h) { h.put(restoreCursorCode()); }
void hReportCursorPosition(Handle h) { h.put(reportCursorPositionCode()); }
void hReportLayerColor(Handle h, Layer layer) { h.put(reportLayerColorCode(layer)); }
void hClearFromCursorToScreenEnd(Handle h) { h.put(clearFromCursorToScreenEndCode()); }
void hClearFromCursorToScreenBeginning(Handle h) { h.put(clearFromCursorToScreenBeginningCode()); }
void hClearScreen(Handle h) { h.put(clearScreenCode()); }
void hClearFromCursorToLineEnd(Handle h) { h.put(clearFromCursorToLineEndCode()); }
void hClearFromCursorToLineBeginning(Handle h) { h.put(clearFromCursorToLineBeginningCode()); }
void hClearLine(Handle h) { h.put(clearLineCode()); }
void hScrollPageUp(Handle h, std::int64_t n) { h.put(scrollPageUpCode(n)); }
void hScrollPageDown(Handle h, std::int64_t n) { h.put(scrollPageDownCode(n)); }
void hUseAlternateScreenBuffer(Handle h) { h.put(useAlternateScreenBufferCode()); }
void hUseNormalScreenBuffer(Handle h) { h.put(useNormalScreenBufferCode()); }
void hHideCursor(Handle h) { h.put(hideCursorCode()); }
void hShowCursor(Handle h) { h.put(showCursorCode()); }
// The whole sequence is built before the single put, so an exception while building leaves the
// handle untouched.
void hSetSGR(Handle h, std::span<const SGR> commands) { h.put(setSGRCode(commands)); }
void hSetSGR(Handle h, std::initializer_list<SGR> commands) { h.put(setSGRCode(commands)); }
void hSetTitle(Handle h, std::string_view title) { h.put(setTitleCode(title)); }
void hHyperlinkWithParams(Handle h, const HyperlinkParams& parameters, std::string_view address,
                          std::string_view text) {
  h.put(hyperlinkWithParamsCode(parameters, address, text));
}
void hHyperlink(Handle h, std::string_view address, std::string_view text) {
  h.put(hyperlinkCode(address, text));
}
void hHyperlinkWithId(Handle h, std::string_view identifier, std::string_view address,
                      std::string_view text) {
  h.put(hyperlinkWithIdCode(identifier, address, text));
}

// stdout converts to a Handle at each call, so these forms share its stdio buffer and keep their
// order with printf output.
void cursorUp(std::int64_t n) { hCursorUp(stdout, n); }
void cursorDown(std::int64_t n) { hCursorDown(stdout, n); }
void cursorForward(std::int64_t n) { hCursorForward(stdout, n); }
void cursorBackward(std::int64_t n) { hCursorBackward(stdout, n); }
void cursorDownLine(std::int64_t n) { hCursorDownLine(stdout, n); }
void cursorUpLine(std::int64_t n) { hCursorUpLine(stdout, n); }
void setCursorColumn(std::int64_t column) { hSetCursorColumn(stdout, column); }
void setCursorPosition(std::int64_t row, std::int64_t column) {
  hSetCursorPosition(stdout, row, column);
}
void saveCursor() { hSaveCursor(stdout); }
void restoreCursor() { hRestoreCursor(stdout); }
void reportCursorPosition() { hReportCursorPosition(stdout); }
void reportLayerColor(Layer layer) { hReportLayerColor(stdout, layer); }
void clearFromCursorToScreenEnd() { hClearFromCursorToScreenEnd(stdout); }
void clearFromCursorToScreenBeginning() { hClearFromCursorToScreenBeginning(stdout); }
void clearScreen() { hClearScreen(stdout); }
void clearFromCursorToLineEnd() { hClearFromCursorToLineEnd(stdout); }
void clearFromCursorToLineBeginning() { hClearFromCursorToLineBeginning(stdout); }
void clearLine() { hClearLine(stdout); }
void scrollPageUp(std::int64_t n) { hScrollPageUp(stdout, n); }
void scrollPageDown(std::int64_t n) { hScrollPageDown(stdout, n); }
void useAlternateScreenBuffer() { hUseAlternateScreenBuffer(stdout); }
void useNormalScreenBuffer() { hUseNormalScreenBuffer(stdout); }
void hideCursor() { hHideCursor(stdout); }
void showCursor() { hShowCursor(stdout); }
// The span must stay valid only during the call, since its commands are turned into text before
// this returns.
void setSGR(std::span<const SGR> commands) { hSetSGR(stdout, commands); }
void setSGR(std::initializer_list<SGR> commands) { hSetSGR(stdout, commands); }
void setTitle(std::string_view title) { hSetTitle(stdout, title); }
void hyperlinkWithParams(const HyperlinkParams& parameters, std::string_view address,
                         std::string_view text) {
  hHyperlinkWithParams(stdout, parameters, address, text);
}
void hyperlink(std::string_view address, std::string_view text) {
  hHyperlink(stdout, address, text);
}
void hyperlinkWithId(std::string_view identifier, std::string_view address, std::string_view text) {
  hHyperlinkWithId(stdout, identifier, address, text);
}

// ---------------------------------------------------------------------------------------
// Capability tests
// ---------------------------------------------------------------------------------------

namespace {

bool isTerminal(std::FILE* h) {
  if (h == nullptr) throwNullHandle("terminal test of a null handle");
  const int fd = ::fileno(h);
  if (fd < 0) return false;  // a stream in memory
  // isatty gives 0 both for "not a terminal" and for an error; errno tells them apart. Only a
  // closed descriptor is an error here, so a file or pipe falls through to false.
  if (::isatty(fd) == 1) return true;
  if (errno == EBADF) throwErrno("terminal test of a handle");
  return false;
}

bool termIsDumb() {
  const char* term = std::getenv("TERM");
  // The null test comes first because a string_view cannot be built from a null pointer. The whole
  // value must match, so "dumb-color" does not count as dumb.
  return term != nullptr && std::string_view(term) == "dumb";
}

}  // namespace

bool hSupportsANSI(std::FILE* h) { return isTerminal(h) && !termIsDumb(); }

std::optional<bool> hSupportsANSIWithoutEmulation(std::FILE* h) {
  // hSupportsANSI makes the same test, but only after fileno and fcntl, and fileno must not be
  // given a null pointer.
  if (h == nullptr) throwNullHandle("write test of a null handle");
  const int fd = ::fileno(h);
  // F_GETFL serves only to find a closed descriptor. A stream without a descriptor skips it and
  // ends as false through hSupportsANSI.
  if (fd >= 0 && ::fcntl(fd, F_GETFL) < 0) throwErrno("write test of a handle");
  // This glibc call looks at the mode the stream was opened with, not at the descriptor's flags.
  const bool writable = ::__fwritable(h) != 0;
  // Evaluated on its own line, not behind the &&, so that its errors reach the caller even when
  // the handle is read-only.
  const bool supports = hSupportsANSI(h);
  return writable && supports;
}

bool hSupportsANSIColor(std::FILE* h) {
  // The second test does not ask for a terminal, so output to a pipe inside Emacs can qualify.
  // hSupportsANSI still runs first and throws for a null or closed handle.
  return hSupportsANSI(h) || (std::getenv("INSIDE_EMACS") != nullptr && termIsDumb());
}

// ---------------------------------------------------------------------------------------
// Reports and parsers
// ---------------------------------------------------------------------------------------

namespace {

// The reader and the parser both take their prefix from here, so what one collects is what the
// other expects.
const char* layerStart(Layer layer) {
  return layer == LayerForeground ? "\x1b]10;rgb:" : "\x1b]11;rgb:";
}

// A run of decimal digits at text[i...] read as a non-negative 64-bit value; empty when
// there is no digit or the value does not fit.
std::optional<std::int64_t> digits(std::string_view text, std::size_t& i) {
  const std::size_t first = i;
  std::int64_t value = 0;
  bool fits = true;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int d = text[i] - '0';
    // The test is made before multiplying, so nothing overflows. With value 922337203685477580 a
    // digit 7 still fits and gives the maximum, while 8 does not. Once a digit fails, `fits` stays
    // false and the loop merely walks over the rest of the run.
    if (value > (INT64_MAX - d) / 10) fits = false;
    if (fits) value = value * 10 + d;
  }
  if (i == first || !fits) return std::nullopt;
  return value;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // A negative result is what ends the loop in hexGroup.
  return -1;
}

// A run of hexadecimal digits: its length, and its value when the length is at most 4.
struct HexGroup {
  std::size_t length;
  std::uint32_t value;
};

HexGroup hexGroup(std::string_view text, std::size_t& i) {
  HexGroup g{0, 0};
  for (int v; i < text.size() && (v = hexValue(text[i])) >= 0; ++i, ++g.length)
    if (g.length < 4) g.value = g.value * 16 + static_cast<std::uint32_t>(v);
  return g;
}

bool take(std::string_view text, std::size_t& i, std::string_view expected) {
  // `i` moves only on a match, so a caller can try another text at the same place after a failure.
  // It never passes the end of `text`, which substr would answer with an exception.
  if (text.substr(i, expected.size()) != expected) return false;
  i += expected.size();
  return true;
}

}  // namespace

std::string getReportedCursorPosition() {
  // The reply contains no newline, so a terminal still in line mode would hold it back; query
  // switches the mode before it calls this.
  return Internal::getReport(STDIN_FILENO, "\x1b[", {"R"});
}

std::string getReportedLayerColor(Layer layer) {
  // Terminals end this reply either with BEL or with ESC\, so both are accepted.
  return Internal::getReport(STDIN_FILENO, layerStart(layer), {"\x07", "\x1b\\"});
}

std::optional<Parsed<std::pair<std::int64_t, std::int64_t>>> cursorPosition(std::string_view text) {
  std::size_t i = 0;
  if (!take(text, i, "\x1b[")) return std::nullopt;
  const std::optional<std::int64_t> row = digits(text, i);
  if (!row || !take(text, i, ";")) return std::nullopt;
  const std::optional<std::int64_t> column = digits(text, i);
  if (!column || !take(text, i, "R")) return std::nullopt;
  // For ESC[24;80Rabc the value is (24, 80) and the rest "abc". The rest is a view into the
  // caller's text and is valid only as long as that text.
  return Parsed<std::pair<std::int64_t, std::int64_t>>{{*row, *column}, text.substr(i)};
}

std::optional<Parsed<RGB<std::uint16_t>>> layerColor(Layer layer, std::string_view text) {
  std::size_t i = 0;
  if (!take(text, i, layerStart(layer))) return std::nullopt;
  const HexGroup red = hexGroup(text, i);
  if (!take(text, i, "/")) return std::nullopt;
  const HexGroup green = hexGroup(text, i);
  if (!take(text, i, "/")) return std::nullopt;
  const HexGroup blue = hexGroup(text, i);
  if (!take(text, i, "\x07") && !take(text, i, "\x1b\\")) return std::nullopt;
  const std::size_t n = red.length;
  // The groups were read without regard to length, and this is where empty, overlong and unequal
  // ones are refused. It must precede the shift below, whose amount would wrap around for n above
  // 4.
  if (n < 1 || n > 4 || green.length != n || blue.length != n) return std::nullopt;
  const auto scale = [n](std::uint32_t v) {
    // Each missing digit is a shift by four bits: for n = 2, 0xff moves left by 8 and becomes
    // 0xFF00. The low digits are filled with zeros, not by repeating the value.
    return static_cast<std::uint16_t>(v << (4 * (4 - n)));
  };
  return Parsed<RGB<std::uint16_t>>{{scale(red.value), scale(green.value), scale(blue.value)},
                                    text.substr(i)};
}

// ---------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------

namespace {

// Standard input out of line mode and echo for one query; the saved modes are put back
// when the scope ends, however it ends. Input that is not a terminal has no modes.
class InputModes {
 public:
  InputModes() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) {
      // A pipe or file has no modes to change: active_ stays false, the destructor does nothing,
      // and the query goes on with the input as it is.
      if (errno == ENOTTY || errno == EINVAL) return;
      throwErrno("terminal modes of standard input");
    }
    termios raw = saved_;
    // Without ICANON bytes arrive before a newline, and without ECHO the terminal's reply is not
    // printed on the screen. The other flags are kept from the saved modes, so Ctrl-C still raises
    // its signal if it did before.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // One byte is enough for read to return, and there is no timer between bytes; the time limit
    // comes from getReport's poll instead. Both are set explicitly because some systems reuse
    // these slots for other characters in line mode.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
      throwErrno("terminal modes of standard input");
    // Set only after the change has succeeded, so the destructor restores modes only if they were
    // switched.
    active_ = true;
  }
  ~InputModes() {
    // The result is ignored because a destructor may run during another exception and must not
    // throw.
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  // A copy would restore the saved modes a second time, possibly in the middle of a later query.
  InputModes(const InputModes&) = delete;
  InputModes& operator=(const InputModes&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

// Reads and drops whatever standard input has ready now.
void discardPendingInput() {
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // A timeout of 0 makes poll answer at once, so this takes only what is already there and never
    // waits for keys.
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throwErrno("poll of standard input");
    // A hangup or error without readable data also stops the loop, since there is nothing to drop.
    if (ready == 0 || (p.revents & POLLIN) == 0) return;
    char byte;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    // Another reader may have taken the byte, or a signal may have interrupted the call; poll is
    // asked again in either case.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) throwErrno("read of standard input");
    // At end of input poll keeps reporting the descriptor as readable, so going on would loop
    // forever.
    if (n == 0)
      throw std::system_error(std::make_error_code(std::errc::io_error),
                              "end of input on standard input");
  }
}

// Sends the request and reads the report with the terminal's modes switched, then parses
// the report once the modes are back.
template <class Reader, class Parser>
auto query(Handle h, const std::string& request, Reader reader, Parser parse)
    -> std::optional<decltype(parse(std::string_view())->value)> {
  std::string report;
  h.put({});  // a null handle is refused before standard input is touched
  {
    // The order matters. Modes change first, so that the reply is neither echoed nor held for a
    // newline. Old input is dropped next, because a single earlier key would be the first
    // differing byte and end the report. Only then is the question sent.
    const InputModes modes;
    discardPendingInput();
    h.put(request);
    // Writers leave bytes in the buffer; without this the terminal might never see the request and
    // the reader would run into its time limit.
    h.flush();
    report = reader();
  }
  // A timeout gives an empty report, which the parsers reject, so silence and a wrong answer both
  // end as an absent result.
  auto parsed = parse(report);
  if (!parsed) return std::nullopt;
  // Only the value leaves the function. The parsed rest is a view into `report`, which is
  // destroyed on return.
  return parsed->value;
}

}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> hGetCursorPosition(Handle h) {
  const auto position =
      query(h, reportCursorPositionCode(), getReportedCursorPosition, cursorPosition);
  if (!position) return std::nullopt;
  // The terminal's top left corner is ESC[1;1R, which becomes (0, 0) here; hGetTerminalSize adds
  // the 1 back.
  return std::pair{position->first - 1, position->second - 1};
}

std::optional<std::pair<std::int64_t, std::int64_t>> getCursorPosition() {
  return hGetCursorPosition(stdout);
}

std::optional<RGB<std::uint16_t>> hGetLayerColor(Handle h, Layer layer) {
  return query(
      h, reportLayerColorCode(layer), [layer] { return getReportedLayerColor(layer); },
      [layer](std::string_view text) { return layerColor(layer, text); });
}

std::optional<RGB<std::uint16_t>> getLayerColor(Layer layer) {
  return hGetLayerColor(stdout, layer);
}

std::optional<std::pair<std::int64_t, std::int64_t>> hGetTerminalSize(Handle h) {
  std::optional<std::pair<std::int64_t, std::int64_t>> position;
  // Save and move are only buffered here. The flush inside query sends them together with the
  // position request, in this order. A null handle is refused by this first put.
  h.put(saveCursorCode());
  // csi is used directly, so 10000 is the number sent; setCursorPositionCode would add 1 to it.
  h.put(csi({10000, 10000}, "H"));
  try {
    position = hGetCursorPosition(h);
  } catch (...) {
    // The cursor goes back even when the question failed; the question's error is the
    // one the caller sees.
    try {
      h.put(restoreCursorCode());
      // An error from this restore is swallowed by the inner handler, so that the throw below
      // passes on the first one.
      h.flush();
    } catch (const std::exception&) {
    }
    throw;
  }
  // This comes before the test of `position`, so the cursor also goes back when the terminal gave
  // no answer.
  h.put(restoreCursorCode());
  h.flush();
  if (!position) return std::nullopt;
  // The last cell's 0-based position plus 1 is the size: a terminal of 24 by 80 replies
  // ESC[24;80R, read as (23, 79) and returned as (24, 80).
  return std::pair{position->first + 1, position->second + 1};
}

std::optional<std::pair<std::int64_t, std::int64_t>> getTerminalSize() {
  // Only the request goes to standard output; the answer still comes from standard input, so
  // redirecting either one can leave the result absent.
  return hGetTerminalSize(stdout);
}

}  // namespace System::Console::ANSI::Unix
