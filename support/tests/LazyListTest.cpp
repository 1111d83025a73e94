// Tests of support::LazyList: cells computed on demand and at most once, failures
// raised where they are read, endless lists walked in constant space, and long
// lists destroyed without deep recursion.
#include "support/LazyList.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using support::LazyList;

namespace {

// The counter sits inside the step function, so it measures cells computed, not cells read. The
// list has no end, so every full read has to be bounded by take.
TEST(LazyList, CellsAreComputedOnlyWhenReadAndOnlyOnce) {
  int produced = 0;
  auto xs = LazyList<int>::unfold(0, [&](int n) {
    ++produced;
    // The pair holds the element and the next seed: seed 0 gives element 0 and seed 1, seed 1
    // gives 10 and seed 2.
    return std::optional<std::pair<int, int>>(std::in_place, n * 10, n + 1);
  });
  auto copy = xs;
  EXPECT_EQ(produced, 0) << "building the list computes nothing";
  EXPECT_FALSE(xs.evaluated());
  // Three elements must cost exactly three steps; looking ahead for an end would raise the count
  // to 4.
  EXPECT_EQ(xs.take(3).toVector(), (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(produced, 3);
  EXPECT_EQ(copy.take(3).toVector(), (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(produced, 3) << "a copy shares the computed cells";
  // ptrEq compares the identity of cells, so equal contents in two separate cells would not pass.
  EXPECT_TRUE(ptrEq(xs.tail(), copy.tail()));
  EXPECT_TRUE(xs.evaluated());
}

TEST(LazyList, ConcurrentReadersComputeEachCellOnce) {
  std::atomic<int> produced{0};
  auto xs = LazyList<int>::unfold(0, [&](int n) {
    produced.fetch_add(1);
    // The call with n = 1000 returns nullopt and ends the list, and it is counted too.
    return n < 1000 ? std::optional<std::pair<int, int>>(std::in_place, n, n + 1) : std::nullopt;
  });
  std::vector<std::thread> readers;
  std::atomic<long> total{0};
  // The lambdas refer to locals of this test, so all threads must be joined before the totals are
  // read or the locals go away.
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      long sum = 0;
      for (int x : xs) sum += x;
      total.fetch_add(sum);
    });
  for (auto& r : readers) r.join();
  // One walk sums 0 to 999, which is 499,500; four walks give 1,998,000.
  EXPECT_EQ(total.load(), 4L * 999 * 1000 / 2);
  EXPECT_EQ(produced.load(), 1001) << "1000 cells and the end, each computed once";
}

TEST(LazyList, AFailureIsStoredAndRaisedOnlyWhereItsCellIsRead) {
  int attempts = 0;
  // The return type is spelled out because a body that only throws would be deduced as void.
  auto failing = LazyList<int>::defer([&]() -> LazyList<int> {
    ++attempts;
    throw std::runtime_error("third cell");
  });
  auto xs = LazyList<int>::cons(1, LazyList<int>::cons(2, failing));
  EXPECT_EQ(xs.head(), 1);
  EXPECT_EQ(xs.tail().head(), 2);
  EXPECT_EQ(attempts, 0) << "the cells before the failure are read without it";
  // The first round runs the computation and fails; the second must raise again from what was
  // stored.
  for (int round = 0; round < 2; ++round) EXPECT_THROW((void)xs.drop(2).null(), std::runtime_error);
  EXPECT_EQ(attempts, 1) << "the failure is stored, not recomputed";
  // Taking two elements must stop before the failing third cell, even though its failure is
  // already stored.
  EXPECT_EQ(xs.take(2).toVector(), (std::vector<int>{1, 2}));
}

TEST(LazyList, HeadAndTailOfTheEmptyListAreFatalErrors) {
  LazyList<int> empty;
  EXPECT_TRUE(empty.null());
  EXPECT_THROW((void)empty.head(), support::FatalError);
  EXPECT_THROW((void)empty.tail(), support::FatalError);
}

// Counts the live copies of itself, to see how many cells a walk keeps.
struct Counted {
  // A plain long, so Counted may be used from one thread at a time.
  static inline long live = 0;
  long value;
  explicit Counted(long v) : value(v) { ++live; }
  // Declaring the copy constructor suppresses the implicit move, so a move counts as a copy and
  // every construction is matched by one destructor call.
  Counted(const Counted& o) : value(o.value) { ++live; }
  ~Counted() { --live; }
};

TEST(LazyList, AnEndlessListIsWalkedInConstantSpace) {
  long maxLive = 0, sum = 0;
  {
    // The list itself is a temporary. After this statement the iterator alone keeps cells alive,
    // so those it has passed can go.
    auto it = LazyList<Counted>::iterate([](const Counted& c) { return Counted(c.value + 1); },
                                         Counted(0))
                  .begin();
    for (long i = 0; i < 1'000'000; ++i, ++it) {
      sum += it->value;
      // Sampled at every step, because a count taken after the loop would miss a peak in the
      // middle.
      if (Counted::live > maxLive) maxLive = Counted::live;
    }
  }
  EXPECT_EQ(sum, 999'999L * 1'000'000 / 2);
  EXPECT_LE(maxLive, 4) << "cells behind the walk are freed";
  EXPECT_EQ(Counted::live, 0);
}

TEST(LazyList, MapAndRepeatStayLazyOverAnEndlessList) {
  auto doubled = LazyList<int>::repeat(7).map([](int x) { return std::to_string(2 * x); });
  EXPECT_EQ(doubled.take(2).toVector(), (std::vector<std::string>{"14", "14"}));
  auto fromVec = LazyList<int>::fromVector({1, 2, 3});
  EXPECT_EQ(fromVec.drop(1).toVector(), (std::vector<int>{2, 3}));
  // Dropping more elements than there are gives the empty list, not an error.
  EXPECT_TRUE(fromVec.drop(5).null());
}

TEST(LazyList, AMillionEvaluatedCellsAreDestroyedOnTheDefaultStack) {
  LazyList<int> xs;
  // Moving the old list in makes the new cell its sole holder, so releasing the front cell
  // releases the whole chain of a million.
  for (int i = 0; i < 1'000'000; ++i) xs = LazyList<int>::cons(i, std::move(xs));
  EXPECT_EQ(xs.head(), 999'999);
  auto lazy = LazyList<int>::iterate([](int n) { return n + 1; }, 0);
  // The variable still holds the front during the drop, so all the computed cells stay alive until
  // the test ends.
  EXPECT_EQ(lazy.drop(1'000'000).head(), 1'000'000);
  // Both lists, and every cell and pending computation they hold, go out of scope here.
}

TEST(LazyList, AComputedListHandsOverAFreshCellAndSharesAHeldOne) {
  auto rest = LazyList<int>::cons(2, LazyList<int>());
  // The cons runs inside the computation, so nobody else holds the cell it returns.
  auto fresh = LazyList<int>::defer([rest] { return LazyList<int>::cons(1, rest); });
  EXPECT_EQ(fresh.toVector(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(ptrEq(fresh.tail(), rest)) << "the fresh cell's rest is kept, not copied";

  auto held = LazyList<int>::cons(1, rest);
  auto shared = LazyList<int>::defer([held] { return held; });
  EXPECT_EQ(shared.toVector(), (std::vector<int>{1, 2}));
  // Equal addresses of the heads show that both lists read the very same cell.
  EXPECT_EQ(&shared.head(), &held.head()) << "a cell others hold is shared, not copied";
  EXPECT_EQ(held.toVector(), (std::vector<int>{1, 2})) << "and stays whole for them";

  // A computation that returns another computed list must lead through both steps to the one held
  // cell.
  auto chained = LazyList<int>::defer([shared] { return shared; });
  EXPECT_EQ(&chained.head(), &held.head());
  EXPECT_TRUE(LazyList<int>::defer([] { return LazyList<int>(); }).null());
}

TEST(LazyList, WalksOverHeldAndUnheldCellsSeeEveryElementAndFreeWhatNobodyHolds) {
  // A list held from its front: walked twice, the cells stay for the holder.
  auto held = LazyList<long>::unfold(0L, [](long i) {
    return i < 100'000 ? std::optional<std::pair<long, long>>(std::in_place, i, i + 1)
                       : std::nullopt;
  });
  for (int round = 0; round < 2; ++round) {
    long sum = 0, count = 0;
    for (long x : held) sum += x, ++count;
    EXPECT_EQ(count, 100'000);
    EXPECT_EQ(sum, 99'999L * 100'000 / 2);
  }
  // Held only by the walk after a point: the walk frees the cells behind it from there.
  auto live = [] {
    return LazyList<Counted>::iterate([](const Counted& c) { return Counted(c.value + 1); },
                                      Counted(0));
  };
  long maxLive = 0;
  {
    auto front = live();
    auto it = front.begin();
    for (long i = 0; i < 100; ++i, ++it) EXPECT_EQ(it->value, i);
    // From here the cells of the first 100 steps have no holder left and can be freed.
    front = LazyList<Counted>();  // the walk is now the only holder
    for (long i = 100; i < 100'000; ++i, ++it) {
      ASSERT_EQ(it->value, i);
      maxLive = std::max(maxLive, Counted::live);
    }
  }
  // Without freeing, the count would climb towards 100,000.
  EXPECT_LE(maxLive, 200) << "cells behind the walk are freed once nobody else holds them";
  EXPECT_EQ(Counted::live, 0);
}

TEST(LazyList, AWalkThatReachesAFailingCellRaisesThereAndEnds) {
  auto failing =
      LazyList<int>::defer([]() -> LazyList<int> { throw std::runtime_error("second cell"); });
  auto held = LazyList<int>::cons(1, failing);
  for (bool sole : {false, true}) {
    // Both rounds share the failing cell. The first computes it; the second meets the stored
    // failure through a front cell that only the iterator holds.
    auto it = sole ? LazyList<int>::cons(1, failing).begin() : held.begin();
    EXPECT_EQ(*it, 1);
    EXPECT_THROW(++it, std::runtime_error);
    // After the exception the iterator equals the end, so a caller that catches it cannot go on
    // reading.
    EXPECT_TRUE(it == std::default_sentinel);
  }
}

TEST(LazyList, RepeatIsOneCellThatIsItsOwnRest) {
  auto xs = LazyList<std::string>::repeat("x");
  // The rest is the cell itself, so an endless list needs just one cell.
  EXPECT_TRUE(ptrEq(xs.tail(), xs));
  long n = 0;
  for (auto it = LazyList<std::string>(xs).begin(); n < 1000; ++it, ++n) ASSERT_EQ(*it, "x");
  auto alone = LazyList<std::string>::repeat("y").begin();  // only the walk holds it
  // Stepping to the rest must not free the cell being left, since here they are the same one.
  for (n = 0; n < 1000; ++n, ++alone) ASSERT_EQ(*alone, "y");
}

}  // namespace
