// Random sequences of keyed updates on a map and on std::unordered_map must end with
// the same contents, and every intermediate map must keep the trie's invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;
using fixture::Lazy;
using fixture::Map;

namespace {

using Snapshots = std::vector<std::pair<Map, std::unordered_map<int, int>>>;

// Every kept map holds exactly its expected entries among the keys keyOf(0..ids-1).
template <class KeyOf>
void expectSnapshots(const Snapshots& kept, KeyOf keyOf, int ids) {
  for (const auto& [map, expected] : kept) {
    ASSERT_EQ(fixture::invariantViolation(map), "");
    ASSERT_EQ(size(map), static_cast<std::int64_t>(expected.size()));
    for (int id = 0; id < ids; ++id) {
      auto v = lookup(keyOf(id), map);
      auto it = expected.find(id);
      ASSERT_EQ(v.has_value(), it != expected.end()) << id;
      if (v) {
        EXPECT_EQ(v->force(), it->second) << id;
      }
    }
  }
}

// Keys 0..199; every seventh key shares one full hash, and others share low chunks.
// Every eleventh key agrees with that bucket in its low 60 bits and differs in the top
// ones, so the deepest branch level parts them, and they collide among themselves.
fixture::Key keyOf(int id) {
  if (id % 7 == 0) return key(0xabc, id);
  if (id % 11 == 0) return key(0xabc | (static_cast<std::uint64_t>(1 + id / 11 % 3) << 60), id);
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
  Snapshots snapshots;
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
        m = alter(
            [&](const DeferredLookup<int>& old) -> Stored<int> {
              if (old.force()) return std::nullopt;
              return Lazy(id);
            },
            k, m);
        if (ref.count(id))
          ref.erase(id);
        else
          ref[id] = id;
        break;
      }
      case 3:
        m = adjust([](int v) { return v * 2 + 1; }, k, m);
        if (auto it = ref.find(id); it != ref.end()) it->second = it->second * 2 + 1;
        break;
      case 4: {  // insertWith through the deferred combination
        int v = anyValue(rng);
        m = insertWith([](int a, int b) { return a - b; }, k, v, m);
        if (auto it = ref.find(id); it != ref.end())
          it->second = v - it->second;
        else
          ref[id] = v;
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
  expectSnapshots(snapshots, keyOf, 200);
}

// Keys whose hashes fill one root chunk's subtree: 32 second-level chunks, so that
// one branch grows to Full and shrinks back; every ninth key shares its full hash
// with the key before it (a bucket), and branches hold Leaves beside sub-branches.
fixture::Key denseKeyOf(int id) {
  const auto at = static_cast<std::uint64_t>(id % 9 == 0 && id > 0 ? id - 1 : id);
  return key(0x3 | ((at % 32) << 5) | ((at / 32 % 3) << 10), id);
}

// Updates of a map given up change its unshared branches in place (a child written,
// added into spare room or taken out); the maps that share subtrees with it, made
// by persistent updates along the way, must keep their contents.
TEST(Differential, GivenUpUpdatesLeaveSharedSubtreesAlone) {
  std::mt19937 rng(16);
  std::uniform_int_distribution<int> anyKey(0, 95), anyOp(0, 9), anyValue(-1000, 1000);
  Map m;
  std::unordered_map<int, int> ref;
  Snapshots kept;
  for (int step = 0; step < 4000; ++step) {
    const int id = anyKey(rng);
    const fixture::Key k = denseKeyOf(id);
    const int op = anyOp(rng);
    if (op < 4) {
      const int v = anyValue(rng);
      m = insert(k, v, std::move(m));
      ref[id] = v;
    } else if (op < 8) {
      m = delete_(k, std::move(m));
      ref.erase(id);
    } else if (op == 8) {  // a persistent update: m's new path, the rest shared
      const int v = anyValue(rng);
      kept.emplace_back(m, ref);
      m = insert(k, v, m);
      ref[id] = v;
    } else {
      kept.emplace_back(m, ref);
    }
    ASSERT_EQ(fixture::invariantViolation(m), "") << "step " << step;
  }
  kept.emplace_back(m, ref);
  expectSnapshots(kept, denseKeyOf, 96);
}

// The kinds of the nodes of m with their bitmaps, in trie order.
std::string shapeOf(const Map& m) {
  switch (m.kind()) {
    case Kind::Empty: return "E";
    case Kind::Leaf: return "L";
    case Kind::Collision: return "C" + std::to_string(m.entries().size());
    case Kind::BitmapIndexed:
    case Kind::Full: {
      std::string out =
          (m.kind() == Kind::Full ? "F" : "B") + std::to_string(m.branchBitmap()) + "(";
      for (const auto& child : m.children()) out += shapeOf(child) + " ";
      return out + ")";
    }
  }
  return "?";
}

// What a child array holds: each child's shape and size, in slot order.
std::string contentsOf(const Map::Children& children) {
  std::string out;
  for (const auto& child : children)
    out += shapeOf(child) + "#" + std::to_string(size(child)) + " ";
  return out;
}

// A branch made by the walks shares one block with its child array, and the array's
// count keeps the block: an array held after its branch is gone (the map updated
// given up, then dropped) must keep its children, and while it is held the branch
// must not be changed in place.
TEST(Differential, ChildArraysOutliveTheirBranches) {
  std::mt19937 rng(1612);
  std::uniform_int_distribution<int> anyKey(0, 95), anyOp(0, 2), anyValue(-1000, 1000);
  Map m;
  std::unordered_map<int, int> ref;
  std::vector<std::pair<Map::Children, std::string>> held;
  for (int step = 0; step < 3000; ++step) {
    const int id = anyKey(rng);
    if (anyOp(rng) < 2) {
      const int v = anyValue(rng);
      m = insert(denseKeyOf(id), v, std::move(m));
      ref[id] = v;
    } else {
      m = delete_(denseKeyOf(id), std::move(m));
      ref.erase(id);
    }
    if (step % 41 == 0 && (m.kind() == Kind::BitmapIndexed || m.kind() == Kind::Full)) {
      const Map& inner = m.children()[0];
      const Map& branch =
          inner.kind() == Kind::BitmapIndexed || inner.kind() == Kind::Full ? inner : m;
      held.emplace_back(branch.children(), contentsOf(branch.children()));
    }
  }
  expectSnapshots({{m, ref}}, denseKeyOf, 96);
  m = Map();
  ASSERT_GT(held.size(), 10u);
  for (const auto& [children, contents] : held) EXPECT_EQ(contentsOf(children), contents);
}

// The same trie with every branch made again by the public builders, each child
// array in a block of its own.
Map rebuiltApart(const Map& m) {
  if (m.kind() != Kind::BitmapIndexed && m.kind() != Kind::Full) return m;
  std::vector<Map> children;
  for (const Map& c : m.children()) children.push_back(rebuiltApart(c));
  auto array = Data::HashMap::Internal::Array::fromList(static_cast<std::int64_t>(children.size()),
                                                        std::move(children));
  return m.kind() == Kind::Full ? Map::Full(std::move(array))
                                : Map::BitmapIndexed(m.bitmap(), std::move(array));
}

// Lookups pass Full branches that lead their block without reading them, and read
// every other branch: the same maps in both layouts, and mixed (one layout above the
// other), find the same entries.
TEST(Differential, LookupsAgreeThroughBranchesOfEitherLayout) {
  std::mt19937 rng(2412);
  std::uniform_int_distribution<int> anyKey(0, 2999);
  Map m;
  std::unordered_map<int, int> ref;
  for (int i = 0; i < 2000; ++i) {
    const int id = anyKey(rng);
    m = insert(keyOf(id), i, std::move(m));
    ref[id] = i;
  }
  ASSERT_EQ(m.kind(), Kind::Full);
  const Map apart = rebuiltApart(m);
  // A root in its block over children apart, and a root apart over children in
  // their blocks.
  Map blockOverApart = m;
  for (std::int64_t i = 0; i < 32; ++i)
    blockOverApart = detail::branchUpdated(blockOverApart, i, rebuiltApart(m.children()[i]));
  const Map apartOverBlock = Map::Full(Data::HashMap::Internal::Array::fromList(
      32, std::vector<Map>(m.children().begin(), m.children().end())));
  expectSnapshots({{m, ref}, {apart, ref}, {blockOverApart, ref}, {apartOverBlock, ref}}, keyOf,
                  3000);
}

// fromList sorts its pairs into trie order and makes every node once; the result
// must be what inserting the pairs one by one gives: the same nodes, the same key
// objects and values (the later of two equal keys, unless it brings the very value
// object a lone Leaf holds), the same bucket order, and the same equality calls.
TEST(Differential, FromListBuildsWhatInsertionBuilds) {
  std::mt19937 rng(1216);
  for (int round = 0; round < 120; ++round) {
    const int ids = round % 3 == 0 ? 96 : 200;
    auto keyFor = [&](int id) { return ids == 96 ? denseKeyOf(id) : keyOf(id); };
    std::uniform_int_distribution<int> anyKey(0, ids - 1), anySize(0, round % 4 == 0 ? 600 : 60);
    std::vector<std::pair<fixture::Key, Lazy>> pairs;
    std::unordered_map<int, Lazy> lastValue;
    const int n = anySize(rng);
    for (int i = 0; i < n; ++i) {
      const int id = anyKey(rng);
      fixture::Key k = keyFor(id);
      k.tag = "p" + std::to_string(i);
      // Now and then a repeated key brings the value object it already has.
      auto seen = lastValue.find(id);
      Lazy v = seen != lastValue.end() && i % 4 == 0 ? seen->second : fixture::cell(i);
      lastValue.insert_or_assign(id, v);
      pairs.emplace_back(std::move(k), std::move(v));
    }
    auto& log = fixture::Key::log();
    log.clear();
    Map inserted;
    for (const auto& [k, v] : pairs)
      inserted = unsafeInsert<fixture::Key, int>(k, v, std::move(inserted));
    auto insertionCalls = log;
    log.clear();
    const Map built = fromList(pairs);
    auto bulkCalls = log;
    ASSERT_EQ(fixture::invariantViolation(built), "") << round;
    ASSERT_EQ(shapeOf(built), shapeOf(inserted)) << round;
    ASSERT_EQ(fixture::entries(built), fixture::entries(inserted)) << round;
    std::sort(insertionCalls.begin(), insertionCalls.end());
    std::sort(bulkCalls.begin(), bulkCalls.end());
    ASSERT_EQ(bulkCalls, insertionCalls) << round;
  }
}

// fromList makes a branch's lone entries in the branch's own block, beside its
// sub-branches and buckets; such a Leaf may be shared by other maps, so the block
// must stay until the branch and every Leaf made in it are gone, in whatever order
// they go. Maps derived from the built one (persistently, and given up, which
// changes the derived map's own branches in place) and Leaves held on their own must
// keep their contents after the built map is dropped.
TEST(Differential, LeavesMadeInTheirBranchBlockOutliveIt) {
  std::mt19937 rng(1712);
  for (int round = 0; round < 24; ++round) {
    std::uniform_int_distribution<int> anyKey(0, 95), anyOp(0, 9), anyValue(-1000, 1000);
    std::vector<std::pair<fixture::Key, int>> pairs;
    std::unordered_map<int, int> ref;
    for (int i = 0; i < 20 + round * 3; ++i) {
      const int id = anyKey(rng), v = anyValue(rng);
      pairs.emplace_back(denseKeyOf(id), v);
      ref[id] = v;
    }
    Map built = fromList(pairs);
    std::vector<std::pair<Map, std::pair<int, int>>> leaves;
    std::vector<const Map*> todo{&built};
    while (!todo.empty()) {
      const Map* t = todo.back();
      todo.pop_back();
      if (t->kind() == Kind::Leaf) leaves.push_back({*t, {t->leaf().key.id, *t->leaf().value}});
      if (t->kind() == Kind::BitmapIndexed || t->kind() == Kind::Full)
        for (const Map& c : t->children()) todo.push_back(&c);
    }
    Snapshots kept{{built, ref}};
    Map m = built;
    for (int step = 0; step < 150; ++step) {
      const int id = anyKey(rng), op = anyOp(rng);
      if (op < 3) {
        const int v = anyValue(rng);
        m = insert(denseKeyOf(id), v, std::move(m));
        ref[id] = v;
      } else if (op < 7) {
        m = delete_(denseKeyOf(id), std::move(m));
        ref.erase(id);
      } else {
        kept.emplace_back(m, ref);
      }
    }
    kept.emplace_back(std::move(m), ref);
    built = Map();
    kept.erase(kept.begin());  // the built map's last holder
    std::shuffle(kept.begin(), kept.end(), rng);
    while (!kept.empty()) {
      expectSnapshots(kept, denseKeyOf, 96);
      kept.pop_back();
    }
    for (const auto& [leaf, entry] : leaves) {
      EXPECT_EQ(leaf.leaf().key.id, entry.first);
      EXPECT_EQ(*leaf.leaf().value, entry.second);
    }
  }
}

// Leaves too large to keep a short distance to their block's count are allocated
// on their own: the same map either way.
TEST(Differential, FromListOfLargeValuesBuildsWhatInsertionBuilds) {
  using Big = std::array<char, 3000>;
  std::vector<std::pair<std::int64_t, Big>> pairs;
  Data::HashMap::Internal::HashMap<std::int64_t, Big> inserted;
  for (std::int64_t i = 0; i < 200; ++i) {
    Big v{};
    v.fill(static_cast<char>(i));
    const std::int64_t k = i * 0x9E3779B97F4A7C15LL;
    pairs.emplace_back(k, v);
    inserted = insert(k, v, std::move(inserted));
  }
  const auto built = fromList(pairs);
  ASSERT_EQ(size(built), 200);
  for (const auto& [k, v] : pairs) EXPECT_EQ(*lookup(k, built)->force().data(), v[0]);
  EXPECT_TRUE(built == inserted);
}

using Ref = std::unordered_map<int, int>;

Map randomMap(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> anyKey(0, 199), anyValue(-1000, 1000);
  std::vector<std::pair<fixture::Key, int>> pairs;
  for (int i = 0; i < n; ++i) pairs.emplace_back(keyOf(anyKey(rng)), anyValue(rng));
  return fromList(pairs);
}

Ref contents(const Map& m) {
  Ref out;
  for (const auto& [k, v] : m) out.emplace(k.id, *v);
  return out;
}

// Bulk operations on random maps with colliding keys against the same work on
// std::unordered_map; every result must keep the trie's invariants.
TEST(Differential, BulkOperationsAgreeWithUnorderedMap) {
  std::mt19937 rng(8080);
  std::uniform_int_distribution<int> anySize(0, 150);
  for (int round = 0; round < 150; ++round) {
    const Map a = randomMap(rng, anySize(rng)), b = randomMap(rng, anySize(rng));
    const Ref ra = contents(a), rb = contents(b);
    ASSERT_EQ(size(a), static_cast<std::int64_t>(ra.size()));

    Ref u = ra, uw = ra, in, inw, diff, kept;
    for (auto [id, v] : rb) {
      u.emplace(id, v);
      auto [it, added] = uw.emplace(id, v);
      if (!added) it->second = it->second - v;
    }
    for (auto [id, v] : ra) {
      if (auto it = rb.find(id); it != rb.end()) {
        in.emplace(id, v);
        inw.emplace(id, v * 3 + it->second);
      } else {
        diff.emplace(id, v);
      }
      if (v % 3 != 0) kept.emplace(id, v);
    }
    Ref byHalf;  // mapKeys by id / 2: the later entry in a's trie order wins
    for (const auto& [k, v] : a) byHalf[k.id / 2] = *v;
    Ref composed;  // a's values, taken mod 200, looked up as ids in b
    for (auto [id, v] : ra)
      if (auto it = rb.find(((v % 200) + 200) % 200); it != rb.end())
        composed.emplace(id, it->second);

    const Map results[] = {
        union_(a, b),       unionWith([](int x, int y) { return x - y; }, a, b),
        intersection(a, b), intersectionWith([](int x, int y) { return x * 3 + y; }, a, b),
        difference(a, b),   filter([](const Lazy& v) { return *v % 3 != 0; }, a)};
    const Ref expected[] = {u, uw, in, inw, diff, kept};
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(fixture::invariantViolation(results[i]), "") << "round " << round << " op " << i;
      ASSERT_EQ(contents(results[i]), expected[i]) << "round " << round << " op " << i;
    }
    const auto halves = mapKeys([](const fixture::Key& k) { return keyOf(k.id / 2); }, a);
    ASSERT_EQ(fixture::invariantViolation(halves), "") << round;
    ASSERT_EQ(contents(halves).size(), byHalf.size()) << round;
    for (const auto& [k, v] : halves) ASSERT_EQ(byHalf.at(k.id), *v) << round;

    HashMap<fixture::Key, int> bcMap = b;
    const auto ac = compose(bcMap, map([](int v) { return keyOf(((v % 200) + 200) % 200); }, a));
    Ref gotComposed;
    for (const auto& [k, v] : ac) gotComposed.emplace(k.id, *v);
    ASSERT_EQ(gotComposed, composed) << round;
    ASSERT_EQ(isSubmapOf(intersection(a, b), a), true) << round;
    ASSERT_EQ(isSubmapOfBy([](int, int) { return true; }, a, union_(b, a)), true) << round;
  }
}

}  // namespace
