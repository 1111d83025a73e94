// Tests of the unboxed variables: plain access for several element types, the
// atomic Int operations against a table computed modulo 2^64 by Python
// (PrimVarTable.inc, from primvar_table.py), compare-and-swap, and counters and flag
// words shared by threads (the "Concurrent" tests also run under ThreadSanitizer).
#include "Data/Primitive/PrimVar.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

using namespace Data::Primitive::PrimVar;

namespace {

using Int = std::int64_t;

TEST(PrimVar, PlainAccessKeepsTheValueOfEachElementType) {
  auto d = runIO(newPrimVar<IO>(-0.5));
  runIO(modifyPrimVar(d, [](double x) { return x * 4; }));
  EXPECT_EQ(runIO(readPrimVar(d)), -2.0);
  auto c = runIO(newPinnedPrimVar<IO>(U'x'));
  runIO(writePrimVar(c, U'y'));
  EXPECT_EQ(runIO(readPrimVar(c)), U'y');
  auto w = runIO(newAlignedPinnedPrimVar<IO>(std::uint16_t{513}));
  EXPECT_EQ(runIO(readPrimVar(w)), 513);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(primVarContents(w)) % alignof(std::uint16_t), 0u);
  // The contents address is the element itself, and the array is the very one.
  *primVarContents(w) = 7;
  EXPECT_EQ(runIO(readPrimVar(w)), 7);
  EXPECT_TRUE(primVarToMutablePrimArray(w) == w.array);
  // A variable runs in ST as well.
  EXPECT_EQ(runST([]<class S>(Token<S> t) {
              auto v = newPrimVar<ST<S>>(Int{40})(t);
              (void)fetchAddInt(v, 2)(t);
              return readPrimVar(v)(t);
            }),
            42);
}

TEST(PrimVar, EqualityIsIdentity) {
  auto a = runIO(newPrimVar<IO>(Int{1}));
  auto b = runIO(newPrimVar<IO>(Int{1}));
  auto a2 = a;
  EXPECT_TRUE(a == a2);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

enum class Op { Add, Sub, And, Nand, Or, Xor };
struct Row {
  Op op;
  Int old, operand, left;
};
const Row kTable[] = {
#include "PrimVarTable.inc"
};

TEST(PrimVar, FetchOperationsMatchTheModularModel) {
  auto v = runIO(newPrimVar<IO>(Int{0}));
  for (const Row& r : kTable) {
    runIO(atomicWriteInt(v, r.old));
    Int yielded = 0;
    switch (r.op) {
      case Op::Add: yielded = runIO(fetchAddInt(v, r.operand)); break;
      case Op::Sub: yielded = runIO(fetchSubInt(v, r.operand)); break;
      case Op::And: yielded = runIO(fetchAndInt(v, r.operand)); break;
      case Op::Nand: yielded = runIO(fetchNandInt(v, r.operand)); break;
      case Op::Or: yielded = runIO(fetchOrInt(v, r.operand)); break;
      case Op::Xor: yielded = runIO(fetchXorInt(v, r.operand)); break;
    }
    ASSERT_EQ(yielded, r.old) << static_cast<int>(r.op) << " " << r.old << " " << r.operand;
    ASSERT_EQ(runIO(atomicReadInt(v)), r.left)
        << static_cast<int>(r.op) << " " << r.old << " " << r.operand;
  }
}

TEST(PrimVar, CompareAndSwapStoresOnlyOverTheExpectedValue) {
  auto v = runIO(newPrimVar<IO>(Int{5}));
  EXPECT_EQ(runIO(casInt(v, 5, INT64_MIN)), 5);
  EXPECT_EQ(runIO(readPrimVar(v)), INT64_MIN);
  EXPECT_EQ(runIO(casInt(v, 5, 9)), INT64_MIN);
  EXPECT_EQ(runIO(readPrimVar(v)), INT64_MIN);
}

TEST(PrimVarConcurrent, FetchAddFromManyThreadsLosesNoUpdate) {
  constexpr int kThreads = 4;
  constexpr Int kEach = 1'000'000;
  auto v = runIO(newPrimVar<IO>(Int{100}));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&v, t] {
      // Half the threads add, half subtract -1: both are one fetch-and-add.
      for (Int i = 0; i < kEach; ++i)
        (void)(t % 2 ? runIO(fetchAddInt(v, 1)) : runIO(fetchSubInt(v, -1)));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(runIO(atomicReadInt(v)), 100 + kThreads * kEach);
}

TEST(PrimVarConcurrent, XorTogglesAndCasIncrementsLoseNoUpdate) {
  // Each thread toggles every bit k times with fetchXorInt and counts up with a
  // compare-and-swap loop of its own; an even total of toggles leaves the bits as
  // they were, and every increment lands.
  constexpr int kThreads = 4;
  constexpr int kToggles = 100'000;
  auto bits = runIO(newPrimVar<IO>(Int{0x0F0F}));
  auto count = runIO(newPrimVar<IO>(Int{0}));
  auto flags = runIO(newPrimVar<IO>(Int{0xF00}));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kToggles; ++i) {
        (void)runIO(fetchXorInt(bits, -1));
        Int seen = runIO(atomicReadInt(count));
        for (Int found; (found = runIO(casInt(count, seen, seen + 1))) != seen;) seen = found;
      }
      (void)runIO(fetchOrInt(flags, Int{1} << t));
      (void)runIO(fetchAndInt(flags, ~(Int{1} << (t + 8))));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(runIO(atomicReadInt(bits)), 0x0F0F);
  EXPECT_EQ(runIO(atomicReadInt(count)), Int{kThreads} * kToggles);
  EXPECT_EQ(runIO(atomicReadInt(flags)), 0xF);
}

}  // namespace
