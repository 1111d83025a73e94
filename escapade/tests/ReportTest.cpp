// Tests of the report reader (where a report ends, the half-second limit, end of input)
// and of the two reply parsers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <system_error>

#include "System/Console/ANSI/Unix.hpp"
#include "System/Console/ANSI/Unix/Internal.hpp"
#include "support/FatalError.hpp"

namespace {

using namespace System::Console::ANSI::Unix;
using Internal::getReport;

// Both endings are possible for a colour report: BEL alone, or ST, which is ESC followed by a
// backslash. An ESC by itself therefore ends nothing until the next byte has been seen.
const std::vector<std::string> kColourEnds = {"\x07", "\x1b\\"};

// A pipe holding `input`, its write end kept open (no end of input) unless `close`.
struct Pipe {
  // The read end is fds[0]. The write end, fds[1], becomes -1 once closed, so unread and the
  // destructor can both call closeWrite without closing a descriptor number twice.
  int fds[2];
  explicit Pipe(const std::string& input, bool close = false) {
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    // The input is written before anything reads it, so it has to fit in the pipe's own buffer; a
    // longer one would block here.
    if (::write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
      throw std::runtime_error("write");
    if (close) closeWrite();
  }
  void closeWrite() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  // Returns whatever getReport left in the pipe. The write end is closed first, because only then
  // does read return 0 on an empty pipe; with it open the loop would wait forever.
  std::string unread() {
    closeWrite();
    std::string out;
    char buf[64];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  ~Pipe() {
    ::close(fds[0]);
    closeWrite();
  }
};

// Each case checks the bytes returned and also the bytes left in the pipe, so a reader that takes
// even one byte past the end of the report fails.
TEST(Report, EndsAtTheTerminatorOrTheFirstByteOffTheStart) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<std::string> terminators;
    std::string input;
    std::string report;
    std::string left;
  };
  // In the third case the input departs from the start at the second 1 of "11": that byte is still
  // consumed and returned, and the rest stays unread. In the "<" case the first a commits the
  // reader to "ab", so the c after it is plain body, ending neither "ac" nor "c"; the later "ab"
  // ends the report.
  const Case cases[] = {
      {"cursor report", "\x1b[", {"R"}, "\x1b[12;40Rnext", "\x1b[12;40R", "next"},
      {"body bytes kept", "\x1b[", {"R"}, "\x1b[1;2xR", "\x1b[1;2xR", ""},
      {"another start stops at once", "\x1b]10;rgb:", kColourEnds, "\x1b]11;rgb:1/2/3\x07",
       "\x1b]11", ";rgb:1/2/3\x07"},
      {"ESC ESC \\ BEL: the second ESC breaks ST, the backslash is body", "\x1b]10;rgb:",
       kColourEnds, "\x1b]10;rgb:ab\x1b\x1b\\\x07z", "\x1b]10;rgb:ab\x1b\x1b\\\x07", "z"},
      {"ST ends a colour report", "\x1b]11;rgb:", kColourEnds, "\x1b]11;rgb:0/0/0\x1b\\\x07",
       "\x1b]11;rgb:0/0/0\x1b\\", "\x07"},
      {"first terminator in list order is followed",
       "<",
       {"ab", "ac", "c"},
       "<xacab!",
       "<xacab",
       "!"},
      {"empty terminators are dropped", "", {"", "."}, "abc.d", "abc.", "d"},
  };
  for (const Case& c : cases) {
    Pipe in(c.input);
    EXPECT_EQ(getReport(in.fds[0], c.start, c.terminators), c.report) << c.what;
    EXPECT_EQ(in.unread(), c.left) << c.what;
  }
}

TEST(Report, SilenceOrNoUsableTerminatorGivesEmptyAfterTheLimit) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"\x1b[12;4", {"R"}},  // half a report, then silence
      {"\x1b[1;1R", {""}},   // nothing can end the report
  };
  for (const auto& [input, terminators] : cases) {
    // The write end stays open, so the reader meets silence here and not end of input, which is an
    // error instead of an empty result.
    Pipe in(input);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(getReport(in.fds[0], "\x1b[", terminators), "");
    const auto took = std::chrono::steady_clock::now() - before;
    // The limit is 500 ms: the lower bound allows 10 ms of tolerance, and the upper one leaves a
    // second for a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(490));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
  }
}

TEST(Report, FailuresAreReported) {
  // This pipe holds a complete, readable report, so finding all of it afterwards shows that the
  // empty list is refused before the first read.
  Pipe untouched("\x1b[1;1R");
  try {
    (void)getReport(untouched.fds[0], "\x1b[", {});
    ADD_FAILURE() << "no error for an empty terminator list";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "getReport requires a list of terminating sequences.");
  }
  EXPECT_EQ(untouched.unread(), "\x1b[1;1R") << "read before refusing";

  // After these four bytes the reader meets end of input, which must raise an I/O error and not
  // pass for a time-out.
  Pipe ended("\x1b[1;", /*close=*/true);
  try {
    (void)getReport(ended.fds[0], "\x1b[", {"R"});
    ADD_FAILURE() << "no error at end of input";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::io_error);
  }
  // Duplicating and then closing a descriptor gives a number that is plausible but no longer open,
  // a different case from -1.
  const int closed = ::dup(0);
  ::close(closed);
  for (const int fd : {-1, closed}) {
    try {
      (void)getReport(fd, "\x1b[", {"R"});
      ADD_FAILURE() << "no error reading descriptor " << fd;
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::error_code(EBADF, std::generic_category()));
    }
  }
}

TEST(Report, FloodWithoutTerminatorCostsBoundedMemory) {
  std::string flood = "\x1b[";
  // No R occurs in the flood, and it runs 100 bytes past the limit even without counting the two
  // bytes of the start.
  flood.append(Internal::maxReportBytes + 100, '1');
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The flood may be larger than the pipe can hold, so a separate process writes it while this one
  // reads; a single thread could block in write.
  const pid_t writer = ::fork();
  if (writer == 0) {
    for (std::size_t done = 0; done < flood.size();) {
      const ssize_t n = ::write(fds[1], flood.data() + done, flood.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent's write end is already closed, so a reader that ran on to the end of the flood
  // would meet end of input and throw. The five seconds keep a slow writer from causing an
  // ordinary time-out.
  EXPECT_EQ(getReport(fds[0], "\x1b[", {"R"}, std::chrono::seconds(5)), "");
  ::close(fds[0]);
  ::waitpid(writer, nullptr, 0);
}

TEST(Parsers, CursorPosition) {
  using Result = std::optional<Parsed<std::pair<std::int64_t, std::int64_t>>>;
  // Numbers are decimal even with leading zeros, so "007;0010" gives 7 and 10. INT64_MAX is
  // accepted, while one more yields nothing instead of wrapping round. The string in each result
  // is the text after the R.
  const std::pair<std::string, Result> cases[] = {
      {"\x1b[12;40R", Result{{{12, 40}, ""}}},
      {"\x1b[1;1Rtail", Result{{{1, 1}, "tail"}}},
      {"\x1b[0;0R", Result{{{0, 0}, ""}}},
      {"\x1b[007;0010R", Result{{{7, 10}, ""}}},
      {"\x1b[9223372036854775807;1R", Result{{{INT64_MAX, 1}, ""}}},
      {"\x1b[9223372036854775808;1R", std::nullopt},
      {"\x1b[;5R", std::nullopt},
      {"\x1b[5R", std::nullopt},
      {"\x1b[5;R", std::nullopt},
      {"\x1b[-1;5R", std::nullopt},
      {"\x1b[1;2", std::nullopt},
      {"x\x1b[1;2R", std::nullopt},
      {"\x1b]1;2R", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(cursorPosition(text), expected) << text.substr(1);
}

TEST(Parsers, LayerColor) {
  using Result = std::optional<Parsed<RGB<std::uint16_t>>>;
  // Digits fill a 16-bit channel from the top and zeros fill the rest: f becomes 0xF000, 80
  // becomes 0x8000 and fff becomes 0xFFF0. A reply mixing two and three digits is refused, as is
  // one whose number, 10 or 11, belongs to the other layer.
  const std::tuple<Layer, std::string, Result> cases[] = {
      {LayerForeground, "\x1b]10;rgb:f/0/8\x07", Result{{{0xF000, 0x0000, 0x8000}, ""}}},
      {LayerForeground, "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", Result{{{0xFFFF, 0xFFFF, 0xFFFF}, ""}}},
      {LayerForeground, "\x1b]10;rgb:ff/80/01\x07more", Result{{{0xFF00, 0x8000, 0x0100}, "more"}}},
      {LayerBackground, "\x1b]11;rgb:fff/0aB/C00\x1b\\", Result{{{0xFFF0, 0x0AB0, 0xC000}, ""}}},
      {LayerBackground, "\x1b]11;rgb:1234/5678/9abc\x07", Result{{{0x1234, 0x5678, 0x9ABC}, ""}}},
      {LayerForeground, "\x1b]10;rgb:ff/fff/ff\x07", std::nullopt},
      {LayerForeground, "\x1b]10;rgb:fffff/fffff/fffff\x07", std::nullopt},
      {LayerForeground, "\x1b]11;rgb:f/f/f\x07", std::nullopt},
      {LayerBackground, "\x1b]10;rgb:f/f/f\x07", std::nullopt},
      {LayerForeground, "\x1b]10;rgb://\x07", std::nullopt},
      {LayerForeground, "\x1b]10;rgb:f/f/g\x07", std::nullopt},
      {LayerForeground, "\x1b]10;rgb:f/f/f", std::nullopt},
      {LayerForeground, "\x1b]10;rgb:f/f/f\x1b", std::nullopt},
      {LayerForeground, "\x1b]10;rgba:f/f/f\x07", std::nullopt},
  };
  // Each text here begins with ESC; substr(1) drops it so that a failure message does not send the
  // whole control sequence to the terminal.
  for (const auto& [layer, text, expected] : cases)
    EXPECT_EQ(layerColor(layer, text), expected) << text.substr(1);
}

}  // namespace
