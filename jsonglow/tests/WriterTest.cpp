// The indented writer: the complete example, the print state, the differential test
// against Python's json module, number formats, key order, odd comparisons and the
// size reserved for the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Helpers.hpp"

namespace {

using namespace Data::Jsonglow;
using jsonglow_test::bigNum;
using jsonglow_test::num;
using jsonglow_test::str;
using jsonglow_test::withIndent;

Value example() {
  return Value::Object({{"b", num(1)}, {"a", Value::Array({Value::Bool(true), Value::Null()})}});
}

TEST(Writer, CompleteExampleUnderDefConfigAndCompact) {
  EXPECT_EQ(encodePretty(example()),
            "{\n    \"a\": [\n        true,\n        null\n    ],\n    \"b\": 1\n}");
  EXPECT_EQ(encodePrettyWith(withIndent(Indent::Spaces(0)), example()),
            "{\"a\":[true,null],\"b\":1}");
  EXPECT_EQ(encodePrettyToTextBuilder(example()).toString(), encodePretty(example()));
}

TEST(Writer, PrintStateFollowsTheIndentation) {
  struct Case {
    Indent indent;
    const char* pIndent;
    const char* pNewline;
    const char* pKeyValSep;
  };
  const Case cases[] = {{Indent::Spaces(0), "", "", ":"},
                        {Indent::Spaces(-3), "", "\n", ": "},
                        {Indent::Tab(), "\t", "\n", ": "},
                        {Indent::Spaces(3), "   ", "\n", ": "}};
  for (const Case& c : cases) {
    const PState s = initialPState(withIndent(c.indent));
    EXPECT_EQ(s.pLevel, 0);
    EXPECT_EQ(s.pIndent, c.pIndent);
    EXPECT_EQ(s.pNewline, c.pNewline);
    EXPECT_EQ(s.pItemSep, ",");
    EXPECT_EQ(s.pKeyValSep, c.pKeyValSep);
  }
}

TEST(Writer, EmptyCompoundsStayOnTheirLineAndScalarsStandAlone) {
  const Value v = Value::Array({Value::Object({{"x", Value::Array({})}}), Value::Object({})});
  EXPECT_EQ(encodePrettyWith(withIndent(Indent::Tab()), v), "[\n\t{\n\t\t\"x\": []\n\t},\n\t{}\n]");
  EXPECT_EQ(encodePrettyWith(withIndent(Indent::Spaces(8)), Value::Object({})), "{}");
  Config c = withIndent(Indent::Spaces(0));
  c.confTrailingNewline = true;
  EXPECT_EQ(encodePrettyWith(c, str("s")), "\"s\"\n");
  EXPECT_EQ(encodePrettyWith(c, Value::Array({})), "[]\n");
}

// Expected texts from gen_python_expected.py: json.dumps(v, sort_keys=True,
// ensure_ascii=False) with indent 4, 2, "\t", None (compact separators) and "".
struct PythonCase {
  const char* name;
  const char* input;
  const char* indent;
  const char* expected;
};
const PythonCase pythonCases[] = {
#include "python_expected.inc"
};

Indent indentNamed(const std::string& name) {
  if (name == "Spaces4") return Indent::Spaces(4);
  if (name == "Spaces2") return Indent::Spaces(2);
  if (name == "Tab") return Indent::Tab();
  if (name == "Spaces0") return Indent::Spaces(0);
  if (name == "SpacesMinus1") return Indent::Spaces(-1);
  throw std::invalid_argument(name);
}

TEST(Writer, MatchesPythonJsonDumps) {
  for (const PythonCase& p : pythonCases) {
    SCOPED_TRACE(std::string(p.name) + " " + p.indent);
    const Value v = parse(p.input);
    for (bool trailing : {false, true}) {
      Config c = withIndent(indentNamed(p.indent));
      c.confTrailingNewline = trailing;
      EXPECT_EQ(encodePrettyWith(c, v), std::string(p.expected) + (trailing ? "\n" : ""));
    }
  }
}

TEST(Writer, NumberFormats) {
  struct Case {
    NumberFormat format;
    Value number;
    const char* text;
  };
  const NumberFormat generic = NumberFormat::Generic(), sci = NumberFormat::Scientific(),
                     dec = NumberFormat::Decimal();
  const Case cases[] = {
      // Generic: plain up to and including +-1.0e19 in any representation, exponent beyond.
      {generic, num(1, 19), "10000000000000000000"},
      {generic, num(10, 18), "10000000000000000000"},
      {generic, bigNum("100000000000000000000", -1),
       "1.0e19"},  // plain text of a negative exponent is Generic
      {generic, num(-1, 19), "-10000000000000000000"},
      {generic, bigNum("10000000000000000001"), "1.0000000000000000001e19"},
      {generic, bigNum("-10000000000000000001"), "-1.0000000000000000001e19"},
      {generic, num(15, 18), "1.5e19"},
      {generic, num(-2, 19), "-2.0e19"},
      {generic, num(1, 400), "1.0e400"},
      {generic, num(42), "42"},
      {generic, num(15, -1), "1.5"},
      {generic, num(5, -2), "5.0e-2"},
      {sci, num(12), "1.2e1"},
      {sci, num(0), "0.0e0"},
      {sci, num(-5, -2), "-5.0e-2"},
      {dec, num(1000), "1000.0"},
      {dec, num(15, -4), "0.0015"},
      {dec, num(125, -1), "12.5"},
      {dec, num(-1, 19), "-10000000000000000000.0"},
      {NumberFormat::Custom([](std::string& out, const Data::Scientific::Scientific& x) {
         out += "<" + x.coefficient().get_str() + "|" + std::to_string(x.base10Exponent()) + ">";
       }),
       num(150, -2), "<150|-2>"},
  };
  for (const Case& c : cases) {
    Config conf = withIndent(Indent::Spaces(0));
    conf.confNumFormat = c.format;
    EXPECT_EQ(encodePrettyWith(conf, Value::Array({c.number})), std::string("[") + c.text + "]");
  }
}

TEST(Writer, ThrowingCustomFormatPropagatesAndAppendsNothing) {
  Config c = defConfig();
  c.confNumFormat = NumberFormat::Custom([](std::string& out, const Data::Scientific::Scientific&) {
    out += "partial";
    throw std::runtime_error("no numbers today");
  });
  const Value v = Value::Array({str("before"), num(1)});
  EXPECT_THROW((void)encodePrettyWith(c, v), std::runtime_error);
  std::string out = "kept";
  EXPECT_THROW(encodePrettyToTextBuilderWith(c, v).appendTo(out), std::runtime_error);
  EXPECT_EQ(out, "kept");
}

// {a, b, c} at depth 0, inside an object at depth 1 and inside an array in an object
// at depth 2.
Value nestedAbc() {
  auto abc = [](Value inner) {
    return Value::Object({{"c", num(3)}, {"a", std::move(inner)}, {"b", num(2)}});
  };
  return abc(abc(Value::Array({abc(num(1))})));
}

std::string compactWith(KeyComparison compare, const Value& v) {
  Config c = withIndent(Indent::Spaces(0));
  c.confCompare = std::move(compare);
  return encodePrettyWith(c, v);
}

TEST(Writer, KeyOrderAppliesAtEveryDepth) {
  EXPECT_EQ(compactWith(keyOrder({"b"}), nestedAbc()),
            "{\"b\":2,\"a\":{\"b\":2,\"a\":[{\"b\":2,\"a\":1,\"c\":3}],\"c\":3},\"c\":3}");
  EXPECT_EQ(compactWith(keyOrder({}), nestedAbc()),
            "{\"a\":{\"a\":[{\"a\":1,\"b\":2,\"c\":3}],\"b\":2,\"c\":3},\"b\":2,\"c\":3}");
  EXPECT_EQ(compactWith(keyOrder({"c", "b", "c"}), nestedAbc()),
            "{\"c\":3,\"b\":2,\"a\":{\"c\":3,\"b\":2,\"a\":[{\"c\":3,\"b\":2,\"a\":1}]}}");
  const std::vector<std::string> ks{"a", "b", "a"};
  EXPECT_TRUE(keyOrder(ks, "a", "b") < 0);
  EXPECT_TRUE(keyOrder(ks, "b", "a") > 0);
  EXPECT_TRUE(keyOrder(ks, "b", "zz") < 0);
  EXPECT_TRUE(keyOrder(ks, "x", "y") == 0);
}

TEST(Writer, IdFirstThenAscendingKeysUnderIndentation) {
  Config c = withIndent(Indent::Spaces(2));
  c.confCompare = keyOrder({"id"});
  const Value v = Value::Object(
      {{"z", num(1)}, {"id", num(7)}, {"m", Value::Object({{"q", num(2)}, {"id", num(8)}})}});
  EXPECT_EQ(encodePrettyWith(c, v),
            "{\n  \"id\": 7,\n  \"m\": {\n    \"id\": 8,\n    \"q\": 2\n  },\n  \"z\": 1\n}");
}

// Comparisons that are no order at all (always "less", alternating, cyclic on the
// first byte) still write every member exactly once; a long object exercises the
// merge passes as well as the short runs.
TEST(Writer, InconsistentComparisonsKeepEveryMemberOnce) {
  std::vector<Member> members;
  for (int i = 0; i < 300; ++i) members.push_back(Member{"k" + std::to_string(i), num(i)});
  const Value v = Value::Object(members);
  int flip = 0;
  const KeyComparison comparisons[] = {
      [](std::string_view, std::string_view) { return std::weak_ordering::less; },
      [&flip](std::string_view, std::string_view) {
        return (++flip % 3 == 0) ? std::weak_ordering::greater : std::weak_ordering::less;
      },
      [](std::string_view a, std::string_view b) {
        return (a.back() - b.back() + 10) % 10 < 5 ? std::weak_ordering::less
                                                   : std::weak_ordering::greater;
      },
  };
  for (const KeyComparison& compare : comparisons) {
    const std::string text = compactWith(compare, v);
    EXPECT_EQ(parse(text), v);
    EXPECT_EQ(text.size(), compactWith(allKeysEqual, v).size());
  }
  std::vector<const Member*> ptrs;
  for (const Member& m : v.asObject()) ptrs.push_back(&m);
  sortMembersBy(comparisons[2], ptrs);
  std::sort(ptrs.begin(), ptrs.end());
  EXPECT_EQ(std::adjacent_find(ptrs.begin(), ptrs.end()), ptrs.end());
  EXPECT_EQ(ptrs.size(), 300u);
}

TEST(Writer, StableSortKeepsModelOrderAmongEqualKeys) {
  // Rank by length only: equal lengths keep ascending key order.
  const KeyComparison byLength = [](std::string_view a, std::string_view b) {
    return a.size() <=> b.size();
  };
  std::vector<Member> members;
  for (const char* k : {"ccc", "b", "aa", "a", "bbb", "c", "ab", "x", "yy", "zzz", "w"})
    members.push_back(Member{k, Value::Null()});
  EXPECT_EQ(
      compactWith(byLength, Value::Object(members)),
      "{\"a\":null,\"b\":null,\"c\":null,\"w\":null,\"x\":null,\"aa\":null,\"ab\":null,\"yy\":null,"
      "\"bbb\":null,\"ccc\":null,\"zzz\":null}");
}

}  // namespace

// The writer sizes its output before writing it and reserves exactly that: a size
// counted wrong shows as a string that grew past its reservation or was reserved
// longer than it is. The reference is the capacity a fresh string gets from reserving
// the output's real size.
TEST(Writer, ReservesExactlyTheSizeOfItsOutput) {
  std::vector<Value> items;
  const std::int64_t exponents[] = {0, -1, -2, -3, -7, -8, -9, -19, -25, 3, 19};
  for (std::int64_t c :
       {std::int64_t{0}, std::int64_t{7}, std::int64_t{-40}, std::int64_t{123456789},
        std::int64_t{1000000}, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min()})
    for (std::int64_t e : exponents) items.push_back(num(c, e));
  items.push_back(bigNum("123456789012345678901234567890", -7));
  items.push_back(num(1, 400));
  // Escapes of each kind at every offset of strings around the sixteen-byte blocks.
  for (std::size_t n : {0, 3, 4, 7, 8, 15, 16, 17, 31, 33})
    for (const char* special : {"\"", "\\", "\n", "\x01", "\x1f", "\xc3\xa9"})
      for (std::size_t at = 0; at <= n; at += 5) {
        std::string s(n, 'a');
        s.insert(at, special);
        items.push_back(Value::String(s));
      }
  items.push_back(
      Value::Object({{"k\"ey\t", str("v")}, {"", Value::Array({})}, {"o", Value::Object({})}}));
  items.push_back(
      Value::Array({Value::Array({Value::Array({Value::Bool(false), Value::Null()})})}));
  const Value doc = Value::Object({{"items", Value::Array(items)}, {"flag", Value::Bool(true)}});

  auto reservedFor = [](std::size_t n) {
    std::string s;
    s.reserve(n);
    return s.capacity();
  };
  for (Indent indent : {Indent::Spaces(4), Indent::Tab(), Indent::Spaces(0), Indent::Spaces(-2)})
    for (bool trailing : {false, true})
      for (bool sorted : {false, true}) {
        Config c = withIndent(indent);
        c.confTrailingNewline = trailing;
        if (sorted) c.confCompare = keyOrder({"items"});
        const std::string out = encodePrettyWith(c, doc);
        EXPECT_EQ(parse(out), doc);
        EXPECT_EQ(out.capacity(), reservedFor(out.size()));
        // Appended after text already there, the reservation counts that text too.
        std::string appended(40, '#');
        encodePrettyToTextBuilderWith(c, doc).appendTo(appended);
        EXPECT_EQ(appended, std::string(40, '#') + out);
        EXPECT_EQ(appended.capacity(), reservedFor(appended.size()));
      }
}

// A large output goes either straight into a string sized for it or through blocks
// copied in at the end, depending on what the previous large outputs met; the text
// is the same whichever way, call after call.
TEST(Writer, LargeOutputsAreTheSameTextCallAfterCall) {
  std::vector<Value> rows;
  for (int i = 0; i < 6000; ++i)
    rows.push_back(Value::Object({{"id", num(i)},
                                  {"price", num(1000 + i, -2)},
                                  {"name", str("item \"quoted\"\tand long enough to take room")},
                                  {"tags", Value::Array({str("a"), Value::Bool(i % 2 == 0)})}}));
  const Value doc = Value::Array(rows);
  const std::string first = encodePretty(doc);
  ASSERT_GT(first.size(), std::size_t{1} << 20);
  EXPECT_EQ(parse(first), doc);
  Config custom = defConfig();
  custom.confNumFormat = NumberFormat::Custom(
      [](std::string& out, const Data::Scientific::Scientific& x) { encodeNumber(out, x); });
  for (int call = 0; call < 4; ++call) {
    EXPECT_EQ(encodePretty(doc), first);
    EXPECT_EQ(encodePrettyWith(custom, doc), first);
  }
}
