// Tests of support::Lazy: at-most-once evaluation, shared results and failures,
// identity, and destruction of long chains.
#include "support/Lazy.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using support::Lazy;

namespace {

TEST(Lazy, ReadyValueIsStoredInlineAndNeedsNoForcing) {
  Lazy<std::string> v = std::string("ready");
  EXPECT_TRUE(v.evaluated());
  EXPECT_EQ(v.force(), "ready");
  EXPECT_EQ(v->size(), 5u);
}

TEST(Lazy, CopiesShareOneComputationThatRunsOnce) {
  int runs = 0;
  auto a = Lazy<int>::defer([&] { return ++runs * 10; });
  auto b = a;
  EXPECT_FALSE(a.evaluated());
  EXPECT_EQ(runs, 0) << "nothing runs before the value is used";
  EXPECT_EQ(b.force(), 10);
  EXPECT_EQ(a.force(), 10);
  EXPECT_EQ(*b, 10);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(a.evaluated());
}

TEST(Lazy, EightThreadsForcingAtOnceRunTheComputationOnce) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> runs{0};
    std::atomic<bool> go{false};
    auto v = Lazy<std::vector<int>>::defer([&] {
      ++runs;
      std::this_thread::yield();
      return std::vector<int>(100, 7);
    });
    std::vector<std::thread> threads;
    std::vector<const std::vector<int>*> seen(8);
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t, copy = v] {
        while (!go) std::this_thread::yield();
        seen[t] = &copy.force();
      });
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(runs, 1);
    for (auto* p : seen) EXPECT_EQ(p, &v.force()) << "all threads see the one stored result";
  }
}

TEST(Lazy, AFailedComputationRethrowsTheSameMessageEveryTimeWithoutRunningAgain) {
  int runs = 0;
  auto v = Lazy<int>::defer([&]() -> int {
    ++runs;
    throw support::FatalError("boom");
  });
  auto w = v;
  for (const auto& x : {v, w, v}) {
    try {
      (void)x.force();
      FAIL() << "expected a throw";
    } catch (const support::FatalError& e) {
      EXPECT_STREQ(e.what(), "boom");
    }
  }
  EXPECT_EQ(runs, 1);
}

TEST(Lazy, AComputationThatNeedsItselfFailsInsteadOfHanging) {
  std::shared_ptr<Lazy<int>> self = std::make_shared<Lazy<int>>(0);
  *self = Lazy<int>::defer([&] { return self->force() + 1; });
  EXPECT_THROW((void)self->force(), support::FatalError);
}

TEST(Lazy, IdentityIsSharedStorageNotEqualContents) {
  auto pending = Lazy<int>::defer([] { return 1; });
  auto copy = pending;
  auto other = Lazy<int>::defer([] { return 1; });
  EXPECT_TRUE(ptrEq(pending, copy));
  EXPECT_FALSE(ptrEq(pending, other));
  (void)pending.force();
  EXPECT_TRUE(ptrEq(pending, copy)) << "forcing keeps the identity";

  // Plain values have no storage to share: equal values are never the same object.
  Lazy<int> one = 1, anotherOne = 1;
  EXPECT_FALSE(ptrEq(one, anotherOne));

  // A ready value of a handle type keeps the handle's identity.
  struct Box : support::RefCounted {};
  auto box = support::makeRef<Box>();
  Lazy<support::Ref<Box>> h1 = box, h2 = box, h3 = support::makeRef<Box>();
  EXPECT_TRUE(ptrEq(h1, h2));
  EXPECT_FALSE(ptrEq(h1, h3));
}

TEST(Lazy, ClosureIsReleasedOnceTheValueIsKnown) {
  auto held = std::make_shared<int>(5);
  std::weak_ptr<int> watch = held;
  auto v = Lazy<int>::defer([p = std::move(held)] { return *p; });
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(v.force(), 5);
  EXPECT_TRUE(watch.expired());
}

TEST(Lazy, LongChainOfPendingCellsIsDestroyedWithoutDeepRecursion) {
  auto chain = Lazy<long>::defer([] { return 0L; });
  for (int i = 0; i < 1'000'000; ++i)
    chain = Lazy<long>::defer([prev = chain] { return prev.force() + 1; });
  chain = Lazy<long>(0L);  // drops the million-cell chain; must not overflow the stack
  EXPECT_EQ(chain.force(), 0);
}

TEST(Lazy, FixHandsTheComputationItsOwnCell) {
  std::vector<support::Lazy<int>> seen;
  auto v = Lazy<int>::fix([&](const Lazy<int>& self) {
    seen.push_back(self);
    return 7;
  });
  EXPECT_EQ(v.force(), 7);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(ptrEq(seen[0], v));
  EXPECT_EQ(seen[0].force(), 7);

  auto loop = Lazy<int>::fix([](const Lazy<int>& self) { return self.force() + 1; });
  EXPECT_THROW((void)loop.force(), support::FatalError);
}

TEST(Lazy, AValueMovedFromRefusesToBeForced) {
  auto v = Lazy<int>::defer([] { return 1; });
  auto w = std::move(v);
  EXPECT_EQ(w.force(), 1);
  EXPECT_THROW((void)v.force(), support::FatalError);  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(v.evaluated());
}

// A handle assigned a part of what only it keeps alive: a ready value owning a node
// whose field is a pending cell. The field is taken before the old value goes.
TEST(Lazy, AssignmentFromAPartOfItsOwnValueKeepsThePart) {
  struct Box;
  using Handle = support::Lazy<std::shared_ptr<Box>>;
  struct Box {
    Handle inner;
  };
  auto pendingBox = [] {
    return Handle(std::make_shared<Box>(Box{Handle::defer([] { return std::shared_ptr<Box>(); })}));
  };
  Handle copied = pendingBox();
  copied = copied.force()->inner;
  EXPECT_FALSE(copied.evaluated());
  EXPECT_EQ(copied.force(), nullptr);

  Handle moved = pendingBox();
  moved = std::move(moved.force()->inner);
  EXPECT_FALSE(moved.evaluated());
  EXPECT_EQ(moved.force(), nullptr);

  // Assigned itself, a handle keeps what it holds, ready or pending.
  for (Handle self : {pendingBox(), Handle::defer([] { return std::shared_ptr<Box>(); })}) {
    const Handle& alias = self;
    const Handle before = self;
    self = alias;
    EXPECT_EQ(self.evaluated(), before.evaluated());
    EXPECT_EQ(self.force(), before.force());
  }
}

// Assignment between every pair of kinds, by copy and by move: the target then holds
// what the source held (the same cell, for a pending source), and a copied source
// keeps it.
TEST(Lazy, AssignmentBetweenReadyAndPendingHandles) {
  using S = Lazy<std::string>;
  auto make = [](bool pending, const char* text) {
    return pending ? S::defer([text] { return std::string(text); }) : S(std::string(text));
  };
  for (bool targetPending : {false, true})
    for (bool sourcePending : {false, true})
      for (bool byMove : {false, true}) {
        SCOPED_TRACE(testing::Message() << "target pending " << targetPending << ", source pending "
                                        << sourcePending << ", by move " << byMove);
        S target = make(targetPending, "old");
        S source = make(sourcePending, "new");
        const S kept = source;
        if (byMove)
          target = std::move(source);
        else
          target = source;
        EXPECT_EQ(target.force(), "new");
        EXPECT_EQ(ptrEq(target, kept), sourcePending);
        if (!byMove) EXPECT_EQ(source.force(), "new");
      }
}

// A value whose move raises while a pending handle takes it: the exception passes on
// and the handle is left moved-from, not half-made.
TEST(Lazy, AReadyValueWhoseMoveRaisesLeavesTheTargetMovedFrom) {
  struct Fragile {
    explicit Fragile(int x) : v(x) {}
    Fragile(const Fragile&) = default;
    Fragile(Fragile&& o) : v(o.v) {
      if (o.v < 0) throw std::runtime_error("no move");
    }
    Fragile& operator=(const Fragile&) = default;
    Fragile& operator=(Fragile&&) = default;
    int v;
  };
  for (bool byMove : {false, true}) {
    SCOPED_TRACE(byMove ? "by move" : "by copy");
    auto target = Lazy<Fragile>::defer([] { return Fragile(1); });
    Lazy<Fragile> source(std::in_place, -1);
    if (byMove)
      EXPECT_THROW(target = std::move(source), std::runtime_error);
    else
      EXPECT_THROW(target = source, std::runtime_error);
    EXPECT_THROW((void)target.force(), support::FatalError);
    target = Lazy<Fragile>(std::in_place, 2);  // and it can be assigned again
    EXPECT_EQ(target.force().v, 2);
  }
}

TEST(Lazy, EvaluateForcesLazyValuesAndPassesOthersThrough) {
  auto v = Lazy<int>::defer([] { return 3; });
  EXPECT_EQ(support::evaluate(v), 3);
  EXPECT_EQ(support::evaluate(4), 4);
}

}  // namespace
