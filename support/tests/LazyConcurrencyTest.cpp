// support::Lazy under concurrent forcing: one computation per cell however many
// threads force it, every thread seeing the one value or the one failure. Run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/FatalError.hpp"
#include "support/Lazy.hpp"

using support::Lazy;

namespace {

constexpr int threadCount = 8;

// Runs body(t) on threadCount threads released together.
template <class F>
void onThreadsAtOnce(F body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < threadCount) std::this_thread::yield();
      body(t);
    });
  for (auto& th : threads) th.join();
}

// Both outcomes of a cell forced by eight threads released together: the one stored
// value (the same object for every thread) or the one stored exception.
TEST(LazyConcurrent, EveryThreadSeesTheOneValueOrTheOneFailureOfAComputationRunOnce) {
  for (const bool fails : {false, true}) {
    for (int round = 0; round < 20; ++round) {
      std::atomic<int> runs{0};
      const auto cell = Lazy<std::string>::defer([&]() -> std::string {
        runs.fetch_add(1);
        std::this_thread::yield();
        if (fails) throw support::FatalError("boom");
        return "value";
      });
      std::vector<const void*> seen(threadCount, nullptr);
      std::vector<std::string> outcomes(threadCount);
      onThreadsAtOnce([&, copy = cell](int t) {
        const auto i = static_cast<std::size_t>(t);
        try {
          const std::string& v = copy.force();
          seen[i] = &v;
          outcomes[i] = v;
        } catch (const support::FatalError& e) {
          seen[i] = &e;
          outcomes[i] = std::string("threw ") + e.what();
        }
      });
      EXPECT_EQ(runs.load(), 1);
      for (std::size_t t = 0; t < seen.size(); ++t) {
        EXPECT_EQ(outcomes[t], fails ? "threw boom" : "value") << "thread " << t;
        EXPECT_EQ(seen[t], seen[0]) << "one stored result, handed to every thread";
      }
    }
  }
}

// Cells that force other shared cells: cell i is the sum of cells i-1 and i-2, and
// threads start forcing at different cells, so they meet inside each other's
// computations.
TEST(LazyConcurrent, CellsForcingSharedCellsFromManyThreadsEachRunOnce) {
  constexpr int cellCount = 300;
  std::vector<std::atomic<int>> runs(cellCount);
  std::vector<Lazy<std::uint64_t>> cells;
  cells.reserve(cellCount);
  for (int i = 0; i < cellCount; ++i)
    cells.push_back(Lazy<std::uint64_t>::defer([&runs, &cells, i] {
      runs[static_cast<std::size_t>(i)].fetch_add(1);
      if (i < 2) return std::uint64_t{1};
      return cells[static_cast<std::size_t>(i - 1)].force() +
             cells[static_cast<std::size_t>(i - 2)].force();
    }));
  std::vector<std::uint64_t> results(threadCount);
  onThreadsAtOnce([&](int t) {
    std::uint64_t sum = 0;
    for (int i = t * cellCount / threadCount; i < cellCount; ++i)
      sum += cells[static_cast<std::size_t>(i)].force();
    results[static_cast<std::size_t>(t)] = sum;
  });
  // The same values computed plainly (wrapping alike).
  std::vector<std::uint64_t> plain{1, 1};
  for (int i = 2; i < cellCount; ++i)
    plain.push_back(plain[static_cast<std::size_t>(i - 1)] +
                    plain[static_cast<std::size_t>(i - 2)]);
  for (int t = 0; t < threadCount; ++t) {
    std::uint64_t expected = 0;
    for (int i = t * cellCount / threadCount; i < cellCount; ++i)
      expected += plain[static_cast<std::size_t>(i)];
    EXPECT_EQ(results[static_cast<std::size_t>(t)], expected) << "thread " << t;
  }
  for (int i = 0; i < cellCount; ++i)
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "cell " << i;
}

}  // namespace
