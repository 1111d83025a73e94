// Helpers shared by the idmint tests: the generated fixture of UUIDs, hex conversion
// of byte strings, and printing of UUIDs in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "Data/Idmint/Internal.hpp"

namespace Data::Idmint::Internal {
inline void PrintTo(const UUID& u, std::ostream* os) { *os << toString(u); }
inline void PrintTo(const UnpackedUUID& r, std::ostream* os) { *os << support::show(r); }
}  // namespace Data::Idmint::Internal

namespace idmint_test {

using namespace Data::Idmint::Internal;

// One UUID as Python's uuid module takes it apart.
struct FixtureRow {
  std::uint64_t high, low;
  UnpackedUUID fields;
  std::array<std::uint32_t, 4> words;
  const char* bytesHex;  // uuid.bytes
  const char* text;      // str(uuid)
  const char*
      memoryHex;  // struct.pack("<IHH", ...) + clock_seq bytes + node: the little-endian layout
};

inline const FixtureRow fixture[] = {
#include "fixture_table.inc"
};

inline UUID uuidOf(const FixtureRow& row) { return UUID(row.high, row.low); }

// The high half 0x0123456789ABCDEF and low half 0xFEDCBA9876543210.
inline constexpr UUID sample{0x0123456789ABCDEF, 0xFEDCBA9876543210};

inline std::string hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

inline std::string unhex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  return out;
}

}  // namespace idmint_test
