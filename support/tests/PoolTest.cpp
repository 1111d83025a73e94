// support::pool: blocks are distinct, aligned and writable; a freed block is the
// next one of its class handed out; each thread keeps at most cacheBytes per class
// and counts what it keeps; blocks cross threads. The pool itself (take, give) runs
// in every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "support/Pool.hpp"

namespace pool = support::pool;

namespace {

// Runs f on a thread of its own, whose lists start empty.
template <class F>
void onFreshThread(F f) {
  std::thread t(f);
  t.join();
}

TEST(Pool, BlocksAreDistinctAlignedAndWritable) {
  for (std::size_t bytes :
       {std::size_t{1}, std::size_t{8}, std::size_t{40}, std::size_t{296}, pool::maxBytes}) {
    std::vector<void*> blocks;
    std::set<std::uintptr_t> seen;
    for (int round = 0; round < 2; ++round) {  // the second round reuses the first's blocks
      for (int i = 0; i < 3000; ++i) {
        void* p = pool::take(bytes);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % pool::granule, 0u);
        std::memset(p, i & 0xff, bytes);
        blocks.push_back(p);
      }
      for (int i = 0; i < 3000; ++i) {
        auto* p = static_cast<unsigned char*>(blocks[static_cast<std::size_t>(i)]);
        // No two blocks overlap: each still holds what was written into it.
        ASSERT_EQ(p[bytes - 1], static_cast<unsigned char>(i & 0xff)) << bytes;
        ASSERT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(p)).second);
      }
      for (void* p : blocks) pool::give(p, bytes);
      blocks.clear();
      seen.clear();
    }
  }
}

TEST(Pool, TheLastBlockFreedIsReusedAndCounted) {
  onFreshThread([] {
    EXPECT_EQ(pool::bytesCached(), 0);
    void* a = pool::take(33);  // rounded up to its class, 40 bytes
    void* b = pool::take(8);
    EXPECT_EQ(pool::bytesCached(), 0);
    pool::give(a, 33);
    pool::give(b, 8);
    EXPECT_EQ(pool::bytesCached(), 48);
    EXPECT_EQ(pool::take(40), a);  // the same class as 33 bytes
    EXPECT_EQ(pool::take(8), b);
    EXPECT_EQ(pool::bytesCached(), 0);
    pool::give(a, 40);
    pool::give(b, 8);
  });
}

TEST(Pool, AThreadKeepsAtMostCacheBytesPerClass) {
  onFreshThread([] {
    std::vector<void*> blocks;
    const std::size_t count = 2 * pool::cacheBytes / pool::maxBytes;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(pool::take(pool::maxBytes));
    for (void* p : blocks) pool::give(p, pool::maxBytes);
    EXPECT_EQ(pool::bytesCached(), static_cast<std::int64_t>(pool::cacheBytes));
  });
}

TEST(Pool, BlocksCrossThreads) {
  constexpr int count = 2000;
  std::vector<void*> made;
  onFreshThread([&] {
    for (int i = 0; i < count; ++i) {
      void* p = pool::take(24);
      std::memset(p, 0x5a, 24);
      made.push_back(p);
    }
    // Some are kept on this thread's lists, freed when it ends.
    for (int i = 0; i < 100; ++i) pool::give(pool::take(24), 24);
  });
  std::vector<std::thread> users;
  for (int t = 0; t < 4; ++t)
    users.emplace_back([&made, t] {
      // Each frees a quarter of the blocks made on the other thread.
      for (int i = t; i < count; i += 4) {
        EXPECT_EQ(static_cast<unsigned char*>(made[static_cast<std::size_t>(i)])[23], 0x5a);
        pool::give(made[static_cast<std::size_t>(i)], 24);
      }
    });
  for (auto& u : users) u.join();
}

TEST(Pool, LargeBlocksAndTheSanitizedBuildGoToTheGlobalAllocator) {
  onFreshThread([] {
    void* big = pool::allocate(pool::maxBytes + 1);
    std::memset(big, 1, pool::maxBytes + 1);
    pool::deallocate(big, pool::maxBytes + 1);
    EXPECT_EQ(pool::bytesCached(), 0);
    pool::deallocate(pool::allocate(40), 40);
    EXPECT_EQ(pool::bytesCached(), pool::active ? 40 : 0);
  });
}

}  // namespace
