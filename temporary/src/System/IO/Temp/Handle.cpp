// The handle of a temporary file: unbuffered writes and a close that reports.
#include "System/IO/Temp/parts/Handle.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace System::IO::Temp {

namespace {

[[noreturn]] void raise(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error, std::generic_category(), what + " " + path);
}

}  // namespace

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

Handle::~Handle() {
  if (fd_ >= 0) ::close(fd_);
}

void Handle::putStr(std::string_view text) {
  if (fd_ < 0) raise(EBADF, "write to closed handle", path_);
  while (!text.empty()) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      raise(errno, "write", path_);
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Handle::close() {
  if (fd_ < 0) return;
  // The descriptor is released whatever close reports, so it is never closed twice.
  int fd = std::exchange(fd_, -1);
  // EINTR: the descriptor is gone and the data already belongs to the kernel.
  if (::close(fd) != 0 && errno != EINTR) raise(errno, "close", path_);
}

}  // namespace System::IO::Temp
