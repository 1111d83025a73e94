// Benchmarks of the boxed arrays: building, indexing and mapping an Array of 1e6
// elements in IO and in strict ST, beside std::vector doing the same work; the bulk
// byte-array routines (fill, copy, compare of 1 MiB and 64 MiB) beside memset,
// memcpy and memcmp; fold and map over a PrimArray of 1e6 elements beside a
// std::vector loop; PrimVar fetchAddInt on one shared counter from 1, 2 and 4 threads
// beside std::atomic<std::int64_t>::fetch_add; an MVar ping-pong between two threads
// beside the same exchange over a mutex and condition variable.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/MVar.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/PrimVar.hpp"

#include <cstring>

#include <benchmark/benchmark.h>

#include "Ratios.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace Data::Primitive::Array;

namespace {

// The names registered below say 1e6 in plain text, so a change here must be carried over to them.
constexpr std::int64_t n = 1'000'000;

// Builds [0, 1, ..., n-1] by writing every slot of a new array, in context M.
template <class M, class S>
Array<std::int64_t> build(Token<S> t) {
  // Each array operation returns an action that does nothing until it is called with the token t;
  // dropping a trailing (t) would leave the work undone.
  auto m = newArray<M>(n, std::int64_t{0})(t);
  for (std::int64_t i = 0; i < n; ++i) writeArray<M>(m, i, i)(t);
  // The freeze must come after the last write. m is local and is not used again, so nobody can
  // change the array that is handed out.
  return unsafeFreezeArray<M>(m)(t);
}

// runIO supplies the RealWorld token, and build is the same template as in the ST row, so the two
// rows differ only in the context.
void BM_BuildArrayIO(benchmark::State& state) {
  for (auto _ : state) {
    auto a = runIO([](Token<RealWorld> w) { return build<IO>(w); });
    benchmark::DoNotOptimize(a.arrayRaw.get());
  }
}
// The lambda is generic in S because runST picks the state type; build needs that same S to name
// its context ST<S>.
void BM_BuildArrayST(benchmark::State& state) {
  for (auto _ : state) {
    auto a = runST([]<class S>(Token<S> s) { return build<ST<S>>(s); });
    benchmark::DoNotOptimize(a.arrayRaw.get());
  }
}
void BM_BuildVector(benchmark::State& state) {
  for (auto _ : state) {
    // Fills with zeros first and then writes the slots, the same two steps as newArray followed by
    // writeArray in build.
    std::vector<std::int64_t> v(n, 0);
    for (std::int64_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
    benchmark::DoNotOptimize(v.data());
  }
}

// Slot i holds i. This one array is shared by the index and map benchmarks and is the source of
// sampleVector, so nothing may modify it.
const Array<std::int64_t>& sample() {
  static const Array<std::int64_t> a = runIO([](Token<RealWorld> w) { return build<IO>(w); });
  return a;
}
// Copied from sample() so that both sides read equal values; the PrimArray peers further down use
// it too.
const std::vector<std::int64_t>& sampleVector() {
  static const std::vector<std::int64_t> v(sample().begin(), sample().end());
  return v;
}

// Sums through readArray on a mutable view, in context M.
template <class M, class S>
std::int64_t sumRead(Token<S> t) {
  // The view is taken of the shared sample, so this function must only read: a write through m
  // could change the data the other benchmarks use.
  auto m = unsafeThawArray<M>(sample())(t);
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < n; ++i) total += readArray<M>(m, i)(t);
  return total;
}

// Indexes the immutable array directly, with no token involved. The total is 0 + 1 + ... + 999999
// = 499999500000, the same in the read and vector rows.
void BM_IndexArray(benchmark::State& state) {
  const auto& a = sample();
  for (auto _ : state) {
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < n; ++i) total += indexArray(a, i);
    benchmark::DoNotOptimize(total);
  }
}
// Times the thaw together with the million reads, since sumRead does both.
void BM_ReadArrayIO(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(runIO([](Token<RealWorld> w) { return sumRead<IO>(w); }));
}
void BM_ReadArrayST(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(runST([]<class S>(Token<S> s) { return sumRead<ST<S>>(s); }));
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
  // Only the address of the slots is taken, so the deferred cells are not forced here and x * 3 +
  // 1 is left unrun. Freeing them when b dies is part of the measured time.
  const auto& a = sample();
  for (auto _ : state) {
    auto b = fmap([](std::int64_t x) { return x * 3 + 1; }, a);
    benchmark::DoNotOptimize(b.arrayRaw.get());
  }
}
// Uses the same function as the fmap row, so the gap between the two rows is the cost of deferring
// against computing at once.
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
    // The function given to the traversal returns an action for each element. That action runs
    // after the outer lambda has returned, so it must capture x by value. runIO then runs the
    // combined action.
    auto b = runIO(traverseArrayP<IO>(
        [](std::int64_t x) { return [x](Token<RealWorld>) { return x * 3 + 1; }; }, a));
    benchmark::DoNotOptimize(b.arrayRaw.get());
  }
}
void BM_MapVector(benchmark::State& state) {
  const auto& v = sampleVector();
  for (auto _ : state) {
    std::vector<std::int64_t> out;
    // Reserving and then appending avoids both regrowth and the zero fill a sized constructor
    // would do.
    out.reserve(v.size());
    for (std::int64_t x : v) out.push_back(x * 3 + 1);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

// The part before the first slash groups rows that do the same work, and the middle part tells
// them apart; the four Index rows, for example, compute the same sum.
BENCHMARK(BM_BuildArrayIO)->Name("Build/primitive_IO/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildArrayST)->Name("Build/primitive_ST/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVector)->Name("Build/vector/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexArray)->Name("Index/primitive/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadArrayIO)->Name("Index/primitive_readArrayIO/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadArrayST)->Name("Index/primitive_readArrayST/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexVector)->Name("Index/vector/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapArray)->Name("Map/primitive_fmap/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapArrayStrict)
    ->Name("Map/primitive_mapArrayStrict/1e6")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraverseArrayIO)
    ->Name("Map/primitive_traverseArrayPIO/1e6")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapVector)->Name("Map/vector/1e6")->Unit(benchmark::kMicrosecond);

namespace {

// ---------------------------------------------------------------------------
// Byte arrays: fill, copy, compare (the argument is the size in bytes)
// ---------------------------------------------------------------------------

namespace BA = Data::Primitive::ByteArray;

// Writes the whole range from 0 to size before returning, so the timed loops start with defined
// contents and with memory that has already been touched.
BA::MutableByteArray<RealWorld> bytesOfSize(std::int64_t size, std::uint8_t fill) {
  auto m = runIO(BA::newByteArray<IO>(size));
  runIO(BA::fillByteArray(m, 0, size, fill));
  return m;
}

void BM_FillByteArray(benchmark::State& state) {
  auto m = bytesOfSize(state.range(0), 0);
  // Offset and count are in 4-byte elements, hence the division: 1 MiB gives 262144 words. A size
  // that is not a multiple of 4 would leave its last bytes out. The four bytes of the pattern
  // differ, so filling with one repeated byte cannot produce it. The action is built once here and
  // only run in the loop.
  auto fill = BA::setByteArray<std::uint32_t>(m, 0, state.range(0) / 4, 0x01020304u);
  for (auto _ : state) {
    runIO(fill);
    // Makes the compiler treat memory as observed, so it cannot drop a fill that the next
    // iteration overwrites.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_FillMemset(benchmark::State& state) {
  std::vector<unsigned char> v(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::memset(v.data(), 0x5A, v.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_CopyByteArray(benchmark::State& state) {
  // Destination and source start with different contents, 0 and 1, and are separate arrays, so the
  // ranges do not overlap.
  auto dst = bytesOfSize(state.range(0), 0);
  // The mutable array is a temporary passed straight to the freeze, so no writable handle to src
  // remains in this function.
  const auto src = runIO(BA::unsafeFreezeByteArray(bytesOfSize(state.range(0), 1)));
  auto copy = BA::copyByteArray(dst, 0, src, 0, state.range(0));
  for (auto _ : state) {
    runIO(copy);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_CopyMemcpy(benchmark::State& state) {
  // src takes its length from dst, so dst must be declared first.
  std::vector<unsigned char> dst(static_cast<std::size_t>(state.range(0))), src(dst.size(), 1);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), dst.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Both arrays hold only the byte 7. Equal contents force the comparison through to the last byte;
// an early difference could end it at once and make the throughput meaningless.
void BM_CompareByteArrays(benchmark::State& state) {
  const auto a = runIO(BA::unsafeFreezeByteArray(bytesOfSize(state.range(0), 7)));
  const auto b = runIO(BA::unsafeFreezeByteArray(bytesOfSize(state.range(0), 7)));
  for (auto _ : state) benchmark::DoNotOptimize(BA::compareByteArrays(a, 0, b, 0, state.range(0)));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
void BM_CompareMemcmp(benchmark::State& state) {
  // b is a copy of a, so memcmp also has to look at the full length.
  std::vector<unsigned char> a(static_cast<std::size_t>(state.range(0)), 7), b(a);
  for (auto _ : state) benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// PrimArray: fold and map over 1e6 elements
// ---------------------------------------------------------------------------

namespace PA = Data::Primitive::PrimArray;

// Element i is i, matching sampleVector, so the fold rows add up the same numbers. Built once, on
// first use.
const PA::PrimArray<std::int64_t>& primSample() {
  static const auto a = PA::generatePrimArray(n, [](std::int64_t i) { return i; });
  return a;
}
// The step takes and returns plain integers, so it matches the loop in BM_FoldVector addition for
// addition.
void BM_FoldPrimArray(benchmark::State& state) {
  const auto& a = primSample();
  for (auto _ : state)
    benchmark::DoNotOptimize(PA::foldlPrimArrayStrict(
        [](std::int64_t acc, std::int64_t x) { return acc + x; }, std::int64_t{0}, a));
}
void BM_FoldVector(benchmark::State& state) {
  const auto& v = sampleVector();
  for (auto _ : state) {
    std::int64_t acc = 0;
    for (std::int64_t x : v) acc += x;
    benchmark::DoNotOptimize(acc);
  }
}
// Same function as in the boxed map rows: 0 becomes 1 and 999999 becomes 2999998. A new array is
// made and released in each iteration.
void BM_MapPrimArray(benchmark::State& state) {
  const auto& a = primSample();
  for (auto _ : state) {
    auto b = PA::mapPrimArray([](std::int64_t x) { return x * 3 + 1; }, a);
    benchmark::DoNotOptimize(b.raw.get());
  }
}
void BM_MapPrimVector(benchmark::State& state) {
  const auto& v = sampleVector();
  for (auto _ : state) {
    // Zero-filled and then overwritten by index, unlike BM_MapVector, which reserves and appends.
    std::vector<std::int64_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i] * 3 + 1;
    benchmark::DoNotOptimize(out.data());
  }
}

// 1 << 20 is 1048576. The constant is 64 bits wide, so products such as 64 * MiB = 67108864 are
// computed in that width.
constexpr std::int64_t MiB = 1 << 20;
// The argument is the size in bytes that the benchmark reads through state.range(0). Both rows of
// a pair need the same arguments to be comparable.
BENCHMARK(BM_FillByteArray)->Name("Fill/primitive/bytes")->Arg(MiB)->Arg(64 * MiB);
BENCHMARK(BM_FillMemset)->Name("Fill/memset/bytes")->Arg(MiB)->Arg(64 * MiB);
BENCHMARK(BM_CopyByteArray)->Name("Copy/primitive/bytes")->Arg(MiB)->Arg(64 * MiB);
BENCHMARK(BM_CopyMemcpy)->Name("Copy/memcpy/bytes")->Arg(MiB)->Arg(64 * MiB);
BENCHMARK(BM_CompareByteArrays)->Name("Compare/primitive/bytes")->Arg(MiB)->Arg(64 * MiB);
BENCHMARK(BM_CompareMemcmp)->Name("Compare/memcmp/bytes")->Arg(MiB)->Arg(64 * MiB);
BENCHMARK(BM_FoldPrimArray)->Name("Fold/primitive_PrimArray/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldVector)->Name("Fold/vector/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapPrimArray)->Name("MapPrim/primitive_PrimArray/1e6")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapPrimVector)->Name("MapPrim/vector/1e6")->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Atomic counters and synchronising variables
// ---------------------------------------------------------------------------

namespace PV = Data::Primitive::PrimVar;
namespace MV = Data::Primitive::MVar;

// Every benchmark thread adds to the one shared counter.
void BM_FetchAddPrimVar(benchmark::State& state) {
  // The benchmark's threads all run this function, so the counter has to be static to be shared;
  // C++ guarantees that it is initialised once even if they arrive together. It is not reset
  // between runs, as only the cost of adding matters.
  static const auto counter = runIO(PV::newPrimVar<IO>(std::int64_t{0}));
  for (auto _ : state) benchmark::DoNotOptimize(runIO(PV::fetchAddInt(counter, 1)));
}
void BM_FetchAddAtomic(benchmark::State& state) {
  static std::atomic<std::int64_t> counter{0};
  // Called without a memory order, so it uses the default, sequentially consistent one.
  for (auto _ : state) benchmark::DoNotOptimize(counter.fetch_add(1));
}

// One round trip: put a ping, take the partner thread's pong.
void BM_PingPongMVar(benchmark::State& state) {
  // Two variables, one for each direction. With a single one, this thread could take back its own
  // ping before the partner saw it.
  auto ping = runIO(MV::newEmptyMVar<IO, int>());
  auto pong = runIO(MV::newEmptyMVar<IO, int>());
  // The partner uses ping and pong by reference, so it has to be joined before they go out of
  // scope.
  std::thread partner([&] {
    // Echoes each value back until a negative one arrives, which ends the loop without an answer.
    for (int x; (x = runIO(MV::takeMVar(ping))) >= 0;) runIO(MV::putMVar(pong, x));
  });
  for (auto _ : state) {
    runIO(MV::putMVar(ping, 1));
    // Waiting for the pong before the next ping keeps at most one message in flight, so an
    // iteration is one full round trip with a hand-over in both directions.
    benchmark::DoNotOptimize(runIO(MV::takeMVar(pong)));
  }
  // The stop value must be sent before the join: otherwise the partner would wait in takeMVar for
  // a ping that never comes, and join would not return. No pong is taken for it, since none is
  // sent.
  runIO(MV::putMVar(ping, -1));
  partner.join();
}

// The peer: a one-slot cell over a mutex and one condition variable.
class Slot {
 public:
  // Waits until the slot is empty, so a value that has not been taken is not overwritten. The
  // predicate is checked again after each wake-up, which also covers spurious ones.
  void put(int x) {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return !value_; });
    value_ = x;
    // Unlocking before notifying lets the woken thread take the mutex without first blocking on
    // this one.
    hold.unlock();
    // Putters and takers wait on the same condition variable, so notifying just one could wake a
    // thread that still cannot go on.
    changed_.notify_all();
  }
  int take() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return value_.has_value(); });
    // The value is copied out before the reset empties the slot, and both happen under the lock,
    // so two takers cannot get the same value.
    const int x = *value_;
    value_.reset();
    hold.unlock();
    changed_.notify_all();
    return x;
  }

 private:
  // Guards value_; both methods hold it whenever they read or change the slot.
  std::mutex lock_;
  std::condition_variable changed_;
  // Empty means that put may go ahead and take must wait; filled means the reverse.
  std::optional<int> value_;
};
// Same protocol as the MVar version: pings of 1, an echo from the partner, and -1 to stop it
// before the join, so the rows differ only in the means of hand-over.
void BM_PingPongCondVar(benchmark::State& state) {
  Slot ping, pong;
  std::thread partner([&] {
    for (int x; (x = ping.take()) >= 0;) pong.put(x);
  });
  for (auto _ : state) {
    ping.put(1);
    benchmark::DoNotOptimize(pong.take());
  }
  ping.put(-1);
  partner.join();
}

// Runs with 1, 2 and 4 threads. Wall-clock time is used so that the rows show the throughput of
// the contended counter as a whole.
BENCHMARK(BM_FetchAddPrimVar)->Name("FetchAdd/primitive_PrimVar")->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_FetchAddAtomic)->Name("FetchAdd/std_atomic")->ThreadRange(1, 4)->UseRealTime();
// A round trip is largely spent waiting for the other thread, which CPU time would miss, so these
// rows are measured in real time.
BENCHMARK(BM_PingPongMVar)->Name("PingPong/primitive_MVar/round_trip")->UseRealTime();
BENCHMARK(BM_PingPongCondVar)->Name("PingPong/mutex_condvar/round_trip")->UseRealTime();

}  // namespace

SUITE_BENCHMARK_MAIN("primitive")
