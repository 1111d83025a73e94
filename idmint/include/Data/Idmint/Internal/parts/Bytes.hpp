// Data/Idmint/Internal/parts/Bytes.hpp: the 16-byte form of a UUID and the builders
// that stamp a version and the standard variant into raw material. Part of
// Data/Idmint/Internal.hpp; include that header.
//
//   toByteString(u);                              // {"\x01\x23...\x10"}: one chunk
//   buildFromWords(5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
//                                                 // ffffffff-ffff-5fff-bfff-ffffffffffff
//   Builder::feed(buildFromBytes(4), std::uint64_t{7});   // a consumer of 8 more bytes
//
// The 16-byte form is bytes 0 to 15 in order, with no header; it is also the binary
// encoding of one UUID. The builders set the high nibble of byte 6 to the low four
// bits of the version number (higher bits of it are dropped) and the two top bits of
// byte 8 to 1 0; every other bit comes from the caller unchanged.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Data/Idmint/Internal/Builder.hpp"
#include "Data/Idmint/Internal/parts/Chunks.hpp"
#include "Data/Idmint/Internal/parts/Value.hpp"

namespace Data::Idmint::Internal {

// ---------------------------------------------------------------------------------------
// The 16-byte form
//
// toByteString gives one chunk of 16 bytes. fromByteString takes the bytes as one
// string or as any range of chunks (which it follows only until it has seen more than
// 16 bytes); anything but exactly 16 bytes gives an empty result.
// ---------------------------------------------------------------------------------------

inline constexpr std::size_t byteLength = 16;

[[nodiscard]] inline LazyByteString toByteString(const UUID& u) {
  const std::array<std::uint8_t, 16> bytes = toList(u);
  return {std::string(bytes.begin(), bytes.end())};
}

[[nodiscard]] inline std::optional<UUID> fromByteString(std::string_view bytes) noexcept {
  if (bytes.size() != byteLength) return std::nullopt;
  std::array<std::uint8_t, 16> b{};
  for (std::size_t i = 0; i < byteLength; ++i) b[i] = static_cast<std::uint8_t>(bytes[i]);
  return fromList(b);
}

template <ChunkRange Chunks>
[[nodiscard]] std::optional<UUID> fromByteString(const Chunks& chunks) {
  const auto bytes = detail::gatherExactly<byteLength>(chunks);
  if (!bytes) return std::nullopt;
  return fromByteString(std::string_view(bytes->data(), bytes->size()));
}

// ---------------------------------------------------------------------------------------
// Builders
//
// buildFromBytes(v, bytes) and buildFromWords(v, a, b, c, d) give the same UUID when
// the 16 bytes are a, b, c, d big-endian. buildFromBytes(v) alone is a consumer of 16
// bytes (Data/Idmint/Internal/Builder.hpp) that gives that UUID after the last one.
// ---------------------------------------------------------------------------------------

[[nodiscard]] constexpr UUID buildFromBytes(std::uint8_t version,
                                            const std::array<std::uint8_t, 16>& bytes) noexcept {
  std::array<std::uint8_t, 16> b = bytes;
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | ((version & 0x0F) << 4));
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return fromList(b);
}

// The 16 bytes as separate arguments: buildFromBytes(4, b0, ..., b15).
template <std::integral... B>
  requires(sizeof...(B) == 16)
[[nodiscard]] constexpr UUID buildFromBytes(std::uint8_t version, B... bytes) noexcept {
  return buildFromBytes(version, std::array<std::uint8_t, 16>{static_cast<std::uint8_t>(bytes)...});
}

namespace detail {

struct StampVersion {
  std::uint8_t version;
  constexpr UUID operator()(const std::array<std::uint8_t, 16>& bytes) const noexcept {
    return buildFromBytes(version, bytes);
  }
};

}  // namespace detail

[[nodiscard]] constexpr auto buildFromBytes(std::uint8_t version) noexcept {
  return Builder::consumeBytes<16>(detail::StampVersion{version});
}

[[nodiscard]] constexpr UUID buildFromWords(std::uint8_t version, std::uint32_t a, std::uint32_t b,
                                            std::uint32_t c, std::uint32_t d) noexcept {
  const std::uint64_t high =
      (std::uint64_t{a} << 32) | ((b & 0xFFFF0FFFu) | (std::uint32_t{version & 0x0Fu} << 12));
  const std::uint64_t low = (std::uint64_t{(c & 0x3FFFFFFFu) | 0x80000000u} << 32) | d;
  return {high, low};
}

// ---------------------------------------------------------------------------------------
// Three-byte values
//
// A signed 64-bit integer whose low 24 bits feed a consumer as three bytes.
// ---------------------------------------------------------------------------------------

struct ThreeByte {
  std::int64_t value;
  friend constexpr bool operator==(const ThreeByte&, const ThreeByte&) noexcept = default;
};

}  // namespace Data::Idmint::Internal

template <>
struct Data::Idmint::Internal::Builder::ByteSource<Data::Idmint::Internal::ThreeByte>
    : detail::BigEndianBytes<3, std::int64_t> {
  static constexpr std::uint8_t byte(const Data::Idmint::Internal::ThreeByte& x,
                                     std::size_t i) noexcept {
    return BigEndianBytes::byte(x.value, i);
  }
};
