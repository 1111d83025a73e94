// Data/Primitive/Types.hpp: the element-type table, which says how each element type
// is stored unboxed as raw bytes (in byte arrays, typed arrays and at raw addresses).
// Page: docs/primitive.md.
//
//   static_assert(sizeOf<std::int16_t>() == 2);
//   unsigned char buf[8];
//   writeOffAddrRaw<std::uint16_t>(buf, 1, 258);      // bytes 2, 3 = 0x02, 0x01
//   setOffAddrRaw<float>(buf, 0, 2, 1.5f);             // through primitive_memset_Float
//
// Prim<T> holds for every type of the table: the fixed-width integers, Int
// (std::int64_t) and Word (std::uint64_t), float, double, Char (char32_t, 4 bytes),
// data and code addresses (any T*), StablePtr, the foreign-interface types below, and
// the one-field wrappers over an element type (support's Sum, Product, Dual, Identity
// and Const, and Down, Min, Max, First and Last below). An element occupies sizeOf<T>()
// bytes in little-endian order with no gap between elements; element i of memory at p
// starts at p + i*size. Access goes through memcpy, so no address needs alignment.
//
// Text forms: the elements that have one are the integers, Char, float, double and
// the foreign-interface types (written as the value they hold); showsPrecElement
// writes any of them. Pointers, StablePtr and the wrappers have none.
//
// Names: a trailing `#` of an operation becomes `Raw` (indexOffAddrRaw); the
// byte-array forms of the table are in Data/Primitive/ByteArray.hpp. Indices are not
// checked. A fill with a negative count raises a FatalError instead of passing a huge
// unsigned count to the fill routine.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Internal/Operations.h"
#include "support/Capabilities.hpp"
#include "support/FatalError.hpp"
#include "support/Monoid.hpp"
#include "support/Show.hpp"
#include "support/Unit.hpp"

namespace Data::Primitive::Types {

// ---------------------------------------------------------------------------
// The named types of the table that C++ does not have
// ---------------------------------------------------------------------------

// A distinct named type stored exactly as its representation `Rep`.
template <class Rep, class Tag>
struct Foreign {
  Rep value;
  friend bool operator==(const Foreign&, const Foreign&) = default;
  friend auto operator<=>(const Foreign&, const Foreign&) = default;
};

// clang-format off
using CBool = Foreign<std::uint8_t, struct CBoolTag>;   using CUChar = Foreign<std::uint8_t, struct CUCharTag>;
using CCc = Foreign<std::uint8_t, struct CCcTag>;
using CChar = Foreign<std::int8_t, struct CCharTag>;    using CSChar = Foreign<std::int8_t, struct CSCharTag>;
using CUShort = Foreign<std::uint16_t, struct CUShortTag>;
using CShort = Foreign<std::int16_t, struct CShortTag>;
using CGid = Foreign<std::uint32_t, struct CGidTag>;    using CId = Foreign<std::uint32_t, struct CIdTag>;
using CMode = Foreign<std::uint32_t, struct CModeTag>;  using CSpeed = Foreign<std::uint32_t, struct CSpeedTag>;
using CTcflag = Foreign<std::uint32_t, struct CTcflagTag>; using CUInt = Foreign<std::uint32_t, struct CUIntTag>;
using CUSeconds = Foreign<std::uint32_t, struct CUSecondsTag>; using CUid = Foreign<std::uint32_t, struct CUidTag>;
using CClockId = Foreign<std::int32_t, struct CClockIdTag>; using CInt = Foreign<std::int32_t, struct CIntTag>;
using CKey = Foreign<std::int32_t, struct CKeyTag>;     using CPid = Foreign<std::int32_t, struct CPidTag>;
using CSigAtomic = Foreign<std::int32_t, struct CSigAtomicTag>; using CWchar = Foreign<std::int32_t, struct CWcharTag>;
using Fd = Foreign<std::int32_t, struct FdTag>;
using CDev = Foreign<std::uint64_t, struct CDevTag>;    using CFsBlkCnt = Foreign<std::uint64_t, struct CFsBlkCntTag>;
using CFsFilCnt = Foreign<std::uint64_t, struct CFsFilCntTag>; using CIno = Foreign<std::uint64_t, struct CInoTag>;
using CNlink = Foreign<std::uint64_t, struct CNlinkTag>; using CRLim = Foreign<std::uint64_t, struct CRLimTag>;
using CSize = Foreign<std::uint64_t, struct CSizeTag>;  using CTimer = Foreign<std::uint64_t, struct CTimerTag>;
using CUIntMax = Foreign<std::uint64_t, struct CUIntMaxTag>; using CUIntPtr = Foreign<std::uint64_t, struct CUIntPtrTag>;
using CULLong = Foreign<std::uint64_t, struct CULLongTag>; using CULong = Foreign<std::uint64_t, struct CULongTag>;
using CBlkCnt = Foreign<std::int64_t, struct CBlkCntTag>; using CBlkSize = Foreign<std::int64_t, struct CBlkSizeTag>;
using CClock = Foreign<std::int64_t, struct CClockTag>; using CIntMax = Foreign<std::int64_t, struct CIntMaxTag>;
using CIntPtr = Foreign<std::int64_t, struct CIntPtrTag>; using CLLong = Foreign<std::int64_t, struct CLLongTag>;
using CLong = Foreign<std::int64_t, struct CLongTag>;   using COff = Foreign<std::int64_t, struct COffTag>;
using CPtrdiff = Foreign<std::int64_t, struct CPtrdiffTag>; using CSUSeconds = Foreign<std::int64_t, struct CSUSecondsTag>;
using CSsize = Foreign<std::int64_t, struct CSsizeTag>; using CTime = Foreign<std::int64_t, struct CTimeTag>;
using WordPtr = Foreign<std::uint64_t, struct WordPtrTag>; using IntPtr = Foreign<std::int64_t, struct IntPtrTag>;
using CFloat = Foreign<float, struct CFloatTag>;        using CDouble = Foreign<double, struct CDoubleTag>;
// clang-format on

// The machine integer and word, and the 4-byte character.
using Int = std::int64_t;
using Word = std::uint64_t;
using Char = char32_t;

// A handle to a value that the memory manager keeps alive; stored as its 64-bit handle.
template <class T>
struct StablePtr {
  void* handle;
  friend bool operator==(const StablePtr&, const StablePtr&) = default;
};

// One-field wrappers that pick an order or a combining rule; each is stored exactly
// as the value it wraps.
template <class T>
struct Down {
  T getDown;
  friend bool operator==(const Down&, const Down&) = default;
  friend auto operator<=>(const Down& a, const Down& b) { return b.getDown <=> a.getDown; }
};
template <class T>
struct Min {
  T getMin;
  friend bool operator==(const Min&, const Min&) = default;
  friend auto operator<=>(const Min&, const Min&) = default;
};
template <class T>
struct Max {
  T getMax;
  friend bool operator==(const Max&, const Max&) = default;
  friend auto operator<=>(const Max&, const Max&) = default;
};
template <class T>
struct First {
  T getFirst;
  friend bool operator==(const First&, const First&) = default;
  friend auto operator<=>(const First&, const First&) = default;
};
template <class T>
struct Last {
  T getLast;
  friend bool operator==(const Last&, const Last&) = default;
  friend auto operator<=>(const Last&, const Last&) = default;
};

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

// The fill routine of a storage family.
enum class FillRoutine { Word8, Word16, Word32, Word64, Word, Ptr, Float, Double, Char };

// PrimInstance<T>: `using family = <the family's value type>;` and `fill`, the
// family's fill routine. Wrappers and foreign types take their family from the value
// they hold. Users may add instances for their own trivially copyable types.
template <class T>
struct PrimInstance;

namespace detail {
template <class F, FillRoutine R>
struct Family {
  using family = F;
  static constexpr FillRoutine fill = R;
};
}  // namespace detail

// clang-format off
template <> struct PrimInstance<std::uint8_t> : detail::Family<std::uint8_t, FillRoutine::Word8> {};
template <> struct PrimInstance<std::int8_t> : detail::Family<std::uint8_t, FillRoutine::Word8> {};
template <> struct PrimInstance<std::uint16_t> : detail::Family<std::uint16_t, FillRoutine::Word16> {};
template <> struct PrimInstance<std::int16_t> : detail::Family<std::uint16_t, FillRoutine::Word16> {};
template <> struct PrimInstance<std::uint32_t> : detail::Family<std::uint32_t, FillRoutine::Word32> {};
template <> struct PrimInstance<std::int32_t> : detail::Family<std::uint32_t, FillRoutine::Word32> {};
// Int64 and Int are one C++ type, as are Word64 and Word; the two routines they
// could use are the same routine.
template <> struct PrimInstance<std::uint64_t> : detail::Family<std::uint64_t, FillRoutine::Word> {};
template <> struct PrimInstance<std::int64_t> : detail::Family<std::uint64_t, FillRoutine::Word> {};
template <> struct PrimInstance<unsigned long long> : detail::Family<std::uint64_t, FillRoutine::Word64> {};
template <> struct PrimInstance<long long> : detail::Family<std::uint64_t, FillRoutine::Word64> {};
template <> struct PrimInstance<float> : detail::Family<float, FillRoutine::Float> {};
template <> struct PrimInstance<double> : detail::Family<double, FillRoutine::Double> {};
template <> struct PrimInstance<char32_t> : detail::Family<std::uint32_t, FillRoutine::Char> {};
template <class T> struct PrimInstance<T*> : detail::Family<std::uint64_t, FillRoutine::Ptr> {};
template <class T> struct PrimInstance<StablePtr<T>> : detail::Family<std::uint64_t, FillRoutine::Ptr> {};
template <class Tag> struct PrimInstance<Foreign<std::uint64_t, Tag>> : detail::Family<std::uint64_t, FillRoutine::Word64> {};
template <class Tag> struct PrimInstance<Foreign<std::int64_t, Tag>> : detail::Family<std::uint64_t, FillRoutine::Word64> {};
template <> struct PrimInstance<WordPtr> : detail::Family<std::uint64_t, FillRoutine::Ptr> {};
template <> struct PrimInstance<IntPtr> : detail::Family<std::uint64_t, FillRoutine::Ptr> {};
template <class Rep, class Tag>
  requires(sizeof(Rep) < 8 || std::floating_point<Rep>)
struct PrimInstance<Foreign<Rep, Tag>> : PrimInstance<Rep> {};
template <class T> struct PrimInstance<support::Sum<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<support::Product<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<support::Dual<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<support::Identity<T>> : PrimInstance<T> {};
template <class T, class B> struct PrimInstance<support::Const<T, B>> : PrimInstance<T> {};
template <class T> struct PrimInstance<Down<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<Min<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<Max<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<First<T>> : PrimInstance<T> {};
template <class T> struct PrimInstance<Last<T>> : PrimInstance<T> {};
// clang-format on

// An element type: it has an instance, and its storage is exactly its family's bytes.
template <class T>
concept Prim = requires {
  typename PrimInstance<T>::family;
}
&&std::is_trivially_copyable_v<T> && sizeof(T) == sizeof(typename PrimInstance<T>::family);

// Bytes per element and their alignment (equal for every type of the table); a
// property of the type, never of a value.
template <Prim T>
[[nodiscard]] constexpr std::int64_t sizeOf() noexcept {
  return static_cast<std::int64_t>(sizeof(T));
}
template <Prim T>
[[nodiscard]] constexpr std::int64_t alignment() noexcept {
  return static_cast<std::int64_t>(sizeof(T));
}
// The same, selected by a value that is never looked at.
template <Prim T>
[[nodiscard]] constexpr std::int64_t sizeOf(const T&) noexcept {
  return sizeOf<T>();
}
template <Prim T>
[[nodiscard]] constexpr std::int64_t alignment(const T&) noexcept {
  return alignment<T>();
}

// ---------------------------------------------------------------------------
// Access at an address, by element index
// ---------------------------------------------------------------------------

template <Prim T>
[[nodiscard]] inline T indexOffAddrRaw(const void* p, std::int64_t i) noexcept {
  T x;
  std::memcpy(&x, static_cast<const unsigned char*>(p) + i * sizeOf<T>(), sizeof(T));
  return x;
}
// Element i at p as a state action of any state type: read when the action runs, for
// memory that may change (indexOffAddrRaw reads at once).
template <Prim T>
[[nodiscard]] auto readOffAddrRaw(const void* p, std::int64_t i) noexcept {
  return [p, i]<class S>(Control::Monad::Primitive::Token<S>) { return indexOffAddrRaw<T>(p, i); };
}
template <Prim T>
inline void writeOffAddrRaw(void* p, std::int64_t i, const T& x) noexcept {
  std::memcpy(static_cast<unsigned char*>(p) + i * sizeOf<T>(), &x, sizeof(T));
}

namespace detail {
[[noreturn]] void negativeCount(const char* operation, std::int64_t n);

template <class To, class From>
To bitsOf(const From& x) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &x, sizeof(To));
  return to;
}
}  // namespace detail

// Stores x into elements off to off+n-1 from p through the family's fill routine.
// A negative n raises FatalError "Data.Primitive.Types.setOffAddr#: negative count <n>".
template <Prim T>
void setOffAddrRaw(void* p, std::int64_t off, std::int64_t n, const T& x) {
  if (n < 0) detail::negativeCount("setOffAddr#", n);
  const auto count = static_cast<std::size_t>(n);
  constexpr FillRoutine routine = PrimInstance<T>::fill;
  using detail::bitsOf;
  if constexpr (routine == FillRoutine::Word8)
    primitive_memset_Word8(p, off, count, bitsOf<std::uint8_t>(x));
  else if constexpr (routine == FillRoutine::Word16)
    primitive_memset_Word16(p, off, count, bitsOf<std::uint16_t>(x));
  else if constexpr (routine == FillRoutine::Word32)
    primitive_memset_Word32(p, off, count, bitsOf<std::uint32_t>(x));
  else if constexpr (routine == FillRoutine::Char)
    primitive_memset_Char(p, off, count, bitsOf<std::uint32_t>(x));
  else if constexpr (routine == FillRoutine::Word64)
    primitive_memset_Word64(p, off, count, bitsOf<std::uint64_t>(x));
  else if constexpr (routine == FillRoutine::Word)
    primitive_memset_Word(p, off, count, bitsOf<std::uint64_t>(x));
  else if constexpr (routine == FillRoutine::Ptr)
    primitive_memset_Ptr(p, off, count, bitsOf<void*>(x));
  else if constexpr (routine == FillRoutine::Float)
    primitive_memset_Float(p, off, count, bitsOf<float>(x));
  else
    primitive_memset_Double(p, off, count, bitsOf<double>(x));
}

// The fill loop for an instance without a fill routine of its own: x written as
// elements off, off+1, ..., off+n-1 in that order; n <= 0 writes nothing.
template <Prim T>
void defaultSetOffAddrRaw(void* p, std::int64_t off, std::int64_t n, const T& x) noexcept {
  for (std::int64_t i = 0; i < n; ++i) writeOffAddrRaw<T>(p, off + i, x);
}
// The same loop on a mutable byte array (Data/Primitive/ByteArray.hpp): a state action
// of the array's state type that writes the elements when it runs.
template <Prim T, class MutableBytes>
[[nodiscard]] auto defaultSetByteArrayRaw(const MutableBytes& m, std::int64_t off, std::int64_t n,
                                          T x) {
  return [r = m.raw, off, n, x](Control::Monad::Primitive::Token<typename MutableBytes::state>) {
    defaultSetOffAddrRaw<T>(r->data(), off, n, x);
    return support::Unit{};
  };
}

// ---------------------------------------------------------------------------
// PrimStorable
// ---------------------------------------------------------------------------

// An element type seen through the platform's storable interface: stored as the
// value it wraps. The Storable operations are the static members of Storable below.
template <Prim T>
struct PrimStorable {
  T getPrimStorable;
  friend bool operator==(const PrimStorable&, const PrimStorable&) = default;
};

template <class T>
struct Storable;
template <Prim T>
struct Storable<PrimStorable<T>> {
  using V = PrimStorable<T>;
  [[nodiscard]] static constexpr std::int64_t sizeOf(const V&) noexcept {
    return Types::sizeOf<T>();
  }
  [[nodiscard]] static constexpr std::int64_t alignment(const V&) noexcept {
    return Types::alignment<T>();
  }
  [[nodiscard]] static V peekElemOff(const void* p, std::int64_t i) noexcept {
    return V{indexOffAddrRaw<T>(p, i)};
  }
  static void pokeElemOff(void* p, std::int64_t i, const V& x) noexcept {
    writeOffAddrRaw<T>(p, i, x.getPrimStorable);
  }
  [[nodiscard]] static V peekByteOff(const void* p, std::int64_t k) noexcept {
    return V{indexOffAddrRaw<T>(static_cast<const unsigned char*>(p) + k, 0)};
  }
  static void pokeByteOff(void* p, std::int64_t k, const V& x) noexcept {
    writeOffAddrRaw<T>(static_cast<unsigned char*>(p) + k, 0, x.getPrimStorable);
  }
  [[nodiscard]] static V peek(const void* p) noexcept { return peekElemOff(p, 0); }
  static void poke(void* p, const V& x) noexcept { pokeElemOff(p, 0, x); }
};

// ---------------------------------------------------------------------------
// Text forms of the elements
// ---------------------------------------------------------------------------

// An element type with a text form: what the support layer writes (the integers,
// char32_t), float and double, and the foreign-interface types over them.
template <class T>
concept ElementShowable = support::Showable<T> || std::same_as<T, float> || std::same_as<T, double>;

template <ElementShowable T>
void showsPrecElement(std::string& out, int prec, const T& x) {
  if constexpr (std::floating_point<T>)
    support::showsPrecFloating(out, prec, x);  // shortest digits that read back
  else
    support::showsPrec(out, prec, x);
}

}  // namespace Data::Primitive::Types

// A foreign-interface value is written as the value it holds ("5", "(-5)", "1.5").
template <class Rep, class Tag>
  requires Data::Primitive::Types::ElementShowable<Rep>
struct support::Show<Data::Primitive::Types::Foreign<Rep, Tag>> {
  static void showsPrec(std::string& out, int prec,
                        const Data::Primitive::Types::Foreign<Rep, Tag>& x) {
    Data::Primitive::Types::showsPrecElement(out, prec, x.value);
  }
};
