// bench/Allocations.hpp: counting every allocation of a benchmark program.
//
// Including this header replaces the program's global operator new and delete (so a
// program includes it from exactly one file): `bench::allocations` counts the blocks
// handed out, and `bench::liveBytes` the bytes held (the allocator's usable size of
// each block, so rounding counts but the allocator's own headers do not).
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose; g++ cannot see that the matching
// operator new is this program's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace bench {

inline std::atomic<std::int64_t> allocations{0};
inline std::atomic<std::int64_t> liveBytes{0};

inline void* counted(void* p) {
  if (!p) throw std::bad_alloc();
  allocations.fetch_add(1, std::memory_order_relaxed);
  liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
inline void released(void* p) noexcept {
  if (p)
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
  std::free(p);
}

}  // namespace bench

void* operator new(std::size_t n) { return bench::counted(std::malloc(n ? n : 1)); }
void* operator new(std::size_t n, std::align_val_t a) {
  const auto align = static_cast<std::size_t>(a);
  return bench::counted(std::aligned_alloc(align, (n + align - 1) / align * align));
}
void operator delete(void* p) noexcept { bench::released(p); }
void operator delete(void* p, std::size_t) noexcept { bench::released(p); }
void operator delete(void* p, std::align_val_t) noexcept { bench::released(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { bench::released(p); }
