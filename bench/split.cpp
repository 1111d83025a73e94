// Benchmarks of split: splitOn over a 100 MB text by a one-byte and a two-byte
// delimiter, into owned strings, beside absl::StrSplit into the same vector of
// strings. Both produce every field, blank ones included, as a std::string. The lazy
// engine splits the whole one-byte text, read on demand as a support::LazyList<char>
// made inside the timed loop, and every element of every field is walked, with one
// element per byte of text; its peer is absl::StrSplit over the same text.
#include <benchmark/benchmark.h>

#include <absl/strings/str_split.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Data/List/Split/Internals.hpp"
#include "Ratios.hpp"
#include "support/LazyList.hpp"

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

// The bytes of t from i on, each cell made when read.
support::LazyList<char> bytesFrom(std::string_view t, std::size_t i) {
  return support::LazyList<char>::defer([t, i]() -> support::LazyList<char> {
    if (i == t.size()) return {};
    return support::LazyList<char>::cons(t[i], bytesFrom(t, i + 1));
  });
}

void BM_SplitLazy(benchmark::State& state) {
  const std::string_view t = text(",");
  const std::vector<char> comma{','};
  for (auto _ : state) {
    std::size_t fields = 0, elements = 0;
    // The walk holds only its current field, so what it has passed is freed.
    auto field = Data::List::Split::Internals::splitOn(comma, bytesFrom(t, 0)).begin();
    for (; field != std::default_sentinel; ++field) {
      ++fields;
      for (char c : *field) elements += c != 0;
    }
    benchmark::DoNotOptimize(fields);
    benchmark::DoNotOptimize(elements);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

void BM_SplitLazyAbsl(benchmark::State& state) {
  const std::string_view t = text(",");
  for (auto _ : state) {
    std::vector<std::string> fields = absl::StrSplit(absl::string_view(t.data(), t.size()), ',');
    benchmark::DoNotOptimize(fields.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

}  // namespace

BENCHMARK(BM_SplitLazy)
    ->Name("SplitOnLazy/split_lazy/one-byte/100MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLazyAbsl)->Name("SplitOnLazy/absl/one-byte/100MB")->Unit(benchmark::kMillisecond);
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
