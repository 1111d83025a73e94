// Data/Inlay/Files.hpp (private to the library and its generator): the file helpers that
// the embedding operations and the injector share, and the folders a tree walk lists.
#pragma once

#include <string>
#include <vector>

namespace Data::Inlay::Files {

// Raises std::system_error with the errno and `what` (a path, perhaps with a reason).
[[noreturn]] void fail(int error, const std::string& what);

// The whole of a regular file; anything else (a directory, a FIFO) is refused with
// EISDIR or EINVAL before a byte is read, and opening never waits.
std::string readBytes(const std::string& path);

// The path without its last component and trailing separators: "/" for a child of the
// root, "." for a bare name.
std::string takeDirectory(const std::string& path);

// Every directory the walk of getDir lists under dir, dir itself included, as dir joined
// with its relative path, sorted as byte strings. A build step that embeds the walk
// depends on them: adding, removing or renaming an entry changes a directory's
// modification time, while the files' own changes show on the files.
std::vector<std::string> listedFolders(const std::string& dir);

}  // namespace Data::Inlay::Files
