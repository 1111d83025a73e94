// Tests of the Pretty implementations: the documents values become (node shapes, lazy
// texts among them),
// their texts at page widths 80 and 5, and the defaults of the customisation point.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Render/Text.hpp"
#include "Shape.hpp"

namespace {

// A value whose text form holds a line feed.
struct Poem {};

}  // namespace

// An explicit specialization has to stand in a namespace that encloses its template, so the
// anonymous namespace is closed before it and reopened after it. It must also come before the
// first use that would instantiate the template for Poem.
template <>
struct support::Show<Poem> {
  // The text is appended, so whatever out already holds is kept; the precedence is ignored and the
  // text is the same in every context.
  static void showsPrec(std::string& out, int, const Poem&) { out.append("roses\nviolets"); }
};

namespace {

// A type with its own pretty and the default list form.
struct Celsius {
  int degrees;
};

}  // namespace

// Only pretty for a single value is given here, so a vector of Celsius takes the list form from
// the defaults, which the width table below checks.
template <>
struct Docwell::Internal::Pretty<Celsius> {
  static Doc<Void> pretty(const Celsius& c) {
    // The digits, an optional minus and the C can never contain a line feed, which is what this
    // unchecked constructor requires of its caller.
    return unsafeTextWithoutNewlines(std::to_string(c.degrees) + "C");
  }
};

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
using docwell_test::shape;

// The ribbon fraction of 1.0 lets text fill the whole line, so width alone decides where groups
// break.
std::string render(const Doc<Void>& d, std::int64_t width) {
  return renderString(layoutPretty(LayoutOptions{AvailablePerLine(width, 1.0)}, d));
}

// Shapes are compared because different trees can print the same text: a Char 'x' and a Text
// holding "x" render alike.
TEST(Pretty, NodeShapes) {
  // A 1 followed by 99 zeros has 100 digits, far beyond any built-in integer; its negative has 101
  // characters with the minus.
  const mpz_class hundredDigits("1" + std::string(99, '0'));
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string shape;
  };
  // The number after Text counts characters, not bytes: "h\xc3\xa9llo" has six bytes but length 5.
  // Text is cut at each line feed and the pieces nest to the right, with empty pieces kept as
  // Empty, so "a\n\nb" has an Empty between its two breaks. A piece of one character becomes a
  // Char. Chunk borders leave no trace: "a", "\nb" and "c" join to "a\nbc", whose second piece is
  // the single Text "bc".
  const std::vector<Case> cases = {
      {"0", pretty(0), "Char '0'"},
      {"-7", pretty(-7), "Text 2 \"-7\""},
      {"smallest int8", pretty(std::numeric_limits<std::int8_t>::min()), "Text 4 \"-128\""},
      {"largest uint64", pretty(std::numeric_limits<std::uint64_t>::max()),
       "Text 20 \"18446744073709551615\""},
      {"empty text", pretty(std::string()), "Empty"},
      {"one character", pretty(std::string("x")), "Char 'x'"},
      {"five characters, one of two bytes", pretty(std::string("h\xc3\xa9llo")),
       "Text 5 \"h\xc3\xa9llo\""},
      {"a line feed", pretty(std::string("\n")), "Cat Empty (Cat (FlatAlt Line (Char ' ')) Empty)"},
      {"a, line feed, b", pretty(std::string("a\nb")),
       "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Char 'b'))"},
      {"two adjacent line feeds", pretty(std::string("a\n\nb")),
       "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Cat Empty (Cat (FlatAlt Line (Char ' ')) "
       "(Char 'b'))))"},
      {"a trailing line feed", pretty(std::string("ab\n")),
       "Cat (Text 2 \"ab\") (Cat (FlatAlt Line (Char ' ')) Empty)"},
      {"a carriage return stays in its piece", pretty(std::string("a\r\nb")),
       "Cat (Text 2 \"a\r\") (Cat (FlatAlt Line (Char ' ')) (Char 'b'))"},
      {"a string view", pretty(std::string_view("ab")), "Text 2 \"ab\""},
      {"a literal", pretty("ab"), "Text 2 \"ab\""},
      {"fromString", fromString("a\nb"),
       "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Char 'b'))"},
      {"the line feed character", pretty(U'\n'), "FlatAlt Line (Char ' ')"},
      {"a space character", pretty(U' '), "Char ' '"},
      {"characters are text", pretty(std::vector<char32_t>{U'a', U'\x20AC', U'c'}),
       "Text 3 \"a\xe2\x82\xac"
       "c\""},
      {"lazy text: its chunks joined, then split at line feeds",
       pretty(support::LazyList<std::string>::fromVector({"a", "\nb", "c"})),
       "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Text 2 \"bc\"))"},
      {"lazy text without chunks", pretty(support::LazyList<std::string>()), "Empty"},
      {"a lazy list of characters",
       pretty(support::LazyList<char32_t>::fromVector({U'x', U'\n', U'\x20AC'})),
       "Cat (Char 'x') (Cat (FlatAlt Line (Char ' ')) (Char '\xe2\x82\xac'))"},
      {"unit", pretty(support::unit), "Text 2 \"()\""},
      {"True", pretty(true), "Text 4 \"True\""},
      {"False", pretty(false), "Text 5 \"False\""},
      {"absent", pretty(std::optional<int>()), "Empty"},
      {"present", pretty(std::optional<int>(42)), "Text 2 \"42\""},
      {"viaShow splits at line feeds", viaShow(Poem{}),
       "Cat (Text 5 \"roses\") (Cat (FlatAlt Line (Char ' ')) (Text 7 \"violets\"))"},
      {"the default pretty is viaShow", pretty(Poem{}),
       "Cat (Text 5 \"roses\") (Cat (FlatAlt Line (Char ' ')) (Text 7 \"violets\"))"},
      {"unsafeViaShow keeps them", unsafeViaShow(Poem{}), "Text 13 \"roses\nviolets\""},
  };
  for (const Case& k : cases) EXPECT_EQ(shape(k.doc), k.shape) << k.what;

  // The chunked text a renderer gives back prints as the text it holds.
  const Doc<Void> poem =
      Nest(2, unsafeTextWithoutNewlines("roses") + Line() + unsafeTextWithoutNewlines("violets"));
  // The indentation made by Nest(2) is ordinary text once rendered, so the expected document holds
  // two literal spaces before violets and no Nest.
  const auto chunks = Docwell::Render::Text::renderLazy(layoutPretty(defaultLayoutOptions(), poem));
  EXPECT_EQ(shape(pretty(chunks)), shape(fromString("roses\n  violets")));

  // Integers of any size are one Text of their digits.
  EXPECT_EQ(pretty(hundredDigits).textLength(), 100);
  // Negating an mpz_class gives a GMP expression object, so the result is turned back into an
  // mpz_class before pretty sees its type.
  EXPECT_EQ(pretty(mpz_class(-hundredDigits)).textLength(), 101);
  EXPECT_EQ(pretty(mpz_class(-hundredDigits)).text(), "-" + hundredDigits.get_str());
  // The constants are built once.
  EXPECT_TRUE(ptrEq(pretty(true), pretty(true)));
  // Pointer equality is needed here, since a newly built node of the same shape would pass any
  // comparison by shape.
  EXPECT_TRUE(ptrEq(pretty(support::unit), pretty(support::unit)));
}

TEST(Pretty, FloatingPointTexts) {
  // Shortest digits that read back in the value's own precision; fixed notation from
  // 0.1 up to 10^7, exponent notation outside; a leading minus, never parentheses.
  struct Case {
    Doc<Void> doc;
    std::string text;
  };
  // The float rows show that a float is not widened first: 0.1f as a double would need many more
  // digits than "0.1". The pair 1234567.0 and 1e7 straddles the upper switch to exponent notation,
  // and even a whole mantissa keeps a digit after the point, as in "1.0e7".
  const std::vector<Case> cases = {
      {pretty(0.1), "0.1"},
      {pretty(1.0), "1.0"},
      {pretty(-2.5), "-2.5"},
      {pretty(1234567.0), "1234567.0"},
      {pretty(1e7), "1.0e7"},
      {pretty(0.01), "1.0e-2"},
      {pretty(-0.0), "-0.0"},
      {pretty(1.0 / 3), "0.3333333333333333"},
      {pretty(0.1f), "0.1"},
      {pretty(1.0f / 3), "0.33333334"},
      {pretty(-3.0e-5f), "-3.0e-5"},
      {pretty(std::nan("")), "NaN"},
      {pretty(-HUGE_VAL), "-Infinity"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(render(k.doc, 80), k.text);
    // One-character text becomes a Char, as pretty(0) does, so a Text node is demanded only of
    // longer ones. It also shows that sign, point and exponent lie in one node, where no line can
    // break.
    if (k.text.size() > 1) {
      EXPECT_EQ(k.doc.kind(), DocKind::Text) << k.text;
    }
  }
}

TEST(Pretty, ValuesToTextAtWidths80And5) {
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string at80, at5;
  };
  // A width of 5 is inclusive: "[[x]]" fills it exactly and stays flat, while "[1, 3]" needs six
  // columns and breaks. Text without a break may overflow, as "-12345" does. What follows a group
  // up to the next break counts too: in the list of lists, "[3]" would end at column 5, but the
  // outer " ]" after it reaches 7, so it takes its broken form "[ 3 ]". An outer group also
  // flattens breaks inside its elements, which is why the poem prints as "roses violets" at 80.
  const std::vector<Case> cases = {
      {"a negative integer", pretty(-12345), "-12345", "-12345"},
      {"text with a line feed", pretty(std::string("ab\ncd")), "ab\ncd", "ab\ncd"},
      {"grouped text flattens its line feeds", group(pretty(std::string("ab\n\ncd"))), "ab  cd",
       "ab\n\ncd"},
      {"integers", pretty(std::vector<int>{1, 2, 3}), "[1, 2, 3]", "[ 1\n, 2\n, 3 ]"},
      {"no integers", pretty(std::vector<int>{}), "[]", "[]"},
      {"strings print without quotes", pretty(std::vector<std::string>{"ab", "c"}), "[ab, c]",
       "[ ab\n, c ]"},
      {"characters print as text", pretty(std::vector<char32_t>{U'a', U'b', U'c'}), "abc", "abc"},
      {"lists of lists", pretty(std::vector<std::vector<int>>{{1, 2}, {3}}), "[[1, 2], [3]]",
       "[ [ 1\n  , 2 ]\n, [ 3 ] ]"},
      {"lists of strings, aligned", pretty(std::vector<std::vector<std::string>>{{"x"}}), "[[x]]",
       "[[x]]"},
      {"optional values drop the absent ones",
       pretty(std::vector<std::optional<int>>{1, std::nullopt, 3}), "[1, 3]", "[ 1\n, 3 ]"},
      {"only absent values", pretty(std::vector<std::optional<int>>{std::nullopt}), "[]", "[]"},
      {"an absent value prints nothing", pretty(std::optional<int>()), "", ""},
      {"a present value", pretty(std::optional<int>(5)), "5", "5"},
      {"a pair", pretty(std::pair{1, true}), "(1, True)", "( 1\n, True )"},
      {"a negative in a pair", pretty(std::pair{-5, 2}), "(-5, 2)", "( -5\n, 2 )"},
      {"a triple", pretty(std::tuple{1, std::string("x"), support::unit}), "(1, x, ())",
       "( 1\n, x\n, () )"},
      {"a tuple is not aligned", Char('>') + pretty(std::pair{1, 2}), ">(1, 2)", ">( 1\n, 2 )"},
      {"a list is aligned", Char('>') + pretty(std::vector<int>{1, 2}), ">[1, 2]", ">[ 1\n , 2 ]"},
      {"a tuple in a list continues at the list's column",
       pretty(std::vector<std::pair<int, int>>{{1, 2}}), "[(1, 2)]", "[ ( 1\n, 2 ) ]"},
      {"own pretty, default list form", pretty(std::vector<Celsius>{{20}, {-3}}), "[20C, -3C]",
       "[ 20C\n, -3C ]"},
      {"a type with only a text form", pretty(std::vector<Poem>{Poem{}}), "[roses violets]",
       "[ roses\nviolets ]"},
  };
  for (const Case& k : cases) {
    // Both widths lay out the same document, so any difference between the two texts comes from
    // the layout and not from how the value was converted.
    EXPECT_EQ(render(k.doc, 80), k.at80) << k.what;
    EXPECT_EQ(render(k.doc, 5), k.at5) << k.what;
  }
}

}  // namespace
