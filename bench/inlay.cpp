// Benchmarks of inlay: emitting the C++ source of embedded bytes beside the plain
// array-of-integers form (what `xxd -i` writes: "0x41, " per byte, sixteen to a line),
// on text-like and random bytes; and walking a small tree beside a
// std::filesystem::recursive_directory_iterator walk that reads the same files; and
// injecting a payload into a 256 MiB program image whose space lies near the end, beside
// the least any injector does: memmem for the marker plus one memcpy of the image into a
// new buffer.
#include <benchmark/benchmark.h>

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

// 256 MiB of random bytes without a 'q' (so no stray marker), and one space of 4 KiB
// capacity 64 KiB before the end.
const std::string& image() {
  static const std::string bytes = [] {
    std::string out(std::size_t{256} << 20, '\0');
    std::mt19937_64 gen(7);
    for (std::size_t i = 0; i < out.size(); i += 8) {
      const std::uint64_t word = gen();
      std::memcpy(out.data() + i, &word, 8);
    }
    for (char& c : out)
      if (c == 'q') c = 'p';
    constexpr auto block = Data::Inlay::dummySpace<4096>();
    std::memcpy(out.data() + out.size() - (64 << 10), block.data(), block.size());
    return out;
  }();
  return bytes;
}

const std::string kPayload(1000, 'x');

void BM_InjectOurs(benchmark::State& state) {
  const std::string& program = image();
  for (auto _ : state) benchmark::DoNotOptimize(Data::Inlay::inject(kPayload, program));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * program.size()));
}

void BM_InjectMemmemMemcpy(benchmark::State& state) {
  const std::string& program = image();
  const std::string marker = std::string(Data::Inlay::magicPrefix) + Data::Inlay::defaultPostfix;
  for (auto _ : state) {
    const void* at = ::memmem(program.data(), program.size(), marker.data(), marker.size());
    const std::unique_ptr<char[]> copy(new char[program.size()]);
    std::memcpy(copy.get(), program.data(), program.size());
    benchmark::DoNotOptimize(at);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * program.size()));
}

}  // namespace

BENCHMARK(BM_EmitOurs)->Name("Emit/inlay")->Apply(arguments);
BENCHMARK(BM_EmitHexArray)->Name("Emit/hex_array")->Apply(arguments);
BENCHMARK(BM_WalkOurs)->Name("Walk/inlay/256_files");
BENCHMARK(BM_WalkFilesystem)->Name("Walk/std_filesystem/256_files");
BENCHMARK(BM_InjectOurs)->Name("Inject/inlay/256MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InjectMemmemMemcpy)
    ->Name("Inject/memmem_memcpy/256MiB")
    ->Unit(benchmark::kMillisecond);

SUITE_BENCHMARK_MAIN("inlay")
