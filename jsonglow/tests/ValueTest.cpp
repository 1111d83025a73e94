// The value model: object key order and repeated keys, UTF-8 checks, equality, the
// scalar texts, the ToJSON instances, and depth that costs no call stack.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Helpers.hpp"

namespace {

using namespace Data::Jsonglow;
using jsonglow_test::bigNum;
using jsonglow_test::num;
using jsonglow_test::str;

// Keys come back in the order asObject() yields them, so a test can compare order and duplicates
// in one step. The strings are copied, so the result doesn't depend on v staying alive.
std::vector<std::string> keysOf(const Value& v) {
  std::vector<std::string> ks;
  for (const Member& m : v.asObject()) ks.push_back(m.key);
  return ks;
}

TEST(ValueObject, DeliversKeysInByteOrderAndKeepsTheLastOfARepeatedKey) {
  // U+00E9 > "z"; U+1F600 (4 bytes) > U+FFFF (3 bytes): byte order is code-point order.
  Value v = Value::Object({{"z", num(1)},
                           {"\xf0\x9f\x98\x80", num(2)},
                           {"b", num(3)},
                           {"\xc3\xa9", num(4)},
                           {"b", num(5)},
                           {"\xef\xbf\xbf", num(6)},
                           {"", num(7)},
                           {"b", num(8)}});
  EXPECT_EQ(keysOf(v), (std::vector<std::string>{"", "b", "z", "\xc3\xa9", "\xef\xbf\xbf",
                                                 "\xf0\x9f\x98\x80"}));
  // The empty key sorts first, which puts "b" at index 1. It was given 3, then 5, then 8, and only
  // the last value remains.
  EXPECT_EQ(v.asObject()[1].value, num(8));
  EXPECT_TRUE(Value::Object({}).asObject().empty());
}

TEST(ValueText, RefusesInvalidUtf8InStringsAndKeys) {
  struct Case {
    std::string text;
    // Offset where the malformed sequence starts, not where decoding gives up: "ab\xe2\x82" runs
    // out at offset 4 but is reported at 2.
    std::size_t badByte;
  };
  const Case cases[] = {{"ok\xff", 2},
                        {"\xc0\x80", 0},
                        {"a\xed\xa0\x80", 1} /* surrogate */,
                        {"\xf4\x90\x80\x80", 0} /* > U+10FFFF */,
                        {"ab\xe2\x82", 2} /* truncated */,
                        {"\x80", 0},
                        {"\xe0\x80\x80", 0} /* overlong */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)Value::String(c.text);
      // Reached only when String() returns normally. ADD_FAILURE records the failure without
      // throwing, so the loop goes on to the remaining cases.
      ADD_FAILURE() << "accepted";
    } catch (const support::FatalError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Data.Jsonglow.Value.String: invalid UTF-8 at byte " + std::to_string(c.badByte));
    }
    // The same bytes as an object key must be refused too. Only the exception type is checked
    // here, since the exact message above belongs to String.
    EXPECT_THROW((void)Value::Object({{c.text, Value::Null()}}), support::FatalError);
  }
  // The accepted side of two limits refused above: F4 8F BF BF is U+10FFFF, the last code point,
  // and ED 9F BF is U+D7FF, the last one before the surrogates.
  EXPECT_EQ(Value::String("\xf4\x8f\xbf\xbf\xed\x9f\xbf").asString(),
            "\xf4\x8f\xbf\xbf\xed\x9f\xbf");
}

TEST(ValueEquality, ComparesNumbersByValueAndEverythingElseExactly) {
  // num takes a coefficient and a power of ten, so 10 x 10^-1 equals 1 although the stored parts
  // differ. The next line checks the same for zero, whose exponent carries no value, inside an
  // array.
  EXPECT_EQ(num(10, -1), num(1));
  EXPECT_EQ(Value::Array({num(0, 5)}), Value::Array({num(0, -3)}));
  EXPECT_NE(num(1), str("1"));
  EXPECT_NE(Value::Array({}), Value::Object({}));
  EXPECT_NE(Value::Bool(false), Value::Null());
  EXPECT_NE(Value::Object({{"a", num(1)}}), Value::Object({{"a", num(2)}}));
  EXPECT_NE(Value::Object({{"a", num(1)}}), Value::Object({{"b", num(1)}}));
  EXPECT_NE(Value::Array({num(1)}), Value::Array({num(1), num(1)}));
  Value moved = str("x");
  Value target = std::move(moved);
  EXPECT_EQ(moved, Value::Null());  // NOLINT: a moved-from value is null
  EXPECT_EQ(target, str("x"));
}

TEST(ValueAccess, WrongKindNamesTheAccessor) {
  try {
    (void)num(1).asString();
    ADD_FAILURE();
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.Jsonglow.Value.asString: not a string");
  }
  EXPECT_THROW((void)Value::Null().asObject(), support::FatalError);
  EXPECT_THROW((void)Value::Array({}).asBool(), support::FatalError);
}

TEST(ScalarText, EscapesQuotesBackslashesAndControlsOnly) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {std::string("\0\x01\x08\x0c\x1f", 5), "\"\\u0000\\u0001\\u0008\\u000c\\u001f\""},
      {"/\x7f\xe2\x80\xa8\xc3\xa9",
       "\"/\x7f\xe2\x80\xa8\xc3\xa9\""},  // "/", DEL, U+2028, e-acute: as is
      {"\x1a"
       "z",
       "\"\\u001az\""},
  };
  for (const Case& c : cases) {
    // Starting from "<" shows that encodeString appends and leaves the text already in out alone.
    std::string out = "<";
    encodeString(out, c.in);
    EXPECT_EQ(out, "<" + c.out);
  }
  EXPECT_EQ(nullText, "null");
  EXPECT_EQ(trueText, "true");
  EXPECT_EQ(falseText, "false");
}

// Every byte that escapes, and some that do not, at every offset of texts long enough
// to span several of the blocks the writer copies at once.
TEST(ScalarText, EscapesTheSameWhereverTheByteFalls) {
  // Paired by index with quoted below, so an entry added to one needs its partner in the other.
  // The NUL is built by count because the literal "\0" would convert to an empty string.
  const std::string specials[] = {"\"",   "\\",   "\n",   std::string(1, '\0'),
                                  "\x1f", "\x20", "\x7f", "\xc3\xa9"};
  const std::string quoted[] = {"\\\"",    "\\\\", "\\n",  "\\u0000",
                                "\\u001f", " ",    "\x7f", "\xc3\xa9"};
  for (std::size_t k = 0; k < 48; ++k)
    for (std::size_t i = 0; i < std::size(specials); ++i) {
      // The tail length wraps at 19, so the second special falls at a different distance from the
      // first. With k = 20 and a one-byte special, they sit at offsets 20 and 22.
      const std::string before(k, 'a'), after(k % 19, 'b');
      std::string out;
      encodeString(out, before + specials[i] + after + specials[i]);
      EXPECT_EQ(out, "\"" + before + quoted[i] + after + quoted[i] + "\"") << k;
    }
}

// The plain text of a machine coefficient with a negative exponent is written without
// the general formatter; it must be the Generic notation all the same.
TEST(ScalarText, PlainNumberWithANegativeExponentIsTheGenericNotation) {
  // The fixed seed gives the same numbers on each run, so a failure can be reproduced.
  std::mt19937_64 rng(17);
  std::vector<Value> numbers;
  std::string expected = "[";
  for (int i = 0; i < 20000; ++i) {
    // The random shift of 0 to 63 bits varies the number of digits; unshifted 64-bit draws would
    // nearly all be 18 to 20 digits long.
    std::int64_t c = static_cast<std::int64_t>(rng() >> (rng() % 64));
    // Reducing below 10^15 before multiplying keeps the result under 10^18, within int64 range.
    if (i % 3 == 0) c = c % 1000000000000000 * 1000;  // trailing zeros
    if (i % 2 == 0) c = -c;
    if (c == std::numeric_limits<std::int64_t>::min()) c = 1;
    // One round in fifty takes an exponent within 20000 of the int64 minimum, where subtracting a
    // digit count can overflow. The others draw from -30 to -1.
    const std::int64_t e = i % 50 == 0 ? std::numeric_limits<std::int64_t>::min() + i
                                       : -1 - static_cast<std::int64_t>(rng() % 30);
    const Data::Scientific::Scientific x(c, e);
    const std::string generic =
        Data::Scientific::formatScientific(Data::Scientific::FloatFormat::Generic, std::nullopt, x);
    std::string out;
    encodeNumber(out, x);
    // ASSERT stops at the first mismatch instead of reporting up to 20000 of them.
    ASSERT_EQ(out, generic) << c << "e" << e;
    numbers.push_back(Value::Number(x));
    expected += (i == 0 ? "" : ",") + generic;
  }
  // Sends the same numbers through the whole writer as one array; zero indentation adds no
  // whitespace, so the comma-joined texts are the exact output.
  EXPECT_EQ(encodePrettyWith(jsonglow_test::withIndent(Indent::Spaces(0)), Value::Array(numbers)),
            expected + "]");
}

TEST(ScalarText, PlainNumberIsTheIntegerForExponentsFromZeroAndGenericOtherwise) {
  struct Case {
    Value v;
    std::string text;
  };
  // Zero must ignore its exponent, or the second case would print a huge run of zeros. With
  // negative exponents, 1234567.8 stays positional while 12345678.9 becomes 1.23456789e7 and 0.05
  // becomes 5.0e-2.
  const Case cases[] = {
      {num(0), "0"},
      {num(0, 900000000000), "0"},
      {num(-7), "-7"},
      {num(15, 2), "1500"},
      {num(std::numeric_limits<std::int64_t>::max(), 18), "9223372036854775807000000000000000000"},
      {num(-3, 25), "-30000000000000000000000000"},
      {bigNum("-123456789012345678901234567890", 1), "-1234567890123456789012345678900"},
      {num(15, -1), "1.5"},
      {num(150, -2), "1.5"},
      {num(5, -2), "5.0e-2"},
      {num(-12345678, -1), "-1234567.8"},
      {num(123456789, -1), "1.23456789e7"},
      {num(0, -4), "0.0"},
  };
  for (const Case& c : cases) {
    std::string out;
    encodeNumber(out, c.v.asNumber());
    EXPECT_EQ(out, c.text);
  }
}

TEST(ToJSONInstances, ConvertTheUsualValues) {
  EXPECT_EQ(toJSON(true), Value::Bool(true));
  EXPECT_EQ(toJSON(-5), num(-5));
  // This is 2^64 - 1, beyond int64, so a conversion through a signed 64-bit integer would come out
  // as -1.
  const Value u = toJSON(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(u.asNumber().coefficient().get_str(), "18446744073709551615");
  // The double nearest 0.1 is not exactly 0.1; the conversion must give the short decimal 1 x
  // 10^-1, not the long binary expansion.
  const Value d = toJSON(0.1);
  EXPECT_EQ(d.asNumber().coefficient().get_str(), "1");
  EXPECT_EQ(d.asNumber().base10Exponent(), -1);
  // JSON has no notation for NaN or the infinities, so they become null.
  EXPECT_EQ(toJSON(std::nan("")), Value::Null());
  EXPECT_EQ(toJSON(-std::numeric_limits<double>::infinity()), Value::Null());
  // A string literal decays to a pointer, which converts to bool more readily than to std::string,
  // so this guards against getting true.
  EXPECT_EQ(toJSON("text"), str("text"));
  EXPECT_EQ(toJSON(std::string("s")), str("s"));
  EXPECT_EQ(toJSON(std::optional<int>()), Value::Null());
  EXPECT_EQ(toJSON(std::vector<std::optional<int>>{1, std::nullopt}),
            Value::Array({num(1), Value::Null()}));
  // std::vector<bool> yields proxy objects rather than bool references, so its elements need to
  // convert as well.
  EXPECT_EQ(toJSON(std::map<std::string, std::vector<bool>>{{"k", {false}}}),
            Value::Object({{"k", Value::Array({Value::Bool(false)})}}));
  const Value v = Value::Array({str("shared")});
  // Converting a Value hands back the same node, not an equal copy.
  EXPECT_EQ(toJSON(v).node(), v.node());
  EXPECT_THROW((void)toJSON(std::string("\xff")), support::FatalError);
}

// A million nested arrays and objects are built, written, parsed, compared and
// destroyed without recursion (a recursive teardown would overflow the stack).
TEST(ValueDepth, AMillionLevelsCostNoCallStack) {
  constexpr int depth = 1000000;
  Value a = num(1);
  // Each round moves the previous value into a new wrapper. Round 0 makes an object and round
  // 999999 an array, so the outermost level is an array and the innermost an object around 1.
  for (int i = 0; i < depth; ++i)
    a = (i % 2) ? Value::Array({std::move(a)}) : Value::Object({{"k", std::move(a)}});
  const std::string compact = encodePrettyWith(jsonglow_test::withIndent(Indent::Spaces(0)), a);
  // An object level adds six characters, {"k": and }, and an array level two. Half a million pairs
  // of eight, plus the digit 1, make 4000001.
  EXPECT_EQ(compact.size(), depth / 2 * (1 + 5 + 2) + 1);
  EXPECT_EQ(compact.substr(0, 9), "[{\"k\":[{\"");
  // A negative width breaks lines without indenting them. Even one space per level would add about
  // 10^12 characters at this depth.
  const std::string lines = encodePrettyWith(jsonglow_test::withIndent(Indent::Spaces(-1)), a);
  EXPECT_EQ(lines.substr(0, 12), "[\n{\n\"k\": [\n{");
  EXPECT_EQ(parse(lines), a);
}

}  // namespace
