// The lazily built powers-of-ten table first used from eight threads at once: one
// table, every entry computed once and right. `make tsan` runs this test alone in
// its process under ThreadSanitizer, so its threads are the table's first users; in
// the ordinary test program it checks the same results on a table already built.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Data/Scientific.hpp"
#include "Data/Scientific/Utils.hpp"

namespace {

using namespace Data::Scientific;

TEST(ConcurrentFirstUse, PowersOfTenTableBuiltOnceFromEightThreadsAtOnce) {
  constexpr int threadCount = 8;
  std::atomic<int> ready{0};
  std::vector<const Utils::PowerTable*> tables(threadCount);
  std::vector<int> wrong(threadCount, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < threadCount) std::this_thread::yield();
      tables[static_cast<std::size_t>(t)] = &Utils::expts10();
      // Each thread walks the table from a different end, and one goes beyond it.
      mpz_class expected;
      for (std::int64_t k = 0; k < Utils::maxExpt; ++k) {
        const std::int64_t e = t % 2 == 0 ? k : Utils::maxExpt - 1 - k;
        mpz_ui_pow_ui(expected.get_mpz_t(), 10, static_cast<unsigned long>(e));
        if (Utils::cachedPow10(e) != expected) ++wrong[static_cast<std::size_t>(t)];
      }
      if (t == 0 && Utils::magnitude(500) != mpz_class("1" + std::string(500, '0')))
        ++wrong[static_cast<std::size_t>(t)];
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < threadCount; ++t) {
    EXPECT_EQ(tables[static_cast<std::size_t>(t)], tables[0]) << "one table for every thread";
    EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
  }
}

}  // namespace
