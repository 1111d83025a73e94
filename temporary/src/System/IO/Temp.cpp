// Temporary files and directories that the caller keeps, names, and the canonical
// temporary directory.
#include "System/IO/Temp.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace System::IO::Temp {

namespace {

// Closes handle and keeps the file at path, or removes the file when writing (the
// work) or closing fails, so a caller who never learns the path is left nothing.
template <class Work>
std::string closeOrDiscard(std::pair<std::string, Handle> created, Work&& work) {
  // These names refer to the members of created, so the handle stays owned here and is closed on
  // every way out.
  auto& [path, handle] = created;
  try {
    work(handle);
    handle.close();
  } catch (...) {
    // Closes the descriptor if work threw before the close. After a failed close it is already -1,
    // so nothing is closed twice.
    handle = Handle();
    ::unlink(path.c_str());
    throw;
  }
  // path names a member of created rather than a local variable, so a plain return would copy it.
  return std::move(path);
}

}  // namespace

std::string randomHexSuffix(std::uint64_t value) {
  // One '-', 16 digits and the terminating NUL make 18.
  char text[18];
  // The precision pads with zeros, and 64 bits never need more than 16 digits, so the length is
  // fixed.
  std::snprintf(text, sizeof text, "-%.*" PRIx64, 16, value);
  return text;
}

std::string getCanonicalTemporaryDirectory() {
  const char* fromEnvironment = std::getenv("TMPDIR");
  std::string dir =
      fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/tmp";
  // Given a null buffer, realpath allocates the result with malloc, hence the release through
  // free.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(dir.c_str(), nullptr),
                                                       &std::free);
  if (!resolved)
    throw std::system_error(errno, std::generic_category(),
                            "canonicalise temporary directory " + dir);
  return resolved.get();
}

std::string createTempDirectory(std::string_view parent, std::string_view tmpl) {
  return Internal::createTempDirectoryDrawing(parent, tmpl, Internal::drawRandom);
}

std::string emptyTempFile(std::string_view parent, std::string_view tmpl) {
  return closeOrDiscard(
      Internal::openTempFileDrawing(parent, tmpl, S_IRUSR | S_IWUSR, Internal::drawRandom),
      [](Handle&) {});
}

std::string emptySystemTempFile(std::string_view tmpl) {
  // The temporary string outlives the call, so the view of it stays valid throughout.
  return emptyTempFile(getCanonicalTemporaryDirectory(), tmpl);
}

std::string writeTempFile(std::string_view parent, std::string_view tmpl, std::string_view text) {
  // The lambda holds only a view of text, which suffices because it runs before this returns.
  return closeOrDiscard(
      Internal::openTempFileDrawing(parent, tmpl, S_IRUSR | S_IWUSR, Internal::drawRandom),
      [text](Handle& handle) { handle.putStr(text); });
}

std::string writeSystemTempFile(std::string_view tmpl, std::string_view text) {
  return writeTempFile(getCanonicalTemporaryDirectory(), tmpl, text);
}

std::pair<std::string, Handle> openNewBinaryFile(std::string_view parent, std::string_view tmpl) {
  // With a umask of 022, for example, the file ends up 0644.
  constexpr mode_t kDefaultPermissions = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
  return Internal::openTempFileDrawing(parent, tmpl, kDefaultPermissions, Internal::drawRandom);
}

}  // namespace System::IO::Temp
