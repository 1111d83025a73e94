// Tests of the fitting tests and the string renderer: the widths, how far each test
// reads its stream, rendering up to a failure, the panics' exact messages, and a
// million-element document and stream walked and freed without deep recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Shape.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
namespace Panic = Docwell::Render::Util::Panic;
using S = SimpleDocStream<Void>;

constexpr std::int64_t maxI = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minI = std::numeric_limits<std::int64_t>::min();

TEST(RemainingWidth, RibbonAndLineLength) {
  struct Case {
    std::int64_t L;
    double r;
    std::int64_t l, c, want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The wanted values agree with the smaller of L - c and l - c + ribbon, where the ribbon is L *
  // r rounded down, capped at L and then raised to at least 0. For {80, 0.5, 4, 10} the ribbon is
  // 40, so the choice is between 70 and 34. For {10, -0.25, 2, 1} it is raised to 0, giving 1
  // rather than 9. The row {maxI, 1.0, 0, 0} gives 0 because maxI as a double rounds up to 2^63,
  // one past the 64-bit range.
  const std::vector<Case> cases = {
      {80, 1.0, 0, 0, 80},
      {80, 0.5, 4, 10, 34},
      {7, 0.5, 0, 0, 3},
      {10, 1.5, 0, 0, 10},
      {10, -0.25, 2, 1, 1},
      {80, 0.5, 20, 20, 40},
      {80, 1.0, 0, 90, -10},
      {-5, 1.0, 3, 0, -5},
      // No 64-bit ribbon: the width is that of ribbon 0.
      {80, nan, 5, 0, 5},
      {80, inf, 5, 0, 5},
      {maxI, 1.0, 0, 0, 0},
      // Sums and differences are held at the ends of the range.
      {maxI, 1e-30, maxI, minI, maxI},
      {minI, 1.0, 0, maxI, minI},
  };
  // A negative result is a valid answer: at column 90 of an 80-wide line the width is -10, and
  // fits answers false for a width below 0.
  for (const Case& k : cases)
    EXPECT_EQ(remainingWidth(k.L, k.r, k.l, k.c), k.want)
        << k.L << " " << k.r << " " << k.l << " " << k.c;
}

TEST(Fits, FirstLineOnly) {
  const S tail = SChar(U'z', SEmpty());
  struct Case {
    const char* what;
    std::int64_t w;
    S s;
    bool fits;
  };
  // Each element takes its stored length off the width, and the answer is false once the width
  // drops below 0, so exactly 0 still fits: 5 - 5 = 0 passes, 4 - 5 = -1 does not. A line break
  // ends the test with true, which is why SFail behind an SLine goes unnoticed while SFail
  // straight after the character is a misfit.
  const std::vector<Case> cases = {
      {"empty candidate, width 0", 0, SEmpty(), true},
      {"negative width, empty candidate", -1, SEmpty(), false},
      {"one char, width 0", 0, SChar(U'a', SEmpty()), false},
      {"text of 5 then a break, width 5", 5, SText(5, "hello", SLine(0, tail)), true},
      {"text of 5 then a break, width 4", 4, SText(5, "hello", SLine(0, tail)), false},
      {"marks cost nothing", 3,
       S(SAnnPush(1, SText(3, "abc", SAnnPop(SimpleDocStream<int>(SEmpty())))).core()), true},
      {"stored length, not the text, counts", 2, SText(2, "a much longer text", SEmpty()), true},
      {"a failure past the first line is not seen", 5, SChar(U'a', SLine(2, SFail())), true},
      {"a failure on the first line", 5, SChar(U'a', SFail()), false},
  };
  for (const Case& k : cases) EXPECT_EQ(fits(k.w, k.s), k.fits) << k.what;
  // No width is involved in this test: it is true only when SFail comes before the first line
  // break, and reaching the end of the stream counts as no failure.
  EXPECT_FALSE(failsOnFirstLine(SChar(U'a', SLine(2, SFail()))));
  EXPECT_TRUE(failsOnFirstLine(SText(2, "ab", SFail())));
  EXPECT_FALSE(failsOnFirstLine(SEmpty()));
  // Forcing this value throws, so the two unboundedFits calls also prove that the end of the
  // stream and a failure are both decided without it.
  const support::Lazy<std::optional<std::int64_t>> unread =
      support::Lazy<std::optional<std::int64_t>>::defer([]() -> std::optional<std::int64_t> {
        throw std::logic_error("first-line indentation read");
      });
  // The stored length uses up the whole width, maxI - maxI = 0, which still fits although the text
  // itself is one character long.
  EXPECT_TRUE(unboundedFits(maxI, maxI, unread, SText(maxI, "x", SEmpty())));
  EXPECT_FALSE(unboundedFits(0, 0, unread, SChar(U'x', SFail())));
}

// A stream of `firstLine` characters, a line break, then more characters; counts the
// elements produced.
S counted(int firstLine, int& produced, int i = 0) {
  // Without defer the function would call itself endlessly, since after the break it yields
  // characters forever. Each element is made when it is forced, and its tail is only a deferred
  // call, so the counter shows exactly how far a reader went. The counter is held by reference and
  // must outlive the stream.
  return S::defer([firstLine, &produced, i]() -> S {
    ++produced;
    if (i == firstLine) return SLine(0, counted(firstLine, produced, i + 1));
    return SChar(U'x', counted(firstLine, produced, i + 1));
  });
}

TEST(Fits, NeverForcesAPartAfterTheFirstLineBreak) {
  int produced = 0;
  EXPECT_TRUE(fits(10, counted(3, produced)));
  EXPECT_EQ(produced, 4) << "three characters and the line break";
  produced = 0;
  // The width goes 2, 1, 0, -1 over the three characters, so the answer is known before the line
  // break is forced.
  EXPECT_FALSE(fits(2, counted(3, produced)));
  EXPECT_EQ(produced, 3) << "it stops as soon as the width is negative";
  produced = 0;
  // The whole first line has to be read, five characters and the break, because a failure could
  // stand anywhere before the break.
  EXPECT_FALSE(failsOnFirstLine(counted(5, produced)));
  EXPECT_EQ(produced, 6);
  produced = 0;
  // With firstLine 0 the very first element is the break, and its indentation is known without
  // forcing the tail.
  EXPECT_EQ(firstLineIndent(counted(0, produced)), std::optional<std::int64_t>(0));
  EXPECT_EQ(produced, 1);
}

TEST(FirstLineIndent, SkipsMarksOnly) {
  using SI = SimpleDocStream<int>;
  EXPECT_EQ(firstLineIndent(SI(SAnnPush(1, SLine(4, SEmpty())))), std::optional<std::int64_t>(4));
  // A negative indentation comes back as it is stored; it is the renderer that treats it as no
  // spaces.
  EXPECT_EQ(firstLineIndent(SI(SAnnPop(SI(SAnnPush(2, SLine(-1, SEmpty())))))),
            std::optional<std::int64_t>(-1));
  // A character before the break means the stream does not open with a line, so there is no
  // indentation to report, just as for an empty or failed stream.
  EXPECT_EQ(firstLineIndent(SChar(U'a', SLine(4, SEmpty()))), std::nullopt);
  EXPECT_EQ(firstLineIndent(SEmpty()), std::nullopt);
  EXPECT_EQ(firstLineIndent(SFail()), std::nullopt);
}

TEST(RenderShowS, Output) {
  using SI = SimpleDocStream<int>;
  struct Case {
    const char* what;
    S s;
    std::string want;
  };
  // renderShowS gives a function that puts its argument after the rendered text, so the closing x
  // in each wanted string marks where the output ends. It would expose spaces lost or added at the
  // end, as in the row that finishes with 100 blanks.
  const std::vector<Case> cases = {
      {"chars, an indented line, the tail", SChar(U'a', SLine(2, SChar(U'b', SEmpty()))),
       "a\n  bx"},
      {"SLine 0 and SLine -3 give a bare line feed", SLine(0, SLine(-3, SEmpty())), "\n\nx"},
      {"the whole text whatever its stored length", SText(1, "ünïcode", SEmpty()), "ünïcodex"},
      {"annotations never reach the string",
       S(SAnnPush(5, SChar(U'é', SAnnPop(SI(SEmpty())))).core()), "éx"},
      {"a long indentation", SLine(100, SEmpty()), "\n" + std::string(100, ' ') + "x"},
  };
  for (const Case& k : cases) EXPECT_EQ(renderShowS(k.s)("x"), k.want) << k.what;
  EXPECT_EQ(renderString(SText(2, "ab", SEmpty())), "ab");
  EXPECT_EQ(textSpaces(3), "   ");
  EXPECT_EQ(textSpaces(0), "");
  EXPECT_EQ(textSpaces(-1), "");
}

// Both the rendering test and the table of panics compare against this text in full, so a change
// to the message has to be made here too.
const std::string uncaughtFail =
    "\u00BBSFail\u00AB must not appear in a rendered \u00BBSimpleDocStream\u00AB. This is a bug in "
    "the "
    "layout algorithm! Please report this as a bug";

TEST(RenderShowS, AFailureIsRaisedWhereItIsReachedAfterTheOutputBeforeIt) {
  const S s = SChar(U'a', SChar(U'b', SFail()));
  std::string out;
  try {
    // The output string lives outside the try block so that what was appended before the throw can
    // still be examined.
    renderShowS(s).appendTo(out, "tail");
    FAIL() << "expected the uncaught-failure panic";
  } catch (const support::FatalError& e) {
    EXPECT_EQ(e.what(), uncaughtFail);
  }
  // Characters are appended as the stream is walked, so a and b are already there when SFail is
  // reached, while the tail, due after the end, never arrives. Code that catches this error must
  // expect partial output.
  EXPECT_EQ(out, "ab");
  std::ostringstream stream;
  EXPECT_THROW(renderShowS(s).writeTo(stream), support::FatalError);
  EXPECT_EQ(stream.str(), "ab");
  EXPECT_THROW((void)renderString(s), support::FatalError);
}

TEST(Panics, ExactMessagesAndTheirRaisingRecord) {
  struct Case {
    void (*raise)();
    std::string message;
  };
  const std::vector<Case> cases = {
      {Panic::panicUncaughtFail, uncaughtFail},
      {Panic::panicUnpairedPop,
       "An unpaired style terminator was encountered. This is a bug in the layout algorithm! "
       "Please report this as a bug"},
      {Panic::panicSimpleDocTreeConversionFailed,
       "Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug"},
      {Panic::panicInputNotFullyConsumed,
       "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this "
       "as a bug"},
      {Panic::panicPeekedEmpty, "Peeked an empty style stack! Please report this as a bug."},
      {Panic::panicPoppedEmpty, "Popped an empty style stack! Please report this as a bug."},
  };
  // Takes the raising line of each panic in table order, from the first round only, so that index
  // i here belongs to row i of the table.
  std::vector<std::int64_t> lines;
  for (const Case& k : cases) {
    // The second round shows that raising again gives the same message and again a single
    // call-stack entry, not one added to the entries of the round before.
    for (int round = 0; round < 2; ++round) {
      try {
        k.raise();
      } catch (const support::FatalError& e) {
        EXPECT_EQ(e.what(), k.message);
        const auto entries = e.callStack().entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].function, "error");
        EXPECT_EQ(entries[0].location.package, "docwell");
        EXPECT_EQ(entries[0].location.module, "Docwell.Render.Util.Panic");
        EXPECT_EQ(entries[0].location.file, "./Docwell/Render/Util/Panic.cpp");
        if (round == 0) lines.push_back(entries[0].location.startLine);
      }
    }
  }
  // A panic that returned instead of throwing in the first round would skip its checks in the
  // handler and leave this list short. The count also guards the fixed indexes that follow, where
  // 4 and 5 are the peeked and popped rows.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], lines[5]) << "both empty-stack errors come from one raising line";
  EXPECT_NE(lines[0], lines[1]);
}

TEST(Size, AMillionElementDocumentIsGroupedAndFreedOnTheDefaultStack) {
  constexpr int n = 1'000'000;
  // Built lazily (hcat reads its list cell by cell) and strictly (a left-leaning chain).
  const auto items = DocList<Void>::unfold(0, [](int i) {
    return i < n ? std::optional<std::pair<Doc<Void>, int>>(std::in_place,
                                                            i % 2 ? line() : Char('a'), i + 1)
                 : std::nullopt;
  });
  // Half of the items are line(), which can be flattened, so group has to build a Union; its flat
  // side is read further down.
  const Doc<Void> lazy = group(hcat<Void>(items));
  ASSERT_EQ(lazy.kind(), DocKind::Union);
  Doc<Void> strict = Empty();
  // Leans left, with the deepest nodes under first(), whereas the next chain leans right. Walking
  // and freeing therefore have to cope with a million levels in both directions.
  for (int i = 0; i < n; ++i) strict = Cat(strict, Doc<Void>(i % 2 ? hardline() : Char('b')));
  EXPECT_TRUE(ptrEq(group(strict), strict)) << "a hard break: never flat";
  Doc<Void> flat = Empty();
  for (int i = 0; i < n; ++i) flat = Cat(Doc<Void>(Char('c')), flat);
  EXPECT_TRUE(ptrEq(group(flat), flat));
  // Reading the flat side walks the million deferred flattened parts one at a time.
  Doc<Void> at = lazy.first();
  int chars = 0;
  // A chain of n items has n - 1 Cat nodes. Each one has a Char on its left, either the a or the
  // space that a line became, and the last item ends the loop uncounted, hence n - 1.
  while (at.kind() == DocKind::Cat) {
    chars += at.first().kind() == DocKind::Char;
    at = at.second();
  }
  EXPECT_EQ(chars, n - 1);
}

TEST(Size, AMillionElementStreamIsTestedRenderedAndFreedOnTheDefaultStack) {
  constexpr int n = 1'000'000;
  // A std::function lets the lambda call itself by name. The deferred parts hold it by reference,
  // so it has to be declared before the stream and outlive every read of it, while i is copied
  // because the parameter is gone by the time a part runs.
  std::function<S(int)> from = [&](int i) -> S {
    return S::defer([&, i]() -> S {
      if (i == n) return SEmpty();
      if (i % 2) return SLine(1, from(i + 1));
      return SChar(U'a', from(i + 1));
    });
  };
  const S s = from(0);
  const std::string text = renderString(s);
  // Each pair of elements gives three bytes: the a, a line feed and one space of indentation. With
  // 500,000 pairs that makes 1,500,000.
  EXPECT_EQ(text.size(), static_cast<std::size_t>(n / 2 * 3));
  EXPECT_EQ(text.substr(0, 6), "a\n a\n ");
  S lines = SEmpty();
  // Built strictly from the end, so the whole chain exists before it is read. The two tests after
  // it stop at the first break, and only the rendering walks all of it.
  for (int i = 0; i < n; ++i) lines = SLine(0, lines);
  EXPECT_TRUE(fits(0, lines));
  EXPECT_FALSE(failsOnFirstLine(lines));
  EXPECT_EQ(renderString(lines).size(), static_cast<std::size_t>(n));
}

}  // namespace
