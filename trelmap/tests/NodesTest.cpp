// Tests of the trie's nodes: chunk arithmetic, the node builders, size and null,
// and the identity of maps.
#include "Data/HashMap/Internal.hpp"
#include "Fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Data::HashMap::Internal;
namespace A = Data::HashMap::Internal::Array;

using fixture::Key;

namespace {

using Map = HashMap<Key, int>;

Map leafOf(std::uint64_t h, int id, int value) { return singleton(fixture::key(h, id), value); }

TEST(Nodes, ChunkBitAndSlotArithmetic) {
  // A 64-bit hash splits into twelve 5-bit chunks at shifts 0 to 55, and 64 - 60 leaves a short
  // last chunk, so its index is at most 15.
  EXPECT_EQ(index(~Hash{0}, 60), 15) << "only four bits remain at shift 60";
  EXPECT_EQ(index(0b1010'00000, 5), 0b1010);
  EXPECT_EQ(mask(0b1010'00000, 5), Bitmap{1} << 10);
  // The slot is the number of set bits below the given one: in 11 (binary 1011), bit 3 has bits 0
  // and 1 beneath it, hence slot 2.
  EXPECT_EQ(sparseIndex(11, 8), 2);
  EXPECT_EQ(sparseIndex(11, 1), 0);
  EXPECT_EQ(sparseIndex(0xffffffff, Bitmap{1} << 31), 31);
}

TEST(Nodes, KeyHashKeepsAllSixtyFourBits) {
  // Both expected hashes have the top bit set, so narrowing to 32 bits or dropping the sign bit
  // would show here.
  EXPECT_EQ(hash(std::int64_t{-1}), ~Hash{0});
  EXPECT_EQ(hash(Key{0x8000000000000000, 1}), Hash{0x8000000000000000});
}

TEST(Nodes, EmptyAndSingletonSizes) {
  Map e;
  EXPECT_TRUE(null(e));
  EXPECT_EQ(size(e), 0);
  EXPECT_EQ(e.kind(), Kind::Empty);
  EXPECT_TRUE(ptrEq(e, empty<Key, int>())) << "one shared empty node";

  Map one = leafOf(7, 1, 10);
  EXPECT_FALSE(null(one));
  EXPECT_EQ(size(one), 1);
  ASSERT_EQ(one.kind(), Kind::Leaf) << "a singleton is a lone Leaf, not a branch";
  EXPECT_EQ(one.hash(), 7u);
  EXPECT_EQ(one.leaf().key.id, 1);
  EXPECT_EQ(one.leaf().value.force(), 10);
}

TEST(Nodes, SizeCountsEveryEntryOfABucketAndWalksBranches) {
  auto bucket = Map::Collision(5, A::fromList(3, std::vector{L(Key{5, 1}, support::Lazy<int>(1)),
                                                             L(Key{5, 2}, support::Lazy<int>(2)),
                                                             L(Key{5, 3}, support::Lazy<int>(3))}));
  EXPECT_EQ(size(bucket), 3);
  // Bits 0 and 2 stand for two children, packed into slots 0 and 1. The size is the bucket's 3
  // entries plus the Leaf's 1.
  auto branch = Map::BitmapIndexed(0b101, A::pair(bucket, leafOf(2, 9, 9)));
  EXPECT_EQ(size(branch), 4);
}

TEST(Nodes, TwoBuildsAChainWhereTheHashesAgree) {
  // 0 and 0x8000000000000000 agree in every chunk up to shift 55 and differ only at 60.
  Map other = leafOf(0x8000000000000000, 2, 20);
  Map m = two<Key, int>(0, 0, Key{0, 1}, support::Lazy<int>(10), 0x8000000000000000, other);
  // A second handle walks down the chain while m stays at the root for the final size check.
  Map node = m;
  // At each of these twelve levels, shifts 0 to 55, both hashes have chunk 0, so the node has
  // bitmap 1 and a single child.
  for (int level = 0; level < 12; ++level) {
    ASSERT_EQ(node.kind(), Kind::BitmapIndexed) << "level " << level;
    EXPECT_EQ(node.bitmap(), 1u);
    ASSERT_EQ(node.children().size(), 1);
    node = node.children()[0];
  }
  ASSERT_EQ(node.kind(), Kind::BitmapIndexed);
  // At shift 60 the chunks are 0 and 8, so the bitmap is 1 + 256 = 0x101.
  EXPECT_EQ(node.bitmap(), 0x101u);
  ASSERT_EQ(node.children().size(), 2);
  EXPECT_EQ(node.children()[0].kind(), Kind::Leaf);
  EXPECT_EQ(node.children()[0].leaf().key.id, 1) << "the new leaf has chunk 0";
  EXPECT_TRUE(ptrEq(node.children()[1], other)) << "node 2 is stored as passed (chunk 8)";
  EXPECT_EQ(size(m), 2);
}

TEST(Nodes, TwoOrdersTheChildrenByChunk) {
  struct Case {
    Hash newHash, otherHash;
    int newSlot;
  };
  // Slots follow chunk order, not argument order: new hash 3 beside 1 gives bitmap binary 1010 and
  // slot 1, while 1 beside 3 takes slot 0. The pair 31 and 0 covers the highest and lowest bits.
  for (auto c : {Case{3, 1, 1}, Case{1, 3, 0}, Case{31, 0, 1}}) {
    Map other = leafOf(c.otherHash, 2, 0);
    Map m =
        two<Key, int>(0, c.newHash, Key{c.newHash, 1}, support::Lazy<int>(0), c.otherHash, other);
    ASSERT_EQ(m.kind(), Kind::BitmapIndexed);
    EXPECT_EQ(m.bitmap(), mask(c.newHash, 0) | mask(c.otherHash, 0));
    EXPECT_EQ(m.children()[c.newSlot].leaf().key.id, 1) << c.newHash;
    EXPECT_TRUE(ptrEq(m.children()[1 - c.newSlot], other));
  }
}

TEST(Nodes, BitmapIndexedOrFullMakesFullOnlyForAllThirtyTwoBits) {
  auto childrenOf = [](int n) {
    // Every slot of the undefined array has to be written before the freeze, and n must equal the
    // number of set bits in the bitmap it is paired with.
    auto arr = A::newUndefined<Map>(n);
    for (int i = 0; i < n; ++i) A::write(arr, i, leafOf(static_cast<Hash>(i), i, i));
    return A::unsafeFreeze(arr);
  };
  struct Case {
    Bitmap bitmap;
    int children;
    Kind kind;
  };
  // The two 31-child cases lack the highest and the lowest bit in turn, so a gap at either end
  // must keep the node BitmapIndexed.
  for (auto c : {Case{0xffffffff, 32, Kind::Full}, Case{0x7fffffff, 31, Kind::BitmapIndexed},
                 Case{0xfffffffe, 31, Kind::BitmapIndexed}}) {
    Map m = bitmapIndexedOrFull<Key, int>(c.bitmap, childrenOf(c.children));
    EXPECT_EQ(m.kind(), c.kind) << std::hex << c.bitmap;
    EXPECT_EQ(size(m), c.children);
  }
}

TEST(Nodes, CollisionKeepsTheFirstEntryFirst) {
  Map m = collision<Key, int>(9, L(Key{9, 1}, support::Lazy<int>(1)),
                              L(Key{9, 2}, support::Lazy<int>(2)));
  ASSERT_EQ(m.kind(), Kind::Collision);
  EXPECT_EQ(m.hash(), 9u);
  EXPECT_EQ(m.entries()[0].key.id, 1);
  EXPECT_EQ(m.entries()[1].key.id, 2);
}

TEST(Nodes, ValuesStayDeferredUntilUsed) {
  // The deferred value captures this counter by reference, so the counter is declared first and
  // outlives the map.
  int runs = 0;
  Map m = singleton(Key{1, 1}, support::Lazy<int>::defer([&] { return ++runs; }));
  EXPECT_EQ(size(m), 1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(m.leaf().value.force(), 1);
  EXPECT_EQ(runs, 1);
}

TEST(Nodes, AMapMovedFromReadsAsEmpty) {
  Map a = leafOf(1, 1, 1);
  Map b = std::move(a);
  EXPECT_EQ(size(b), 1);
  EXPECT_TRUE(null(a));  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_EQ(size(a), 0);
  // A moved-from map can be assigned again and then reads like any other.
  a = b;
  EXPECT_EQ(size(a), 1);
}

TEST(Nodes, IdentityIsTheSharedNode) {
  Map a = leafOf(1, 1, 1);
  Map b = a;
  Map c = leafOf(1, 1, 1);
  EXPECT_TRUE(ptrEq(a, b));
  EXPECT_FALSE(ptrEq(a, c)) << "equal contents, different nodes";
}

TEST(Nodes, LookupResCarriesValueAndPosition) {
  auto absent = LookupRes<int>::Absent();
  EXPECT_FALSE(absent.present());
  // Position -1 is what a lookup reports for a lone Leaf, so it must come back unchanged and still
  // count as present.
  auto present = LookupRes<int>::Present(support::Lazy<int>(4), -1);
  ASSERT_TRUE(present.present());
  EXPECT_EQ(present.value().force(), 4);
  EXPECT_EQ(present.position(), -1);
}

}  // namespace
