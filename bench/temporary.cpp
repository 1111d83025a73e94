// Benchmarks of temporary files and directories: creating one and removing it again,
// through the with-forms (an empty action) beside the C library's mkdtemp + rmdir
// and mkstemp + close + unlink, all in one scratch directory below /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "Ratios.hpp"
#include "System/IO/Temp.hpp"

namespace {

using namespace System::IO::Temp;

// The scratch directory, removed (empty) when the program ends.
const std::string& scratch() {
  static const struct Scratch {
    std::string path;
    Scratch() {
      std::string pattern = "/tmp/bench-temporary-XXXXXX";
      path = ::mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp";
    }
    ~Scratch() { ::rmdir(path.c_str()); }
  } dir;
  return dir.path;
}

void BM_DirectoryOurs(benchmark::State& state) {
  const std::string& parent = scratch();
  for (auto _ : state)
    withTempDirectory(parent, "d",
                      [](const std::string& path) { benchmark::DoNotOptimize(path.data()); });
}
void BM_DirectoryLibc(benchmark::State& state) {
  const std::string pattern = scratch() + "/d-XXXXXX";
  for (auto _ : state) {
    std::string path = pattern;
    if (::mkdtemp(path.data()) == nullptr) state.SkipWithError("mkdtemp failed");
    benchmark::DoNotOptimize(path.data());
    ::rmdir(path.c_str());
  }
}

void BM_FileOurs(benchmark::State& state) {
  const std::string& parent = scratch();
  for (auto _ : state)
    withTempFile(parent, "f.tmp", [](const std::string& path, Handle& h) {
      benchmark::DoNotOptimize(h.fd() + path.size());
    });
}
void BM_FileLibc(benchmark::State& state) {
  const std::string pattern = scratch() + "/f-XXXXXX.tmp";
  for (auto _ : state) {
    std::string path = pattern;
    int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) state.SkipWithError("mkstemps failed");
    benchmark::DoNotOptimize(fd);
    ::close(fd);
    ::unlink(path.c_str());
  }
}

BENCHMARK(BM_DirectoryOurs)->Name("CreateRemoveDirectory/temporary/empty");
BENCHMARK(BM_DirectoryLibc)->Name("CreateRemoveDirectory/mkdtemp/empty");
BENCHMARK(BM_FileOurs)->Name("CreateRemoveFile/temporary/empty");
BENCHMARK(BM_FileLibc)->Name("CreateRemoveFile/mkstemp/empty");

}  // namespace

SUITE_BENCHMARK_MAIN("temporary")
