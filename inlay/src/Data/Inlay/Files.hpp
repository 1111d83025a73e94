// Data/Inlay/Files.hpp (private to the library's sources): the file helpers that the
// embedding operations and the injector share.
#pragma once

#include <string>

namespace Data::Inlay::Files {

// Raises std::system_error with the errno and `what` (a path, perhaps with a reason).
[[noreturn]] void fail(int error, const std::string& what);

// The whole of a regular file; anything else (a directory, a FIFO) is refused with
// EISDIR or EINVAL before a byte is read, and opening never waits.
std::string readBytes(const std::string& path);

// The path without its last component and trailing separators: "/" for a child of the
// root, "." for a bare name.
std::string takeDirectory(const std::string& path);

}  // namespace Data::Inlay::Files
