// support/Pool.hpp: small blocks by size class, without a per-block header.
//
// Persistent structures make and drop many small nodes of a few sizes. The pool
// hands out blocks of up to maxBytes bytes, rounded up to a multiple of 8, carved
// from 64 KiB chunks; a freed block goes onto the freeing thread's list for its size
// class and is handed out again from there. The caller gives the size back when it
// frees a block.
//
//   void* p = support::pool::allocate(40);
//   support::pool::deallocate(p, 40);
//
// Threads: each thread has lists of its own, so nothing is locked on the way in or
// out; a block made on one thread may be freed on another (it then joins that
// thread's lists). A thread that ends hands its lists to the spare lists, which the
// next thread that runs out of room takes over. Chunks are never given back to the
// system: the memory of freed blocks stays for later blocks.
//
// Under AddressSanitizer allocate and deallocate go to operator new and delete, so
// that every use after free and every leak of a block stays visible; take and give
// are the pool itself in every build.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace support::pool {

inline constexpr std::size_t granule = 8;  // also the alignment of every block
inline constexpr std::size_t maxBytes = 512;
inline constexpr std::size_t chunkBytes = std::size_t{64} << 10;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool active = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool active = false;
#else
inline constexpr bool active = true;
#endif
#else
inline constexpr bool active = true;
#endif

namespace detail {

inline constexpr std::size_t classes = maxBytes / granule + 1;

[[nodiscard]] constexpr std::size_t classOf(std::size_t bytes) noexcept {
  return (bytes + granule - 1) / granule;
}

struct FreeBlock {
  FreeBlock* next;
};

// One thread's lists and the rest of its current chunk. Trivially destructible, so
// that reaching it costs no first-use check; the hand-over at thread end is a
// separate object (Handover).
struct Lists {
  FreeBlock* heads[classes];
  char* bump;
  char* end;
  std::int64_t inUse;  // bytes handed out minus bytes given back on this thread
};
inline thread_local constinit Lists lists{};

// What ended threads left, and every chunk ever made (linked through its first
// block), so that they stay reachable.
struct Shared {
  std::mutex lock;
  FreeBlock* heads[classes]{};
  FreeBlock* chunks = nullptr;
  std::atomic<std::int64_t> chunkBytes{0};
};
inline constinit Shared shared{};

// Gives the ending thread's lists to the spare lists.
struct Handover {
  Handover() noexcept {}
  Handover(const Handover&) = delete;
  Handover& operator=(const Handover&) = delete;
  ~Handover() {
    std::lock_guard<std::mutex> hold(shared.lock);
    for (std::size_t c = 1; c < classes; ++c) {
      FreeBlock* mine = std::exchange(lists.heads[c], nullptr);
      if (mine == nullptr) continue;
      // An empty spare list takes the whole list at once (the usual case, and the
      // one of a program's last thread, whose lists may hold millions of blocks).
      if (shared.heads[c] != nullptr) {
        FreeBlock* last = mine;
        while (last->next != nullptr) last = last->next;
        last->next = shared.heads[c];
      }
      shared.heads[c] = mine;
    }
    // The rest of the current chunk is left unused.
    lists.bump = lists.end = nullptr;
  }
  void arm() noexcept {}
};
inline thread_local Handover handover;

// The slow path: the spare lists if they have a block of this class, else room cut
// from the current chunk or a new one.
[[nodiscard]] inline void* refill(std::size_t c) {
  const std::size_t bytes = c * granule;
  handover.arm();  // this thread now holds pool memory: hand it over at its end
  if (static_cast<std::size_t>(lists.end - lists.bump) >= bytes) {
    void* p = lists.bump;
    lists.bump += bytes;
    return p;
  }
  {
    std::lock_guard<std::mutex> hold(shared.lock);
    if (FreeBlock* b = shared.heads[c]) {
      // Take the whole spare list of this class.
      shared.heads[c] = nullptr;
      lists.heads[c] = b->next;
      return b;
    }
  }
  char* chunk = static_cast<char*>(::operator new(chunkBytes));
  {
    std::lock_guard<std::mutex> hold(shared.lock);
    auto* link = reinterpret_cast<FreeBlock*>(chunk);
    link->next = shared.chunks;
    shared.chunks = link;
  }
  shared.chunkBytes.fetch_add(static_cast<std::int64_t>(chunkBytes), std::memory_order_relaxed);
  lists.bump = chunk + granule + bytes;  // the first granule is the chunk's link
  lists.end = chunk + chunkBytes;
  return chunk + granule;
}

}  // namespace detail

// A block of `bytes` (1 to maxBytes) from the calling thread's lists.
[[nodiscard]] inline void* take(std::size_t bytes) {
  const std::size_t c = detail::classOf(bytes);
  auto& lists = detail::lists;
  lists.inUse += static_cast<std::int64_t>(c * granule);
  if (detail::FreeBlock* b = lists.heads[c]) {
    lists.heads[c] = b->next;
    return b;
  }
  try {
    return detail::refill(c);
  } catch (...) {
    lists.inUse -= static_cast<std::int64_t>(c * granule);
    throw;
  }
}

// Gives back a block that take(bytes) handed out, the same bytes given.
inline void give(void* p, std::size_t bytes) noexcept {
  const std::size_t c = detail::classOf(bytes);
  auto& lists = detail::lists;
  lists.inUse -= static_cast<std::int64_t>(c * granule);
  auto* b = static_cast<detail::FreeBlock*>(p);
  b->next = lists.heads[c];
  lists.heads[c] = b;
}

// A block of `bytes` bytes, aligned to granule: from the pool when it is active and
// the size is at most maxBytes, else from operator new.
[[nodiscard]] inline void* allocate(std::size_t bytes) {
  if (active && bytes <= maxBytes) return take(bytes);
  return ::operator new(bytes);
}
inline void deallocate(void* p, std::size_t bytes) noexcept {
  if (active && bytes <= maxBytes)
    give(p, bytes);
  else
    ::operator delete(p);
}

// Counters for measuring memory: the bytes of the blocks this thread holds (taken
// here minus given back here), and the bytes of all chunks made so far.
[[nodiscard]] inline std::int64_t bytesInUse() noexcept { return detail::lists.inUse; }
[[nodiscard]] inline std::int64_t chunkBytesMade() noexcept {
  return detail::shared.chunkBytes.load(std::memory_order_relaxed);
}

}  // namespace support::pool
