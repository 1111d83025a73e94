// The value-strict map against std::unordered_map: random sequences of every strict
// operation on keys of which about a fifth share full hashes. After every operation
// the contents must agree, every node invariant must hold and no stored value may be
// pending; copies kept aside must never change.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "StrictFixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;
using fixture::Lazy;
using fixture::Map;
namespace Strict = fixture::Strict;

namespace {

using Model = std::unordered_map<int, int>;

constexpr int keyCount = 300;

// Ids divisible by 5 fall into three full hashes (buckets); ids divisible by 3 agree
// with the first bucket in their low 15 bits, so they meet it deep in the trie. Ids
// divisible by 7 agree with one of the buckets in their low 60 bits and differ in the
// top ones (the deepest branch level parts them), and collide among themselves.
fixture::Key keyOf(int id) {
  if (id % 5 == 0) return key(0x5a5a5 + static_cast<std::uint64_t>(id % 3) * 0x100000, id);
  if (id % 7 == 0)
    return key((0x5a5a5 + static_cast<std::uint64_t>(id % 3) * 0x100000) |
                   (static_cast<std::uint64_t>(1 + id / 7 % 3) << 60),
               id);
  std::uint64_t h = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ULL;
  if (id % 3 == 0) h = (h << 15) | (0x5a5a5 & 0x7fff);
  return key(h, id);
}

Model contents(const Map& m) {
  Model out;
  for (const auto& e : m) out.emplace(e.key.id, *e.value);
  return out;
}

// A random map of up to n entries and its model.
std::pair<Map, Model> randomMap(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> anyKey(0, keyCount - 1), anyValue(-1000, 1000);
  std::vector<std::pair<fixture::Key, int>> pairs;
  Model model;
  for (int i = 0; i < n; ++i) {
    int id = anyKey(rng), v = anyValue(rng);
    pairs.emplace_back(keyOf(id), v);
    model[id] = v;
  }
  return {Strict::fromList(pairs), model};
}

TEST(StrictDifferential, EveryOperationAgreesWithUnorderedMap) {
  std::mt19937 rng(20261217);
  std::uniform_int_distribution<int> anyKey(0, keyCount - 1), anyOp(0, 13), anyValue(-1000, 1000),
      anySize(0, 40);
  Map m;
  Model ref;
  std::vector<std::pair<Map, Model>> snapshots;
  for (int step = 0; step < 4000; ++step) {
    if (step % 400 == 0) snapshots.emplace_back(m, ref);
    const int id = anyKey(rng), v = anyValue(rng);
    const fixture::Key k = keyOf(id);
    const auto it = ref.find(id);
    const bool present = it != ref.end();
    const int op = anyOp(rng);
    switch (op) {
      case 0:  // a pending value, forced as it is stored; the map given up half of the time
        m = step % 2 ? Strict::insert(k, Lazy::defer([v] { return v; }), std::move(m))
                     : Strict::insert(k, Lazy::defer([v] { return v; }), m);
        ref[id] = v;
        break;
      case 1:
        m = Strict::insertWith([](int x, int old) { return x - old; }, k, v, m);
        ref[id] = present ? v - it->second : v;
        break;
      case 2:
        m = Strict::adjust([](int old) { return old * 2 + 1; }, k, m);
        if (present) it->second = it->second * 2 + 1;
        break;
      case 3:  // alter: toggle presence
        m = Strict::alter(
            [v](const DeferredLookup<int>& old) -> std::optional<int> {
              if (old.force()) return std::nullopt;
              return v;
            },
            k, m);
        if (present)
          ref.erase(it);
        else
          ref[id] = v;
        break;
      case 4:  // update: drop odd values, halve even ones
        m = Strict::update(
            [](int old) -> std::optional<int> {
              if (old % 2) return std::nullopt;
              return old / 2;
            },
            k, m);
        if (present) {
          if (it->second % 2)
            ref.erase(it);
          else
            it->second /= 2;
        }
        break;
      case 5: {  // alterF in the optional functor: always store old + v (v when absent)
        auto r = Strict::alterF(
            [v](const DeferredLookup<int>& old) {
              const auto& stored = old.force();
              return std::optional<std::optional<int>>(
                  std::optional<int>(stored ? **stored + v : v));
            },
            k, m);
        m = *r;
        ref[id] = present ? it->second + v : v;
        break;
      }
      case 6: {  // alterFEager deleting a present key, inserting an absent one
        auto r = Strict::alterFEager(
            [v](const Stored<int>& old) {
              return std::optional<std::optional<int>>(old ? std::nullopt : std::optional<int>(v));
            },
            k, m);
        m = *r;
        if (present)
          ref.erase(it);
        else
          ref[id] = v;
        break;
      }
      case 7: {
        m = Strict::unsafeInsertWithKey(
            [](const fixture::Key& key, int x, int old) { return x + old + key.id; }, k, v,
            std::move(m));
        ref[id] = present ? v + it->second + id : v;
        break;
      }
      case 8: {
        auto [other, model] = randomMap(rng, anySize(rng));
        m = Strict::unionWith([](int a, int b) { return a * 2 - b; }, m, other);
        for (auto [oid, ov] : model) {
          auto [at, added] = ref.emplace(oid, ov);
          if (!added) at->second = at->second * 2 - ov;
        }
        break;
      }
      case 9: {
        auto [other, model] = randomMap(rng, anySize(rng) * 5);
        m = Strict::intersectionWithKey(
            [](const fixture::Key& key, int a, int b) { return a + b + key.id; }, m, other);
        Model kept;
        for (auto [rid, rv] : ref)
          if (auto at = model.find(rid); at != model.end())
            kept.emplace(rid, rv + at->second + rid);
        ref = kept;
        break;
      }
      case 10: {
        auto [other, model] = randomMap(rng, anySize(rng));
        m = Strict::differenceWith(
            [](int a, int b) -> std::optional<int> {
              if ((a + b) % 3 == 0) return std::nullopt;
              return a - b;
            },
            m, other);
        Model kept;
        for (auto [rid, rv] : ref) {
          auto at = model.find(rid);
          if (at == model.end())
            kept.emplace(rid, rv);
          else if ((rv + at->second) % 3 != 0)
            kept.emplace(rid, rv - at->second);
        }
        ref = kept;
        break;
      }
      case 11:
        m = Strict::mapMaybeWithKey(
            [](const fixture::Key& key, int x) -> std::optional<int> {
              if ((x + key.id) % 7 == 0) return std::nullopt;
              return x + 1;
            },
            m);
        std::erase_if(ref, [](const auto& e) { return (e.second + e.first) % 7 == 0; });
        for (auto& e : ref) ++e.second;
        break;
      case 12:
        m = Strict::map([](int x) { return x % 500; }, m);
        for (auto& e : ref) e.second %= 500;
        break;
      case 13: {  // rebuild from the current entries plus a few repeated and new keys
        std::vector<std::pair<fixture::Key, int>> pairs;
        for (auto [rid, rv] : ref) pairs.emplace_back(keyOf(rid), rv);
        std::shuffle(pairs.begin(), pairs.end(), rng);
        for (int extra = 0; extra < 4; ++extra) {
          int eid = anyKey(rng), ev = anyValue(rng);
          pairs.emplace_back(keyOf(eid), ev);
          auto [at, added] = ref.emplace(eid, ev);
          if (!added) at->second = ev * 3 + at->second;
        }
        m = Strict::fromListWith([](int later, int earlier) { return later * 3 + earlier; }, pairs);
        break;
      }
    }
    ASSERT_EQ(fixture::invariantViolation(m), "") << "step " << step << " op " << op;
    ASSERT_EQ(fixture::pendingValue(m), "") << "step " << step << " op " << op;
    ASSERT_EQ(size(m), static_cast<std::int64_t>(ref.size())) << "step " << step << " op " << op;
    ASSERT_EQ(contents(m), ref) << "step " << step << " op " << op;
  }
  for (const auto& [map, expected] : snapshots) ASSERT_EQ(contents(map), expected);
}

}  // namespace
