// Tests of the boxed cells: MutVar (plain and atomic updates, deferred contents, what
// a throwing update leaves) and MVar (the empty/full protocol, the try forms, waiting
// readers and takers, and producers and consumers on threads; the "Concurrent" tests
// also run under ThreadSanitizer).
#include "Data/Primitive/MVar.hpp"
#include "Data/Primitive/MutVar.hpp"

#include <gtest/gtest.h>

#include "Helpers.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Data::Primitive::MutVar;
using namespace Data::Primitive::MVar;
using support::Lazy;

namespace {

using LazyInt = Lazy<int>;

// defer stores the function without running it, so the exception appears at force(). The return
// type is spelled out because a body that just throws would be deduced as void.
LazyInt failing() {
  return LazyInt::defer([]() -> int { throw std::runtime_error("boom"); });
}

TEST(MutVar, ReadWriteAndIdentity) {
  auto v = runIO(newMutVar<IO>(std::string("a")));
  // Copying the handle shares the cell, while the second newMutVar makes a separate cell with
  // equal content. The checks below rely on both: a write through v is seen through same but not
  // other, and == compares cells, not contents.
  auto same = v;
  auto other = runIO(newMutVar<IO>(std::string("a")));
  runIO(writeMutVar(v, "b"));
  EXPECT_EQ(runIO(readMutVar(same)), "b");
  EXPECT_EQ(runIO(readMutVar(other)), "a");
  EXPECT_TRUE(v == same);
  EXPECT_TRUE(v != other);
  // Also in ST.
  EXPECT_EQ(runST([]<class S>(Token<S> t) {
              // In ST each action is applied to the token t by hand, and the statements run in
              // written order: create with 1, add 1, read 2.
              auto w = newMutVar<ST<S>>(1)(t);
              (void)modifyMutVarStrict(w, [](int x) { return x + 1; })(t);
              return readMutVar(w)(t);
            }),
            2);
}

TEST(MutVar, DeferredContentsFailOnlyWhenForced) {
  // Creating, writing and reading a cell do not evaluate its content. Each throw expected here
  // comes from force(), and replacing a good value by a failing one succeeds. The MVar below
  // behaves the same way.
  auto v = runIO(newMutVar<IO>(failing()));
  EXPECT_THROW((void)runIO(readMutVar(v)).force(), std::runtime_error);
  runIO(writeMutVar(v, LazyInt(1)));
  runIO(writeMutVar(v, failing()));
  EXPECT_THROW((void)runIO(readMutVar(v)).force(), std::runtime_error);
  auto box = runIO(newEmptyMVar<IO, LazyInt>());
  runIO(putMVar(box, failing()));
  EXPECT_THROW((void)runIO(takeMVar(box)).force(), std::runtime_error);
}

TEST(MutVar, StrictAtomicModifyYieldsTheEvaluatedResultAndStoresTheNewContent) {
  auto v = runIO(newMutVar<IO>(LazyInt(3)));
  int calls = 0;
  // The function returns the new content first and the caller's result second. From 3 it makes the
  // content 30 and the result 7.
  Lazy<int> r = runIO(atomicModifyMutVarStrict(v, [&calls](const LazyInt& old) {
    ++calls;
    return std::pair(LazyInt(old.force() * 10), LazyInt::defer([] { return 7; }));
  }));
  EXPECT_EQ(r.force(), 7);
  EXPECT_EQ(calls, 1);
  const LazyInt now = runIO(readMutVar(v));
  // evaluated() has to be asked before force(): forcing would evaluate the content itself, and the
  // check would then prove nothing about the strict update.
  EXPECT_TRUE(now.evaluated());
  EXPECT_EQ(now.force(), 30);
}

TEST(MutVar, ThrowingUpdatesLeaveTheOldContent) {
  auto v = runIO(newMutVar<IO>(std::string("kept")));
  EXPECT_THROW(
      (void)runIO(atomicModifyMutVarStrict(v,
                                           [](const std::string&) -> std::pair<std::string, int> {
                                             throw std::runtime_error("f fails");
                                           })),
      std::runtime_error);
  EXPECT_EQ(runIO(readMutVar(v)), "kept");
  EXPECT_THROW(runIO(modifyMutVarStrict(
                   v, [](const std::string&) -> std::string { throw std::runtime_error("g"); })),
               std::runtime_error);
  EXPECT_EQ(runIO(readMutVar(v)), "kept");
  // A new content that fails when evaluated is not stored either.
  auto w = runIO(newMutVar<IO>(LazyInt(1)));
  // The failing value is the first of the pair, the new content. It is evaluated before the store,
  // so the cell keeps 1.
  EXPECT_THROW((void)runIO(atomicModifyMutVarStrict(
                   w, [](const LazyInt&) { return std::pair(failing(), 0); })),
               std::runtime_error);
  EXPECT_EQ(runIO(readMutVar(w)).force(), 1);
  // A result that fails is raised after the new content is stored.
  EXPECT_THROW((void)runIO(atomicModifyMutVarStrict(
                   w, [](const LazyInt&) { return std::pair(LazyInt(2), failing()); })),
               std::runtime_error);
  // Here the failing value was the second of the pair. The action threw, yet the cell moved from 1
  // to 2, so a caller cannot take an exception to mean that nothing changed.
  EXPECT_EQ(runIO(readMutVar(w)).force(), 2);
}

TEST(MutVar, LazyUpdatesDeferTheFunctionAndRunItOnce) {
  auto v = runIO(newMutVar<IO>(LazyInt(4)));
  std::atomic<int> calls = 0;
  // From 4 the function gives content 5 and result 8, but calls stays 0 until something is forced.
  // Forcing the content runs it, and forcing the result then reuses that same run, so the count
  // ends at 1.
  Lazy<int> r = runIO(atomicModifyMutVar(v, [&calls](const LazyInt& old) {
    ++calls;
    return std::pair(old.force() + 1, old.force() * 2);
  }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(runIO(readMutVar(v)).force(), 5);
  EXPECT_EQ(r.force(), 8);
  EXPECT_EQ(calls, 1);
  // A failing f: the action succeeds; the content and the result fail when forced.
  Lazy<int> bad = runIO(atomicModifyMutVar(
      v, [](const LazyInt&) -> std::pair<int, int> { throw std::runtime_error("f"); }));
  EXPECT_THROW((void)runIO(readMutVar(v)).force(), std::runtime_error);
  EXPECT_THROW((void)bad.force(), std::runtime_error);
  // modifyMutVar stores g(old) deferred: a failing g fails only on the next read.
  auto w = runIO(newMutVar<IO>(LazyInt(1)));
  runIO(modifyMutVar(w, [](const LazyInt&) -> int { throw std::runtime_error("g"); }));
  EXPECT_THROW((void)runIO(readMutVar(w)).force(), std::runtime_error);
}

TEST(MutVarConcurrent, AtomicModificationsLoseNoUpdate) {
  // 4 * 20000 = 80000 increments go to each cell; two threads that both updated from the same old
  // value would leave a smaller total.
  constexpr int kThreads = 4, kEach = 20'000;
  auto v = runIO(newMutVar<IO>(std::int64_t{0}));
  auto lazy = runIO(newMutVar<IO>(Lazy<std::int64_t>(0)));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        (void)runIO(
            atomicModifyMutVarStrict(v, [](std::int64_t x) { return std::pair(x + 1, x); }));
        // Forcing each result keeps the chain of deferred contents short.
        (void)runIO(atomicModifyMutVar(lazy, [](const Lazy<std::int64_t>& x) {
          return std::pair(x.force() + 1, 0);
        })).force();
      }
    });
  // All threads are joined before the totals are read, so no update is still under way.
  for (auto& th : threads) th.join();
  EXPECT_EQ(runIO(readMutVar(v)), kThreads * kEach);
  EXPECT_EQ(runIO(readMutVar(lazy)).force(), kThreads * kEach);
}

TEST(MVar, EmptyAndFullProtocolWithTheTryForms) {
  auto e = runIO(newEmptyMVar<IO, std::string>());
  auto f = runIO(newMVar<IO>(std::string("x")));
  EXPECT_TRUE(runIO(isEmptyMVar(e)));
  EXPECT_FALSE(runIO(isEmptyMVar(f)));
  EXPECT_EQ(runIO(tryTakeMVar(e)), std::nullopt);
  EXPECT_EQ(runIO(tryReadMVar(e)), std::nullopt);
  // A refused put returns false and drops its value: the next read still gives "x". Reading leaves
  // the cell full, and tryTakeMVar is what empties it.
  EXPECT_FALSE(runIO(tryPutMVar(f, "y")));
  EXPECT_EQ(runIO(readMVar(f)), "x");
  EXPECT_EQ(runIO(tryReadMVar(f)), "x");
  EXPECT_FALSE(runIO(isEmptyMVar(f)));
  EXPECT_EQ(runIO(tryTakeMVar(f)), "x");
  EXPECT_TRUE(runIO(isEmptyMVar(f)));
  EXPECT_TRUE(runIO(tryPutMVar(e, "z")));
  EXPECT_EQ(runIO(takeMVar(e)), "z");
  // The blocking forms are called on this single thread just where they cannot wait: put on an
  // empty cell, take on a full one. Swapping them would hang the test.
  runIO(putMVar(e, "w"));
  EXPECT_EQ(runIO(takeMVar(e)), "w");
  EXPECT_TRUE(e == e);
  EXPECT_FALSE(e == f);
  // Both cells are empty by now and still unequal, since equality is about identity.
  auto again = runIO(newEmptyMVar<IO, std::string>());
  EXPECT_FALSE(again == e);
}

TEST(MVarConcurrent, BlockedReadersAreReleasedByOnePutThatLeavesTheCellFull) {
  auto box = runIO(newEmptyMVar<IO, int>());
  std::atomic<int> released = 0;
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      // readMVar waits while the cell is empty and leaves the value in place, so a single put can
      // serve all three readers.
      EXPECT_EQ(runIO(readMVar(box)), 42);
      ++released;
    });
  // The pause gives the readers time to start and wait. A slow start cannot fail the next check; a
  // read that returned from the empty cell would.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(released, 0);
  runIO(putMVar(box, 42));
  for (auto& r : readers) r.join();
  EXPECT_EQ(released, 3);
  EXPECT_EQ(runIO(tryReadMVar(box)), 42);
}

TEST(MVarConcurrent, PutWaitsForRoomAndTakeForAValue) {
  auto box = runIO(newMVar<IO>(1));
  std::thread putter([&] { runIO(putMVar(box, 2)); });  // waits: the box is full
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // This take gets 1 whether or not the putter has started, because its put cannot land while 1 is
  // in the box. The second take waits for the 2 if needed.
  EXPECT_EQ(runIO(takeMVar(box)), 1);
  EXPECT_EQ(runIO(takeMVar(box)), 2);  // the waiting put lands
  putter.join();
  EXPECT_TRUE(runIO(isEmptyMVar(box)));
}

TEST(MVarConcurrent, TwoProducersTwoConsumersDeliverEachValueExactlyOnce) {
  // Producer p sends p * kEach + i, so the first covers 0 to 99999 and the second 100000 to
  // 199999, with no value sent twice.
  constexpr int kEach = 100'000;
  auto box = runIO(newEmptyMVar<IO, int>());
  // Each consumer appends to its own inner vector, so no lock is needed; the outer vector has its
  // full size before the threads start.
  std::vector<std::vector<int>> got(2);
  std::vector<std::thread> threads;
  for (int p = 0; p < 2; ++p)
    threads.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) runIO(putMVar(box, p * kEach + i));
    });
  for (int c = 0; c < 2; ++c)
    threads.emplace_back([&, c] {
      // The consumers together take 200000 values, exactly as many as are put. With unequal counts
      // some thread would wait forever and the join would hang.
      for (int i = 0; i < kEach; ++i) got[c].push_back(runIO(takeMVar(box)));
    });
  for (auto& th : threads) th.join();
  // Counting per value exposes both kinds of error: a lost value leaves 0 and a value delivered
  // twice leaves 2.
  std::vector<int> seen(2 * kEach, 0);
  for (const auto& g : got)
    for (int x : g) ++seen[x];
  for (int x = 0; x < 2 * kEach; ++x) ASSERT_EQ(seen[x], 1) << x;
  EXPECT_TRUE(runIO(isEmptyMVar(box)));
}

}  // namespace
