// Docwell/Render/Tutorials/TreeRenderingTutorial.hpp: module
// Docwell.Render.Tutorials.TreeRenderingTutorial, a worked example of a renderer on
// the tree form: five HTML elements as annotations, each region rendered between the
// tags of its element. Page: docs/docwell.md.
//
//   using namespace Docwell::Render::Tutorials::TreeRenderingTutorial;
//   render(layoutPretty(defaultLayoutOptions(), bold(pretty("hi"))))   // "<strong>hi</strong>"
//
// Characters are written as they are: nothing is escaped. The types here are
// distinct from those of the stack-machine example, with the same tags.
#pragma once

#include <string>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/Tutorials/parts/Tags.hpp"
#include "Docwell/Render/Util/SimpleDocTree.hpp"

namespace Docwell::Render::Tutorials::TreeRenderingTutorial {

enum class Color { Red, Green, Blue };

// An HTML element; `color` is read only for Kind::Color.
struct SimpleHtml {
  enum class Kind { Bold, Italics, Color, Paragraph, Headline };
  Kind kind;
  Color color = Color::Red;
};

template <class A>
[[nodiscard]] Internal::Doc<SimpleHtml> bold(const Internal::Doc<A>& d) {
  return Internal::annotate(SimpleHtml{SimpleHtml::Kind::Bold}, d);
}
template <class A>
[[nodiscard]] Internal::Doc<SimpleHtml> italics(const Internal::Doc<A>& d) {
  return Internal::annotate(SimpleHtml{SimpleHtml::Kind::Italics}, d);
}
template <class A>
[[nodiscard]] Internal::Doc<SimpleHtml> color(Color c, const Internal::Doc<A>& d) {
  return Internal::annotate(SimpleHtml{SimpleHtml::Kind::Color, c}, d);
}
template <class A>
[[nodiscard]] Internal::Doc<SimpleHtml> paragraph(const Internal::Doc<A>& d) {
  return Internal::annotate(SimpleHtml{SimpleHtml::Kind::Paragraph}, d);
}
template <class A>
[[nodiscard]] Internal::Doc<SimpleHtml> headline(const Internal::Doc<A>& d) {
  return Internal::annotate(SimpleHtml{SimpleHtml::Kind::Headline}, d);
}

// The opening tag of a, x, the closing tag of a.
[[nodiscard]] std::string encloseInTagFor(const SimpleHtml& a, const std::string& x);

// The HTML of a tree of any shape.
[[nodiscard]] std::string renderTree(const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>& t);

// The HTML of s, by its tree form: a malformed stream raises the conversion's panic
// (uncaught failure, or not fully consumed for unpaired marks) before any text.
[[nodiscard]] std::string render(const Internal::SimpleDocStream<SimpleHtml>& s);

}  // namespace Docwell::Render::Tutorials::TreeRenderingTutorial
