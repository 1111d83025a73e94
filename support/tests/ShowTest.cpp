// Tests of support/Show.hpp: the written forms of numbers, characters, strings and
// containers, the precedence at which each is parenthesised, and the combinators
// a new type uses to join in.
#include "support/Show.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using support::show;
using support::showsPrec;

// A type outside the library that joins in through the customisation point, as
// a library type would: a one-argument constructor "Celsius n".
struct Celsius {
  int degrees;
};

}  // namespace

// The specialisation sits outside the unnamed namespace because it must be declared in a namespace
// that encloses support::Show. It also has to come before the first use that would instantiate
// Show<Celsius>, which is why the tests follow it.
template <>
struct support::Show<Celsius> {
  static void showsPrec(std::string& out, int prec, const Celsius& c) {
    // The field is written at argPrec, the precedence handed to the callback, and not at prec,
    // which decides the parentheses around the whole term. That is how -3 becomes "Celsius (-3)"
    // even at precedence 0. The call inside the lambda is qualified because a plain showsPrec
    // would find this static member first and hide the library function.
    showUnaryWith(out, prec, "Celsius",
                  [&](std::string& o, int argPrec) { support::showsPrec(o, argPrec, c.degrees); });
  }
};

namespace {

// Gives the tests a result at a chosen precedence, which show has no parameter for. Starting from
// an empty string means the returned text is exactly what one writer appended.
template <class T>
std::string showAt(int prec, const T& x) {
  std::string out;
  showsPrec(out, prec, x);
  return out;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

TEST(ShowIntegers, NegativesAreParenthesisedAbovePrecedenceSix) {
  struct Case {
    int prec;
    long long value;
    std::string expected;
  };
  // The boundary lies between 6 and 7: -5 is bare at 6 and becomes "(-5)" at 7. Zero and positive
  // values stay bare even at 11, so the sign matters as well as the precedence.
  const Case cases[] = {
      {0, 5, "5"},        {11, 5, "5"},     {0, 0, "0"},
      {11, 0, "0"},       {0, -5, "-5"},    {6, -5, "-5"},
      {7, -5, "(-5)"},    {11, -5, "(-5)"}, {0, -1234567890123, "-1234567890123"},
      {11, -10, "(-10)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(showAt(c.prec, c.value), c.expected) << c.value << " at " << c.prec;
}

TEST(ShowIntegers, ExtremesOfEveryWidth) {
  // The 8-bit types are character types on common platforms, yet they must come out as numbers.
  // The minimum of a signed type is the delicate value, since its magnitude does not fit the same
  // type: 128 is out of range for int8_t, so negating before writing digits would not work at full
  // width.
  EXPECT_EQ(show(std::numeric_limits<std::int8_t>::min()), "-128");
  EXPECT_EQ(show(std::numeric_limits<std::int8_t>::max()), "127");
  EXPECT_EQ(show(std::numeric_limits<std::uint8_t>::max()), "255");
  EXPECT_EQ(show(std::numeric_limits<short>::min()), "-32768");
  EXPECT_EQ(show(std::numeric_limits<unsigned short>::max()), "65535");
  EXPECT_EQ(show(std::numeric_limits<int>::min()), "-2147483648");
  EXPECT_EQ(show(std::numeric_limits<unsigned>::max()), "4294967295");
  EXPECT_EQ(show(std::numeric_limits<long long>::min()), "-9223372036854775808");
  EXPECT_EQ(showAt(11, std::numeric_limits<std::int64_t>::min()), "(-9223372036854775808)");
  EXPECT_EQ(show(std::numeric_limits<unsigned long long>::max()), "18446744073709551615");
}

TEST(ShowIntegers, AppendsToWhatIsAlreadyThere) {
  std::string out = "x = ";
  // Writers append and never clear, so the prefix survives and the second value follows the first
  // with no separator. Composite writers depend on this to build their text in one shared string.
  showsPrec(out, 11, -3);
  showsPrec(out, 0, true);
  EXPECT_EQ(out, "x = (-3)True");
}

TEST(ShowBool, IsTrueOrFalseAtAnyPrecedence) {
  EXPECT_EQ(show(true), "True");
  EXPECT_EQ(showAt(11, false), "False");
}

// ---------------------------------------------------------------------------
// Characters and text
// ---------------------------------------------------------------------------

TEST(ShowChar, WritesCharacterLiterals) {
  struct Case {
    char32_t c;
    std::string expected;
  };
  // The single quote is escaped here and the double quote is not; string literals do the reverse.
  // Control codes use their short or named escape, DEL included, and from 128 upwards the escape
  // is the decimal code point, so 0x3BB gives 955.
  const Case cases[] = {
      {U'a', "'a'"},        {U' ', "' '"},
      {U'\'', R"('\'')"},   {U'\\', R"('\\')"},
      {U'"', R"('"')"},     {0, R"('\NUL')"},
      {1, R"('\SOH')"},     {7, R"('\a')"},
      {8, R"('\b')"},       {9, R"('\t')"},
      {10, R"('\n')"},      {11, R"('\v')"},
      {12, R"('\f')"},      {13, R"('\r')"},
      {14, R"('\SO')"},     {15, R"('\SI')"},
      {27, R"('\ESC')"},    {31, R"('\US')"},
      {127, R"('\DEL')"},   {128, R"('\128')"},
      {0x3BB, R"('\955')"}, {0x10FFFF, R"('\1114111')"},
  };
  // The code is streamed as a number so that a failure on a control character is still readable.
  for (const Case& c : cases) EXPECT_EQ(show(c.c), c.expected) << static_cast<unsigned>(c.c);
  EXPECT_EQ(showAt(11, U'x'), "'x'");
}

TEST(ShowString, WritesStringLiteralsWithEscapes) {
  struct Case {
    std::string text;
    std::string expected;
  };
  using namespace std::string_literals;
  // The case with an embedded NUL needs the s suffix, because construction from a plain char
  // pointer would stop at the NUL and yield an empty string. Multi-byte sequences are decoded
  // before being escaped: CE BB carries 14 * 64 + 59 = 955, giving one escape and not two.
  const Case cases[] = {
      {"", R"("")"},
      {"plain words", R"("plain words")"},
      {"say \"hi\" don't", R"("say \"hi\" don't")"},
      {"back\\slash", R"("back\\slash")"},
      {"\t\n\r\a\b\f\v", R"("\t\n\r\a\b\f\v")"},
      {"\0x"s, R"("\NULx")"},
      {"\x7f", R"("\DEL")"},
      {"\xce\xbb", R"("\955")"},              // U+03BB
      {"\xd3\x92", R"("\1234")"},             // U+04D2
      {"\xf0\x9f\x98\x80", R"("\128512")"},   // U+1F600, four bytes
      {"\xf4\x8f\xbf\xbf", R"("\1114111")"},  // U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.text), c.expected);
}

// A numeric escape runs on through any digits, and "\SOH" is an escape of its
// own, so the writer must separate them from what follows with "\&" exactly there.
TEST(ShowString, SeparatesEscapesFromCharactersThatWouldExtendThem) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"\xce\xbb"
       "1",
       R"("\955\&1")"},
      {"\xce\xbb"
       "a",
       R"("\955a")"},
      {"\xce\xbb\xce\xbb", R"("\955\955")"},
      {"\xce\xbb"
       "12",
       R"("\955\&12")"},
      {"\x0eH", R"("\SO\&H")"},
      {"\x0eI", R"("\SOI")"},
      {"\x0e"
       "1",
       R"("\SO1")"},
      {"\x01H", R"("\SOHH")"},
      {"\x7f"
       "1",
       R"("\DEL1")"},
      {"\x01"
       "2",
       R"("\SOH2")"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.text), c.expected) << c.expected;
}

// Bytes that are not UTF-8 are written one by one as numeric escapes of the byte,
// and the rest of the string is still decoded.
TEST(ShowString, WritesInvalidUtf8BytesAsByteEscapes) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // After a bad byte, decoding resumes at the very next byte, so a rejected four-byte sequence
  // yields four escapes. The separator rule still applies to byte escapes: C3 followed by the
  // digit 5 gives 195, then "\&", then 5.
  const Case cases[] = {
      {"\xff", R"("\255")"},
      {"a\x80z", R"("a\128z")"},
      {"\xc3", R"("\195")"},  // truncated at the end
      {"\xc3"
       "5",
       R"("\195\&5")"},                               // truncated, then a digit
      {"\xc0\x80", R"("\192\128")"},                  // overlong NUL
      {"\xed\xa0\x80", R"("\237\160\128")"},          // a surrogate
      {"\xf4\x90\x80\x80", R"("\244\144\128\128")"},  // above U+10FFFF
      {"\xe2\x82"
       "\xce\xbb",
       R"("\226\130\955")"},  // cut short by a valid sequence
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.text), c.expected) << c.expected;
}

// ---------------------------------------------------------------------------
// Unit, tuples, lists, optional values
// ---------------------------------------------------------------------------

TEST(ShowContainers, ComponentsAreWrittenAtTheTopLevel) {
  EXPECT_EQ(show(support::unit), "()");
  EXPECT_EQ(showAt(11, support::unit), "()");
  EXPECT_EQ(show(std::pair{1, -2}), "(1,-2)");
  // The pair resets its components to precedence 0, so -1 is bare although the pair itself is
  // written at 11. Just raises the precedence again for its own argument, hence "(-2)" inside the
  // same pair.
  EXPECT_EQ(showAt(11, std::pair{-1, std::optional<int>(-2)}), "(-1,Just (-2))");
  EXPECT_EQ(show(std::tuple{1, true, U'x'}), "(1,True,'x')");
  EXPECT_EQ(show(std::tuple{std::string("a"), support::unit, -3, std::vector<int>{}}),
            R"(("a",(),-3,[]))");
  EXPECT_EQ(show(std::vector<int>{}), "[]");
  EXPECT_EQ(show(std::vector<int>{1, -2, 3}), "[1,-2,3]");
  EXPECT_EQ(show(std::vector<char32_t>{U'a', U'\''}), R"(['a','\''])");
  // Elements of vector<bool> are read through proxy objects, not bool references, so this case
  // checks that the list writer still treats them as bool.
  EXPECT_EQ(show(std::vector<std::vector<bool>>{{}, {true}}), "[[],[True]]");
  EXPECT_EQ(show(std::pair{std::string("x"), std::vector<support::Unit>(2)}), R"(("x",[(),()]))");
}

TEST(ShowOptional, JustIsParenthesisedAboveTen) {
  struct Case {
    int prec;
    std::optional<int> value;
    std::string expected;
  };
  // Nothing takes no argument and is never wrapped. Just 5 is wrapped at 11 but not at 10, while
  // its argument is parenthesised by its own sign whatever the outer precedence: -5 at 11 gives
  // both pairs.
  const Case cases[] = {
      {0, std::nullopt, "Nothing"},
      {11, std::nullopt, "Nothing"},
      {0, 5, "Just 5"},
      {10, 5, "Just 5"},
      {11, 5, "(Just 5)"},
      {0, -5, "Just (-5)"},
      {11, -5, "(Just (-5))"},
  };
  for (const Case& c : cases) EXPECT_EQ(showAt(c.prec, c.value), c.expected);
  // The outer optional holds a value that is itself empty, which must stay distinct from an empty
  // outer one, written "Nothing".
  EXPECT_EQ(show(std::optional<std::optional<int>>(std::optional<int>())), "Just Nothing");
  EXPECT_EQ(show(std::optional<std::optional<int>>(3)), "Just (Just 3)");
  EXPECT_EQ(show(std::optional(std::pair{1, 2})), "Just (1,2)");
  EXPECT_EQ(show(std::vector<std::optional<int>>{std::nullopt, 5, -5}),
            "[Nothing,Just 5,Just (-5)]");
}

// ---------------------------------------------------------------------------
// Combinators
// ---------------------------------------------------------------------------

TEST(ShowCombinators, ListWithWritesEachElementWithTheGivenWriter) {
  const int xs[] = {-1, 2};
  std::string out;
  // The callback alone picks the element precedence. At 11 it gives "(-1)", where the standard
  // vector form would leave -1 bare.
  support::showListWith(out, std::begin(xs), std::end(xs),
                        [](std::string& o, int x) { showsPrec(o, 11, x); });
  EXPECT_EQ(out, "[(-1),2]");
  out.clear();
  // This overload takes a whole container in place of an iterator pair; with no elements just the
  // brackets remain.
  support::showListWith(out, std::vector<int>{}, [](std::string& o, int x) { showsPrec(o, 0, x); });
  EXPECT_EQ(out, "[]");
}

TEST(ShowCombinators, ParenWrapsOnlyWhenAsked) {
  std::string out;
  support::showParen(out, true, [](std::string& o) { o += "a b"; });
  support::showParen(out, false, [](std::string& o) { o += "c"; });
  EXPECT_EQ(out, "(a b)c");
}

TEST(ShowCombinators, ANewTypeComposesWithTheLibraryInstances) {
  EXPECT_EQ(show(Celsius{3}), "Celsius 3");
  EXPECT_EQ(show(Celsius{-3}), "Celsius (-3)");
  EXPECT_EQ(showAt(11, Celsius{3}), "(Celsius 3)");
  // Precedence passes through three layers: the list writes its elements at the top level, Just
  // raises it so that Celsius is wrapped, and Celsius raises it again so that -3 is wrapped.
  EXPECT_EQ(show(std::vector<std::optional<Celsius>>{Celsius{-3}, std::nullopt}),
            "[Just (Celsius (-3)),Nothing]");
  EXPECT_EQ(show(std::pair{Celsius{1}, Celsius{2}}), "(Celsius 1,Celsius 2)");
}

}  // namespace
