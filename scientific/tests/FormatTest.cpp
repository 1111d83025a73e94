// Tests of the text forms: digit decomposition, half-to-even rounding of digit lists,
// the three renderers (string, byte builder, text builder) on worked examples and
// against Python's decimal module (format_table.inc, from gen_tables.py), the Show
// form, and the limits on very long texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;
namespace Bytes = Data::ByteString::Builder::Scientific;
namespace Text = Data::Text::Lazy::Builder::Scientific;

// Without a count of decimals, a renderer writes as many digits as the number needs; with one, it
// rounds or pads to that count.
constexpr std::optional<std::int64_t> NONE = std::nullopt;

// The text of all three renderers, which must agree.
std::string rendered(FloatFormat f, std::optional<std::int64_t> k, const Scientific& x) {
  // The string renderer is the reference: both builders, and the overload taking coefficient and
  // exponent separately, must give its text. Callers then need to check only the returned string.
  const std::string s = formatScientific(f, k, x);
  EXPECT_EQ(Bytes::formatScientificBuilder(f, k, x).toString(), s) << s;
  EXPECT_EQ(Text::formatScientificBuilder(f, k, x).toString(), s) << s;
  EXPECT_EQ(Text::formatScientificBuilder(f, k, x.coefficient(), x.base10Exponent()).toString(), s)
      << s;
  return s;
}

// One number with its text in the three formats, first without a count of decimals, then with the
// count named by the digit that ends the field: 2 for generic, 0 for exponent and fixed.
struct Worked {
  const char* coefficient;
  std::int64_t exponent;
  const char* generic;
  const char* exponentForm;
  const char* fixed;
  const char* generic2;
  const char* exponent0;
  const char* fixed0;
};

// Generic writes plain decimals from 0.1 up to but not including 10^7, and for zero; otherwise it
// uses an exponent. So 1234567 stays plain while 12345678 and 0.05 do not. Ties go to the even
// digit: with no decimals, 2.5 gives 2 and 3.5 gives 4.
TEST(Notation, WorkedExamplesInEveryRenderer) {
  const Worked rows[] = {
      {"0", 0, "0.0", "0.0e0", "0.0", "0.00", "0.0e0", "0"},
      {"0", 5, "0.0", "0.0e0", "0.0", "0.00", "0.0e0", "0"},
      {"0", -5, "0.0", "0.0e0", "0.0", "0.00", "0.0e0", "0"},
      {"12345", -3, "12.345", "1.2345e1", "12.345", "12.34", "1.2e1", "12"},
      {"1", -1, "0.1", "1.0e-1", "0.1", "0.10", "1.0e-1", "0"},
      {"5", -2, "5.0e-2", "5.0e-2", "0.05", "5.00e-2", "5.0e-2", "0"},
      {"1234567", 0, "1234567.0", "1.234567e6", "1234567.0", "1234567.00", "1.2e6", "1234567"},
      {"12345678", 0, "1.2345678e7", "1.2345678e7", "12345678.0", "1.23e7", "1.2e7", "12345678"},
      {"1", 7, "1.0e7", "1.0e7", "10000000.0", "1.00e7", "1.0e7", "10000000"},
      {"123", 20, "1.23e22", "1.23e22", "12300000000000000000000.0", "1.23e22", "1.2e22",
       "12300000000000000000000"},
      {"9996", -2, "99.96", "9.996e1", "99.96", "99.96", "1.0e2", "100"},
      {"996", -3, "0.996", "9.96e-1", "0.996", "1.00", "1.0e0", "1"},
      {"456", -4, "4.56e-2", "4.56e-2", "0.0456", "4.56e-2", "4.6e-2", "0"},
      {"25", -1, "2.5", "2.5e0", "2.5", "2.50", "2.5e0", "2"},
      {"35", -1, "3.5", "3.5e0", "3.5", "3.50", "3.5e0", "4"},
      {"5", -1, "0.5", "5.0e-1", "0.5", "0.50", "5.0e-1", "0"},
      {"51", -2, "0.51", "5.1e-1", "0.51", "0.51", "5.1e-1", "1"},
      {"-15", -1, "-1.5", "-1.5e0", "-1.5", "-1.50", "-1.5e0", "-2"},
  };
  for (const Worked& w : rows) {
    const Scientific x = S(w.coefficient, w.exponent);
    SCOPED_TRACE(::testing::PrintToString(x));
    EXPECT_EQ(rendered(FloatFormat::Generic, NONE, x), w.generic);
    EXPECT_EQ(rendered(FloatFormat::Exponent, NONE, x), w.exponentForm);
    EXPECT_EQ(rendered(FloatFormat::Fixed, NONE, x), w.fixed);
    EXPECT_EQ(rendered(FloatFormat::Generic, 2, x), w.generic2);
    // In exponent form a count of 0 still leaves one digit after the point: 12.345 gives 1.2e1. A
    // carry moves the exponent, so 99.96 becomes 1.0e2.
    EXPECT_EQ(rendered(FloatFormat::Exponent, 0, x), w.exponent0);
    EXPECT_EQ(rendered(FloatFormat::Fixed, 0, x), w.fixed0);
  }
}

// Generic picks its notation before rounding: 9999999.996 is below 10^7, so it stays plain even
// though it rounds to 10000000.00. The sign comes from the number and not the rounded digits, so
// -0.004 gives -0.00. A negative count of decimals acts as 0 in fixed form.
TEST(Notation, RoundingCarriesSignsAndBorders) {
  struct Row {
    const char* c;
    std::int64_t e;
    FloatFormat f;
    std::optional<std::int64_t> k;
    const char* text;
  };
  const Row rows[] = {
      {"125", -3, FloatFormat::Fixed, 2, "0.12"},
      {"135", -3, FloatFormat::Fixed, 2, "0.14"},
      {"1251", -4, FloatFormat::Fixed, 2, "0.13"},
      {"456", -4, FloatFormat::Fixed, 2, "0.05"},
      {"9999999996", -3, FloatFormat::Generic, 2, "10000000.00"},
      {"125", -3, FloatFormat::Exponent, 0, "1.2e-1"},
      {"135", -3, FloatFormat::Exponent, 0, "1.4e-1"},
      {"9996", -2, FloatFormat::Exponent, 2, "1.00e2"},
      {"15", -1, FloatFormat::Fixed, 3, "1.500"},
      {"12", 0, FloatFormat::Exponent, 3, "1.200e1"},
      {"-4", -3, FloatFormat::Fixed, 2, "-0.00"},
      {"-4", -3, FloatFormat::Fixed, 0, "-0"},
      {"0", 3, FloatFormat::Exponent, 2, "0.00e0"},
      {"0", 3, FloatFormat::Fixed, -4, "0"},
      {"1", -30, FloatFormat::Fixed, NONE, "0.000000000000000000000000000001"},
      {"9", -2, FloatFormat::Generic, NONE, "9.0e-2"},
      {"9999999", 0, FloatFormat::Generic, NONE, "9999999.0"},
      {"1200", -1, FloatFormat::Exponent, NONE, "1.2e2"},
      {"1200", -1, FloatFormat::Fixed, NONE, "120.0"},
      {"10000000000000000000", 0, FloatFormat::Fixed, NONE, "10000000000000000000.0"},
      {"1", 19, FloatFormat::Exponent, NONE, "1.0e19"},
      // Exponents beyond 64 bits are written exactly.
      {"12", INT64_MAX, FloatFormat::Exponent, NONE, "1.2e9223372036854775808"},
      {"-5", INT64_MIN, FloatFormat::Generic, NONE, "-5.0e-9223372036854775808"},
      {"5", INT64_MIN, FloatFormat::Fixed, 3, "0.000"},
  };
  // For 12e9223372036854775807 the written exponent is one more than the stored one, 2^63, so it
  // has to be computed in more than 64 signed bits.
  for (const Row& r : rows) EXPECT_EQ(rendered(r.f, r.k, S(r.c, r.e)), r.text) << r.c << "e" << r.e;
}

struct FormatRow {
  const char* coefficient;
  std::int64_t exponent;
  FloatFormat format;
  std::optional<std::int64_t> decimals;
  const char* text;
};
const FormatRow formatTable[] = {
#include "format_table.inc"
};

TEST(Notation, MatchesPythonDecimal) {
  // The -99 only labels a row without a count of decimals in a failure message; it is not passed
  // to the renderers.
  for (const FormatRow& r : formatTable)
    EXPECT_EQ(rendered(r.format, r.decimals, S(r.coefficient, r.exponent)), r.text)
        << r.coefficient << "e" << r.exponent << " decimals " << r.decimals.value_or(-99);
}

// Fixed form would need about 10^12 characters here, so the length has to be checked before the
// text is built. The same number is short in exponent form and must still be written.
TEST(Notation, LongTextsRaiseOverflowInsteadOfExhaustingMemory) {
  const Scientific huge = S("1", 1000000000000);
  EXPECT_THROW((void)formatScientific(FloatFormat::Fixed, NONE, huge), Overflow);
  // No text is asked of the builder, so the exception has to come while it is being made.
  EXPECT_THROW((void)Text::formatScientificBuilder(FloatFormat::Fixed, 2, huge), Overflow);
  EXPECT_THROW((void)formatScientific(FloatFormat::Fixed, NONE, S("1", -1000000000000)), Overflow);
  EXPECT_THROW((void)formatScientific(FloatFormat::Exponent, INT64_MAX, S("3", 0)), Overflow);
  EXPECT_THROW((void)formatScientific(FloatFormat::Fixed, INT64_MAX, S("3", 0)), Overflow);
  EXPECT_EQ(formatScientific(FloatFormat::Exponent, NONE, huge), "1.0e1000000000000");
}

TEST(Notation, LargeCoefficientRoundTripsThroughText) {
  std::string digits = "7";
  // Multiplying by 7 steps through all ten digits, since 7 and 10 share no factor; the text starts
  // 7, 3, 0, 7, 4.
  for (int i = 0; i < 100000; ++i) digits.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
  // These zeros make the coefficient 100004 digits long, so the leading digit stands for
  // 10^(100003 - 5) = 10^99998. The text drops them, and the last check still holds because
  // equality goes by value and not by stored form.
  digits += "000";
  const Scientific x(Z(digits), -5);
  const std::string text = formatScientific(FloatFormat::Exponent, NONE, x);
  EXPECT_EQ(text.substr(0, 6), "7.3074");
  EXPECT_EQ(text.substr(text.size() - 6), "e99998");
  EXPECT_EQ(readScientific(text), x);
}

// Appending must not use a builder up: b is run twice, then joined to itself, and a byte builder
// can be added to a text builder.
TEST(Builders, ConcatenateAndRunRepeatedly) {
  const Text::Builder b = Text::formatScientificBuilder(FloatFormat::Fixed, NONE, S("-5", -2));
  std::string out = "[";
  b.appendTo(out);
  b.appendTo(out);
  EXPECT_EQ(out, "[-0.05-0.05");
  Text::Builder twice = b + b;
  twice += Bytes::scientificBuilder(S("10000000", 0));
  EXPECT_EQ(twice.toString(), "-0.05-0.051.0e7");
  EXPECT_EQ(Text::Builder().toString(), "");
  EXPECT_EQ(Bytes::scientificBuilder(S("1234567", 0)).toString(), "1234567.0");
}

// Digits d1 d2 ... with exponent e stand for 0.d1d2... * 10^e, so 12.345 is {1,2,3,4,5} with 2.
// Trailing zeros are dropped, and a negative number has each digit negated.
TEST(Digits, DecompositionAndRoundTo) {
  using Digits = std::pair<std::vector<int>, std::int64_t>;
  EXPECT_EQ(toDecimalDigits(S("12345", -3)), Digits({1, 2, 3, 4, 5}, 2));
  EXPECT_EQ(toDecimalDigits(S("5", -2)), Digits({5}, -1));
  EXPECT_EQ(toDecimalDigits(S("1200", 0)), Digits({1, 2}, 4));
  EXPECT_EQ(toDecimalDigits(S("12", 2)), Digits({1, 2}, 4));
  EXPECT_EQ(toDecimalDigits(S("0", 9)), Digits({0}, 0));
  EXPECT_EQ(toDecimalDigits(S("-120", 0)), Digits({-1, -2}, 3));
  EXPECT_EQ(toDecimalDigits(S("1" + std::string(30, '0'), -10)), Digits({1}, 21));
  // Two digits on top of INT64_MAX push the digit exponent past 64 bits.
  EXPECT_THROW((void)toDecimalDigits(S("12", INT64_MAX)), Overflow);

  using Data::Scientific::Utils::roundTo;
  using R = std::pair<int, std::vector<int>>;
  // The first member of the result is the carry. A tie goes to the even digit, so 1,2,5 keeps 1,2
  // while 1,3,5 gives 1,4; any non-zero digit after the 5 breaks the tie upwards.
  EXPECT_EQ(roundTo(2, {1, 2, 5}), R(0, {1, 2}));
  EXPECT_EQ(roundTo(2, {1, 3, 5}), R(0, {1, 4}));
  EXPECT_EQ(roundTo(2, {1, 2, 5, 1}), R(0, {1, 3}));
  // A carry out of the front gives one digit more than asked for, and a caller has to raise its
  // exponent by the returned 1.
  EXPECT_EQ(roundTo(3, {9, 9, 9, 6}), R(1, {1, 0, 0, 0}));
  EXPECT_EQ(roundTo(5, {1, 2}), R(0, {1, 2, 0, 0, 0}));
  // With no digits kept, the value before the cut counts as an even 0: exactly one half gives
  // nothing, while 5,1 is above half and leaves just the carried 1.
  EXPECT_EQ(roundTo(0, {5}), R(0, {}));
  EXPECT_EQ(roundTo(0, {5, 1}), R(1, {1}));
  EXPECT_EQ(roundTo(0, {7}), R(1, {1}));
  EXPECT_EQ(roundTo(0, {4, 9}), R(0, {}));
  // A negative count returns the digits unchanged, unlike 0.
  EXPECT_EQ(roundTo(-1, {4, 9}), R(0, {4, 9}));

  EXPECT_EQ(fmtAsExponent({1, 2}, 4), "1.2e3");
  EXPECT_EQ(fmtAsFixed({1, 2}, 4), "1200.0");
  // Exponent form needs a leading digit, so an empty list is a fatal error; zero is passed as {0}.
  EXPECT_EQ(fatal([] { (void)fmtAsExponent({}, 1); }), "formatScientific/doFmt/FFExponent: []");
}

// Parentheses appear only when the number is negative and the surrounding precedence is above 6.
// List elements are shown without them, while the argument of Just is shown at a higher precedence
// and gets them.
TEST(Show, ParenthesesForNegativesAboveSix) {
  EXPECT_EQ(show(S("-15", -1)), "-1.5");
  std::string out;
  showsPrec(out, 7, S("-15", -1));
  showsPrec(out, 6, S("-15", -1));
  showsPrec(out, 11, S("15", -1));
  EXPECT_EQ(out, "(-1.5)-1.51.5");
  EXPECT_EQ(support::show(std::vector<Scientific>{S("-15", -1), S("2", 0)}), "[-1.5,2.0]");
  EXPECT_EQ(support::show(std::optional<Scientific>(S("-1", 0))), "Just (-1.0)");
}

}  // namespace
