// Tests of the writers: each writes exactly its builder's bytes to a stdio handle, a
// stream and standard output; nothing is flushed; write errors are reported; a null or
// closed handle is refused by every writer, query and capability test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <vector>

#include "Child.hpp"
#include "System/Console/ANSI/Unix.hpp"

namespace {

using namespace System::Console::ANSI::Unix;

// One row drives both forms of a writer with the same arguments, so a single expected string
// serves for streams, files and standard output.
struct WriterCase {
  const char* name;
  // The lambdas in the table capture nothing, so they convert to plain function pointers. Handle
  // accepts both a stream and a FILE pointer, which lets the tests reuse one entry for either.
  void (*handleForm)(Handle);
  void (*stdoutForm)();
  // An empty string means the writer has nothing to send. The closed-handle test relies on this to
  // predict which writers never reach the descriptor.
  std::string expected;
};

// The table is a function-local static, so it is built once and its rows stay put; the
// closed-handle test keeps references to them inside its lambdas.
const std::vector<WriterCase>& writerCases() {
  // Positions are counted from zero in the calls and from one in the bytes: column 7 gives 8G, and
  // (1, 2) gives 2;3H. A count of 0 writes nothing for CursorUp, but CursorDownLine 0 still sends
  // the move to the first column. The title loses its BEL, which could otherwise end the sequence
  // early.
  static const std::vector<WriterCase> cases = {
      {"CursorUp 0", [](Handle h) { hCursorUp(h, 0); }, [] { cursorUp(0); }, ""},
      {"CursorUp 2", [](Handle h) { hCursorUp(h, 2); }, [] { cursorUp(2); }, cursorUpCode(2)},
      {"CursorDown", [](Handle h) { hCursorDown(h, 3); }, [] { cursorDown(3); }, cursorDownCode(3)},
      {"CursorForward", [](Handle h) { hCursorForward(h, -1); }, [] { cursorForward(-1); },
       cursorForwardCode(-1)},
      {"CursorBackward", [](Handle h) { hCursorBackward(h, 4); }, [] { cursorBackward(4); },
       cursorBackwardCode(4)},
      {"CursorDownLine 0", [](Handle h) { hCursorDownLine(h, 0); }, [] { cursorDownLine(0); },
       "\x1b[1G"},
      {"CursorUpLine", [](Handle h) { hCursorUpLine(h, 2); }, [] { cursorUpLine(2); },
       cursorUpLineCode(2)},
      {"SetCursorColumn", [](Handle h) { hSetCursorColumn(h, 7); }, [] { setCursorColumn(7); },
       "\x1b[8G"},
      {"SetCursorPosition", [](Handle h) { hSetCursorPosition(h, 1, 2); },
       [] { setCursorPosition(1, 2); }, "\x1b[2;3H"},
      {"SaveCursor", [](Handle h) { hSaveCursor(h); }, [] { saveCursor(); }, saveCursorCode()},
      {"RestoreCursor", [](Handle h) { hRestoreCursor(h); }, [] { restoreCursor(); },
       restoreCursorCode()},
      {"ReportCursorPosition", [](Handle h) { hReportCursorPosition(h); },
       [] { reportCursorPosition(); }, "\x1b[6n"},
      {"ReportLayerColor", [](Handle h) { hReportLayerColor(h, LayerBackground); },
       [] { reportLayerColor(LayerBackground); }, "\x1b]11;?\x1b\\"},
      {"ClearFromCursorToScreenEnd", [](Handle h) { hClearFromCursorToScreenEnd(h); },
       [] { clearFromCursorToScreenEnd(); }, "\x1b[0J"},
      {"ClearFromCursorToScreenBeginning", [](Handle h) { hClearFromCursorToScreenBeginning(h); },
       [] { clearFromCursorToScreenBeginning(); }, "\x1b[1J"},
      {"ClearScreen", [](Handle h) { hClearScreen(h); }, [] { clearScreen(); }, "\x1b[2J"},
      {"ClearFromCursorToLineEnd", [](Handle h) { hClearFromCursorToLineEnd(h); },
       [] { clearFromCursorToLineEnd(); }, "\x1b[0K"},
      {"ClearFromCursorToLineBeginning", [](Handle h) { hClearFromCursorToLineBeginning(h); },
       [] { clearFromCursorToLineBeginning(); }, "\x1b[1K"},
      {"ClearLine", [](Handle h) { hClearLine(h); }, [] { clearLine(); }, "\x1b[2K"},
      {"ScrollPageUp 0", [](Handle h) { hScrollPageUp(h, 0); }, [] { scrollPageUp(0); }, ""},
      {"ScrollPageDown", [](Handle h) { hScrollPageDown(h, 5); }, [] { scrollPageDown(5); },
       "\x1b[5T"},
      {"UseAlternateScreenBuffer", [](Handle h) { hUseAlternateScreenBuffer(h); },
       [] { useAlternateScreenBuffer(); }, "\x1b[?1049h"},
      {"UseNormalScreenBuffer", [](Handle h) { hUseNormalScreenBuffer(h); },
       [] { useNormalScreenBuffer(); }, "\x1b[?1049l"},
      {"HideCursor", [](Handle h) { hHideCursor(h); }, [] { hideCursor(); }, "\x1b[?25l"},
      {"ShowCursor", [](Handle h) { hShowCursor(h); }, [] { showCursor(); }, "\x1b[?25h"},
      {"SetSGR []", [](Handle h) { hSetSGR(h, {}); }, [] { setSGR({}); }, "\x1b[m"},
      {"SetSGR span",
       [](Handle h) {
         // A named vector is passed here, where the row above passes a braced list, so both ways
         // of giving the attributes are exercised.
         const std::vector<SGR> v{SetItalic{true}};
         hSetSGR(h, v);
       },
       [] {
         const std::vector<SGR> v{SetItalic{true}};
         setSGR(v);
       },
       "\x1b[3m"},
      {"SetTitle", [](Handle h) { hSetTitle(h, "t\x07i"); }, [] { setTitle("t\x07i"); },
       "\x1b]0;ti\x1b\\"},
      {"HyperlinkWithParams",
       [](Handle h) {
         hHyperlinkWithParams(h, {{"k", "v"}}, "A", "T");
       },
       [] {
         hyperlinkWithParams({{"k", "v"}}, "A", "T");
       },
       hyperlinkWithParamsCode({{"k", "v"}}, "A", "T")},
      {"Hyperlink", [](Handle h) { hHyperlink(h, "A", "T"); }, [] { hyperlink("A", "T"); },
       hyperlinkCode("A", "T")},
      {"HyperlinkWithId", [](Handle h) { hHyperlinkWithId(h, "X", "A", "T"); },
       [] { hyperlinkWithId("X", "A", "T"); }, hyperlinkWithIdCode("X", "A", "T")},
  };
  return cases;
}

TEST(Writers, EachWritesItsBuilderBytesToStreamsFilesAndStandardOutput) {
  // Collects the expected bytes in table order, to be compared with the output of the child, which
  // calls the writers in that same order.
  std::string all;
  for (const WriterCase& c : writerCases()) {
    all += c.expected;
    std::ostringstream stream;
    c.handleForm(stream);
    EXPECT_EQ(stream.str(), c.expected) << c.name;

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    c.handleForm(file);
    // The file is written and then read through one FILE, so the bytes must be flushed and the
    // position reset before the direction changes.
    std::fflush(file);
    std::rewind(file);
    // The buffer must stay larger than the longest expected string, or surplus output would be cut
    // off and go unnoticed.
    char buf[128] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buf, n), c.expected) << c.name;
  }
  // The standard-output forms, one after another, in a child whose stdout is a pipe.
  const std::string written = escapade_test::inChild([](int fd) {
    ::dup2(fd, STDOUT_FILENO);
    for (const WriterCase& c : writerCases()) c.stdoutForm();
    // The writers leave their bytes in the buffer of stdout, so the child has to push them into
    // the pipe itself.
    std::fflush(stdout);
  });
  // Comparing the whole run at once also catches a stray byte between two writers.
  EXPECT_EQ(written, all);
}

// The zero time-out makes poll answer at once, and nothing is consumed. A hang-up also counts as
// an event, so the answer means "data" only while the write end is open.
bool pipeHasData(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST(Writers, NeverFlushABufferedHandle) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // From here the FILE owns fds[1], so fclose closes it and only fds[0] is closed by hand.
  std::FILE* out = ::fdopen(fds[1], "w");
  ASSERT_NE(out, nullptr);
  // Full buffering is requested before the first write, and 4096 bytes is far more than the test
  // sends, so neither a newline nor a full buffer can push bytes out. Data in the pipe can then
  // only come from an explicit flush.
  ASSERT_EQ(std::setvbuf(out, nullptr, _IOFBF, 4096), 0);
  hClearScreen(out);
  hSetSGR(out, {ResetAll{}});
  hSetTitle(out, "line\n");
  EXPECT_FALSE(pipeHasData(fds[0])) << "a writer flushed";
  std::fflush(out);
  char buf[64];
  // Reading after the test's own flush shows that the bytes had been held back and not lost. The
  // newline in the title is missing from the expected text because the writer drops it.
  const ssize_t n = ::read(fds[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)),
            "\x1b[2J\x1b[0m\x1b]0;line\x1b\\");
  std::fclose(out);
  ::close(fds[0]);
}

TEST(Writers, ReportWriteErrors) {
  // A handle not open for writing: the errno of the refused write.
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  try {
    hClearLine(readOnly);
    ADD_FAILURE() << "no error from a read-only handle";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::error_code(EBADF, std::generic_category()));
  }
  std::fclose(readOnly);

  // A device that refuses the bytes, unbuffered so the write reaches it.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  // With a buffer the bytes would be accepted at first, and the failure would appear only at
  // fclose, after the writer had returned.
  std::setvbuf(full, nullptr, _IONBF, 0);
  try {
    hSetCursorPosition(full, 3, 4);
    ADD_FAILURE() << "no error from /dev/full";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::error_code(ENOSPC, std::generic_category()));
  }
  // The same handle has just failed, so this also shows that an earlier error is not charged to a
  // writer that sends no bytes.
  hCursorUp(full, 0);  // nothing to write: no error
  std::fclose(full);

  // Streams: a failed stream and a stream whose buffer refuses the bytes.
  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  EXPECT_THROW(hShowCursor(failed), std::system_error);
  // This stream was never opened, yet its state is good until something is written, so the failure
  // has to be noticed after the attempt and not before it.
  std::ofstream closed;
  EXPECT_THROW(hSetSGR(closed, {ResetAll{}}), std::system_error);
}

// A handle whose descriptor was closed behind its back, unbuffered so that a write
// reaches the descriptor.
std::FILE* closedHandle() {
  std::FILE* f = ::fdopen(::open("/dev/null", O_WRONLY), "w");
  if (f == nullptr) return nullptr;
  // Buffering is switched off while the descriptor is still open and before any output, as setvbuf
  // requires.
  std::setvbuf(f, nullptr, _IONBF, 0);
  ::close(::fileno(f));
  // The FILE object itself is still allocated, so the caller must pass it to fclose even though
  // its descriptor is gone.
  return f;
}

// Turns a call into one word for the transcript. An unexpected system error yields its own
// message, which then shows up in the comparison; exceptions of other types pass through.
std::string outcome(const std::function<void()>& call) {
  try {
    call();
    return "ok";
  } catch (const std::system_error& e) {
    return e.code() == std::error_code(EBADF, std::generic_category()) ? "EBADF" : e.what();
  }
}

TEST(Writers, NullAndClosedHandlesAreRefusedByWritersQueriesAndCapabilityTests) {
  struct Operation {
    std::string name;
    std::function<void(std::FILE*)> call;
    bool writesOnAClosedHandle;  // whether the closed descriptor is ever reached
  };
  std::vector<Operation> operations;
  // A writer whose expected string is empty is marked as never reaching the descriptor, so it
  // should succeed on a closed handle.
  for (const WriterCase& c : writerCases())
    operations.push_back({c.name, [&c](std::FILE* f) { c.handleForm(f); }, !c.expected.empty()});
  // The answers of the queries and capability tests are thrown away: a temporary file is no
  // terminal, and all that counts is whether the handle was refused.
  operations.push_back(
      {"GetCursorPosition", [](std::FILE* f) { (void)hGetCursorPosition(f); }, true});
  operations.push_back(
      {"GetLayerColor", [](std::FILE* f) { (void)hGetLayerColor(f, LayerForeground); }, true});
  operations.push_back({"GetTerminalSize", [](std::FILE* f) { (void)hGetTerminalSize(f); }, true});
  operations.push_back({"SupportsANSI", [](std::FILE* f) { (void)hSupportsANSI(f); }, true});
  operations.push_back({"SupportsANSIWithoutEmulation",
                        [](std::FILE* f) { (void)hSupportsANSIWithoutEmulation(f); }, true});
  operations.push_back(
      {"SupportsANSIColor", [](std::FILE* f) { (void)hSupportsANSIColor(f); }, true});

  // The model: a null handle is refused by everything, even a writer with nothing to
  // write; a closed one wherever its descriptor is used; a valid one never.
  std::string expected = "pending input kept: typed\n";
  // Kinds and operations must be walked in the same order as in the child's loop below, because
  // the two transcripts are compared as whole strings.
  for (const char* kind : {"null", "closed", "valid"})
    for (const Operation& op : operations) {
      // "CursorUp 0" is thus refused only for null, while "CursorUp 2" is refused for null and
      // closed; both succeed on a valid handle.
      const bool refused = std::string(kind) == "null" ||
                           (std::string(kind) == "closed" && op.writesOnAClosedHandle);
      expected += std::string(kind) + " " + op.name + ": " + (refused ? "EBADF" : "ok") + "\n";
    }

  // In a child (the old fault was a crash), with standard input an open pipe: a query on
  // a valid handle hears nothing and gives up after its time-out.
  const std::string got = escapade_test::inChild(
      [&operations](int out) {
        // The child keeps in[1] open, so once the typed bytes are gone standard input is silent
        // instead of at its end.
        int in[2];
        if (::pipe(in) != 0) return;
        ::dup2(in[0], STDIN_FILENO);
        // A null handle is refused before the query drains standard input.
        escapade_test::writeAll(in[1], "typed");
        std::string r = outcome([] { (void)hGetCursorPosition(nullptr); }) == "EBADF"
                            ? "pending input kept: "
                            : "not refused: ";
        ::fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
        char buf[16];
        // Standard input is non-blocking for this one read, so if the query had drained it the
        // read would fail at once instead of hanging. Blocking mode is restored before the
        // operations run.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        r.append(buf, static_cast<std::size_t>(n > 0 ? n : 0));
        ::fcntl(STDIN_FILENO, F_SETFL, 0);
        r += "\n";
        for (const char* kind : {"null", "closed", "valid"})
          for (const Operation& op : operations) {
            // Each operation gets a new handle, so an error or leftover bytes from one cannot
            // affect the next.
            std::FILE* h = std::string(kind) == "null"     ? nullptr
                           : std::string(kind) == "closed" ? closedHandle()
                                                           : std::tmpfile();
            r += std::string(kind) + " " + op.name + ": " + outcome([&] { op.call(h); }) + "\n";
            if (h != nullptr) std::fclose(h);
          }
        // The transcript is gathered in memory and sent once at the end, so an operation that
        // crashes the child leaves none of these lines and the comparison fails.
        escapade_test::writeAll(out, r);
      },
      std::chrono::seconds(20));
  EXPECT_EQ(got, expected);
}

}  // namespace
