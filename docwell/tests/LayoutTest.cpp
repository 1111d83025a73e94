// Tests of the layouts: a table of documents and the streams layoutPretty makes of
// them, the compact layout, counting functions that show which alternative each
// predicate computes and how far, agreement with an independent model on generated
// documents (LayoutModelCases.inc, written by layout_model.py), and long documents
// laid out without deep recursion.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "support/Show.hpp"
#include "support/Utf8.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
using D = Doc<int>;
using support::show;

D chr(char c) { return Char(static_cast<char32_t>(c)); }
D txt(const std::string& s) { return Text(static_cast<std::int64_t>(s.size()), s); }
LayoutOptions width(std::int64_t n, double ribbon = 1.0) {
  return LayoutOptions{AvailablePerLine(n, ribbon)};
}

// Column c followed by a choice between " y" and a line break then "y": the choice
// keeps the two flat columns only when they fit.
D choiceAt(std::int64_t indent, std::int64_t textLength) {
  const D flatForm = chr(' ') + chr('y');
  const D broken = D(Line()) + chr('y');
  return Nest(indent, D(Line()) + txt(std::string(static_cast<std::size_t>(textLength), 't')) +
                          Union(flatForm, broken));
}

TEST(LayoutPretty, DocumentsToStreams) {
  const D aSpaceB = Union(chr('a') + (chr(' ') + chr('b')), chr('a') + (D(Line()) + chr('b')));
  const D hundred = txt(std::string(100, 'x'));
  const D nestedLong = Cat(Union(chr('('), Cat(Line(), chr('('))), Nest(4, Cat(Line(), hundred)));
  struct Case {
    const char* what;
    D doc;
    LayoutOptions options;
    std::string stream;
  };
  const std::string x100 = "\"" + std::string(100, 'x') + "\"";
  const Case cases[] = {
      {"nested line then text", Nest(4, Cat(Line(), chr('x'))), defaultLayoutOptions(),
       "SLine 4 (SChar 'x' SEmpty)"},
      {"two nested lines", Nest(4, Cat(Line(), Line())), defaultLayoutOptions(),
       "SLine 0 (SLine 0 SEmpty)"},
      {"a nested line alone", Nest(4, Line()), defaultLayoutOptions(), "SLine 0 SEmpty"},
      {"a line before a push", Nest(2, Cat(Line(), Annotated(7, chr('x')))), defaultLayoutOptions(),
       "SLine 2 (SAnnPush 7 (SChar 'x' (SAnnPop SEmpty)))"},
      {"a line before a pop", Nest(2, Annotated(7, Cat(chr('x'), Line()))), defaultLayoutOptions(),
       "SAnnPush 7 (SChar 'x' (SLine 2 (SAnnPop SEmpty)))"},
      {"union at width 3", aSpaceB, width(3), "SChar 'a' (SChar ' ' (SChar 'b' SEmpty))"},
      {"union at width 2", aSpaceB, width(2), "SChar 'a' (SLine 0 (SChar 'b' SEmpty))"},
      {"80 columns fit", Union(txt(std::string(80, 'f')), chr('s')), defaultLayoutOptions(),
       "SText 80 \"" + std::string(80, 'f') + "\" SEmpty"},
      {"81 columns do not", Union(txt(std::string(81, 'f')), chr('s')), defaultLayoutOptions(),
       "SChar 's' SEmpty"},
      {"pretty reads the first line only", nestedLong, defaultLayoutOptions(),
       "SChar '(' (SLine 4 (SText 100 " + x100 + " SEmpty))"},
      // Ribbon 0.5 of 80 is 40: on a line indented by 10, text may reach column 50.
      {"ribbon 0.5 reaches column 50", choiceAt(10, 38), width(80, 0.5),
       "SLine 10 (SText 38 \"" + std::string(38, 't') + "\" (SChar ' ' (SChar 'y' SEmpty)))"},
      {"ribbon 0.5 stops at column 50", choiceAt(10, 39), width(80, 0.5),
       "SLine 10 (SText 39 \"" + std::string(39, 't') + "\" (SLine 10 (SChar 'y' SEmpty)))"},
      {"ribbon 2.0 is the line length", choiceAt(10, 68), width(80, 2.0),
       "SLine 10 (SText 68 \"" + std::string(68, 't') + "\" (SChar ' ' (SChar 'y' SEmpty)))"},
      {"ribbon -1 leaves nothing", choiceAt(0, 0), width(80, -1.0),
       "SLine 0 (SText 0 \"\" (SLine 0 (SChar 'y' SEmpty)))"},
      {"past the line length every choice breaks", Cat(txt("abcd"), Union(Empty(), Line())),
       width(3), "SText 4 \"abcd\" (SLine 0 SEmpty)"},
      {"unbounded keeps a long first alternative", Union(hundred + hundred, chr('s')),
       LayoutOptions{Unbounded()}, "SText 100 " + x100 + " (SText 100 " + x100 + " SEmpty)"},
      {"unbounded rejects a failure on the first line", Union(chr('a') + D(Fail()), chr('b')),
       LayoutOptions{Unbounded()}, "SChar 'b' SEmpty"},
      {"unbounded keeps a failure after the first line",
       Union(chr('a') + (D(Line()) + D(Fail())), chr('b')), LayoutOptions{Unbounded()},
       "SChar 'a' (SLine 0 SFail)"},
      {"a failure on the taken path ends the stream", Cat(chr('a'), Cat(Fail(), chr('b'))),
       defaultLayoutOptions(), "SChar 'a' SFail"},
      {"a flattened hard line falls back", Union(chr('a') + D(Fail()), chr('a') + D(Line())),
       defaultLayoutOptions(), "SChar 'a' (SLine 0 SEmpty)"},
      {"nesting gets the entry's level",
       Nest(2, Nest(3, Cat(txt("abcdef"),
                           Nesting([](std::int64_t i) { return Text(1, std::to_string(i)); })))),
       defaultLayoutOptions(), "SText 6 \"abcdef\" (SText 1 \"5\" SEmpty)"},
      {"column counts the indentation",
       Nest(2, Cat(Line(), Cat(chr('a'),
                               Column([](std::int64_t c) { return Text(1, std::to_string(c)); })))),
       defaultLayoutOptions(), "SLine 2 (SChar 'a' (SText 1 \"3\" SEmpty))"},
      {"page width under an unbounded page",
       WithPageWidth([](const PageWidth& w) { return Text(1, w == Unbounded() ? "u" : "b"); }),
       LayoutOptions{Unbounded()}, "SText 1 \"u\" SEmpty"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(layoutPretty(c.options, c.doc)), c.stream) << c.what;

  // The look-ahead predicate sees the 104-column line and breaks.
  EXPECT_EQ(show(layoutSmart(defaultLayoutOptions(), nestedLong)),
            "SLine 0 (SChar '(' (SLine 4 (SText 100 " + x100 + " SEmpty)))");
}

TEST(LayoutCompact, NoFittingIndentationOrMarks) {
  const D counted = Cat(
      chr('a'),
      Cat(chr('b'), Nest(3, Column([](std::int64_t c) { return Text(1, std::to_string(c)); }))));
  struct Case {
    const char* what;
    D doc;
    std::string stream;
  };
  const Case cases[] = {
      {"nest is ignored", Nest(4, Cat(chr('a'), Cat(Line(), chr('b')))),
       "SChar 'a' (SLine 0 (SChar 'b' SEmpty))"},
      {"a grouped line breaks", Union(chr(' '), Line()), "SLine 0 SEmpty"},
      {"a line breaks", D(line()), "SLine 0 SEmpty"},
      {"annotations are dropped", Annotated(1, chr('x')), "SChar 'x' SEmpty"},
      {"column after two characters", counted, "SChar 'a' (SChar 'b' (SText 1 \"2\" SEmpty))"},
      {"column after a line", Cat(Line(), counted),
       "SLine 0 (SChar 'a' (SChar 'b' (SText 1 \"2\" SEmpty)))"},
      {"nesting gets 0",
       Nest(5, Nesting([](std::int64_t i) { return Text(1, std::to_string(i)); })),
       "SText 1 \"0\" SEmpty"},
      {"page width gets Unbounded",
       WithPageWidth([](const PageWidth& w) { return Text(1, w == Unbounded() ? "u" : "b"); }),
       "SText 1 \"u\" SEmpty"},
      {"trailing and repeated lines", Cat(chr('a'), Cat(Line(), Line())),
       "SChar 'a' (SLine 0 (SLine 0 SEmpty))"},
      {"fail ends the stream", Cat(chr('a'), Cat(Fail(), chr('b'))), "SChar 'a' SFail"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(layoutCompact(c.doc)), c.stream) << c.what;
}

// A Column node that counts its calls and gives `text`.
D counting(int& calls, const std::string& text) {
  return Column([&calls, text](std::int64_t) {
    ++calls;
    return Text(static_cast<std::int64_t>(text.size()), text);
  });
}

TEST(LayoutFitting, WhichAlternativeIsComputedAndHowFar) {
  // flat: "ab" [x1] then, on deeper lines, [x2] and a long text, then [x3] back at 0;
  // fallback: [y] then the same. The rest after the choice is shared.
  int x1 = 0, x2 = 0, x3 = 0, y = 0;
  const D flatForm = chr('a') + chr('b') + counting(x1, "c") +
                     Nest(2, D(Line()) + counting(x2, "d") + txt(std::string(90, 'z'))) +
                     D(Line()) + counting(x3, "e");
  const D fallback = counting(y, "f") + D(Line()) + chr('g');
  const D doc = Union(flatForm, fallback);

  auto pretty = layoutPretty(defaultLayoutOptions(), doc);
  (void)pretty.kind();
  // The first-line test read the flat alternative up to its first line break (whose
  // indentation waits for the element after it); the fallback was not computed.
  EXPECT_EQ((std::vector<int>{x1, x2, x3, y}), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(renderString(pretty), "abc\n  d" + std::string(90, 'z') + "\ne");
  // Rendering reuses the elements the test computed.
  EXPECT_EQ((std::vector<int>{x1, x2, x3, y}), (std::vector<int>{1, 1, 1, 0}));

  x1 = x2 = x3 = y = 0;
  auto smart = layoutSmart(defaultLayoutOptions(), doc);
  (void)smart.kind();
  // The look-ahead read on to the deeper line (which does not fit) and laid out the
  // fallback's first element to learn its indentation; it stopped there.
  EXPECT_EQ((std::vector<int>{x1, x2, x3, y}), (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ(renderString(smart), "f\ng");
  EXPECT_EQ((std::vector<int>{x1, x2, x3, y}), (std::vector<int>{1, 1, 0, 1}));

  // When the deeper line fits, the look-ahead goes on to the line back at column 0.
  x1 = x2 = x3 = y = 0;
  const D shortDeep = Union(chr('a') + counting(x1, "c") + Nest(2, D(Line()) + counting(x2, "d")) +
                                D(Line()) + counting(x3, "e"),
                            counting(y, "f"));
  auto smartShort = layoutSmart(defaultLayoutOptions(), shortDeep);
  (void)smartShort.kind();
  EXPECT_EQ((std::vector<int>{x1, x2, x3, y}), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(renderString(smartShort), "ac\n  d\ne");
}

TEST(LayoutFitting, OwnPredicateGetsIndentColumnAndFallbackIndent) {
  std::vector<std::string> seen;
  FittingPredicate<int> p{[&seen](std::int64_t l, std::int64_t c,
                                  const support::Lazy<std::optional<std::int64_t>>& j,
                                  const SimpleDocStream<int>& x) {
    const auto& indent = j.force();
    seen.push_back(std::to_string(l) + "," + std::to_string(c) + "," +
                   (indent ? std::to_string(*indent) : "-") + "," +
                   show(x.kind() == StreamKind::SChar));
    return false;
  }};
  const D doc = Nest(3, D(Line()) + chr('a') + Union(chr('b'), Nest(2, D(Line()) + chr('c'))));
  EXPECT_EQ(renderString(layoutFitting(p, AvailablePerLine(1, 1.0), doc)), "\n   a\n     c");
  EXPECT_EQ(seen, (std::vector<std::string>{"3,4,5,True"}));

  // The unbounded predicate given by hand is the one the layouts use.
  const D choice =
      Union(chr('a') + D(Fail()), chr('b')) + Union(txt(std::string(200, 'c')), chr('d'));
  EXPECT_EQ(layoutFitting(unboundedFittingPredicate<int>(), Unbounded(), choice),
            layoutPretty(LayoutOptions{Unbounded()}, choice));
  EXPECT_EQ(layoutSmart(LayoutOptions{Unbounded()}, choice),
            layoutPretty(LayoutOptions{Unbounded()}, choice));
}

// ---------------------------------------------------------------------------
// Agreement with the independent model
// ---------------------------------------------------------------------------

struct ModelCase {
  const char* doc;
  bool smart;
  std::int64_t lineLength;  // -1: unbounded
  double ribbon;
  const char* stream;
};
const ModelCase modelCases[] = {
#include "LayoutModelCases.inc"
};

// Reads the prefix form of layout_model.py.
D parseDoc(std::istringstream& in) {
  std::string t;
  in >> t;
  switch (t[0]) {
    case 'E': return Empty();
    case 'F': return Fail();
    case 'L': return Line();
    case 'C': return Char(static_cast<char32_t>(std::stoi(t.substr(1))));
    case 'T': {
      const auto colon = t.find(':');
      return Text(std::stoll(t.substr(1, colon - 1)), t.substr(colon + 1));
    }
    case 'A': {
      D a = parseDoc(in);
      return FlatAlt(a, parseDoc(in));
    }
    case '+': {
      D a = parseDoc(in);
      return Cat(a, parseDoc(in));
    }
    case 'U': {
      D a = parseDoc(in);
      return Union(a, parseDoc(in));
    }
    case 'N': {
      const std::int64_t i = std::stoll(t.substr(1));
      return Nest(i, parseDoc(in));
    }
    case '@': {
      const int k = std::stoi(t.substr(1));
      return Annotated(k, parseDoc(in));
    }
    case 'c': return Column([](std::int64_t c) { return txt(std::to_string(c)); });
    case 'n': return Nesting([](std::int64_t i) { return txt(std::to_string(i)); });
    default:
      return WithPageWidth([](const PageWidth& w) {
        return txt(w.kind == PageWidth::Unbounded ? "u" : std::to_string(w.lineLength));
      });
  }
}

std::string tokens(const SimpleDocStream<int>& s) {
  std::string out;
  for (SimpleDocStream<int> at = s;; at = at.rest()) {
    if (!out.empty()) out.push_back(' ');
    switch (at.kind()) {
      case StreamKind::SFail: return out + "F";
      case StreamKind::SEmpty: return out + "E";
      case StreamKind::SChar: out += "c" + std::to_string(at.character()); break;
      case StreamKind::SText: out += "t" + std::to_string(at.textLength()) + ":" + at.text(); break;
      case StreamKind::SLine: out += "l" + std::to_string(at.indentation()); break;
      case StreamKind::SAnnPush: out += "p" + std::to_string(at.annotation()); break;
      case StreamKind::SAnnPop: out += "q"; break;
    }
  }
}

TEST(LayoutModel, AgreesWithTheIndependentModel) {
  int smartDiffers = 0;
  for (const ModelCase& c : modelCases) {
    std::istringstream in(c.doc);
    const D doc = parseDoc(in);
    const LayoutOptions o{c.lineLength < 0 ? Unbounded()
                                           : AvailablePerLine(c.lineLength, c.ribbon)};
    const auto s = c.smart ? layoutSmart(o, doc) : layoutPretty(o, doc);
    EXPECT_EQ(tokens(s), c.stream) << c.doc << (c.smart ? " smart " : " pretty ") << c.lineLength;
    if (c.smart && tokens(layoutPretty(o, doc)) != c.stream) ++smartDiffers;
  }
  // The generated set exercises the cases where the two predicates part.
  EXPECT_GT(smartDiffers, 5);
}

// The text of a token stream in the form above ("c97 t2:ab l2 E").
std::string textOfTokens(const std::string& stream) {
  std::istringstream in(stream);
  std::string out, t;
  while (in >> t) {
    switch (t[0]) {
      case 'c': support::appendUtf8(out, static_cast<char32_t>(std::stoul(t.substr(1)))); break;
      case 't': out += t.substr(t.find(':') + 1); break;
      case 'l': {
        const long indent = std::stol(t.substr(1));
        out += '\n' + std::string(indent > 0 ? static_cast<std::size_t>(indent) : 0, ' ');
        break;
      }
      default: break;
    }
  }
  return out;
}

// Many copies of each generated document joined by hard line breaks: long enough that
// the layouts lay them out in batches, and that the renderers have the layout write
// later batches straight to them. Each copy starts a line of its own at column 0 and
// nothing before a hard line break reads past it, so the model's stream of one copy
// gives the whole: the copies' streams joined by "l0", up to the first SFail. A
// stream is read cell by cell, rendered, and rendered while another handle holds it
// and reads it afterwards (or before).
TEST(LayoutModel, LongDocumentsOfCopiesAgreeWithTheModel) {
  constexpr int copies = 120;
  for (const ModelCase& c : modelCases) {
    // A negative indentation lets the look-ahead read on past a hard line break.
    if (c.smart && std::string(c.doc).find("N-") != std::string::npos) continue;
    std::istringstream in(c.doc);
    const D one = parseDoc(in);
    D doc = one;
    for (int k = 1; k < copies; ++k) doc = Cat(one, Cat(Line(), doc));
    const std::string single(c.stream);
    const bool fails = single.back() == 'F';
    std::string expected = single;
    if (!fails) {
      const std::string body = single.substr(0, single.size() - 1);  // without "E"
      expected.clear();
      for (int k = 0; k < copies; ++k) expected += body + (k + 1 < copies ? "l0 " : "E");
    }
    const LayoutOptions o{c.lineLength < 0 ? Unbounded()
                                           : AvailablePerLine(c.lineLength, c.ribbon)};
    const auto layout = [&] { return c.smart ? layoutSmart(o, doc) : layoutPretty(o, doc); };
    SCOPED_TRACE(std::string(c.doc) + (c.smart ? " smart " : " pretty ") +
                 std::to_string(c.lineLength));
    EXPECT_EQ(tokens(layout()), expected);
    if (fails) continue;
    const std::string text = textOfTokens(expected);
    EXPECT_EQ(renderString(layout()), text);
    const auto rendered = layout();
    EXPECT_EQ(renderString(rendered), text);
    EXPECT_EQ(tokens(rendered), expected) << "read after it was rendered";
    const auto read = layout();
    EXPECT_EQ(tokens(read), expected);
    EXPECT_EQ(renderString(read), text) << "rendered after it was read";
  }
}

// A long stream rendered by one reader and read cell by cell by another, either way
// round: the second reader calls no function of the document, and the first calls
// the same ones at the same columns whichever it is. The words are filled greedily
// (a word goes on the line when it and what sticks to it fit in 80 columns).
TEST(LayoutPretty, TwoReadersOfALongStreamCallEachFunctionOnce) {
  constexpr int parts = 3, words = 3000;
  std::string expected;
  std::int64_t col = 0;
  for (int part = 0; part < parts; ++part)
    for (int w = 0; w < words; ++w) {
      // The last word of a part carries the "@" that follows it.
      const std::int64_t width = w + 1 == words ? 6 : 5;
      if (col + width <= 80) {
        expected += " word";
        col += 5;
      } else {
        expected += "\nword";
        col = 4;
      }
      if (w + 1 == words) {
        expected += "@";
        ++col;
      }
    }
  std::vector<std::vector<std::int64_t>> callsOfEach;
  for (const bool renderFirst : {true, false}) {
    std::vector<std::int64_t> calls;
    D doc = Empty();
    for (int part = 0; part < parts; ++part) {
      D ws = Empty();
      for (int w = 0; w < words; ++w) ws = Cat(ws, group(D(line()) + txt("word")));
      doc = Cat(doc, Cat(ws, Column([&calls](std::int64_t c) {
                            calls.push_back(c);
                            return txt("@");
                          })));
    }
    SCOPED_TRACE(renderFirst ? "rendered first" : "read first");
    const auto s = layoutPretty(width(80), doc);
    const auto byCells = [&s] {
      std::string out;
      for (auto at = s; at.kind() != StreamKind::SEmpty; at = at.rest()) {
        if (at.kind() == StreamKind::SChar) out += static_cast<char>(at.character());
        if (at.kind() == StreamKind::SText) out += at.text();
        if (at.kind() == StreamKind::SLine)
          out += '\n' + std::string(static_cast<std::size_t>(at.indentation()), ' ');
      }
      return out;
    };
    EXPECT_EQ(renderFirst ? renderString(s) : byCells(), expected);
    const std::vector<std::int64_t> afterFirst = calls;
    EXPECT_EQ(renderFirst ? byCells() : renderString(s), expected);
    EXPECT_EQ(calls, afterFirst) << "the second reader called nothing";
    callsOfEach.push_back(calls);
  }
  EXPECT_EQ(callsOfEach[0], callsOfEach[1]);
}

// ---------------------------------------------------------------------------
// Long documents and the text form
// ---------------------------------------------------------------------------

TEST(Layout, LongDocumentsWithoutDeepRecursion) {
  constexpr int n = 1000000;
  // A left-nested chain (the work list grows) and a right-nested one with line breaks.
  D left = chr('x');
  for (int i = 1; i < n; ++i) left = Cat(left, chr('x'));
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions(), left)).size(), std::size_t{n});
  EXPECT_EQ(renderString(layoutCompact(left)).size(), std::size_t{n});

  D lines = Empty();
  for (int i = 0; i < n; ++i) lines = Cat(Line(), lines);
  const auto s = layoutSmart(defaultLayoutOptions(), Nest(2, lines));
  EXPECT_EQ(renderString(s), std::string(n, '\n'));

  D grouped = Empty();
  for (int i = 0; i < n / 10; ++i) grouped = Cat(group(D(line()) + chr('w')), grouped);
  const std::string text = renderString(layoutPretty(defaultLayoutOptions(), grouped));
  EXPECT_EQ(text.size(), std::size_t{n / 10 * 2});
  EXPECT_EQ(text.find('\n'), std::size_t{80});
}

TEST(Layout, ShowOfDocuments) {
  const D doc = group(txt("hello") + D(line()) + txt("world"));
  EXPECT_EQ(show(doc), "hello world");
  std::string out;
  support::showsPrec(out, 11, doc);
  EXPECT_EQ(out, "hello world");
  EXPECT_EQ(show(std::vector<D>{doc, Nest(2, D(Line()) + chr('x'))}), "[hello world,\n  x]");
  EXPECT_EQ(show(std::vector<D>{}), "[]");
  const D wide = group(txt(std::string(80, 'a')) + D(line()) + chr('b'));
  EXPECT_EQ(show(wide), std::string(80, 'a') + "\nb");
}

}  // namespace
