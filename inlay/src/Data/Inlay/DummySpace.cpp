// Data/Inlay/DummySpace.cpp: the run-time reader of a dummy space's size field, and the
// injector that fills the first space of a program, in memory or from file to file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "Data/Inlay.hpp"
#include "Files.hpp"
#include "System/IO/Temp.hpp"
#include "support/FatalError.hpp"
#include "support/Show.hpp"

namespace Data::Inlay {

namespace {

// White space before the number: the ASCII spaces, and the no-break space, which is
// what byte 0xA0 reads as when each byte is taken as one character.
bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0; }

// The number at the start of a size field: white space, an optional "-", decimal
// digits, then anything. Nothing when there are no digits or the number does not fit
// 64 bits (wrapping it would turn a damaged field into a plausible size).
std::optional<std::int64_t> readSize(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && isSpace(static_cast<unsigned char>(field[i]))) ++i;
  const bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  const std::size_t digits = i;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : INT64_MAX;
  std::uint64_t magnitude = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(field[i] - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (i == digits) return std::nullopt;
  if (!negative) return static_cast<std::int64_t>(magnitude);
  return magnitude == limit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
}

[[noreturn]] void corruptedSpace(std::string_view field) {
  std::string message = "Data.Inlay (inject): Your dummy space has been corrupted. Size is: ";
  // One character per byte, so bytes that happen to form UTF-8 stay separate escapes.
  std::u32string chars(field.size(), U'\0');
  std::transform(field.begin(), field.end(), chars.begin(),
                 [](char c) { return static_cast<char32_t>(static_cast<unsigned char>(c)); });
  support::showList<char32_t>(message, chars);
  throw support::FatalError(message);
}

// "qx" and the postfix, joined here at run time: the prefix comes through opaque(), so
// the optimiser cannot store the default marker in the library's code as one constant.
std::string markerOf(std::string_view postfix) {
  std::string marker(Internal::opaque(magicPrefix.data()), magicPrefix.size());
  marker.append(postfix);
  return marker;
}

// Where the size field of the program's first space with this postfix starts, and the
// size it records, when a payload of k bytes fits; nothing when it does not. A space
// whose field cannot be read, is cut short by the end of the program, or records more
// bytes than follow it is corrupted.
struct Space {
  std::size_t field;
  std::size_t recorded;
};

std::optional<Space> locate(std::string_view postfix, std::size_t k, std::string_view program) {
  const std::string marker = markerOf(postfix);
  const void* found = ::memmem(program.data(), program.size(), marker.data(), marker.size());
  const std::size_t head =
      found == nullptr ? program.size()
                       : static_cast<std::size_t>(static_cast<const char*>(found) - program.data());
  const std::string_view rest = program.substr(std::min(program.size(), head + marker.size()));
  const std::string_view field = rest.substr(0, sizeFieldWidth);
  const std::size_t tail = rest.size() - field.size();
  const std::optional<std::int64_t> size = readSize(field);
  if (!size || field.size() < sizeFieldWidth ||
      (*size > 0 && static_cast<std::uint64_t>(*size) > tail))
    corruptedSpace(field);
  if (*size < 0 || static_cast<std::uint64_t>(*size) < k) return std::nullopt;
  return Space{program.size() - rest.size(), static_cast<std::size_t>(*size)};
}

// Writes the payload's length, the payload and the '0' fill of the recorded size.
void fill(char* field, std::string_view payload, std::size_t recorded) {
  Internal::writeZeroPadded(field, payload.size(), sizeFieldWidth);
  char* area = field + sizeFieldWidth;
  std::memcpy(area, payload.data(), payload.size());
  std::memset(area + payload.size(), '0', recorded - payload.size());
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Replaces the destination whole: the bytes go to a new file beside it (through a
// symbolic link, beside its target), which is renamed over it once written and synced.
// An existing file's permission bits carry over; a new one has 0666 under the umask,
// as creating it in place would give. On any failure the new file is removed.
void replaceFile(const std::string& destination, std::string_view bytes) {
  std::string target = destination;
  std::optional<mode_t> keptMode;
  struct stat st {};
  if (::stat(destination.c_str(), &st) == 0) {
    keptMode = st.st_mode & 0777;
    struct stat self {};
    if (::lstat(destination.c_str(), &self) == 0 && S_ISLNK(self.st_mode)) {
      const std::unique_ptr<char, decltype(&std::free)> resolved(
          ::realpath(destination.c_str(), nullptr), &std::free);
      if (!resolved) Files::fail(errno, destination);
      target = resolved.get();
    }
  } else if (errno != ENOENT) {
    Files::fail(errno, destination);
  }
  auto [path, handle] = System::IO::Temp::openNewBinaryFile(
      Files::takeDirectory(target), std::string(".").append(baseName(target)));
  try {
    if (keptMode && ::fchmod(handle.fd(), *keptMode) != 0) Files::fail(errno, path);
    handle.putStr(bytes);
    if (::fsync(handle.fd()) != 0) Files::fail(errno, path);
    handle.close();
    if (::rename(path.c_str(), target.c_str()) != 0) Files::fail(errno, destination);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

}  // namespace

std::string_view getInner(std::string_view b) {
  const std::string_view field = b.substr(0, sizeFieldWidth);
  const std::string_view area = b.substr(field.size());
  const std::optional<std::int64_t> n = readSize(field);
  if (!n) throw support::FatalError("Data.Inlay (getInner): Your dummy space has been corrupted.");
  if (*n <= 0) return area.substr(0, 0);
  return area.substr(0, static_cast<std::size_t>(
                            std::min<std::uint64_t>(static_cast<std::uint64_t>(*n), area.size())));
}

std::optional<std::string> injectWith(std::string_view postfix, std::string_view payload,
                                      std::string_view program) {
  const std::optional<Space> space = locate(postfix, payload.size(), program);
  if (!space) return std::nullopt;
  std::string out(program);
  fill(out.data() + space->field, payload, space->recorded);
  return out;
}

std::optional<std::string> inject(std::string_view payload, std::string_view program) {
  return injectWith(defaultPostfix, payload, program);
}

void injectFileWith(std::string_view postfix, std::string_view payload, const std::string& source,
                    const std::string& destination) {
  std::string program = Files::readBytes(source);
  const std::optional<Space> space = locate(postfix, payload.size(), program);
  if (!space) throw support::FatalError("Insufficient dummy space");
  fill(program.data() + space->field, payload, space->recorded);
  replaceFile(destination, program);
}

void injectFile(std::string_view payload, const std::string& source,
                const std::string& destination) {
  injectFileWith(defaultPostfix, payload, source, destination);
}

}  // namespace Data::Inlay
