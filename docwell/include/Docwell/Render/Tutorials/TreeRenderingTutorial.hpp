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

struct TreeExample;
using Color = detail::HtmlTypes<TreeExample>::Color;
// An HTML element (Bold, Italics, Color, Paragraph, Headline); `color` is read only for
// Kind::Color.
using SimpleHtml = detail::HtmlTypes<TreeExample>::SimpleHtml;

// bold(d), italics(d), color(c, d), paragraph(d), headline(d): d annotated with the
// element.
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Bold> bold{};
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Italics> italics{};
inline constexpr detail::AnnotateWithColor<SimpleHtml> color{};
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Paragraph> paragraph{};
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Headline> headline{};

// The opening tag of a, x, the closing tag of a.
[[nodiscard]] std::string encloseInTagFor(const SimpleHtml& a, const std::string& x);

// The HTML of a tree of any shape, written in one pass (linear however deep the
// regions nest).
[[nodiscard]] std::string renderTree(const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>& t);

// The HTML of s, by its tree form: a malformed stream raises the conversion's panic
// (uncaught failure, or not fully consumed for unpaired marks) before any text.
[[nodiscard]] std::string render(const Internal::SimpleDocStream<SimpleHtml>& s);

}  // namespace Docwell::Render::Tutorials::TreeRenderingTutorial
