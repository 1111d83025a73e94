// Tests of the binary encoding: byte-for-byte against encodings made with Python's
// struct and int.to_bytes (binary_table.inc, from gen_tables.py), decoding of the
// forms the writer never produces, lists, and untrusted input.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

// The loop variable is unsigned so that bytes from 0x80 up give an index of 8 to 15 after the
// shift; a signed char could give a negative one.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}
// Testing i + 1 against the size keeps empty text from underflowing and drops an odd last digit
// instead of reading past the end.
std::string unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}
std::string encoded(const Scientific& x) { return hex(support::encode(x)); }
Scientific decoded(const std::string& hexBytes) {
  return support::decode<Scientific>(unhex(hexBytes));
}
// Returns the message that decoding fails with, so a test can tell running out of input from a
// number out of range.
std::string decodeFailure(const std::string& hexBytes) {
  return fatal([&] { decoded(hexBytes); });
}

// The encoding is held as hex text, two digits a byte, in the form that hex produces.
struct Row {
  const char* coefficient;
  std::int64_t exponent;
  const char* encoding;
};
const Row table[] = {
#include "binary_table.inc"
};

// Checks each row in both directions. Decoding is compared by stored form, so a decoder that
// normalised its result would fail even though the number is equal.
TEST(BinaryEncoding, MatchesTheReferenceBytesAndRoundTrips) {
  for (const Row& r : table) {
    const Scientific x = S(r.coefficient, r.exponent);
    EXPECT_EQ(encoded(x), r.encoding) << ::testing::PrintToString(x);
    EXPECT_EQ(stored(decoded(r.encoding)), stored(x));
  }
  // The short form in full: a zero tag and four big-endian bytes for the coefficient, 00 00000001,
  // then the same layout for the exponent, 00 00000000.
  EXPECT_EQ(encoded(scientific(1, 0)), "00000000010000000000");
  EXPECT_EQ(stored(decoded(encoded(scientific(10, 0)))), F("10", 0));  // not normalised
}

TEST(BinaryEncoding, EveryProperPrefixFailsWithNotEnoughBytes) {
  for (const Row& r : table) {
    const std::string bytes = unhex(r.encoding);
    // The loop stops one byte short of the whole encoding, the only length that must succeed.
    // Length zero is included.
    for (std::size_t n = 0; n < bytes.size(); ++n)
      ASSERT_EQ(fatal([&] { support::decode<Scientific>(bytes.substr(0, n)); }), "not enough bytes")
          << r.encoding << " cut at " << n;
  }
}

// The long form is a non-zero tag, a sign byte, an eight-byte big-endian count and that many
// magnitude bytes, lowest first. The inputs below use it for numbers that would fit the short
// form, or fill its fields in unusual ways.
TEST(BinaryEncoding, AcceptsFormsTheWriterNeverProduces) {
  const std::string exponentZero = "0000000000";
  EXPECT_EQ(stored(decoded("0101"
                           "0000000000000001"
                           "05" +
                           exponentZero)),
            F("5", 0));
  // Sign byte 01 means positive; 00 here, 02 below and ff further down all read as negative.
  EXPECT_EQ(stored(decoded("0100"
                           "0000000000000001"
                           "05" +
                           exponentZero)),
            F("-5", 0));
  EXPECT_EQ(stored(decoded("0102"
                           "0000000000000001"
                           "05" +
                           exponentZero)),
            F("-5", 0));
  EXPECT_EQ(stored(decoded("0701"
                           "0000000000000001"
                           "05" +
                           exponentZero)),
            F("5", 0));  // any non-zero tag
  EXPECT_EQ(stored(decoded("0101"
                           "0000000000000003"
                           "070000" +
                           exponentZero)),
            F("7", 0));  // zero high bytes
  // A count of zero is a valid empty magnitude and gives zero, with the exponent read directly
  // after the count.
  EXPECT_EQ(stored(decoded("0101"
                           "0000000000000000" +
                           exponentZero)),
            F("0", 0));
  // Twelve bytes with only the last one set: lowest byte first, that is 256^11 = 2^88, which also
  // takes the magnitude past one 64-bit word.
  EXPECT_EQ(stored(decoded("0101"
                           "000000000000000c"
                           "000000000000000000000001" +
                           exponentZero)),
            F("309485009821345068724781056", 0));
  // Here the exponent uses the long form. Its magnitude is 0x80 in the eighth byte, 2^63, and the
  // negative sign makes it INT64_MIN, the lowest exponent that must still be accepted.
  EXPECT_EQ(stored(decoded("0000000001"
                           "01ff"
                           "0000000000000008"
                           "0000000000000080")),
            F("1", INT64_MIN));
}

TEST(BinaryEncoding, RejectsUntrustedCountsAndExponentsBeyondSixtyFourBits) {
  // 2^62 magnitude bytes announced by a 10-byte input: refused before any allocation.
  EXPECT_EQ(decodeFailure("0101"
                          "4000000000000000"),
            "not enough bytes");
  // This count is 2^64 - 1 unsigned and -1 signed; neither reading may let the single magnitude
  // byte through.
  EXPECT_EQ(decodeFailure("0101"
                          "ffffffffffffffff"
                          "05"
                          "0000000000"),
            "not enough bytes");
  // 2^64 + 5 as an exponent does not wrap to 5.
  EXPECT_EQ(decodeFailure("0000000001"
                          "0101"
                          "0000000000000009"
                          "050000000000000001"),
            "Data.Scientific: exponent out of range");
  // Magnitude 2^63 + 1 with a negative sign is one below INT64_MIN, just past the lowest exponent
  // accepted in the test above.
  EXPECT_EQ(decodeFailure("0000000001"
                          "01ff"
                          "0000000000000008"
                          "0100000000000080"),
            "Data.Scientific: exponent out of range");
  EXPECT_EQ(decodeFailure(""), "not enough bytes");
  // The coefficient is complete, but the exponent has only its tag and two of its four bytes.
  EXPECT_EQ(decodeFailure("0000000001000000"), "not enough bytes");
}

TEST(BinaryEncoding, ListsCarryTheirCount) {
  support::Put out;
  putList(out, {});
  EXPECT_EQ(hex(out.bytes()), "0000000000000000");

  // Mixes element sizes: -(2^63) cannot fit the four-byte short form, so the reader must find each
  // element's end from its own contents. The unnormalised 10e-400 must come back as it went in.
  const std::vector<Scientific> xs = {scientific(1, 0), S("-9223372036854775808", 3),
                                      scientific(10, -400)};
  support::Put many;
  putList(many, xs);
  // Sixteen hex digits are the eight bytes of the count.
  EXPECT_EQ(hex(many.bytes()).substr(0, 16), "0000000000000003");
  support::Get in(many.bytes());
  const std::vector<Scientific> back = getList(in);
  // Stops the test on a wrong size, since the loop below indexes both vectors by the size of xs.
  ASSERT_EQ(back.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(stored(back[i]), stored(xs[i]));
  // Reading a list must consume exactly its own bytes, or whatever follows it in a larger stream
  // would be misread.
  EXPECT_EQ(in.remaining(), 0u);

  // A count of 2^62 elements over a few bytes fails when the input runs out.
  EXPECT_EQ(fatal([] {
              const std::string bytes = unhex(
                  "4000000000000000"
                  "00000000010000000000");
              support::Get g(bytes);
              (void)getList(g);
            }),
            "not enough bytes");
}

}  // namespace
