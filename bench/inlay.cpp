// Benchmarks of inlay: emitting the C++ source of embedded bytes beside the plain
// array-of-integers form (what `xxd -i` writes: "0x41, " per byte, sixteen to a line),
// on text-like and random bytes; and walking a small tree beside a
// std::filesystem::recursive_directory_iterator walk that reads the same files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Data/Inlay.hpp"
#include "Ratios.hpp"

namespace {

std::string sample(bool random, std::size_t size) {
  std::string out(size, '\0');
  std::mt19937_64 gen(42);
  const std::string text = "int main() { return \"embedded\" ? 0 : 1; }\n";
  for (std::size_t i = 0; i < size; ++i)
    out[i] = random ? static_cast<char>(gen() & 0xFF) : text[i % text.size()];
  return out;
}

// The array-of-integers form of the same bytes.
std::string hexArray(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "{\n";
  out.reserve(bytes.size() * 6 + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const char item[6] = {'0', 'x', kHex[b >> 4], kHex[b & 15], ',', i % 16 == 15 ? '\n' : ' '};
    out.append(item, 6);
  }
  out += "}";
  return out;
}

void arguments(benchmark::internal::Benchmark* b) {
  for (const int random : {0, 1})
    for (const int size : {4 << 10, 1 << 20}) b->Args({random, size});
}

void BM_EmitOurs(benchmark::State& state) {
  const std::string bytes = sample(state.range(0) != 0, static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(Data::Inlay::bsToExp(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_EmitHexArray(benchmark::State& state) {
  const std::string bytes = sample(state.range(0) != 0, static_cast<std::size_t>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(hexArray(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A tree of 8 folders of 32 files of 1 KiB, made once.
const std::string& tree() {
  static const std::string root = [] {
    std::string dir = std::filesystem::temp_directory_path().string() + "/inlay-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    for (int d = 0; d < 8; ++d)
      for (int f = 0; f < 32; ++f) {
        const std::string folder = dir + "/dir" + std::to_string(d);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/file" + std::to_string(f)) << std::string(1024, 'x');
      }
    std::atexit([] { std::filesystem::remove_all(tree()); });
    return dir;
  }();
  return root;
}

void BM_WalkOurs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Inlay::getDir(tree()));
}

void BM_WalkFilesystem(benchmark::State& state) {
  namespace fs = std::filesystem;
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tree())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      files.emplace_back(fs::relative(e.path(), tree()).string(),
                         std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::sort(files.begin(), files.end());
    benchmark::DoNotOptimize(files);
  }
}

}  // namespace

BENCHMARK(BM_EmitOurs)->Name("Emit/inlay")->Apply(arguments);
BENCHMARK(BM_EmitHexArray)->Name("Emit/hex_array")->Apply(arguments);
BENCHMARK(BM_WalkOurs)->Name("Walk/inlay/256_files");
BENCHMARK(BM_WalkFilesystem)->Name("Walk/std_filesystem/256_files");

SUITE_BENCHMARK_MAIN("inlay")
