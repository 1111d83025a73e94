// System/IO/Temp/Internal.hpp: the machinery under the temporary files and
// directories of System/IO/Temp.hpp: the random draw, creation with an injectable
// draw, the tree removal relative to a parent's descriptor, and the release steps of
// the with-forms. Programs use System/IO/Temp.hpp; this header is for it and for
// tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "System/IO/Temp/parts/Handle.hpp"

namespace System::IO::Temp::Internal {

// A source of 64-bit values to build names from.
using Draw = std::function<std::uint64_t()>;

// The next value from the operating system's random source (getrandom). Safe from
// any thread, and a forked child does not repeat its parent's values.
[[nodiscard]] std::uint64_t drawRandom();

// parent and name with one separator between them (none added when parent is empty
// or already ends in '/').
[[nodiscard]] std::string combine(std::string_view parent, std::string_view name);

// createTempDirectory, drawing the suffixes from draw.
[[nodiscard]] std::string createTempDirectoryDrawing(std::string_view parent, std::string_view tmpl,
                                                     const Draw& draw);

// Creates a new file exclusively in parent, named from tmpl with a suffix from draw
// before the template's extension, with permissions mode (masked by the umask), and
// opens it for reading and writing. Retries with a new value while the name is taken.
[[nodiscard]] std::pair<std::string, Handle> openTempFileDrawing(std::string_view parent,
                                                                 std::string_view tmpl, mode_t mode,
                                                                 const Draw& draw);

// Removes the entry name of the directory at (a descriptor, or AT_FDCWD) and
// everything below it without following symbolic links, holding one directory open
// at a time whatever the depth. Directories the owner may not write or search are
// given owner permissions first. An entry that is not a directory is unlinked.
// Raises std::system_error, naming path (how the caller knows the entry).
void removeDirectoryRecursive(int at, const std::string& name, const std::string& path);

// Removes the entry name of the directory at (unlink). Raises std::system_error,
// naming path.
void removeLink(int at, const std::string& name, const std::string& path);

// Where a new entry was made: the path the caller is given (parent joined with the
// name, relative when the parent was), and a descriptor of the parent, opened before
// the entry was made, with the entry's name in it. Removal goes through the
// descriptor, so it reaches the entry wherever the working directory has moved to
// meanwhile. The descriptor is closed with the object (in every process holding it).
class Placement {
 public:
  Placement(int parent, std::string name, std::string path) noexcept
      : parent_(parent), name_(std::move(name)), path_(std::move(path)) {}
  Placement(Placement&& other) noexcept
      : parent_(std::exchange(other.parent_, -1)),
        name_(std::move(other.name_)),
        path_(std::move(other.path_)) {}
  Placement& operator=(Placement&&) = delete;
  Placement(const Placement&) = delete;
  Placement& operator=(const Placement&) = delete;
  ~Placement();

  [[nodiscard]] const std::string& path() const noexcept { return path_; }
  // Removes the directory and everything in it, or the file. An entry already gone
  // (the action removed it) is no error; any other failure raises std::system_error.
  void removeTree() const;
  void removeFile() const;

 private:
  [[nodiscard]] bool gone() const noexcept;
  int parent_;
  std::string name_;
  std::string path_;
};

// createTempDirectoryDrawing and openTempFileDrawing, keeping the parent's descriptor.
[[nodiscard]] Placement placeDirectory(std::string_view parent, std::string_view tmpl,
                                       const Draw& draw);
[[nodiscard]] std::pair<Placement, Handle> placeFile(std::string_view parent, std::string_view tmpl,
                                                     mode_t mode, const Draw& draw);

// A directory of withTempDirectory, removed by the process that created it. A
// forked child that unwinds through the with-form leaves it to its parent.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(Placement placement);
  [[nodiscard]] const std::string& path() const noexcept { return placement_.path(); }
  // After a normal return: remove the tree. A failure propagates (std::system_error),
  // unless the directory is gone already.
  void releaseAfterReturn();
  // While an error propagates: remove the tree, ignoring every error so that the
  // action's error is the one the caller sees.
  void releaseAfterError() noexcept;

 private:
  Placement placement_;
  pid_t owner_;
};

// A file of withTempFile with its handle: closed by every process that holds it,
// removed by the process that created it.
class ScopedFile {
 public:
  explicit ScopedFile(std::pair<Placement, Handle> created);
  [[nodiscard]] const std::string& path() const noexcept { return placement_.path(); }
  [[nodiscard]] Handle& handle() noexcept { return handle_; }
  // After a normal return: close, then remove. A close error propagates, after the
  // removal was tried all the same; otherwise a failure of the removal propagates,
  // unless the file is gone already.
  void releaseAfterReturn();
  // While an error propagates: close and remove, ignoring every error.
  void releaseAfterError() noexcept;

 private:
  Placement placement_;
  Handle handle_;
  pid_t owner_;
};

// Runs body, then the resource's release for the way body ended, and gives body's
// result or lets its error (of any type) propagate.
template <class R, class Body, class Resource>
R runThenRelease(Resource& resource, Body&& body) {
  if constexpr (std::is_void_v<R>) {
    try {
      std::forward<Body>(body)();
    } catch (...) {
      resource.releaseAfterError();
      throw;
    }
    resource.releaseAfterReturn();
  } else {
    R result = [&]() -> R {
      try {
        return std::forward<Body>(body)();
      } catch (...) {
        resource.releaseAfterError();
        throw;
      }
    }();
    resource.releaseAfterReturn();
    return result;
  }
}

}  // namespace System::IO::Temp::Internal
