// Docwell/Render/Tutorials/StackMachineTutorial.hpp: module
// Docwell.Render.Tutorials.StackMachineTutorial, a worked example of a renderer on the
// style stack machine: five HTML elements as annotations, written as tags around
// their regions. Page: docs/docwell.md.
//
//   using namespace Docwell::Render::Tutorials::StackMachineTutorial;
//   render(layoutPretty(defaultLayoutOptions(), bold(pretty("hi"))))   // "<strong>hi</strong>"
//
// Characters are written as they are: nothing is escaped.
#pragma once

#include <string>
#include <utility>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/Tutorials/parts/Tags.hpp"
#include "Docwell/Render/Util/StackMachine.hpp"
#include "support/Unit.hpp"

namespace Docwell::Render::Tutorials::StackMachineTutorial {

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

// The opening and the closing tag of a.
[[nodiscard]] inline std::pair<std::string, std::string> htmlTag(const SimpleHtml& a) {
  return detail::tagsOf(a);
}

using Machine = Util::StackMachine::StackMachine<std::string, SimpleHtml>;

// The machine that writes the HTML of s: an SAnnPush pushes its element and writes
// the opening tag, an SAnnPop pops the innermost open element (the popped-empty
// panic when none is open) and writes its closing tag, an SFail raises the
// uncaught-failure panic. Regions left open at the end stay on the stack. The
// machine walks the stream in a loop, so a long stream needs no deep call chain.
[[nodiscard]] Machine renderStackMachine(const Internal::SimpleDocStream<SimpleHtml>& s);

// The HTML of s. Every check is made before any text is returned: an SFail raises
// the uncaught-failure panic, a stray SAnnPop the popped-empty panic, and n regions
// left open the error "There are n unpaired styles! Please report this as a bug.".
[[nodiscard]] std::string render(const Internal::SimpleDocStream<SimpleHtml>& s);

}  // namespace Docwell::Render::Tutorials::StackMachineTutorial
