// Data/Idmint/Internal/parts/Value.hpp: the UUID value, its eleven-field record view,
// the conversions between them and machine words, equality and ordering. Part of
// Data/Idmint/Internal.hpp; include that header.
//
//   UUID u = fromWords64(0x0123456789ABCDEF, 0xFEDCBA9876543210);
//   unpack(u).time_mid;          // 0x89AB
//   toWords(u)[2];               // 0xFEDCBA98
//
// Bytes are numbered 0 to 15, byte 0 being the most significant byte of the high half;
// every word, byte list and field taken from a UUID lists them in that order, and every
// multi-byte quantity is big-endian in that numbering. Every pair of halves is a valid
// UUID, whatever its version and variant bits hold.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <utility>

namespace Data::Idmint::Internal {

// ---------------------------------------------------------------------------------------
// The value
//
// A fixed 16-byte value of two machine words, no indirection. The default value is nil.
// == and <=> compare the high halves as unsigned integers and only on a tie the low
// halves: the order of the 16 bytes read as one unsigned 128-bit number, which is also
// the order of the canonical texts compared character by character.
// ---------------------------------------------------------------------------------------

class UUID {
 public:
  constexpr UUID() noexcept = default;
  constexpr UUID(std::uint64_t high, std::uint64_t low) noexcept : high_(high), low_(low) {}

  // Bytes 0 to 7 and bytes 8 to 15, each big-endian.
  [[nodiscard]] constexpr std::uint64_t high() const noexcept { return high_; }
  [[nodiscard]] constexpr std::uint64_t low() const noexcept { return low_; }

  friend constexpr bool operator==(const UUID&, const UUID&) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(const UUID&, const UUID&) noexcept = default;

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

// Both halves zero.
inline constexpr UUID nil{};

[[nodiscard]] constexpr bool null(const UUID& u) noexcept { return u.high() == 0 && u.low() == 0; }

// ---------------------------------------------------------------------------------------
// Words and bytes
//
// toWords64 gives (high, low); toWords the four 32-bit quarters, most significant
// first; toList the 16 bytes in order. Each from* is the inverse of its to*.
// ---------------------------------------------------------------------------------------

[[nodiscard]] constexpr std::pair<std::uint64_t, std::uint64_t> toWords64(const UUID& u) noexcept {
  return {u.high(), u.low()};
}
[[nodiscard]] constexpr UUID fromWords64(std::uint64_t high, std::uint64_t low) noexcept {
  return {high, low};
}

[[nodiscard]] constexpr std::array<std::uint32_t, 4> toWords(const UUID& u) noexcept {
  return {static_cast<std::uint32_t>(u.high() >> 32), static_cast<std::uint32_t>(u.high()),
          static_cast<std::uint32_t>(u.low() >> 32), static_cast<std::uint32_t>(u.low())};
}
[[nodiscard]] constexpr UUID fromWords(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                       std::uint32_t d) noexcept {
  return {(std::uint64_t{a} << 32) | b, (std::uint64_t{c} << 32) | d};
}

[[nodiscard]] constexpr std::array<std::uint8_t, 16> toList(const UUID& u) noexcept {
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u.high() >> (56 - 8 * i));
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(u.low() >> (56 - 8 * i));
  }
  return bytes;
}

// The inverse of toList.
[[nodiscard]] constexpr UUID fromList(const std::array<std::uint8_t, 16>& bytes) noexcept {
  std::uint64_t high = 0, low = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    high = (high << 8) | bytes[i];
    low = (low << 8) | bytes[8 + i];
  }
  return {high, low};
}

// ---------------------------------------------------------------------------------------
// The unpacked record
//
// The eleven fields of the UUID standard's layout, in byte order: time_low (bytes 0-3),
// time_mid (4-5), time_hi_and_version (6-7), clock_seq_hi_res (8), clock_seq_low (9),
// node_0 to node_5 (10-15), multi-byte fields big-endian. == and <=> walk the fields in
// that order, so records order as the UUIDs they unpack from.
// ---------------------------------------------------------------------------------------

struct UnpackedUUID {
  std::uint32_t time_low = 0;
  std::uint16_t time_mid = 0;
  std::uint16_t time_hi_and_version = 0;
  std::uint8_t clock_seq_hi_res = 0;
  std::uint8_t clock_seq_low = 0;
  std::uint8_t node_0 = 0;
  std::uint8_t node_1 = 0;
  std::uint8_t node_2 = 0;
  std::uint8_t node_3 = 0;
  std::uint8_t node_4 = 0;
  std::uint8_t node_5 = 0;

  friend constexpr bool operator==(const UnpackedUUID&, const UnpackedUUID&) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(const UnpackedUUID&,
                                                    const UnpackedUUID&) noexcept = default;
};

[[nodiscard]] constexpr UnpackedUUID unpack(const UUID& u) noexcept {
  const std::uint64_t h = u.high(), l = u.low();
  return {static_cast<std::uint32_t>(h >> 32), static_cast<std::uint16_t>(h >> 16),
          static_cast<std::uint16_t>(h),       static_cast<std::uint8_t>(l >> 56),
          static_cast<std::uint8_t>(l >> 48),  static_cast<std::uint8_t>(l >> 40),
          static_cast<std::uint8_t>(l >> 32),  static_cast<std::uint8_t>(l >> 24),
          static_cast<std::uint8_t>(l >> 16),  static_cast<std::uint8_t>(l >> 8),
          static_cast<std::uint8_t>(l)};
}

[[nodiscard]] constexpr UUID pack(const UnpackedUUID& r) noexcept {
  const std::uint64_t high =
      (std::uint64_t{r.time_low} << 32) | (std::uint64_t{r.time_mid} << 16) | r.time_hi_and_version;
  const std::uint64_t low = (std::uint64_t{r.clock_seq_hi_res} << 56) |
                            (std::uint64_t{r.clock_seq_low} << 48) |
                            (std::uint64_t{r.node_0} << 40) | (std::uint64_t{r.node_1} << 32) |
                            (std::uint64_t{r.node_2} << 24) | (std::uint64_t{r.node_3} << 16) |
                            (std::uint64_t{r.node_4} << 8) | r.node_5;
  return {high, low};
}

}  // namespace Data::Idmint::Internal
