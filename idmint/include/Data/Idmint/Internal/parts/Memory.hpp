// Data/Idmint/Internal/parts/Memory.hpp: hashing a UUID, and its fixed 16-byte layout
// in raw memory. Part of Data/Idmint/Internal.hpp; include that header.
//
//   hashWithSalt(1, nil);                  // 1099511628211^16 mod 2^64
//   std::unordered_set<UUID> seen;         // std::hash and support::Hash both given
//   poke(buffer, u);  peekElemOff(array, 2);
//
// Hashing: the salt is multiplied by the 64-bit FNV prime and combined by exclusive
// or with each 16-bit chunk of the four 32-bit quarters, most significant quarter and
// chunk first (four chunks per quarter, the upper two zero): support::mixHash of each
// quarter in turn. hash starts from the first quarter itself and mixes the other
// three. Values are stable across processes and platforms.
//
// Memory layout: 16 bytes, alignment 4, the fields of UnpackedUUID in order:
// time_low (4 bytes), time_mid and time_hi_and_version (2 bytes each) in the
// machine's native byte order, then the eight single bytes. On a little-endian
// machine the memory holds bytes 3 2 1 0 5 4 7 6 8 9 ... 15 of the UUID; it is not the
// 16-byte form. Element i of an array starts at byte 16 i. The readers and writers
// accept any alignment; the caller guarantees that the 16 bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "Data/Idmint/Internal/parts/Value.hpp"
#include "support/Hashable.hpp"

namespace Data::Idmint::Internal {

// ---------------------------------------------------------------------------------------
// Hashing
// ---------------------------------------------------------------------------------------

[[nodiscard]] constexpr std::int64_t hashWithSalt(std::int64_t salt, const UUID& u) noexcept {
  std::int64_t h = salt;
  for (const std::uint32_t q : toWords(u)) h = support::mixHash(h, std::uint64_t{q});
  return h;
}

[[nodiscard]] constexpr std::int64_t hash(const UUID& u) noexcept {
  const auto q = toWords(u);
  std::int64_t h = static_cast<std::int64_t>(q[0]);
  for (std::size_t i = 1; i < 4; ++i) h = support::mixHash(h, std::uint64_t{q[i]});
  return h;
}

// ---------------------------------------------------------------------------------------
// Memory layout
// ---------------------------------------------------------------------------------------

inline constexpr std::size_t sizeOf = 16;
inline constexpr std::size_t alignment = 4;

[[nodiscard]] inline UUID peekByteOff(const void* base, std::ptrdiff_t offset) noexcept {
  const unsigned char* p = static_cast<const unsigned char*>(base) + offset;
  UnpackedUUID r;
  std::memcpy(&r.time_low, p, 4);
  std::memcpy(&r.time_mid, p + 4, 2);
  std::memcpy(&r.time_hi_and_version, p + 6, 2);
  r.clock_seq_hi_res = p[8];
  r.clock_seq_low = p[9];
  r.node_0 = p[10];
  r.node_1 = p[11];
  r.node_2 = p[12];
  r.node_3 = p[13];
  r.node_4 = p[14];
  r.node_5 = p[15];
  return pack(r);
}

inline void pokeByteOff(void* base, std::ptrdiff_t offset, const UUID& u) noexcept {
  unsigned char* p = static_cast<unsigned char*>(base) + offset;
  const UnpackedUUID r = unpack(u);
  std::memcpy(p, &r.time_low, 4);
  std::memcpy(p + 4, &r.time_mid, 2);
  std::memcpy(p + 6, &r.time_hi_and_version, 2);
  const unsigned char tail[8] = {r.clock_seq_hi_res, r.clock_seq_low, r.node_0, r.node_1,
                                 r.node_2,           r.node_3,        r.node_4, r.node_5};
  std::memcpy(p + 8, tail, 8);
}

[[nodiscard]] inline UUID peek(const void* at) noexcept { return peekByteOff(at, 0); }
inline void poke(void* at, const UUID& u) noexcept { pokeByteOff(at, 0, u); }

[[nodiscard]] inline UUID peekElemOff(const void* array, std::ptrdiff_t index) noexcept {
  return peekByteOff(array, index * static_cast<std::ptrdiff_t>(sizeOf));
}
inline void pokeElemOff(void* array, std::ptrdiff_t index, const UUID& u) noexcept {
  pokeByteOff(array, index * static_cast<std::ptrdiff_t>(sizeOf), u);
}

}  // namespace Data::Idmint::Internal

template <>
struct support::Hash<Data::Idmint::Internal::UUID> {
  static constexpr std::int64_t hash(const Data::Idmint::Internal::UUID& u) noexcept {
    return Data::Idmint::Internal::hash(u);
  }
  static constexpr std::int64_t hashWithSalt(std::int64_t salt,
                                             const Data::Idmint::Internal::UUID& u) noexcept {
    return Data::Idmint::Internal::hashWithSalt(salt, u);
  }
};

template <>
struct std::hash<Data::Idmint::Internal::UUID> {
  std::size_t operator()(const Data::Idmint::Internal::UUID& u) const noexcept {
    return static_cast<std::size_t>(Data::Idmint::Internal::hash(u));
  }
};
