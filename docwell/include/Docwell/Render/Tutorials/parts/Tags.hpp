// Docwell/Render/Tutorials/parts/Tags.hpp: the HTML tags of the two example
// renderers (part of modules Docwell.Render.Tutorials.*; include one of them). Each
// example has its own annotation type of the same shape; the tag texts are shared.
#pragma once

#include <string>
#include <utility>

namespace Docwell::Render::Tutorials::detail {

// The opening and closing tag of an annotation h whose type has the alternatives
// Bold, Italics, Color, Paragraph, Headline and a colour Red, Green or Blue.
template <class Html>
[[nodiscard]] std::pair<std::string, std::string> tagsOf(const Html& h) {
  using K = typename Html::Kind;
  using C = decltype(h.color);
  switch (h.kind) {
    case K::Bold: return {"<strong>", "</strong>"};
    case K::Italics: return {"<em>", "</em>"};
    case K::Color: {
      const char* code = h.color == C::Red ? "#f00" : h.color == C::Green ? "#0f0" : "#00f";
      return {std::string("<span style=\"color: ") + code + "\">", "</span>"};
    }
    case K::Paragraph: return {"<p>", "</p>"};
    case K::Headline: break;
  }
  return {"<h1>", "</h1>"};
}

}  // namespace Docwell::Render::Tutorials::detail
