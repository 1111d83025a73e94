// support::pool: blocks of each size class are distinct, aligned and reused; the
// counters follow what a thread holds; blocks cross threads and survive the end of
// the thread that made them. The pool itself (take, give) runs in every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "support/Pool.hpp"

namespace pool = support::pool;

namespace {

TEST(Pool, BlocksAreDistinctAlignedWritableAndReused) {
  for (std::size_t bytes :
       {std::size_t{1}, std::size_t{8}, std::size_t{40}, std::size_t{296}, pool::maxBytes}) {
    std::vector<void*> blocks;
    std::set<std::uintptr_t> seen;
    for (int i = 0; i < 5000; ++i) {  // more than one chunk of the small classes
      void* p = pool::take(bytes);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % pool::granule, 0u);
      std::memset(p, i & 0xff, bytes);
      blocks.push_back(p);
    }
    for (int i = 0; i < 5000; ++i) {
      auto* p = static_cast<unsigned char*>(blocks[static_cast<std::size_t>(i)]);
      // No two blocks overlap: each still holds what was written into it.
      ASSERT_EQ(p[bytes - 1], static_cast<unsigned char>(i & 0xff)) << bytes;
      ASSERT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(p)).second);
    }
    for (void* p : blocks) pool::give(p, bytes);
    // The last block given back is the next one handed out.
    void* again = pool::take(bytes);
    EXPECT_EQ(again, blocks.back()) << bytes;
    pool::give(again, bytes);
  }
}

TEST(Pool, CountersFollowTheBlocksHeld) {
  const std::int64_t before = pool::bytesInUse();
  void* a = pool::take(33);  // rounded up to its class, 40 bytes
  void* b = pool::take(8);
  EXPECT_EQ(pool::bytesInUse() - before, 48);
  pool::give(a, 33);
  EXPECT_EQ(pool::bytesInUse() - before, 8);
  pool::give(b, 8);
  EXPECT_EQ(pool::bytesInUse(), before);
  EXPECT_GT(pool::chunkBytesMade(), 0);
}

TEST(Pool, BlocksCrossThreadsAndOutliveTheirMaker) {
  constexpr int count = 20000;
  std::vector<void*> made;
  std::thread maker([&] {
    for (int i = 0; i < count; ++i) {
      void* p = pool::take(24);
      std::memset(p, 0x5a, 24);
      made.push_back(p);
    }
    // Some go back on this thread and are left behind when it ends.
    for (int i = 0; i < 100; ++i) pool::give(pool::take(24), 24);
  });
  maker.join();
  for (void* p : made) {
    EXPECT_EQ(static_cast<unsigned char*>(p)[23], 0x5a);
    pool::give(p, 24);  // freed on another thread than the one that made it
  }
  // Threads that start later reuse what ended threads left.
  std::vector<std::thread> users;
  for (int t = 0; t < 4; ++t)
    users.emplace_back([] {
      std::vector<void*> mine;
      for (int i = 0; i < 1000; ++i) mine.push_back(pool::take(24));
      for (void* p : mine) pool::give(p, 24);
    });
  for (auto& u : users) u.join();
}

TEST(Pool, LargeBlocksAndTheSanitizedBuildGoToTheGlobalAllocator) {
  void* big = pool::allocate(pool::maxBytes + 1);
  std::memset(big, 1, pool::maxBytes + 1);
  pool::deallocate(big, pool::maxBytes + 1);
  const std::int64_t before = pool::bytesInUse();
  void* small = pool::allocate(40);
  EXPECT_EQ(pool::bytesInUse() - before, pool::active ? 40 : 0);
  pool::deallocate(small, 40);
  EXPECT_EQ(pool::bytesInUse(), before);
}

}  // namespace
