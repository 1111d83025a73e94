// Tests of the lazy layer's storage: the per-thread cell pool (reuse, frees on other
// threads, threads that end, use after free still reported under AddressSanitizer),
// closures kept in a cell's value room or beside it and dropped exactly once on every
// path, counts released from many threads at once, and waits on a cell that another
// thread is computing.
#include "support/CellPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/Lazy.hpp"
#include "support/LazyList.hpp"

using support::Lazy;

namespace {

TEST(CellPool, AFreedBlockIsHandedOutAgainForItsSizeClassOnly) {
  void* a = support::cellpool::allocate(40);
  support::cellpool::deallocate(a, 40);
  void* other = support::cellpool::allocate(72);  // another class: a fresh block
  EXPECT_NE(other, a);
  void* b = support::cellpool::allocate(33);  // the same class as 40
  EXPECT_EQ(b, a);
  support::cellpool::deallocate(b, 33);
  support::cellpool::deallocate(other, 72);
  // Blocks too large for a class come from the C++ allocator and go back to it.
  void* big = support::cellpool::allocate(support::cellpool::largestPooled + 1);
  support::cellpool::deallocate(big, support::cellpool::largestPooled + 1);
}

TEST(CellPool, BlocksFreedOverSeveralChunksOfAddressesComeBackLastFreedFirst) {
  namespace pool = support::cellpool;
  std::vector<void*> blocks(2000);
  for (void*& b : blocks) b = pool::allocate(56);
  const std::size_t held = pool::Pool::heldBytes();
  for (void* b : blocks) pool::deallocate(b, 56);
  EXPECT_EQ(pool::Pool::heldBytes(), held + blocks.size() * 56);
  for (std::size_t i = blocks.size(); i-- > 0;) ASSERT_EQ(pool::allocate(56), blocks[i]);
  EXPECT_EQ(pool::Pool::heldBytes(), held);
  for (void* b : blocks) pool::deallocate(b, 56);
}

TEST(CellPool, AFreePastTheBoundGivesTheOtherClassesBlocksBack) {
  namespace pool = support::cellpool;
  // Enough blocks of one class to fill the bound, freed: the last ones go back to the
  // C allocator, and the thread keeps at most the bound.
  const std::size_t small = 40, large = 200;
  const std::size_t n =
      pool::pooledBytes / support::freelists::classBytes(support::freelists::classOf(small)) + 8;
  std::vector<void*> blocks(n);
  for (void*& b : blocks) b = pool::allocate(small);
  for (void* b : blocks) pool::deallocate(b, small);
  EXPECT_LE(pool::Pool::heldBytes(), pool::pooledBytes);
  EXPECT_GT(pool::Pool::heldBytes(), pool::pooledBytes - 1024);
  // A block of another class freed now makes room by giving all of those back.
  pool::deallocate(pool::allocate(large), large);
  EXPECT_EQ(pool::Pool::heldBytes(),
            support::freelists::classBytes(support::freelists::classOf(large)));
}

TEST(CellPool, CellsMadeOnOneThreadMayBeFreedOnAnotherThatThenEnds) {
  // Under AddressSanitizer a block lost or freed twice on the way is reported.
  std::vector<Lazy<std::string>> cells;
  for (int i = 0; i < 1000; ++i)
    cells.push_back(Lazy<std::string>::defer([i] { return std::to_string(i); }));
  std::thread([moved = std::move(cells)]() mutable {
    EXPECT_EQ(moved[999].force(), "999");
    moved.clear();
  }).join();
  // And the other way: made on a thread that has ended, freed here.
  std::vector<Lazy<long>> made;
  std::thread([&] {
    for (long i = 0; i < 1000; ++i) made.push_back(Lazy<long>::defer([i] { return i; }));
  }).join();
  long sum = 0;
  for (const auto& c : made) sum += c.force();
  EXPECT_EQ(sum, 999 * 1000 / 2);
}

#ifdef SUPPORT_POISON_POOLED_BLOCKS
TEST(CellPoolDeathTest, AUseAfterFreeOfAPooledCellIsStillReported) {
  EXPECT_DEATH(
      {
        void* block = support::cellpool::allocate(40);
        support::cellpool::deallocate(block, 40);
        *static_cast<volatile char*>(block) = 1;
      },
      "use-after-poison");
}
#endif

// Counts the live copies of itself.
struct Tracked {
  explicit Tracked(std::atomic<int>& n) : live(&n) { ++*live; }
  Tracked(const Tracked& o) : live(o.live) { ++*live; }
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { --*live; }
  std::atomic<int>* live;
};

template <class T>
T valueOf(std::size_t n) {
  if constexpr (std::is_same_v<T, std::string>)
    return std::string(n, 'v');
  else
    return static_cast<T>(n);
}

// Whether the next computation made by closureLifetimes fails.
bool failNext = false;

template <class T, class F>
Lazy<T> cellOf(bool fix, F f) {
  if (fix) return Lazy<T>::fix([f](const Lazy<T>&) { return f(); });
  return Lazy<T>::defer(std::move(f));
}

// Every way a cell can end, for a closure that fits in the value's room (one pointer)
// and one that does not, over a trivial and a non-trivial value: the captures are
// dropped once the value (or the failure) is known, or with the cell if it was never
// forced.
template <class T>
void closureLifetimes() {
  enum Path { NeverForced, Forced, Failed, FixForced };
  for (bool large : {false, true}) {
    for (Path path : {NeverForced, Forced, Failed, FixForced}) {
      SCOPED_TRACE(testing::Message() << "large " << large << " path " << path);
      std::atomic<int> live{0};
      failNext = path == Failed;
      {
        Lazy<T> cell = large ? cellOf<T>(path == FixForced,
                                         [t = Tracked(live), bulk = std::string(100, 'x')] {
                                           if (failNext) throw std::runtime_error("no value");
                                           return valueOf<T>(bulk.size());
                                         })
                             : cellOf<T>(path == FixForced, [t = Tracked(live)] {
                                 if (failNext) throw std::runtime_error("no value");
                                 return valueOf<T>(1);
                               });
        EXPECT_EQ(live, 1) << "only the cell's closure";
        if (path == Failed) {
          EXPECT_THROW(cell.force(), std::runtime_error);
          EXPECT_THROW(cell.force(), std::runtime_error);
        } else if (path != NeverForced) {
          EXPECT_EQ(cell.force(), valueOf<T>(large ? 100 : 1));
          EXPECT_TRUE(cell.evaluated());
        }
        if (path != NeverForced) {
          EXPECT_EQ(live, 0) << "the closure goes once it has run";
        }
      }
      EXPECT_EQ(live, 0);
    }
  }
}

TEST(LazyStorage, ClosuresAreDroppedExactlyOnceOnEveryPath) {
  closureLifetimes<long>();
  closureLifetimes<std::string>();
}

TEST(LazyStorage, CopiesReleasedFromManyThreadsAtOnceDestroyTheCellOnce) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> live{0};
    std::atomic<bool> go{false};
    {
      auto cell = Lazy<int>::defer([t = Tracked(live)] { return 1; });
      std::vector<std::thread> threads;
      for (int t = 0; t < 8; ++t)
        threads.emplace_back([&go, copy = cell]() mutable {
          while (!go) std::this_thread::yield();
          copy = Lazy<int>(0);
        });
      cell = Lazy<int>(0);
      go = true;
      for (auto& t : threads) t.join();
    }
    EXPECT_EQ(live, 0);
  }
}

TEST(LazyStorage, ThreadsThatFindTheCellRunningWaitForTheOneResult) {
  std::atomic<int> runs{0};
  std::atomic<bool> started{false};
  auto cell = Lazy<std::string>::defer([&] {
    ++runs;
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::string("slow");
  });
  std::thread first([copy = cell] { EXPECT_EQ(copy.force(), "slow"); });
  while (!started) std::this_thread::yield();
  std::vector<std::thread> waiters;
  std::vector<const std::string*> seen(4);
  for (int t = 0; t < 4; ++t)
    waiters.emplace_back([&, t] { seen[t] = &cell.force(); });  // the same handle, shared
  for (auto& t : waiters) t.join();
  first.join();
  EXPECT_EQ(runs, 1);
  for (const auto* p : seen) EXPECT_EQ(p, &cell.force());
}

TEST(LazyStorage, TwoCellsThatNeedEachOtherFailInsteadOfHanging) {
  std::function<int()> readB;
  auto a = Lazy<int>::defer([&] { return readB() + 1; });
  auto b = Lazy<int>::defer([&] { return a.force() + 1; });
  readB = [&] { return b.force(); };
  try {
    a.force();
    FAIL() << "a needs b, which needs a";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "<<loop>>");
  }
  // Both cells stored the failure; another thread reading them gets it too.
  std::thread([&] { EXPECT_THROW(b.force(), support::FatalError); }).join();
}

TEST(LazyStorage, ListCellsOfEverySizeShareThePoolAcrossThreads) {
  // Cells of three element sizes made on several threads at once, walked, and dropped
  // on the main thread, twice, so the second round runs on reused blocks.
  for (int round = 0; round < 2; ++round) {
    std::vector<support::LazyList<long>> longs(4);
    std::vector<support::LazyList<std::string>> strings(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        longs[t] = support::LazyList<long>::iterate([](long x) { return x + 1; }, t).take(5000);
        strings[t] = longs[t].map([](long x) { return std::to_string(x); });
        long expect = t;
        for (const auto& s : strings[t]) EXPECT_EQ(s, std::to_string(expect++));
      });
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(longs[t].drop(4999).head(), t + 4999);
  }
}

}  // namespace
