// Tests of the byte family: the 16-byte form, the version-stamping builders against
// uuid.UUID(bytes=, version=), and feeding wider values to byte consumers.
#include <gtest/gtest.h>

#include <vector>

#include "Helpers.hpp"

namespace {

using namespace idmint_test;
namespace B = Data::Idmint::Internal::Builder;

// The input must hold at most 16 bytes, since the copy runs to its end; a shorter one leaves zeros
// at the tail.
std::array<std::uint8_t, 16> arrayOf(const std::string& bytes) {
  std::array<std::uint8_t, 16> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

TEST(ByteForm, SixteenBytesInOrder) {
  for (const FixtureRow& row : fixture) {
    const LazyByteString bytes = toByteString(uuidOf(row));
    // ASSERT rather than EXPECT, because bytes[0] is read on the next line.
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(hex(bytes[0]), row.bytesHex);
    EXPECT_EQ(fromByteString(bytes), uuidOf(row));
    EXPECT_EQ(fromByteString(unhex(row.bytesHex)), uuidOf(row));
  }
}

TEST(ByteForm, ExactlySixteenBytesInAnyChunking) {
  const std::string b = unhex("0123456789abcdeffedcba9876543210");
  // The chunks hold 3, 0, 10 and 3 bytes, so values straddle the boundaries and the empty chunk
  // must not end the walk.
  EXPECT_EQ(
      fromByteString(std::vector<std::string>{b.substr(0, 3), "", b.substr(3, 10), b.substr(13)}),
      sample);
  // These add up to 0, 0, 15, 17 and 24 bytes. In the last two a full 16 bytes are reached or
  // crossed, so a parser that stopped there would wrongly accept them.
  const std::vector<std::string> bad[] = {
      {}, {""}, {b.substr(0, 15)}, {b, "x"}, {b.substr(0, 8), b}};
  for (const auto& chunks : bad) EXPECT_EQ(fromByteString(chunks), std::nullopt);
  EXPECT_EQ(fromByteString(b + "x"), std::nullopt);
  EXPECT_EQ(fromByteString(std::string_view()), std::nullopt);
}

// ---------------------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------------------

struct BuildRow {
  int version;
  const char* material;
  std::uint64_t high, low;
};
const BuildRow builds[] = {
#include "build_table.inc"
};

TEST(Builders, StampAsPythonDoes) {
  for (const BuildRow& row : builds) {
    SCOPED_TRACE(row.material);
    const auto v = static_cast<std::uint8_t>(row.version);
    const std::array<std::uint8_t, 16> b = arrayOf(unhex(row.material));
    const UUID expected(row.high, row.low);
    EXPECT_EQ(buildFromBytes(v, b), expected);
    EXPECT_EQ(buildFromBytes(v, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                             b[11], b[12], b[13], b[14], b[15]),
              expected);
    // fromList sets no version or variant bits, so the words carry the raw material and the
    // stamping is left to buildFromWords.
    const auto w = toWords(fromList(b));
    EXPECT_EQ(buildFromWords(v, w[0], w[1], w[2], w[3]), expected);
    // Through the consumer: two 64-bit words, as the random generator feeds it.
    const UUID raw = fromList(b);
    // With the version alone, buildFromBytes gives a consumer still waiting for 16 bytes. Each
    // feed supplies 8 of them, so the high half must go in first.
    EXPECT_EQ(B::feed(B::feed(buildFromBytes(v), raw.high()), raw.low()), expected);
  }
}

TEST(Builders, VersionKeepsOnlyItsLowNibble) {
  const std::array<std::uint8_t, 16> ones = arrayOf(std::string(16, '\xff')), zeros{};
  // The version replaces the upper four bits of byte 6 and the variant the top two bits of byte 8:
  // ff becomes 4f and bf here, and 00 becomes 40 and 80 on the next line.
  EXPECT_EQ(toString(buildFromBytes(4, ones)), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  EXPECT_EQ(toString(buildFromBytes(4, zeros)), "00000000-0000-4000-8000-000000000000");
  // 0x14 & 0x0F is 4, so the upper nibble must not leak into the neighbouring bits.
  EXPECT_EQ(buildFromBytes(0x14, ones), buildFromBytes(4, ones));
  EXPECT_EQ(buildFromWords(0x14, 1, 2, 3, 4), buildFromWords(4, 1, 2, 3, 4));
  EXPECT_EQ(toString(buildFromBytes(0, ones)), "ffffffff-ffff-0fff-bfff-ffffffffffff");
  EXPECT_EQ(buildFromWords(5, ~0u, ~0u, ~0u, ~0u), UUID(0xFFFFFFFFFFFF5FFF, 0xBFFFFFFFFFFFFFFF));
  // Versions 16 to 31 repeat 0 to 15 once masked, and both builders must mask alike. The four
  // words are the halves of sample cut in two.
  for (std::uint8_t v = 0; v < 32; ++v)
    EXPECT_EQ(buildFromWords(v, 0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210),
              buildFromBytes(v, toList(sample)));
}

// ---------------------------------------------------------------------------------------
// Feeding bytes
// ---------------------------------------------------------------------------------------

// A consumer of N bytes that gives them back as a list.
template <std::size_t N>
auto collect() {
  // Returning ints rather than bytes makes a failed comparison print numbers instead of
  // characters.
  return B::consumeBytes<N>(
      [](const std::array<std::uint8_t, N>& b) { return std::vector<int>(b.begin(), b.end()); });
}

TEST(Feeding, MostSignificantByteFirst) {
  EXPECT_EQ(B::feed(collect<8>(), std::uint64_t{0x0102030405060708}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The first feed fills 8 of the 16 places and yields another consumer; the second completes it
  // and yields the list.
  EXPECT_EQ(B::feed(B::feed(collect<16>(), std::uint64_t{0x0102030405060708}),
                    std::uint64_t{0x090A0B0C0D0E0F10}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(B::feed(collect<2>(), std::uint16_t{0xABCD}), (std::vector<int>{0xAB, 0xCD}));
  EXPECT_EQ(B::feed(collect<4>(), std::uint32_t{0xDEADBEEF}),
            (std::vector<int>{0xDE, 0xAD, 0xBE, 0xEF}));
  EXPECT_EQ(B::feed(collect<1>(), std::uint8_t{7}), std::vector<int>{7});
  // Signed integers give the low 32 bits of their two's complement; ThreeByte 24.
  EXPECT_EQ(B::feed(collect<4>(), -1), (std::vector<int>{0xFF, 0xFF, 0xFF, 0xFF}));
  // The leading 1 lies above bit 31 and is dropped, which leaves 0x23456789.
  EXPECT_EQ(B::feed(collect<4>(), std::int64_t{0x123456789}),
            (std::vector<int>{0x23, 0x45, 0x67, 0x89}));
  EXPECT_EQ(B::feed(collect<3>(), ThreeByte{0x123456}), (std::vector<int>{0x12, 0x34, 0x56}));
  EXPECT_EQ(B::feed(collect<3>(), ThreeByte{-1}), (std::vector<int>{0xFF, 0xFF, 0xFF}));
  // The top byte 0x7F lies outside the 24 bits and is dropped.
  EXPECT_EQ(B::feed(collect<3>(), ThreeByte{0x7F123456}), (std::vector<int>{0x12, 0x34, 0x56}));
  // Mixed widths fill one consumer in order.
  const auto partial = B::feed(B::feed(collect<7>(), std::uint16_t{0x0102}), ThreeByte{0x030405});
  // Of the 7 bytes, 2 came from the 16-bit value and 3 from the ThreeByte, so 2 are still wanted;
  // the next line gives them one call at a time.
  static_assert(decltype(partial)::arity == 2);
  EXPECT_EQ(partial(6)(7), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
