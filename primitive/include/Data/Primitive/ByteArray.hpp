// Data/Primitive/ByteArray.hpp: untyped byte arrays, the immutable ByteArray and the
// mutable MutableByteArray<S> of state type S, with typed element access through the
// element-type table (Data/Primitive/Types.hpp).
// Page: docs/primitive.md.
//
//   ByteArray b = runByteArray([]<class S>(Token<S> s) {
//     auto m = newByteArray<ST<S>>(8)(s);
//     writeByteArray<std::uint16_t>(m, 1, 258)(s);     // bytes 2, 3 = 0x02, 0x01
//     return m; });
//   indexByteArray<std::uint8_t>(b, 2);                // 2
//
// Storage: one allocation holds a counted header and the data, the data aligned to at
// least 16 bytes (or the alignment asked of newAlignedPinnedByteArray). Storage never
// moves, so every array is pinned. The size lives in the shared header: a shrink or
// an in-place resize is seen through every handle of the array. Offsets, indices and
// counts are the caller's duty and are not checked against the size; sizes are:
// a negative size, one whose byte count does not fit, or a shrink above the current
// size raises a FatalError instead of corrupting memory. Copies within one mutable
// array behave like memmove.
//
// Operations on an existing mutable array default their context to the array's own
// IO / ST<S>; the others take the context M as their first template argument. An
// action holds a reference to the arrays it works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/Internal/Operations.h"
#include "Data/Primitive/Types.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"

namespace Data::Primitive::ByteArray {

using namespace Control::Monad::Primitive;

// Raises the fatal error "Data.Primitive.ByteArray.<operation>: <problem>".
[[noreturn]] void die(std::string_view operation, std::string_view problem);

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

namespace detail {

// A counted header followed by the data, in one allocation.
class Bytes final : public support::RefCounted {
 public:
  constexpr Bytes(std::int64_t size_, std::int64_t capacity_, std::uint32_t offset_,
                  std::uint32_t align_) noexcept
      : size(size_), capacity(capacity_), offset(offset_), align(align_) {}

  // Room for n bytes whose first byte lies at a multiple of `align` (a power of two
  // up to 2^30, so that offset and alignment fit the header; at least 16 is used). A
  // negative n, one that cannot be allocated, or a larger alignment raises a
  // FatalError "<module>.<operation>: ...".
  static Bytes* allocate(std::string_view module, std::string_view operation, std::int64_t n,
                         std::int64_t align);
  static void destroyRef(const Bytes* b) noexcept;

  unsigned char* data() noexcept { return reinterpret_cast<unsigned char*>(this) + offset; }

  std::int64_t size;      // the bytes in use; changed by shrink and in-place resize
  std::int64_t capacity;  // the bytes allocated
  std::uint32_t offset;   // from the header's start to the first data byte
  std::uint32_t align;    // of the data
};

// The storage of the shared empty array: a count that is never released.
extern constinit Bytes emptyBytes;

// The byte count of n elements of `size` bytes, or a FatalError "<module>.<operation>:
// ..." when n is negative or the product does not fit.
std::int64_t byteCount(std::string_view module, std::string_view operation, std::int64_t n,
                       std::int64_t size);

// Raises die(operation, ...) unless align is a power of two up to maxAlignment.
void checkAlignment(std::string_view operation, std::int64_t align);

// A new array of `n` bytes (unpinned requests get the same kind of storage).
support::Ref<Bytes> fresh(std::string_view module, std::string_view operation, std::int64_t n,
                          std::int64_t align = 16);
// The array grown or cut to n bytes: the same storage when n fits its capacity, else a
// new one holding the first min(size, n) bytes.
support::Ref<Bytes> resized(std::string_view module, std::string_view operation,
                            const support::Ref<Bytes>& b, std::int64_t n);
// Cuts the array to n bytes in place; n above the current size raises a FatalError.
void shrink(std::string_view module, std::string_view operation, Bytes& b, std::int64_t n);
// The bytes of the arrays one after another, in a new array.
support::Ref<Bytes> concatenated(const std::vector<const Bytes*>& parts);

using Array::detail::ContextFor;

template <class Range>
using RangeElement = std::remove_cvref_t<decltype(*std::begin(std::declval<Range&>()))>;

// A fresh array holding the elements of `list` as elements of T, which must be
// exactly n; otherwise (a negative n counts as a list longer than its count)
// raise(operation, "list length less/greater than specified size"). The count never
// sizes memory on trust: a list of known length is measured before anything is
// allocated, and any other list is walked once, at most n+1 cells, into storage that
// grows with what it gives.
template <class T, class Range, class Die>
support::Ref<Bytes> fromListN(std::string_view module, std::string_view operation, std::int64_t n,
                              Range&& list, Die&& raise) {
  if (n < 0) raise(operation, "list length greater than specified size");
  const auto filled = [&](const auto& elements) {
    support::Ref<Bytes> b =
        fresh(module, operation, byteCount(module, operation, n, Types::sizeOf<T>()));
    std::int64_t ix = 0;
    for (auto it = std::begin(elements), end = std::end(elements); it != end && ix < n; ++it)
      Types::writeOffAddrRaw<T>(b->data(), ix++, static_cast<T>(*it));
    return b;
  };
  if constexpr (std::ranges::sized_range<Range>) {
    const auto length = static_cast<std::uint64_t>(std::ranges::size(list));
    if (length < static_cast<std::uint64_t>(n))
      raise(operation, "list length less than specified size");
    if (length > static_cast<std::uint64_t>(n))
      raise(operation, "list length greater than specified size");
    return filled(list);
  } else {
    std::vector<T> taken;
    for (auto it = std::begin(list), end = std::end(list); it != end; ++it) {
      if (static_cast<std::int64_t>(taken.size()) == n)
        raise(operation, "list length greater than specified size");
      taken.push_back(static_cast<T>(*it));
    }
    if (static_cast<std::int64_t>(taken.size()) < n)
      raise(operation, "list length less than specified size");
    return filled(taken);
  }
}

// The elements of `list` as elements of T, in a fresh array: the list is walked once
// (a single-pass range too), so no length error can arise.
template <class T, class Range>
support::Ref<Bytes> fromList(std::string_view module, std::string_view operation, Range&& list) {
  const auto never = [](std::string_view, std::string_view) {};
  if constexpr (std::ranges::sized_range<Range>) {
    return fromListN<T>(module, operation, static_cast<std::int64_t>(std::ranges::size(list)),
                        list, never);
  } else {
    std::vector<T> taken;
    for (auto it = std::begin(list), end = std::end(list); it != end; ++it)
      taken.push_back(static_cast<T>(*it));
    return fromListN<T>(module, operation, static_cast<std::int64_t>(taken.size()), taken, never);
  }
}

}  // namespace detail

using RuntimeByteArray = support::Ref<detail::Bytes>;

// The runtime array inside emptyByteArray.
inline RuntimeByteArray emptyByteArrayRaw() noexcept {
  return RuntimeByteArray::share(&detail::emptyBytes);
}

// ---------------------------------------------------------------------------
// The two types
// ---------------------------------------------------------------------------

// An immutable byte array; copies share the storage. A default ByteArray is empty.
struct ByteArray {
  RuntimeByteArray raw = emptyByteArrayRaw();
};

// A mutable byte array of state type S; copies are the same storage, and two are
// equal exactly when they are.
template <class S>
struct MutableByteArray {
  RuntimeByteArray raw;
  using state = S;
  friend bool operator==(const MutableByteArray& a, const MutableByteArray& b) noexcept {
    return a.raw == b.raw;
  }
};

// The shared array of 0 bytes.
[[nodiscard]] inline ByteArray emptyByteArray() noexcept { return ByteArray{}; }

// ---------------------------------------------------------------------------
// Creation, freezing, thawing, cloning
// ---------------------------------------------------------------------------

template <PrimMonad M>
[[nodiscard]] auto newByteArray(std::int64_t n) {
  using S = PrimState<M>;
  const std::int64_t bytes = detail::byteCount("Data.Primitive.ByteArray", "newByteArray", n, 1);
  return Prim<M>::primitive([bytes](Token<S>) {
    return MutableByteArray<S>{detail::fresh("Data.Primitive.ByteArray", "newByteArray", bytes)};
  });
}
template <PrimMonad M>
[[nodiscard]] auto newPinnedByteArray(std::int64_t n) {
  using S = PrimState<M>;
  const std::int64_t bytes =
      detail::byteCount("Data.Primitive.ByteArray", "newPinnedByteArray", n, 1);
  return Prim<M>::primitive([bytes](Token<S>) {
    return MutableByteArray<S>{
        detail::fresh("Data.Primitive.ByteArray", "newPinnedByteArray", bytes)};
  });
}
// The largest alignment newAlignedPinnedByteArray honours: 1 GiB, the largest page
// size of the target (an aligned block costs its alignment in address space).
inline constexpr std::int64_t maxAlignment = std::int64_t{1} << 30;

// The first byte lies at a multiple of `align`, a power of two up to maxAlignment;
// any other alignment raises a FatalError before anything is allocated.
template <PrimMonad M>
[[nodiscard]] auto newAlignedPinnedByteArray(std::int64_t n, std::int64_t align) {
  using S = PrimState<M>;
  const std::int64_t bytes =
      detail::byteCount("Data.Primitive.ByteArray", "newAlignedPinnedByteArray", n, 1);
  detail::checkAlignment("newAlignedPinnedByteArray", align);
  return Prim<M>::primitive([bytes, align](Token<S>) {
    return MutableByteArray<S>{
        detail::fresh("Data.Primitive.ByteArray", "newAlignedPinnedByteArray", bytes, align)};
  });
}

template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto unsafeFreezeByteArray(const MutableByteArray<S>& m) {
  return Prim<Ctx>::primitive([r = m.raw](Token<S>) { return ByteArray{r}; });
}
template <PrimMonad M>
[[nodiscard]] auto unsafeThawByteArray(const ByteArray& a) {
  using S = PrimState<M>;
  return Prim<M>::primitive([r = a.raw](Token<S>) { return MutableByteArray<S>{r}; });
}

namespace detail {
inline RuntimeByteArray copyOf(std::string_view operation, const Bytes* from, std::int64_t off,
                               std::int64_t n) {
  RuntimeByteArray b = fresh("Data.Primitive.ByteArray", operation,
                             byteCount("Data.Primitive.ByteArray", operation, n, 1));
  primitive_memcpy(b->data(), 0, const_cast<Bytes*>(from)->data(), off,
                   static_cast<std::size_t>(n));
  return b;
}
}  // namespace detail

template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto freezeByteArray(const MutableByteArray<S>& m, std::int64_t off,
                                   std::int64_t len) {
  return Prim<Ctx>::primitive([r = m.raw, off, len](Token<S>) {
    return ByteArray{detail::copyOf("freezeByteArray", r.get(), off, len)};
  });
}
template <PrimMonad M>
[[nodiscard]] auto thawByteArray(const ByteArray& a, std::int64_t off, std::int64_t len) {
  using S = PrimState<M>;
  return Prim<M>::primitive([r = a.raw, off, len](Token<S>) {
    return MutableByteArray<S>{detail::copyOf("thawByteArray", r.get(), off, len)};
  });
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto cloneMutableByteArray(const MutableByteArray<S>& m, std::int64_t off,
                                         std::int64_t n) {
  return Prim<Ctx>::primitive([r = m.raw, off, n](Token<S>) {
    return MutableByteArray<S>{detail::copyOf("cloneMutableByteArray", r.get(), off, n)};
  });
}
[[nodiscard]] inline ByteArray cloneByteArray(const ByteArray& a, std::int64_t off,
                                              std::int64_t n) {
  return ByteArray{detail::copyOf("cloneByteArray", a.raw.get(), off, n)};
}

// Runs a strict ST action (a generic callable on Token<S>) that yields a mutable
// byte array, and freezes that array in place.
template <class F>
[[nodiscard]] ByteArray runByteArray(F&& action) {
  return runST([&](auto t) { return ByteArray{action(t).raw}; });
}

// An array of the n elements (of the list's element type T, or of T when given) of
// `list`, which must hold exactly n: at most n+1 cells are looked at, and a count
// above the list's length allocates nothing before it is refused.
template <class T = void, class Range>
[[nodiscard]] ByteArray byteArrayFromListN(std::int64_t n, Range&& list) {
  using E = std::conditional_t<std::is_void_v<T>, detail::RangeElement<Range>, T>;
  return ByteArray{
      detail::fromListN<E>("Data.Primitive.ByteArray", "byteArrayFromListN", n, list, die)};
}
template <Types::Prim T>
[[nodiscard]] ByteArray byteArrayFromListN(std::int64_t n, std::initializer_list<T> list) {
  return byteArrayFromListN<T>(n, std::vector<T>(list));
}
// The elements of `list`, walked once (a single-pass range too).
template <class T = void, class Range>
[[nodiscard]] ByteArray byteArrayFromList(Range&& list) {
  using E = std::conditional_t<std::is_void_v<T>, detail::RangeElement<Range>, T>;
  return ByteArray{detail::fromList<E>("Data.Primitive.ByteArray", "byteArrayFromList", list)};
}
template <Types::Prim T>
[[nodiscard]] ByteArray byteArrayFromList(std::initializer_list<T> list) {
  return byteArrayFromList<T>(std::vector<T>(list));
}

// ---------------------------------------------------------------------------
// Sizes, identity, addresses, resizing
// ---------------------------------------------------------------------------

[[nodiscard]] inline std::int64_t sizeofByteArray(const ByteArray& a) noexcept {
  return a.raw->size;
}
template <class S>
[[nodiscard]] std::int64_t sizeofMutableByteArray(const MutableByteArray<S>& m) noexcept {
  return m.raw->size;
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto getSizeofMutableByteArray(const MutableByteArray<S>& m) {
  return Prim<Ctx>::primitive([r = m.raw](Token<S>) { return r->size; });
}
template <class S>
[[nodiscard]] bool sameMutableByteArray(const MutableByteArray<S>& a,
                                        const MutableByteArray<S>& b) noexcept {
  return a == b;
}
// Storage never moves: every array is pinned.
[[nodiscard]] inline bool isByteArrayPinned(const ByteArray&) noexcept { return true; }
template <class S>
[[nodiscard]] bool isMutableByteArrayPinned(const MutableByteArray<S>&) noexcept {
  return true;
}
[[nodiscard]] inline std::uint8_t* byteArrayContents(const ByteArray& a) noexcept {
  return a.raw->data();
}
template <class S>
[[nodiscard]] std::uint8_t* mutableByteArrayContents(const MutableByteArray<S>& m) noexcept {
  return m.raw->data();
}

// The array at n bytes; only the result is used afterwards (it may be m itself).
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto resizeMutableByteArray(const MutableByteArray<S>& m, std::int64_t n) {
  return Prim<Ctx>::primitive([r = m.raw, n](Token<S>) {
    return MutableByteArray<S>{
        detail::resized("Data.Primitive.ByteArray", "resizeMutableByteArray", r, n)};
  });
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto shrinkMutableByteArray(const MutableByteArray<S>& m, std::int64_t n) {
  return Prim<Ctx>::primitive([r = m.raw, n](Token<S>) {
    detail::shrink("Data.Primitive.ByteArray", "shrinkMutableByteArray", *r, n);
    return Unit{};
  });
}

// ---------------------------------------------------------------------------
// Typed elements and characters (indices count elements of T)
// ---------------------------------------------------------------------------

template <Types::Prim T>
[[nodiscard]] T indexByteArray(const ByteArray& a, std::int64_t i) noexcept {
  return Types::indexOffAddrRaw<T>(a.raw->data(), i);
}
template <Types::Prim T, class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readByteArray(const MutableByteArray<S>& m, std::int64_t i) {
  return Prim<Ctx>::primitive(
      [r = m.raw, i](Token<S>) { return Types::indexOffAddrRaw<T>(r->data(), i); });
}
template <Types::Prim T, class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto writeByteArray(const MutableByteArray<S>& m, std::int64_t i, T x) {
  return Prim<Ctx>::primitive([r = m.raw, i, x](Token<S>) {
    Types::writeOffAddrRaw<T>(r->data(), i, x);
    return Unit{};
  });
}
template <Types::Prim T, class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto setByteArray(const MutableByteArray<S>& m, std::int64_t off, std::int64_t n,
                                T x) {
  return Prim<Ctx>::primitive([r = m.raw, off, n, x](Token<S>) {
    Types::setOffAddrRaw<T>(r->data(), off, n, x);
    return Unit{};
  });
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto fillByteArray(const MutableByteArray<S>& m, std::int64_t off, std::int64_t n,
                                 std::uint8_t byte) {
  return setByteArray<std::uint8_t, M>(m, off, n, byte);
}

// One character per byte: the low 8 bits of the code point; reads give 0 to 255.
[[nodiscard]] inline char32_t indexCharArray(const ByteArray& a, std::int64_t i) noexcept {
  return a.raw->data()[i];
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readCharArray(const MutableByteArray<S>& m, std::int64_t i) {
  return Prim<Ctx>::primitive([r = m.raw, i](Token<S>) { return char32_t{r->data()[i]}; });
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto writeCharArray(const MutableByteArray<S>& m, std::int64_t i, char32_t c) {
  return Prim<Ctx>::primitive([r = m.raw, i, c](Token<S>) {
    r->data()[i] = static_cast<unsigned char>(c & 0xFF);
    return Unit{};
  });
}

// ---------------------------------------------------------------------------
// Copying, moving, comparing, folding (offsets and counts in bytes unless said)
// ---------------------------------------------------------------------------

template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyByteArray(const MutableByteArray<S>& dst, std::int64_t doff,
                                 const ByteArray& src, std::int64_t soff, std::int64_t n) {
  return Prim<Ctx>::primitive([d = dst.raw, doff, s = src.raw, soff, n](Token<S>) {
    // An immutable view of the destination's own storage (unsafeFreezeByteArray)
    // may overlap it: moved, not copied.
    primitive_memmove(d->data(), doff, s->data(), soff, static_cast<std::size_t>(n));
    return Unit{};
  });
}
// Within one array the bytes are moved (as memmove); between two, copied.
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyMutableByteArray(const MutableByteArray<S>& dst, std::int64_t doff,
                                        const MutableByteArray<S>& src, std::int64_t soff,
                                        std::int64_t n) {
  return Prim<Ctx>::primitive([d = dst.raw, doff, s = src.raw, soff, n](Token<S>) {
    if (d == s)
      primitive_memmove(d->data(), doff, s->data(), soff, static_cast<std::size_t>(n));
    else
      primitive_memcpy(d->data(), doff, s->data(), soff, static_cast<std::size_t>(n));
    return Unit{};
  });
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto moveByteArray(const MutableByteArray<S>& dst, std::int64_t doff,
                                 const MutableByteArray<S>& src, std::int64_t soff,
                                 std::int64_t n) {
  return Prim<Ctx>::primitive([d = dst.raw, doff, s = src.raw, soff, n](Token<S>) {
    primitive_memmove(d->data(), doff, s->data(), soff, static_cast<std::size_t>(n));
    return Unit{};
  });
}

// To and from addresses. The Ptr forms count elements of T (offset soff/doff and
// count n are multiplied by its size); the Addr forms count bytes.
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto copyByteArrayToPtr(T* dst, const ByteArray& src, std::int64_t soff,
                                      std::int64_t n) {
  const std::int64_t bytes =
      detail::byteCount("Data.Primitive.ByteArray", "copyByteArrayToPtr", n, Types::sizeOf<T>());
  return Prim<M>::primitive([dst, s = src.raw, soff, bytes](Token<PrimState<M>>) {
    primitive_memcpy(dst, 0, s->data(), soff * Types::sizeOf<T>(), static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
template <class M = void, class S, Types::Prim T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyMutableByteArrayToPtr(T* dst, const MutableByteArray<S>& src,
                                             std::int64_t soff, std::int64_t n) {
  const std::int64_t bytes = detail::byteCount("Data.Primitive.ByteArray",
                                               "copyMutableByteArrayToPtr", n, Types::sizeOf<T>());
  return Prim<Ctx>::primitive([dst, s = src.raw, soff, bytes](Token<S>) {
    primitive_memcpy(dst, 0, s->data(), soff * Types::sizeOf<T>(), static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
template <PrimMonad M>
[[nodiscard]] auto copyByteArrayToAddr(std::uint8_t* dst, const ByteArray& src, std::int64_t soff,
                                       std::int64_t n) {
  return copyByteArrayToPtr<M>(dst, src, soff, n);
}
template <class M = void, class S, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyMutableByteArrayToAddr(std::uint8_t* dst, const MutableByteArray<S>& src,
                                              std::int64_t soff, std::int64_t n) {
  return copyMutableByteArrayToPtr<M>(dst, src, soff, n);
}
template <class M = void, class S, Types::Prim T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyPtrToMutableByteArray(const MutableByteArray<S>& dst, std::int64_t doff,
                                             const T* src, std::int64_t n) {
  const std::int64_t bytes = detail::byteCount("Data.Primitive.ByteArray",
                                               "copyPtrToMutableByteArray", n, Types::sizeOf<T>());
  return Prim<Ctx>::primitive([d = dst.raw, doff, src, bytes](Token<S>) {
    primitive_memcpy(d->data(), doff * Types::sizeOf<T>(), src, 0, static_cast<std::size_t>(bytes));
    return Unit{};
  });
}

// The n bytes of a from aoff against those of b from boff, as unsigned bytes; equal
// start addresses answer equal without reading.
[[nodiscard]] inline std::strong_ordering compareByteArrays(const ByteArray& a, std::int64_t aoff,
                                                            const ByteArray& b, std::int64_t boff,
                                                            std::int64_t n) noexcept {
  const unsigned char* p = a.raw->data() + aoff;
  const unsigned char* q = b.raw->data() + boff;
  if (p == q || n <= 0) return std::strong_ordering::equal;
  const int c = primitive_memcmp(p, q, static_cast<std::size_t>(n));
  return c < 0   ? std::strong_ordering::less
         : c > 0 ? std::strong_ordering::greater
                 : std::strong_ordering::equal;
}

namespace detail {
template <class T, class B, class F>
B foldrFrom(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const ByteArray& a,
            std::int64_t i, std::int64_t k) {
  if (i == k) return z.force();
  auto rest =
      support::Lazy<B>::defer([f, z, a, i, k] { return foldrFrom<T, B, F>(f, z, a, i + 1, k); });
  return (*f)(indexByteArray<T>(a, i), rest);
}
}  // namespace detail

// f(e0, rest) where rest (a support::Lazy<B>) is the deferred fold of the later
// elements of T; trailing bytes that make no whole element are ignored.
template <Types::Prim T, class B, class F>
[[nodiscard]] B foldrByteArray(F f, B z, const ByteArray& a) {
  return detail::foldrFrom<T, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, 0,
                                    sizeofByteArray(a) / Types::sizeOf<T>());
}

}  // namespace Data::Primitive::ByteArray
