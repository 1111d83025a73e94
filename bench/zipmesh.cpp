// Benchmarks of zipmesh: reading the first 1e6 elements of align(unbounded, finite) and
// zipWith over two 1e6-element lists, beside range-v3's views::zip over vectors (an
// eager, allocation-free peer: what the laziness and sharing of our lists cost); align
// and zipWith of two 1e5-entry hash maps sharing half their keys, beside the same joins
// over std::unordered_map and absl::flat_hash_map (full outer join for align, inner
// join for zipWith); align of two 1e5-entry std::maps beside a hinted std::map merge;
// zipWith and alignWith of two built 1e6-element lazy lists, the result made and
// forced, beside a hand loop into std::vector; zipWith and alignWith of two
// 1e6-element support::Vectors, building only and building
// then forcing every element, beside a hand loop into std::vector and range-v3's
// views::zip, and the generic alignment stepper beside the vector's own direct loop.
// Allocations are counted (bench/Allocations.hpp) and reported per element.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <range/v3/view/iota.hpp>
#include <range/v3/view/take.hpp>
#include <range/v3/view/transform.hpp>
#include <range/v3/view/zip.hpp>
#include <support/Vector.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Allocations.hpp"
#include "Data/HashMap/Internal.hpp"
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

// ---------------------------------------------------------------------------
// Keyed maps: keys 0..m-1 and m/2..3m/2-1, the value of key k being k
// ---------------------------------------------------------------------------

constexpr std::int64_t m = 100'000;

std::vector<std::pair<std::int64_t, std::int64_t>> entries(std::int64_t from) {
  std::vector<std::pair<std::int64_t, std::int64_t>> v;
  for (std::int64_t k = from; k < from + m; ++k) v.emplace_back(k, k);
  return v;
}

template <class Map>
Map keyed(std::int64_t from) {
  const auto v = entries(from);
  return Map(v.begin(), v.end());
}

using Joined = std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>;

void hashAlignOurs(benchmark::State& state) {
  const auto m1 = Data::HashMap::Internal::fromList(entries(0));
  const auto m2 = Data::HashMap::Internal::fromList(entries(m / 2));
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    auto aligned = align(m1, m2);
    benchmark::DoNotOptimize(aligned);
    perElement(state, before, m + m / 2);
  }
}

void hashZipWithOurs(benchmark::State& state) {
  const auto m1 = Data::HashMap::Internal::fromList(entries(0));
  const auto m2 = Data::HashMap::Internal::fromList(entries(m / 2));
  const auto sum = [](std::int64_t a, std::int64_t b) { return a + b; };
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    auto sums = zipWith(sum, m1, m2);
    benchmark::DoNotOptimize(sums);
    perElement(state, before, m / 2);
  }
}

// Every key of either map, with the values each side has.
template <template <class...> class Map>
void hashAlignPeer(benchmark::State& state) {
  const auto m1 = keyed<Map<std::int64_t, std::int64_t>>(0);
  const auto m2 = keyed<Map<std::int64_t, std::int64_t>>(m / 2);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    Map<std::int64_t, Joined> out;
    out.reserve(m1.size() + m2.size());
    for (const auto& [k, v] : m1) out.emplace(k, Joined(v, std::nullopt));
    for (const auto& [k, v] : m2) {
      auto [it, inserted] = out.try_emplace(k, std::nullopt, v);
      if (!inserted) it->second.second = v;
    }
    benchmark::DoNotOptimize(out);
    perElement(state, before, m + m / 2);
  }
}

// The keys of both maps, with the sum of their values.
template <template <class...> class Map>
void hashZipWithPeer(benchmark::State& state) {
  const auto m1 = keyed<Map<std::int64_t, std::int64_t>>(0);
  const auto m2 = keyed<Map<std::int64_t, std::int64_t>>(m / 2);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    Map<std::int64_t, std::int64_t> out;
    for (const auto& [k, v] : m1)
      if (auto it = m2.find(k); it != m2.end()) out.emplace(k, v + it->second);
    benchmark::DoNotOptimize(out);
    perElement(state, before, m / 2);
  }
}

void orderedAlignOurs(benchmark::State& state) {
  const auto m1 = keyed<std::map<std::int64_t, std::int64_t>>(0);
  const auto m2 = keyed<std::map<std::int64_t, std::int64_t>>(m / 2);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    auto aligned = align(m1, m2);
    benchmark::DoNotOptimize(aligned);
    perElement(state, before, m + m / 2);
  }
}

// The merge of two sorted maps into a third, every insertion hinted at its end.
void orderedAlignMerge(benchmark::State& state) {
  const auto m1 = keyed<std::map<std::int64_t, std::int64_t>>(0);
  const auto m2 = keyed<std::map<std::int64_t, std::int64_t>>(m / 2);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::map<std::int64_t, Joined> out;
    auto i1 = m1.begin(), i2 = m2.begin();
    while (i1 != m1.end() || i2 != m2.end()) {
      if (i2 == m2.end() || (i1 != m1.end() && i1->first < i2->first)) {
        out.emplace_hint(out.end(), i1->first, Joined(i1->second, std::nullopt));
        ++i1;
      } else if (i1 == m1.end() || i2->first < i1->first) {
        out.emplace_hint(out.end(), i2->first, Joined(std::nullopt, i2->second));
        ++i2;
      } else {
        out.emplace_hint(out.end(), i1->first, Joined(i1->second, i2->second));
        ++i1, ++i2;
      }
    }
    benchmark::DoNotOptimize(out);
    perElement(state, before, m + m / 2);
  }
}

// ---------------------------------------------------------------------------
// Boxed vectors: two vectors of 1e6 elements, element i being i
// ---------------------------------------------------------------------------

using support::Vector;
using Both = These<std::int64_t, std::int64_t>;

Vector<std::int64_t> vectorOf(std::int64_t count) {
  Vector<std::int64_t>::Builder out(count);
  for (std::int64_t i = 0; i < count; ++i) out.write(i, i);
  return std::move(out).freeze();
}
std::vector<std::int64_t> plainOf(std::int64_t count) {
  std::vector<std::int64_t> v(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = i;
  return v;
}

constexpr auto add = [](std::int64_t a, std::int64_t b) { return a + b; };
// The sum of the values a These has.
constexpr auto addPresent = [](const Both& t) {
  return (t.hasLeft() ? t.left() : 0) + (t.hasRight() ? t.right() : 0);
};

template <class V>
std::int64_t forceAll(const V& v) {
  std::int64_t sum = 0;
  for (std::int64_t i = 0; i < v.length(); ++i) sum += v.at(i);
  return sum;
}

// Our zipWith / alignWith, building only or building and then forcing every element.
template <bool force, class Run>
void vectorOurs(benchmark::State& state, Run run) {
  const auto a = vectorOf(n), b = vectorOf(n);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    auto out = run(a, b);
    if constexpr (force) benchmark::DoNotOptimize(forceAll(out));
    benchmark::DoNotOptimize(out);
    perElement(state, before, n);
  }
}
void vectorZipWithBuild(benchmark::State& state) {
  vectorOurs<false>(state, [](const auto& a, const auto& b) { return zipWith(add, a, b); });
}
void vectorZipWithForce(benchmark::State& state) {
  vectorOurs<true>(state, [](const auto& a, const auto& b) { return zipWith(add, a, b); });
}
void vectorAlignWithBuild(benchmark::State& state) {
  vectorOurs<false>(state,
                    [](const auto& a, const auto& b) { return alignWith(addPresent, a, b); });
}
void vectorAlignWithForce(benchmark::State& state) {
  vectorOurs<true>(state, [](const auto& a, const auto& b) { return alignWith(addPresent, a, b); });
}

// The hand loop: the sums into a std::vector.
void vectorHandLoop(benchmark::State& state) {
  const auto a = plainOf(n), b = plainOf(n);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::vector<std::int64_t> out(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] + b[i];
    benchmark::DoNotOptimize(out.data());
    perElement(state, before, n);
  }
}

// zipWith / alignWith over two built 1e6-element lazy lists: the result list made
// and every element forced, as the walk reads it (beside the same hand loop).
template <class Run>
void listOurs(benchmark::State& state, Run run) {
  const auto xs = built(n), ys = built(n);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::int64_t sum = 0;
    for (auto it = run(xs, ys).begin(); it != std::default_sentinel; ++it) sum += it->force();
    benchmark::DoNotOptimize(sum);
    perElement(state, before, n);
  }
}
void listZipWith(benchmark::State& state) {
  listOurs(state, [](const auto& xs, const auto& ys) { return zipWith(add, xs, ys); });
}
void listAlignWith(benchmark::State& state) {
  listOurs(state, [](const auto& xs, const auto& ys) { return alignWith(addPresent, xs, ys); });
}

// range-v3: the zipped view summed into a std::vector.
void vectorRangeZip(benchmark::State& state) {
  const auto a = plainOf(n), b = plainOf(n);
  for (auto _ : state) {
    const std::int64_t before = bench::allocations.load();
    std::vector<std::int64_t> out;
    out.reserve(static_cast<std::size_t>(n));
    for (const auto& [x, y] : ranges::views::zip(a, b)) out.push_back(x + y);
    benchmark::DoNotOptimize(out.data());
    perElement(state, before, n);
  }
}

// The generic alignment stepper (alignVectorWith) beside support::Vector's own
// alignWith, a direct loop writing the same deferred cells.
void stepperAlign(benchmark::State& state) {
  vectorOurs<false>(state,
                    [](const auto& a, const auto& b) { return alignVectorWith(addPresent, a, b); });
}
void directAlign(benchmark::State& state) {
  vectorOurs<false>(state, [](const auto& a, const auto& b) {
    return Zipmesh<Vector<std::int64_t>>::alignWith(addPresent, a, b);
  });
}

}  // namespace

BENCHMARK(hashAlignOurs)->Name("HashMapAlign/zipmesh/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(hashAlignPeer<std::unordered_map>)
    ->Name("HashMapAlign/unordered_map/100000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(hashAlignPeer<absl::flat_hash_map>)
    ->Name("HashMapAlign/flat_hash_map/100000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(hashZipWithOurs)->Name("HashMapZipWith/zipmesh/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(hashZipWithPeer<std::unordered_map>)
    ->Name("HashMapZipWith/unordered_map/100000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(hashZipWithPeer<absl::flat_hash_map>)
    ->Name("HashMapZipWith/flat_hash_map/100000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(orderedAlignOurs)->Name("MapAlign/zipmesh/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(orderedAlignMerge)->Name("MapAlign/hinted_merge/100000")->Unit(benchmark::kMillisecond);
BENCHMARK(alignOurs)->Name("AlignUnboundedFinite/zipmesh/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(alignRange)->Name("AlignUnboundedFinite/range-v3/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(zipWithOurs)->Name("ZipWith/zipmesh/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(zipWithRange)->Name("ZipWith/range-v3/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(listZipWith)->Name("ListZipWith/zipmesh/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(vectorHandLoop)->Name("ListZipWith/hand_loop/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(listAlignWith)->Name("ListAlignWith/zipmesh/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(vectorHandLoop)->Name("ListAlignWith/hand_loop/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(vectorZipWithBuild)
    ->Name("VectorZipWith/zipmesh_build/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(vectorZipWithForce)
    ->Name("VectorZipWith/zipmesh_force/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(vectorHandLoop)->Name("VectorZipWith/hand_loop/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(vectorRangeZip)->Name("VectorZipWith/range-v3/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(vectorAlignWithBuild)
    ->Name("VectorAlignWith/zipmesh_build/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(vectorAlignWithForce)
    ->Name("VectorAlignWith/zipmesh_force/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(vectorHandLoop)->Name("VectorAlignWith/hand_loop/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(vectorRangeZip)->Name("VectorAlignWith/range-v3/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(stepperAlign)
    ->Name("VectorAlignStepper/zipmesh_stepper/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(directAlign)
    ->Name("VectorAlignStepper/direct_loop/1000000")
    ->Unit(benchmark::kMillisecond);

SUITE_BENCHMARK_MAIN("zipmesh")
