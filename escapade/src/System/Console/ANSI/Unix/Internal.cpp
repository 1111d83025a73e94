// System/Console/ANSI/Unix/Internal.cpp: the report matcher and its timed reader.
#include "System/Console/ANSI/Unix/Internal.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/FatalError.hpp"

namespace System::Console::ANSI::Unix::Internal {

// Collects a terminal's reply from a descriptor one byte at a time until it is recognisably
// complete. The matcher first compares bytes with the expected start, then looks for a terminator,
// and keeps every byte fed so far as the text. The reading function feeds it under one overall
// deadline and stops at the byte that finishes it, so later input stays unread. A wrong start also
// finishes it, so returned text may still be no valid report; a timeout or an overlong reply gives
// an empty string.
ReportMatcher::ReportMatcher(std::string start, const std::vector<std::string>& terminators)
    : start_(std::move(start)) {
  if (terminators.empty())
    throw support::FatalError("getReport requires a list of terminating sequences.");
  // Empty terminators are dropped because the Waiting phase looks at the first byte of each one.
  for (const std::string& t : terminators)
    if (!t.empty()) terminators_.push_back(t);
  phase_ = start_.empty() ? Phase::Waiting : Phase::Start;
}

bool ReportMatcher::feed(char byte) {
  text_ += byte;
  switch (phase_) {
    case Phase::Start:
      // A wrong byte ends the match at once, so the caller need not wait out the limit.
      if (byte != start_[matched_]) return done_ = true;
      if (++matched_ == start_.size()) phase_ = Phase::Waiting;
      return false;
    case Phase::Following:
      if (byte != terminators_[terminator_][matched_]) {
        phase_ = Phase::Waiting;
        return false;
      }
      return done_ = ++matched_ == terminators_[terminator_].size();
    case Phase::Waiting:
      for (std::size_t i = 0; i < terminators_.size(); ++i) {
        if (terminators_[i][0] != byte) continue;
        if (terminators_[i].size() == 1) return done_ = true;
        phase_ = Phase::Following;
        terminator_ = i;
        matched_ = 1;
        break;
      }
      return false;
  }
  return false;
}

std::string getReport(int fd, std::string_view start, const std::vector<std::string>& terminators,
                      std::chrono::milliseconds limit) {
  ReportMatcher matcher{std::string(start), terminators};
  if (fd < 0) throw std::system_error(EBADF, std::generic_category(), "read of a terminal report");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Rounding up turns a remaining 0.3 ms into 1; rounding down would give 0 and end the wait
    // early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll on a terminal report");
    }
    if (ready == 0) continue;  // the deadline check above ends the wait
    // A closed descriptor makes poll succeed with this flag set, not return -1.
    if ((p.revents & POLLNVAL) != 0)
      throw std::system_error(EBADF, std::generic_category(), "read of a terminal report");
    char byte;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw std::system_error(errno, std::generic_category(), "read of a terminal report");
    }
    if (n == 0)
      throw std::system_error(std::make_error_code(std::errc::io_error),
                              "end of input in a terminal report");
    if (matcher.feed(byte)) return matcher.text();
    if (matcher.text().size() >= maxReportBytes) return {};
  }
}

}  // namespace System::Console::ANSI::Unix::Internal
