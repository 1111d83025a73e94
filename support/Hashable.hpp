// support/Hashable.hpp: the hashing customisation point and the salted hash mixing.
//
// A type is hashable when `support::Hash<T>` is specialised with a static
// `hashWithSalt(salt, x)`; the hash maps of the suite call `support::hash(x)` and
// `support::hashWithSalt(salt, x)` and never the specialisation directly.
//
//   std::int64_t h = support::hash(std::string("key"));
//   std::int64_t p = support::hashWithSalt(support::defaultSalt, std::pair{1, 'x'});
//   static_assert(support::Hashable<std::string_view>);
//
// Hash values and salts are std::int64_t. All arithmetic is done in std::uint64_t and
// wraps modulo 2^64; converting back to std::int64_t keeps the bit pattern. Values are
// stable: they do not depend on the process, the platform's std::hash or the build.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "support/Unit.hpp"

namespace support {

// ---------------------------------------------------------------------------------------
// Mixing
//
// Both mixers are the 64-bit FNV-1 step `s = (s * prime) XOR piece`, applied to different
// pieces: mixHash feeds an integer as four 16-bit chunks (most significant first);
// hashBytes feeds each byte and then the length, so ranges that are prefixes of each
// other, or that split a concatenation at different places, still hash apart.
// ---------------------------------------------------------------------------------------

// The salt used when the caller gives none: the 64-bit FNV offset basis.
inline constexpr std::int64_t defaultSalt =
    static_cast<std::int64_t>(std::uint64_t{0xCBF29CE484222325});

namespace detail {

inline constexpr std::uint64_t fnvPrime = 0x100000001B3;

constexpr std::uint64_t fnvStep(std::uint64_t s, std::uint64_t piece) noexcept {
  return (s * fnvPrime) ^ piece;
}

}  // namespace detail

// Mixes the integer x into salt. mixHash(0, 1) == 1, mixHash(0, 1 << 16) == the prime,
// mixHash(s, 0) == s * prime^4.
constexpr std::int64_t mixHash(std::int64_t salt, std::uint64_t x) noexcept {
  std::uint64_t s = static_cast<std::uint64_t>(salt);
  s = detail::fnvStep(s, (x >> 48) & 0xFFFF);
  s = detail::fnvStep(s, (x >> 32) & 0xFFFF);
  s = detail::fnvStep(s, (x >> 16) & 0xFFFF);
  s = detail::fnvStep(s, x & 0xFFFF);
  return static_cast<std::int64_t>(s);
}

// Any other integer type mixes as its value widened to 64 bits (sign-extended when
// signed), so a signed x and the unsigned 64-bit x with the same bits mix alike:
// mixHash(s, -1) == mixHash(s, ~std::uint64_t{0}).
template <std::integral I>
  requires(!std::same_as<I, std::uint64_t> && sizeof(I) <= sizeof(std::uint64_t))
constexpr std::int64_t mixHash(std::int64_t salt, I x) noexcept {
  return mixHash(salt, static_cast<std::uint64_t>(static_cast<std::int64_t>(x)));
}

// The salted hash of the n bytes at data: one FNV-1 step per byte, then the length n.
// The big-number and text hashes of the suite are built on it.
inline std::int64_t hashBytes(std::int64_t salt, const void* data, std::size_t n) noexcept {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t s = static_cast<std::uint64_t>(salt);
  for (std::size_t i = 0; i < n; ++i) s = detail::fnvStep(s, bytes[i]);
  return mixHash(static_cast<std::int64_t>(s), std::uint64_t{n});
}

// ---------------------------------------------------------------------------------------
// The customisation point
//
// A specialisation of Hash<T> provides
//   static std::int64_t hashWithSalt(std::int64_t salt, const T& x);
// and may provide
//   static std::int64_t hash(const T& x);
// when the unsalted hash has a cheaper or conventional form (integers hash to
// themselves). Without it, hash(x) is hashWithSalt(defaultSalt, x). Equal values must
// hash equally. The second parameter is for enable_if-style partial specialisations.
// ---------------------------------------------------------------------------------------

template <class T, class = void>
struct Hash;

template <class T>
concept Hashable = requires(std::int64_t salt, const std::remove_cvref_t<T>& x) {
  { Hash<std::remove_cvref_t<T>>::hashWithSalt(salt, x) } -> std::same_as<std::int64_t>;
};

namespace detail {

template <class T>
concept HasUnsaltedHash = requires(const T& x) {
  { Hash<T>::hash(x) } -> std::same_as<std::int64_t>;
};

}  // namespace detail

template <Hashable T>
constexpr std::int64_t hashWithSalt(std::int64_t salt, const T& x) {
  return Hash<T>::hashWithSalt(salt, x);
}

template <Hashable T>
constexpr std::int64_t hash(const T& x) {
  if constexpr (detail::HasUnsaltedHash<T>) {
    return Hash<T>::hash(x);
  } else {
    return Hash<T>::hashWithSalt(defaultSalt, x);
  }
}

// std::hash for a Hashable type, so it drops into the standard unordered containers:
//   template <> struct std::hash<T> : support::StdHash<T> {};
// The standard hash is support::hash(x) with its bits kept.
template <Hashable T>
struct StdHash {
  [[nodiscard]] std::size_t operator()(const T& x) const {
    return static_cast<std::size_t>(support::hash(x));
  }
};

// ---------------------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------------------

// Every standard integer type, the character types and bool: the hash is the value as a
// 64-bit integer (a std::uint64_t keeps its bits, so all ones hashes to -1; a narrower
// unsigned value stays positive), and the salted hash mixes those 64 bits.
template <std::integral I>
  requires(sizeof(I) <= sizeof(std::int64_t))
struct Hash<I> {
  static constexpr std::int64_t hash(I x) noexcept { return static_cast<std::int64_t>(x); }
  static constexpr std::int64_t hashWithSalt(std::int64_t salt, I x) noexcept {
    return mixHash(salt, static_cast<std::uint64_t>(static_cast<std::int64_t>(x)));
  }
};

// The unit value hashes as the integer 0.
template <>
struct Hash<Unit> {
  static constexpr std::int64_t hash(Unit) noexcept { return 0; }
  static constexpr std::int64_t hashWithSalt(std::int64_t salt, Unit) noexcept {
    return mixHash(salt, std::uint64_t{0});
  }
};

// Text and byte strings hash their bytes; a std::string and a std::string_view with the
// same bytes hash equally, which lets maps keyed on strings be probed with views.
template <>
struct Hash<std::string_view> {
  static std::int64_t hashWithSalt(std::int64_t salt, std::string_view s) noexcept {
    return hashBytes(salt, s.data(), s.size());
  }
};

template <>
struct Hash<std::string> {
  static std::int64_t hashWithSalt(std::int64_t salt, const std::string& s) noexcept {
    return hashBytes(salt, s.data(), s.size());
  }
};

// A pair threads the salt through its components: the first component's hash salts the
// second, so swapping the components changes the hash.
template <Hashable A, Hashable B>
struct Hash<std::pair<A, B>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t salt, const std::pair<A, B>& p) {
    return support::hashWithSalt(support::hashWithSalt(salt, p.first), p.second);
  }
};

}  // namespace support
