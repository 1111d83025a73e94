// Tests of the boxed arrays' instances: the algebra against Python list semantics,
// equality and ordering with their evaluation order and tie rules, folds, the
// alternative, zips, repetition, traversal under an applicative, and overflow.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"

#include <gtest/gtest.h>

#include "Helpers.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Data::Primitive::Array;
using V = std::vector<int>;

using prim_test::fatal;
using prim_test::forced;

namespace {

// Fixed inputs are run through the array operations and the results compared with hand-written or
// precomputed values. A table drives the algebra tests: each row supplies two source lists and the
// expected outcome of every operation on them. Other tests count calls, raise from chosen elements
// or compare storage, because evaluation order, laziness and sharing do not show in the resulting
// values. Arrays whose slots are deferred go through forced or force before they are compared,
// while plain ones go through toList. Failures are checked by the text that fatal returns.
Array<int> arr(const V& xs) { return arrayFromList(xs); }

// Generated once with Python 3 from the lists a and b:
//   ap = [x*10+y for x in a for y in b]   apRight = [y for x in a for y in b]
//   apLeft = [x for x in a for y in b]    bind = [z for x in a for z in [x]*x]
//   zip = [x*10+y for x, y in zip(a, b)]  stimes3 = a*3   alt = a+b
//   cmp = (a > b) - (a < b)
struct Row {
  // The rows below fill these fields by position, so a field moved or inserted here shifts every
  // later list. For a = {3, 1, 2} and b = {2, 2}, ap starts with 3*10+2 = 32 and has 3*2 = 6
  // entries, while zip stops after the shorter list with {32, 12}.
  V a, b, ap, apRight, apLeft, bind, zip, stimes3, alt;
  // Holds -1, 0 or 1 for a below, equal to or above b in lexicographic order; {1} against {0, 5,
  // 1, 4} is 1 because the first elements decide before the lengths do.
  int cmp;
};
// The rows pair each of five lists with each of the five, 25 in all. The lists cover no elements,
// one element, unsorted values, duplicates, and a zero, for which bind contributes nothing.
const Row table[] = {
    {{}, {}, {}, {}, {}, {}, {}, {}, {}, 0},
    {{}, {1}, {}, {}, {}, {}, {}, {}, {1}, -1},
    {{}, {3, 1, 2}, {}, {}, {}, {}, {}, {}, {3, 1, 2}, -1},
    {{}, {2, 2}, {}, {}, {}, {}, {}, {}, {2, 2}, -1},
    {{}, {0, 5, 1, 4}, {}, {}, {}, {}, {}, {}, {0, 5, 1, 4}, -1},
    {{1}, {}, {}, {}, {}, {1}, {}, {1, 1, 1}, {1}, 1},
    {{1}, {1}, {11}, {1}, {1}, {1}, {11}, {1, 1, 1}, {1, 1}, 0},
    {{1}, {3, 1, 2}, {13, 11, 12}, {3, 1, 2}, {1, 1, 1}, {1}, {13}, {1, 1, 1}, {1, 3, 1, 2}, -1},
    {{1}, {2, 2}, {12, 12}, {2, 2}, {1, 1}, {1}, {12}, {1, 1, 1}, {1, 2, 2}, -1},
    {{1},
     {0, 5, 1, 4},
     {10, 15, 11, 14},
     {0, 5, 1, 4},
     {1, 1, 1, 1},
     {1},
     {10},
     {1, 1, 1},
     {1, 0, 5, 1, 4},
     1},
    {{3, 1, 2}, {}, {}, {}, {}, {3, 3, 3, 1, 2, 2}, {}, {3, 1, 2, 3, 1, 2, 3, 1, 2}, {3, 1, 2}, 1},
    {{3, 1, 2},
     {1},
     {31, 11, 21},
     {1, 1, 1},
     {3, 1, 2},
     {3, 3, 3, 1, 2, 2},
     {31},
     {3, 1, 2, 3, 1, 2, 3, 1, 2},
     {3, 1, 2, 1},
     1},
    {{3, 1, 2},
     {3, 1, 2},
     {33, 31, 32, 13, 11, 12, 23, 21, 22},
     {3, 1, 2, 3, 1, 2, 3, 1, 2},
     {3, 3, 3, 1, 1, 1, 2, 2, 2},
     {3, 3, 3, 1, 2, 2},
     {33, 11, 22},
     {3, 1, 2, 3, 1, 2, 3, 1, 2},
     {3, 1, 2, 3, 1, 2},
     0},
    {{3, 1, 2},
     {2, 2},
     {32, 32, 12, 12, 22, 22},
     {2, 2, 2, 2, 2, 2},
     {3, 3, 1, 1, 2, 2},
     {3, 3, 3, 1, 2, 2},
     {32, 12},
     {3, 1, 2, 3, 1, 2, 3, 1, 2},
     {3, 1, 2, 2, 2},
     1},
    {{3, 1, 2},
     {0, 5, 1, 4},
     {30, 35, 31, 34, 10, 15, 11, 14, 20, 25, 21, 24},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {3, 3, 3, 3, 1, 1, 1, 1, 2, 2, 2, 2},
     {3, 3, 3, 1, 2, 2},
     {30, 15, 21},
     {3, 1, 2, 3, 1, 2, 3, 1, 2},
     {3, 1, 2, 0, 5, 1, 4},
     1},
    {{2, 2}, {}, {}, {}, {}, {2, 2, 2, 2}, {}, {2, 2, 2, 2, 2, 2}, {2, 2}, 1},
    {{2, 2}, {1}, {21, 21}, {1, 1}, {2, 2}, {2, 2, 2, 2}, {21}, {2, 2, 2, 2, 2, 2}, {2, 2, 1}, 1},
    {{2, 2},
     {3, 1, 2},
     {23, 21, 22, 23, 21, 22},
     {3, 1, 2, 3, 1, 2},
     {2, 2, 2, 2, 2, 2},
     {2, 2, 2, 2},
     {23, 21},
     {2, 2, 2, 2, 2, 2},
     {2, 2, 3, 1, 2},
     -1},
    {{2, 2},
     {2, 2},
     {22, 22, 22, 22},
     {2, 2, 2, 2},
     {2, 2, 2, 2},
     {2, 2, 2, 2},
     {22, 22},
     {2, 2, 2, 2, 2, 2},
     {2, 2, 2, 2},
     0},
    {{2, 2},
     {0, 5, 1, 4},
     {20, 25, 21, 24, 20, 25, 21, 24},
     {0, 5, 1, 4, 0, 5, 1, 4},
     {2, 2, 2, 2, 2, 2, 2, 2},
     {2, 2, 2, 2},
     {20, 25},
     {2, 2, 2, 2, 2, 2},
     {2, 2, 0, 5, 1, 4},
     1},
    {{0, 5, 1, 4},
     {},
     {},
     {},
     {},
     {5, 5, 5, 5, 5, 1, 4, 4, 4, 4},
     {},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {0, 5, 1, 4},
     1},
    {{0, 5, 1, 4},
     {1},
     {1, 51, 11, 41},
     {1, 1, 1, 1},
     {0, 5, 1, 4},
     {5, 5, 5, 5, 5, 1, 4, 4, 4, 4},
     {1},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {0, 5, 1, 4, 1},
     -1},
    {{0, 5, 1, 4},
     {3, 1, 2},
     {3, 1, 2, 53, 51, 52, 13, 11, 12, 43, 41, 42},
     {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2},
     {0, 0, 0, 5, 5, 5, 1, 1, 1, 4, 4, 4},
     {5, 5, 5, 5, 5, 1, 4, 4, 4, 4},
     {3, 51, 12},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {0, 5, 1, 4, 3, 1, 2},
     -1},
    {{0, 5, 1, 4},
     {2, 2},
     {2, 2, 52, 52, 12, 12, 42, 42},
     {2, 2, 2, 2, 2, 2, 2, 2},
     {0, 0, 5, 5, 1, 1, 4, 4},
     {5, 5, 5, 5, 5, 1, 4, 4, 4, 4},
     {2, 52},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {0, 5, 1, 4, 2, 2},
     -1},
    {{0, 5, 1, 4},
     {0, 5, 1, 4},
     {0, 5, 1, 4, 50, 55, 51, 54, 10, 15, 11, 14, 40, 45, 41, 44},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {0, 0, 0, 0, 5, 5, 5, 5, 1, 1, 1, 1, 4, 4, 4, 4},
     {5, 5, 5, 5, 5, 1, 4, 4, 4, 4},
     {0, 55, 11, 44},
     {0, 5, 1, 4, 0, 5, 1, 4, 0, 5, 1, 4},
     {0, 5, 1, 4, 0, 5, 1, 4},
     0},
};

TEST(ArrayAlgebra, MatchesPythonListSemantics) {
  for (const Row& r : table) {
    const auto a = arr(r.a), b = arr(r.b);
    // Both source lists go into the failure message, since the loop otherwise gives no hint which
    // row failed.
    const std::string at = ::testing::PrintToString(r.a) + " " + ::testing::PrintToString(r.b);
    EXPECT_EQ(forced(liftA2([](int x, int y) { return x * 10 + y; }, a, b)), r.ap) << at;
    // The first step of the curried form: each x becomes a function waiting for y, so ap must
    // reproduce what liftA2 gave in one step. std::function gives the slots a type that can be
    // named.
    auto fs =
        fmap([](int x) { return std::function<int(int)>([x](int y) { return x * 10 + y; }); }, a);
    EXPECT_EQ(forced(ap(fs, b)), r.ap) << at;
    EXPECT_EQ(toList(apRight(a, b)), r.apRight) << at;
    EXPECT_EQ(toList(apLeft(a, b)), r.apLeft) << at;
    // The parentheses select the count-and-value constructor, so 3 yields {3, 3, 3} and 0 yields
    // an empty array. That gives bind pieces of unequal length to join: {3, 1, 2} becomes {3, 3,
    // 3, 1, 2, 2}.
    EXPECT_EQ(
        toList(bind(a, [](int x) { return arrayFromList(V(static_cast<std::size_t>(x), x)); })),
        r.bind)
        << at;
    EXPECT_EQ(forced(mzipWith([](int x, int y) { return x * 10 + y; }, a, b)), r.zip) << at;
    EXPECT_EQ(toList(stimes(3, a)), r.stimes3) << at;
    EXPECT_EQ(toList(alt(a, b)), r.alt) << at;
    // Joining a list of two arrays must agree with the two-argument alt, so both are held to the
    // same expected column.
    EXPECT_EQ(toList(mconcat(std::vector{a, b})), r.alt) << at;
    // Reduces the ordering to the table's sign: less gives 0 - 1 = -1, greater gives 1 - 0 = 1,
    // and equivalent gives 0.
    EXPECT_EQ(((a <=> b) > 0) - ((a <=> b) < 0), r.cmp) << at;
    // Equality and ordering are separate operations, and this ties them together: a == b must hold
    // exactly when the comparison gives 0.
    EXPECT_EQ(a == b, r.cmp == 0) << at;
  }
}

// fmap, <*>, liftA2 and mzipWith store each application unevaluated: the array is
// built without calling f, and a failing application raises only when its slot is
// read, every time it is read, while the other slots read normally.
TEST(ArrayAlgebra, DeferredApplicationsFailOnlyWhenRead) {
  // One counter serves both functions below, captured by reference, so it totals the applications
  // made through every array in this test.
  int calls = 0;
  auto half = [&calls](int x) {
    ++calls;
    if (x % 2 != 0) throw support::FatalError("odd " + std::to_string(x));
    return x / 2;
  };
  auto plus = [&calls](int x, int y) {
    ++calls;
    if (x == y) throw support::FatalError("same " + std::to_string(x));
    return x + y;
  };
  // The sizes differ on purpose. liftA2 yields 3*2 = 6 slots with the second array varying
  // fastest, so 3+3 lands in slot 2 and 4+4 in slot 5; mzipWith yields two slots, 2+3 and 3+4.
  const auto xs = arr({2, 3, 4});
  const auto ys = arr({3, 4});
  auto halves = fmap(half, xs);
  auto sums = liftA2(plus, xs, ys);
  auto zipped = mzipWith(plus, xs, ys);
  // The functions are themselves deferred slots here, so reading a slot of applied must first
  // force its function. With k = 0 the inner call is half(y), and half is captured by reference,
  // so it has to stay alive until the slots are read.
  auto fs = fmap(
      [&half](int k) { return std::function<int(int)>([&half, k](int y) { return half(k + y); }); },
      arr({0}));
  auto applied = ap(fs, xs);
  EXPECT_EQ(calls, 0) << "building calls nothing";
  ASSERT_EQ(halves.size(), 3);
  EXPECT_EQ(halves[0].force(), 1);
  EXPECT_EQ(halves[2].force(), 2);
  // The element 3 is odd, so its slot raises while its neighbours have already read normally. The
  // second read below must give the same message again.
  EXPECT_EQ(fatal([&] { (void)halves[1].force(); }), "odd 3");
  EXPECT_EQ(fatal([&] { (void)halves[1].force(); }), "odd 3") << "the failure is kept";
  // Refers to a slot in place rather than copying it; the arrays built above outlive the table.
  // The outcome is either the value as text or the expected failure message, which lets one loop
  // check both kinds.
  struct Slot {
    const support::Lazy<int>& slot;
    std::string outcome;
  };
  const Slot slots[] = {
      {sums[0], "5"},    {sums[1], "6"},        {sums[2], "same 3"}, {sums[3], "7"},
      {sums[4], "7"},    {sums[5], "same 4"},   {zipped[0], "5"},    {zipped[1], "7"},
      {applied[0], "1"}, {applied[1], "odd 3"}, {applied[2], "2"},
  };
  for (const auto& s : slots) {
    // If force raises, the assignment does not happen and got stays empty, which is how the loop
    // tells a failure from a value: the text of a number is not empty.
    std::string got;
    const std::string message = fatal([&] { got = std::to_string(s.slot.force()); });
    EXPECT_EQ(got.empty() ? message : got, s.outcome);
  }
  // Taken after every slot of sums has been read once, so another read of a computed slot must
  // leave the counter where it is.
  const int afterReading = calls;
  (void)sums[0].force();
  EXPECT_EQ(calls, afterReading) << "each slot runs its application once";
}

// fmap, liftA2 and mzipWith keep their function either copied into every slot (no
// captures, a function pointer) or as one counted copy for all slots (owned captures,
// state): either way every slot is f of its elements, outlives the caller's function
// and the source arrays, and a function with state has one state for all slots, in
// the order the slots are first read.
int tripled(int x) { return 3 * x; }
// Puts the first argument in the hundreds so a swap would show: joined(1, 3) is 103, while
// joined(3, 1) would be 301.
int joined(int x, int y) { return 100 * x + y; }

TEST(ArrayAlgebra, DeferredApplicationsKeepTheirFunctionHoweverItIsHeld) {
  using Lazy = support::Lazy<int>;
  const std::vector<int> offset(16, 1);  // heap storage, so a dangling copy is caught
  struct Case {
    const char* name;
    // Each builder returns after its function object and source arrays are gone, and the slots are
    // forced only afterwards. A slot that merely referred to any of them would read dead storage.
    std::function<Array<Lazy>()> build;
    V expected;
  };
  const Case cases[] = {
      {"fmap, no captures",
       [] {
         return fmap([](int x) { return tripled(x); }, arr({1, 2, 3}));
       },
       {3, 6, 9}},
      {"fmap, function pointer",
       [] {
         return fmap(&tripled, arr({1, 2, 3}));
       },
       {3, 6, 9}},
      {"fmap, owned capture",
       [&offset] {
         // A local copy that ends with this builder, so the returned slots depend on the copy held
         // inside the lambda. Each result is tripled(x) plus 1, as in 3*1+1 = 4.
         auto own = offset;
         return fmap([own](int x) { return tripled(x) + own[0]; }, arr({1, 2, 3}));
       },
       {4, 7, 10}},
      {"liftA2, function pointer",
       [] {
         return liftA2(&joined, arr({1, 2}), arr({3, 4}));
       },
       {103, 104, 203, 204}},
      {"liftA2, owned capture",
       [&offset] {
         auto own = offset;
         // Reads the last of the sixteen entries, where the fmap case reads the first, so both
         // ends of the captured storage are used. The first slot is 103+1 = 104.
         return liftA2([own](int x, int y) { return joined(x, y) + own[15]; }, arr({1, 2}),
                       arr({3, 4}));
       },
       {104, 105, 204, 205}},
      {"mzipWith, no captures",
       [] {
         // The third element has no partner and is dropped, leaving 105 and 206.
         return mzipWith([](int x, int y) { return joined(x, y); }, arr({1, 2, 3}), arr({5, 6}));
       },
       {105, 206}},
  };
  for (const auto& c : cases) EXPECT_EQ(forced(c.build()), c.expected) << c.name;

  // The state is a read counter, so values depend on the order of first reads. Slot 2 is read
  // first and gives 30+1 = 31, and slot 0 second, giving 10+2 = 12. With a counter per slot, slot
  // 0 would give 11.
  auto numbered = fmap([reads = 0](int x) mutable { return 10 * x + ++reads; }, arr({1, 2, 3}));
  // Copied before anything is read, so the values seen through it later must come from slots
  // shared with the original. Its slot 2 does not advance the counter, and slot 1, the third first
  // read, gives 20+3 = 23.
  const auto copy = numbered;
  EXPECT_EQ(numbered[2].force(), 31);
  EXPECT_EQ(numbered[0].force(), 12);
  EXPECT_EQ(copy[2].force(), 31) << "a copy shares the computed slot";
  EXPECT_EQ(copy[1].force(), 23);
}

TEST(ArrayAlgebra, BindAppliesFromTheLastPosition) {
  std::vector<int> calls;
  // Recording each argument separates the order of calls from the order of results: the function
  // sees 3, 2, 1, yet the output keeps position order.
  auto out = bind(arr({1, 2, 3}), [&](int x) {
    calls.push_back(x);
    return arrayFromList({x, x});
  });
  EXPECT_EQ(toList(out), (V{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(calls, (V{3, 2, 1}));
  auto none = bind(arr({1, 2}), [](int) { return emptyArray<int>(); });
  // Comparing arrayRaw checks which storage is used, not its contents: when every piece is empty,
  // bind must return the common empty array.
  EXPECT_EQ(none.arrayRaw, emptyArrayRaw<int>());
}

// Compares only the key, so equal elements can be told apart by their tag.
struct Keyed {
  int key;
  char tag;
  // The type offers == and < but no three-way comparison, so max, min, maximum and minimum have to
  // order arrays and elements through these two operators.
  bool operator==(const Keyed& o) const { return key == o.key; }
  bool operator<(const Keyed& o) const { return key < o.key; }
};

TEST(ArrayOrdering, TieRulesOfMaxMinMaximumMinimum) {
  auto x = arrayFromList({Keyed{1, 'x'}}), y = arrayFromList({Keyed{1, 'y'}});
  EXPECT_EQ(max(x, y)[0].tag, 'y') << "max of equal arrays is the second";
  EXPECT_EQ(min(x, y)[0].tag, 'x') << "min of equal arrays is the first";
  // The largest key, 5, appears at b and d, and the smallest, 1, at c and e, so the tag returned
  // shows which of two equal elements was kept.
  auto ks =
      arrayFromList({Keyed{2, 'a'}, Keyed{5, 'b'}, Keyed{1, 'c'}, Keyed{5, 'd'}, Keyed{1, 'e'}});
  EXPECT_EQ(maximum(ks).tag, 'd') << "maximum keeps the later of equal elements";
  EXPECT_EQ(minimum(ks).tag, 'c') << "minimum keeps the earlier of equal elements";
}

// An element whose comparison raises: shows which positions equality looks at.
struct Touchy {
  int v;
  bool operator==(const Touchy& o) const {
    // A negative value on either side is poisoned. Raising instead of returning false makes it
    // visible that a position was compared at all.
    if (v < 0 || o.v < 0) throw support::FatalError("compared a poisoned element");
    return v == o.v;
  }
};

TEST(ArrayOrdering, EqualityScansFromTheLastPosition) {
  // The first positions differ, so a scan from the front would answer false without reaching the
  // poisoned pair. The raised message therefore shows that the last position is compared first.
  auto a = arrayFromList({Touchy{1}, Touchy{-1}}), b = arrayFromList({Touchy{2}, Touchy{-1}});
  EXPECT_EQ(fatal([&] { (void)(a == b); }), "compared a poisoned element");
  auto shorter = arrayFromList({Touchy{-1}});
  EXPECT_FALSE(a == shorter) << "different counts compare nothing";
  // A proper prefix orders below the longer array. The next line shows that length matters only
  // after the common positions tie: 2 beats 1 although {2} is shorter.
  EXPECT_TRUE((arr({1, 2}) <=> arr({1, 2, 0})) < 0);
  EXPECT_TRUE((arr({2}) <=> arr({1, 5})) > 0);
  EXPECT_TRUE((arr({}) <=> arr({})) == 0);
}

// The lifted equality and order take the caller's element functions, over arrays of
// two element types; the small arrays have the same two names.
TEST(ArrayOrdering, LiftedEqualityAndOrderUnderTheirOwnNames) {
  namespace SA = Data::Primitive::SmallArray;
  // Relates an int to a string by length, so 2 matches "bc". No such == exists between the two
  // types, so the result must come from the function passed in.
  const auto sameLength = [](int n, const std::string& s) { return std::size_t(n) == s.size(); };
  const auto byLength = [](int n, const std::string& s) -> std::weak_ordering {
    return std::size_t(n) <=> s.size();
  };
  const auto ints = arr({1, 2});
  const auto words = arrayFromList({std::string("a"), std::string("bc")});
  // The first pair still matches and the second becomes 2 against length 3, which makes the arrays
  // unequal and the ordering less.
  const auto longer = arrayFromList({std::string("a"), std::string("bcd")});
  EXPECT_TRUE(liftEq(sameLength, ints, words));
  EXPECT_FALSE(liftEq(sameLength, ints, longer));
  EXPECT_FALSE(liftEq(sameLength, ints, arrayFromList({std::string("a")})));
  EXPECT_EQ(liftCompare(byLength, ints, words), std::weak_ordering::equivalent);
  EXPECT_EQ(liftCompare(byLength, ints, longer), std::weak_ordering::less);
  // Both shared positions tie, so the extra element alone makes the left side greater; its value 0
  // plays no part.
  EXPECT_EQ(liftCompare(byLength, arr({1, 2, 0}), words), std::weak_ordering::greater);
  const auto smallInts = SA::smallArrayFromList({1, 2});
  const auto smallWords = SA::smallArrayFromList({std::string("a"), std::string("bcd")});
  EXPECT_FALSE(SA::liftEq(sameLength, smallInts, smallWords));
  EXPECT_EQ(SA::liftCompare(byLength, smallInts, smallWords), std::weak_ordering::less);
}

TEST(ArrayFolds, OrderAndEdges) {
  const auto a = arr({1, 2, 3});
  // The rest arrives unevaluated and is forced inside the function, so the parentheses nest to the
  // right and the start value z ends up innermost.
  EXPECT_EQ(foldr(
                [](int x, const support::Lazy<std::string>& rest) {
                  return "(" + std::to_string(x) + rest.force() + ")";
                },
                std::string("z"), a),
            "(1(2(3z)))");
  EXPECT_EQ(foldl([](const support::Lazy<std::string>& acc,
                     int x) { return "(" + acc.force() + std::to_string(x) + ")"; },
                  std::string("z"), a),
            "(((z1)2)3)");
  // A lazy right fold that ignores its rest stops there.
  EXPECT_EQ(foldr([](int x, const support::Lazy<int>&) { return x; }, 0, a), 1);
  // The accumulator begins empty and takes elements from the last, growing through "3" and "32" to
  // "321". The foldlStrict case below starts at the front and gives "123".
  EXPECT_EQ(
      foldrStrict([](int x, std::string acc) { return acc + std::to_string(x); }, std::string(), a),
      "321");
  EXPECT_EQ(
      foldlStrict([](std::string acc, int x) { return acc + std::to_string(x); }, std::string(), a),
      "123");
  // Subtraction is not associative, so the grouping shows: from the right 1 - (2 - 3) = 2, from
  // the left (1 - 2) - 3 = -4.
  EXPECT_EQ(foldr1([](int x, int y) { return x - y; }, a), 1 - (2 - 3));
  EXPECT_EQ(foldl1([](int x, int y) { return x - y; }, a), (1 - 2) - 3);
  // With one element there is nothing to combine, so the element itself is returned and the
  // raising function must stay uncalled.
  EXPECT_EQ(foldr1([](int, int) -> int { throw std::logic_error("called"); }, arr({7})), 7);
  // String concatenation depends on order, so both foldMap forms must combine the pieces from
  // first to last.
  EXPECT_EQ(foldMap([](int x) { return std::to_string(x); }, a), "123");
  EXPECT_EQ(foldMapStrict([](int x) { return std::to_string(x); }, a), "123");
  EXPECT_EQ(fold(arrayFromList({std::string("a"), std::string("b")})), "ab");
  EXPECT_EQ(sum(a), 6);
  EXPECT_EQ(product(a), 6);
  EXPECT_TRUE(elem(2, a));
  EXPECT_FALSE(elem(2, arr({})));
  EXPECT_TRUE(null(arr({})));
  EXPECT_EQ(length(a), 3);
  // elem stops at the first match: the poisoned element after it is never compared.
  EXPECT_TRUE(elem(Touchy{4}, arrayFromList({Touchy{0}, Touchy{4}, Touchy{-1}})));
}

TEST(ArrayErrors, EachMessageIsRaisedByItsOperation) {
  const auto none = arr({});
  const auto some3 = arr({1, 2, 3});
  struct Case {
    std::function<void()> raise;
    const char* message;
  };
  // The size cases compare the list with the requested count: two elements fall short of 3 and
  // exceed 1. An empty list with size -1 counts as longer, since 0 is greater than -1, so it
  // shares the "greater" message. The folds and extremes fail on an empty array because they have
  // no start value, whereas some and many fail on one that has elements.
  const Case cases[] = {
      {[] {
         (void)arrayFromListN(3, V{1, 2});
       },
       "Data.Primitive.Array.fromListN: list length less than specified size"},
      {[] {
         (void)arrayFromListN(1, V{1, 2});
       },
       "Data.Primitive.Array.fromListN: list length greater than specified size"},
      {[] { (void)arrayFromListN(-1, V{}); },
       "Data.Primitive.Array.fromListN: list length greater than specified size"},
      {[] { (void)badTraverseValue<support::Lazy<int>>().force(); },
       "Data.Primitive.Array.traverse: bad indexing"},
      {[] { (void)badTraverseValue<int>(); }, "Data.Primitive.Array.traverse: bad indexing"},
      {[&] { stimes(-1, some3); }, "Data.Primitive.Array.stimes: negative multiplier"},
      {[&] { foldr1(std::plus<>{}, none); }, "Data.Primitive.Array.foldr1: empty array"},
      {[&] { foldl1(std::plus<>{}, none); }, "Data.Primitive.Array.foldl1: empty array"},
      {[&] { maximum(none); }, "Data.Primitive.Array.maximum: empty array"},
      {[&] { minimum(none); }, "Data.Primitive.Array.minimum: empty array"},
      {[&] { some(some3); }, "Data.Primitive.Array.some: infinite arrays are not well defined"},
      {[&] { many(some3); }, "Data.Primitive.Array.many: infinite arrays are not well defined"},
      {[] {
         (void)unsafeArrayFromListNStrict(2, 0, V{1, 2});
       },
       "Data.Primitive.Array.unsafeArrayFromListN': list length greater than specified size"},
  };
  for (const auto& c : cases) EXPECT_EQ(fatal(c.raise), c.message);
  // The raising site is recorded inside die.
  try {
    maximum(none);
  } catch (const support::FatalError& e) {
    auto chain = e.callStack().entries();
    // Checked with ASSERT so that an empty chain ends the test here instead of being indexed
    // below.
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].location.package, "primitive");
    EXPECT_EQ(chain[0].location.module, "Data.Primitive.Array");
    EXPECT_EQ(chain[0].location.file, "./Data/Primitive/Array.cpp");
  }
}

TEST(ArrayErrors, SizeProductsThatOverflowAreRefused) {
  // A large count shared by one storage: unsafeThawArray of a big empty-looking
  // array is not needed; the overflow is found before any allocation.
  const auto two = arr({1, 2});
  // This is 2^62, the smallest count for which two elements overflow: doubled it is 2^63, one more
  // than a signed 64-bit integer can hold.
  const std::int64_t big = std::numeric_limits<std::int64_t>::max() / 2 + 1;
  EXPECT_EQ(fatal([&] { stimes(big, two); }), "Data.Primitive.Array.stimes: size overflow");
  // This count does not fit a signed 64-bit integer and would turn into -1 if converted. Expecting
  // the overflow message, not the negative-multiplier one, requires it to be judged in its own
  // unsigned type.
  EXPECT_EQ(fatal([&] { stimes(std::numeric_limits<std::uint64_t>::max(), two); }),
            "Data.Primitive.Array.stimes: size overflow");
  // The products of two arrays overflow only for counts no machine can hold, so
  // they are checked through stimes-made counts' arithmetic helpers directly.
  EXPECT_EQ(fatal([&] { Data::Primitive::Array::detail::checkedMul("<*>", big, 2); }),
            "Data.Primitive.Array.<*>: size overflow");
  // The sum is again 2^63, one past the limit, and the operation name passed in becomes part of
  // the message.
  EXPECT_EQ(fatal([&] { Data::Primitive::Array::detail::checkedAdd(">>=", big, big); }),
            "Data.Primitive.Array.>>=: size overflow");
  // A narrow unsigned count type must work like any other. Below, zero repetitions give the common
  // empty storage, and repeating an empty array stays empty.
  EXPECT_EQ(toList(stimes(std::uint8_t{2}, two)), (V{1, 2, 1, 2}));
  EXPECT_EQ(stimes(0, two).arrayRaw, emptyArrayRaw<int>());
  EXPECT_EQ(stimes(3, arr({})).size(), 0);
}

TEST(ArrayAlternative, SomeManyAndFail) {
  EXPECT_EQ(some(arr({})).size(), 0);
  // Unlike some, many of an empty array is not empty: it has one slot, and that slot holds an
  // empty sequence. Two results are kept so their storage can be compared.
  auto m1 = many(arr({})), m2 = many(arr({}));
  ASSERT_EQ(m1.size(), 1);
  EXPECT_TRUE(m1[0].empty());
  EXPECT_EQ(m1.arrayRaw, m2.arrayRaw) << "the one-slot array is shared";
  EXPECT_EQ(fail<int>("ignored").arrayRaw, emptyArrayRaw<int>());
  EXPECT_EQ(toList(replaceAll(7, arr({1, 2}))), (V{7, 7}));
  // Both temporaries live until the comparison is finished, so the second cannot reuse the first
  // one's storage and hide a missing allocation.
  EXPECT_NE(pure(1).arrayRaw, pure(1).arrayRaw) << "pure is never shared";
}

TEST(ArrayZips, ZipAndUnzip) {
  // The result takes the shorter length, so 2 and 3 are dropped and the single pair is (1, 4).
  auto z = mzip(arr({1, 2, 3}), arr({4}));
  ASSERT_EQ(z.size(), 1);
  EXPECT_EQ(z[0], (std::pair<int, int>(1, 4)));
  auto [xs, ys] = munzip(mzip(arr({1, 2}), arr({3, 4})));
  EXPECT_EQ(toList(xs), (V{1, 2}));
  EXPECT_EQ(toList(ys), (V{3, 4}));
  // Even with no pairs, each half gets its own storage, unlike bind, stimes and fail, whose empty
  // results use the common empty array.
  auto [e1, e2] = munzip(Array<std::pair<int, int>>{});
  EXPECT_EQ(e1.size(), 0);
  EXPECT_NE(e1.arrayRaw, emptyArrayRaw<int>()) << "munzip makes two fresh arrays";
  EXPECT_NE(e1.arrayRaw, e2.arrayRaw);
}

TEST(ArrayFix, ElementIIsElementIOfFAppliedToItself) {
  using L = support::Lazy<int>;
  int calls = 0;
  // The function runs once to learn the count and again when element 0 is forced, which is why
  // calls goes from 1 to 2. The deferred element captures self by value because it is forced after
  // this call has returned.
  auto xs = mfix<int>([&](const L& self) {
    ++calls;
    return arrayFromList({L(1), L::defer([self] { return self.force() + 10; })});
  });
  ASSERT_EQ(sizeofArray(xs), 2);
  EXPECT_EQ(calls, 1) << "only the count is taken at once";
  EXPECT_EQ(xs[0].force(), 1);
  EXPECT_EQ(calls, 2);
  // Element 1 would be itself plus 10: it depends on its own value, and says so.
  EXPECT_THROW((void)xs[1].force(), support::FatalError);
}

// Here the count itself depends on self, and mfix needs the count before any element exists, so
// the forced argument raises. A function that ignores its argument passes, even when it returns an
// empty array.
TEST(ArrayFix, AFunctionThatNeedsItsArgumentFailsWithTheFixedMessage) {
  using L = support::Lazy<int>;
  try {
    (void)mfix<int>([](const L& self) { return stimes(self.force(), arrayFromList({L(0)})); });
    // Reached only if mfix returns normally, which would otherwise let the test pass without
    // checking the message.
    FAIL();
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "mfix for Data.Primitive.Array applied to strict function.");
  }
  EXPECT_EQ(sizeofArray(mfix<int>([](const L&) { return arrayFromList(std::vector<L>{}); })), 0);
}

TEST(ArrayTraverse, EveryResultGetsItsOwnArray) {
  // With no elements there are no choices to combine, so the vector holds exactly one result, an
  // empty array, not zero results.
  auto one = traverseArray([](int x) { return std::vector{x}; }, arr({}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 0);
  // Each element offers two choices, giving 2*2 = 4 arrays. The last position varies fastest: {1,
  // 2}, {1, 20}, {10, 2}, {10, 20}. Separate storage keeps filling one result from overwriting
  // another.
  auto four = traverseArray([](int x) { return std::vector{x, x * 10}; }, arr({1, 2}));
  ASSERT_EQ(four.size(), 4u);
  const std::vector<V> expected = {{1, 2}, {1, 20}, {10, 2}, {10, 20}};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(toList(four[i]), expected[i]);
  EXPECT_NE(four[0].arrayRaw, four[1].arrayRaw);
  // A failing optional stops calling f.
  int calls = 0;
  // The element 2 yields no value, so the whole result is empty and 3 is not visited, leaving the
  // counter at 2.
  auto failed = traverseArray(
      [&](int x) {
        ++calls;
        return x == 2 ? std::nullopt : std::optional<int>(x);
      },
      arr({1, 2, 3}));
  EXPECT_FALSE(failed.has_value());
  EXPECT_EQ(calls, 2);
  // Goes through the generic trait instead of the free function, checking that the array type is
  // registered there with the same behaviour.
  auto viaTrait = support::Traversable<Array<int>>::traverse(
      [](int x) { return std::optional<int>(x + 1); }, arr({1, 2}));
  EXPECT_EQ(toList(*viaTrait), (V{2, 3}));
}

// sequenceA and sequence run an array of applicative values (deferred ones from
// fmap included) in position order; mapM is traverse.
TEST(ArrayTraverse, SequenceAndMapM) {
  auto ok = arrayFromList({std::optional<int>(1), std::optional<int>(2)});
  EXPECT_EQ(toList(*sequenceA(ok)), (V{1, 2}));
  EXPECT_EQ(toList(*sequence(ok)), (V{1, 2}));
  EXPECT_FALSE(sequenceA(arrayFromList({std::optional<int>(1), std::optional<int>()})).has_value());
  // One choice is taken from each inner list, so {1, 2} and {3} give two arrays, {1, 3} and {2,
  // 3}.
  auto lists = sequenceA(arrayFromList({V{1, 2}, V{3}}));
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(toList(lists[0]), (V{1, 3}));
  EXPECT_EQ(toList(lists[1]), (V{2, 3}));

  std::vector<int> order;
  // Each slot is a deferred optional, so sequenceA must force it before it can inspect it. The
  // function logs its argument, which makes the order of forcing visible; the unsorted input tells
  // position order from value order.
  auto deferred = fmap(
      [&order](int x) {
        order.push_back(x);
        return std::optional<int>(x * 2);
      },
      arr({3, 1, 2}));
  EXPECT_EQ(toList(*sequenceA(deferred)), (V{6, 2, 4}));
  EXPECT_EQ(order, (V{3, 1, 2})) << "forced in position order";
  EXPECT_EQ(toList(*mapM([](int x) { return std::optional<int>(-x); }, arr({4, 5}))), (V{-4, -5}));
  // An empty array succeeds: the optional holds a value, an array of size 0, just as the vector
  // case above gives one result.
  EXPECT_EQ(sequenceA(Array<std::optional<int>>{})->size(), 0);
}

}  // namespace
