// Dummy spaces in memory: the size field's text, the reserved layout byte for byte, the
// run-time reader, and the injector on program bytes, with its corrupted-space errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Data/Inlay.hpp"
#include "support/FatalError.hpp"

namespace Inlay = Data::Inlay;

namespace {

// Spells out what inject() looks for, the prefix "qx" and the default postfix, so a space built
// with it is one that both inject() and injectWith("ZK", ...) find.
const std::string kMarker = std::string("qx") + "ZK";

std::string zeros(std::size_t n) { return std::string(n, '0'); }

// A reserved space as the injector meets it: marker, size field, area.
std::string space(const std::string& marker, const std::string& field, const std::string& area) {
  return marker + field + area;
}

// The message of the FatalError the call raises, or "" when it raises none.
template <class F>
std::string fatalOf(F&& call) {
  try {
    call();
  } catch (const support::FatalError& e) {
    return e.what();
  }
  // The empty string doubles as "raised nothing", so comparing the result with "" asserts success.
  // An exception that is not a FatalError passes through and fails the calling test.
  return "";
}

TEST(ZeroPadSize, PadsWithZerosToTwentyAndNeverCuts) {
  struct Case {
    std::string got, want;
  };
  // Twenty characters hold the extremes of both 64-bit types: UINT64_MAX has 20 digits, and
  // INT64_MIN is a sign and 19 digits. Padding goes before the sign, so -5 gives 18 zeros and then
  // "-5".
  const Case cases[] = {
      {Inlay::zeroPadSize(0), zeros(20)},
      {Inlay::zeroPadSize(4), zeros(19) + "4"},
      {Inlay::zeroPadSize(std::int64_t{1234567890123456789}), "01234567890123456789"},
      {Inlay::zeroPadSize(INT64_MAX), "09223372036854775807"},
      {Inlay::zeroPadSize(UINT64_MAX), "18446744073709551615"},
      {Inlay::zeroPadSize(-5), zeros(18) + "-5"},
      {Inlay::zeroPadSize(std::int64_t{-1000000000000000000}), "-1000000000000000000"},
      {Inlay::zeroPadSize(INT64_MIN), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The bytes of a built layout, as a string.
template <class Array>
std::string bytesOf(const Array& a) {
  return std::string(a.begin(), a.end());
}

TEST(DummySpaceLayout, IsMarkerSizeFieldAndZeroArea) {
  constexpr auto four = Inlay::dummySpace<4>();
  constexpr auto none = Inlay::dummySpace<0>();
  constexpr auto own = Inlay::dummySpaceWith<3>("post");
  // The marker counts 2 bytes of prefix plus the postfix without its terminating null: 4 for the
  // default, 6 for "post". Injection overwrites by offset, so an extra byte here would shift the
  // field and the area.
  static_assert(four.size() == 4 + 20 + 4 && none.size() == 4 + 20 && own.size() == 6 + 20 + 3);
  EXPECT_EQ(bytesOf(four), kMarker + zeros(19) + "4" + "0000");
  EXPECT_EQ(bytesOf(none), kMarker + zeros(20));
  EXPECT_EQ(bytesOf(own), "qxpost" + zeros(19) + "3" + "000");
}

TEST(DummySpaceLayout, ReadsAsCapacityZerosAndEachSiteHasItsOwnBlock) {
  const std::string_view four = INLAY_DUMMY_SPACE(4);
  const std::string_view again = INLAY_DUMMY_SPACE(4);
  EXPECT_EQ(four, "0000");
  EXPECT_EQ(again, "0000");
  // Equal capacities must not share storage, or filling one site's space would change what the
  // other reads.
  EXPECT_NE(four.data(), again.data());
  EXPECT_EQ(INLAY_DUMMY_SPACE(0), "");
  EXPECT_EQ(INLAY_DUMMY_SPACE_WITH("Tq", 3), "000");
}

TEST(GetInner, ReadsTheSizeFieldAndCutsTheArea) {
  struct Case {
    std::string input;
    std::string want;
  };
  // The field is the first 20 bytes, whatever they hold. In the white-space row, 5 spacing bytes
  // and the 15 of "12xyz.........." fill it, so 12 of the 16 letters that follow are returned; its
  // literal is split after \xa0 because the hex escape would otherwise take in the digits "12". In
  // the "-12" row the number ends at the sign after 17 zeros, so it reads as 0, which gives the
  // same empty result as a negative size.
  const Case cases[] = {
      {zeros(19) + "3" + "abcdef", "abc"},
      {zeros(19) + "4", ""},              // 20 bytes: all size field
      {"7", ""},                          // fewer: the same
      {zeros(17) + "-12" + "abc", ""},    // negative
      {"2 and then anything!abc", "ab"},  // what follows the number is ignored
      {zeros(19) + "9" + "abc", "abc"},   // beyond the area: what there is
      {"  \t\n\xa0"
       "12xyz.........." +
           std::string("abcdefghijklmnop"),
       "abcdefghijkl"},
      {"09223372036854775807ab", "ab"},  // the largest size
      {"-9223372036854775808ab", ""},    // the smallest
  };
  for (const Case& c : cases) {
    const std::string_view got = Inlay::getInner(c.input);
    EXPECT_EQ(got, c.want) << c.input;
    // The start is checked only for a non-empty result, which must begin right after the 20-byte
    // field of c.input and so stays valid only as long as that string does.
    if (!got.empty()) {
      EXPECT_EQ(got.data(), c.input.data() + 20) << "a view into the input";
    }
  }
}

TEST(GetInner, UnreadableOrOverflowingFieldIsCorrupted) {
  const std::string message = "Data.Inlay (getInner): Your dummy space has been corrupted.";
  // The first four have no digits where the number should start; in " - 4" a space parts the sign
  // from the digit. The last two are one past each end of the 64-bit range: for
  // 9223372036854775808 the reader holds 922337203685477580 before the final 8, more than
  // (INT64_MAX - 8) / 10 = 922337203685477579, and gives up before it can wrap.
  for (const std::string& input :
       {std::string(), std::string("abc00000000000000004xxxx"), std::string("-"),
        std::string(" - 4"), std::string("99999999999999999999abc"),
        std::string("09223372036854775808ab"), std::string("-9223372036854775809ab")})
    EXPECT_EQ(fatalOf([&] { (void)Inlay::getInner(input); }), message) << input;
}

TEST(InjectWith, FillsTheFirstSpaceAndKeepsTheLength) {
  const std::string corrupted =
      "Data.Inlay (inject): Your dummy space has been corrupted. Size is: ";
  const std::string four = space(kMarker, zeros(19) + "4", "0000");
  const std::string other = space("qxPf", zeros(19) + "2", "00");
  struct Case {
    const char* name;
    std::string postfix, payload, program;
    std::optional<std::string> want;
    std::string error;  // the FatalError's message, when it raises
  };
  // On success the field changes from the capacity to the payload's length, and '0' fills what is
  // left: "abc" in a space of 4 gives size 3 and "abc0". A space that is too small gives nullopt,
  // while one that cannot be believed raises: without a marker the field is empty, and a recorded
  // 10 exceeds the 3 bytes left. In the last row \xc3\xa9 shows as \195\169, not as one character,
  // and \& keeps the digit 5 out of the escape before it.
  const Case cases[] = {
      {"three into four", "ZK", "abc", "HEAD" + four + "TAIL",
       "HEAD" + space(kMarker, zeros(19) + "3", "abc0") + "TAIL", ""},
      {"exact fit", "ZK", "abcd", "HEAD" + four + "TAIL",
       "HEAD" + space(kMarker, zeros(19) + "4", "abcd") + "TAIL", ""},
      {"too big", "ZK", "abcde", "HEAD" + four + "TAIL", std::nullopt, ""},
      {"only the first of two", "ZK", "xy", four + four,
       space(kMarker, zeros(19) + "2", "xy00") + four, ""},
      {"the postfix picks the space", "Pf", "ab", four + other,
       four + space("qxPf", zeros(19) + "2", "ab"), ""},
      {"empty into capacity 0", "ZK", "", "H" + space(kMarker, zeros(20), "") + "T",
       "H" + space(kMarker, zeros(20), "") + "T", ""},
      {"negative size fits nothing", "ZK", "", space(kMarker, "-" + zeros(18) + "1", "0"),
       std::nullopt, ""},
      {"no marker", "ZK", "a", "a program without one", std::nullopt, corrupted + "\"\""},
      {"recorded size beyond the program", "ZK", "a", "H" + space(kMarker, zeros(18) + "10", "000"),
       std::nullopt, corrupted + "\"" + zeros(18) + "10\""},
      {"field cut short", "ZK", "", "H" + kMarker + "0000000", std::nullopt,
       corrupted + "\"0000000\""},
      {"overflowing field", "ZK", "", space(kMarker, "99999999999999999999", "0"), std::nullopt,
       corrupted + "\"99999999999999999999\""},
      {"bytes shown one by one", "ZK", "",
       space(kMarker,
             "\xc3\xa9"
             "5\x01q\"" +
                 zeros(14),
             "0"),
       std::nullopt, corrupted + "\"\\195\\169\\&5\\SOHq\\\"" + zeros(14) + "\""},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so it is still nullopt when the call raises, which is what the error
    // rows expect in want.
    std::optional<std::string> got;
    EXPECT_EQ(fatalOf([&] { got = Inlay::injectWith(c.postfix, c.payload, c.program); }), c.error)
        << c.name;
    EXPECT_EQ(got, c.want) << c.name;
    // Filling overwrites bytes in place and must not move what follows the space, so the program's
    // size stays the same.
    if (got) {
      EXPECT_EQ(got->size(), c.program.size()) << c.name;
    }
    // inject() is injectWith() with the default postfix, so these rows must agree. Rows with an
    // error are left out because the exception would escape here.
    if (c.postfix == "ZK" && c.error.empty()) {
      EXPECT_EQ(Inlay::inject(c.payload, c.program), c.want) << c.name;
    }
  }
}

TEST(InjectWith, InjectedSpaceReadsAsThePayload) {
  const auto built = Inlay::dummySpace<8>();
  const std::string program = "HEAD" + bytesOf(built) + "TAIL";
  const std::optional<std::string> injected = Inlay::inject("pay", program);
  ASSERT_TRUE(injected);
  // Skips "HEAD" and the marker, 4 + 4 bytes, so the view starts at the size field. It still runs
  // on through the fill and "TAIL"; the injected size of 3 is what cuts the result to "pay".
  EXPECT_EQ(Inlay::getInner(std::string_view(*injected).substr(4 + kMarker.size())), "pay");
}

}  // namespace
