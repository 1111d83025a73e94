// Docwell/Render/Tutorials/parts/Tags.hpp: the annotation types, annotating functions
// and HTML tags of the two example renderers (part of modules
// Docwell.Render.Tutorials.*; include one of them). Each example instantiates them
// with its own tag type, so the two examples have distinct types of the same shape.
#pragma once

#include <string>
#include <utility>

#include "Docwell/Internal.hpp"

namespace Docwell::Render::Tutorials::detail {

template <class Example>
struct HtmlTypes {
  enum class Color { Red, Green, Blue };

  // An HTML element; `color` is read only for Kind::Color.
  struct SimpleHtml {
    enum class Kind { Bold, Italics, Color, Paragraph, Headline };
    Kind kind;
    HtmlTypes::Color color = HtmlTypes::Color::Red;
  };
};

// d annotated with the element of kind K.
template <class Html, typename Html::Kind K>
struct AnnotateWith {
  template <class A>
  [[nodiscard]] Internal::Doc<Html> operator()(const Internal::Doc<A>& d) const {
    return Internal::annotate(Html{K}, d);
  }
};

// d annotated with the colour c.
template <class Html>
struct AnnotateWithColor {
  template <class A>
  [[nodiscard]] Internal::Doc<Html> operator()(decltype(Html::color) c,
                                               const Internal::Doc<A>& d) const {
    return Internal::annotate(Html{Html::Kind::Color, c}, d);
  }
};

// The opening and closing tag of h.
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
