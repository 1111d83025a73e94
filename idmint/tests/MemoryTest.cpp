// Tests of hashing (the pinned values, and keys of standard and suite hash maps) and
// of the raw-memory layout against Python's struct.
#include <gtest/gtest.h>

#include <cstring>
#include <unordered_set>

#include "Helpers.hpp"

namespace {

using namespace idmint_test;

TEST(Hashing, PinnedValues) {
  // Checking in static_assert also proves that both hash functions can run at compile time.
  static_assert(hashWithSalt(0, nil) == 0 && hash(nil) == 0);
  static_assert(hashWithSalt(1, nil) == 0x4EFE15C813151841);
  // The literal is above INT64_MAX and therefore unsigned; the cast gives the negative value that
  // the signed hash returns.
  static_assert(hash(UUID(0x0000000100000000, 0)) == static_cast<std::int64_t>(0xF54383A05ACE38B1));
  static_assert(hash(UUID(0x0000000100000000, 0)) < 0);
  static_assert(hashWithSalt(0, sample) == 0x3DD8060E448195AC);
  static_assert(hash(sample) == 0x747D3C99DE0B3E7D);
  EXPECT_EQ(support::hash(sample), hash(sample));
  EXPECT_EQ(support::hashWithSalt(5, sample), hashWithSalt(5, sample));
}

TEST(Hashing, KeysAStandardSet) {
  std::unordered_set<UUID> set;
  for (const FixtureRow& row : fixture) set.insert(uuidOf(row));
  // This holds only while the fixture rows are pairwise distinct, and the last check only while
  // UUID(2, 3) is not among them.
  EXPECT_EQ(set.size(), std::size(fixture));
  for (const FixtureRow& row : fixture) EXPECT_EQ(set.count(uuidOf(row)), 1u);
  EXPECT_EQ(set.count(UUID(2, 3)), 0u);
}

TEST(Memory, LayoutIsTheFieldsInNativeOrder) {
  static_assert(sizeOf == 16 && alignment == 4);
  if constexpr (std::endian::native != std::endian::little)
    GTEST_SKIP() << "the table holds little-endian layouts";
  for (const FixtureRow& row : fixture) {
    unsigned char buffer[16];
    poke(buffer, uuidOf(row));
    EXPECT_EQ(hex(std::string_view(reinterpret_cast<char*>(buffer), 16)), row.memoryHex)
        << row.text;
    EXPECT_EQ(peek(buffer), uuidOf(row));
  }
  unsigned char buffer[16];
  poke(buffer, sample);
  // The first three fields are byte-swapped, 01234567 to 67452301, 89ab to ab89 and cdef to efcd,
  // while the last eight bytes keep their order.
  EXPECT_EQ(hex(std::string_view(reinterpret_cast<char*>(buffer), 16)),
            "67452301ab89efcdfedcba9876543210");
}

TEST(Memory, ElementsAndOffsetsAtAnyAlignment) {
  // The 3 spare bytes leave room for the shifts. Of three consecutive addresses at most one is a
  // multiple of 4, so at least two of the bases are misaligned.
  unsigned char buffer[64 + 3];
  for (std::ptrdiff_t shift = 0; shift < 3; ++shift) {
    std::memset(buffer, 0xAA, sizeof buffer);
    unsigned char* base = buffer + shift;
    pokeElemOff(base, 2, sample);
    for (std::size_t i = 0; i < sizeof buffer; ++i) {
      // Element 2 covers bytes 32 to 47 from base. Those compare with themselves here, so the loop
      // checks that every other byte kept its 0xAA; the peeks below check the element.
      const bool inElement2 = buffer + i >= base + 32 && buffer + i < base + 48;
      EXPECT_EQ(buffer[i], inElement2 ? buffer[i] : 0xAA) << i;
    }
    EXPECT_EQ(peekElemOff(base, 2), sample);
    EXPECT_EQ(peekByteOff(base, 32), sample);
    // Offsets count bytes, not elements, so this writes bytes 7 to 22 and stays clear of element
    // 2.
    pokeByteOff(base, 7, nil);
    EXPECT_EQ(peekByteOff(base, 7), nil);
  }
}

TEST(Memory, ReadingCopiesTheBytes) {
  unsigned char buffer[16];
  poke(buffer, sample);
  const UUID read = peek(buffer);
  // Wiping the buffer after the read shows that the UUID holds its own copy and does not refer to
  // the memory.
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(read, sample);
}

}  // namespace
