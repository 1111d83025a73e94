// support/CellPool.hpp: per-thread free lists for the small, short-lived objects of
// the lazy layer (deferred cells, list cells, document nodes).
//
// Blocks of up to `largestPooled` bytes fall in classes 16 bytes apart (24, 40, 56,
// ...: the usable sizes of the C allocator's chunks, so a class wastes nothing beside
// the chunk). A freed block goes to its class's list on the freeing thread, and that
// thread's next allocation of the class takes it back: a list pop and push instead of
// the C allocator's bins, and no page faults for memory the C allocator would have
// given back to the system between two bursts of cells. A thread keeps at most
// `pooledBytes` of freed blocks. A free that would pass that bound first gives the
// blocks of every other class back to the C allocator (memory parked in classes the
// program no longer uses would otherwise make the C allocator fetch fresh pages for
// everything else), and goes there itself only if its own class alone fills the
// bound. Larger blocks, and the lists of a thread that ends, go back to the C
// allocator too. Blocks may be freed on another thread than the one that made them.
//
//   void* p = support::cellpool::allocate(40);
//   support::cellpool::deallocate(p, 40);        // the size it was allocated with
//
// FreeListPool<largest, bound> is the mechanism, for any user that wants lists of its
// own with other limits (trelmap's nodes and branch blocks).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define SUPPORT_POISON_POOLED_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUPPORT_POISON_POOLED_BLOCKS 1
#endif
#endif
#ifdef SUPPORT_POISON_POOLED_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace support {

namespace freelists {

// The class of a block, and the bytes a block of that class allocates.
[[nodiscard]] constexpr std::size_t classOf(std::size_t bytes) noexcept { return (bytes + 7) / 16; }
[[nodiscard]] constexpr std::size_t classBytes(std::size_t c) noexcept { return c * 16 + 8; }

// A class's free blocks are kept as a stack of addresses in chunks of a page, not
// linked through the blocks themselves: taking a block then reads the next address
// from a chunk being walked in order, instead of from the block just taken (a cache
// miss on every allocation once the blocks are spread over more than the cache), and
// freeing one writes nothing into it.
struct Chunk {
  static constexpr std::size_t capacity = 510;
  Chunk* below;
  std::size_t count;
  void* blocks[capacity];
};
static_assert(sizeof(Chunk) == 4096);

// Under AddressSanitizer a listed block is poisoned, so that a use after free is
// still reported while the block waits to be reused.
#ifdef SUPPORT_POISON_POOLED_BLOCKS
inline void poison(void* block, std::size_t bytes) noexcept {
  __asan_poison_memory_region(block, bytes);
}
inline void unpoison(void* block, std::size_t bytes) noexcept {
  __asan_unpoison_memory_region(block, bytes);
}
#else
inline void poison(void*, std::size_t) noexcept {}
inline void unpoison(void*, std::size_t) noexcept {}
#endif

}  // namespace freelists

// Per-thread free lists of blocks of up to Largest bytes, a thread keeping at most
// Bound bytes of them. Each instantiation has lists of its own, so one user's blocks
// never crowd out another's.
template <std::size_t Largest, std::size_t Bound>
class FreeListPool {
 public:
  static constexpr std::size_t largestPooled = Largest;
  static constexpr std::size_t pooledBytes = Bound;

  [[nodiscard]] static void* allocate(std::size_t bytes) {
    using namespace freelists;
    if (bytes > Largest) return ::operator new(bytes);
    const std::size_t c = classOf(bytes);
    FreeLists& lists = freeLists;
    if (Chunk* top = lists.top[c]; top && top->count != 0) [[likely]] {
      void* b = top->blocks[--top->count];
      lists.bytes -= classBytes(c);
      unpoison(b, classBytes(c));
      return b;
    }
    return allocateSlow(lists, c);
  }

  // The bytes of freed blocks this thread's lists hold.
  [[nodiscard]] static std::size_t heldBytes() noexcept { return freeLists.bytes; }

  // Frees a block with the size it was allocated with.
  static void deallocate(void* block, std::size_t bytes) noexcept {
    using namespace freelists;
    FreeLists& lists = freeLists;
    const std::size_t c = classOf(bytes);
    if (bytes <= Largest && lists.bytes + classBytes(c) <= Bound) [[likely]] {
      if (Chunk* top = lists.top[c]; top && top->count != Chunk::capacity) [[likely]] {
        top->blocks[top->count++] = block;
        lists.bytes += classBytes(c);
        poison(block, classBytes(c));
        return;
      }
    }
    deallocateSlow(lists, block, bytes);
  }

 private:
  static constexpr std::size_t classCount = freelists::classOf(Largest) + 1;

  // A thread's free lists: trivially destructible, so that frees during the program's
  // final destructions (after the thread's own objects are gone) still find them.
  struct FreeLists {
    freelists::Chunk* top[classCount];
    freelists::Chunk* spare;  // an empty chunk kept for the next class that needs one
    std::size_t bytes;        // held in all the lists
    bool armed;               // the drain at thread exit is set up
    bool closed;              // the thread is ending: frees go to the C allocator
  };
  static inline constinit thread_local FreeLists freeLists{};

  // The top chunk of class c is empty: the chunk below takes its place, or the C
  // allocator serves the block.
  [[gnu::noinline]] static void* allocateSlow(FreeLists& lists, std::size_t c) {
    using namespace freelists;
    if (Chunk* top = lists.top[c]; top && top->below) {
      lists.top[c] = top->below;
      keepSpare(lists, top);
      return allocate(classBytes(c));
    }
    if (!lists.armed) [[unlikely]]
      arm(lists);
    return ::operator new(classBytes(c));
  }

  [[gnu::noinline]] static void deallocateSlow(FreeLists& lists, void* block,
                                               std::size_t bytes) noexcept {
    using namespace freelists;
    if (bytes > Largest || lists.closed) {
      ::operator delete(block);
      return;
    }
    const std::size_t c = classOf(bytes);
    if (lists.bytes + classBytes(c) > Bound) {
      // Memory parked in classes the program no longer uses would otherwise make the
      // C allocator fetch fresh pages for everything else.
      releaseOtherClasses(lists, c);
      if (lists.bytes + classBytes(c) > Bound) {
        ::operator delete(block);
        return;
      }
    }
    if (!lists.armed) arm(lists);
    Chunk* top = lists.top[c];
    if (!top || top->count == Chunk::capacity) {
      Chunk* fresh = std::exchange(lists.spare, nullptr);
      if (!fresh) {
        // The plain form, so that a program that replaces operator new and delete
        // gets its chunks from the pair it replaced.
        try {
          fresh = static_cast<Chunk*>(::operator new(sizeof(Chunk)));
        } catch (const std::bad_alloc&) {
          ::operator delete(block);
          return;
        }
      }
      fresh->below = top;
      fresh->count = 0;
      lists.top[c] = top = fresh;
    }
    top->blocks[top->count++] = block;
    lists.bytes += classBytes(c);
    poison(block, classBytes(c));
  }

  static void keepSpare(FreeLists& lists, freelists::Chunk* empty) noexcept {
    ::operator delete(std::exchange(lists.spare, empty));
  }

  // Gives the listed blocks of every class but `keep` (all of them, and the spare
  // chunk, when keep is classCount) back to the C allocator.
  [[gnu::noinline]] static void releaseOtherClasses(FreeLists& lists, std::size_t keep) noexcept {
    using namespace freelists;
    for (std::size_t c = 0; c < classCount; ++c) {
      if (c == keep) continue;
      while (Chunk* top = lists.top[c]) {
        for (std::size_t i = 0; i < top->count; ++i) {
          unpoison(top->blocks[i], classBytes(c));
          ::operator delete(top->blocks[i]);
        }
        lists.bytes -= top->count * classBytes(c);
        lists.top[c] = top->below;
        ::operator delete(top);
      }
    }
    if (keep == classCount) ::operator delete(std::exchange(lists.spare, nullptr));
  }

  // Empties a thread's lists into the C allocator when the thread ends.
  struct Drain {
    Drain() noexcept = default;
    Drain(const Drain&) = delete;
    Drain& operator=(const Drain&) = delete;
    ~Drain() {
      freeLists.closed = true;
      releaseOtherClasses(freeLists, classCount);
    }
    bool set = false;  // written once, which constructs the drain on its thread
  };
  static inline thread_local Drain drain;

  // Sets up the drain of a thread's lists at its exit. Done by the first allocation
  // the lists cannot serve, or the first free, on the thread: before the program's
  // final destructions, after which a drain set up would never run.
  [[gnu::noinline]] static void arm(FreeLists& lists) noexcept {
    lists.armed = true;
    drain.set = true;
  }
};

namespace cellpool {

// The lazy layer's pool.
using Pool = FreeListPool<504, std::size_t{128} << 20>;
inline constexpr std::size_t largestPooled = Pool::largestPooled;
inline constexpr std::size_t pooledBytes = Pool::pooledBytes;

[[nodiscard]] inline void* allocate(std::size_t bytes) { return Pool::allocate(bytes); }
inline void deallocate(void* block, std::size_t bytes) noexcept { Pool::deallocate(block, bytes); }

// A base that gives a class (and every class derived from it) the pool as its
// allocator. Deleting through a base pointer needs a virtual destructor, so that the
// block goes back with the size of the object actually made.
struct Pooled {
  static void* operator new(std::size_t bytes) { return allocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { deallocate(block, bytes); }
  // Over-aligned objects keep the C++ allocator's aligned forms.
  static void* operator new(std::size_t bytes, std::align_val_t a) {
    return ::operator new(bytes, a);
  }
  static void operator delete(void* block, std::align_val_t a) noexcept {
    ::operator delete(block, a);
  }
};

}  // namespace cellpool

}  // namespace support
