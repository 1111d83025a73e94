// Data/Inlay.cpp: reading files and trees for embedding, the literal emitters, and the
// upward search for the project directory.
#include "Data/Inlay.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "Inlay/Files.hpp"
#include "support/FatalError.hpp"
#include "support/Utf8.hpp"

namespace Data::Inlay {

// ---------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------

namespace Files {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole of a regular file. Opening does not wait (a FIFO would block an open for
// reading until a writer comes), and anything but a regular file is refused before a
// byte is read. The size from fstat is only a hint: the read goes on to end of file.
std::string readBytes(const std::string& path) {
  const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (raw < 0) fail(errno, path);
  const Fd fd(raw);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(errno, path);
  if (S_ISDIR(st.st_mode)) fail(EISDIR, path);
  if (!S_ISREG(st.st_mode)) fail(EINVAL, path + ": not a regular file");
  std::string out;
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd.get(), out.data() + used, out.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, path);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  return out;
}

// The path without its last component and trailing separators: "/" for a child of the
// root (and for the root itself), "." for a bare name.
std::string takeDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  std::size_t end = slash;
  while (end > 0 && path[end - 1] == '/') --end;
  return end == 0 ? "/" : path.substr(0, end);
}

}  // namespace Files

namespace {

using Files::fail;
using Files::readBytes;
using Files::takeDirectory;

void checkUtf8(std::string_view text, const std::string& what) {
  if (const auto at = support::firstInvalidUtf8(text))
    fail(EILSEQ, what + ": ill-formed UTF-8 at byte offset " + std::to_string(*at));
}

std::string readText(const std::string& path) {
  std::string text = readBytes(path);
  checkUtf8(text, path);
  return text;
}

// A path that can be examined (links followed) and is a regular file.
bool isExistingFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every path is tested before the first existing one is chosen.
std::string firstExistingFile(const std::vector<std::string>& paths) {
  std::vector<bool> exists;
  exists.reserve(paths.size());
  for (const std::string& p : paths) exists.push_back(isExistingFile(p));
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (exists[i]) return paths[i];
  throw support::FatalError("Cannot find file to embed as resource");
}

// ---------------------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------------------

// POSIX join: "/" between two non-empty parts unless the left one ends in it; an
// absolute right part stands alone.
std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty() || (!b.empty() && b.front() == '/')) return b;
  if (b.empty()) return a;
  return a.back() == '/' ? a + b : a + "/" + b;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// Every entry name of the directory, in listing order, "." and ".." included.
std::vector<std::string> listDirectory(const std::string& dir) {
  const std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
  if (!d) fail(errno, dir);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(d.get());
    if (e == nullptr) {
      if (errno != 0) fail(errno, dir);
      break;
    }
    names.emplace_back(e->d_name);
  }
  return names;
}

// ---------------------------------------------------------------------------------------
// The tree walk
// ---------------------------------------------------------------------------------------

struct Walk {
  const std::string& root;
  // Whether the regular files are read (and kept), or only the directories listed.
  bool readFiles;
  // The directories from the root down to the one being listed: meeting one of them
  // again is a cycle through a symbolic link, which would otherwise never end.
  std::vector<std::pair<dev_t, ino_t>> entered;
  std::vector<DirEntry> files;
  std::vector<std::string> folders;

  void visit(const std::string& rel) {
    const std::string full = joinPath(root, rel);
    struct stat self {};
    if (::stat(full.c_str(), &self) != 0) fail(errno, full);
    const std::pair<dev_t, ino_t> id{self.st_dev, self.st_ino};
    if (std::find(entered.begin(), entered.end(), id) != entered.end())
      fail(ELOOP, full + ": directory cycle through a symbolic link");
    entered.push_back(id);
    folders.push_back(full);

    std::vector<std::string> subdirectories;
    for (const std::string& name : listDirectory(full)) {
      if (name.front() == '.') continue;
      const std::string relPath = joinPath(rel, name);
      const std::string path = joinPath(root, relPath);
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) continue;  // cannot be examined: neither kind
      if (S_ISREG(st.st_mode)) {
        if (readFiles) files.emplace_back(relPath, readBytes(path));
      } else if (S_ISDIR(st.st_mode)) {
        subdirectories.push_back(relPath);
      }
    }
    for (const std::string& sub : subdirectories) visit(sub);
    entered.pop_back();
  }
};

// ---------------------------------------------------------------------------------------
// Literals
// ---------------------------------------------------------------------------------------

// Bytes of source per literal before the next adjacent literal starts on a new line.
// Joining adjacent literals costs g++ memory per literal: at 64 KiB a 64 MiB value
// takes about what one giant literal takes, and lines stay readable by ordinary tools.
constexpr std::size_t kLiteralChunk = 64 * 1024;

// How each byte is written inside a literal: itself, a backslash pair, or an octal
// escape of exactly three digits (so a digit after it is never taken into it).
struct Escape {
  char text[4];
  std::uint8_t size;
};

constexpr std::array<Escape, 256> kEscapes = [] {
  std::array<Escape, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    Escape& e = table[b];
    if (b == '"' || b == '\\') {
      e = {{'\\', static_cast<char>(b), 0, 0}, 2};
    } else if (b >= 0x20 && b < 0x7f) {
      e = {{static_cast<char>(b), 0, 0, 0}, 1};
    } else {
      e = {{'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
            static_cast<char>('0' + (b & 7))},
           4};
    }
  }
  return table;
}();

// The escaped bytes, in adjacent literals of at most kLiteralChunk bytes of source
// (plus one escape). A "?" after a "?" becomes "\?", so no trigraph can form.
void appendLiteral(std::string& out, std::string_view bytes) {
  // Sized in one pass first (a "?" may take a backslash), so the output is allocated
  // once and written in place; each escape is copied as four bytes, hence the slack.
  std::size_t escaped = 0;
  for (const char c : bytes) escaped += kEscapes[static_cast<unsigned char>(c)].size + (c == '?');
  const std::size_t start = out.size();
  out.resize(start + escaped + (escaped / kLiteralChunk + 1) * 3 + 2 + 3);
  char* p = out.data() + start;
  *p++ = '"';
  const char* chunkStart = p;
  bool afterQuestion = false;
  for (const char c : bytes) {
    if (static_cast<std::size_t>(p - chunkStart) >= kLiteralChunk) {
      *p++ = '"', *p++ = '\n', *p++ = '"';
      chunkStart = p;
      afterQuestion = false;
    }
    const Escape& e = kEscapes[static_cast<unsigned char>(c)];
    if (c == '?' && afterQuestion) *p++ = '\\';
    std::memcpy(p, e.text, 4);
    p += e.size;
    afterQuestion = c == '?';
  }
  *p++ = '"';
  out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Emitters
// ---------------------------------------------------------------------------------------

std::string bsToExp(std::string_view bytes) {
  std::string out = "std::string_view{";
  appendLiteral(out, bytes);
  out += ", ";
  out += std::to_string(bytes.size());
  out += '}';
  return out;
}

std::string strToExp(std::string_view text) {
  checkUtf8(text, "strToExp");
  std::string out;
  appendLiteral(out, text);
  return out;
}

// ---------------------------------------------------------------------------------------
// Embedding operations
// ---------------------------------------------------------------------------------------

std::string embedFile(const std::string& path, Dependencies& deps) {
  deps.push_back(path);
  return readBytes(path);
}

std::optional<std::string> embedFileIfExists(const std::string& path, Dependencies& deps) {
  std::string bytes;
  try {
    bytes = readBytes(path);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    throw;
  }
  deps.push_back(path);
  return bytes;
}

std::string embedOneFileOf(const std::vector<std::string>& paths, Dependencies& deps) {
  const std::string chosen = firstExistingFile(paths);
  std::string bytes = readBytes(chosen);
  deps.push_back(chosen);
  return bytes;
}

std::vector<DirEntry> embedDir(const std::string& dir, Dependencies& deps) {
  std::vector<DirEntry> entries = getDir(dir);
  for (const DirEntry& e : entries) deps.push_back(dir + "/" + e.first);
  return entries;
}

std::vector<std::string> embedDirListing(const std::string& dir, Dependencies&) {
  std::vector<std::string> names;
  for (DirEntry& e : getDir(dir)) names.push_back(std::move(e.first));
  return names;
}

std::string embedStringFile(const std::string& path, Dependencies& deps) {
  deps.push_back(path);
  return readText(path);
}

std::string embedOneStringFileOf(const std::vector<std::string>& paths, Dependencies& deps) {
  const std::string chosen = firstExistingFile(paths);
  std::string text = readText(chosen);
  deps.push_back(chosen);
  return text;
}

// ---------------------------------------------------------------------------------------
// Walking and conversion
// ---------------------------------------------------------------------------------------

std::vector<DirEntry> getDir(const std::string& dir) {
  Walk walk{dir, true, {}, {}, {}};
  walk.visit("");
  // std::string compares as unsigned bytes; relative paths are unique, so the order is
  // total and stability does not arise.
  std::sort(walk.files.begin(), walk.files.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.first < b.first; });
  return std::move(walk.files);
}

std::vector<std::string> Files::listedFolders(const std::string& dir) {
  Walk walk{dir, false, {}, {}, {}};
  walk.visit("");
  std::sort(walk.folders.begin(), walk.folders.end());
  return std::move(walk.folders);
}

std::string stringToBs(std::u32string_view s) {
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i] & 0xFF);
  return out;
}

// ---------------------------------------------------------------------------------------
// Project-relative paths
// ---------------------------------------------------------------------------------------

std::string makeRelativeToLocationPredicate(const std::function<bool(std::string_view)>& test,
                                            const std::string& rel, const std::string& sourceFile) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(
      ::realpath(sourceFile.c_str(), nullptr), &std::free);
  if (!resolved) fail(errno, sourceFile);
  const std::string source = resolved.get();
  for (std::string x = source;;) {
    const std::string dir = takeDirectory(x);
    if (dir == x) break;
    const std::vector<std::string> names = listDirectory(dir);
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return test(n); }))
      return joinPath(dir, rel);
    x = dir;
  }
  throw support::FatalError("Could not find .cabal file for path: " + source);
}

std::string makeRelativeToProject(const std::string& rel, const std::string& sourceFile) {
  return makeRelativeToLocationPredicate(
      [](std::string_view name) {
        const std::size_t dot = name.rfind('.');
        return dot != std::string_view::npos && name.substr(dot) == ".cabal";
      },
      rel, sourceFile);
}

}  // namespace Data::Inlay
