// Docwell/Symbols/Ascii.hpp: module Docwell.Symbols.Ascii, the ASCII punctuation documents and the
// enclosers made of them. Page: docs/docwell.md.
//
//   using namespace Docwell::Symbols::Ascii;
//   parens(Char('x'))                  // "(x)"
//   hcat<Void>({lbrace(), comma(), rbrace()})   // "{,}"
//
// Each symbol is one shared Char document, built on first use; each encloser puts
// a document between its two symbols as Cat(open, Cat(x, close)), adding nothing else.
#pragma once

#include "Docwell/Internal.hpp"

namespace Docwell::Symbols::Ascii {

[[nodiscard]] Internal::Doc<Internal::Void> squote();     // "'"
[[nodiscard]] Internal::Doc<Internal::Void> dquote();     // '"'
[[nodiscard]] Internal::Doc<Internal::Void> lparen();     // '('
[[nodiscard]] Internal::Doc<Internal::Void> rparen();     // ')'
[[nodiscard]] Internal::Doc<Internal::Void> langle();     // '<'
[[nodiscard]] Internal::Doc<Internal::Void> rangle();     // '>'
[[nodiscard]] Internal::Doc<Internal::Void> lbracket();   // '['
[[nodiscard]] Internal::Doc<Internal::Void> rbracket();   // ']'
[[nodiscard]] Internal::Doc<Internal::Void> lbrace();     // '{'
[[nodiscard]] Internal::Doc<Internal::Void> rbrace();     // '}'
[[nodiscard]] Internal::Doc<Internal::Void> semi();       // ';'
[[nodiscard]] Internal::Doc<Internal::Void> colon();      // ':'
[[nodiscard]] Internal::Doc<Internal::Void> comma();      // ','
[[nodiscard]] Internal::Doc<Internal::Void> space();      // one space
[[nodiscard]] Internal::Doc<Internal::Void> dot();        // '.'
[[nodiscard]] Internal::Doc<Internal::Void> slash();      // '/'
[[nodiscard]] Internal::Doc<Internal::Void> backslash();  // '\\'
[[nodiscard]] Internal::Doc<Internal::Void> equals();     // '='
[[nodiscard]] Internal::Doc<Internal::Void> pipe();       // '|'

template <class A>
[[nodiscard]] Internal::Doc<A> squotes(const Internal::Doc<A>& x) {
  return Internal::enclose(squote(), squote(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> dquotes(const Internal::Doc<A>& x) {
  return Internal::enclose(dquote(), dquote(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> parens(const Internal::Doc<A>& x) {
  return Internal::enclose(lparen(), rparen(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> angles(const Internal::Doc<A>& x) {
  return Internal::enclose(langle(), rangle(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> brackets(const Internal::Doc<A>& x) {
  return Internal::enclose(lbracket(), rbracket(), x);
}
template <class A>
[[nodiscard]] Internal::Doc<A> braces(const Internal::Doc<A>& x) {
  return Internal::enclose(lbrace(), rbrace(), x);
}

}  // namespace Docwell::Symbols::Ascii
