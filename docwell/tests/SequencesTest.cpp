// Tests of padding (fill, fillBreak), indent, the joining folds (vcat, fillCat,
// fillSep, vsep, cat, sep) and the list and tuple documents: the nodes they build and
// how they lay out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Shape.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
using docwell_test::shape;

// Builds the plain words of these tests. Its inputs must hold no line feed, so the breaks in the
// expected texts come from hardline or from the combinators under test.
Doc<Void> t(const std::string& s) { return unsafeTextWithoutNewlines(s); }
// Lays out and renders in one step. The ribbon fraction 1.0 lets text fill the full width, so the
// page width is the one limit that decides whether a group fits.
std::string render(const Doc<Void>& d, std::int64_t width) {
  return renderString(layoutPretty(LayoutOptions{AvailablePerLine(width, 1.0)}, d));
}

TEST(Padding, FillAndFillBreakMeasureFromWhereTheDocumentStarts) {
  const Doc<Void> abc = t("abc"), abcd = t("abcd");
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string text;
  };
  // Padding is f minus the end column plus the start column, which is why a document can pad by
  // more than f. In the nested row the document starts at column 10 and ends at column 6 after "
  // cde", so its width is -4 and fill 5 adds 5 + 4 = 9 spaces. In the breaking fillBreak row the
  // outer nest of 2 and the added nest of 3 put the bar at column 5.
  const std::vector<Case> cases = {
      {"fill 5 adds two spaces", fill(5, abc) + Char('|'), "abc  |"},
      {"fill 4 adds one", fill(4, abc) + Char('|'), "abc |"},
      {"fill 2 neither cuts nor breaks", fill(2, abc) + Char('|'), "abc|"},
      {"fill counts from its start, not column 0", t("0123456789") + fill(5, abc) + Char('|'),
       "0123456789abc  |"},
      {"a document ending left of its start pads further",
       t("0123456789") + fill(5, nest(3, t("ab") + hardline() + t("cde"))) + Char('|'),
       "0123456789ab\n   cde" + std::string(9, ' ') + "|"},
      {"fillBreak pads a narrow document", fillBreak(5, abc) + Char('|'), "abc  |"},
      {"fillBreak of exactly f adds nothing", fillBreak(3, abc) + Char('|'), "abc|"},
      {"fillBreak breaks after a wider one, nested by f", nest(2, fillBreak(3, abcd) + Char('|')),
       "abcd\n     |"},
      {"a flattened fillBreak continues directly", group(fillBreak(3, abcd) + Char('|')), "abcd|"},
  };
  // No row comes near 80 columns, so a break in an expected text comes from the document itself.
  // The label identifies the failing row.
  for (const Case& k : cases) EXPECT_EQ(render(k.doc, 80), k.text) << k.what;

  // The added spaces: one Char for one space, a line break that flattens to nothing
  // for fillBreak 0.
  EXPECT_EQ(shape(fill(4, abc).call(std::int64_t{0}).second().call(std::int64_t{3})), "Char ' '");
  // The function nodes are opened by hand: the first call passes the start column 0, second()
  // takes the part after the document, and the last call passes the end column 3. The width is
  // therefore 3, and fill 6 owes 6 - 3 = 3 spaces, held as one Text whose stored length matches.
  EXPECT_EQ(shape(fill(6, abc).call(std::int64_t{0}).second().call(std::int64_t{3})),
            "Text 3 \"   \"");
  // Width 3 exceeds 0, so a break is due. Pointer equality shows that the shared lineNoSpace node
  // itself comes back, with no Nest 0 wrapped around it.
  EXPECT_TRUE(
      ptrEq(fillBreak(0, abc).call(std::int64_t{0}).second().call(std::int64_t{3}), lineNoSpace()));
  // Width 3 exceeds 2, so the break sits inside a nest of 2. Its flat side is Empty, which is how
  // a flattened fillBreak vanishes.
  EXPECT_EQ(shape(fillBreak(2, abc).call(std::int64_t{0}).second().call(std::int64_t{3})),
            "Nest 2 (FlatAlt Line Empty)");
}

// The expected column is the current column plus the indent. After "ab" an indent of 4 puts "x" at
// column 6, and the second line gets six spaces to match; an indent of 0 aligns it at column 2.
TEST(Padding, IndentStartsAfterTheSpacesAndAlignsEveryLine) {
  const Doc<Void> twoLines = t("x") + hardline() + t("yz");
  EXPECT_EQ(render(t("ab") + indent(4, twoLines), 80), "ab    x\n      yz");
  EXPECT_EQ(render(t("ab") + indent(0, twoLines), 80), "abx\n  yz");
  // The aligned document: Cat Empty d for 0, the spaces inside the nest otherwise, and
  // a negative indent keeps its nest but adds no spaces.
  EXPECT_EQ(shape(indent(0, Char('d')).call(std::int64_t{2}).call(std::int64_t{2})),
            "Cat Empty (Char 'd')");
  // The two calls pass the current column and then the nesting level. Both are 2, so the alignment
  // nest would be 0 and no node is built for it; the Nest 2 seen here comes from the indent.
  EXPECT_EQ(shape(indent(2, Char('d')).call(std::int64_t{2}).call(std::int64_t{2})),
            "Nest 2 (Cat (Text 2 \"  \") (Char 'd'))");
  // Column 5 minus nesting level 1 gives the outer Nest 4. The indent's own Nest -3 stays inside
  // it, and a count of -3 spaces becomes Empty.
  EXPECT_EQ(shape(indent(-3, Char('d')).call(std::int64_t{5}).call(std::int64_t{1})),
            "Nest 4 (Nest -3 (Cat Empty (Char 'd')))");
}

TEST(JoiningFolds, NodeShapes) {
  const Doc<Void> a = Char('a'), b = Char('b');
  const std::vector<Doc<Void>> none;
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string shape;
  };
  // Cat leans to the right: a separator is joined to the element after it first. A Union holds the
  // flattened form first and the unchanged one second, so in the first half a FlatAlt is already
  // replaced by its second part. That is why list of none shows '[' and ']' in its flat half but
  // keeps the wider "[ " and " ]" as choices in the other.
  const std::vector<Case> cases = {
      {"vcat of none", vcat<Void>(none), "Empty"},
      {"fillCat of none", fillCat<Void>(none), "Empty"},
      {"fillSep of none", fillSep<Void>(none), "Empty"},
      {"vsep of none", vsep<Void>(none), "Empty"},
      {"cat of none", cat<Void>(none), "Empty"},
      {"sep of none", sep<Void>(none), "Empty"},
      {"vcat of one", vcat<Void>({a}), "Char 'a'"},
      {"vsep of one", vsep<Void>({a}), "Char 'a'"},
      {"sep of one is group of it", sep<Void>({a + line()}),
       "Union (Cat (Char 'a') (Char ' ')) (Cat (Char 'a') (FlatAlt Line (Char ' ')))"},
      {"vcat", vcat<Void>({a, b}), "Cat (Char 'a') (Cat (FlatAlt Line Empty) (Char 'b'))"},
      {"fillCat", fillCat<Void>({a, b}), "Cat (Char 'a') (Cat (Union Empty Line) (Char 'b'))"},
      {"fillSep", fillSep<Void>({a, b}), "Cat (Char 'a') (Cat (Union (Char ' ') Line) (Char 'b'))"},
      {"vsep", vsep<Void>({a, b}), "Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Char 'b'))"},
      {"cat", cat<Void>({a, b}),
       "Union (Cat (Char 'a') (Cat Empty (Char 'b'))) "
       "(Cat (Char 'a') (Cat (FlatAlt Line Empty) (Char 'b')))"},
      {"sep", sep<Void>({a, b}),
       "Union (Cat (Char 'a') (Cat (Char ' ') (Char 'b'))) "
       "(Cat (Char 'a') (Cat (FlatAlt Line (Char ' ')) (Char 'b')))"},
      {"list of none", list<Void>(none),
       "Union (Cat (Char '[') (Char ']')) "
       "(Cat (FlatAlt (Text 2 \"[ \") (Char '[')) (FlatAlt (Text 2 \" ]\") (Char ']')))"},
      {"tupled of one", tupled<Void>({a}),
       "Union (Cat (Char '(') (Cat (Char 'a') (Char ')'))) "
       "(Cat (FlatAlt (Text 2 \"( \") (Char '(')) (Cat (Char 'a') (FlatAlt (Text 2 \" )\") "
       "(Char ')'))))"},
  };
  for (const Case& k : cases) EXPECT_EQ(shape(k.doc), k.shape) << k.what;
}

TEST(JoiningFolds, AnEndlessListIsLaidOutElementByElement) {
  using Join = Doc<Void> (*)(const DocList<Void>&);
  // The declared pointer type picks the overload that takes a DocList, the lazy list, from each
  // joining function.
  const std::vector<Join> joins = {vsep<Void>, vcat<Void>, fillSep<Void>, fillCat<Void>};
  for (Join join : joins) {
    // The list has no end, so both the join and the layout must produce their results on demand. A
    // fold that first walked the whole list would never return.
    const auto words = DocList<Void>::repeat(t("word"));
    auto s = layoutPretty(LayoutOptions{AvailablePerLine(12, 1.0)}, join(words));
    std::string head;
    // The count bounds the walk because the stream never reaches SEmpty. Twelve elements are more
    // than enough to show that text comes out.
    for (int i = 0; i < 12; ++i, s = s.rest()) {
      if (s.kind() == StreamKind::SText) head += s.text();
      if (s.kind() == StreamKind::SChar) head += static_cast<char>(s.character());
      if (s.kind() == StreamKind::SLine) head += '\n';
    }
    // Just the first word is compared, since what follows it depends on the separator of the join.
    EXPECT_EQ(head.substr(0, 4), "word");
  }
}

TEST(ListsAndTuples, RenderingsAtWidths80And5) {
  const std::vector<Doc<Void>> nums = {Char('1'), Char('2'), Char('3')};
  const std::vector<Doc<Void>> none;
  // Ten columns placed after an empty list. At width 5 they push the first line past the limit, so
  // the group picks its broken form "[  ]", made of "[ " and " ]".
  const Doc<Void> wide = t("0123456789");
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string at80, at5;
  };
  // Width 5 is chosen to sit on the limit. "aa bb" and "aabbc" take exactly 5 columns and stay
  // whole, while "aa bb c" needs 7 and "aabbcc" needs 6, so all their separators break together.
  // The fill forms decide separator by separator: "ab cd" fits, "e" would reach column 7 and moves
  // down, then "e fgh" fits again. A hardline has no flat form, which is why that list looks the
  // same at both widths.
  const std::vector<Case> cases = {
      {"list", list<Void>(nums), "[1, 2, 3]", "[ 1\n, 2\n, 3 ]"},
      {"tupled", tupled<Void>(nums), "(1, 2, 3)", "( 1\n, 2\n, 3 )"},
      {"list of none", list<Void>(none) + wide, "[]0123456789", "[  ]0123456789"},
      {"tupled of none", tupled<Void>(none) + wide, "()0123456789", "(  )0123456789"},
      {"list of one", list<Void>({t("abcd")}), "[abcd]", "[ abcd ]"},
      {"list continues at the nesting level", t("ab") + list<Void>(nums), "ab[1, 2, 3]",
       "ab[ 1\n, 2\n, 3 ]"},
      {"the list form aligns under its bracket", t("ab") + listForm<Void>(nums), "ab[1, 2, 3]",
       "ab[ 1\n  , 2\n  , 3 ]"},
      {"an element that cannot be flat breaks the list",
       list<Void>({Char('1'), t("a") + hardline() + t("b")}), "[ 1\n, a\nb ]", "[ 1\n, a\nb ]"},
      {"sep", sep<Void>({t("aa"), t("bb")}), "aa bb", "aa bb"},
      {"sep breaks every line or none", sep<Void>({t("aa"), t("bb"), t("c")}), "aa bb c",
       "aa\nbb\nc"},
      {"cat", cat<Void>({t("aa"), t("bb"), t("c")}), "aabbc", "aabbc"},
      {"cat broken", cat<Void>({t("aa"), t("bb"), t("cc")}), "aabbcc", "aa\nbb\ncc"},
      {"vsep always breaks", vsep<Void>({t("a"), t("b")}), "a\nb", "a\nb"},
      {"vcat always breaks", vcat<Void>({t("a"), t("b")}), "a\nb", "a\nb"},
      {"fillSep fills each line", fillSep<Void>({t("ab"), t("cd"), t("e"), t("fgh")}),
       "ab cd e fgh", "ab cd\ne fgh"},
      {"fillCat fills without spaces", fillCat<Void>({t("ab"), t("cd"), t("e"), t("fgh")}),
       "abcdefgh", "abcde\nfgh"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(render(k.doc, 80), k.at80) << k.what;
    EXPECT_EQ(render(k.doc, 5), k.at5) << k.what;
  }
}

TEST(ListsAndTuples, DelimitersAreSharedConstants) {
  // Two calls must return the same node, not two equal ones.
  EXPECT_TRUE(ptrEq(listOpening(), listOpening()));
  EXPECT_EQ(shape(commaSeparator()), "Text 2 \", \"");
  // The padded " )" is used when the tuple is broken and the bare ")" when it is flat.
  EXPECT_EQ(shape(tupleClosing()), "FlatAlt (Text 2 \" )\") (Char ')')");
}

}  // namespace
