// Tests of lookup: hashes before keys, the searched key on the left, positions, and
// values handed out as stored.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;
using fixture::Lazy;
using fixture::Map;

namespace {

// Hash 2 + 2^40 equals hash 2 in its low 40 bits, so the bucket and the last Leaf share their path
// through shifts 0 to 35. They part at shift 40, where the bucket has chunk 0 and the Leaf chunk
// 1.
Map sample() {
  // A lone Leaf (hash 1), a three-entry bucket (hash 2) and a Leaf sharing low chunks.
  Map m;
  m = insert(key(1, 1), 10, m);
  // Insertion order fixes the bucket's order: ids 21, 22 and 23 take positions 0, 1 and 2, which
  // the tests below rely on.
  for (int id : {21, 22, 23}) m = insert(key(2, id), id, m);
  m = insert(key(2 + (Hash{1} << 40), 3), 30, m);
  return m;
}

TEST(Lookup, PositionsFromTheRecordingLookup) {
  Map m = sample();
  struct Case {
    fixture::Key k;
    bool present;
    // Index within the bucket, or -1 for a lone Leaf. For an absent key it is a filler that the
    // loop does not read.
    std::int64_t position;
    int value;
  };
  const Case cases[] = {
      {key(1, 1), true, -1, 10},
      {key(2, 21), true, 0, 21},
      {key(2, 23), true, 2, 23},
      {key(2, 99), false, 0, 0},
      {key(3, 1), false, 0, 0},
      {key(2 + (Hash{1} << 40), 3), true, -1, 30},
      {key(2 + (Hash{1} << 41), 21), false, 0, 0},
  };
  for (const auto& c : cases) {
    auto found = lookupRecordCollisionRaw(hash(c.k), c.k, m);
    ASSERT_EQ(bool(found), c.present) << c.k.id;
    auto res = lookupRecordCollision(hash(c.k), c.k, m);
    EXPECT_EQ(res.present(), c.present);
    if (!c.present) continue;
    EXPECT_EQ(found.position, c.position) << c.k.id;
    EXPECT_EQ(res.position(), c.position);
    EXPECT_EQ(found.value->force(), c.value);
  }
}

TEST(Lookup, KeysAreComparedOnlyWhenTheFullHashesAgree) {
  Map m = sample();
  struct Case {
    fixture::Key probe;
    // Expected (left tag, right tag) pairs. The probe's tag "p" comes first because the searched
    // key is the left operand.
    std::vector<std::pair<std::string, std::string>> calls;
  };
  const Case cases[] = {
      {key(1, 2, "p"), {{"p", "1"}}},                              // same hash as the Leaf, unequal
      {key(5, 1, "p"), {}},                                        // another hash: no call
      {key(2, 99, "p"), {{"p", "21"}, {"p", "22"}, {"p", "23"}}},  // bucket miss scans in order
      {key(2 + (Hash{1} << 62), 21, "p"), {}},  // reaches the bucket, differs in a high bit
      {key(2 + (Hash{1} << 41), 21, "p"), {}},  // its chunk at shift 40 is empty
  };
  for (const auto& c : cases) {
    // The log is shared by all keys and may hold earlier comparisons, so it is emptied right
    // before the probe.
    fixture::Key::log().clear();
    EXPECT_FALSE(member(c.probe, m));
    EXPECT_EQ(fixture::Key::log(), c.calls) << c.probe.hash;
  }
}

TEST(Lookup, EmptyMap) {
  Map e;
  EXPECT_FALSE(lookup(key(1, 1), e).has_value());
  EXPECT_FALSE(member(key(1, 1), e));
  EXPECT_EQ(findWithDefault(Lazy(7), key(1, 1), e), 7);
  EXPECT_THROW((void)at(e, key(1, 1)), support::FatalError);
}

TEST(Lookup, StoredValuesAreHandedOutUncomputed) {
  // Forcing this value throws, so the checks before the explicit force pass only if lookup leaves
  // it deferred.
  auto failing = Lazy::defer([]() -> int { throw std::runtime_error("value"); });
  Map m = insert(key(1, 1), failing, Map());
  EXPECT_TRUE(member(key(1, 1), m));
  auto v = lookup(key(1, 1), m);
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE(ptrEq(*v, failing));
  EXPECT_THROW((void)v->force(), std::runtime_error);
  EXPECT_TRUE(ptrEq(*atMaybe(m, key(1, 1)), failing));
  EXPECT_TRUE(ptrEq(*lookupHashed(1, key(1, 1), m), failing));

  Map ok = insert(key(1, 1), 5, Map());
  // A default that throws when forced shows that a present key leaves the default untouched.
  auto failingDefault = Lazy::defer([]() -> int { throw std::runtime_error("default"); });
  EXPECT_EQ(findWithDefault(failingDefault, key(1, 1), ok), 5);
  EXPECT_EQ(lookupDefault(failingDefault, key(1, 1), ok), 5);
  EXPECT_EQ(at(ok, key(1, 1)), 5);
}

TEST(Lookup, AtRaisesOnTheCallersChain) {
  Map m = sample();
  // The call to at must stay exactly two lines below this one, because its line number is compared
  // with the recorded startLine. Adding a line in between breaks the test.
  const int line = __LINE__ + 2;
  try {
    (void)at(m, key(9, 9));
    FAIL();
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.Internal.(!): key not found");
    auto chain = e.callStack().entries();
    // The chain runs from the innermost call outwards: error first, then the use of "!" in this
    // test.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].function, "error");
    EXPECT_EQ(chain[0].location.module, "Data.HashMap.Internal");
    EXPECT_EQ(chain[1].function, "!");
    EXPECT_EQ(chain[1].location.startLine, line) << "the default records the line that calls at";
  }
}

}  // namespace
