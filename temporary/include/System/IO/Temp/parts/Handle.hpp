// System/IO/Temp/parts/Handle.hpp: the open handle of a temporary file, an owned
// file descriptor with the path it was opened under.
//
//   auto [path, h] = openNewBinaryFile(dir, "data.bin");
//   h.putStr("bytes");   // written straight to the file, no buffering
//   h.close();           // a failure to close is reported, not lost
//
// Writes are unbuffered, so nothing waits in memory for a close that might never
// come, and fd() may be mixed freely with putStr. Text and binary handles are the
// same on this platform: text is UTF-8 and is written byte for byte.
//
// Errors are std::system_error with the errno and the path in the message. Closing
// is idempotent: a second close does nothing. A handle destroyed while still open is
// closed quietly; call close() to hear about a failure.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace System::IO::Temp {

class Handle {
 public:
  // A closed handle.
  Handle() = default;
  // Takes ownership of the open descriptor fd, opened under path.
  Handle(int fd, std::string path) noexcept : fd_(fd), path_(std::move(path)) {}

  Handle(Handle&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
  }
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle();

  // The descriptor, or -1 once closed. It stays owned by the handle.
  [[nodiscard]] int fd() const noexcept { return fd_; }
  [[nodiscard]] bool isOpen() const noexcept { return fd_ >= 0; }
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

  // Writes all of text at the current position (interrupted writes are resumed).
  // Raises std::system_error: EBADF on a closed handle, or the write's errno.
  void putStr(std::string_view text);

  // Closes the descriptor. The handle is closed afterwards even when this raises
  // (the descriptor is released by the system either way); nothing to do if closed.
  void close();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace System::IO::Temp
