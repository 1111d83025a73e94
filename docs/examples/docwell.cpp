// The example of docs/docwell.md: build a document, group it, look at both of its
// alternatives, lay it out at two widths, print values and paragraphs, clean a
// document and a stream up, rewrite its annotations, mirror it, and render a
// laid-out stream to a string, an output stream, a tree and HTML.
#include <Docwell.hpp>
#include <Docwell/Internal/Debug.hpp>
#include <Docwell/Render/String.hpp>
#include <Docwell/Render/Text.hpp>
#include <Docwell/Render/Tutorials/TreeRenderingTutorial.hpp>
#include <Docwell/Render/Util/Panic.hpp>
#include <Docwell/Render/Util/SimpleDocTree.hpp>
#include <Docwell/Symbols/Ascii.hpp>
#include <Docwell/Util.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

int main() {
  using namespace Docwell;
  using Docwell::Render::String::renderString;

  // [a, b, c] on one line when it fits, one element per line otherwise.
  Doc<Void> items = encloseSep(Char('['), Char(']'), unsafeTextWithoutNewlines(", "),
                                     {Char('a'), Char('b'), Char('c')});
  Doc<Void> grouped = items.first();  // the group inside, before the closing bracket
  bool ok = grouped.kind() == DocKind::Union;

  // The fitting test reads a candidate only up to its first line break.
  SimpleDocStream<Void> s = SText(5, "hello", SLine(2, SText(5, "world", SEmpty())));
  ok = ok && fits(5, s) && !fits(4, s) && firstLineIndent(SLine(2, SEmpty())) == 2;
  ok = ok && renderString(s) == "hello\n  world";

  // Laying out: the list fits at 80 columns and breaks at 5.
  ok = ok && renderString(layoutPretty(defaultLayoutOptions(), items)) == "[a, b, c]";
  ok = ok && renderString(layoutPretty(LayoutOptions{AvailablePerLine(5, 1.0)}, items)) ==
                 "[a\n, b\n, c]";
  ok = ok && support::show(group(Cat(unsafeTextWithoutNewlines("hello"), line()))) == "hello ";

  // Values become documents; a list breaks one element per line when it must.
  const auto at = [](std::int64_t width, const Doc<Void>& d) {
    return renderString(layoutPretty(LayoutOptions{AvailablePerLine(width, 1.0)}, d));
  };
  ok = ok && at(80, pretty(std::vector<int>{1, 2, 3})) == "[1, 2, 3]";
  ok = ok && at(5, pretty(std::vector<int>{1, 2, 3})) == "[ 1\n, 2\n, 3 ]";
  ok = ok && at(80, pretty(std::pair{-5, true})) == "(-5, True)";
  ok = ok && at(80, Docwell::Symbols::Ascii::parens(pretty(0.1))) == "(0.1)";

  // A paragraph fills its lines; fusion joins texts; trailing spaces can be dropped.
  ok = ok && at(7, Docwell::Util::reflow("one two six")) == "one two\nsix";
  ok = ok &&
       fuse(FusionDepth::Shallow, Cat(Char('a'), Cat(Char('b'), Empty()))).kind() == DocKind::Text;
  ok = ok &&
       renderString(removeTrailingWhitespace(SChar(U'a', SText(2, "  ", SLine(2, SEmpty()))))) ==
           "a\n";

  // Annotations become marks in the stream; they can be rewritten or removed.
  Doc<int> marked = annotate(7, Text(2, "hi"));
  ok = ok && support::show(layoutPretty(defaultLayoutOptions(), marked)) ==
                 "SAnnPush 7 (SText 2 \"hi\" (SAnnPop SEmpty))";
  Doc<int> doubled = alterAnnotations([](int n) { return std::vector<int>{n, n * 2}; }, marked);
  ok = ok && sum(layoutPretty(defaultLayoutOptions(), doubled)) == 21;
  ok = ok && support::show(layoutCompact(marked)) == "SText 2 \"hi\" SEmpty";

  // The mirror shows the tree the combinators built.
  ok = ok && support::show(Docwell::Internal::Debug::diag(Cat(Char(U'a'), Text(2, "bc")))) ==
                 "Cat (Char 'a') (Text 2 \"bc\")";

  // A failed layout in a stream is a bug of the layout: rendering it raises.
  std::string out;
  try {
    renderShowS(SChar(U'a', SFail())).appendTo(out);
    ok = false;
  } catch (const support::FatalError&) {
    ok = ok && out == "a";
  }

  // Rendering to an output stream, to a tree, and to HTML.
  std::ostringstream o;
  Docwell::Render::Text::hPutDoc(o, Cat(Text(2, "hi"), Nest(2, Cat(hardline(), Char(U'x')))));
  ok = ok && o.str() == "hi\n  x";
  namespace Tree = Docwell::Render::Util::SimpleDocTree;
  ok = ok && Tree::treeForm(layoutPretty(defaultLayoutOptions(), marked)) ==
                 Tree::STAnn<int>(7, Tree::STText<int>(2, "hi"));
  namespace Html = Docwell::Render::Tutorials::TreeRenderingTutorial;
  ok = ok && Html::render(layoutPretty(defaultLayoutOptions(), Html::bold(Text(2, "hi")))) ==
                 "<strong>hi</strong>";

  std::puts(ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
