// Benchmarks of posweave: the indexed strict fold and the identity traversal over a
// million-entry hash map beside trelmap's own strict fold and mapWithKey and a
// std::unordered_map loop; imap then the indexed strict fold over a million-element
// vector beside an indexed std::vector loop and range-v3's enumerate view.
#include <benchmark/benchmark.h>

#include <range/v3/view/enumerate.hpp>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Ratios.hpp"

namespace {

using I = std::int64_t;
using Map = Data::HashMap::Internal::HashMap<I, I>;
// Signed 64-bit, so loops count in the key type without casts. The benchmark names below spell the
// size out as 1000000 and do not follow this constant, so change both together.
constexpr I n = 1000000;

const Map& bigMap() {
  static const Map m = [] {
    std::vector<std::pair<I, I>> pairs;
    for (I i = 0; i < n; ++i) pairs.emplace_back(i * 7919, i);
    return Data::HashMap::Internal::fromList(pairs);
  }();
  return m;
}

// Must hold the same pairs as bigMap, or the peers would do different work. Both folds sum k + v
// to 7920 * 499999500000 = 3959996040000000, well inside 64 bits.
const std::unordered_map<I, I>& bigUnordered() {
  static const std::unordered_map<I, I> m = [] {
    std::unordered_map<I, I> out;
    for (I i = 0; i < n; ++i) out.emplace(i * 7919, i);
    return out;
  }();
  return m;
}

const support::Vector<I>& bigVector() {
  static const support::Vector<I> v = [] {
    // The builder is sized up front and each index is written exactly once; freezing comes last
    // and takes the builder as an rvalue, so it must not be used afterwards.
    support::Vector<I>::Builder b(n);
    for (I i = 0; i < n; ++i) b.write(i, i);
    return std::move(b).freeze();
  }();
  return v;
}

// Element i equals i, as in bigVector, so the loop, the range-v3 view and posweave fold the same
// numbers.
const std::vector<I>& bigStdVector() {
  static const std::vector<I> v = [] {
    std::vector<I> out(n);
    for (I i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = i;
    return out;
  }();
  return v;
}

// The step gets the key first, then the accumulator and the value, both behind Lazy and read with
// *. The entry with key 7919 and value 1 adds 7920.
void BM_MapFoldOurs(benchmark::State& state) {
  const Map& m = bigMap();
  for (auto _ : state)
    benchmark::DoNotOptimize(support::ifoldlStrict(
        [](I k, const support::Lazy<I>& acc, const support::Lazy<I>& v) { return *acc + k + *v; },
        I{0}, m));
}
// Here the accumulator comes first and is a plain number; only the value is Lazy. Swapping the
// argument orders of the two fold steps would still compile for the integers, so keep them apart.
void BM_MapFoldTrelmap(benchmark::State& state) {
  const Map& m = bigMap();
  for (auto _ : state)
    benchmark::DoNotOptimize(Data::HashMap::Internal::foldlWithKeyStrict(
        [](I acc, I k, const support::Lazy<I>& v) { return acc + k + *v; }, I{0}, m));
}
void BM_MapFoldUnordered(benchmark::State& state) {
  const auto& m = bigUnordered();
  for (auto _ : state) {
    // Declared inside the loop so that each iteration starts its sum from zero.
    I acc = 0;
    for (const auto& [k, v] : m) acc += k + v;
    benchmark::DoNotOptimize(acc);
  }
}

// Identity adds no effect, so the traversal amounts to a map from v to k + v. The result is a
// temporary that dies within the iteration, so its release is timed too.
void BM_MapTraverseOurs(benchmark::State& state) {
  const Map& m = bigMap();
  for (auto _ : state)
    benchmark::DoNotOptimize(support::itraverse(
        [](I k, const support::Lazy<I>& v) { return support::Identity<I>{k + *v}; }, m));
}
void BM_MapTraverseTrelmap(benchmark::State& state) {
  const Map& m = bigMap();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Data::HashMap::Internal::mapWithKey([](I k, I v) { return k + v; }, m));
}
// Reserving for all entries up front keeps rehashing out of the timing; allocating and freeing the
// nodes stays in it.
void BM_MapTraverseUnordered(benchmark::State& state) {
  const auto& m = bigUnordered();
  for (auto _ : state) {
    std::unordered_map<I, I> out;
    out.reserve(m.size());
    for (const auto& [k, v] : m) out.emplace(k, k + v);
    benchmark::DoNotOptimize(out);
  }
}

// With x equal to i this sums squares, 333332833333500000 in total, which still fits a signed
// 64-bit integer.
void BM_VectorFoldOurs(benchmark::State& state) {
  const auto& v = bigVector();
  for (auto _ : state)
    benchmark::DoNotOptimize(support::ifoldlStrict(
        [](I i, const support::Lazy<I>& acc, const support::Lazy<I>& x) { return *acc + i * *x; },
        I{0}, v));
}
void BM_VectorFoldLoop(benchmark::State& state) {
  const auto& v = bigStdVector();
  for (auto _ : state) {
    I acc = 0;
    for (std::size_t i = 0; i < v.size(); ++i) acc += static_cast<I>(i) * v[i];
    benchmark::DoNotOptimize(acc);
  }
}
void BM_VectorFoldEnumerate(benchmark::State& state) {
  const auto& v = bigStdVector();
  for (auto _ : state) {
    I acc = 0;
    for (auto [i, x] : v | ranges::views::enumerate) acc += static_cast<I>(i) * x;
    benchmark::DoNotOptimize(acc);
  }
}

// imap turns element i into i + i, so the fold then sums 2 * i * i, twice the total of the plain
// fold. Building and dropping w both count.
void BM_VectorMapFoldOurs(benchmark::State& state) {
  const auto& v = bigVector();
  for (auto _ : state) {
    auto w = support::imap([](I i, I x) { return i + x; }, v);
    benchmark::DoNotOptimize(support::ifoldlStrict(
        [](I i, const support::Lazy<I>& acc, const support::Lazy<I>& x) { return *acc + i * *x; },
        I{0}, w));
  }
}
void BM_VectorMapFoldLoop(benchmark::State& state) {
  const auto& v = bigStdVector();
  for (auto _ : state) {
    // This constructor zero-fills w before the loop overwrites it, a pass the push_back version
    // below does without.
    std::vector<I> w(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) w[i] = static_cast<I>(i) + v[i];
    I acc = 0;
    for (std::size_t i = 0; i < w.size(); ++i) acc += static_cast<I>(i) * w[i];
    benchmark::DoNotOptimize(acc);
  }
}
void BM_VectorMapFoldEnumerate(benchmark::State& state) {
  const auto& v = bigStdVector();
  for (auto _ : state) {
    std::vector<I> w;
    w.reserve(v.size());
    for (auto [i, x] : v | ranges::views::enumerate) w.push_back(static_cast<I>(i) + x);
    I acc = 0;
    for (auto [i, x] : w | ranges::views::enumerate) acc += static_cast<I>(i) * x;
    benchmark::DoNotOptimize(acc);
  }
}

// In the names, the operation leads and the container and size close; rows to be compared differ
// only in the middle part, so keep the outer parts identical within a group.
BENCHMARK(BM_MapFoldOurs)->Name("IfoldlStrict/posweave/map/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFoldTrelmap)
    ->Name("IfoldlStrict/trelmap_foldlWithKeyStrict/map/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFoldUnordered)
    ->Name("IfoldlStrict/unordered_map_loop/map/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTraverseOurs)
    ->Name("ItraverseIdentity/posweave/map/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTraverseTrelmap)
    ->Name("ItraverseIdentity/trelmap_mapWithKey/map/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapTraverseUnordered)
    ->Name("ItraverseIdentity/unordered_map_loop/map/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFoldOurs)
    ->Name("IfoldlStrict/posweave/vector/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFoldLoop)
    ->Name("IfoldlStrict/std_vector_loop/vector/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFoldEnumerate)
    ->Name("IfoldlStrict/range_v3_enumerate/vector/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorMapFoldOurs)
    ->Name("ImapIfoldlStrict/posweave/vector/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorMapFoldLoop)
    ->Name("ImapIfoldlStrict/std_vector_loop/vector/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorMapFoldEnumerate)
    ->Name("ImapIfoldlStrict/range_v3_enumerate/vector/1000000")
    ->Unit(benchmark::kMillisecond);

}  // namespace

SUITE_BENCHMARK_MAIN("posweave")
