// Tests of the terminal queries against real terminals: the probe program runs under a
// pseudo-terminal whose other side this test plays (answering, staying silent or
// answering the wrong question), and once under tmux. Every run is bounded in time and
// leaves nothing running.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "Child.hpp"
#include "System/Console/ANSI/Unix.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A private folder for one test's files, removed afterwards.
struct Scratch {
  std::string dir;
  Scratch() {
    char name[] = "/tmp/escapade-test-XXXXXX";
    dir = ::mkdtemp(name) ? name : "/tmp";
  }
  ~Scratch() { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string path(const char* name) const { return dir + "/" + name; }
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads the probe's result file, taking off its last line, "took MICROSECONDS", into
// `took`; a file without that line is given whole.
std::string probeResult(const std::string& path, Clock::duration& took) {
  std::string result = slurp(path);
  const std::size_t line = result.rfind("took ");
  if (line == std::string::npos || (line > 0 && result[line - 1] != '\n')) return result;
  took = std::chrono::microseconds(std::strtoll(result.c_str() + line + 5, nullptr, 10));
  result.erase(line);
  return result;
}

struct ProbeRun {
  std::string output;      // what the probe sent to its terminal
  std::string result;      // what it wrote to its result file, less its timing
  Clock::duration took{};  // how long the probe's question took, by the probe's clock
};

// Runs `escapade_probe mode` on a new pseudo-terminal. `typeAhead` is sent before the
// probe starts; once `request` appears in its output, `reply` is sent (nothing when
// empty). The probe is killed if it has not ended within five seconds.
ProbeRun runProbe(const char* mode, const std::string& request, const std::string& reply,
                  const std::string& typeAhead = "") {
  Scratch scratch;
  const std::string resultPath = scratch.path("result");
  int master;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::execl(ESCAPADE_PROBE, ESCAPADE_PROBE, mode, resultPath.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ProbeRun run;
  if (pid < 0) return run;
  escapade_test::writeAll(master, typeAhead);
  const auto deadline = Clock::now() + 5s;
  bool requested = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{master, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);
      run.result = "<probe timed out>";
      break;
    }
    char buf[256];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO: the probe has closed its terminal
    run.output.append(buf, static_cast<std::size_t>(n));
    if (!requested && run.output.find(request) != std::string::npos) {
      requested = true;
      escapade_test::writeAll(master, reply);
    }
  }
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  if (run.result.empty()) run.result = probeResult(resultPath, run.took);
  return run;
}

TEST(Queries, AnsweredUnderAPseudoTerminal) {
  struct Case {
    const char* mode;
    std::string request;
    std::string reply;
    std::string result;
  };
  const Case cases[] = {
      {"cursor", "\x1b[6n", "\x1b[1;1R", "0 0"},
      {"cursor", "\x1b[6n", "\x1b[12;40R", "11 39"},
      {"cursor", "\x1b[6n", "\x1b[12;40Rleft over", "11 39"},
      {"cursor", "\x1b[6n", "\x1b[0;5R", "-1 4"},
      {"cursor", "\x1b[6n", "\x1b[12;R", "absent"},
      {"foreground", "\x1b]10;?\x1b\\", "\x1b]10;rgb:ffff/8000/0000\x07", "ffff 8000 0000"},
      {"foreground", "\x1b]10;?\x1b\\", "\x1b]10;rgb:f/0/8\x1b\\", "f000 0000 8000"},
      {"background", "\x1b]11;?\x1b\\", "\x1b]11;rgb:12/34/56\x1b\\", "1200 3400 5600"},
      // The answer of the other layer: absent as soon as its start differs.
      {"foreground", "\x1b]10;?\x1b\\", "\x1b]11;rgb:ffff/ffff/ffff\x07", "absent"},
      {"background", "\x1b]11;?\x1b\\", "\x1b]10;rgb:0/0/0\x07", "absent"},
      {"size", "\x1b[6n", "\x1b[24;80R", "24 80"},
  };
  for (const Case& c : cases) {
    const ProbeRun run = runProbe(c.mode, c.request, c.reply);
    EXPECT_EQ(run.result, c.result + "\nmodes same\n") << c.mode << " " << c.reply.substr(1);
    EXPECT_LT(run.took, 450ms) << c.mode << ": waited for more than the answer";
  }
}

TEST(Queries, SizeProbeSavesMovesAsksAndRestoresInOrder) {
  const ProbeRun run = runProbe("size", "\x1b[6n", "\x1b[24;80R");
  EXPECT_EQ(run.result, "24 80\nmodes same\n");
  EXPECT_EQ(run.output,
            "\x1b"
            "7\x1b[10000;10000H\x1b[6n\x1b"
            "8");
}

TEST(Queries, SilenceGivesAbsentAfterHalfASecondWithModesRestored) {
  const std::pair<const char*, std::string> cases[] = {
      {"cursor", "\x1b[6n"},
      {"foreground", "\x1b]10;?\x1b\\"},
      {"background", "\x1b]11;?\x1b\\"},
      {"size", "\x1b[6n"},
  };
  for (const auto& [mode, request] : cases) {
    const ProbeRun run = runProbe(mode, request, "");
    EXPECT_EQ(run.result, "absent\nmodes same\n") << mode;
    EXPECT_GE(run.took, 450ms) << mode;
    EXPECT_LT(run.took, 2s) << mode;
  }
}

TEST(Queries, TypedAheadInputIsDrainedBeforeTheRequest) {
  const ProbeRun run = runProbe("cursor", "\x1b[6n", "\x1b[3;7R", "typed ahead\n");
  EXPECT_EQ(run.result, "2 6\nmodes same\n");
}

TEST(Queries, SizeRestoresTheCursorEvenWhenItsQuestionFails) {
  // Standard input at end of input: the position question fails, the restore is still
  // written and flushed, and the question's error is the one that arrives.
  const std::string got = escapade_test::inChild([](int out) {
    int in[2];
    if (::pipe(in) != 0) return;
    ::close(in[1]);
    ::dup2(in[0], STDIN_FILENO);
    std::FILE* h = ::fdopen(::dup(out), "w");
    try {
      (void)System::Console::ANSI::Unix::hGetTerminalSize(h);
      std::fputs("|no error", h);
    } catch (const std::system_error& e) {
      std::fputs(e.code() == std::errc::io_error ? "|end of input" : "|other error", h);
    }
    std::fclose(h);
  });
  EXPECT_EQ(got,
            "\x1b"
            "7\x1b[10000;10000H\x1b[6n\x1b"
            "8|end of input");
}

// Runs a tmux command on the test's own server; gives its output.
std::string tmux(const Scratch& scratch, const std::string& arguments) {
  const std::string command = "tmux -S '" + scratch.path("socket") + "' -f '" +
                              scratch.path("tmux.conf") + "' " + arguments + " 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  std::string out;
  char buf[256];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST(Queries, EndToEndUnderTmux) {
  Scratch scratch;
  { std::ofstream(scratch.path("tmux.conf")) << "set -g status off\n"; }
  const std::string result = scratch.path("result");
  tmux(scratch,
       std::string("new-session -d -x 80 -y 24 '") + ESCAPADE_PROBE + " session " + result + "'");
  for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline && slurp(result).empty();)
    std::this_thread::sleep_for(50ms);
  const std::string state = tmux(scratch, "display-message -p '#{pane_title}|#{alternate_on}'");
  tmux(scratch, "kill-server");
  Clock::duration took{};
  EXPECT_EQ(probeResult(result, took), "cursor 5 10 size 24 80\nmodes same\n");
  EXPECT_EQ(state, "escapade-probe|1\n");
}

}  // namespace
