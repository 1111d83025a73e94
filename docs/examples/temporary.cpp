// docs/examples/temporary.cpp: a scratch directory that disappears with its contents,
// a scoped file written through its handle, kept files inside the scratch directory,
// and the error of a missing parent. Prints what it sees; exits non-zero when a
// result is not the expected one.
#include <System/IO/Temp.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

using namespace System::IO::Temp;

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  std::string scratch;
  std::string kept;
  std::size_t written = withSystemTempDirectory("example", [&](const std::string& dir) {
    scratch = dir;
    std::printf("scratch directory: %s\n", dir.c_str());
    kept = writeTempFile(dir, "notes.txt", "kept until the directory goes\n");
    check(contents(kept) == "kept until the directory goes\n",
          "writeTempFile holds exactly its text");

    std::string seen;
    std::size_t n = withTempFile(dir, "part.bin", [&](const std::string& path, Handle& h) {
      seen = path;
      h.putStr("abc");
      return contents(path).size();
    });
    check(!exists(seen), "withTempFile removed its file");

    try {
      (void)createTempDirectory(dir + "/missing", "x");
      check(false, "a missing parent raises");
    } catch (const std::system_error& e) {
      std::printf("missing parent: %s\n", e.what());
      check(e.code() == std::errc::no_such_file_or_directory, "a missing parent raises ENOENT");
    }
    return n;
  });
  check(written == 3, "the action's result came back");
  check(!exists(scratch) && !exists(kept),
        "withSystemTempDirectory removed the directory and its contents");

  std::string failed;
  try {
    withSystemTempDirectory("example", [&](const std::string& dir) {
      failed = dir;
      throw std::runtime_error("the action failed");
    });
  } catch (const std::runtime_error& e) {
    std::printf("caught: %s\n", e.what());
  }
  check(!failed.empty() && !exists(failed), "an exception removes the directory too");
  return failures == 0 ? 0 : 1;
}
