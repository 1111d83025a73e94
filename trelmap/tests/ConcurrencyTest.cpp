// One immutable map shared by eight threads at once: reading, looking up, iterating,
// forcing its deferred values and deriving new maps from it. Run under
// ThreadSanitizer by `make tsan`; in the ordinary test build it checks the results.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Data/HashMap/Internal.hpp"

namespace {

using namespace Data::HashMap::Internal;

// Keys whose hashes collide in threes, so collision buckets are shared too.
struct Key {
  int id;
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace

template <>
struct support::Hash<Key> {
  static std::int64_t hashWithSalt(std::int64_t salt, const Key& k) {
    return support::hashWithSalt(salt, k.id / 3);
  }
};

namespace {

constexpr int keyCount = 3000;
constexpr int threadCount = 8;

TEST(ConcurrentSharing, EightThreadsReadForceAndDeriveFromOneSharedMap) {
  HashMap<Key, int> plain;
  for (int i = 0; i < keyCount; ++i) plain = insert(Key{i}, i, std::move(plain));
  std::vector<std::atomic<int>> runs(keyCount);
  // Every value is deferred: computed by whichever thread uses it first, once.
  const HashMap<Key, std::int64_t> shared = mapWithKey(
      [&runs](const Key& k, const int& v) {
        runs[static_cast<std::size_t>(k.id)].fetch_add(1);
        return std::int64_t{v} * v;
      },
      plain);

  std::atomic<int> ready{0};
  std::vector<int> failures(threadCount, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      int& failed = failures[static_cast<std::size_t>(t)];
      ready.fetch_add(1);
      while (ready.load() < threadCount) std::this_thread::yield();
      // Lookups and forcing, each thread starting at a different key.
      for (int j = 0; j < keyCount; ++j) {
        const int i = (j + t * keyCount / threadCount) % keyCount;
        const auto v = lookup(Key{i}, shared);
        if (!v || v->force() != std::int64_t{i} * i) ++failed;
      }
      // Iteration sees every entry once, with its forced value.
      std::int64_t keys = 0, values = 0;
      for (const auto& e : shared) {
        keys += e.key.id;
        values += e.value.force();
      }
      if (size(shared) != keyCount || keys != std::int64_t{keyCount} * (keyCount - 1) / 2) ++failed;
      if (values != std::int64_t{keyCount - 1} * keyCount * (2 * keyCount - 1) / 6) ++failed;
      // Derived maps share the nodes of the original and leave it as it was.
      const auto grown = insert(Key{keyCount + t}, std::int64_t{-t}, shared);
      const auto shrunk = delete_(Key{t}, grown);
      const auto doubled = map([](const std::int64_t& x) { return 2 * x; }, shrunk);
      if (size(shrunk) != keyCount || member(Key{t}, shrunk) || !member(Key{t}, shared)) ++failed;
      if (member(Key{keyCount + t}, shared) || at(doubled, Key{keyCount + t}) != -2 * t) ++failed;
      if (at(doubled, Key{keyCount - 1}) != 2 * std::int64_t{keyCount - 1} * (keyCount - 1))
        ++failed;
    });
  }
  for (auto& th : threads) th.join();

  for (int t = 0; t < threadCount; ++t)
    EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << "thread " << t;
  for (int i = 0; i < keyCount; ++i)
    ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "key " << i;
}

// A map built from a list keeps most leaves inside their branches' blocks; a block
// goes when its branch and the last of its leaves are gone, whichever thread lets go
// of them. Each thread deletes its own share of the keys from its copy, so every
// leaf ends up held by some threads and not others, and the threads drop their maps
// in whatever order they finish.
TEST(ConcurrentSharing, ThreadsLetGoOfAListBuiltMapInAnyOrder) {
  std::vector<std::pair<Key, int>> pairs;
  for (int i = 0; i < keyCount; ++i) pairs.emplace_back(Key{i}, i);
  auto built = fromList(pairs);
  std::atomic<int> ready{0};
  std::vector<int> failures(threadCount, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t, m = built]() mutable {
      ready.fetch_add(1);
      while (ready.load() < threadCount) std::this_thread::yield();
      for (int i = t; i < keyCount; i += threadCount) m = delete_(Key{i}, m);
      int& failed = failures[static_cast<std::size_t>(t)];
      for (int i = 0; i < keyCount; ++i) {
        const auto v = lookup(Key{i}, m);
        if (v.has_value() == (i % threadCount == t) || (v && v->force() != i)) ++failed;
      }
    });
  }
  built = HashMap<Key, int>();
  for (auto& th : threads) th.join();
  for (int t = 0; t < threadCount; ++t)
    EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
