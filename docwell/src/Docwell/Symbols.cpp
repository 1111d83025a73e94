// The shared symbol documents of Docwell.Symbols.Ascii and Docwell.Symbols.Unicode.
#include "Docwell/Symbols/Ascii.hpp"
#include "Docwell/Symbols/Unicode.hpp"

namespace Docwell::Symbols {

using Internal::Doc;
using Internal::Void;

namespace Ascii {

Doc<Void> squote() {
  static const Doc<Void> d = Internal::Char(U'\x27');
  return d;
}
Doc<Void> dquote() {
  static const Doc<Void> d = Internal::Char(U'\x22');
  return d;
}
Doc<Void> lparen() {
  static const Doc<Void> d = Internal::Char(U'\x28');
  return d;
}
Doc<Void> rparen() {
  static const Doc<Void> d = Internal::Char(U'\x29');
  return d;
}
Doc<Void> langle() {
  static const Doc<Void> d = Internal::Char(U'\x3C');
  return d;
}
Doc<Void> rangle() {
  static const Doc<Void> d = Internal::Char(U'\x3E');
  return d;
}
Doc<Void> lbracket() {
  static const Doc<Void> d = Internal::Char(U'\x5B');
  return d;
}
Doc<Void> rbracket() {
  static const Doc<Void> d = Internal::Char(U'\x5D');
  return d;
}
Doc<Void> lbrace() {
  static const Doc<Void> d = Internal::Char(U'\x7B');
  return d;
}
Doc<Void> rbrace() {
  static const Doc<Void> d = Internal::Char(U'\x7D');
  return d;
}
Doc<Void> semi() {
  static const Doc<Void> d = Internal::Char(U'\x3B');
  return d;
}
Doc<Void> colon() {
  static const Doc<Void> d = Internal::Char(U'\x3A');
  return d;
}
Doc<Void> comma() {
  static const Doc<Void> d = Internal::Char(U'\x2C');
  return d;
}
Doc<Void> space() { return Internal::space(); }
Doc<Void> dot() {
  static const Doc<Void> d = Internal::Char(U'\x2E');
  return d;
}
Doc<Void> slash() {
  static const Doc<Void> d = Internal::Char(U'\x2F');
  return d;
}
// The document of the one-character text holding a backslash: a Char.
Doc<Void> backslash() {
  static const Doc<Void> d = Internal::fromString("\\");
  return d;
}
Doc<Void> equals() {
  static const Doc<Void> d = Internal::Char(U'\x3D');
  return d;
}
Doc<Void> pipe() {
  static const Doc<Void> d = Internal::Char(U'\x7C');
  return d;
}

}  // namespace Ascii

namespace Unicode {

Doc<Void> b99dquote() {
  static const Doc<Void> d = Internal::Char(U'\x201E');
  return d;
}
Doc<Void> t66dquote() {
  static const Doc<Void> d = Internal::Char(U'\x201C');
  return d;
}
Doc<Void> t99dquote() {
  static const Doc<Void> d = Internal::Char(U'\x201D');
  return d;
}
Doc<Void> b9quote() {
  static const Doc<Void> d = Internal::Char(U'\x201A');
  return d;
}
Doc<Void> t6quote() {
  static const Doc<Void> d = Internal::Char(U'\x2018');
  return d;
}
Doc<Void> t9quote() {
  static const Doc<Void> d = Internal::Char(U'\x2019');
  return d;
}
Doc<Void> rdGuillemet() {
  static const Doc<Void> d = Internal::Char(U'\xBB');
  return d;
}
Doc<Void> ldGuillemet() {
  static const Doc<Void> d = Internal::Char(U'\xAB');
  return d;
}
Doc<Void> rsGuillemet() {
  static const Doc<Void> d = Internal::Char(U'\x203A');
  return d;
}
Doc<Void> lsGuillemet() {
  static const Doc<Void> d = Internal::Char(U'\x2039');
  return d;
}
Doc<Void> bullet() {
  static const Doc<Void> d = Internal::Char(U'\x2022');
  return d;
}
Doc<Void> endash() {
  static const Doc<Void> d = Internal::Char(U'\x2013');
  return d;
}
Doc<Void> euro() {
  static const Doc<Void> d = Internal::Char(U'\x20AC');
  return d;
}
Doc<Void> cent() {
  static const Doc<Void> d = Internal::Char(U'\xA2');
  return d;
}
Doc<Void> yen() {
  static const Doc<Void> d = Internal::Char(U'\xA5');
  return d;
}
Doc<Void> pound() {
  static const Doc<Void> d = Internal::Char(U'\xA3');
  return d;
}

}  // namespace Unicode
}  // namespace Docwell::Symbols
