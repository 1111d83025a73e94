// Benchmarks of the boxed arrays: building, indexing and mapping an Array of 1e6
// elements in IO and in strict ST, beside std::vector doing the same work.
#include "Data/Primitive/Array.hpp"

#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <cstdint>
#include <vector>

using namespace Data::Primitive::Array;

namespace {

constexpr std::int64_t n = 1'000'000;

// Builds [0, 1, ..., n-1] by writing every slot of a new array, in context M.
template <class M, class S>
Array<std::int64_t> build(Token<S> t) {
  auto m = newArray<M>(n, std::int64_t{0})(t);
  for (std::int64_t i = 0; i < n; ++i) writeArray<M>(m, i, i)(t);
  return unsafeFreezeArray<M>(m)(t);
}

void BM_BuildArrayIO(benchmark::State& state) {
  for (auto _ : state) {
    auto a = runIO([](Token<RealWorld> w) { return build<IO>(w); });
    benchmark::DoNotOptimize(a.arrayRaw.get());
  }
}
void BM_BuildArrayST(benchmark::State& state) {
  for (auto _ : state) {
    auto a = runST([]<class S>(Token<S> s) { return build<ST<S>>(s); });
    benchmark::DoNotOptimize(a.arrayRaw.get());
  }
}
void BM_BuildVector(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::int64_t> v(n, 0);
    for (std::int64_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
    benchmark::DoNotOptimize(v.data());
  }
}

const Array<std::int64_t>& sample() {
  static const Array<std::int64_t> a = runIO([](Token<RealWorld> w) { return build<IO>(w); });
  return a;
}
const std::vector<std::int64_t>& sampleVector() {
  static const std::vector<std::int64_t> v(sample().begin(), sample().end());
  return v;
}

// Sums through readArray on a mutable view, in context M.
template <class M, class S>
std::int64_t sumRead(Token<S> t) {
  auto m = unsafeThawArray<M>(sample())(t);
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < n; ++i) total += readArray<M>(m, i)(t);
  return total;
}

void BM_IndexArray(benchmark::State& state) {
  const auto& a = sample();
  for (auto _ : state) {
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < n; ++i) total += indexArray(a, i);
    benchmark::DoNotOptimize(total);
  }
}
void BM_ReadArrayIO(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runIO([](Token<RealWorld> w) { return sumRead<IO>(w); }));
}
void BM_ReadArrayST(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runST([]<class S>(Token<S> s) { return sumRead<ST<S>>(s); }));
}
void BM_IndexVector(benchmark::State& state) {
  const auto& v = sampleVector();
  for (auto _ : state) {
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < n; ++i) total += v[static_cast<std::size_t>(i)];
    benchmark::DoNotOptimize(total);
  }
}

// fmap stores each application unevaluated: this measures building one deferred
// cell per slot (an allocation each), against mapArrayStrict's eager slots.
void BM_MapArray(benchmark::State& state) {
  const auto& a = sample();
  for (auto _ : state) {
    auto b = fmap([](std::int64_t x) { return x * 3 + 1; }, a);
    benchmark::DoNotOptimize(b.arrayRaw.get());
  }
}
void BM_MapArrayStrict(benchmark::State& state) {
  const auto& a = sample();
  for (auto _ : state) {
    auto b = mapArrayStrict([](std::int64_t x) { return x * 3 + 1; }, a);
    benchmark::DoNotOptimize(b.arrayRaw.get());
  }
}
void BM_TraverseArrayIO(benchmark::State& state) {
  const auto& a = sample();
  for (auto _ : state) {
    auto b = runIO(traverseArrayP<IO>(
        [](std::int64_t x) { return [x](Token<RealWorld>) { return x * 3 + 1; }; }, a));
    benchmark::DoNotOptimize(b.arrayRaw.get());
  }
}
void BM_MapVector(benchmark::State& state) {
  const auto& v = sampleVector();
  for (auto _ : state) {
    std::vector<std::int64_t> out;
    out.reserve(v.size());
    for (std::int64_t x : v) out.push_back(x * 3 + 1);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_BuildArrayIO)->Name("Build/primitive_IO/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildArrayST)->Name("Build/primitive_ST/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVector)->Name("Build/vector/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexArray)->Name("Index/primitive/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadArrayIO)->Name("Index/primitive_readArrayIO/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadArrayST)->Name("Index/primitive_readArrayST/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexVector)->Name("Index/vector/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapArray)->Name("Map/primitive_fmap/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapArrayStrict)->Name("Map/primitive_mapArrayStrict/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraverseArrayIO)->Name("Map/primitive_traverseArrayPIO/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapVector)->Name("Map/vector/1e6")->Unit(benchmark::kMicrosecond);

SUITE_BENCHMARK_MAIN("primitive")
