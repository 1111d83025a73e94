// Data/Primitive/Ptr.hpp: typed addresses. A T* of an element type T addresses
// memory as elements of T: arithmetic in whole elements, element access by index,
// and copy, move and fill of runs of elements, in any state context.
// Page: docs/primitive.md.
//
//   std::int32_t buf[4];
//   std::int32_t* p = advancePtr(buf, 1);                 // 4 bytes on
//   runIO(setPtr<IO>(p, 3, std::int32_t{7}));             // buf[1..3] = 7
//   subtractPtr(p, buf);                                  // 1
//
// Nothing is checked: the caller keeps every element touched inside memory valid
// for the access. A negative count to copyPtr, movePtr or setPtr raises a FatalError
// ("Data.Primitive.Ptr.<operation>: negative count <n>") instead of becoming a
// huge unsigned count.
#pragma once

#include <cstdint>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Operations.h"
#include "Data/Primitive/Types.hpp"

namespace Data::Primitive::Ptr {

using namespace Control::Monad::Primitive;

// p + i*sizeOf<T>() bytes; i may be negative.
template <Types::Prim T>
[[nodiscard]] T* advancePtr(T* p, std::int64_t i) noexcept {
  return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(p) +
                              static_cast<std::uintptr_t>(i * Types::sizeOf<T>()));
}
// The elements from q to p: their byte distance divided by the element size,
// truncated toward zero (p and q need not be a whole number of elements apart).
template <Types::Prim T>
[[nodiscard]] std::int64_t subtractPtr(const T* p, const T* q) noexcept {
  const auto bytes = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p) -
                                               reinterpret_cast<std::uintptr_t>(q));
  return bytes / Types::sizeOf<T>();
}

// Element i from p, for memory that does not change while the result is used.
template <Types::Prim T>
[[nodiscard]] T indexOffPtr(const T* p, std::int64_t i) noexcept {
  return Types::indexOffAddrRaw<T>(p, i);
}
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto readOffPtr(const T* p, std::int64_t i) {
  return Prim<M>::primitive(
      [p, i](Token<PrimState<M>>) { return Types::indexOffAddrRaw<T>(p, i); });
}
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto writeOffPtr(T* p, std::int64_t i, std::type_identity_t<T> x) {
  return Prim<M>::primitive([p, i, x](Token<PrimState<M>>) {
    Types::writeOffAddrRaw<T>(p, i, x);
    return Unit{};
  });
}

// n elements from src to dst; the ranges must not overlap.
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto copyPtr(T* dst, const T* src, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount("Data.Primitive.Ptr", "copyPtr", n, sizeof(T));
  return Prim<M>::primitive([dst, src, bytes](Token<PrimState<M>>) {
    primitive_memcpy(dst, 0, src, 0, static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
// n elements from src to dst; dst holds src's former contents even when they overlap.
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto movePtr(T* dst, const T* src, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount("Data.Primitive.Ptr", "movePtr", n, sizeof(T));
  return Prim<M>::primitive([dst, src, bytes](Token<PrimState<M>>) {
    primitive_memmove(dst, 0, src, 0, static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
// x into elements 0 to n-1 from p, through T's fill routine.
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto setPtr(T* p, std::int64_t n, std::type_identity_t<T> x) {
  (void)ByteArray::detail::byteCount("Data.Primitive.Ptr", "setPtr", n, sizeof(T));
  return Prim<M>::primitive([p, n, x](Token<PrimState<M>>) {
    Types::setOffAddrRaw<T>(p, 0, n, x);
    return Unit{};
  });
}

}  // namespace Data::Primitive::Ptr
