// Tests for support/Binary.hpp: big-endian writers and readers, the exact failure on
// exhausted input, counts read from untrusted input, and lists through the Binary
// customisation point.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A one-byte field and a four-byte field, which encode to five bytes because the specialisation
// below writes them one at a time and struct padding never enters the output. The defaulted
// equality is what lets the list tests compare whole vectors.
struct Pair {
  std::uint8_t tag;
  std::int32_t value;
  friend bool operator==(const Pair&, const Pair&) = default;
};

}  // namespace

// An explicit specialisation cannot be declared inside the unnamed namespace, which is why that
// namespace closes before it and reopens after. put and get must visit the fields in the same
// order.
template <>
struct support::Binary<Pair> {
  static void put(Put& out, const Pair& p) {
    out.putWord8(p.tag);
    out.putInt32be(p.value);
  }
  static Pair get(Get& in) {
    Pair p{};
    p.tag = in.getWord8();
    p.value = in.getInt32be();
    return p;
  }
};

namespace {

using support::Get;
using support::Put;

// Catches DecodeError only, so any other exception escapes and fails the test. The fallback text
// matches no expected message, so a call that wrongly succeeds shows up as a mismatch.
std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::DecodeError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(Put, WritesBigEndianTwosComplement) {
  Put out;
  out.putWord8(0xAB);
  out.putInt32be(-2);
  out.putInt64be(0x0102030405060708);
  out.putWord32be(0x80000000u);
  out.putByteString("xy");
  // The explicit length keeps the embedded zero bytes: 1 + 4 + 8 + 4 + 2 = 19.
  EXPECT_EQ(
      out.bytes(),
      std::string("\xAB\xFF\xFF\xFF\xFE\x01\x02\x03\x04\x05\x06\x07\x08\x80\x00\x00\x00xy", 19));
}

TEST(Get, ReadsWhatPutWroteAndStopsAtTheEnd) {
  Put out;
  out.putInt64be(INT64_MIN);
  out.putInt32be(-7);
  out.putWord8(9);
  const std::string bytes = out.bytes();
  Get in(bytes);
  EXPECT_EQ(in.getInt64be(), INT64_MIN);
  EXPECT_EQ(in.getInt32be(), -7);
  EXPECT_EQ(in.getWord8(), 9);
  EXPECT_EQ(in.consumed(), 13u);
  EXPECT_EQ(failure([&] { in.getWord8(); }), "not enough bytes");
}

TEST(Get, AShortReadFailsWithoutConsuming) {
  Get in(std::string_view("\x01\x02\x03", 3));
  EXPECT_EQ(failure([&] { in.getInt32be(); }), "not enough bytes");
  EXPECT_EQ(in.remaining(), 3u);
  EXPECT_EQ(failure([&] { in.getByteString(4); }), "not enough bytes");
  EXPECT_EQ(failure([&] { in.getByteString(-1); }), "not enough bytes");
  EXPECT_EQ(failure([&] { in.getByteString(std::int64_t{1} << 62); }), "not enough bytes");
  EXPECT_EQ(in.getByteString(2), "\x01\x02");
  EXPECT_EQ(in.rest(), "\x03");
}

TEST(Lists, RoundTripAndDistrustTheirCount) {
  const std::vector<Pair> xs = {{1, -1}, {2, 1 << 30}};
  Put out;
  support::putList<Pair>(out, xs);
  EXPECT_EQ(out.bytes().substr(0, 8), std::string("\0\0\0\0\0\0\0\x02", 8));
  Get in(out.bytes());
  EXPECT_EQ(support::getList<Pair>(in), xs);

  Put lying;
  // Claims INT64_MAX elements while a single five-byte Pair follows. The reader must end in
  // DecodeError; an allocation or length error raised from trusting the count would escape
  // failure().
  lying.putInt64be(INT64_MAX);
  support::Binary<Pair>::put(lying, {3, 3});
  EXPECT_EQ(failure([&] {
              Get g(lying.bytes());
              support::getList<Pair>(g);
            }),
            "not enough bytes");
  Put negative;
  negative.putInt64be(-1);
  EXPECT_EQ(failure([&] {
              Get g(negative.bytes());
              support::getList<Pair>(g);
            }),
            "not enough bytes");
}

TEST(EncodeDecode, WholeValues) {
  EXPECT_EQ(support::encode(Pair{7, 258}), std::string("\x07\x00\x00\x01\x02", 5));
  // decode takes the five bytes it needs and ignores the other eight; 258 is 0x0102.
  EXPECT_EQ(support::decode<Pair>(std::string("\x07\x00\x00\x01\x02trailing", 13)), (Pair{7, 258}));
  EXPECT_EQ(failure([] { support::decode<Pair>("\x07"); }), "not enough bytes");
}

TEST(ByteString, LengthThenBytesAndNothingConsumedOnFailure) {
  // The literal is split because 'a' and 'b' are hex digits and would otherwise be read as part of
  // the \x03 escape.
  EXPECT_EQ(support::encode(std::string("ab\0", 3)), std::string("\0\0\0\0\0\0\0\x03"
                                                                 "ab\0",
                                                                 11));
  EXPECT_EQ(support::encode(std::string()), std::string(8, '\0'));
  EXPECT_EQ(support::decode<std::string>(std::string("\0\0\0\0\0\0\0\x01xy", 10)), "x");
  const std::string bad[] = {
      std::string("\0\0\0", 3),  // the length cut short
      std::string("\0\0\0\0\0\0\0\x03"
                  "ab",
                  10),  // the bytes cut short
      std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                  "ab",
                  10),  // a negative length
  };
  for (const std::string& bytes : bad) {
    Get in(bytes);
    // Calls the specialisation directly to keep hold of the Get. In the last two cases the eight
    // length bytes are readable, so a reader that kept its advance past them would report 8
    // consumed, not 0.
    EXPECT_EQ(failure([&] { (void)support::Binary<std::string>::get(in); }), "not enough bytes");
    EXPECT_EQ(in.consumed(), 0u);
  }
}

}  // namespace
