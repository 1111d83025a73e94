// support/Pool.hpp: small blocks by size class, kept for reuse on the thread that
// frees them.
//
// Persistent structures make and drop many small nodes of a few sizes; an update
// typically frees the blocks of the path it replaced and makes blocks of the same
// sizes. The pool keeps freed blocks of up to maxBytes bytes (sizes rounded up to a
// multiple of 8) on the freeing thread's list for their size class, up to
// cacheBytes per class, and hands them out again, last freed first; other blocks
// come from and go to operator new and delete. The caller gives the size back when
// it frees a block.
//
//   void* p = support::pool::allocate(40);
//   support::pool::deallocate(p, 40);
//
// Threads: each thread has lists of its own, so nothing is locked; a block made on
// one thread may be freed on another. The lists are bounded so that the blocks of a
// dropped structure mostly go back to the global allocator, which keeps later
// allocations close together, and a thread that ends frees what its lists hold.
//
// Under AddressSanitizer allocate and deallocate go straight to operator new and
// delete, so that every use after free stays visible; take and give are the pool
// itself in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace support::pool {

inline constexpr std::size_t granule = 8;
inline constexpr std::size_t maxBytes = 512;
inline constexpr std::size_t cacheBytes = std::size_t{64} << 10;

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

// One thread's lists. Trivially destructible, so that reaching it costs no first-use
// check; freeing what is left when the thread ends is a separate object (Release).
struct Lists {
  FreeBlock* heads[classes];
  std::size_t bytes[classes];  // held in each list
  std::int64_t cached;         // held in all of them
};
inline thread_local constinit Lists lists{};

inline void freeAll() noexcept {
  for (std::size_t c = 1; c < classes; ++c) {
    while (FreeBlock* b = lists.heads[c]) {
      lists.heads[c] = b->next;
      ::operator delete(b);
    }
    lists.bytes[c] = 0;
  }
  lists.cached = 0;
}

struct Release {
  Release() noexcept {}
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;
  ~Release() { freeAll(); }
  void arm() noexcept {}
};
inline thread_local Release release;

}  // namespace detail

// A block of `bytes` (1 to maxBytes): the last one of its class freed on this
// thread, else a new one.
[[nodiscard]] inline void* take(std::size_t bytes) {
  const std::size_t c = detail::classOf(bytes);
  auto& lists = detail::lists;
  if (detail::FreeBlock* b = lists.heads[c]) {
    lists.heads[c] = b->next;
    lists.bytes[c] -= c * granule;
    lists.cached -= static_cast<std::int64_t>(c * granule);
    return b;
  }
  return ::operator new(c* granule);
}

// Gives back a block that take(bytes) handed out, the same bytes given: kept on this
// thread's list while that holds less than cacheBytes, else freed.
inline void give(void* p, std::size_t bytes) noexcept {
  const std::size_t c = detail::classOf(bytes);
  auto& lists = detail::lists;
  if (lists.bytes[c] >= cacheBytes) {
    ::operator delete(p);
    return;
  }
  if (lists.cached == 0) detail::release.arm();  // free the lists when the thread ends
  auto* b = static_cast<detail::FreeBlock*>(p);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  lists.bytes[c] += c * granule;
  lists.cached += static_cast<std::int64_t>(c * granule);
}

// A block of `bytes` bytes: through the pool when it is active and the size is at
// most maxBytes, else from operator new.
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

// The bytes of the freed blocks this thread keeps for reuse (they are still held
// from operator new).
[[nodiscard]] inline std::int64_t bytesCached() noexcept { return detail::lists.cached; }

}  // namespace support::pool
