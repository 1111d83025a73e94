// Parsing JSON text: numbers kept exactly as written, refusal of malformed text, and
// the round trip parse(encodePrettyWith(c, v)) == v for random values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Helpers.hpp"

namespace {

using namespace Data::Jsonglow;
using jsonglow_test::num;
using jsonglow_test::str;
using jsonglow_test::withIndent;

// Coefficient and exponent are checked separately, so the test pins the digits as written and not
// just the numeric value: "1.500" must stay 1500 with exponent -3, not become 15 with -1. Each
// digit after the point lowers the exponent by one, so "-2.5E+3" gives -25 with 3 - 1 = 2.
TEST(Parse, KeepsNumbersExactlyAsWritten) {
  struct Case {
    const char* text;
    // Decimal text rather than an integer, because several coefficients do not fit 64 bits.
    const char* coefficient;
    std::int64_t exponent;
  };
  const Case cases[] = {
      {"1e400", "1", 400},
      {"0.1", "1", -1},
      {"123456789012345678901234567890", "123456789012345678901234567890", 0},
      {"1.500", "1500", -3},
      {"-2.5E+3", "-25", 2},
      {"7e-400", "7", -400},
      {"-0", "0", 0},
      {"9223372036854775808", "9223372036854775808", 0},
      // Around the largest machine integer, where the reader's own digits end.
      {"9223372036854775807", "9223372036854775807", 0},
      {"-9223372036854775808", "-9223372036854775808", 0},
      {"9999999999999999999", "9999999999999999999", 0},
      {"-922337203685477580.7e1", "-9223372036854775807", 0},
      {"1234567890123456789.5", "12345678901234567895", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Value v = parse(c.text);
    EXPECT_EQ(v.asNumber().coefficient().get_str(), c.coefficient);
    EXPECT_EQ(v.asNumber().base10Exponent(), c.exponent);
  }
  // A 400-digit integer, too large for a double.
  const std::string digits = "1" + std::string(399, '0');
  // One followed by 399 zeros is 10^399, while a double ends near 1.8 * 10^308. The blanks around
  // the brackets also check that outer white space is skipped.
  EXPECT_EQ(parse(" [" + digits + "] ").asArray()[0].asNumber().coefficient().get_str(), digits);
}

TEST(Parse, BuildsTheModel) {
  // The key "b" comes twice: the array given first must be dropped for the 2 given last, and "a"
  // must sort ahead of it. The doubled backslashes leave the escapes for the parser to decode, not
  // the compiler.
  EXPECT_EQ(
      parse(" {\"b\": [true, false, null, \"\\u00e9\\n\\ud83d\\ude00\"], \"a\": {}, \"b\": 2}\n"),
      Value::Object({{"a", Value::Object({})}, {"b", num(2)}}));
  // The pair d83d, de00 joins to 0x10000 + (0x3d << 10) + 0x200 = U+1F600, which is the four bytes
  // f0 9f 98 80.
  EXPECT_EQ(parse("[\"\\u00e9\\n\\ud83d\\ude00\", \"\\/\"]"),
            Value::Array({str("\xc3\xa9\n\xf0\x9f\x98\x80"), str("/")}));
  // The length 3 is needed: without it the expected string would end at its NUL.
  EXPECT_EQ(parse("\"a\\u0000b\"").asString(), std::string("a\0b", 3));
}

// Objects of every size with repeated keys, keys that share their first eight bytes
// and keys that differ only past them or in length: parse orders and keeps them as
// Value::Object does (ascending bytes, the value given last).
TEST(Parse, OrdersMembersAsTheModelDoes) {
  const std::string keys[] = {"k",         "a",        "abcdefgh", "abcdefghi", "abcdefgg",
                              "abcdefgh~", "\xc3\xa9", "",         "ab",        "abcdefghi"};
  // Sizes up to 39 take Value::Object through both of its sorts, in place up to 16 members and the
  // stable sort above that.
  for (std::size_t n = 0; n < 40; ++n) {
    std::vector<Member> members;
    std::string text = "{";
    for (std::size_t i = 0; i < n; ++i) {
      // Seven and ten share no factor, so any ten members in a row visit all ten entries, and n
      // moves the starting point. For n = 3 the entries are 3, 0 and 7: "abcdefghi", "k" and the
      // empty key.
      const std::string& k = keys[(i * 7 + n) % std::size(keys)];
      members.push_back(Member{k, num(static_cast<std::int64_t>(i))});
      // Keys go into the text unescaped, so a key added to the list must not hold a quote, a
      // backslash or a control character. The value is the member's position, which shows which of
      // several equal keys was kept.
      text += (i == 0 ? "\"" : ",\"") + k + "\":" + std::to_string(i);
    }
    text += "}";
    EXPECT_EQ(parse(text), Value::Object(members)) << text;
  }
  // A key that is a prefix of another sorts first, so "a" precedes "a" followed by NUL although it
  // was given second.
  EXPECT_EQ(parse("{\"a\\u0000\":1,\"a\":2}").asObject()[0].key, "a");
}

TEST(Parse, RefusesMalformedTextWithItsPosition) {
  struct Case {
    // A std::string, since some cases hold a NUL that a plain C string would end at.
    std::string text;
    std::size_t offset;
    const char* problem;
  };
  const Case cases[] = {
      {"", 0, "The document is empty."},
      {"   ", 3, "The document is empty."},
      {"[1,", 3, "Invalid value."},
      {"{\"a\":1", 6, "Missing a comma or '}' after an object member."},
      {"\"abc", 4, "Missing a closing quotation mark in string."},
      {"[1] x", 4, "The document root must not be followed by other values."},
      {"1 2", 2, "The document root must not be followed by other values."},
      {std::string("1\0", 2), 1, "The document root must not be followed by other values."},
      {"[1,]", 3, "Invalid value."},
      {"\"\\x\"", 1, "Invalid escape character in string."},
      {"\"\\u12\"", 1, "Incorrect hex digit after \\u escape in string."},
      {"\"a\xff\"", 2, "Invalid encoding in string."},
      {"\"\xed\xa0\x80\"", 1, "Invalid encoding in string."},
      {"\"\\ud800\"", 1, "The surrogate pair in string is invalid."},
      {"\"\\ud800\\u0041\"", 1, "The surrogate pair in string is invalid."},
      {"[\"\\udc00\"]", 9, "a \\u escape in the string that ends here is a lone surrogate"},
      {"{\"\\udfff\":1}", 9, "a \\u escape in the string that ends here is a lone surrogate"},
      {"\"tab\there\"", 4, "unescaped control character in string"},
      {"01", 1, "The document root must not be followed by other values."},
      {"1.", 2, "Miss fraction part in number."},
      {"1e+", 3, "Miss exponent in number."},
      {"-", 1, "Invalid value."},
      {"+1", 0, "Invalid value."},
      {".5", 0, "Invalid value."},
      {"nul", 3, "Invalid value."},
      {"{\"a\" 1}", 5, "Missing a colon after a name of object member."},
      {"{1:2}", 1, "Missing a name for object member."},
      {"[1e99999999999999999999]", 1, "number exponent out of range"},
      {"{\"k\xc3\x28\":1}", 3, "Invalid encoding in string."},
      {"{\"k\":\"\xf4\x90\x80\x80\"}", 6, "Invalid encoding in string."},
      {"[\"\\u00e9\", \"\\udbff\\udbff\"]", 12, "The surrogate pair in string is invalid."},
      {std::string("{\"a\":[]}\0", 9), 8,
       "The document root must not be followed by other values."},
      {"[1e-99999999999999999999, 2]", 1, "number exponent out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)parse(c.text);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ParseError& e) {
      EXPECT_EQ(e.offset(), c.offset);
      EXPECT_EQ(std::string(e.what()),
                "Data.Jsonglow.parse: byte " + std::to_string(c.offset) + ": " + c.problem);
    }
  }
}

// The reader carves small nodes from shared chunks and gives large ones blocks of
// their own: values kept from a document read that way stay whole after the document
// and their neighbours are gone, whichever thread lets them go last; a text refused
// half way frees what it built (the sanitizers check both).
TEST(Parse, KeepsPartsOfADocumentAfterItGoes) {
  std::string text = "[";
  for (int i = 0; i < 3000; ++i)
    text += "{\"i\":" + std::to_string(i) + ",\"xs\":[" + std::to_string(i) + ",[true]]},";
  text += "[";
  for (int i = 0; i < 1000; ++i) text += std::to_string(i) + ",";
  // The closing 0 makes the inner array 1001 elements long, and that array is the outer one's
  // element 3000.
  text += "0]]";
  const auto expectedItem = [](int i) {
    return Value::Object(
        {{"i", num(i)}, {"xs", Value::Array({num(i), Value::Array({Value::Bool(true)})})}});
  };
  std::vector<Value> kept;
  {
    const Value doc = parse(text);
    const auto items = doc.asArray();
    // Fatal on failure, because the indexing below relies on this size.
    ASSERT_EQ(items.size(), 3001u);
    // The values are copied out of the document, which is destroyed at the end of this block.
    // Index 1 of an item is "xs", as members are held in ascending key order.
    kept = {items[0], items[1500], items[2999].asObject()[1].value, items[3000]};
  }
  EXPECT_EQ(kept[0], expectedItem(0));
  EXPECT_EQ(kept[1], expectedItem(1500));
  EXPECT_EQ(kept[2], expectedItem(2999).asObject()[1].value);
  ASSERT_EQ(kept[3].asArray().size(), 1001u);
  EXPECT_EQ(kept[3].asArray()[999], num(999));
  // The last holders go on other threads, two at once.
  std::thread a([mine = std::vector<Value>(kept.begin(), kept.begin() + 2)] {});
  std::thread b([mine = std::vector<Value>(kept.begin() + 2, kept.end())] {});
  // Runs before the joins, so this thread may give up its references while the other two give up
  // theirs.
  kept.clear();
  a.join();
  b.join();

  // The fault is at the very end, so the parser has built all 3001 elements before it refuses the
  // text.
  text.back() = ',';  // the outer array no longer ends
  EXPECT_THROW((void)parse(text), ParseError);
}

// Escapes, multi-byte characters and bad bytes at every offset of a string, so that
// each falls before, on and after the edges of the blocks the reader scans at once.
TEST(Parse, ReadsStringsWhateverTheOffsetOfTheirSpecialBytes) {
  struct Case {
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"\\n", "\n"},
      {"\\\"", "\""},
      {"\\u00e9", "\xc3\xa9"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xe2\x80\xa8", "\xe2\x80\xa8"},
      {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\x7f", "\x7f"},
  };
  // The run of k plain letters moves the special bytes along one position at a time.
  for (std::size_t k = 0; k < 40; ++k) {
    const std::string before(k, 'a');
    for (const Case& c : cases) {
      SCOPED_TRACE(before + c.written);
      EXPECT_EQ(parse("\"" + before + c.written + "bcd\"").asString(), before + c.read + "bcd");
      // Here the special bytes stand right before the closing quote, where the string above has
      // "bcd" after them.
      EXPECT_EQ(parse("{\"" + before + c.written + "\":0}").asObject()[0].key, before + c.read);
    }
    // In turn: a byte that UTF-8 never uses, a lead byte followed by "b" instead of a continuation
    // byte, an encoded surrogate, and two raw control characters.
    for (const char* bad : {"\xff", "\xc3", "\xed\xa0\x80", "\x01", "\x1f"}) {
      SCOPED_TRACE(before + bad);
      try {
        (void)parse("\"" + before + bad + "bcd\"");
        ADD_FAILURE() << "accepted";
      } catch (const ParseError& e) {
        // One for the opening quote plus k letters: the offset names the first byte of a bad
        // sequence, even where a later byte is what spoils it.
        EXPECT_EQ(e.offset(), 1 + k);
      }
    }
  }
}

// Random values: nested objects and arrays, strings of ASCII, controls and code
// points of every length, numbers with small and large coefficients and exponents.
class RandomValues {
 public:
  explicit RandomValues(unsigned seed) : rng_(seed) {}

  // The recursion ends because depth 0 draws from the five scalar cases only. A call with depth 4
  // nests at most four containers.
  Value value(int depth) {
    switch (pick(depth > 0 ? 7 : 5)) {
      case 0: return Value::Null();
      case 1: return Value::Bool(pick(2) == 1);
      case 2: return Value::String(text());
      case 3:
      case 4: return number();
      case 5: {
        std::vector<Member> ms;
        // Braces evaluate from left to right, so the key is drawn before the value and a seed
        // gives repeatable members. Keys may repeat, and Value::Object then keeps the last.
        for (int i = pick(6); i > 0; --i) ms.push_back(Member{text(), value(depth - 1)});
        return Value::Object(std::move(ms));
      }
      default: {
        std::vector<Value> es;
        for (int i = pick(6); i > 0; --i) es.push_back(value(depth - 1));
        return Value::Array(std::move(es));
      }
    }
  }

 private:
  // Gives 0 to n - 1. `n` must be at least 1, or the range would be empty, which the distribution
  // does not allow.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string text() {
    // Includes the first and last code points around each change of UTF-8 length, such as 0x7ff
    // and 0x800. Surrogates must stay out, since Value::String throws on their encoding.
    static const char32_t samples[] = {U'a',    U'Z',    U'0',     U' ',  U'"',   U'\\',  U'/',
                                       U'\n',   U'\t',   U'\r',    0x01,  0x08,   0x0c,   0x1f,
                                       0x7f,    0xe9,    0x7ff,    0x800, 0x2028, 0xfffd, 0xffff,
                                       0x10000, 0x1f600, 0x10ffff, 0};
    std::string s;
    for (int i = pick(8); i > 0; --i) {
      const char32_t c = samples[pick(sizeof samples / sizeof samples[0])];
      if (c < 0x80) {
        s += static_cast<char>(c);
      } else if (c < 0x800) {
        // For 0xe9: 0xe9 >> 6 is 3, giving c3, and the low six bits 0x29 give a9.
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        // For 0x1f600 the four groups of bits are 0, 0x1f, 0x18 and 0, giving f0 9f 98 80.
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return s;
  }

  Value number() {
    const std::int64_t e = std::uniform_int_distribution<std::int64_t>(-25, 25)(rng_);
    if (pick(4) == 0) {
      std::string digits = pick(2) ? "-" : "";
      // The first digit is 1 to 9, so this coefficient is never zero and has no leading zeros; up
      // to 39 more digits take it well past 64 bits.
      digits += static_cast<char>('1' + pick(9));
      for (int i = pick(40); i > 0; --i) digits += static_cast<char>('0' + pick(10));
      return Value::Number(Data::Scientific::Scientific(mpz_class(digits), e));
    }
    // The distribution's default range starts at zero, so negative coefficients come only from the
    // branch above. The shift by 0 to 62 bits spreads the sizes, where unshifted draws would
    // nearly all be huge.
    return Value::Number(Data::Scientific::scientific(
        std::uniform_int_distribution<std::int64_t>()(rng_) >> pick(63), e));
  }

  // Shared by all the draws, so one draw added or removed changes every value after it.
  std::mt19937_64 rng_;
};

TEST(Parse, ReadsBackWhatTheWriterWrites) {
  RandomValues gen(20240611);
  const Indent indents[] = {Indent::Spaces(4), Indent::Spaces(2), Indent::Tab(), Indent::Spaces(0),
                            Indent::Spaces(-1)};
  const NumberFormat formats[] = {NumberFormat::Generic(), NumberFormat::Scientific(),
                                  NumberFormat::Decimal()};
  for (int i = 0; i < 150; ++i) {
    const Value v = gen.value(4);
    for (const Indent& indent : indents)
      for (const NumberFormat& format : formats) {
        Config c = withIndent(indent);
        c.confNumFormat = format;
        c.confTrailingNewline = i % 2 == 0;
        // Changes the order in which members are written, not the value: parse sorts the keys
        // again, so the comparison below still holds.
        c.confCompare = keyOrder({"a", "\n"});
        const std::string text = encodePrettyWith(c, v);
        ASSERT_EQ(parse(text), v) << text;
      }
  }
}

TEST(Parse, ReadsBackNumbersAtTheExponentLimits) {
  std::vector<Value> numbers;
  // With the point after its first digit, the twenty-digit coefficient needs a written exponent 19
  // higher, which passes INT64_MAX for the largest exponents here. The reader has to take the 19
  // fraction digits off again before it judges the range.
  for (const char* c : {"1", "-7", "123456789", "-12345678901234567890", "100"})
    for (std::int64_t e :
         {INT64_MIN, INT64_MIN + 1, INT64_MIN + 3, INT64_MAX - 3, INT64_MAX - 1, INT64_MAX})
      numbers.push_back(Value::Number(Data::Scientific::Scientific(mpz_class(c), e)));
  const Value v = Value::Array(numbers);
  // Decimal has no place here: in plain digits an exponent near INT64_MAX would mean about 9.2 *
  // 10^18 zeros.
  for (const NumberFormat& format : {NumberFormat::Generic(), NumberFormat::Scientific()}) {
    Config c = defConfig();
    c.confNumFormat = format;
    const std::string text = encodePrettyWith(c, v);
    EXPECT_EQ(parse(text), v) << text;
  }
}

}  // namespace
