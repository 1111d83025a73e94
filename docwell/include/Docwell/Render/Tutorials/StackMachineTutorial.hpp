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

struct StackMachineExample;
using Color = detail::HtmlTypes<StackMachineExample>::Color;
// An HTML element (Bold, Italics, Color, Paragraph, Headline); `color` is read only for
// Kind::Color.
using SimpleHtml = detail::HtmlTypes<StackMachineExample>::SimpleHtml;

// bold(d), italics(d), color(c, d), paragraph(d), headline(d): d annotated with the
// element.
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Bold> bold{};
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Italics> italics{};
inline constexpr detail::AnnotateWithColor<SimpleHtml> color{};
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Paragraph> paragraph{};
inline constexpr detail::AnnotateWith<SimpleHtml, SimpleHtml::Kind::Headline> headline{};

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
