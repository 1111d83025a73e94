// Tests of the strict UTF-8 decoder, validator and encoder (support/Utf8.hpp).
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/Utf8.hpp"

using support::appendUtf8;
using support::decodeUtf8;
using support::decodeUtf8Strict;
using support::firstInvalidUtf8;
using support::isValidUtf8;

namespace {

// The decoder's verdict is usable at compile time.
static_assert(decodeUtf8("\xce\xbb", 0).codePoint == U'\u03bb');
static_assert(!isValidUtf8("\xed\xa0\x80"));
static_assert(firstInvalidUtf8("ok") == std::nullopt);

struct StepCase {
  std::string_view bytes;
  char32_t codePoint;  // for an invalid step: the first byte
  std::size_t length;
  bool valid;
};

// Each form at its limits, and each kind of ill-formed sequence.
TEST(Utf8Decode, DecodesShortestFormsAndRefusesEveryIllFormedSequence) {
  const StepCase cases[] = {
      {std::string_view("\0", 1), 0, 1, true},
      {"\x7f", 0x7F, 1, true},
      {"\xc2\x80", 0x80, 2, true},
      {"\xdf\xbf", 0x7FF, 2, true},
      {"\xe0\xa0\x80", 0x800, 3, true},
      {"\xed\x9f\xbf", 0xD7FF, 3, true},
      {"\xee\x80\x80", 0xE000, 3, true},
      {"\xef\xbf\xbf", 0xFFFF, 3, true},
      {"\xf0\x90\x80\x80", 0x10000, 4, true},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
      {"\xc0\x80", 0xC0, 1, false},          // overlong U+0000
      {"\xc1\xbf", 0xC1, 1, false},          // overlong U+007F
      {"\xe0\x9f\xbf", 0xE0, 1, false},      // overlong U+07FF
      {"\xf0\x8f\xbf\xbf", 0xF0, 1, false},  // overlong U+FFFF
      {"\xed\xa0\x80", 0xED, 1, false},      // surrogate U+D800
      {"\xed\xbf\xbf", 0xED, 1, false},      // surrogate U+DFFF
      {"\xf4\x90\x80\x80", 0xF4, 1, false},  // U+110000
      {"\xf5\x80\x80\x80", 0xF5, 1, false},  // no lead byte above F4
      {"\xff", 0xFF, 1, false},
      {"\x80", 0x80, 1, false},      // continuation without a lead
      {"\xe2\x82", 0xE2, 1, false},  // truncated at the end
      {"\xe2\x82"
       "a",
       0xE2, 1, false},                  // cut short by a plain byte
      {"\xc3\xc3\xa9", 0xC3, 1, false},  // a lead where a continuation belongs
  };
  for (const StepCase& c : cases) {
    const support::Utf8Step step = decodeUtf8(c.bytes, 0);
    EXPECT_EQ(step.codePoint, c.codePoint) << testing::PrintToString(c.bytes);
    EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(step.valid, c.valid) << testing::PrintToString(c.bytes);
  }
}

// Offsets count from the start of the string, not from the step in progress, and
// never run past the end when the string stops inside a sequence.
TEST(Utf8Validate, ReportsWhereTheFirstIllFormedSequenceStarts) {
  const struct {
    std::string_view bytes;
    std::optional<std::size_t> at;
  } cases[] = {
      {"", std::nullopt},
      {"plain", std::nullopt},
      {"\xce\xbb and \xf0\x9f\x98\x80", std::nullopt},
      {"ab\xc0\x80", 2},
      {"\xce\xbb\xed\xa0\x80", 2},
      {"xyz\xf4\x90\x80\x80", 3},
      {"\xe2\x82\xac\xe2\x82", 3},  // a whole euro sign, then a truncated one
      {"\x80", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstInvalidUtf8(c.bytes), c.at) << testing::PrintToString(c.bytes);
    EXPECT_EQ(isValidUtf8(c.bytes), !c.at.has_value()) << testing::PrintToString(c.bytes);
    const auto decoded = decodeUtf8Strict(c.bytes);
    ASSERT_EQ(decoded.isLeft(), c.at.has_value()) << testing::PrintToString(c.bytes);
    if (c.at) {
      EXPECT_EQ(decoded.left(), *c.at);
    }
  }
  EXPECT_EQ(decodeUtf8Strict("a\xce\xbb\xf0\x9f\x98\x80").right(), U"a\u03bb\U0001F600");
}

// Every scalar value encodes to bytes that decode back to it in one step of the
// encoded length, and the length grows at exactly the form boundaries.
TEST(Utf8Encode, EveryScalarValueRoundTrips) {
  std::string bytes;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp == 0xD800) cp = 0xE000;
    bytes.clear();
    appendUtf8(bytes, cp);
    const std::size_t expected = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    const support::Utf8Step step = decodeUtf8(bytes, 0);
    if (bytes.size() != expected || !step.valid || step.codePoint != cp || step.length != expected)
      FAIL() << "code point " << static_cast<unsigned>(cp);
  }
}

// Over every lead byte and every pair of following bytes, a three-byte window is
// accepted only as the encoding of the scalar value it decodes to: the decoder
// accepts nothing the encoder would not write for a scalar value.
TEST(Utf8Decode, AcceptsExactlyTheEncoderOutput) {
  std::string window(3, '\0'), again;
  for (unsigned b0 = 0x80; b0 <= 0xFF; ++b0)
    for (unsigned b1 = 0; b1 <= 0xFF; ++b1)
      for (unsigned b2 = 0; b2 <= 0xFF; ++b2) {
        window[0] = static_cast<char>(b0), window[1] = static_cast<char>(b1),
        window[2] = static_cast<char>(b2);
        const support::Utf8Step step = decodeUtf8(window, 0);
        if (!step.valid) continue;
        again.clear();
        appendUtf8(again, step.codePoint);
        const bool surrogate = step.codePoint >= 0xD800 && step.codePoint <= 0xDFFF;
        if (surrogate || again != window.substr(0, step.length))
          FAIL() << "accepted " << testing::PrintToString(window);
      }
}

}  // namespace
