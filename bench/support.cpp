// Benchmarks of support's deferred values: 1e6 deferred cells made (held in a vector),
// each forced once, then dropped, beside a std::make_shared<long> per value made, read
// and dropped the same way and beside a plain std::vector<long>; and a lazy list of 1e6
// cells (head plus deferred tail) made, walked and dropped, built by hand with
// defer/cons and with unfold, beside a std::forward_list<long>. Every row makes its
// inputs afresh in each round, in its own loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <forward_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Ratios.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"

namespace {

constexpr long n = 1'000'000;

void lazyCells(benchmark::State& state) {
  std::vector<support::Lazy<long>> cells;
  cells.reserve(n);
  for (auto _ : state) {
    for (long i = 0; i < n; ++i) cells.push_back(support::Lazy<long>::defer([i] { return i * 3; }));
    long sum = 0;
    for (const auto& c : cells) sum += c.force();
    benchmark::DoNotOptimize(sum);
    cells.clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void sharedCells(benchmark::State& state) {
  std::vector<std::shared_ptr<long>> cells;
  cells.reserve(n);
  for (auto _ : state) {
    for (long i = 0; i < n; ++i) cells.push_back(std::make_shared<long>(i * 3));
    long sum = 0;
    for (const auto& c : cells) sum += *c;
    benchmark::DoNotOptimize(sum);
    cells.clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void plainCells(benchmark::State& state) {
  std::vector<long> cells;
  cells.reserve(n);
  for (auto _ : state) {
    for (long i = 0; i < n; ++i) cells.push_back(i * 3);
    benchmark::DoNotOptimize(cells.data());
    long sum = 0;
    for (long c : cells) sum += c;
    benchmark::DoNotOptimize(sum);
    cells.clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

using List = support::LazyList<long>;

// i, i+1, ..., end-1: each tail a deferred computation.
List countFrom(long i, long end) {
  return List::defer([i, end]() -> List {
    if (i == end) return List();
    return List::cons(i, countFrom(i + 1, end));
  });
}

long walk(const List& xs) {
  long sum = 0;
  for (long x : xs) sum += x;
  return sum;
}

void lazyListDeferCons(benchmark::State& state) {
  for (auto _ : state) {
    List xs = countFrom(0, n);
    benchmark::DoNotOptimize(walk(xs));
    xs = List();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void lazyListUnfold(benchmark::State& state) {
  for (auto _ : state) {
    List xs = List::unfold(0L, [](long i) {
      return i < n ? std::optional<std::pair<long, long>>(std::in_place, i, i + 1) : std::nullopt;
    });
    benchmark::DoNotOptimize(walk(xs));
    xs = List();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void forwardList(benchmark::State& state) {
  for (auto _ : state) {
    std::forward_list<long> xs;
    auto at = xs.before_begin();
    for (long i = 0; i < n; ++i) at = xs.insert_after(at, i);
    long sum = 0;
    for (long x : xs) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(lazyCells)->Name("DeferForceDrop/support_Lazy/1e6")->Unit(benchmark::kMillisecond);
BENCHMARK(sharedCells)->Name("DeferForceDrop/std_make_shared/1e6")->Unit(benchmark::kMillisecond);
BENCHMARK(plainCells)->Name("DeferForceDrop/std_vector/1e6")->Unit(benchmark::kMillisecond);
BENCHMARK(lazyListDeferCons)
    ->Name("ListMakeWalkDrop/support_LazyList_defer_cons/1e6")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lazyListUnfold)
    ->Name("ListMakeWalkDrop/support_LazyList_unfold/1e6")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(forwardList)
    ->Name("ListMakeWalkDrop/std_forward_list/1e6")
    ->Unit(benchmark::kMillisecond);

SUITE_BENCHMARK_MAIN("support")
