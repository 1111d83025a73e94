// System/IO/Temp.hpp: uniquely named temporary files and directories, either kept
// for the caller or removed when an action ends, however it ends. Page: docs/temporary.md.
//
//   using namespace System::IO::Temp;
//   int n = withSystemTempDirectory("build", [](const std::string& dir) { return work(dir); });
//   std::string kept = writeTempFile("/var/tmp", "report.txt", "done\n");
//
// Names: a directory is named by its template followed by randomHexSuffix of a fresh
// 64-bit value from the operating system's random source ("build-" and 16 lower-case
// hexadecimal digits). A file template keeps its extension last: "notes.txt" gives
// "notes-<16 digits>.txt" (the extension starts at the last '.' that is not the first
// character). Creation is exclusive (a name that exists is never reused or opened);
// when a drawn name is taken, another is drawn until one is free. Threads and
// processes may create in one directory at once.
//
// Permissions: directories 0700, files 0600, openNewBinaryFile's files 0666, each
// masked by the process's umask.
//
// The with-forms run the action and then release what they created, on a normal
// return and on any exception, std or not: withTempDirectory removes the directory
// and everything in it, withTempFile closes the handle and removes the file. The
// action may remove or close them itself, and may change the working directory: the
// release goes through a descriptor of the parent taken at creation, so a relative
// parent still names the same place. A process forked inside the action that
// unwinds through the with-form closes its copy of the handle but removes nothing:
// the directory or file belongs to the process that created it. What no C++ code
// can release is described in the README (signals, exit() without unwinding).
//
// Errors: failures of the system (missing parent, no permission, read-only file
// system, a name too long) are std::system_error with the errno, and nothing is
// left behind. A parent or template holding a NUL character, or a template holding
// '/', is refused with support::FatalError before anything is created. An error of
// the action reaches the caller unchanged after the release; an error of the release
// itself is ignored then (what could not be removed stays). After a normal return, a
// failed removal is std::system_error (an entry the action removed itself is no
// error), and a failure to close the file of withTempFile propagates, after the file
// was removed all the same.
//
// Names keep their given spelling; the handle's close and write are the members
// Handle::close and Handle::putStr (parts/Handle.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "System/IO/Temp/Internal.hpp"
#include "System/IO/Temp/parts/Handle.hpp"

namespace System::IO::Temp {

// ---------------------------------------------------------------------------
// Names and the temporary directory
// ---------------------------------------------------------------------------

// "-" and value as exactly 16 lower-case hexadecimal digits: 255 gives
// "-00000000000000ff".
[[nodiscard]] std::string randomHexSuffix(std::uint64_t value);

// The platform's temporary directory ($TMPDIR when set and not empty, /tmp
// otherwise) as an absolute path with every symbolic link resolved. Raises
// std::system_error when that path cannot be resolved (ENOENT when it is missing).
[[nodiscard]] std::string getCanonicalTemporaryDirectory();

// ---------------------------------------------------------------------------
// Kept: the caller owns what these create
// ---------------------------------------------------------------------------

// A new, empty directory parent/<tmpl>-<16 hex digits> with mode 0700; its path.
[[nodiscard]] std::string createTempDirectory(std::string_view parent, std::string_view tmpl);

// A new, empty, closed file in parent; its path.
[[nodiscard]] std::string emptyTempFile(std::string_view parent, std::string_view tmpl);
[[nodiscard]] std::string emptySystemTempFile(std::string_view tmpl);

// A new, closed file in parent holding exactly text; its path. When the write or
// the close fails the file is removed before the error propagates.
[[nodiscard]] std::string writeTempFile(std::string_view parent, std::string_view tmpl,
                                        std::string_view text);
[[nodiscard]] std::string writeSystemTempFile(std::string_view tmpl, std::string_view text);

// A new file in parent with the default permissions (0666 under the umask), and its
// open handle. The caller closes the handle and removes the file.
[[nodiscard]] std::pair<std::string, Handle> openNewBinaryFile(std::string_view parent,
                                                               std::string_view tmpl);

// ---------------------------------------------------------------------------
// Scoped: removed when the action ends
// ---------------------------------------------------------------------------

// Creates a directory as createTempDirectory does, runs action(path) and returns its
// result; the directory and its contents are removed afterwards.
template <class Action>
auto withTempDirectory(std::string_view parent, std::string_view tmpl, Action&& action)
    -> std::invoke_result_t<Action&, const std::string&> {
  using R = std::invoke_result_t<Action&, const std::string&>;
  Internal::ScopedDirectory dir(Internal::placeDirectory(parent, tmpl, Internal::drawRandom));
  return Internal::runThenRelease<R>(
      dir, [&]() -> R { return std::invoke(action, std::as_const(dir.path())); });
}

// withTempDirectory in getCanonicalTemporaryDirectory().
template <class Action>
auto withSystemTempDirectory(std::string_view tmpl, Action&& action)
    -> std::invoke_result_t<Action&, const std::string&> {
  return withTempDirectory(getCanonicalTemporaryDirectory(), tmpl, std::forward<Action>(action));
}

// Creates a file (mode 0600) in parent, runs action(path, handle) and returns its
// result; the handle is closed and the file removed afterwards.
template <class Action>
auto withTempFile(std::string_view parent, std::string_view tmpl, Action&& action)
    -> std::invoke_result_t<Action&, const std::string&, Handle&> {
  using R = std::invoke_result_t<Action&, const std::string&, Handle&>;
  Internal::ScopedFile file(Internal::placeFile(parent, tmpl, 0600, Internal::drawRandom));
  return Internal::runThenRelease<R>(
      file, [&]() -> R { return std::invoke(action, std::as_const(file.path()), file.handle()); });
}

// withTempFile in getCanonicalTemporaryDirectory().
template <class Action>
auto withSystemTempFile(std::string_view tmpl, Action&& action)
    -> std::invoke_result_t<Action&, const std::string&, Handle&> {
  return withTempFile(getCanonicalTemporaryDirectory(), tmpl, std::forward<Action>(action));
}

}  // namespace System::IO::Temp
