// Tests of support/Read.hpp: the tokenizer, the precedence and parenthesis rules
// of the reader, the unread rest, the rejection of malformed and out-of-range
// input, and that reading what show() wrote gives back the value.
#include "support/Read.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "support/Show.hpp"

namespace {

using support::Input;
using support::read;
using support::readsPrec;
using support::show;
using support::Token;
using support::TokenKind;
using namespace std::string_literals;

// A type outside the library that joins in through both customisation points.
struct Celsius {
  int degrees;
  // Equality is needed to compare values read back with those expected, also inside optionals and
  // vectors.
  friend bool operator==(Celsius, Celsius) = default;
};

}  // namespace

// Readable failure messages for token comparisons.
namespace support {
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in support,
// next to Token.
void PrintTo(const Token& t, std::ostream* os) {
  // Indexed by the numeric value of the kind, so the names must stay in the order in which
  // TokenKind declares its enumerators.
  static const char* const kinds[] = {"Char", "String", "Punc", "Ident", "Symbol", "Number", "End"};
  *os << kinds[static_cast<int>(t.kind)] << " \"" << t.text << "\"";
  // The stream is set back to decimal afterwards, or later numbers in the same message would come
  // out in hex.
  if (t.kind == TokenKind::Char)
    *os << " U+" << std::hex << static_cast<unsigned>(t.codePoint) << std::dec;
}
}  // namespace support

// The specialisation must be declared before anything shows a Celsius, since a specialisation
// after the first implicit use is ill-formed.
template <>
struct support::Show<Celsius> {
  static void showsPrec(std::string& out, int prec, const Celsius& c) {
    // The argument is shown at the precedence passed to the lambda, not at prec, because it stands
    // after a constructor name.
    showUnaryWith(out, prec, "Celsius",
                  [&](std::string& o, int argPrec) { support::showsPrec(o, argPrec, c.degrees); });
  }
};

template <>
struct support::Read<Celsius> {
  static std::optional<Celsius> readPrec(Input& in, int prec) {
    // readUnaryWith deals with the name, the precedence and any parentheses; the function passed
    // in reads just the argument. The name must match the one Show writes, or the round trips
    // below fail.
    std::optional<int> degrees = readUnaryWith(in, prec, "Celsius", support::readPrec<int>);
    if (!degrees) return std::nullopt;
    return Celsius{*degrees};
  }
};

namespace {

// Every token of text up to the end, or nullopt if one of them is malformed.
std::optional<std::vector<Token>> lexAll(std::string_view text) {
  Input in(text);
  std::vector<Token> tokens;
  for (;;) {
    std::optional<Token> t = in.lex();
    // One malformed token discards those already collected, so a caller cannot take a partial
    // result for the whole text.
    if (!t) return std::nullopt;
    // The End token stops the loop and is not part of the result, so blank text gives an empty
    // vector.
    if (t->kind == TokenKind::End) return tokens;
    // The token is moved from here, so its kind has to be tested before this line.
    tokens.push_back(std::move(*t));
  }
}

// An independent UTF-8 encoder, for building test strings from code points.
std::string utf8(char32_t c) {
  // Below 0x80 a code point is its own single byte, including 0, which is why the length is given
  // explicitly.
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  // U+03BB: 0x3BB >> 6 is 0x0E, giving 0xCE; the low six bits are 0x3B, giving 0xBB.
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  // Surrogates fall in this range and are not refused, so a caller that needs valid UTF-8 must
  // keep them out.
  if (c < 0x10000)
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  // U+1F600 becomes F0 9F 98 80: the top bits are 0, then come 0x1F, 0x18 and 0, six bits each.
  return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// Tokens other than Char are expected with code point 0.
Token tok(TokenKind kind, std::string text) { return Token{kind, std::move(text), 0}; }
// A Char token carries the character twice: decoded as a code point, and as UTF-8 text without its
// quotes.
Token chr(char32_t c, std::string utf8) { return Token{TokenKind::Char, std::move(utf8), c}; }

// ---------------------------------------------------------------------------
// The tokenizer
// ---------------------------------------------------------------------------

TEST(ReadTokens, SplitsTextIntoWholeTokens) {
  using K = TokenKind;
  struct Case {
    std::string text;
    std::vector<Token> expected;
  };
  // A token takes the longest text that still forms a valid token and leaves the rest. "2." is a
  // number and a symbol, since no digit follows the point; "3e" is 3 and the identifier e; "0xg"
  // is 0 and xg. A minus sign is a symbol of its own and not part of the number.
  const Case cases[] = {
      {"fromListx [1,2]",
       {tok(K::Ident, "fromListx"), tok(K::Punc, "["), tok(K::Number, "1"), tok(K::Punc, ","),
        tok(K::Number, "2"), tok(K::Punc, "]")}},
      {"x' _a1 A'b'", {tok(K::Ident, "x'"), tok(K::Ident, "_a1"), tok(K::Ident, "A'b'")}},
      {"a->b<= -5",
       {tok(K::Ident, "a"), tok(K::Symbol, "->"), tok(K::Ident, "b"), tok(K::Symbol, "<="),
        tok(K::Symbol, "-"), tok(K::Number, "5")}},
      {"!#$%&*+./<=>?@\\^|-~: x", {tok(K::Symbol, "!#$%&*+./<=>?@\\^|-~:"), tok(K::Ident, "x")}},
      {"(),;[]{}`",
       {tok(K::Punc, "("), tok(K::Punc, ")"), tok(K::Punc, ","), tok(K::Punc, ";"),
        tok(K::Punc, "["), tok(K::Punc, "]"), tok(K::Punc, "{"), tok(K::Punc, "}"),
        tok(K::Punc, "`")}},
      {"1.5e-3 2. 3e 4E+2 5x",
       {tok(K::Number, "1.5e-3"), tok(K::Number, "2"), tok(K::Symbol, "."), tok(K::Number, "3"),
        tok(K::Ident, "e"), tok(K::Number, "4E+2"), tok(K::Number, "5"), tok(K::Ident, "x")}},
      {"0x1F 0o17 0xg 0",
       {tok(K::Number, "0x1F"), tok(K::Number, "0o17"), tok(K::Number, "0"), tok(K::Ident, "xg"),
        tok(K::Number, "0")}},
      {R"('a' '\n' '"' '\'' 'λ')",
       {chr(U'a', "a"), chr(U'\n', "\n"), chr(U'"', "\""), chr(U'\'', "'"), chr(0x3BB, "λ")}},
      {R"("ab" "" "x\"y")", {tok(K::String, "ab"), tok(K::String, ""), tok(K::String, "x\"y")}},
      {" \t\n\r\f\v ", {}},
  };
  for (const Case& c : cases) {
    std::optional<std::vector<Token>> tokens = lexAll(c.text);
    // The assertion stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(tokens.has_value()) << c.text;
    EXPECT_EQ(*tokens, c.expected) << c.text;
  }
}

TEST(ReadTokens, DecodesEveryEscapeOfStringLiterals) {
  struct Case {
    std::string literal;
    std::string expected;
  };
  // A numeric escape takes all the digits that follow, so \955\&1 needs the \& to end the number
  // before the 1, while \1234 is the single character U+04D2. Likewise \SOH is read as one name,
  // and \SO\&H is \SO followed by H. The s suffix keeps expected texts that contain a zero byte at
  // full length.
  const Case cases[] = {
      {R"("\SO\&H")", "\x0eH"},
      {R"("\SOH")", "\x01"},
      {R"("\SO")", "\x0e"},
      {R"("\955\&1")",
       "\xce\xbb"
       "1"},
      {R"("\1234")", "\xd3\x92"},
      {R"("\x7F\o177\127\DEL")", "\x7f\x7f\x7f\x7f"},
      {R"("\x3bb\o1673")", "\xce\xbb\xce\xbb"},
      {R"("\^@\^A\^Z\^[\^\\^]\^^\^_")", "\0\x01\x1a\x1b\x1c\x1d\x1e\x1f"s},
      {R"("\NUL\SOH\STX\ETX\EOT\ENQ\ACK\a\b\t\n\v\f\r\SI")", "\0\1\2\3\4\5\6\a\b\t\n\v\f\r\x0f"s},
      {R"("\BEL\BS\HT\LF\VT\FF\CR\SP")", "\a\b\t\n\v\f\r "},
      {R"("\DLE\DC1\DC2\DC3\DC4\NAK\SYN\ETB\CAN\EM\SUB\ESC\FS\GS\RS\US")",
       "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"},
      {R"("\\\"\'")", "\\\"'"},
      {R"("\&\&")", ""},
      {"\"ab\\  \n\t \\cd\"", "abcd"},                           // a string gap
      {R"("\0000065")", "A"},                                    // leading zeros
      {R"("\1114111")", "\xf4\x8f\xbf\xbf"},                     // U+10FFFF
      {"\"λ and \xf0\x9f\x98\x80\"", "λ and \xf0\x9f\x98\x80"},  // raw UTF-8
  };
  for (const Case& c : cases) {
    std::optional<std::vector<Token>> tokens = lexAll(c.literal);
    ASSERT_TRUE(tokens.has_value()) << c.literal;
    // The whole literal must come out as one token, whatever quotes, gaps or escapes stand inside
    // it.
    ASSERT_EQ(tokens->size(), 1u) << c.literal;
    EXPECT_EQ((*tokens)[0], tok(TokenKind::String, c.expected)) << c.literal;
  }
}

TEST(ReadTokens, CharacterLiteralsTakeTheSameEscapes) {
  struct Case {
    std::string literal;
    char32_t expected;
  };
  const Case cases[] = {
      {R"('\NUL')", 0},        {R"('\^A')", 1},
      {R"('\SOH')", 1},        {R"('\SO')", 14},
      {R"('\DEL')", 127},      {R"('\x10FFFF')", 0x10FFFF},
      {R"('\955')", 0x3BB},    {R"('\o52')", 42},
      {R"('\55296')", 0xD800},  // a character may be a surrogate; a string may not
  };
  for (const Case& c : cases) {
    Input in(c.literal);
    std::optional<Token> t = in.lex();
    ASSERT_TRUE(t.has_value()) << c.literal;
    EXPECT_EQ(t->kind, TokenKind::Char);
    // The code point is compared, not the text, because 0xD800 has no UTF-8 form to compare with.
    EXPECT_EQ(t->codePoint, c.expected) << c.literal;
  }
}

TEST(ReadTokens, MalformedTokensFailWithoutMoving) {
  // The limit is tested from just outside: 1114112 is 0x110000, one more than the largest code
  // point, which the string test above accepts.
  const std::string cases[] = {
      R"("abc)",                        // unterminated
      R"("abc\")",                      // the closing quote is escaped
      R"("\)",                          // backslash at the end
      R"("a\q")",                       // no such escape
      R"("\^a")",                       // control escapes are @ to _
      R"("\x")",                        // hex escape without digits
      R"("\o8")",                       // octal escape without octal digits
      R"("\1114112")",                  // beyond U+10FFFF
      R"("\x110000")",                  // beyond U+10FFFF in hex
      R"("\99999999999999999999999")",  // would overflow any integer
      R"("\55296")",                    // a surrogate has no UTF-8 form
      R"("ab\  x")",                    // a gap must end with a backslash
      "\"\xff\"",                       // raw bytes that are not UTF-8
      "\"\xc3\"",                       // a truncated sequence, then the quote
      R"('ab')",                        // two characters
      R"('')",                          // none
      R"('a)",                          // unterminated
      R"(')",
      R"('\&')",            // \& stands for nothing, so it is no character
      R"('\ \')",           // nor is a gap
      "\xc3\xa9t\xc3\xa9",  // only ASCII letters start identifiers
      "\x01",
  };
  for (const std::string& text : cases) {
    // The blanks in front show that a failure goes back to before the skipped white space, not
    // merely to the start of the bad token.
    const std::string spaced = "  " + text;
    Input in(spaced);
    EXPECT_FALSE(in.lex().has_value()) << text;
    EXPECT_EQ(in.position(), 0u) << text;
  }
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// Cases of reading T at precedence 0: the text, and the value or nullopt.
template <class T>
void expectReads(std::initializer_list<std::pair<std::string_view, std::optional<T>>> cases) {
  // Both sides are optionals, so a wrong value, an unexpected failure and an unexpected success
  // are all caught by one comparison.
  for (const auto& [text, expected] : cases) EXPECT_EQ(read<T>(text), expected) << text;
}

TEST(ReadIntegers, ValuesOutsideTheTypeAreRejected) {
  // The range applies to the signed value: 0x80 is 128 and too large, while -0x80 is -128 and
  // fits.
  expectReads<std::int8_t>({{"127", 127},
                            {"128", std::nullopt},
                            {"-128", -128},
                            {"-129", std::nullopt},
                            {"-0x80", -128},
                            {"0x80", std::nullopt}});
  // A minus sign is not refused for unsigned types as such: -0 is 0 and fits, -1 does not.
  expectReads<std::uint8_t>({{"255", 255}, {"256", std::nullopt}, {"-0", 0}, {"-1", std::nullopt}});
  // The magnitude of the minimum is one more than the maximum, so it cannot be read as a positive
  // 64-bit value and then negated.
  expectReads<std::int64_t>({{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                             {"9223372036854775808", std::nullopt},
                             {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                             {"-9223372036854775809", std::nullopt}});
  // The rejected values would look valid if the arithmetic wrapped: 2^64 would become 0, and the
  // last one, 2^128 + 1, would become 1 in either 64 or 128 bits.
  expectReads<std::uint64_t>({{"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
                              {"18446744073709551616", std::nullopt},
                              {"0xFFFFFFFFFFFFFFFF", std::numeric_limits<std::uint64_t>::max()},
                              {"0x10000000000000000", std::nullopt},
                              {"340282366920938463463374607431768211457", std::nullopt}});
}

TEST(ReadIntegers, OnlyWholeNumbersAreIntegers) {
  // The form decides, not the value: 1.0 and 1e3 are whole in value but are still refused. "- 5"
  // is accepted because the sign and the digits are separate tokens, and "5x" fails because x is
  // left over.
  expectReads<int>({{"42", 42},
                    {"007", 7},
                    {"0x2a", 42},
                    {"0o52", 42},
                    {"- 5", -5},
                    {"1.0", std::nullopt},
                    {"1e3", std::nullopt},
                    {"1E-3", std::nullopt},
                    {"--5", std::nullopt},
                    {"+5", std::nullopt},
                    {"-x", std::nullopt},
                    {"5x", std::nullopt},
                    {"", std::nullopt},
                    {"True", std::nullopt},
                    {"'5'", std::nullopt}});
}

// readsPrec at a given precedence: the value and the unread rest, or nullopt.
struct PrecCase {
  int prec;
  std::string_view text;
  // Empty when the read must fail; rest is then not looked at.
  std::optional<int> value;
  std::string_view rest;
};

TEST(ReadIntegers, NegativesNeedParenthesesAbovePrecedenceSix) {
  // Parentheses start again at precedence 0, so (-5) is accepted at 11 where -5 is not. Blanks
  // before a value are consumed and those after it stay in the rest: "5 " leaves " ".
  const PrecCase cases[] = {
      {0, " ( (-5) )  rest", -5, "  rest"},
      {0, "-5", -5, ""},
      {6, "-5", -5, ""},
      {7, "-5", std::nullopt, ""},
      {11, "-5", std::nullopt, ""},
      {11, "(-5)", -5, ""},
      {11, "( - 5 )x", -5, "x"},
      {11, "5 ", 5, " "},
      {11, "((( 5 )))", 5, ""},
      {0, "5)", 5, ")"},
      {0, "(5", std::nullopt, ""},
      {0, "((5)", std::nullopt, ""},
      {0, "()", std::nullopt, ""},
  };
  for (const PrecCase& c : cases) {
    auto r = readsPrec<int>(c.prec, c.text);
    if (!c.value) {
      EXPECT_FALSE(r.has_value()) << c.text << " at " << c.prec;
      // A failed read has neither value nor rest to compare.
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.text << " at " << c.prec;
    EXPECT_EQ(r->first, *c.value) << c.text;
    EXPECT_EQ(r->second, c.rest) << c.text;
  }
}

TEST(ReadBool, IsTheWholeIdentifierTrueOrFalse) {
  // Truex is one identifier, not True with something left over; in "True False" the first word is
  // read, but the unread rest makes the whole read fail.
  expectReads<bool>({{"True", true},
                     {" (False) ", false},
                     {"Truex", std::nullopt},
                     {"true", std::nullopt},
                     {"True False", std::nullopt}});
}

// ---------------------------------------------------------------------------
// Constructors, tuples and lists
// ---------------------------------------------------------------------------

TEST(ReadOptional, AnUnparenthesisedApplicationFailsAboveTen) {
  struct Case {
    int prec;
    std::string_view text;
    // The outer optional says whether the read succeeds, the inner one is the value read.
    std::optional<std::optional<int>> expected;
  };
  // Stands for a successful read of Nothing. Writing std::nullopt in the table would make the
  // outer optional empty and mean a failed read.
  const std::optional<int> nothing;
  const Case cases[] = {
      {0, "Just 5", 5},
      {10, "Just 5", 5},
      {11, "Just 5", std::nullopt},
      {11, "(Just 5)", 5},
      {11, "Nothing", nothing},
      {0, "Just (-5)", -5},
      {0, "Just -5", std::nullopt},
      {0, "Just ( ( 5 ) )", 5},
      {0, "((Just 5))", 5},
      {0, "Justx", std::nullopt},
      {0, "Just", std::nullopt},
      {0, "(Just) 5", std::nullopt},
      {0, "Just 5 6", std::nullopt},
      {0, "Nothing 5", std::nullopt},
      {0, "Just Nothing", std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = readsPrec<std::optional<int>>(c.prec, c.text);
    std::optional<std::optional<int>> got;
    // readsPrec may succeed and leave text behind, so anything but blanks in the rest counts as a
    // failure: "Just 5 6" leaves " 6" and got stays empty.
    if (r && r->second.find_first_not_of(' ') == std::string_view::npos) got = r->first;
    EXPECT_EQ(got, c.expected) << c.text << " at " << c.prec;
  }
  using Nested = std::optional<std::optional<int>>;
  // The expected value is present at the outer level and empty at the inner one, which is
  // different from reading plain Nothing.
  EXPECT_EQ(read<Nested>("Just Nothing"), std::optional<Nested>(Nested(std::optional<int>())));
  // No blank is needed between the name and a parenthesis, since the two cannot be part of one
  // token.
  EXPECT_EQ(read<Nested>("Just(Just 3)"), std::optional<Nested>(Nested(3)));
  // The argument of Just is read above precedence ten, so the inner application needs parentheses
  // of its own.
  EXPECT_EQ(read<Nested>("Just Just 3"), std::nullopt);
}

TEST(ReadTuples, ReadComponentsBetweenParentheses) {
  using P = std::pair<int, bool>;
  // Redundant parentheses are allowed around the whole pair and around each component, but the
  // number of components must match exactly.
  expectReads<P>({{"(1,True)", P{1, true}},
                  {" ( -1 , False ) ", P{-1, false}},
                  {"((1,True))", P{1, true}},
                  {"((1),(True))", P{1, true}},
                  {"(1,True", std::nullopt},
                  {"(1,True,1)", std::nullopt},
                  {"(1 True)", std::nullopt}});
  using T = std::tuple<int, char32_t, std::string, support::Unit>;
  // The last component is the unit value, so one "()" too few or too many changes the number of
  // components and the read fails.
  expectReads<T>({{R"((1, 'x', "s", ()))", T{1, U'x', "s", support::unit}},
                  {R"((1,'x',"s"))", std::nullopt},
                  {R"((1,'x',"s",(),()))", std::nullopt}});
  // An opening parenthesis can begin the unit value itself or just enclose it: "(())" is the unit
  // in redundant parentheses, while "(()" lacks the closing one of the outer pair.
  expectReads<support::Unit>({{"()", support::unit},
                              {"( )", support::unit},
                              {"(())", support::unit},
                              {"(", std::nullopt},
                              {"(()", std::nullopt}});
}

TEST(ReadLists, ReadElementsBetweenBrackets) {
  using V = std::vector<int>;
  // Elements between brackets stand at low precedence, so -2 needs no parentheses there. A comma
  // must have an element on both sides, which rules out "[1,2,]" and "[,]".
  expectReads<V>({{"[]", V{}},
                  {" [ ] ", V{}},
                  {"[1 , 2,3]", V{1, 2, 3}},
                  {"([1,-2])", V{1, -2}},
                  {"[(-1),((2))]", V{-1, 2}},
                  {"[1,2,]", std::nullopt},
                  {"[,]", std::nullopt},
                  {"[1 2]", std::nullopt},
                  {"[1,2", std::nullopt},
                  {"1,2]", std::nullopt}});
  using W = std::vector<std::pair<int, std::vector<bool>>>;
  // Lists, pairs and negative numbers nest without extra parentheses, as commas and brackets
  // already separate them.
  expectReads<W>({{"[(1,[True]),(-2,[])]", W{{1, {true}}, {-2, {}}}}});
}

TEST(ReadCombinators, ANewTypeComposesWithTheLibraryInstances) {
  using V = std::vector<std::optional<Celsius>>;
  // The vector and optional readers find the Celsius reader through its specialisation. The second
  // text fails because the argument of Just is an application without parentheses.
  expectReads<V>({{"[Just (Celsius (-3)),Nothing]", V{Celsius{-3}, std::nullopt}},
                  {"[Just Celsius 3]", std::nullopt}});
  EXPECT_FALSE(readsPrec<Celsius>(11, "Celsius 3").has_value());
  EXPECT_EQ(readsPrec<Celsius>(11, "(Celsius 3)")->first, Celsius{3});
  // readListWith and guardPrec with bodies of one's own.
  Input in("([True,False]) tail");
  // The body inverts each element, so the result shows that this function read the elements and
  // not the reader for bool alone.
  auto negated = support::readListWith(in, [](Input& i, int p) -> std::optional<bool> {
    std::optional<bool> b = support::readPrec<bool>(i, p);
    if (!b) return std::nullopt;
    return !*b;
  });
  EXPECT_EQ(negated, (std::vector<bool>{false, true}));
  // The parentheses around the list are consumed with it, while the blank after them is left.
  EXPECT_EQ(in.rest(), " tail");
  Input guarded("5");
  // Precedence 7 is above the limit of 6, so the body is not accepted and the input stays at the
  // 5. The next line relies on that and reads it from the same object.
  EXPECT_FALSE(support::guardPrec(guarded, 6, 7, support::readPrec<int>).has_value());
  EXPECT_EQ(support::guardPrec(guarded, 6, 6, support::readPrec<int>), 5);
}

// A reader that fails leaves the input where it was, so the caller can try
// something else from the same place.
TEST(ReadCombinators, FailureLeavesTheInputInPlace) {
  // Just matches and x then fails as a number, so the reader has to undo a part that had already
  // succeeded.
  Input in("  Just x");
  EXPECT_FALSE(support::readPrec<std::optional<int>>(in, 0).has_value());
  EXPECT_EQ(in.position(), 0u);
  // The text must equal the whole token; the first letters of Just are not enough.
  EXPECT_FALSE(support::expect(in, TokenKind::Ident, "Jus"));
  EXPECT_EQ(in.position(), 0u);
  EXPECT_TRUE(support::expect(in, TokenKind::Ident, "Just"));
  // A successful match consumes the blanks in front and the token, but not the blank that follows.
  EXPECT_EQ(in.rest(), " x");
}

TEST(ReadCombinators, DeepParenthesesFailInsteadOfExhaustingTheStack) {
  // A depth of 2 gives "((5))".
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "5" +
           std::string(static_cast<std::size_t>(depth), ')');
  };
  // The limit is inclusive: exactly maxParenDepth levels are read, and one more is refused.
  EXPECT_EQ(read<int>(nested(support::maxParenDepth)), 5);
  EXPECT_EQ(read<int>(nested(support::maxParenDepth + 1)), std::nullopt);
  // Here each parenthesis might enclose a list and none does, so the reader must give up cleanly,
  // as it must below where nothing is ever closed.
  EXPECT_EQ((read<std::vector<std::pair<int, int>>>(nested(100000))), std::nullopt);
  EXPECT_EQ(read<std::optional<int>>(std::string(100000, '(')), std::nullopt);
}

// ---------------------------------------------------------------------------
// Show, then read
// ---------------------------------------------------------------------------

template <class T>
void expectRoundTrip(const T& x) {
  // Checks the whole text with read, then the text followed by other input at two precedences. T
  // needs Show, Read and equality.
  const std::string text = show(x);
  EXPECT_EQ(read<T>(text), std::optional<T>(x)) << text;
  // 0 is the outermost position and 11 that of a constructor argument, where negatives and
  // applications must be written, and read, in parentheses.
  for (int prec : {0, 11}) {
    std::string atPrec;
    support::showsPrec(atPrec, prec, x);
    // The tail shows that the reader stops right after the value. Its leading blank keeps it
    // apart, or True would run into it and become another identifier.
    atPrec += " rest";
    auto r = readsPrec<T>(prec, atPrec);
    ASSERT_TRUE(r.has_value()) << atPrec << " at " << prec;
    EXPECT_EQ(r->first, x) << atPrec;
    EXPECT_EQ(r->second, " rest") << atPrec;
  }
}

TEST(ReadShow, ReadingWhatShowWroteGivesTheValueBack) {
  // The limits of each type are where a wrong range check in the reader would show first.
  expectRoundTrip(std::numeric_limits<std::int8_t>::min());
  expectRoundTrip(std::numeric_limits<std::uint8_t>::max());
  expectRoundTrip(std::numeric_limits<short>::min());
  expectRoundTrip(std::numeric_limits<int>::min());
  expectRoundTrip(std::numeric_limits<long>::min());
  expectRoundTrip(std::numeric_limits<long long>::max());
  expectRoundTrip(std::numeric_limits<unsigned long long>::max());
  expectRoundTrip(-7);
  expectRoundTrip(true);
  expectRoundTrip(false);
  for (char32_t c : {U'a', U'\'', U'"', U'\\', char32_t{0}, char32_t{14}, char32_t{127},
                     char32_t{0xD800}, char32_t{0x10FFFF}})
    expectRoundTrip(c);
  // Some literals are split because C++ would otherwise take the next digit into the escape before
  // it: "\xbb" followed directly by 1 is a different escape. The s suffix keeps the zero byte
  // inside the string.
  for (const std::string& s : {""s, "\x0eH"s,
                               "\xce\xbb"
                               "1"s,
                               "\0"
                               "1"s,
                               "it's \"q\""s, "\\&"s, "\x01H"s,
                               "\x0e"
                               "\x0e"s,
                               "\xf0\x9f\x98\x80"
                               "9"s})
    expectRoundTrip(s);
  expectRoundTrip(support::unit);
  expectRoundTrip(std::pair{-1, std::string("x")});
  expectRoundTrip(std::tuple{1, U'\n', std::vector<bool>{true}, support::unit});
  expectRoundTrip(std::vector<std::optional<int>>{std::nullopt, -1, 2});
  // Nothing inside Just must not collapse into plain Nothing on the way through the text.
  expectRoundTrip(std::optional<std::optional<int>>(std::optional<int>()));
  expectRoundTrip(std::optional<std::optional<int>>(-3));
  expectRoundTrip(std::optional<std::pair<int, int>>({-1, -2}));
  expectRoundTrip(std::vector<std::vector<char32_t>>{{}, {U'x', 0x3BB}});
  expectRoundTrip(std::vector<std::optional<Celsius>>{Celsius{-40}, std::nullopt});
}

// Random values with a fixed seed. Strings are drawn mostly from the characters
// whose escapes interact (digits after numeric escapes, 'H' after \SO, quotes,
// backslashes, control characters) so that the adjacent pairs occur often.
TEST(ReadShow, RandomValuesSurviveTheRoundTrip) {
  // The engine and seed fix the whole sequence, so a failing value turns up again on the next run.
  std::mt19937_64 random(20240531);
  // Gives 0 to n - 1; n must not be 0.
  const auto pick = [&](std::uint64_t n) { return random() % n; };
  const char32_t tricky[] = {U'1', U'9', U'H', U'"', U'\'', U'\\', U'&',
                             0,    14,   1,    127,  U' ',  0x3BB};
  const auto randomCodePoint = [&]() -> char32_t {
    switch (pick(4)) {
      case 0: return tricky[pick(std::size(tricky))];
      case 1: return static_cast<char32_t>(pick(128));
      // Adds 0 to 1919 to 128, which covers 128 to 2047, the code points that take two bytes in
      // UTF-8.
      case 2: return static_cast<char32_t>(128 + pick(0x800 - 128));
      default: {
        char32_t c = static_cast<char32_t>(pick(0x110000));
        // A string cannot hold a surrogate, so one that is drawn is replaced by a plain letter.
        return (c >= 0xD800 && c <= 0xDFFF) ? U'x' : c;
      }
    }
  };
  for (int n = 0; n < 300; ++n) {
    // The casts keep the low bits, so the signed types get negative values as well as positive
    // ones.
    expectRoundTrip(static_cast<std::int64_t>(random()));
    expectRoundTrip(static_cast<std::int16_t>(random()));
    expectRoundTrip(static_cast<std::uint32_t>(random()));
    // A single character may be a surrogate, so the full range is drawn here without the
    // replacement used for strings.
    expectRoundTrip(static_cast<char32_t>(pick(0x110000)));
    std::string s;
    // Strings have 0 to 11 characters, so the empty one is covered too.
    for (std::uint64_t k = pick(12); k > 0; --k) s += utf8(randomCodePoint());
    expectRoundTrip(s);
    std::vector<std::optional<std::pair<int, std::string>>> v;
    for (std::uint64_t k = pick(4); k > 0; --k) {
      // About a third of the elements are empty, so Nothing and Just occur side by side in one
      // list.
      if (pick(3) == 0)
        v.emplace_back();
      else
        v.emplace_back(std::pair{static_cast<int>(random()), s});
    }
    expectRoundTrip(v);
  }
}

// Bytes that are not UTF-8 are written as byte escapes and read back as the
// characters with those numbers: the text form of such a string is not its bytes.
TEST(ReadShow, InvalidUtf8ReadsBackAsTheCodePointsOfItsBytes) {
  // The byte 0xff reads back as U+00FF, which is C3 BF in UTF-8. The 1 behind it must stay a
  // separate character and not join the number of the escape.
  EXPECT_EQ(read<std::string>(show("a\xff"
                                   "1"s)),
            "a\xc3\xbf"
            "1");
}

}  // namespace
