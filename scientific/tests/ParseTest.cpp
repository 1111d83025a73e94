// Tests of reading numbers: every reading of the character parser, the whole-text and
// nested readers, the number kept as written against Python's Decimal(text).as_tuple()
// (parse_table.inc), and a bounded random-input run of the parser and the binary
// decoder (untrusted text and bytes never crash, never wrap, never allocate unbounded).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

// The readings as "coefficient e exponent | rest" texts.
std::vector<std::string> readings(const std::vector<Reading>& rs) {
  std::vector<std::string> out;
  for (const Reading& r : rs)
    out.push_back(r.first.coefficient().get_str() + "e" + std::to_string(r.first.base10Exponent()) +
                  "|" + std::string(r.second));
  return out;
}
using V = std::vector<std::string>;

// A row with an empty list expects no reading at all. Where two are listed, the first stops before
// the exponent and the second takes it: 3.0e2 has coefficient 30 and one fraction digit, giving
// 30e-1 with e2 left over, then exponent 2 - 1 = 1 and 30e1.
TEST(Parse, EveryReadingShortestFirst) {
  struct Row {
    const char* text;
    V expected;
  };
  // Near the 64-bit limits the coefficient absorbs what the exponent cannot hold.
  // 1.2345e9223372036854775812 sums to 9223372036854775808, one too many, so a zero is added and
  // 123450 stands with 9223372036854775807. Downwards, 100e-9223372036854775810 is two too low and
  // drops both zeros, while 100e-9223372036854775811 would need three and gets no exponent
  // reading. Padding is bounded too: the row 22 above the limit is refused.
  const Row rows[] = {
      {"3", {"3e0|"}},
      {"3.0e2", {"30e-1|e2", "30e1|"}},
      {"+3.0e+2", {"30e-1|e+2", "30e1|"}},
      {"-3.0e-2", {"-30e-1|e-2", "-30e-3|"}},
      {"1E5", {"1e0|E5", "1e5|"}},
      {".5", {}},
      {"+.5", {}},
      {"-", {}},
      {"+-1", {}},
      {"", {}},
      {" 1", {}},
      {"5.", {"5e0|."}},
      {"5.e3", {"5e0|.e3"}},
      {"1e", {"1e0|e"}},
      {"1e+", {"1e0|e+"}},
      {"1e-x", {"1e0|e-x"}},
      {"0012.50", {"1250e-2|"}},
      {"-0", {"0e0|"}},
      {"12abc", {"12e0|abc"}},
      {"1e05", {"1e0|e05", "1e5|"}},
      {"1e-0", {"1e0|e-0", "1e0|"}},
      {"1.500", {"1500e-3|"}},
      {"-9223372036854775808", {"-9223372036854775808e0|"}},
      {"123456789012345678901234567890.5", {"1234567890123456789012345678905e-1|"}},
      // Exponents beyond 64 bits give no exponent reading rather than a wrapped one.
      {"1e18446744073709551617", {"1e0|e18446744073709551617"}},
      {"1e9223372036854775807", {"1e0|e9223372036854775807", "1e9223372036854775807|"}},
      {"1e-9223372036854775808", {"1e0|e-9223372036854775808", "1e-9223372036854775808|"}},
      {"1.5e-9223372036854775808", {"15e-1|e-9223372036854775808"}},
      {"1e9223372036854775808", {"1e0|e9223372036854775808", "10e9223372036854775807|"}},
      {"1e9223372036854775829", {"1e0|e9223372036854775829"}},  // 22 zeros from 21 characters
      {"1e000000000000000000000000000007", {"1e0|e000000000000000000000000000007", "1e7|"}},
      // The written exponent and the fraction's digits are summed before the range check.
      {"1.2345e9223372036854775811",
       {"12345e-4|e9223372036854775811", "12345e9223372036854775807|"}},
      {"1.5e9223372036854775808", {"15e-1|e9223372036854775808", "15e9223372036854775807|"}},
      {"1.2345e9223372036854775812",
       {"12345e-4|e9223372036854775812", "123450e9223372036854775807|"}},
      {"1e-99999999999999999999999999", {"1e0|e-99999999999999999999999999"}},
      // Below the least exponent, just as many trailing zeros as needed are dropped.
      {"1.0e-9223372036854775808", {"10e-1|e-9223372036854775808", "1e-9223372036854775808|"}},
      {"100e-9223372036854775810", {"100e0|e-9223372036854775810", "1e-9223372036854775808|"}},
      {"100e-9223372036854775809", {"100e0|e-9223372036854775809", "10e-9223372036854775808|"}},
      {"100e-9223372036854775811", {"100e0|e-9223372036854775811"}},
      {"10.0e-9223372036854775808", {"100e-1|e-9223372036854775808", "10e-9223372036854775808|"}},
      {"-0.00e-9223372036854775808", {"0e-2|e-9223372036854775808", "0e-9223372036854775808|"}},
      {"0.00e-9223372036854775810", {"0e-2|e-9223372036854775810"}},
  };
  for (const Row& r : rows) EXPECT_EQ(readings(scientificP(r.text)), r.expected) << r.text;
}

struct ParseRow {
  const char* text;
  const char* coefficient;
  std::int64_t exponent;
};
const ParseRow parseTable[] = {
#include "parse_table.inc"
};

TEST(Parse, KeepsTheNumberAsWrittenLikePythonDecimal) {
  for (const ParseRow& r : parseTable) {
    const std::vector<Reading> rs = scientificP(r.text);
    // This must be an ASSERT, since back() on an empty vector is undefined. The readings come
    // shortest first, so back() is the one that took the most text, and its empty rest below shows
    // that nothing was left over.
    ASSERT_FALSE(rs.empty()) << r.text;
    EXPECT_EQ(stored(rs.back().first), F(r.coefficient, r.exponent)) << r.text;
    EXPECT_EQ(rs.back().second, "") << r.text;
    EXPECT_EQ(readScientific(r.text), S(r.coefficient, r.exponent)) << r.text;
  }
}

TEST(Read, WhiteSpaceParenthesesAndLists) {
  EXPECT_EQ(readings(readsPrec(11, "  -2.5e+3 x")), V({"-25e-1|e+3 x", "-25e2| x"}));
  // Only the longer reading survives inside parentheses: after -2.5 the next characters are e+3,
  // not the closing parenthesis.
  EXPECT_EQ(readings(readsPrec(0, "(( -2.5e+3 ) )")), V({"-25e2|"}));
  const auto nested = readScientific("(( -2.5e+3 ) )");
  ASSERT_TRUE(nested);
  EXPECT_EQ(stored(*nested), F("-25", 2));
  EXPECT_EQ(readScientific("(1"), std::nullopt);
  EXPECT_EQ(readScientific("1 "), S("1", 0));
  // The sole reading of 1e leaves the e over, and a whole-text read fails on leftovers other than
  // white space.
  EXPECT_EQ(readScientific("1e"), std::nullopt);
  EXPECT_EQ(readScientific(""), std::nullopt);
  // The parentheses balance, yet 5000 levels are refused where two are accepted above, so the
  // nesting depth is bounded.
  EXPECT_EQ(readScientific(std::string(5000, '(') + "1" + std::string(5000, ')')), std::nullopt);

  const auto list = support::read<std::vector<Scientific>>(" [1, 2.5e1 ]");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(stored((*list)[0]), F("1", 0));
  EXPECT_EQ(stored((*list)[1]), F("25", 0));
  const auto justNegative = support::read<std::optional<Scientific>>("Just -1.5");
  // The outer optional tells whether the read succeeded, the inner one is the value that was read;
  // both must hold something before the double dereference.
  ASSERT_TRUE(justNegative && *justNegative);
  EXPECT_EQ(stored(**justNegative), F("-15", -1));
  const auto pair = support::read<std::pair<Scientific, int>>("( (-1.5) , 2)");
  ASSERT_TRUE(pair);
  EXPECT_EQ(stored(pair->first), F("-15", -1));
}

TEST(Read, ShownTextsReadBackToTheSameValue) {
  for (const char* c : {"1", "-15", "12345678", "1", "-4", "999"})
    for (std::int64_t e : {-30, -2, -1, 0, 3, 40}) {
      const Scientific x = S(c, e);
      EXPECT_EQ(readScientific(show(x)), x) << show(x);
      std::string atSeven;
      showsPrec(atSeven, 7, x);
      EXPECT_EQ(readScientific(atSeven), x) << atSeven;
    }
}

// A shown text can carry an exponent outside 64 bits although the number's own fits:
// 1.5e9223372036854775808 stands for 15e9223372036854775807. The reader has to take off the
// fraction digits before it checks the range.
TEST(Read, ShownTextsReadBackAtTheExponentLimits) {
  // Every length from 1 to 20 digits, with and without trailing zeros, both signs.
  std::vector<std::string> coefficients;
  // The prefixes pass the signed 64-bit range at 19 or 20 digits, so small and large coefficients
  // are both covered. Two digit strings, 20 lengths and two signs make 80 coefficients.
  for (const std::string digits : {"98765432109876543219", "10000000000000000000"})
    for (std::size_t n = 1; n <= digits.size(); ++n) {
      coefficients.push_back(digits.substr(0, n));
      coefficients.push_back("-" + digits.substr(0, n));
    }
  for (const std::string& c : coefficients)
    for (std::int64_t e :
         {INT64_MIN, INT64_MIN + 1, INT64_MIN + 2, INT64_MIN + 5, std::int64_t{-1}, std::int64_t{0},
          INT64_MAX - 5, INT64_MAX - 2, INT64_MAX - 1, INT64_MAX}) {
      const Scientific x = S(c, e);
      EXPECT_EQ(readScientific(show(x)), x) << show(x);
      for (FloatFormat f : {FloatFormat::Exponent, FloatFormat::Generic}) {
        const std::string t = formatScientific(f, std::nullopt, x);
        EXPECT_EQ(readScientific(t), x) << t;
      }
    }
}

// ---------------------------------------------------------------------------
// Random input: mutated number texts to the readers, mutated encodings to the
// decoder. A fixed seed keeps the run repeatable and short.
// ---------------------------------------------------------------------------

std::string mutate(std::string s, std::mt19937_64& rng) {
  static const std::string alphabet = "0123456789+-.eE() \t[],x";
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    // The position may equal the length, which means appending for the inserting cases; erasing
    // and overwriting need an existing character and do nothing there. So a call can return its
    // input unchanged.
    const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0: s.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      case 1:
        if (at < s.size()) s.erase(at, 1);
        break;
      case 2:
        if (at < s.size()) s[at] = static_cast<char>(rng() % 256);
        break;
      // The first 12 characters of the alphabet are the digits and the two signs, so this inserts
      // a run of 0 to 29 equal ones, which is how very long coefficients and exponents arise.
      default: s.insert(at, std::string(rng() % 30, alphabet[rng() % 12])); break;
    }
  }
  return s;
}

TEST(RandomInput, ParserNeverFailsBadlyAndAgreesWithItself) {
  std::mt19937_64 rng(5);
  const std::vector<std::string> seeds = {"1",         "-3.0e2",
                                          "0012.50",   "(( 1e-5 ))",
                                          "[1,2.5e1]", "9e9223372036854775807",
                                          "1.0e-2",    "123456789012345678901234567890"};
  for (int i = 0; i < 4000; ++i) {
    const std::string text = mutate(seeds[rng() % seeds.size()], rng);
    const std::vector<Reading> rs = scientificP(text);
    ASSERT_LE(rs.size(), 2u);
    for (const Reading& r : rs) {
      // Every reading is a prefix reading: the rest is a suffix of the text.
      ASSERT_LE(r.second.size(), text.size());
      // The length check above has to come first: with a longer rest the unsigned subtraction
      // would wrap and substr would throw.
      ASSERT_EQ(text.substr(text.size() - r.second.size()), r.second);
      // The consumed text reads back, as a whole, to the same value.
      const std::string consumed = text.substr(0, text.size() - r.second.size());
      // A rest that starts with e or E usually marks the short reading, which is left out here.
      // For 3.0e2 only 30e1 is checked, against the consumed text 3.0e2.
      if (r.second.empty() || (r.second[0] != 'e' && r.second[0] != 'E')) {
        const std::optional<Scientific> again = readScientific(consumed);
        ASSERT_TRUE(again) << consumed;
        ASSERT_EQ(stored(*again), stored(r.first)) << consumed;
      }
    }
    (void)readsPrec(0, text);
    (void)support::read<std::vector<Scientific>>(text);
  }
}

// Two outcomes are accepted, a decoded value or support::DecodeError; an exception of an unrelated
// type escapes the handler and fails the test.
TEST(RandomInput, DecoderRefusesMalformedBytesWithoutCrashing) {
  std::mt19937_64 rng(11);
  std::vector<std::string> seeds;
  for (const Scientific& x : {S("1", 0), S("-123456789012345678901234567890", -400),
                              S("0", INT64_MIN), S("7", 1LL << 40)})
    seeds.push_back(support::encode(x));
  support::Put list;
  putList(list, {S("1", 2), S("-3", -4)});
  seeds.push_back(std::move(list).bytes());
  int decoded = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string bytes = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 3);
    // Erasing can use up the string, and rng() % 0 would be undefined, hence the test for empty
    // before each further edit.
    for (int k = 0; k < edits && !bytes.empty(); ++k) {
      const std::size_t at = rng() % bytes.size();
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<char>(rng() % 256); break;
        case 1: bytes.erase(at, 1 + rng() % 4); break;
        default: bytes.insert(at, 1, static_cast<char>(rng() % 256)); break;
      }
    }
    try {
      // The decoder is picked without regard to the seed, so list bytes also reach the
      // single-number decoder and the other way round.
      if (rng() % 2) {
        (void)support::decode<Scientific>(bytes);
      } else {
        support::Get in(bytes);
        (void)getList(in);
      }
      ++decoded;
    } catch (const support::DecodeError&) {
    }
  }
  // Without this the loop would pass even if the decoder refused everything.
  EXPECT_GT(decoded, 0);
}

}  // namespace
