// Tests of the two example HTML renderers: exact tags and messages, agreement of the
// two on random well-formed documents, and Python's html.parser reading the output
// back to the document's plain text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Render/Tutorials/StackMachineTutorial.hpp"
#include "Docwell/Render/Tutorials/TreeRenderingTutorial.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Raised.hpp"

namespace {

using namespace Docwell::Internal;
namespace Panic = Docwell::Render::Util::Panic;
namespace St = Docwell::Render::Tutorials::StackMachineTutorial;
namespace Tr = Docwell::Render::Tutorials::TreeRenderingTutorial;

using docwell_test::messageOf;

// The annotating functions of one example, reached by its annotation type.
template <class Html>
struct Api;
// Each example has its own namespace and annotation type, so a generic lambda cannot call bold or
// color without knowing which one it serves. The macro makes one Api specialization per namespace,
// and the wrappers take Doc<Html>, so an unannotated Doc<Void> argument is converted at the call.
#define DOCWELL_HTML_API(NS)                                                        \
  template <>                                                                       \
  struct Api<NS::SimpleHtml> {                                                      \
    using Html = NS::SimpleHtml;                                                    \
    using Color = NS::Color;                                                        \
    static Doc<Html> bold(const Doc<Html>& d) { return NS::bold(d); }               \
    static Doc<Html> italics(const Doc<Html>& d) { return NS::italics(d); }         \
    static Doc<Html> color(Color c, const Doc<Html>& d) { return NS::color(c, d); } \
    static Doc<Html> paragraph(const Doc<Html>& d) { return NS::paragraph(d); }     \
    static Doc<Html> headline(const Doc<Html>& d) { return NS::headline(d); }       \
    static std::string render(const Doc<Html>& d) {                                 \
      return NS::render(layoutPretty(defaultLayoutOptions(), d));                   \
    }                                                                               \
  };
// Both specializations must be declared before a test instantiates Api for their annotation types.
DOCWELL_HTML_API(St)
DOCWELL_HTML_API(Tr)
#undef DOCWELL_HTML_API

template <class Html>
SimpleDocStream<Html> laidOut(const Doc<Html>& d) {
  return layoutPretty(defaultLayoutOptions(), d);
}

// Both renderers on the document that make builds from one example's functions.
template <class Make>
std::pair<std::string, std::string> bothOn(Make make) {
  // The Api objects are empty and serve only as tags: make reads the namespace's types and
  // functions from the argument's type. The first result comes from the stack machine, the second
  // from the tree renderer.
  return {Api<St::SimpleHtml>::render(make(Api<St::SimpleHtml>{})),
          Api<Tr::SimpleHtml>::render(make(Api<Tr::SimpleHtml>{}))};
}

TEST(HtmlExamples, ExactTags) {
  // Void carries no annotations, so this one document can be embedded in documents of either
  // annotation type.
  const Doc<Void> x = Text(1, "x");
  struct Case {
    const char* what;
    std::pair<std::string, std::string> got;
    std::string expected;
  };
  auto make = [&](auto f) { return bothOn(f); };
  // Both renderers run while this table is being built, so an exception in one row ends the test
  // before anything is compared.
  const std::vector<Case> cases = {
      {"bold", make([&](auto a) { return a.bold(x); }), "<strong>x</strong>"},
      {"green", make([&](auto a) { return a.color(decltype(a)::Color::Green, x); }),
       "<span style=\"color: #0f0\">x</span>"},
      {"blue and red", make([&](auto a) {
         // Siblings do not share a tag: the blue span is closed before the red one opens.
         return Cat(a.color(decltype(a)::Color::Blue, x), a.color(decltype(a)::Color::Red, x));
       }),
       "<span style=\"color: #00f\">x</span><span style=\"color: #f00\">x</span>"},
      {"nesting closes in reverse", make([&](auto a) { return a.bold(a.italics(x)); }),
       "<strong><em>x</em></strong>"},
      {"paragraph and headline",
       make([&](auto a) { return Cat(a.headline(x), a.paragraph(Empty())); }), "<h1>x</h1><p></p>"},
      {"no escaping", make([&](auto a) { return a.bold(Text(4, "<&\">")); }),
       "<strong><&\"></strong>"},
      {"lines", make([&](auto a) {
         // Without an annotation nothing here names the example's type, so the result is converted
         // explicitly. Only the first line break lies inside the Nest, hence two spaces before the
         // second x and none before the third.
         return Doc<typename decltype(a)::Html>(
             Cat(Nest(2, Cat(x, Cat(Line(), x))), Cat(Line(), x)));
       }),
       "x\n  x\nx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.first, c.expected) << c.what;
    EXPECT_EQ(c.got.second, c.expected) << c.what;
  }
  // An empty stream handed over directly must give no output and raise nothing.
  EXPECT_EQ(St::render(SimpleDocStream<St::SimpleHtml>(SEmpty())), "");
  EXPECT_EQ(Tr::render(SimpleDocStream<Tr::SimpleHtml>(SEmpty())), "");
}

TEST(HtmlExamples, MalformedStreams) {
  // The expected messages are obtained by calling the panic functions themselves, so rewording one
  // there does not break this test. The unpaired styles text is spelled out below because it
  // contains a count.
  const std::string uncaught = messageOf(Panic::panicUncaughtFail);
  const std::string unconsumed = messageOf(Panic::panicInputNotFullyConsumed);
  const std::string poppedEmpty = messageOf(Panic::panicPoppedEmpty);
  using SS = SimpleDocStream<St::SimpleHtml>;
  using TS = SimpleDocStream<Tr::SimpleHtml>;
  const St::SimpleHtml sb{St::SimpleHtml::Kind::Bold};
  const Tr::SimpleHtml tb{Tr::SimpleHtml::Kind::Bold};
  struct Case {
    const char* what;
    // The call is stored rather than made, so that what it raises surfaces inside messageOf and
    // not while the table is built.
    std::function<void()> run;
    std::string message;
  };
  // The streams are assembled by hand to get pushes and pops that do not match. The stack renderer
  // tells the two faults apart and counts the open styles, while the tree renderer reports
  // unconsumed input for both. SFail gives the same message in either.
  const std::vector<Case> cases = {
      {"stack: one open", [&] { (void)St::render(SAnnPush(sb, SChar(U'x', SS(SEmpty())))); },
       "There are 1 unpaired styles! Please report this as a bug."},
      {"stack: two open", [&] { (void)St::render(SAnnPush(sb, SAnnPush(sb, SS(SEmpty())))); },
       "There are 2 unpaired styles! Please report this as a bug."},
      {"stack: stray end", [&] { (void)St::render(SAnnPop(SS(SEmpty()))); }, poppedEmpty},
      {"stack: failure", [&] { (void)St::render(SChar(U'a', SS(SFail()))); }, uncaught},
      {"tree: one open", [&] { (void)Tr::render(SAnnPush(tb, SChar(U'x', TS(SEmpty())))); },
       unconsumed},
      {"tree: stray end", [&] { (void)Tr::render(SAnnPop(TS(SEmpty()))); }, unconsumed},
      {"tree: failure", [&] { (void)Tr::render(SChar(U'a', TS(SFail()))); }, uncaught},
  };
  for (const Case& c : cases) EXPECT_EQ(messageOf(c.run), c.message) << c.what;
}

// A random well-formed document over one namespace's annotations: texts, characters,
// line breaks, groups, nesting and all five elements.
template <class Html>
Doc<Html> randomDoc(std::mt19937& g, int depth) {
  using A = Api<Html>;
  // At depth 0 only the three leaf cases can be drawn. Cases 3 to 8 recurse with depth - 1, so the
  // recursion ends.
  const int pick = static_cast<int>(g() % (depth > 0 ? 9 : 3));
  // No word contains <, > or &, since the renderers do not escape and the HTML parser would take
  // such text for markup.
  static const std::vector<std::string> words = {"alpha", "b", "\u00e9t\u00e9", "\u4e2d\u6587",
                                                 "x y"};
  switch (pick) {
    case 0: {
      const std::string& w = words[g() % words.size()];
      // The length passed is the byte count, 5 for the three letters of the third word. It affects
      // only where lines break, and equally for both renderers.
      return Text(static_cast<std::int64_t>(w.size()), w);
    }
    // The remainder is 0 to 2, so the index never reaches the literal's terminator.
    case 1: return Char(U"a.\u00fc"[g() % 3]);
    // This is a line break that becomes a space when an enclosing group is flattened.
    case 2: return Doc<Html>(FlatAlt(Line(), Char(U' ')));
    case 3: return Cat(randomDoc<Html>(g, depth - 1), randomDoc<Html>(g, depth - 1));
    case 4: return group(randomDoc<Html>(g, depth - 1));
    case 5: return Nest(static_cast<std::int64_t>(g() % 4), randomDoc<Html>(g, depth - 1));
    // Comparing the outputs relies on the values 0 to 2 meaning the same colours in both
    // namespaces.
    case 6: return A::color(static_cast<typename A::Color>(g() % 3), randomDoc<Html>(g, depth - 1));
    // The wrappers in Api have identical signatures, which lets the conditional pick one as a
    // plain function.
    case 7: return (g() % 2 ? A::bold : A::italics)(randomDoc<Html>(g, depth - 1));
    default: return (g() % 2 ? A::paragraph : A::headline)(randomDoc<Html>(g, depth - 1));
  }
}

TEST(HtmlExamples, BothAgreeAndHtmlParserReadsBackThePlainText) {
  std::vector<std::string> html, plain;
  for (unsigned seed = 0; seed < 200; ++seed) {
    // Two generators with one seed draw the same numbers, so the documents have the same shape and
    // differ only in annotation type.
    std::mt19937 gs(seed), gt(seed);
    const auto ds = randomDoc<St::SimpleHtml>(gs, 6);
    const auto dt = randomDoc<Tr::SimpleHtml>(gt, 6);
    const std::string a = St::render(laidOut(ds));
    EXPECT_EQ(a, Tr::render(laidOut(dt))) << seed;
    html.push_back(a);
    // The reference text comes from the same layout with its annotations removed, so its line
    // breaks match those in the HTML.
    plain.push_back(Docwell::Render::String::renderString(unAnnotateS(laidOut(ds))));
  }
  // One document per file; the parser's text data is written next to each.
  const std::string dir = testing::TempDir();
  // The temporary stream is closed at the end of each statement, so the file is complete before
  // Python opens it.
  for (std::size_t i = 0; i < html.size(); ++i)
    std::ofstream(dir + "docwell_html_" + std::to_string(i)) << html[i];
  // The parser may deliver text in several pieces, so they are collected and joined, and close()
  // hands over what is still buffered. The empty newline argument keeps line feeds untranslated on
  // writing.
  const std::string script =
      "import html.parser,sys\n"
      "class P(html.parser.HTMLParser):\n"
      "  def __init__(s): super().__init__(convert_charrefs=True); s.out=[]\n"
      "  def handle_data(s,d): s.out.append(d)\n"
      "for i in range(int(sys.argv[2])):\n"
      "  f=sys.argv[1]+'docwell_html_'+str(i)\n"
      "  p=P(); p.feed(open(f,encoding='utf-8').read()); p.close()\n"
      "  open(f+'.text','w',encoding='utf-8',newline='').write(''.join(p.out))\n";
  std::ofstream(dir + "docwell_html.py") << script;
  const std::string command =
      "python3 " + dir + "docwell_html.py " + dir + " " + std::to_string(html.size());
  // A failed run leaves no usable .text files, so the test stops here instead of reporting every
  // document as different.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (std::size_t i = 0; i < html.size(); ++i) {
    std::ifstream in(dir + "docwell_html_" + std::to_string(i) + ".text", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), plain[i]) << html[i];
  }
}

// renderTree writes what enclosing each region's rendered content in its tags gives,
// for trees of any shape, and in linear time however deep the regions nest.
TEST(HtmlExamples, TreeRendererOnTreesOfAnyShape) {
  namespace U = Docwell::Render::Util::SimpleDocTree;
  using H = Tr::SimpleHtml;
  using T = U::SimpleDocTree<H>;
  const H bold{H::Kind::Bold}, blue{H::Kind::Color, Tr::Color::Blue};
  // The reference result: text passes through unchanged and each annotated region's finished
  // string is wrapped in its tags.
  auto enclosed = [](const T& t) {
    return U::renderSimplyDecorated<std::string>([](const std::string& x) { return x; },
                                                 Tr::encloseInTagFor, t);
  };
  std::vector<T> parts;
  parts.push_back(U::STAnn<H>(bold, U::STConcat<H>({})));
  // A negative indentation must give a bare line break without spaces.
  parts.push_back(U::STLine<H>(-2));
  // The recorded length 9 disagrees with the four characters on purpose: only the text may reach
  // the output.
  parts.push_back(U::STAnn<H>(blue, U::STAnn<H>(bold, U::STText<H>(9, "a<&b"))));
  parts.push_back(U::STEmpty<H>());
  parts.push_back(U::STConcat<H>({U::STChar<H>(U'c'), U::STLine<H>(3)}));
  const T mixed = U::STConcat<H>(std::move(parts));
  EXPECT_EQ(Tr::renderTree(mixed),
            "<strong></strong>\n<span style=\"color: #00f\"><strong>a<&b</strong></span>c\n   ");
  EXPECT_EQ(Tr::renderTree(mixed), enclosed(mixed));
  T deep = U::STChar<H>(U'x');
  // Even passes add blue and odd ones bold, so the last pass, 99999, makes bold the outermost
  // region.
  for (int i = 0; i < 100000; ++i) deep = U::STAnn<H>(i % 2 ? bold : blue, std::move(deep));
  const std::string html = Tr::renderTree(deep);
  // The tag pairs are 17 and 33 characters long, so 50000 of each plus the single x give 2500001.
  EXPECT_EQ(html.size(), 1 + 50000 * (std::string("<strong></strong>").size() +
                                      std::string("<span style=\"color: #00f\"></span>").size()));
  EXPECT_EQ(html.substr(0, 8), "<strong>");
  EXPECT_EQ(html.substr(html.size() - 9), "</strong>");
}

}  // namespace
