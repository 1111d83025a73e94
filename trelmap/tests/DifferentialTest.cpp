// Random sequences of keyed updates on a map and on std::unordered_map must end with
// the same contents, and every intermediate map must keep the trie's invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;
using fixture::Lazy;
using fixture::Map;

namespace {

// Keys 0..199; every seventh key shares one full hash, and others share low chunks.
fixture::Key keyOf(int id) {
  if (id % 7 == 0) return key(0xabc, id);
  std::uint64_t h = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ULL;
  if (id % 5 == 0) h = (h << 20) | 0xabc;  // agrees with the bucket in its low 20 bits
  return key(h, id);
}

TEST(Differential, KeyedUpdatesAgreeWithUnorderedMap) {
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<int> anyKey(0, 199), anyOp(0, 5), anyValue(-1000, 1000);
  Map m;
  std::unordered_map<int, int> ref;
  // Copies kept aside: updates of m, in place or not, must never show through them.
  std::vector<std::pair<Map, std::unordered_map<int, int>>> snapshots;
  for (int step = 0; step < 6000; ++step) {
    if (step % 500 == 0) snapshots.emplace_back(m, ref);
    const int id = anyKey(rng);
    const fixture::Key k = keyOf(id);
    switch (anyOp(rng)) {
      case 0: {  // the map given up half of the time
        int v = anyValue(rng);
        m = step % 2 ? insert(k, v, std::move(m)) : insert(k, v, m);
        ref[id] = v;
        break;
      }
      case 1:
        m = step % 2 ? delete_(k, std::move(m)) : delete_(k, m);
        ref.erase(id);
        break;
      case 2: {  // alter: toggle presence
        m = alter([&](const DeferredLookup<int>& old) -> Stored<int> {
          if (old.force()) return std::nullopt;
          return Lazy(id);
        }, k, m);
        if (ref.count(id)) ref.erase(id); else ref[id] = id;
        break;
      }
      case 3:
        m = adjust([](int v) { return v * 2 + 1; }, k, m);
        if (auto it = ref.find(id); it != ref.end()) it->second = it->second * 2 + 1;
        break;
      case 4: {  // insertWith through the deferred combination
        int v = anyValue(rng);
        m = insertWith([](int a, int b) { return a - b; }, k, v, m);
        if (auto it = ref.find(id); it != ref.end()) it->second = v - it->second; else ref[id] = v;
        break;
      }
      case 5: {  // rebuild from a list of the current entries plus a few pairs
        std::vector<std::pair<fixture::Key, int>> pairs;
        for (auto [rid, v] : ref) pairs.emplace_back(keyOf(rid), v);
        std::shuffle(pairs.begin(), pairs.end(), rng);
        for (int extra = 0; extra < 3; ++extra) {
          int eid = anyKey(rng), v = anyValue(rng);
          pairs.emplace_back(keyOf(eid), v);
          ref[eid] = v;
        }
        m = fromList(pairs);
        break;
      }
    }
    ASSERT_EQ(fixture::invariantViolation(m), "") << "step " << step;
    ASSERT_EQ(size(m), static_cast<std::int64_t>(ref.size())) << "step " << step;
  }
  snapshots.emplace_back(m, ref);
  for (const auto& [map, expected] : snapshots) {
    ASSERT_EQ(size(map), static_cast<std::int64_t>(expected.size()));
    for (int id = 0; id < 200; ++id) {
      auto v = lookup(keyOf(id), map);
      auto it = expected.find(id);
      ASSERT_EQ(v.has_value(), it != expected.end()) << id;
      if (v) EXPECT_EQ(v->force(), it->second) << id;
    }
  }
}

}  // namespace
