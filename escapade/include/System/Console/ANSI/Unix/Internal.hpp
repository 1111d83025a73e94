// System/Console/ANSI/Unix/Internal.hpp: the report reader under the terminal queries of
// System/Console/ANSI/Unix.hpp: a pure matcher that decides, one byte at a time, where a
// terminal's report ends, and the timed reader that feeds it from a file descriptor.
// Callers use the readers and queries of Unix.hpp; this header is for tests and tools.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace System::Console::ANSI::Unix::Internal {

// Collects a report: the start sequence, a body, and one terminator.
//   1. The start is matched byte by byte; the first byte that differs ends the report
//      at once (the report then ends with that byte).
//   2. Afterwards every byte is kept; a byte that begins a terminator (the first such
//      terminator in list order, empty ones dropped) starts following it, and a byte that
//      then differs sends the matcher back to waiting without being tried as the start
//      of a terminator itself. The whole terminator ends the report.
class ReportMatcher {
 public:
  // FatalError "getReport requires a list of terminating sequences." for an empty list.
  ReportMatcher(std::string start, const std::vector<std::string>& terminators);

  // Takes the next byte of input; true once the report is complete (feed no more).
  bool feed(char byte);

  const std::string& text() const noexcept { return text_; }
  bool done() const noexcept { return done_; }

 private:
  std::string start_;
  std::vector<std::string> terminators_;
  std::string text_;
  enum class Phase { Start, Waiting, Following } phase_;
  std::size_t terminator_ = 0;  // the terminator being followed
  std::size_t matched_ = 0;     // bytes of the start, or of that terminator, matched
  bool done_ = false;
};

// The longest report collected; a longer one is given up (the empty string), so a flood
// of input costs bounded memory.
inline constexpr std::size_t maxReportBytes = 64 * 1024;

// Reads a report from `fd`, one byte per read(2) so that nothing after the report is
// taken, for at most `limit` in total (poll against a deadline; interrupted waits resume
// with the time left). Gives the report, or the empty string when the limit expires
// first (bytes already read are lost) or the report grows past maxReportBytes.
// FatalError for an empty terminator list, before anything is read; std::system_error
// for end of input (std::errc::io_error) or a failed read.
[[nodiscard]] std::string getReport(
    int fd, std::string_view start, const std::vector<std::string>& terminators,
    std::chrono::milliseconds limit = std::chrono::milliseconds(500));

}  // namespace System::Console::ANSI::Unix::Internal
