// Data/Idmint/Internal/parts/Chunks.hpp: lazy byte strings, the chunked inputs the
// lazy readers take, and the one routine that gathers an exact number of bytes from
// them. Part of Data/Idmint/Internal.hpp; include that header.
//
//   LazyByteString bytes = toByteString(u);                 // one chunk of 16 bytes
//   fromLazyASCIIBytes(std::vector<std::string_view>{a, b}); // any range of chunks
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Data::Idmint::Internal {

// A byte string held as chunks, in order; the writers of lazy forms give one chunk.
using LazyByteString = std::vector<std::string>;

// Any range whose elements are chunks of bytes (std::string, std::string_view, ...).
// It may be unbounded: the readers stop following it once they have seen more bytes
// than the form they read can hold.
template <class R>
concept ChunkRange = requires(const R& r) {
  { *std::begin(r) } -> std::convertible_to<std::string_view>;
  { std::begin(r) != std::end(r) } -> std::convertible_to<bool>;
};

namespace detail {

// The bytes of chunks when they number exactly N, copied out; empty otherwise. Stops
// following the chunks as soon as they hold more than N bytes.
template <std::size_t N, ChunkRange Chunks>
std::optional<std::array<char, N>> gatherExactly(const Chunks& chunks) {
  std::array<char, N> out{};
  std::size_t filled = 0;
  auto end = std::end(chunks);
  for (auto it = std::begin(chunks); it != end; ++it) {
    const std::string_view chunk = *it;
    if (chunk.size() > N - filled) return std::nullopt;
    if (!chunk.empty()) std::memcpy(out.data() + filled, chunk.data(), chunk.size());
    filled += chunk.size();
  }
  if (filled != N) return std::nullopt;
  return out;
}

}  // namespace detail

}  // namespace Data::Idmint::Internal
