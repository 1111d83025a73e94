// Creation with retry on taken names, relative to a descriptor of the parent; the tree
// removal; and the release steps of the with-forms.
#include "System/IO/Temp/Internal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "System/IO/Temp.hpp"
#include "support/FatalError.hpp"

namespace System::IO::Temp::Internal {

namespace {

[[noreturn]] void raise(int error, const std::string& what, const std::string& path) {
  throw std::system_error(error, std::generic_category(), what + " " + path);
}

// Refuses what would silently name another place than the caller meant: a NUL
// ends the path early, a '/' in a template leads into (or out of) another directory.
void checkArguments(std::string_view parent, std::string_view tmpl) {
  if (parent.find('\0') != std::string_view::npos)
    throw support::FatalError("temporary: parent directory contains a NUL character");
  if (tmpl.find('\0') != std::string_view::npos)
    throw support::FatalError("temporary: template contains a NUL character");
  if (tmpl.find('/') != std::string_view::npos)
    throw support::FatalError("temporary: template contains a path separator: " +
                              std::string(tmpl));
}

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the directory name under at, giving its owner full permissions first when
// it may not be read or searched. -1 with errno set on failure.
int openDirectory(int at, const char* name) {
  int fd = ::openat(at, name, kDirectoryFlags);
  if (fd < 0 && errno == EACCES && ::fchmodat(at, name, S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
    fd = ::openat(at, name, kDirectoryFlags);
  return fd;
}

struct Closer {
  int fd;
  ~Closer() {
    if (fd >= 0) ::close(fd);
  }
};

// Removes every entry of the directory dir that is not a non-empty directory, and
// gives the name of the first non-empty directory it meets (nullopt when dir is
// empty afterwards). top is the path the removal started from, for messages.
std::optional<std::string> clearEntries(int dir, const std::string& top) {
  int copy = ::dup(dir);
  if (copy < 0) raise(errno, "remove directory", top);
  DIR* stream = ::fdopendir(copy);
  if (stream == nullptr) {
    int e = errno;
    ::close(copy);
    raise(e, "remove directory", top);
  }
  struct StreamCloser {
    DIR* s;
    ~StreamCloser() { ::closedir(s); }
  } closer{stream};
  ::rewinddir(stream);
  bool madeWritable = false;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) {
      if (errno != 0) raise(errno, "read directory", top);
      return std::nullopt;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    for (;;) {
      if (::unlinkat(dir, name, 0) == 0 || errno == ENOENT) break;
      int e = errno;
      if (e == EISDIR || e == EPERM) {
        struct stat st;
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
          if (::unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT) break;
          if (errno == ENOTEMPTY || errno == EEXIST) return std::string(name);
          e = errno;
        }
      }
      if (e == EACCES && !madeWritable) {
        // A directory without write permission for its owner: grant it once.
        madeWritable = true;
        struct stat st;
        if (::fstat(dir, &st) == 0 && ::fchmod(dir, (st.st_mode & 07777) | S_IRWXU) == 0) continue;
      }
      raise(e, "remove", top);
    }
  }
}

struct Level {
  std::string name;  // the name in the level above (the whole path for the top)
  dev_t device;
  ino_t inode;
};

Level identify(int fd, std::string name, const std::string& top) {
  struct stat st;
  if (::fstat(fd, &st) != 0) raise(errno, "remove directory", top);
  return {std::move(name), st.st_dev, st.st_ino};
}

// The parent directory (the working directory when parent is empty), opened only to
// make and remove entries in it. shown names the entry to be made, for messages.
int openParent(std::string_view parent, const char* what, const std::string& shown) {
  const std::string path = parent.empty() ? "." : std::string(parent);
  const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) raise(errno, what, shown);
  return fd;
}

}  // namespace

std::uint64_t drawRandom() {
  std::uint64_t value = 0;
  for (;;) {
    ssize_t n = ::getrandom(&value, sizeof value, 0);
    if (n == static_cast<ssize_t>(sizeof value)) return value;
    if (n < 0 && errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "getrandom");
  }
}

std::string combine(std::string_view parent, std::string_view name) {
  std::string path(parent);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

Placement placeDirectory(std::string_view parent, std::string_view tmpl, const Draw& draw) {
  checkArguments(parent, tmpl);
  constexpr const char* what = "create temporary directory";
  Closer at{openParent(parent, what, combine(parent, tmpl))};
  for (;;) {
    std::string name = std::string(tmpl) + randomHexSuffix(draw());
    if (::mkdirat(at.fd, name.c_str(), S_IRWXU) == 0) {
      std::string path = combine(parent, name);
      return Placement(std::exchange(at.fd, -1), std::move(name), std::move(path));
    }
    if (errno != EEXIST) raise(errno, what, combine(parent, name));
  }
}

std::pair<Placement, Handle> placeFile(std::string_view parent, std::string_view tmpl, mode_t mode,
                                       const Draw& draw) {
  checkArguments(parent, tmpl);
  constexpr const char* what = "create temporary file";
  Closer at{openParent(parent, what, combine(parent, tmpl))};
  // The extension starts at the last '.', unless that dot begins the name.
  std::size_t dot = tmpl.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = tmpl.size();
  const std::string_view prefix = tmpl.substr(0, dot), extension = tmpl.substr(dot);
  for (;;) {
    std::string name(prefix);
    name += randomHexSuffix(draw());
    name += extension;
    std::string path = combine(parent, name);
    int fd = ::openat(at.fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      Handle handle(fd, path);
      return {Placement(std::exchange(at.fd, -1), std::move(name), std::move(path)),
              std::move(handle)};
    }
    if (errno != EEXIST && errno != EINTR) raise(errno, what, path);
  }
}

std::string createTempDirectoryDrawing(std::string_view parent, std::string_view tmpl,
                                       const Draw& draw) {
  return placeDirectory(parent, tmpl, draw).path();
}

std::pair<std::string, Handle> openTempFileDrawing(std::string_view parent, std::string_view tmpl,
                                                   mode_t mode, const Draw& draw) {
  auto [placement, handle] = placeFile(parent, tmpl, mode, draw);
  return {placement.path(), std::move(handle)};
}

void removeLink(int at, const std::string& name, const std::string& path) {
  if (::unlinkat(at, name.c_str(), 0) != 0) raise(errno, "remove", path);
}

// Walks down by opening a child and up by opening "..", checked against the
// identity recorded on the way down, so one directory is open at a time and a
// directory moved away meanwhile stops the walk instead of leading it elsewhere.
void removeDirectoryRecursive(int at, const std::string& name, const std::string& path) {
  if (::unlinkat(at, name.c_str(), AT_REMOVEDIR) == 0) return;
  if (errno == ENOTDIR) return removeLink(at, name, path);
  if (errno != ENOTEMPTY && errno != EEXIST && errno != EACCES)
    raise(errno, "remove directory", path);

  Closer current{openDirectory(at, name.c_str())};
  if (current.fd < 0) raise(errno, "remove directory", path);
  std::vector<Level> levels;
  levels.push_back(identify(current.fd, path, path));
  for (;;) {
    if (std::optional<std::string> sub = clearEntries(current.fd, path)) {
      int child = openDirectory(current.fd, sub->c_str());
      if (child < 0) raise(errno, "remove directory", path);
      ::close(std::exchange(current.fd, child));
      levels.push_back(identify(current.fd, std::move(*sub), path));
      continue;
    }
    if (levels.size() == 1) break;
    int up = ::openat(current.fd, "..", kDirectoryFlags);
    if (up < 0) raise(errno, "remove directory", path);
    ::close(std::exchange(current.fd, up));
    const Level& above = levels[levels.size() - 2];
    Level seen = identify(current.fd, "", path);
    if (seen.device != above.device || seen.inode != above.inode)
      raise(EBUSY, "directory moved during removal of", path);
    // ENOTEMPTY: something was added meanwhile; the next pass over this level finds it.
    if (::unlinkat(current.fd, levels.back().name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT &&
        errno != ENOTEMPTY && errno != EEXIST)
      raise(errno, "remove directory", path);
    levels.pop_back();
  }
  ::close(std::exchange(current.fd, -1));
  if (::unlinkat(at, name.c_str(), AT_REMOVEDIR) != 0) raise(errno, "remove directory", path);
}

Placement::~Placement() {
  if (parent_ >= 0) ::close(parent_);
}

bool Placement::gone() const noexcept {
  struct stat st;
  return ::fstatat(parent_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// A failure is reported only while something is left to remove: the action may have
// removed the entry itself.
void Placement::removeTree() const {
  try {
    removeDirectoryRecursive(parent_, name_, path_);
  } catch (const std::system_error&) {
    if (!gone()) throw;
  }
}

void Placement::removeFile() const {
  try {
    removeLink(parent_, name_, path_);
  } catch (const std::system_error&) {
    if (!gone()) throw;
  }
}

ScopedDirectory::ScopedDirectory(Placement placement)
    : placement_(std::move(placement)), owner_(::getpid()) {}

void ScopedDirectory::releaseAfterReturn() {
  if (::getpid() == owner_) placement_.removeTree();
}

void ScopedDirectory::releaseAfterError() noexcept {
  try {
    releaseAfterReturn();
  } catch (...) {
  }
}

ScopedFile::ScopedFile(std::pair<Placement, Handle> created)
    : placement_(std::move(created.first)),
      handle_(std::move(created.second)),
      owner_(::getpid()) {}

void ScopedFile::releaseAfterReturn() {
  auto remove = [this] {
    if (::getpid() == owner_) placement_.removeFile();
  };
  try {
    handle_.close();
  } catch (...) {
    // The close error is the one reported; the file goes all the same if it can.
    try {
      remove();
    } catch (const std::system_error&) {
    }
    throw;
  }
  remove();
}

void ScopedFile::releaseAfterError() noexcept {
  try {
    releaseAfterReturn();
  } catch (...) {
  }
}

}  // namespace System::IO::Temp::Internal
