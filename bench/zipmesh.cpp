// Benchmarks of zipmesh: reading the first 1e6 elements of align(unbounded, finite) and
// zipWith over two 1e6-element lists, beside range-v3's views::zip over vectors (an
// eager, allocation-free peer: what the laziness and sharing of our lists cost).
// Allocations are counted (bench/Allocations.hpp) and reported per element.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <range/v3/view/iota.hpp>
#include <range/v3/view/take.hpp>
#include <range/v3/view/transform.hpp>
#include <range/v3/view/zip.hpp>
#include <vector>

#include "Allocations.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Ratios.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using support::LazyList;

constexpr std::int64_t n = 1'000'000;
constexpr std::int64_t finite = 1000;

// A list whose cells are all made already, so only the operation's own cells count.
LazyList<std::int64_t> built(std::int64_t count) {
  std::vector<std::int64_t> v(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = i;
  auto xs = LazyList<std::int64_t>::fromVector(std::move(v));
  for (auto it = xs.begin(); it != std::default_sentinel; ++it) {
  }
  return xs;
}

void perElement(benchmark::State& state, std::int64_t before, std::int64_t elements) {
  state.counters["allocs/elem"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(elements);
  state.SetItemsProcessed(elements);
}

void alignOurs(benchmark::State& state) {
  // The unbounded side stands in as a built list longer than what is read.
  const auto unbounded = built(n + 1), small = built(finite);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::int64_t sum = 0, k = 0;
    for (auto it = align(unbounded, small).begin(); k < n; ++it, ++k) sum += it->left();
    benchmark::DoNotOptimize(sum);
    perElement(state, before, n);
  }
}

void alignRange(benchmark::State& state) {
  std::vector<std::int64_t> small(finite);
  for (std::int64_t i = 0; i < finite; ++i) small[static_cast<std::size_t>(i)] = i;
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::int64_t sum = 0;
    auto padded =
        ranges::views::iota(std::int64_t{0}) | ranges::views::take(n) |
        ranges::views::transform([&small](std::int64_t i) {
          return std::pair(
              i, i < finite ? std::optional(small[static_cast<std::size_t>(i)]) : std::nullopt);
        });
    for (const auto& p : padded) sum += p.first + p.second.value_or(0);
    benchmark::DoNotOptimize(sum);
    perElement(state, before, n);
  }
}

void zipWithOurs(benchmark::State& state) {
  const auto xs = built(n), ys = built(n);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::int64_t sum = 0;
    // The walk holds only its current cell, so cells already read are freed.
    const auto sums = [](std::int64_t a, std::int64_t b) { return a + b; };
    for (auto it = zipWith(sums, xs, ys).begin(); it != std::default_sentinel; ++it)
      sum += it->force();
    benchmark::DoNotOptimize(sum);
    perElement(state, before, n);
  }
}

void zipWithRange(benchmark::State& state) {
  std::vector<std::int64_t> xs(n), ys(n);
  for (std::int64_t i = 0; i < n; ++i)
    xs[static_cast<std::size_t>(i)] = ys[static_cast<std::size_t>(i)] = i;
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::int64_t sum = 0;
    for (const auto& [a, b] : ranges::views::zip(xs, ys)) sum += a + b;
    benchmark::DoNotOptimize(sum);
    perElement(state, before, n);
  }
}

}  // namespace

BENCHMARK(alignOurs)->Name("AlignUnboundedFinite/zipmesh/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(alignRange)->Name("AlignUnboundedFinite/range-v3/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(zipWithOurs)->Name("ZipWith/zipmesh/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(zipWithRange)->Name("ZipWith/range-v3/1000000")->Unit(benchmark::kMillisecond);

SUITE_BENCHMARK_MAIN("zipmesh")
