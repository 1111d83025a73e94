// Benchmarks of split: splitOn over a 100 MB text by a one-byte and a two-byte
// delimiter, into owned strings, beside absl::StrSplit into the same vector of
// strings. Both produce every field, blank ones included, as a std::string.
#include <benchmark/benchmark.h>

#include <absl/strings/str_split.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Data/List/Split/Internals.hpp"
#include "Ratios.hpp"

namespace {

// About 100 MB of words of 1 to 12 letters, each followed by the delimiter.
const std::string& text(std::string_view delimiter) {
  static std::string texts[2];
  std::string& out = texts[delimiter.size() == 1 ? 0 : 1];
  if (out.empty()) {
    std::mt19937 rng(28);
    out.reserve(100'000'000 + 16);
    while (out.size() < 100'000'000) {
      const std::size_t n = 1 + rng() % 12;
      for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char>('a' + rng() % 26));
      out.append(delimiter);
    }
  }
  return out;
}

void BM_SplitOurs(benchmark::State& state, std::string_view delimiter) {
  const std::string& t = text(delimiter);
  for (auto _ : state) {
    std::vector<std::string> fields = Data::List::Split::Internals::splitOn(delimiter, t);
    benchmark::DoNotOptimize(fields.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

void BM_SplitAbsl(benchmark::State& state, std::string_view delimiter) {
  const std::string& t = text(delimiter);
  for (auto _ : state) {
    // absl's own one-byte delimiter where there is one.
    std::vector<std::string> fields =
        delimiter.size() == 1
            ? std::vector<std::string>(absl::StrSplit(t, absl::ByChar(delimiter[0])))
            : std::vector<std::string>(absl::StrSplit(
                  t, absl::ByString(absl::string_view(delimiter.data(), delimiter.size()))));
    benchmark::DoNotOptimize(fields.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_SplitOurs, one, std::string_view(","))
    ->Name("SplitOn/split/one-byte/100MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SplitAbsl, one, std::string_view(","))
    ->Name("SplitOn/absl/one-byte/100MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SplitOurs, two, std::string_view(", "))
    ->Name("SplitOn/split/two-byte/100MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SplitAbsl, two, std::string_view(", "))
    ->Name("SplitOn/absl/two-byte/100MB")
    ->Unit(benchmark::kMillisecond);

SUITE_BENCHMARK_MAIN("split")
