// Docwell/Symbols/Unicode.hpp: module Docwell.Symbols.Unicode, typographic quotes, guillemets and a
// few signs as documents, and the quoting enclosers. Page: docs/docwell.md.
//
//   using namespace Docwell::Symbols::Unicode;
//   d6699quotes(Text(2, "hi"))         // U+201C hi U+201D
//   dGuillemetsIn(Char('x'))           // U+00BB x U+00AB: the marks point at the text
//
// Each symbol is one shared Char document, built on first use; each encloser puts
// a document between its two symbols as Cat(open, Cat(x, close)), adding nothing else.
#pragma once

#include "Docwell/Internal.hpp"

namespace Docwell::Symbols::Unicode {

[[nodiscard]] Internal::Doc<Internal::Void> b99dquote();  // double low-9 quotation mark
[[nodiscard]] Internal::Doc<Internal::Void> t66dquote();  // left double quotation mark
[[nodiscard]] Internal::Doc<Internal::Void> t99dquote();  // right double quotation mark
[[nodiscard]] Internal::Doc<Internal::Void> b9quote();    // single low-9 quotation mark
[[nodiscard]] Internal::Doc<Internal::Void> t6quote();    // left single quotation mark
[[nodiscard]] Internal::Doc<Internal::Void> t9quote();    // right single quotation mark
[[nodiscard]] Internal::Doc<Internal::Void>
rdGuillemet();  // right-pointing double angle quotation mark
[[nodiscard]] Internal::Doc<Internal::Void>
ldGuillemet();  // left-pointing double angle quotation mark
[[nodiscard]] Internal::Doc<Internal::Void>
rsGuillemet();  // single right-pointing angle quotation mark
[[nodiscard]] Internal::Doc<Internal::Void>
lsGuillemet();                                         // single left-pointing angle quotation mark
[[nodiscard]] Internal::Doc<Internal::Void> bullet();  // bullet
[[nodiscard]] Internal::Doc<Internal::Void> endash();  // en dash
[[nodiscard]] Internal::Doc<Internal::Void> euro();    // euro sign
[[nodiscard]] Internal::Doc<Internal::Void> cent();    // cent sign
[[nodiscard]] Internal::Doc<Internal::Void> yen();     // yen sign
[[nodiscard]] Internal::Doc<Internal::Void> pound();   // pound sign

template <class A>
[[nodiscard]] Internal::Doc<A> d9966quotes(const Internal::Doc<A>& x) {
  return Internal::enclose(b99dquote(), t66dquote(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> d6699quotes(const Internal::Doc<A>& x) {
  return Internal::enclose(t66dquote(), t99dquote(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> s96quotes(const Internal::Doc<A>& x) {
  return Internal::enclose(b9quote(), t6quote(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> s69quotes(const Internal::Doc<A>& x) {
  return Internal::enclose(t6quote(), t9quote(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> dGuillemetsIn(const Internal::Doc<A>& x) {
  return Internal::enclose(rdGuillemet(), ldGuillemet(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> dGuillemetsOut(const Internal::Doc<A>& x) {
  return Internal::enclose(ldGuillemet(), rdGuillemet(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> sGuillemetsIn(const Internal::Doc<A>& x) {
  return Internal::enclose(rsGuillemet(), lsGuillemet(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> sGuillemetsOut(const Internal::Doc<A>& x) {
  return Internal::enclose(lsGuillemet(), rsGuillemet(), x);
}

}  // namespace Docwell::Symbols::Unicode
