// Data/Primitive/Internal/Operations.hpp: the thirty fill operations over the memory
// routines of Data/Primitive/Internal/Operations.h, one pair per element type: the
// byte-array form fills n elements of a mutable byte array's contents from element
// off, the address form n elements from element off after an address.
// Page: docs/primitive.md.
//
//   auto m = runIO(newByteArray<IO>(8));
//   runIO(setWord16ArrayRaw(m, 1, 3, 0xBEEF));      // elements 1..3, bytes 2..7
//   runIO(setInt8OffAddrRaw(buf, 0, 4, -1));         // four bytes 0xFF
//
// Each is an IO action (also for an array of another state type, whose operations
// may run it through the unsafe conversions of Control/Monad/Primitive.hpp) that
// calls its routine once, directly, with the offset and the count as given; signed
// and character values pass their bits unchanged. Nothing is checked: the caller
// keeps elements off .. off+n-1 inside the array or the memory.
//
// Names: the trailing `#` of each name becomes `Raw` (setWord8Array# is
// setWord8ArrayRaw).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Operations.h"
#include "Data/Primitive/Types.hpp"

namespace Data::Primitive::Internal::Operations {

using Control::Monad::Primitive::IO;
using Control::Monad::Primitive::Prim;
using Control::Monad::Primitive::RealWorld;
using Control::Monad::Primitive::Token;
using Data::Primitive::ByteArray::MutableByteArray;

namespace detail {
// The IO action that runs fill on the first byte of the array's contents.
template <class S, class Fill>
auto onArray(const MutableByteArray<S>& m, Fill fill) {
  return Prim<IO>::primitive([r = m.raw, fill](Token<RealWorld>) {
    fill(r->data());
    return support::Unit{};
  });
}
// The IO action that runs fill on the address.
template <class Fill>
auto onAddress(void* p, Fill fill) {
  return Prim<IO>::primitive([p, fill](Token<RealWorld>) {
    fill(p);
    return support::Unit{};
  });
}
}  // namespace detail

// Word8, through primitive_memset_Word8.
template <class S>
[[nodiscard]] auto setWord8ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                    std::uint8_t x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Word8(p, off, n, x); });
}
[[nodiscard]] inline auto setWord8OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                             std::uint8_t x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Word8(p, off, n, x); });
}

// Word16, through primitive_memset_Word16.
template <class S>
[[nodiscard]] auto setWord16ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off,
                                     std::size_t n, std::uint16_t x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Word16(p, off, n, x); });
}
[[nodiscard]] inline auto setWord16OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                              std::uint16_t x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Word16(p, off, n, x); });
}

// Word32, through primitive_memset_Word32.
template <class S>
[[nodiscard]] auto setWord32ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off,
                                     std::size_t n, std::uint32_t x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Word32(p, off, n, x); });
}
[[nodiscard]] inline auto setWord32OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                              std::uint32_t x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Word32(p, off, n, x); });
}

// Word64, through primitive_memset_Word64.
template <class S>
[[nodiscard]] auto setWord64ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off,
                                     std::size_t n, std::uint64_t x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Word64(p, off, n, x); });
}
[[nodiscard]] inline auto setWord64OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                              std::uint64_t x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Word64(p, off, n, x); });
}

// Word, through primitive_memset_Word.
template <class S>
[[nodiscard]] auto setWordArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                   std::uint64_t x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Word(p, off, n, x); });
}
[[nodiscard]] inline auto setWordOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                            std::uint64_t x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Word(p, off, n, x); });
}

// Int8, through primitive_memset_Word8.
template <class S>
[[nodiscard]] auto setInt8ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                   std::int8_t x) {
  return detail::onArray(
      m, [=](void* p) { primitive_memset_Word8(p, off, n, static_cast<std::uint8_t>(x)); });
}
[[nodiscard]] inline auto setInt8OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                            std::int8_t x) {
  return detail::onAddress(
      address, [=](void* p) { primitive_memset_Word8(p, off, n, static_cast<std::uint8_t>(x)); });
}

// Int16, through primitive_memset_Word16.
template <class S>
[[nodiscard]] auto setInt16ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                    std::int16_t x) {
  return detail::onArray(
      m, [=](void* p) { primitive_memset_Word16(p, off, n, static_cast<std::uint16_t>(x)); });
}
[[nodiscard]] inline auto setInt16OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                             std::int16_t x) {
  return detail::onAddress(
      address, [=](void* p) { primitive_memset_Word16(p, off, n, static_cast<std::uint16_t>(x)); });
}

// Int32, through primitive_memset_Word32.
template <class S>
[[nodiscard]] auto setInt32ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                    std::int32_t x) {
  return detail::onArray(
      m, [=](void* p) { primitive_memset_Word32(p, off, n, static_cast<std::uint32_t>(x)); });
}
[[nodiscard]] inline auto setInt32OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                             std::int32_t x) {
  return detail::onAddress(
      address, [=](void* p) { primitive_memset_Word32(p, off, n, static_cast<std::uint32_t>(x)); });
}

// Int64, through primitive_memset_Word64.
template <class S>
[[nodiscard]] auto setInt64ArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                    std::int64_t x) {
  return detail::onArray(
      m, [=](void* p) { primitive_memset_Word64(p, off, n, static_cast<std::uint64_t>(x)); });
}
[[nodiscard]] inline auto setInt64OffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                             std::int64_t x) {
  return detail::onAddress(
      address, [=](void* p) { primitive_memset_Word64(p, off, n, static_cast<std::uint64_t>(x)); });
}

// Int, through primitive_memset_Word.
template <class S>
[[nodiscard]] auto setIntArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                  std::int64_t x) {
  return detail::onArray(
      m, [=](void* p) { primitive_memset_Word(p, off, n, static_cast<std::uint64_t>(x)); });
}
[[nodiscard]] inline auto setIntOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                           std::int64_t x) {
  return detail::onAddress(
      address, [=](void* p) { primitive_memset_Word(p, off, n, static_cast<std::uint64_t>(x)); });
}

// Addr, through primitive_memset_Ptr.
template <class S>
[[nodiscard]] auto setAddrArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                   void* x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Ptr(p, off, n, x); });
}
[[nodiscard]] inline auto setAddrOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                            void* x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Ptr(p, off, n, x); });
}

// StablePtr, through primitive_memset_Ptr.
template <class S, class A>
[[nodiscard]] auto setStablePtrArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off,
                                        std::size_t n, Types::StablePtr<A> x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Ptr(p, off, n, x.handle); });
}
template <class A>
[[nodiscard]] auto setStablePtrOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                          Types::StablePtr<A> x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Ptr(p, off, n, x.handle); });
}

// Float, through primitive_memset_Float.
template <class S>
[[nodiscard]] auto setFloatArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off, std::size_t n,
                                    float x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Float(p, off, n, x); });
}
[[nodiscard]] inline auto setFloatOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                             float x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Float(p, off, n, x); });
}

// Double, through primitive_memset_Double.
template <class S>
[[nodiscard]] auto setDoubleArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off,
                                     std::size_t n, double x) {
  return detail::onArray(m, [=](void* p) { primitive_memset_Double(p, off, n, x); });
}
[[nodiscard]] inline auto setDoubleOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                              double x) {
  return detail::onAddress(address, [=](void* p) { primitive_memset_Double(p, off, n, x); });
}

// WideChar, through primitive_memset_Char.
template <class S>
[[nodiscard]] auto setWideCharArrayRaw(const MutableByteArray<S>& m, std::ptrdiff_t off,
                                       std::size_t n, char32_t x) {
  return detail::onArray(
      m, [=](void* p) { primitive_memset_Char(p, off, n, static_cast<std::uint32_t>(x)); });
}
[[nodiscard]] inline auto setWideCharOffAddrRaw(void* address, std::ptrdiff_t off, std::size_t n,
                                                char32_t x) {
  return detail::onAddress(
      address, [=](void* p) { primitive_memset_Char(p, off, n, static_cast<std::uint32_t>(x)); });
}
}  // namespace Data::Primitive::Internal::Operations
