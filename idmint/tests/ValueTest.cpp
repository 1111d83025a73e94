// Tests of the value family: halves, words, byte lists and the unpacked record against
// Python's uuid module, nil and null, and the order of UUIDs and of records.
#include <gtest/gtest.h>

#include <tuple>

#include "Helpers.hpp"

namespace {

using namespace idmint_test;

TEST(Value, TakesApartAsPythonDoes) {
  for (const FixtureRow& row : fixture) {
    SCOPED_TRACE(row.text);
    const UUID u = uuidOf(row);
    EXPECT_EQ(unpack(u), row.fields);
    EXPECT_EQ(toWords(u), row.words);
    const std::array<std::uint8_t, 16> bytes = toList(u);
    EXPECT_EQ(hex(std::string(bytes.begin(), bytes.end())), row.bytesHex);
    EXPECT_EQ(toWords64(u), std::pair(row.high, row.low));
  }
}

TEST(Value, EveryViewBuildsTheSameUUIDBack) {
  for (const FixtureRow& row : fixture) {
    SCOPED_TRACE(row.text);
    const UUID u = uuidOf(row);
    EXPECT_EQ(pack(row.fields), u);
    EXPECT_EQ(fromWords(row.words[0], row.words[1], row.words[2], row.words[3]), u);
    EXPECT_EQ(fromWords64(row.high, row.low), u);
    EXPECT_EQ(fromList(toList(u)), u);
  }
}

TEST(Value, NilIsTheOnlyNull) {
  static_assert(null(nil) && null(UUID()) && nil == UUID(0, 0));
  EXPECT_FALSE(null(UUID(0, 1)));
  EXPECT_FALSE(null(UUID(1, 0)));
  EXPECT_EQ(unpack(nil), UnpackedUUID{});
  EXPECT_EQ(pack(UnpackedUUID{}), nil);
}

TEST(Value, AllOnesUnpacksWithoutSignExtension) {
  const UnpackedUUID r = unpack(UUID(~0ull, ~0ull));
  EXPECT_EQ(r, (UnpackedUUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF}));
}

// The order of UUIDs is the unsigned order of their 128 bits, which is also the order
// of their canonical texts and of their unpacked records.
TEST(Order, UnsignedOnHighThenLow) {
  const UUID ascending[] = {nil,
                            UUID(0, 1),
                            UUID(0, 0x8000000000000000),
                            UUID(0, ~0ull),
                            UUID(1, 0),
                            UUID(0x7FFFFFFFFFFFFFFF, ~0ull),
                            UUID(0x8000000000000000, 0),
                            UUID(~0ull, ~0ull)};
  for (const UUID& a : ascending) {
    EXPECT_EQ(a <=> a, std::strong_ordering::equal);
    for (const UUID& b : ascending) {
      const auto expected = (&a - ascending) <=> (&b - ascending);
      EXPECT_EQ(a <=> b, expected) << toString(a) << " " << toString(b);
      EXPECT_EQ(unpack(a) <=> unpack(b), expected);
      EXPECT_EQ(toString(a) <=> toString(b), expected);
    }
  }
}

TEST(Order, FixtureRecordsOrderAsTheirUUIDs) {
  for (const FixtureRow& a : fixture)
    for (const FixtureRow& b : fixture) EXPECT_EQ(a.fields <=> b.fields, uuidOf(a) <=> uuidOf(b));
}

TEST(Order, EarlierRecordFieldsDecide) {
  const UnpackedUUID small{0, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const UnpackedUUID large{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_LT(small, large);
  EXPECT_NE(small, large);
  UnpackedUUID lastDiffers = small;
  lastDiffers.node_5 = 0xFE;
  EXPECT_GT(small, lastDiffers);
}

}  // namespace
