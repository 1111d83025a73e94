// tests/probe/Probe.cpp: a small program the terminal tests run with a pseudo-terminal or
// a tmux pane as its standard input and output. It asks one question of its terminal and
// writes what it got, whether the terminal's modes came back unchanged, and how long the
// question took in microseconds, to the file named by its second argument (the terminal
// itself carries only the requests). The probe times the question itself so that the
// tests' bounds leave out starting and ending the process, which a loaded machine or a
// sanitizer's exit checks can stretch past the query's own time-out.
//
//   escapade_probe cursor|foreground|background|size RESULT   one query
//   escapade_probe session RESULT   move the cursor to (5, 10), ask for it, set the title
//                                   "escapade-probe", switch to the alternate screen, ask
//                                   the size, then wait to be ended by the test
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "System/Console/ANSI.hpp"

namespace ansi = System::Console::ANSI;

namespace {

std::string show(const std::optional<std::pair<std::int64_t, std::int64_t>>& p) {
  return p ? std::to_string(p->first) + " " + std::to_string(p->second) : "absent";
}

std::string show(const std::optional<ansi::RGB<std::uint16_t>>& c) {
  if (!c) return "absent";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04x %04x %04x", c->channelRed, c->channelGreen, c->channelBlue);
  return buf;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  std::string result;
  termios before{}, after{};
  ::tcgetattr(STDIN_FILENO, &before);
  const auto start = std::chrono::steady_clock::now();
  try {
    if (mode == "cursor") {
      result = show(ansi::getCursorPosition());
    } else if (mode == "foreground") {
      result = show(ansi::getLayerColor(ansi::LayerForeground));
    } else if (mode == "background") {
      result = show(ansi::getLayerColor(ansi::LayerBackground));
    } else if (mode == "size") {
      result = show(ansi::getTerminalSize());
    } else if (mode == "session") {
      ansi::setCursorPosition(5, 10);
      result = "cursor " + show(ansi::getCursorPosition());
      ansi::setTitle("escapade-probe");
      ansi::useAlternateScreenBuffer();
      result += " size " + show(ansi::getTerminalSize());
    } else {
      return 2;
    }
  } catch (const std::exception& e) {
    result = std::string("error ") + e.what();
  }
  const auto took = std::chrono::steady_clock::now() - start;
  ::tcgetattr(STDIN_FILENO, &after);
  result += sameModes(before, after) ? "\nmodes same\n" : "\nmodes changed\n";
  result += "took " +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count()) +
            "\n";
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 3;
  std::fputs(result.c_str(), out);
  std::fclose(out);
  if (mode == "session") ::sleep(60);  // the test reads the pane's state, then ends it
  return 0;
}
