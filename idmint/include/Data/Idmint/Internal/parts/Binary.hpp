// Data/Idmint/Internal/parts/Binary.hpp: the binary encoding of UUIDs and lists of
// UUIDs on the support layer's Put and Get. Part of Data/Idmint/Internal.hpp.
//
//   std::string bytes = support::encode(u);             // 16 bytes, the 16-byte form
//   UUID v = support::decode<UUID>(bytes);
//   support::Put out;  putList(out, {u, v});             // count, then the elements
//
// One UUID is its high half then its low half, each unsigned 64-bit big-endian: no
// header, tag or checksum. A list is its count as a signed 64-bit big-endian integer
// followed by the elements.
//
// Failure: input that ends inside a UUID throws support::DecodeError
// "not enough bytes"; the Get has then consumed the halves it completed. getList
// checks a count against the input before allocating anything: a negative count, or
// one larger than the input left can hold, fails at once with the same message.
#pragma once

#include <cstdint>
#include <vector>

#include "Data/Idmint/Internal/parts/Value.hpp"
#include "support/Binary.hpp"

namespace Data::Idmint::Internal {

inline void put(support::Put& out, const UUID& u) {
  out.putWord64be(u.high());
  out.putWord64be(u.low());
}

[[nodiscard]] inline UUID get(support::Get& in) {
  const std::uint64_t high = in.getWord64be();
  const std::uint64_t low = in.getWord64be();
  return {high, low};
}

inline void putList(support::Put& out, const std::vector<UUID>& us) {
  out.putInt64be(static_cast<std::int64_t>(us.size()));
  for (const UUID& u : us) put(out, u);
}

[[nodiscard]] std::vector<UUID> getList(support::Get& in);

}  // namespace Data::Idmint::Internal

template <>
struct support::Binary<Data::Idmint::Internal::UUID> {
  static void put(Put& out, const Data::Idmint::Internal::UUID& u) {
    Data::Idmint::Internal::put(out, u);
  }
  static Data::Idmint::Internal::UUID get(Get& in) { return Data::Idmint::Internal::get(in); }
};
