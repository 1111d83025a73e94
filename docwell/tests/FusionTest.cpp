// Tests of fuse: the documents it builds (a table of shapes), what it shares with
// its argument, the two depths, that fused documents render as the originals, and
// that long chains fuse without deep recursion.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Shape.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
using docwell_test::shape;

constexpr FusionDepth Shallow = FusionDepth::Shallow;
constexpr FusionDepth Deep = FusionDepth::Deep;

// Meant for ASCII characters: where char is signed, a byte above 127 would be widened to a huge
// code point.
Doc<Void> c(char x) { return Char(static_cast<char32_t>(x)); }

TEST(Fuse, ShapesOfTheFusedDocument) {
  const Doc<Void> a = c('a'), b = c('b'), cc = c('c'), d = c('d');
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string shape;
  };
  // Joins are decided on the parts as they stand before fusing, so one pass may leave work for the
  // next. A character before Cat(Cat(b, c), d) stays apart from the joined bcd until a second fuse
  // makes abcd, and a Nest over a character is dropped too late for its neighbour to join. Nest
  // amounts are summed, 2 + 3 = 5, and a sum of 0 removes the node.
  const std::vector<Case> cases = {
      {"empty with empty", Cat(Empty(), Empty()), "Empty"},
      {"empty, then two characters", Cat(Empty(), Cat(a, b)), "Text 2 \"ab\""},
      {"lengths are summed, not measured", Cat(Text(5, "xy"), a), "Text 6 \"xya\""},
      {"character in front of a text", Cat(a, Text(3, "xyz")), "Text 4 \"axyz\""},
      {"two texts", Cat(Text(2, "xy"), Text(1, "z")), "Text 3 \"xyz\""},
      {"right-leaning chain", Cat(a, Cat(b, Cat(cc, d))), "Text 4 \"abcd\""},
      {"left-leaning chain", Cat(Cat(Cat(a, b), cc), d), "Text 4 \"abcd\""},
      {"a join stops at the first other node", Cat(Cat(a, b), Line()), "Cat (Text 2 \"ab\") Line"},
      {"a chain on the right of a character", Cat(a, Cat(Cat(b, cc), d)),
       "Cat (Char 'a') (Text 3 \"bcd\")"},
      {"fused again", fuse(Shallow, Cat(a, Cat(Cat(b, cc), d))), "Text 4 \"abcd\""},
      {"line breaks are not joined", Cat(a, Line()), "Cat (Char 'a') Line"},
      {"a failure stays", Cat(Fail(), a), "Cat Fail (Char 'a')"},
      {"a nest is examined as it is", Cat(Nest(2, a), b), "Cat (Char 'a') (Char 'b')"},
      {"and joined when fused again", fuse(Shallow, Cat(Nest(2, a), b)), "Text 2 \"ab\""},
      {"joins on both sides of a line break", Cat(Cat(a, Cat(b, Line())), Cat(cc, d)),
       "Cat (Cat (Text 2 \"ab\") Line) (Text 2 \"cd\")"},
      {"surrogate joined", Cat(Char(0xD800), a),
       "Text 2 \"\xef\xbf\xbd"
       "a\""},
      {"surrogate in front of a text", Cat(Char(0xDFFF), Text(3, "xyz")),
       "Text 4 \"\xef\xbf\xbdxyz\""},
      {"nest over a text", Nest(4, Text(3, "xyz")), "Text 3 \"xyz\""},
      {"nest over empty", Nest(3, Empty()), "Empty"},
      {"nest by 0", Nest(0, Line()), "Line"},
      {"a needed nest", Nest(3, Line()), "Nest 3 Line"},
      {"nested nests merge", Nest(2, Nest(3, Line())), "Nest 5 Line"},
      {"nests that cancel", Nest(2, Nest(-2, Line())), "Line"},
      {"cancelled nests over a join", Nest(-1, Nest(1, Cat(a, b))), "Text 2 \"ab\""},
      {"a nest over a join", Nest(3, Cat(a, b)), "Nest 3 (Text 2 \"ab\")"},
      {"flat alternatives", FlatAlt(Cat(a, Empty()), Line()), "FlatAlt (Char 'a') Line"},
      {"unions", Union(Cat(a, b), Cat(Empty(), Line())), "Union (Text 2 \"ab\") Line"},
  };
  // No row has a function node, so both depths must give the same shape. In the surrogate rows the
  // character becomes the three bytes of U+FFFD but still counts as length 1, giving 1 + 1 = 2 and
  // 1 + 3 = 4.
  for (const Case& k : cases) {
    EXPECT_EQ(shape(fuse(Shallow, k.doc)), k.shape) << k.what;
    EXPECT_EQ(shape(fuse(Deep, k.doc)), k.shape) << k.what;
  }
  // The two characters join inside the annotation; a join across its edge would change which text
  // is annotated.
  const Doc<int> annotated = Annotated(7, Cat(a, b));
  EXPECT_EQ(shape(fuse(Shallow, annotated)), "Annotated 7 (Text 2 \"ab\")");
  EXPECT_EQ(shape(fuse(Shallow, Cat(a, Annotated(1, b)))),
            "Cat (Char 'a') (Annotated 1 (Char 'b'))")
      << "annotations are not joined";
}

TEST(Fuse, SharesWhatItDoesNotRebuild) {
  const Doc<Void> text = Text(3, "xyz"), line = Line(), ch = c('a');
  EXPECT_TRUE(ptrEq(fuse(Shallow, Nest(4, text)), text));
  EXPECT_TRUE(ptrEq(fuse(Shallow, Cat(Empty(), ch)), ch));
  // The Cat nodes may be rebuilt, but the leaves that were not joined must be the same nodes as in
  // the argument.
  const Doc<Void> kept = fuse(Shallow, Cat(ch, Cat(line, text)));
  EXPECT_TRUE(ptrEq(kept.first(), ch));
  EXPECT_TRUE(ptrEq(kept.second().first(), line));
  const Doc<int> annotated = Annotated(7, line);
  // Comparing addresses shows that the rebuilt node shares the stored annotation and holds no copy
  // of it.
  EXPECT_EQ(&fuse(Shallow, annotated).annotation(), &annotated.annotation());
  // The argument is left as it was.
  const Doc<Void> pair = Cat(ch, text);
  (void)fuse(Deep, pair).kind();
  EXPECT_EQ(shape(pair), "Cat (Char 'a') (Text 3 \"xyz\")");
}

TEST(Fuse, DepthDecidesWhetherFunctionResultsAreFused) {
  int calls = 0;
  // The digit is made by adding k to the character 0, which is right for k from 0 to 9; the test
  // uses 0 and 3. The trailing Empty is there to be dropped by the fusing.
  const Doc<Void> col = Column([&calls](std::int64_t k) {
    ++calls;
    return Cat(c('a'), Cat(Char(static_cast<char32_t>('0' + k)), Empty()));
  });
  EXPECT_TRUE(ptrEq(fuse(Shallow, col), col));
  // Gives a new node whose function runs the original one and fuses what it returns, so the work
  // is done once per call and the two calls below count as 2.
  const Doc<Void> deep = fuse(Deep, col);
  EXPECT_FALSE(ptrEq(deep, col));
  EXPECT_EQ(calls, 0) << "nothing is called before the layout calls it";
  EXPECT_EQ(shape(deep.call(std::int64_t{0})), "Text 2 \"a0\"");
  EXPECT_EQ(shape(deep.call(std::int64_t{3})), "Text 2 \"a3\"");
  EXPECT_EQ(calls, 2);
  const Doc<Void> width = WithPageWidth([](const PageWidth&) { return Cat(c('w'), c('!')); });
  EXPECT_EQ(shape(fuse(Deep, width).call(defaultPageWidth())), "Text 2 \"w!\"");
  EXPECT_EQ(shape(fuse(Shallow, Cat(c('x'), width)).second()), "WithPageWidth");

  // The text form and order of the depth.
  EXPECT_EQ(support::show(Deep), "Deep");
  std::string out;
  // At precedence 11 a value with arguments would be put in parentheses; a bare name must not be.
  support::showsPrec(out, 11, Shallow);
  EXPECT_EQ(out, "Shallow");
  EXPECT_EQ(support::show(std::vector<FusionDepth>{Shallow, Deep}), "[Shallow,Deep]");
  EXPECT_EQ(compare(Shallow, Deep), std::strong_ordering::less);
  EXPECT_EQ(std::max(Shallow, Deep), Deep);
  EXPECT_TRUE(Shallow != Deep && Shallow < Deep);
}

// A random document of every node kind except Fail (which a layout may reach).
Doc<int> randomDoc(std::mt19937& rng, int depth) {
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // At depth 0 only the four kinds without children remain, so the recursion ends. Above that, Cat
  // has three of the thirteen choices, which favours documents with neighbours to join.
  const int kind = depth <= 0 ? pick(4) : pick(13);
  switch (kind) {
    case 0: return Empty();
    case 1: return Char(static_cast<char32_t>("ab é"[pick(3)]));
    case 2: {
      // The third text has 3 characters in 5 bytes, so a fuse that summed bytes instead of stored
      // lengths would lay out differently.
      const std::string texts[] = {"xy", "long text", "\xc3\xa9t\xc3\xa9", "  "};
      const std::string& t = texts[pick(4)];
      return unsafeTextWithoutNewlines(t);
    }
    case 3: return Line();
    case 4:
    case 5:
    case 6: return Cat(randomDoc(rng, depth - 1), randomDoc(rng, depth - 1));
    // Amounts run from -2 to 2, so nests that cancel, do nothing or pull lines to the left all
    // occur.
    case 7: return Nest(pick(5) - 2, randomDoc(rng, depth - 1));
    case 8: return group(randomDoc(rng, depth - 1));
    case 9: return FlatAlt(randomDoc(rng, depth - 1), randomDoc(rng, depth - 1));
    case 10: return Annotated(pick(3), randomDoc(rng, depth - 1));
    case 11: return align(randomDoc(rng, depth - 1));
    default: {
      Doc<int> inner = randomDoc(rng, depth - 1);
      // The lambda keeps its own copy of inner, because it runs during layout, after this function
      // has returned. Of the widths tried by the test, 80 gives W while 12 and 3 give n, so the
      // result depends on the page.
      return WithPageWidth([inner](const PageWidth& w) {
        return Cat(inner, Char(w.lineLength > 20 ? U'W' : U'n'));
      });
    }
  }
}

TEST(Fuse, RendersAsTheOriginalOnRandomDocuments) {
  // A fixed seed repeats the same run each time, and the loop number and width in the message
  // point to the failing document.
  std::mt19937 rng(25);
  for (int i = 0; i < 600; ++i) {
    const Doc<int> d = randomDoc(rng, 6);
    // The wide page mostly keeps groups flat and the narrow ones force them to break, so both
    // sides of the unions are rendered.
    for (std::int64_t width : {80, 12, 3}) {
      const LayoutOptions o{AvailablePerLine(width, 1.0)};
      const std::string want = renderString(layoutPretty(o, d));
      EXPECT_EQ(renderString(layoutPretty(o, fuse(Shallow, d))), want) << i << " at " << width;
      EXPECT_EQ(renderString(layoutPretty(o, fuse(Deep, d))), want) << i << " at " << width;
      // layoutSmart is compared with its own result on the original, since it may choose other
      // line breaks than layoutPretty.
      EXPECT_EQ(renderString(layoutSmart(o, fuse(Deep, d))), renderString(layoutSmart(o, d)));
    }
  }
}

TEST(Fuse, MillionLongChainsOnTheDefaultStack) {
  constexpr int n = 1000000;
  Doc<Void> right = Empty(), left = Empty(), lines = Empty(), nests = Line();
  // Makes four chains: characters leaning right and left, which fuse into one text each, line
  // breaks that cannot be joined, and a million nests of 1 whose amounts add up to 1000000.
  for (int i = 0; i < n; ++i) {
    right = Cat(c('r'), right);
    left = Cat(left, c('l'));
    lines = Cat(Line(), lines);
    nests = Nest(1, nests);
  }
  const Doc<Void> r = fuse(Shallow, right);
  EXPECT_EQ(r.textLength(), n);
  EXPECT_EQ(r.text(), std::string(n, 'r'));
  const Doc<Void> l = fuse(Deep, left);
  EXPECT_EQ(l.textLength(), n);
  EXPECT_EQ(l.text(), std::string(n, 'l'));
  EXPECT_EQ(shape(fuse(Shallow, nests)), "Nest 1000000 Line");
  // The fused breaks remain a chain a million nodes long, so the layout and the renderer have to
  // walk that depth as well.
  const std::string laidOut =
      renderString(layoutPretty(defaultLayoutOptions(), fuse(Shallow, lines)));
  EXPECT_EQ(laidOut, std::string(n, '\n'));
}

}  // namespace
