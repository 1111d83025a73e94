// Tests of the node arrays: building, copy-on-write, in-place building, maps,
// traversals, folds, the unwritten-slot error, and the allocator of nodes and blocks.
#include "Data/HashMap/Internal/Array.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Data::HashMap::Internal::Array;

namespace {

// Drives the node arrays through small examples that arr builds from vectors and list reads back,
// so expectations are plain lists. The copying operations must leave their argument as it was,
// while the in-place ones write to storage that a frozen array may share. Recording lambdas show
// how often and in which order the higher-order functions call them. The last tests use the block
// allocator directly, where each block is freed with the size it was allocated with.
Array<int> arr(std::vector<int> xs) { return fromList(static_cast<std::int64_t>(xs.size()), xs); }
std::vector<int> list(const Array<int>& a) { return toList(a); }

// Has to return void, because FAIL and ASSERT_EQ leave the function with a plain return. They
// leave only this helper, so the calling test carries on. An exception of another type is not
// caught here and fails the test.
void expectUndefined(auto&& read) {
  try {
    (void)read();
    FAIL() << "expected the undefined-element error";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.Internal.Array: Undefined element");
    auto chain = e.callStack().entries();
    // Guards the chain[0] reads below, which need at least one record.
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].function, "error");
    EXPECT_EQ(chain[0].location.module, "Data.HashMap.Internal.Array");
    EXPECT_EQ(chain[0].location.file, "./Data/HashMap/Internal/Array.cpp");
  }
}

TEST(Array, CopyOnWriteOperations) {
  struct Case {
    const char* name;
    std::vector<int> input;
    std::function<Array<int>(const Array<int>&)> op;
    std::vector<int> expected;
  };
  // An insert index may equal the length: inserting 9 at 2 into {1, 2} appends it.
  const Case cases[] = {
      {"insert at 0", {1, 2}, [](auto& a) { return insert(a, 0, 9); }, {9, 1, 2}},
      {"insert at end", {1, 2}, [](auto& a) { return insert(a, 2, 9); }, {1, 2, 9}},
      {"insert in middle", {1, 2}, [](auto& a) { return insert(a, 1, 9); }, {1, 9, 2}},
      {"insert into empty", {}, [](auto& a) { return insert(a, 0, 9); }, {9}},
      {"delete only slot", {5}, [](auto& a) { return delete_(a, 0); }, {}},
      {"delete middle", {1, 2, 3}, [](auto& a) { return delete_(a, 1); }, {1, 3}},
      {"snoc onto empty", {}, [](auto& a) { return snoc(a, 7); }, {7}},
      {"snoc", {1}, [](auto& a) { return snoc(a, 7); }, {1, 7}},
      {"update", {1, 2, 3}, [](auto& a) { return update(a, 1, 0); }, {1, 0, 3}},
      {"updateWithStrict",
       {1, 2, 3},
       [](auto& a) { return updateWithStrict(a, 2, [](int x) { return x * 10; }); },
       {1, 2, 30}},
  };
  for (const auto& c : cases) {
    Array<int> a = arr(c.input);
    Array<int> b = c.op(a);
    EXPECT_EQ(list(b), c.expected) << c.name;
    EXPECT_EQ(list(a), c.input) << c.name << ": the argument array is unchanged";
    // Different storage is required even where the length stays the same, as in update, because
    // other holders of the old array must not see the change.
    EXPECT_FALSE(unsafeSameArray(a, b)) << c.name;
  }
}

// The two ends are tried, slot 31 by update32 and slot 0 by update32WithStrict, where 0 - 100
// gives -100. Slot 30 and the source's own slot 31 show that nothing else moved.
TEST(Array, Update32CopiesExactlyThirtyTwoSlots) {
  std::vector<int> xs(32);
  for (int i = 0; i < 32; ++i) xs[i] = i;
  Array<int> a = arr(xs);
  Array<int> b = update32(a, 31, -1);
  Array<int> c = update32WithStrict(a, 0, [](int x) { return x - 100; });
  EXPECT_EQ(b[31], -1);
  EXPECT_EQ(b[30], 30);
  EXPECT_EQ(c[0], -100);
  EXPECT_EQ(a[31], 31);
  EXPECT_EQ(length(b), 32);
}

TEST(Array, UnwrittenSlotsRaiseWhenRead) {
  MArray<std::string> m = newUndefined<std::string>(2);
  write(m, 0, std::string("set"));
  EXPECT_EQ(read(m, 0), "set");
  expectUndefined([&] { return read(m, 1); });

  // Two values for three slots leave slot 2 unwritten, and both index and indexRaw must notice.
  Array<int> partial = fromList(3, std::vector{1, 2});
  EXPECT_EQ(partial[1], 2);
  expectUndefined([&] { return index(partial, 2); });
  expectUndefined([&] { return indexRaw(partial, 2); });
  // Copies of an unwritten slot stay unwritten rather than failing.
  Array<int> grown = insert(partial, 0, 0);
  EXPECT_EQ(grown[0], 0);
  // Inserting at 0 moved the unwritten slot from 2 to 3. The copy itself raised nothing; only this
  // read does.
  expectUndefined([&] { return grown[3]; });
}

TEST(Array, FromListRefusesAListLongerThanTheArray) {
  EXPECT_THROW((void)fromList(1, std::vector{1, 2}), support::FatalError);
}

TEST(Array, InPlaceBuilding) {
  MArray<int> m = new_(4, 0);
  Array<int> src = arr({1, 2, 3});
  // Copies two slots from index 1 of src to index 0 of m, so 2 and 3 replace the first two zeros.
  copy(src, 1, m, 0, 2);
  // The frozen array shares m's storage, and m is written again below. That works because list
  // copies the values out at once.
  EXPECT_EQ(list(unsafeFreeze(m)), (std::vector{2, 3, 0, 0}));
  // Source and target are the same array, but slots 0 to 1 and 2 to 3 do not overlap.
  copyM(m, 0, m, 2, 2);
  EXPECT_EQ(list(unsafeFreeze(m)), (std::vector{2, 3, 2, 3}));

  Array<int> trimmed = trim(m, 3);
  EXPECT_EQ(list(trimmed), (std::vector{2, 3, 2}));
  EXPECT_EQ(lengthM(m), 4) << "trim leaves the mutable array as it was";
  // Unlike trim, shrink shortens m itself, from four slots to one.
  shrink(m, 1);
  EXPECT_EQ(lengthM(m), 1);

  // Freezing and thawing share the storage; thaw copies.
  Array<int> frozen = unsafeFreeze(m);
  EXPECT_TRUE(unsafeSameArray(frozen, unsafeFreeze(unsafeThaw(frozen))));
  // Takes two slots from index 1, so copyOf starts as {2, 3} and the write makes it {99, 3}
  // without touching src.
  MArray<int> copyOf = thaw(src, 1, 2);
  write(copyOf, 0, 99);
  EXPECT_EQ(list(src), (std::vector{1, 2, 3}));
  EXPECT_EQ(list(unsafeFreeze(copyOf)), (std::vector{99, 3}));

  // run takes a function that returns a mutable array and gives back the frozen result.
  Array<int> built = run([] {
    MArray<int> x = new_(2, 5);
    write(x, 1, 6);
    return x;
  });
  EXPECT_EQ(list(built), (std::vector{5, 6}));

  Array<int> fresh = arr({1, 2});
  // Writes into an array that is already frozen, so each holder of the same storage would see the
  // 7. Here fresh is the sole holder.
  unsafeUpdateM(fresh, 0, 7);
  EXPECT_EQ(list(fresh), (std::vector{7, 2}));
}

TEST(Array, SameArray1ComparesSlotByDlotAndStopsAtTheFirstDifference) {
  int calls = 0;
  auto eq = [&](int x, int y) {
    ++calls;
    return x == y;
  };
  EXPECT_TRUE(sameArray1(eq, arr({}), arr({})));
  EXPECT_FALSE(sameArray1(eq, arr({1}), arr({1, 2})));
  // The two empty arrays needed no call either, so the count covers both checks above.
  EXPECT_EQ(calls, 0) << "different lengths compare no elements";
  EXPECT_FALSE(sameArray1(eq, arr({1, 5, 3}), arr({1, 6, 3})));
  // 1 and 1 match, 5 and 6 do not, and the third slots are never compared.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(sameArray1(eq, arr({1, 2}), arr({1, 2})));
}

TEST(Array, MapDefersEachApplicationAndMapStrictRunsInOrder) {
  std::vector<int> seen;
  auto lazy = map(
      [&](int x) {
        seen.push_back(x);
        return x * 2;
      },
      arr({1, 2, 3}));
  EXPECT_TRUE(seen.empty());
  // Forcing slot 2 applies the function to that element alone, so seen holds just 3.
  EXPECT_EQ(lazy[2].force(), 6);
  EXPECT_EQ(seen, (std::vector{3}));

  seen.clear();
  auto strict = mapStrict(
      [&](int x) {
        seen.push_back(x);
        return std::to_string(x);
      },
      arr({1, 2, 3}));
  EXPECT_EQ(seen, (std::vector{1, 2, 3}));
  EXPECT_EQ(strict[2], "3");
}

TEST(Array, FoldOrders) {
  std::string order;
  auto left = foldlStrict(
      [&](std::string acc, int x) {
        order += std::to_string(x);
        return acc + std::to_string(x);
      },
      std::string("z"), arr({1, 2, 3}));
  EXPECT_EQ(left, "z123");
  EXPECT_EQ(order, "123") << "foldlStrict applies f to the first slot first";
  order.clear();
  auto right = foldrStrict(
      [&](int x, std::string acc) {
        order += std::to_string(x);
        return std::to_string(x) + acc;
      },
      std::string("z"), arr({1, 2, 3}));
  EXPECT_EQ(right, "123z");
  EXPECT_EQ(order, "321") << "foldrStrict applies f to the last slot first";

  // Nests to the left: ((0 * 10 + 1) * 10 + 2) * 10 + 3 is 123.
  EXPECT_EQ(
      foldl([](support::Lazy<int> acc, int x) { return acc.force() * 10 + x; }, 0, arr({1, 2, 3})),
      123);
  // Nests to the right: 1 + 10 * (2 + 10 * (3 + 10 * 0)) is 321.
  EXPECT_EQ(foldr([](int x, support::Lazy<int> rest) { return x + 10 * rest.force(); }, 0,
                  arr({1, 2, 3})),
            321);
}

TEST(Array, LazyFoldsStopWhereTheStepIgnoresTheRest) {
  int calls = 0;
  // The outermost step of foldr gets the first element, 4. It never forces the rest, so the steps
  // for 5 and 6 do not run.
  int first = foldr(
      [&](int x, support::Lazy<int>) {
        ++calls;
        return x;
      },
      0, arr({4, 5, 6}));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(calls, 1);
  calls = 0;
  // In foldl the outermost step belongs to the last element, so 6 is seen first and the
  // accumulator is never forced.
  int last = foldl(
      [&](support::Lazy<int>, int x) {
        ++calls;
        return x;
      },
      0, arr({4, 5, 6}));
  EXPECT_EQ(last, 6);
  EXPECT_EQ(calls, 1) << "the outermost application comes first";
}

// A monoid that records how its values were combined.
struct Tree {
  // Written with parentheses and spaces, so the text shows the nesting as well as the order.
  std::string text;
};
}  // namespace

// A specialization of a template in support cannot be declared inside the unnamed namespace, so
// that is closed above and reopened below. It must also come before foldMap is first used with
// Tree.
template <>
struct support::Monoid<Tree> {
  // The visible "e" would show up in a result that had combined the empty value.
  static Tree mempty() { return {"e"}; }
  static Tree mappend(const Tree& a, const Tree& b) { return {"(" + a.text + " " + b.text + ")"}; }
};

namespace {

TEST(Array, FoldMapNestsToTheRightWithoutTheEmptyValue) {
  auto f = [](int x) { return Tree{std::to_string(x)}; };
  EXPECT_EQ(foldMap(f, arr({})).text, "e");
  EXPECT_EQ(foldMap(f, arr({1})).text, "1");
  // Ending the fold with mempty would give "(1 (2 (3 e)))" instead.
  EXPECT_EQ(foldMap(f, arr({1, 2, 3})).text, "(1 (2 3))");
}

TEST(Array, AllStopsAtTheFirstFalse) {
  int calls = 0;
  auto positive = [&](int x) {
    ++calls;
    return x > 0;
  };
  EXPECT_TRUE(all(positive, arr({})));
  EXPECT_FALSE(all(positive, arr({1, -1, 2})));
  // The empty array made no call; 1 passes, -1 fails, and 2 is not looked at.
  EXPECT_EQ(calls, 2);
}

TEST(Array, TraverseRunsEffectsInIndexOrder) {
  std::vector<int> effects;
  auto viaOptional = traverse(
      [&](int x) -> std::optional<int> {
        effects.push_back(x);
        return x > 0 ? std::optional(x * 2) : std::nullopt;
      },
      arr({1, 2, 3}));
  ASSERT_TRUE(viaOptional.has_value());
  EXPECT_EQ(list(*viaOptional), (std::vector{2, 4, 6}));
  EXPECT_EQ(effects, (std::vector{1, 2, 3}));

  effects.clear();
  auto failed = traverse(
      [&](int x) {
        effects.push_back(x);
        return x == 2 ? std::nullopt : std::optional(x);
      },
      arr({1, 2, 3}));
  EXPECT_FALSE(failed.has_value());
  EXPECT_EQ(effects, (std::vector{1, 2})) << "nothing runs after the first failure";

  auto empty = traverse([](int x) { return std::optional(x); }, arr({}));
  // With no element there is no effect that could fail, so the result is a present but empty
  // array.
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(length(*empty), 0);
}

TEST(Array, TraverseInAContextThatRunsTwiceGivesIndependentArrays) {
  // The list context runs the rest of the traversal once per choice.
  auto results = traverse([](int x) { return std::vector{x, -x}; }, arr({1, 2}));
  // Two choices for each of two slots give 2 * 2 = 4 arrays.
  ASSERT_EQ(results.size(), 4u);
  std::vector<std::vector<int>> lists;
  for (const auto& a : results) lists.push_back(list(a));
  // The first slot's choice varies slowest: both results with 1 come before those with -1.
  EXPECT_EQ(lists, (std::vector<std::vector<int>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
  // Were one buffer shared, a later choice would overwrite slots that an earlier result still
  // shows.
  for (std::size_t i = 1; i < results.size(); ++i)
    EXPECT_FALSE(unsafeSameArray(results[0], results[i]));

  std::vector<int> seen;
  // The function returns plain values here, so the result is the array itself, with no context
  // around it.
  auto direct = traverseST(
      [&](int x) {
        seen.push_back(x);
        return x + 1;
      },
      arr({1, 2}));
  EXPECT_EQ(list(direct), (std::vector{2, 3}));
  EXPECT_EQ(list(traverseIO([](int x) { return x; }, arr({5}))), (std::vector{5}));
  EXPECT_EQ(seen, (std::vector{1, 2}));
}

TEST(Array, TextFormIsTheListFormWhateverThePrecedence) {
  EXPECT_EQ(support::show(arr({1, 2, 3})), "[1,2,3]");
  std::string out;
  // Even at precedence 11 neither the array nor the negative element gets parentheses.
  support::showsPrec(out, 11, arr({-1}));
  EXPECT_EQ(out, "[-1]");
  EXPECT_EQ(support::show(std::vector{arr({}), arr({1})}), "[[],[1]]");
}

// A freed block is handed out again by its thread, but only for a request it holds
// whole: every block is written to its last byte, which the sanitized build checks.
TEST(Array, FreedBlocksAreReusedOnlyForRequestsTheyHold) {
  // Neighbours such as 24 and 25 or 40 and 41 differ by one byte, which would expose a block
  // handed out for a request just too large for it.
  const std::size_t sizes[] = {1, 24, 25, 40, 41, 200, 1032, 1033, 5000};
  for (std::size_t small : sizes) {
    void* first = allocateBlock(small);
    std::memset(first, 1, small);
    deallocateBlock(first, small);
    // The block of small bytes has just been freed. If a larger request received it without
    // fitting, the memset over all of bigger would run past its end.
    for (std::size_t bigger : sizes) {
      if (bigger <= small) continue;
      void* other = allocateBlock(bigger);
      std::memset(other, 2, bigger);
      deallocateBlock(other, bigger);
    }
    void* again = allocateBlock(small);
    std::memset(again, 3, small);
    // The same address is expected up to 1032 bytes; for the larger sizes only the write to the
    // last byte counts.
    if (small <= 1032) {
      EXPECT_EQ(again, first) << small << " bytes come back from the list";
    }
    deallocateBlock(again, small);
  }
}

// Blocks freed on a thread that then ends go back to the C allocator with it (the
// sanitized build reports them as leaks otherwise); blocks allocated there may be
// freed anywhere.
TEST(Array, BlocksCrossThreadsAndLeaveWithTheirThread) {
  std::vector<void*> made;
  for (int i = 0; i < 100; ++i) made.push_back(allocateBlock(48));
  std::vector<void*> madeThere;
  // The lambda captures both vectors by reference. join() ends the thread before they are used
  // again, so no lock is needed.
  std::thread([&] {
    // A hundred blocks are freed before fifty are taken, so freed blocks are left over when the
    // thread ends.
    for (void* b : made) deallocateBlock(b, 48);
    for (int i = 0; i < 50; ++i) madeThere.push_back(allocateBlock(48));
  }).join();
  for (void* b : madeThere) {
    // The thread that allocated these blocks is gone, but their memory must still be writable and
    // can be freed here.
    std::memset(b, 0, 48);
    deallocateBlock(b, 48);
  }
}

}  // namespace
