// The layout of the blocks that hold a header followed by a run of slots: the one
// place where the suite's arrays (boxed arrays, node arrays and the arrays built on
// them) turn an element count into a byte count, find their slots, and construct
// slots in order.
//
//   using Layout = support::SlotsAfter<Header, E>;
//   void* raw = ::operator new(Layout::bytes(n));   // then Layout::of(header)[i]
//
// A count that is negative, or whose byte count would not fit an allocation, throws
// std::bad_array_new_length before anything is allocated, as `new E[n]` does, instead
// of wrapping around to a small block that the elements are then written past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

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

// A header H followed by slots of E: where the slots start and the size of a block
// of n of them.
template <class H, class E>
struct SlotsAfter {
  static constexpr std::size_t offset = alignUp(sizeof(H), alignof(E));
  [[nodiscard]] static std::size_t bytes(std::int64_t n) {
    return blockBytes(offset, sizeof(E), n);
  }
  [[nodiscard]] static E* of(H* header) noexcept {
    return std::launder(reinterpret_cast<E*>(reinterpret_cast<char*>(header) + offset));
  }
};

// Constructing the slots of a fresh block in order: `made` counts the slots
// constructed so far, so that a throw destroys exactly those.
namespace slots {

template <class Slot>
void put(Slot* slots, std::int64_t& made, Slot value) {
  new (slots + made) Slot(std::move(value));
  ++made;
}
template <class Slot>
void putCopies(Slot* slots, std::int64_t& made, const Slot* from, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i, ++made) new (slots + made) Slot(from[i]);
}
// Moves n slots out of a block that is about to be dropped by its only holder.
template <class Slot>
void putMoves(Slot* slots, std::int64_t& made, const Slot* from, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i, ++made)
    new (slots + made) Slot(std::move(const_cast<Slot&>(from[i])));
}
template <class Slot>
void putFill(Slot* slots, std::int64_t& made, const Slot& value, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i, ++made) new (slots + made) Slot(value);
}

}  // namespace slots

}  // namespace support
