// The size arithmetic of a block that holds a header followed by a run of elements:
// the one place where the suite's arrays (boxed arrays, node arrays and the arrays
// built on them) turn an element count into a byte count.
//
//   const std::size_t at = support::alignUp(sizeof(Header), alignof(E));
//   void* raw = ::operator new(support::blockBytes(at, sizeof(E), n));
//
// A count that is negative, or whose byte count would not fit an allocation, throws
// std::bad_array_new_length before anything is allocated, as `new E[n]` does, instead
// of wrapping around to a small block that the elements are then written past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace support {

// The first multiple of `align` (a power of two) at or after `offset`.
constexpr std::size_t alignUp(std::size_t offset, std::size_t align) noexcept {
  return (offset + align - 1) / align * align;
}

// Bytes of a block whose first `prefix` bytes are followed by n elements of
// `elementSize` bytes. No block may exceed PTRDIFF_MAX bytes, so that pointer
// differences within it stay defined.
constexpr std::size_t blockBytes(std::size_t prefix, std::size_t elementSize, std::int64_t n) {
  constexpr std::size_t limit = static_cast<std::size_t>(PTRDIFF_MAX);
  if (n < 0 || prefix > limit ||
      (elementSize != 0 && static_cast<std::uint64_t>(n) > (limit - prefix) / elementSize))
    throw std::bad_array_new_length();
  return prefix + static_cast<std::size_t>(n) * elementSize;
}

}  // namespace support
