// Benchmarks of the persistent hash map beside std::unordered_map,
// absl::flat_hash_map and, where its headers are at hand (BENCH_HAVE_IMMER),
// immer::map, the persistent peer: lookup hits and misses (in a map built by fromList
// and in one built by insertion, and so is iteration), persistent insertion and
// deletion, insertion and deletion into a map given up by move, building from a
// list, iteration and memory per entry, at 1e4, 1e5 and 1e6 int64 and string keys;
// union,
// intersection and difference of two maps sharing half their keys beside the same
// work on std::unordered_map. The value-strict
// map's unionWith and intersectionWith of those maps, and its fromList of 1e6
// pairs, beside the lazy map's and std::unordered_map's. The hash set's insertion,
// fromList, membership, union and intersection beside std::unordered_set's.
// Allocations per operation, and the bytes held, are counted by replacing the global
// allocator.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Allocations.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Data/HashSet/Internal.hpp"
#include "Ratios.hpp"

#ifdef BENCH_HAVE_IMMER
#include <immer/map.hpp>
#include <immer/map_transient.hpp>
#endif

namespace {

using namespace Data::HashMap::Internal;

// ---------------------------------------------------------------------------
// Data: n present keys and n absent keys, in random order
// ---------------------------------------------------------------------------

template <class K>
K makeKey(std::uint64_t x);
template <>
std::int64_t makeKey<std::int64_t>(std::uint64_t x) {
  return static_cast<std::int64_t>(x);
}
// The key is "k" and twelve hex digits taken from the low end of x up, so the low 48 bits count
// and the digits read backwards: x = 0x1a gives "ka1" and ten zeros. At 13 characters it fits the
// small-string buffer of the common standard libraries, so copying such a key needs no heap
// allocation there.
template <>
std::string makeKey<std::string>(std::uint64_t x) {
  static const char* digits = "0123456789abcdef";
  std::string s = "k";
  for (int i = 0; i < 12; ++i) s += digits[(x >> (4 * i)) & 15];
  return s;
}

// The fixture for one size and key type: the same n entries in each kind of map, plus keys to look
// up. It is const once handed out, and the benchmarks share it, so one that changes a map has to
// start from a copy.
template <class K>
struct Data {
  std::vector<K> present, absent;
  // trie is built by fromList, which lays nodes out in trie order; inserted holds
  // the same entries inserted one by one into a map given up, in list order.
  HashMap<K, std::int64_t> trie, inserted;
  std::unordered_map<K, std::int64_t> unordered;
  absl::flat_hash_map<K, std::int64_t> flat;
#ifdef BENCH_HAVE_IMMER
  immer::map<K, std::int64_t> persistent;
#endif

  // Builds the data for n on the first request and keeps it until the program ends, one cache per
  // key type. Callers hold the reference across later calls, which works because std::map never
  // moves its nodes when other sizes are added. The cache has no lock, so a size must be requested
  // before other threads are involved.
  static const Data& of(std::int64_t n) {
    static std::map<std::int64_t, Data> cache;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    // The entry is made empty inside the cache and filled through the reference, so the large maps
    // are never copied.
    Data& d = cache[n];
    // The seed depends on n alone, so a size draws the same numbers on each run, and the int64 and
    // string keys of that size come from the same numbers.
    std::mt19937_64 rng(42 + static_cast<std::uint64_t>(n));
    // The first n draws are the present keys and the next n the absent ones; a change in the order
    // of these two loops would change both key sets.
    for (std::int64_t i = 0; i < n; ++i) d.present.push_back(makeKey<K>(rng()));
    for (std::int64_t i = 0; i < n; ++i) d.absent.push_back(makeKey<K>(rng()));
    std::vector<std::pair<K, std::int64_t>> pairs;
    for (std::int64_t i = 0; i < n; ++i) pairs.emplace_back(d.present[i], i);
    d.trie = fromList(pairs);
    // The map is moved into insert and the result assigned back, so no second owner exists and
    // insert is free to reuse nodes.
    for (const auto& [k, v] : pairs) d.inserted = insert(k, v, std::move(d.inserted));
    d.unordered.insert(pairs.begin(), pairs.end());
    d.flat.insert(pairs.begin(), pairs.end());
#ifdef BENCH_HAVE_IMMER
    // The transient is changed in place and then frozen, which avoids making a separate persistent
    // map for each key.
    auto t = d.persistent.transient();
    for (const auto& [k, v] : pairs) t.set(k, v);
    d.persistent = std::move(t).persistent();
#endif
    // This must come after the maps are filled. Node-based maps allocate in insertion order, so
    // looking keys up in that same order would walk memory almost in sequence and flatter them.
    // From here on the value stored under present[i] is in general no longer i.
    std::shuffle(d.present.begin(), d.present.end(), rng);
    return d;
  }
};

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

template <class K>
void lookupTrie(benchmark::State& state, bool hit, bool inserted = false) {
  // Fetching the data first keeps its construction, which may happen in this very call, out of
  // both the timing and the allocation count.
  const auto& d = Data<K>::of(state.range(0));
  const auto& keys = hit ? d.present : d.absent;
  const auto& trie = inserted ? d.inserted : d.trie;
  std::size_t i = 0;
  // Read after the data exists, so the difference taken below covers the lookups alone.
  auto before = bench::allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookupRaw(keys[i], trie));
    // Wrapping by comparison costs less than a remainder, which would weigh on an operation this
    // short. The key list must not be empty, since keys[i] is read before the test.
    if (++i == keys.size()) i = 0;
  }
  // The counter is given the total, and kAvgIterations makes the library divide it by the number
  // of iterations, here one lookup each.
  state.counters["allocs/op"] = benchmark::Counter(
      static_cast<double>(bench::allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// One body serves the different peers: pick selects the map from the fixture, and it must return a
// reference into the cached data, because m is used for the whole run. M and K are named by the
// caller.
template <class K, class M>
void lookupPeer(benchmark::State& state, const M& (*pick)(const Data<K>&), bool hit) {
  const auto& d = Data<K>::of(state.range(0));
  const auto& keys = hit ? d.present : d.absent;
  const M& m = pick(d);
  std::size_t i = 0;
  for (auto _ : state) {
    // The result of find is kept but not followed, so the value itself is not read.
    benchmark::DoNotOptimize(m.find(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}

// This accessor and its siblings exist to be passed as the pick argument of lookupPeer, deletePeer
// and iteratePeer.
template <class K>
const std::unordered_map<K, std::int64_t>& unorderedOf(const Data<K>& d) {
  return d.unordered;
}
template <class K>
const absl::flat_hash_map<K, std::int64_t>& flatOf(const Data<K>& d) {
  return d.flat;
}
#ifdef BENCH_HAVE_IMMER
template <class K>
const immer::map<K, std::int64_t>& persistentOf(const Data<K>& d) {
  return d.persistent;
}
#endif

// ---------------------------------------------------------------------------
// Building: repeated insertion and fromList; time per key
// ---------------------------------------------------------------------------

// given up: m = insert(k, v, std::move(m)), which may change unshared branches in
// place; otherwise every insertion copies its path (the old map stays valid).
template <class K>
void insertTrie(benchmark::State& state, bool givenUp) {
  const auto& d = Data<K>::of(state.range(0));
  // Summed over the iterations and divided by iterations times n at the end, so the figure is
  // allocations per inserted key.
  std::int64_t allocs = 0;
  for (auto _ : state) {
    auto before = bench::allocations.load();
    HashMap<K, std::int64_t> m;
    std::int64_t v = 0;
    // The choice is made once outside the key loops, so no test is paid per key. Passing m without
    // a move leaves the caller owning it during the call, which is what forces the path copies.
    if (givenUp)
      for (const K& k : d.present) m = insert(k, v++, std::move(m));
    else
      for (const K& k : d.present) m = insert(k, v++, m);
    // Taken while m is still alive. The map is destroyed at the end of the loop body, so the time,
    // unlike this count, also includes freeing it.
    allocs += bench::allocations.load() - before;
    benchmark::DoNotOptimize(m);
  }
  // One iteration inserts n keys, so this turns the measured time into a rate per key.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["allocs/key"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * state.range(0));
}

#ifdef BENCH_HAVE_IMMER
// The persistent peer, used the same two ways.
template <class K>
void insertPersistent(benchmark::State& state, bool givenUp) {
  const auto& d = Data<K>::of(state.range(0));
  for (auto _ : state) {
    immer::map<K, std::int64_t> m;
    std::int64_t v = 0;
    if (givenUp)
      for (const K& k : d.present) m = std::move(m).set(k, v++);
    else
      for (const K& k : d.present) m = m.set(k, v++);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Building from a list: the peer's in-place builder, frozen at the end.
template <class K>
void fromListPersistent(benchmark::State& state) {
  const auto& d = Data<K>::of(state.range(0));
  for (auto _ : state) {
    // A fresh transient per iteration, so the time covers the whole build from empty to the frozen
    // map.
    auto t = immer::map<K, std::int64_t>().transient();
    std::int64_t v = 0;
    for (const K& k : d.present) t.set(k, v++);
    benchmark::DoNotOptimize(std::move(t).persistent());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

template <class K>
void fromListTrie(benchmark::State& state) {
  const auto& d = Data<K>::of(state.range(0));
  // The pairs are prepared once before the timed loop, so only fromList and the release of its
  // result are measured.
  std::vector<std::pair<K, std::int64_t>> pairs;
  for (std::size_t i = 0; i < d.present.size(); ++i)
    pairs.emplace_back(d.present[i], static_cast<std::int64_t>(i));
  for (auto _ : state) benchmark::DoNotOptimize(fromList(pairs));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class K, class M>
void insertPeer(benchmark::State& state) {
  const auto& d = Data<K>::of(state.range(0));
  for (auto _ : state) {
    // No capacity is reserved, so growing and rehashing on the way to n entries is part of the
    // time.
    M m;
    std::int64_t v = 0;
    // The keys are copied from the fixture, which has to stay intact for the next iteration.
    for (const K& k : d.present) m.emplace(k, v++);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// Deleting every key of a full map; time per key
// ---------------------------------------------------------------------------

template <class K>
void deleteTrie(benchmark::State& state, bool givenUp) {
  // The keys come in the shuffled order, which is unrelated to the order in which the entries went
  // into the map.
  const auto& d = Data<K>::of(state.range(0));
  for (auto _ : state) {
    auto m = d.trie;  // sharing, not copying: the first deletions copy their paths
    if (givenUp)
      for (const K& k : d.present) m = delete_(k, std::move(m));
    else
      for (const K& k : d.present) m = delete_(k, m);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifdef BENCH_HAVE_IMMER
template <class K>
void deletePersistent(benchmark::State& state, bool givenUp) {
  const auto& d = Data<K>::of(state.range(0));
  for (auto _ : state) {
    // The copy shares the cached map's nodes and is cheap, so the timer need not be stopped for it
    // as it is in deletePeer. The cached map stays full for the next iteration.
    auto m = d.persistent;
    if (givenUp)
      for (const K& k : d.present) m = std::move(m).erase(k);
    else
      for (const K& k : d.present) m = m.erase(k);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
#endif

template <class K, class M>
void deletePeer(benchmark::State& state, const M& (*pick)(const Data<K>&)) {
  const auto& d = Data<K>::of(state.range(0));
  for (auto _ : state) {
    // Copying a peer map takes time proportional to n, which would swamp the deletions; the pause
    // leaves the copy out.
    state.PauseTiming();
    // A real copy, since the fixture's map is const and must still be full for the next iteration
    // and for other benchmarks.
    M m = pick(d);
    state.ResumeTiming();
    for (const K& k : d.present) m.erase(k);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// Bulk operations: two maps of n entries with n/2 keys in common; time per call
// ---------------------------------------------------------------------------

template <class K>
struct Pair {
  // The map a holds all the present keys; b holds the first half of them and fills up with absent
  // keys. The std maps ua and ub have the same contents as a and b.
  HashMap<K, std::int64_t> a, b;
  std::unordered_map<K, std::int64_t> ua, ub;

  // Cached in the same way as Data::of, and it draws its keys from there, so the first request for
  // a size may build both fixtures.
  static const Pair& of(std::int64_t n) {
    static std::map<std::int64_t, Pair> cache;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    Pair& p = cache[n];
    const auto& d = Data<K>::of(n);  // present: n keys, absent: n other keys
    std::vector<std::pair<K, std::int64_t>> first, second;
    for (std::int64_t i = 0; i < n; ++i) first.emplace_back(d.present[i], i);
    // Shared keys get opposite values in the two maps, so it shows which side a result came from:
    // present[3] is 3 in a and -3 in b, and combine makes 3 - (-3) = 6 of them.
    for (std::int64_t i = 0; i < n / 2; ++i) second.emplace_back(d.present[i], -i);
    // Writing n - n / 2 rather than n / 2 keeps b at n entries for odd sizes: n = 5 gives 2 shared
    // keys and 3 others.
    for (std::int64_t i = 0; i < n - n / 2; ++i) second.emplace_back(d.absent[i], i);
    p.a = fromList(first);
    p.b = fromList(second);
    p.ua.insert(first.begin(), first.end());
    p.ub.insert(second.begin(), second.end());
    return p;
  }
};

// With n = 100000 and distinct keys, the union has 150000 entries, and the intersection and the
// difference have 50000 each.
enum class Bulk { Union, Intersection, Difference };

template <class K>
void bulkTrie(benchmark::State& state, Bulk op) {
  const auto& p = Pair<K>::of(state.range(0));
  for (auto _ : state) {
    // The switch runs once per whole operation, so its cost vanishes beside the work on 100000
    // entries. The result is a temporary, freed inside the timed loop.
    switch (op) {
      case Bulk::Union: benchmark::DoNotOptimize(union_(p.a, p.b)); break;
      case Bulk::Intersection: benchmark::DoNotOptimize(intersection(p.a, p.b)); break;
      case Bulk::Difference: benchmark::DoNotOptimize(difference(p.a, p.b)); break;
    }
  }
}

// The natural way with std::unordered_map: a new map holding the result.
template <class K>
void bulkUnordered(benchmark::State& state, Bulk op) {
  const auto& p = Pair<K>::of(state.range(0));
  using U = std::unordered_map<K, std::int64_t>;
  for (auto _ : state) {
    U out;
    switch (op) {
      case Bulk::Union:
        out = p.ua;
        // insert leaves an entry alone when its key is already there, so for shared keys the
        // values of ua stay.
        out.insert(p.ub.begin(), p.ub.end());
        break;
      case Bulk::Intersection:
        // Walking ua and probing ub means the result carries the values of ua.
        for (const auto& e : p.ua)
          if (p.ub.count(e.first)) out.insert(e);
        break;
      case Bulk::Difference:
        for (const auto& e : p.ua)
          if (!p.ub.count(e.first)) out.insert(e);
        break;
    }
    benchmark::DoNotOptimize(out);
  }
}

// Visiting every entry and reading its (ready) value; time per entry.
template <class K>
void iterateTrie(benchmark::State& state, bool inserted) {
  const auto& d = Data<K>::of(state.range(0));
  // Both maps hold the same entries, so a difference in time between them comes from how their
  // nodes are arranged.
  const auto& trie = inserted ? d.inserted : d.trie;
  for (auto _ : state) {
    std::int64_t total = 0;
    for (const auto& e : trie) total += *e.value;
    // The sum is handed over so that the compiler cannot drop the walk as unused.
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class K, class M>
void iteratePeer(benchmark::State& state, const M& (*pick)(const Data<K>&)) {
  // The reference points into the cached fixture, so it outlives the call to pick.
  const M& m = pick(Data<K>::of(state.range(0)));
  for (auto _ : state) {
    std::int64_t total = 0;
    for (const auto& e : m) total += e.second;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---------------------------------------------------------------------------
// Memory: bytes held per entry by a map of n entries built from a list
// ---------------------------------------------------------------------------

// The n pairs of a map of n entries.
template <class K>
std::vector<std::pair<K, std::int64_t>> pairsOf(std::int64_t n) {
  const auto& d = Data<K>::of(n);
  std::vector<std::pair<K, std::int64_t>> pairs;
  for (std::int64_t i = 0; i < n; ++i) pairs.emplace_back(d.present[i], i);
  return pairs;
}

// The bytes per entry are reported as the benchmark's time (one "nanosecond" per
// byte), so that the ratio lines compare memory; the counter says the same plainly.
// The pairs are made before the count starts. The map is built on a thread of its
// own, whose lists of freed nodes start empty (see Array::allocateBlock), so that
// every byte it holds is counted as it is allocated.
template <class K, class Build>
void memoryPerEntry(benchmark::State& state, Build build) {
  // One build is enough, because the result is a byte count rather than a time. The benchmark has
  // to be registered with manual timing, as the memory helper in registerAll does.
  const std::int64_t n = state.range(0);
  // Made on the calling thread, which also means that the unlocked fixture cache is never touched
  // from the thread started below.
  const auto pairs = pairsOf<K>(n);
  // Written by the thread and read here after join, which orders the two accesses, so no atomic is
  // needed.
  double perEntry = 0;
  for (auto _ : state) {
    std::thread([&] {
      // Read inside the thread, so that what was allocated to start it is already part of the
      // base.
      const std::int64_t before = bench::liveBytes.load();
      auto m = build(pairs);
      // The map m is still alive here, so its memory counts, while anything the build allocated
      // and freed again cancels out. Growth of 48000000 bytes for n = 1000000 gives 48 per entry.
      perEntry = static_cast<double>(bench::liveBytes.load() - before) / static_cast<double>(n);
      benchmark::DoNotOptimize(m);
    }).join();
    // The iteration time is given in seconds, hence the factor: 48 bytes become 48e-9 s and are
    // printed as 48 ns.
    state.SetIterationTime(perEntry * 1e-9);
  }
  state.counters["bytes/entry"] = perEntry;
}

// ---------------------------------------------------------------------------
// The value-strict map beside the lazy one: combining bulk operations and fromList
// ---------------------------------------------------------------------------

namespace Strict = ::Data::HashMap::Internal::Strict;

enum class Combining { UnionWith, IntersectionWith };

// Subtraction is not commutative, so the operand order matters: the value from the first map has
// to come first in the std version below as well.
std::int64_t combine(std::int64_t a, std::int64_t b) { return a - b; }

// The lazy map stores each combined value pending; the strict map computes it.
template <class K>
void combiningTrie(benchmark::State& state, Combining op, bool strict) {
  // Nothing here reads the combined values, so the lazy runs do not include the cost of computing
  // them, while the strict runs do.
  const auto& p = Pair<K>::of(state.range(0));
  for (auto _ : state) {
    if (op == Combining::UnionWith)
      benchmark::DoNotOptimize(strict ? Strict::unionWith(combine, p.a, p.b)
                                      : unionWith(combine, p.a, p.b));
    else
      benchmark::DoNotOptimize(strict ? Strict::intersectionWith(combine, p.a, p.b)
                                      : intersectionWith(combine, p.a, p.b));
  }
}

template <class K>
void combiningUnordered(benchmark::State& state, Combining op) {
  const auto& p = Pair<K>::of(state.range(0));
  for (auto _ : state) {
    std::unordered_map<K, std::int64_t> out;
    if (op == Combining::UnionWith) {
      // Starts from a full copy of the first map, so the loop only has to add or combine the
      // entries of the second.
      out = p.ua;
      for (const auto& [k, v] : p.ub) {
        // emplace does not overwrite: for a key already present, added is false and the iterator
        // points at the first map's entry, which is then combined in place.
        auto [it, added] = out.emplace(k, v);
        if (!added) it->second = combine(it->second, v);
      }
    } else {
      // The value v comes from the first map and is passed first, matching the order in the union
      // branch.
      for (const auto& [k, v] : p.ua)
        if (auto it = p.ub.find(k); it != p.ub.end()) out.emplace(k, combine(v, it->second));
    }
    benchmark::DoNotOptimize(out);
  }
}

template <class K>
void fromListStrictOrLazy(benchmark::State& state, bool strict) {
  const auto& d = Data<K>::of(state.range(0));
  std::vector<std::pair<K, std::int64_t>> pairs;
  for (std::size_t i = 0; i < d.present.size(); ++i)
    pairs.emplace_back(d.present[i], static_cast<std::int64_t>(i));
  // Both arms must yield a common type for the conditional to compile. Building and freeing the
  // map are both timed.
  for (auto _ : state) benchmark::DoNotOptimize(strict ? Strict::fromList(pairs) : fromList(pairs));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class K>
void fromListUnordered(benchmark::State& state) {
  // Serves both the FromList and the FromListStrict registrations, as the std side of each
  // comparison.
  const auto& d = Data<K>::of(state.range(0));
  std::vector<std::pair<K, std::int64_t>> pairs;
  for (std::size_t i = 0; i < d.present.size(); ++i)
    pairs.emplace_back(d.present[i], static_cast<std::int64_t>(i));
  for (auto _ : state)
    benchmark::DoNotOptimize(std::unordered_map<K, std::int64_t>(pairs.begin(), pairs.end()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class K>
void registerStrict(const char* type) {
  // Builds names such as "UnionWith/trelmap_strict/int64"; the library appends the argument, here
  // "/100000". The temporary string lives until the registration call it is passed to has
  // finished.
  auto name = [&](const char* op, const char* subject) {
    return std::string(op) + "/" + subject + "/" + type;
  };
  const std::pair<const char*, Combining> ops[] = {
      {"UnionWith", Combining::UnionWith}, {"IntersectionWith", Combining::IntersectionWith}};
  // The lambdas below run long after this loop has ended, so they copy c and strict. The form c =
  // c copies the structured binding under its own name.
  for (auto [op, c] : ops) {
    for (bool strict : {true, false})
      benchmark::RegisterBenchmark(
          name(op, strict ? "trelmap_strict" : "trelmap_lazy").c_str(),
          [c = c, strict](benchmark::State& s) { combiningTrie<K>(s, c, strict); })
          ->Arg(100000)
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name(op, "unordered_map").c_str(),
                                 [c = c](benchmark::State& s) { combiningUnordered<K>(s, c); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
  }
  // All three subjects share the operation name FromListStrict, so they can be set side by side;
  // the lazy map is one of them in spite of that name.
  for (bool strict : {true, false})
    benchmark::RegisterBenchmark(
        name("FromListStrict", strict ? "trelmap_strict" : "trelmap_lazy").c_str(),
        [strict](benchmark::State& s) { fromListStrictOrLazy<K>(s, strict); })
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(name("FromListStrict", "unordered_map").c_str(),
                               fromListUnordered<K>)
      ->Arg(1000000)
      ->Unit(benchmark::kMillisecond);
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

template <class K>
void registerAll(const char* type) {
  using U = std::unordered_map<K, std::int64_t>;
  using F = absl::flat_hash_map<K, std::int64_t>;
  using B = benchmark::State&;
  // Sizes are registered separately, one argument per registration, so the same name is registered
  // three times and told apart by its argument.
  for (std::int64_t n : {10000, 100000, 1000000}) {
    // "<op>/<subject>/<type>/<n>": a time per lookup, or (timed) per whole run in ms,
    // or (memory) one build measured in bytes per entry.
    auto at = [&](const char* op, const char* subject, auto fn) {
      // Returns the registered benchmark so that callers can chain further settings. The helper
      // captures by reference, which holds because it is called only within this pass of the loop.
      return benchmark::RegisterBenchmark((std::string(op) + "/" + subject + "/" + type).c_str(),
                                          fn)
          ->Arg(n);
    };
    auto timed = [&](const char* op, const char* subject, auto fn) {
      at(op, subject, fn)->Unit(benchmark::kMillisecond);
    };
    auto memory = [&](const char* subject, auto build) {
      // Manual time makes the library report what memoryPerEntry sets instead of the clock, and
      // one iteration stops it from repeating the build. The builder is captured by value because
      // it runs later.
      at("Memory", subject, [build](B s) { memoryPerEntry<K>(s, build); })
          ->UseManualTime()
          ->Iterations(1);
    };
    for (bool hit : {true, false}) {
      const char* op = hit ? "LookupHit" : "LookupMiss";
      at(op, "trelmap", [hit](B s) { lookupTrie<K>(s, hit); });
      at(op, "unordered_map", [hit](B s) { lookupPeer<K, U>(s, unorderedOf<K>, hit); });
      at(op, "flat_hash_map", [hit](B s) { lookupPeer<K, F>(s, flatOf<K>, hit); });
      // The same lookups in a map built by insertion, beside the same peers.
      const std::string inserted = std::string(op) + "Inserted";
      at(inserted.c_str(), "trelmap", [hit](B s) { lookupTrie<K>(s, hit, true); });
      // The peers have no second way of being built here, so these runs repeat the lookups above
      // under the other name, giving the inserted map something to be compared with.
      at(inserted.c_str(), "unordered_map",
         [hit](B s) { lookupPeer<K, U>(s, unorderedOf<K>, hit); });
#ifdef BENCH_HAVE_IMMER
      for (const std::string& name : {std::string(op), inserted})
        at(name.c_str(), "immer_map",
           [hit](B s) { lookupPeer<K, immer::map<K, std::int64_t>>(s, persistentOf<K>, hit); });
#endif
    }
    // The false selects the copying form, in which the previous map stays valid; InsertGivenUp
    // below passes true for the moving form.
    timed("Insert", "trelmap", [](B s) { insertTrie<K>(s, false); });
    timed("Insert", "unordered_map", insertPeer<K, U>);
    timed("Insert", "flat_hash_map", insertPeer<K, F>);
    timed("InsertGivenUp", "trelmap", [](B s) { insertTrie<K>(s, true); });
    timed("FromList", "trelmap", fromListTrie<K>);
    timed("FromList", "unordered_map", fromListUnordered<K>);
    timed("DeleteAll", "trelmap", [](B s) { deleteTrie<K>(s, false); });
    timed("DeleteAll", "unordered_map", [](B s) { deletePeer<K, U>(s, unorderedOf<K>); });
    timed("DeleteAll", "flat_hash_map", [](B s) { deletePeer<K, F>(s, flatOf<K>); });
    timed("DeleteAllGivenUp", "trelmap", [](B s) { deleteTrie<K>(s, true); });
    timed("Iterate", "trelmap", [](B s) { iterateTrie<K>(s, false); });
    timed("Iterate", "unordered_map", [](B s) { iteratePeer<K, U>(s, unorderedOf<K>); });
    timed("IterateInserted", "trelmap", [](B s) { iterateTrie<K>(s, true); });
    timed("IterateInserted", "unordered_map", [](B s) { iteratePeer<K, U>(s, unorderedOf<K>); });
    // The builders return the map by value, so it stays alive in memoryPerEntry while the bytes
    // are read.
    memory("trelmap", [](const auto& pairs) { return fromList(pairs); });
    memory("unordered_map", [](const auto& pairs) { return U(pairs.begin(), pairs.end()); });
#ifdef BENCH_HAVE_IMMER
    using P = immer::map<K, std::int64_t>;
    timed("Insert", "immer_map", [](B s) { insertPersistent<K>(s, false); });
    timed("InsertGivenUp", "immer_map", [](B s) { insertPersistent<K>(s, true); });
    timed("FromList", "immer_map", fromListPersistent<K>);
    timed("DeleteAll", "immer_map", [](B s) { deletePersistent<K>(s, false); });
    timed("DeleteAllGivenUp", "immer_map", [](B s) { deletePersistent<K>(s, true); });
    // Registered under both names with the same body, to give both iteration results of our map an
    // immer counterpart.
    for (const char* op : {"Iterate", "IterateInserted"})
      timed(op, "immer_map", [](B s) { iteratePeer<K, P>(s, persistentOf<K>); });
    memory("immer_map", [](const auto& pairs) {
      auto t = P().transient();
      for (const auto& [k, v] : pairs) t.set(k, v);
      return std::move(t).persistent();
    });
#endif
  }
}

template <class K>
void registerBulk(const char* type) {
  auto name = [&](const char* op, const char* subject) {
    return std::string(op) + "/" + subject + "/" + type;
  };
  // The operation travels with its name in one table, so a new one needs a line here and a case in
  // both bulkTrie and bulkUnordered.
  const std::pair<const char*, Bulk> ops[] = {{"Union", Bulk::Union},
                                              {"Intersection", Bulk::Intersection},
                                              {"Difference", Bulk::Difference}};
  for (auto [op, bulk] : ops) {
    benchmark::RegisterBenchmark(name(op, "trelmap").c_str(),
                                 [bulk = bulk](benchmark::State& s) { bulkTrie<K>(s, bulk); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name(op, "unordered_map").c_str(),
                                 [bulk = bulk](benchmark::State& s) { bulkUnordered<K>(s, bulk); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
  }
}

// ---------------------------------------------------------------------------
// Hash sets beside std::unordered_set
// ---------------------------------------------------------------------------

namespace Set = ::Data::HashSet::Internal;

// Two sets of n elements sharing half of them, as a hash set and as std::unordered_set.
template <class K>
struct SetPair {
  Set::HashSet<K> a, b;
  std::unordered_set<K> ua, ub;

  // The key lists come from Data::of, so the sets hold the same keys as the maps of that size.
  static const SetPair& of(std::int64_t n) {
    static std::map<std::int64_t, SetPair> cache;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    SetPair& p = cache[n];
    const auto& d = Data<K>::of(n);
    // The first half of the present keys is shared with the other set; the absent keys added next
    // bring the total to exactly n, also when n is odd.
    std::vector<K> second(d.present.begin(), d.present.begin() + n / 2);
    second.insert(second.end(), d.absent.begin(), d.absent.begin() + (n - n / 2));
    p.a = Set::fromList(d.present);
    p.b = Set::fromList(second);
    p.ua.insert(d.present.begin(), d.present.end());
    p.ub.insert(second.begin(), second.end());
    return p;
  }
};

enum class SetOp { Insert, FromList, Member, Union, Intersection };

template <class K>
void setTrie(benchmark::State& state, SetOp op) {
  const auto& d = Data<K>::of(state.range(0));
  // Both fixtures are fetched before the loop, so building them is not timed.
  const auto& p = SetPair<K>::of(state.range(0));
  for (auto _ : state) {
    switch (op) {
      case SetOp::Insert: {
        Set::HashSet<K> s;
        // The set is given up at each insertion, so this corresponds to InsertGivenUp for the maps
        // and not to the copying Insert.
        for (const K& k : d.present) s = Set::insert(k, std::move(s));
        benchmark::DoNotOptimize(s);
        break;
      }
      case SetOp::FromList: benchmark::DoNotOptimize(Set::fromList(d.present)); break;
      case SetOp::Member: {
        std::int64_t found = 0;
        // All the keys looked up are in the set, so this measures hits, n of them per iteration.
        for (const K& k : d.present) found += Set::member(k, p.a);
        benchmark::DoNotOptimize(found);
        break;
      }
      case SetOp::Union: benchmark::DoNotOptimize(Set::union_(p.a, p.b)); break;
      case SetOp::Intersection: benchmark::DoNotOptimize(Set::intersection(p.a, p.b)); break;
    }
  }
  // Counts n items for all the operations, so for union and intersection the rate is per element
  // of one input set, not per element of the result.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The natural way with std::unordered_set: a new set holding the result.
template <class K>
void setUnordered(benchmark::State& state, SetOp op) {
  const auto& d = Data<K>::of(state.range(0));
  const auto& p = SetPair<K>::of(state.range(0));
  using U = std::unordered_set<K>;
  for (auto _ : state) {
    switch (op) {
      case SetOp::Insert: {
        U s;
        for (const K& k : d.present) s.insert(k);
        benchmark::DoNotOptimize(s);
        break;
      }
      case SetOp::FromList: benchmark::DoNotOptimize(U(d.present.begin(), d.present.end())); break;
      case SetOp::Member: {
        std::int64_t found = 0;
        for (const K& k : d.present) found += static_cast<std::int64_t>(p.ua.count(k));
        benchmark::DoNotOptimize(found);
        break;
      }
      case SetOp::Union: {
        // The copy is made inside the timed loop on purpose of the comparison: the hash set's
        // union leaves both inputs intact too.
        U out = p.ua;
        out.insert(p.ub.begin(), p.ub.end());
        benchmark::DoNotOptimize(out);
        break;
      }
      case SetOp::Intersection: {
        U out;
        // Iterates over one set and probes the other, inserting into a set that grows from empty
        // without reserved capacity.
        for (const K& k : p.ua)
          if (p.ub.count(k)) out.insert(k);
        benchmark::DoNotOptimize(out);
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class K>
void registerSets(const char* type) {
  auto name = [&](const char* op, const char* subject) {
    return std::string(op) + "/" + subject + "/" + type;
  };
  const std::pair<const char*, SetOp> ops[] = {{"SetInsert", SetOp::Insert},
                                               {"SetFromList", SetOp::FromList},
                                               {"SetMember", SetOp::Member},
                                               {"SetUnion", SetOp::Union},
                                               {"SetIntersection", SetOp::Intersection}};
  // As in the other registration functions, the operation is copied into the lambdas, because they
  // are called after this table is gone.
  for (auto [op, setOp] : ops) {
    benchmark::RegisterBenchmark(name(op, "trelmap").c_str(),
                                 [setOp = setOp](benchmark::State& s) { setTrie<K>(s, setOp); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        name(op, "unordered_set").c_str(),
        [setOp = setOp](benchmark::State& s) { setUnordered<K>(s, setOp); })
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
  }
}

// The initializer runs the registrations from left to right through the comma operator, and the
// final true supplies the value. As a namespace-scope variable it is initialized at program start,
// which puts the benchmarks in place for the run. Registration builds no data; the fixtures are
// made when a benchmark first asks for them.
const bool registered =
    (registerAll<std::int64_t>("int64"), registerAll<std::string>("string"),
     registerBulk<std::int64_t>("int64"), registerBulk<std::string>("string"),
     registerStrict<std::int64_t>("int64"), registerStrict<std::string>("string"),
     registerSets<std::int64_t>("int64"), registerSets<std::string>("string"), true);

}  // namespace

SUITE_BENCHMARK_MAIN("trelmap")
