// Tests of the capability tests: every kind of handle (pseudo-terminal, pipe, regular
// file) under every TERM (unset, dumb, Dumb, xterm-256color) with and without
// INSIDE_EMACS, each in a forked child with its own environment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "Child.hpp"
#include "System/Console/ANSI/Unix.hpp"

namespace {

using namespace System::Console::ANSI::Unix;

// Checks what the capability functions answer for terminals, pipes and files under different
// environments. Each case runs in a forked child, which sets its variables, opens a handle and
// sends its answers back as a short string; the comparison happens in the parent. A table covers
// the combinations, and a separate test covers a read-only terminal and a descriptor that is
// already closed.
enum class Kind { Pty, Pipe, File };

// A write handle of the given kind (the other ends are left to the child's exit).
std::FILE* open(Kind kind) {
  int fd = -1;
  if (kind == Kind::Pty) {
    int master, slave;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return nullptr;
    fd = slave;
  } else if (kind == Kind::Pipe) {
    int fds[2];
    if (::pipe(fds) != 0) return nullptr;
    fd = fds[1];
  } else {
    // tmpfile already gives a stream, and one whose file is removed when closed, so the fdopen
    // below is skipped.
    std::FILE* f = std::tmpfile();
    return f;
  }
  return ::fdopen(fd, "w");
}

struct Row {
  Kind kind;
  const char* term;  // nullptr: unset
  bool insideEmacs;
  const char* expected;  // hSupportsANSI, WithoutEmulation, Color as "AWC" letters or '-'
};

// Among the terminal rows only the exact lower-case "dumb" takes anything away; "Dumb" still gives
// "AWC". INSIDE_EMACS changes the answer only together with "dumb", where it brings back colour
// alone, even for a pipe or file.
TEST(Capabilities, MatrixOfHandlesTermAndInsideEmacs) {
  const Row rows[] = {
      {Kind::Pty, nullptr, false, "AWC"},          {Kind::Pty, nullptr, true, "AWC"},
      {Kind::Pty, "dumb", false, "---"},           {Kind::Pty, "dumb", true, "--C"},
      {Kind::Pty, "Dumb", false, "AWC"},           {Kind::Pty, "xterm-256color", false, "AWC"},
      {Kind::Pty, "xterm-256color", true, "AWC"},  {Kind::Pipe, nullptr, false, "---"},
      {Kind::Pipe, nullptr, true, "---"},          {Kind::Pipe, "dumb", false, "---"},
      {Kind::Pipe, "dumb", true, "--C"},           {Kind::Pipe, "xterm-256color", false, "---"},
      {Kind::Pipe, "xterm-256color", true, "---"}, {Kind::File, nullptr, false, "---"},
      {Kind::File, nullptr, true, "---"},          {Kind::File, "dumb", false, "---"},
      {Kind::File, "dumb", true, "--C"},           {Kind::File, "xterm-256color", false, "---"},
      {Kind::File, "xterm-256color", true, "---"},
  };
  for (const Row& row : rows) {
    const std::string got = escapade_test::inChild([&row](int out) {
      // The child inherits the test process's environment, so each variable is either set or
      // removed explicitly.
      if (row.term != nullptr)
        ::setenv("TERM", row.term, 1);
      else
        ::unsetenv("TERM");
      if (row.insideEmacs)
        ::setenv("INSIDE_EMACS", "", 1);  // an empty value counts
      else
        ::unsetenv("INSIDE_EMACS");
      std::FILE* h = open(row.kind);
      if (h == nullptr) return escapade_test::writeAll(out, "<no handle>");
      const std::optional<bool> withoutEmulation = hSupportsANSIWithoutEmulation(h);
      std::string r;
      r += hSupportsANSI(h) ? 'A' : '-';
      // An empty optional becomes '?', which no row expects, so "unknown" cannot pass for a plain
      // no.
      r += !withoutEmulation ? '?' : *withoutEmulation ? 'W' : '-';
      r += hSupportsANSIColor(h) ? 'C' : '-';
      escapade_test::writeAll(out, r);
    });
    EXPECT_EQ(got, row.expected) << "kind " << static_cast<int>(row.kind) << " TERM "
                                 << (row.term ? row.term : "(unset)") << " INSIDE_EMACS "
                                 << row.insideEmacs;
  }
}

TEST(Capabilities, ReadOnlyTerminalIsNotWritableAndClosedHandleFails) {
  const std::string got = escapade_test::inChild([](int out) {
    ::setenv("TERM", "xterm-256color", 1);
    int master, slave;
    // Returning without writing leaves the result empty, so the expectation in the parent fails.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    // Opening the terminal again by name gives a second descriptor with read-only access, while
    // the original stays writable. O_NOCTTY keeps the open from making it the controlling
    // terminal.
    std::FILE* readOnly = ::fdopen(::open(::ttyname(slave), O_RDONLY | O_NOCTTY), "r");
    std::FILE* writable = ::fdopen(slave, "w");
    // The comparison needs an optional that holds false; an empty one gives "? ".
    std::string r =
        readOnly && hSupportsANSIWithoutEmulation(readOnly) == std::optional<bool>(false) ? "ro "
                                                                                          : "? ";
    r += writable && hSupportsANSIWithoutEmulation(writable) == std::optional<bool>(true) ? "rw "
                                                                                          : "? ";
    // The descriptor under a handle closed behind its back cannot be asked.
    ::close(::fileno(writable));
    try {
      (void)hSupportsANSI(writable);
      r += "no error";
    } catch (const std::system_error& e) {
      // Any other system error puts its own message in the result, so the failed comparison shows
      // it.
      r += e.code() == std::error_code(EBADF, std::generic_category()) ? "EBADF" : e.what();
    }
    escapade_test::writeAll(out, r);
  });
  EXPECT_EQ(got, "ro rw EBADF");
}

}  // namespace
