// Tests of equality, ordering and text forms of page widths, layout options and
// streams, and of the debug mirror of documents.
#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <limits>
#include <string>
#include <vector>

#include "Docwell/Internal/Debug.hpp"
#include "support/Show.hpp"

namespace {

using namespace Docwell::Internal;
using support::show;
using S = SimpleDocStream<int>;

// NaN equals nothing, itself included, which makes it the hard case for equality and ordering
// below.
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(PageWidthInstances, EqualityAndOrdering) {
  EXPECT_EQ(defaultLayoutOptions(), LayoutOptions{defaultPageWidth()});
  EXPECT_EQ(layoutPageWidth(defaultLayoutOptions()), AvailablePerLine(80, 1.0));
  EXPECT_NE(AvailablePerLine(80, 1.0), AvailablePerLine(80, 0.5));
  EXPECT_NE(AvailablePerLine(80, 1.0), Unbounded());
  // The two zeros are equal as doubles, although their text forms differ, as TextForms shows.
  EXPECT_EQ(AvailablePerLine(80, 0.0), AvailablePerLine(80, -0.0));
  // Equality and inequality are both checked, since a page width with a NaN ribbon must differ
  // even from an identical one.
  EXPECT_FALSE(AvailablePerLine(80, nan) == AvailablePerLine(80, nan));
  EXPECT_TRUE(AvailablePerLine(80, nan) != AvailablePerLine(80, nan));

  // A bounded width sorts before Unbounded, whatever its numbers are.
  EXPECT_EQ(compare(AvailablePerLine(80, 0.5), Unbounded()), std::weak_ordering::less);
  EXPECT_EQ(compare(Unbounded(), AvailablePerLine(80, 0.5)), std::weak_ordering::greater);
  // The line length decides first: 79 is less than 80 even though its ribbon 2.0 is the larger
  // one.
  EXPECT_EQ(compare(AvailablePerLine(79, 2.0), AvailablePerLine(80, 0.5)),
            std::weak_ordering::less);
  EXPECT_EQ(compare(Unbounded(), Unbounded()), std::weak_ordering::equivalent);
  EXPECT_EQ(compare(AvailablePerLine(80, 0.5), AvailablePerLine(80, 0.5)),
            std::weak_ordering::equivalent);
  EXPECT_TRUE(AvailablePerLine(80, 0.5) < AvailablePerLine(80, 1.0));
  // Layout options are ordered by their page width, here 1 against 80.
  EXPECT_TRUE(LayoutOptions{AvailablePerLine(1, 1.0)} < defaultLayoutOptions());

  // A NaN ribbon: greater both ways, < false and <= true both ways.
  const PageWidth a = AvailablePerLine(80, nan), b = AvailablePerLine(80, 1.0);
  // A weak ordering has no unordered result, so compare answers greater when a fraction is neither
  // less nor equal.
  EXPECT_EQ(compare(a, b), std::weak_ordering::greater);
  EXPECT_EQ(compare(b, a), std::weak_ordering::greater);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b <= a);
  EXPECT_TRUE(a >= b);
  // The operator says false where compare(a, b) says greater, so the operators cannot be rewritten
  // in terms of compare without changing results.
  EXPECT_FALSE(a > b);
  // max x y is x only when y < x; min x y is y only then.
  EXPECT_TRUE(std::isnan(max(b, a).ribbonFraction));
  // With NaN in a, both a < b and b < a are false. So max(b, a) gives its second argument and
  // min(a, b) its first, and both are a.
  EXPECT_TRUE(std::isnan(min(a, b).ribbonFraction));
  EXPECT_EQ(max(b, Unbounded()), Unbounded());
  EXPECT_EQ(min(b, Unbounded()), b);
}

TEST(PageWidthInstances, TextForms) {
  struct Case {
    PageWidth w;
    // The precedence of the surrounding context: at 11, the position of a constructor argument, a
    // value that has arguments of its own is put in parentheses.
    int prec;
    std::string text;
  };
  // Unbounded has no arguments and stays bare even at 11, while negative numbers, -0.0 and
  // -Infinity get parentheses even at 0. Plain decimals are used from 0.1 up to below ten million:
  // 0.05 becomes 5.0e-2 and 1e7 becomes 1.0e7, but 1234567.5 stays as it is.
  const Case cases[] = {
      {AvailablePerLine(80, 1.0), 0, "AvailablePerLine 80 1.0"},
      {AvailablePerLine(80, 1.0), 11, "(AvailablePerLine 80 1.0)"},
      {Unbounded(), 11, "Unbounded"},
      {AvailablePerLine(-3, 0.5), 0, "AvailablePerLine (-3) 0.5"},
      {AvailablePerLine(1, -0.25), 0, "AvailablePerLine 1 (-0.25)"},
      {AvailablePerLine(1, -0.0), 0, "AvailablePerLine 1 (-0.0)"},
      {AvailablePerLine(1, 0.0), 0, "AvailablePerLine 1 0.0"},
      {AvailablePerLine(1, 0.1), 0, "AvailablePerLine 1 0.1"},
      {AvailablePerLine(1, 0.05), 0, "AvailablePerLine 1 5.0e-2"},
      {AvailablePerLine(1, 1234567.5), 0, "AvailablePerLine 1 1234567.5"},
      {AvailablePerLine(1, 1e7), 0, "AvailablePerLine 1 1.0e7"},
      {AvailablePerLine(1, 1.5e300), 0, "AvailablePerLine 1 1.5e300"},
      {AvailablePerLine(1, 100.0), 0, "AvailablePerLine 1 100.0"},
      {AvailablePerLine(1, nan), 0, "AvailablePerLine 1 NaN"},
      {AvailablePerLine(1, -std::numeric_limits<double>::infinity()), 0,
       "AvailablePerLine 1 (-Infinity)"},
  };
  for (const Case& c : cases) {
    // showsPrec writes into the string it is given, so each row starts with a fresh one.
    std::string out;
    support::showsPrec(out, c.prec, c.w);
    EXPECT_EQ(out, c.text);
  }
  EXPECT_EQ(show(defaultLayoutOptions()),
            "LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}");
  std::string out;
  // At 11 the whole record is parenthesized, but the field inside the braces is not.
  support::showsPrec(out, 11, LayoutOptions{Unbounded()});
  EXPECT_EQ(out, "(LayoutOptions {layoutPageWidth = Unbounded})");
  EXPECT_EQ(show(std::vector<PageWidth>{Unbounded(), AvailablePerLine(2, 1.0)}),
            "[Unbounded,AvailablePerLine 2 1.0]");
}

TEST(StreamInstances, EqualityOrderingAndText) {
  // The two sides are built separately, so equality has to follow the contents and not the
  // identity of the nodes.
  EXPECT_EQ(S(SText(2, "ab", S(SEmpty()))), S(SText(2, "ab", S(SEmpty()))));
  EXPECT_NE(S(SText(2, "ab", S(SEmpty()))), S(SText(3, "ab", S(SEmpty()))));
  EXPECT_NE(S(SLine(1, S(SEmpty()))), S(SLine(2, S(SEmpty()))));
  EXPECT_NE(S(SAnnPush(1, S(SEmpty()))), S(SAnnPush(2, S(SEmpty()))));
  EXPECT_NE(S(SFail()), S(SEmpty()));
  EXPECT_EQ(S(SFail()), S(SFail()));

  // The recorded length decides before the text.
  EXPECT_GT(S(SText(3, "a", S(SEmpty()))), S(SText(2, "zz", S(SEmpty()))));
  // Equal recorded lengths leave the decision to the text, which is why "b" is given length 2
  // here. In the next check the shorter text is a prefix and sorts first.
  EXPECT_LT(S(SText(2, "ab", S(SEmpty()))), S(SText(2, "b", S(SEmpty()))));
  EXPECT_LT(S(SText(2, "a", S(SEmpty()))), S(SText(2, "ab", S(SEmpty()))));
  // Byte order is code point order, non-ASCII above ASCII.
  EXPECT_LT(S(SText(1, "z", S(SEmpty()))), S(SText(1, "\xc3\xa9", S(SEmpty()))));
  // Different kinds are ordered by kind alone: 'z' against an empty text, or indentation 9 against
  // annotation 0 below, has no influence.
  EXPECT_LT(S(SChar(U'z', S(SEmpty()))), S(SText(0, "", S(SEmpty()))));
  EXPECT_LT(S(SFail()), S(SEmpty()));
  EXPECT_LT(S(SLine(9, S(SEmpty()))), S(SAnnPush(0, S(SEmpty()))));
  EXPECT_LT(S(SAnnPush(0, S(SEmpty()))), S(SAnnPop(S(SEmpty()))));
  // Annotations decide before the rests, which are not read.
  const S poisoned = S::defer([]() -> S { throw std::runtime_error("rest read"); });
  // Forcing either rest would throw, so this passes only if 1 against 2 settles the comparison.
  EXPECT_LT(S(SAnnPush(1, poisoned)), S(SAnnPush(2, poisoned)));
  EXPECT_EQ(compare(S(SChar(U'a', S(SEmpty()))), S(SChar(U'a', S(SEmpty())))),
            std::weak_ordering::equivalent);
  // Equal contents in distinct nodes make it visible which argument is returned on a tie: max
  // gives the second and min the first.
  const S x = SChar(U'a', S(SEmpty())), y = SChar(U'a', S(SEmpty()));
  EXPECT_TRUE(ptrEq(max(x, y).core(), y.core()));
  EXPECT_TRUE(ptrEq(min(x, y).core(), x.core()));

  EXPECT_EQ(show(S(SChar(U'a', SLine(2, S(SEmpty()))))), "SChar 'a' (SLine 2 SEmpty)");
  std::string out;
  support::showsPrec(out, 11, S(SChar(U'a', S(SEmpty()))));
  EXPECT_EQ(out, "(SChar 'a' SEmpty)");
  // Negative numbers are parenthesized at every depth, and the quote inside the text is escaped.
  EXPECT_EQ(show(S(SAnnPush(-1, SText(2, "q\"", SLine(-3, SAnnPop(S(SFail()))))))),
            "SAnnPush (-1) (SText 2 \"q\\\"\" (SLine (-3) (SAnnPop SFail)))");
  EXPECT_EQ(show(SimpleDocStream<Void>(SEmpty())), "SEmpty");

  // Long streams compare and print in a loop.
  S a = SEmpty(), b = SEmpty();
  // With a million cells, one level of recursion per cell could exhaust the call stack.
  for (int i = 0; i < 1000000; ++i) {
    a = SChar(U'x', a);
    b = SChar(U'x', b);
  }
  EXPECT_EQ(a, b);
  // Each cell adds the 12 characters of the sample string. The outermost has no parentheses, hence
  // minus 2, and the final SEmpty adds 6, so one cell would give 12 - 2 + 6 = 16, as in "SChar 'x'
  // SEmpty".
  EXPECT_EQ(show(a).size(), 1000000 * std::string("(SChar 'x' )").size() - 2 + 6);
}

// ---------------------------------------------------------------------------
// The debug mirror
// ---------------------------------------------------------------------------

using Debug::diag;
using Debug::diagWith;

TEST(DebugView, TextForms) {
  // The result shows the last digit of the argument, so sample 10 gives "0". The remainder keeps
  // its sign, so -2 gives "-2".
  const auto intText = [](std::int64_t k) { return Text(1, std::to_string(k % 10)); };
  struct Case {
    std::string text;
    std::string expected;
  };
  // A function cannot be printed, so it appears as a list of pairs, each a sample argument and the
  // document it returns. diag supplies 10 for columns and nesting levels and the default page
  // width. diagWith takes the samples from its caller: its first list feeds Column, and an empty
  // one prints as []. The samples are not adjusted by an enclosing Nest.
  const Case cases[] = {
      {show(diag(Doc<int>(Empty()))), "Empty"},
      {show(diag(Doc<int>(Line()))), "Line"},
      {show(diag(Doc<int>(Cat(Char(U'a'), Text(2, "bc"))))), "Cat (Char 'a') (Text 2 \"bc\")"},
      {show(diag(Doc<int>(Column(intText)))), "Column [(10,Text 1 \"0\")]"},
      {show(diag(Doc<int>(Nesting(intText)))), "Nesting [(10,Text 1 \"0\")]"},
      {show(diag(Doc<int>(WithPageWidth(
           [](const PageWidth& w) { return Text(1, std::to_string(w.lineLength % 10)); })))),
       "WithPageWidth [(AvailablePerLine 80 1.0,Text 1 \"0\")]"},
      {show(diagWith<int>({}, {}, {}, Column(intText))), "Column []"},
      {show(diagWith<int>({1, -2}, {}, {}, Nest(-3, Column(intText)))),
       "Nest (-3) (Column [(1,Text 1 \"1\"),(-2,Text 1 \"-2\")])"},
      {show(diag(Annotated(-4, Union(Fail(), FlatAlt(Line(), Char(U' ')))))),
       "Annotated (-4) (Union Fail (FlatAlt Line (Char ' ')))"},
      {show(diag(Doc<int>(align(Char(U'x'))))), "Column [(10,Nesting [(10,Char 'x')])]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
  std::string out;
  support::showsPrec(out, 11, diag(Doc<int>(Char(U'a'))));
  EXPECT_EQ(out, "(Char 'a')");
  EXPECT_EQ(show(std::vector<Debug::Diag<int>>{diag(Doc<int>(Empty())), diag(Doc<int>(Line()))}),
            "[Empty,Line]");
}

TEST(DebugView, OnDemandAndDeep) {
  // An endless document is mirrored as far as it is read.
  std::function<Doc<Void>(int)> endless = [&endless](int i) {
    // defer postpones the recursive call, so each call returns after building one Cat. The
    // function is captured by reference and must outlive every document read from it.
    return Cat(Char(U'a'), Doc<Void>::defer([&endless, i] { return endless(i + 1); }));
  };
  const auto d = diag(endless(0));
  EXPECT_EQ(d.kind(), DocKind::Cat);
  // Each second() moves one Cat further, so this reads the fourth 'a' and forces nothing beyond
  // it.
  EXPECT_EQ(d.second().second().second().first().character(), U'a');
  // Functions are called only for samples that are read.
  int calls = 0;
  const auto f = diagWith<Void>({1, 2, 3}, {}, {}, Column([&calls](std::int64_t) {
                                  ++calls;
                                  return Empty();
                                }));
  // Fetching the sample list and its size must not run the function. Only looking into a pair's
  // document does, and then just for that one sample.
  const auto samples = f.intSamples();
  EXPECT_EQ(samples.size(), 3u);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(samples[1].second.kind(), DocKind::Empty);
  EXPECT_EQ(calls, 1);
  // A deep chain prints without deep recursion.
  Doc<Void> deep = Empty();
  for (int i = 0; i < 200000; ++i) deep = Cat(Char(U'x'), deep);
  // Each level adds the 17 characters of the sample string. The outermost lacks its parentheses
  // and Empty adds 5, so a single level would give 17 - 2 + 5 = 20.
  EXPECT_EQ(show(diag(deep)).size(), 200000 * std::string("Cat (Char 'x') ()").size() - 2 + 5);
}

}  // namespace
