// The shared symbol documents of Docwell.Symbols.Ascii and Docwell.Symbols.Unicode.
#include "Docwell/Symbols/Ascii.hpp"
#include "Docwell/Symbols/Unicode.hpp"

namespace Docwell::Symbols {

using Internal::Doc;
using Internal::Void;

namespace {
// The one Char document of c, built on first use.
template <char32_t C>
Doc<Void> shared() {
  // Each code point C instantiates its own function and so its own static: comma() and colon()
  // hold separate documents, while repeated calls of comma() return the same one. Concurrent first
  // calls are safe for the static, since C++ lets one thread build it while the others wait.
  static const Doc<Void> d = Internal::Char(C);
  return d;
}
}  // namespace

namespace Ascii {

Doc<Void> squote() { return shared<U'\''>(); }
Doc<Void> dquote() { return shared<U'"'>(); }
Doc<Void> lparen() { return shared<U'('>(); }
Doc<Void> rparen() { return shared<U')'>(); }
Doc<Void> langle() { return shared<U'<'>(); }
Doc<Void> rangle() { return shared<U'>'>(); }
Doc<Void> lbracket() { return shared<U'['>(); }
Doc<Void> rbracket() { return shared<U']'>(); }
Doc<Void> lbrace() { return shared<U'{'>(); }
Doc<Void> rbrace() { return shared<U'}'>(); }
Doc<Void> semi() { return shared<U';'>(); }
Doc<Void> colon() { return shared<U':'>(); }
Doc<Void> comma() { return shared<U','>(); }
// Taken from Internal rather than from shared, so this name adds no second static for the space.
Doc<Void> space() { return Internal::space(); }
Doc<Void> dot() { return shared<U'.'>(); }
Doc<Void> slash() { return shared<U'/'>(); }
// The document of the one-character text holding a backslash: a Char.
Doc<Void> backslash() {
  // Needs a static of its own because it is built from a string and does not pass through shared.
  static const Doc<Void> d = Internal::fromString("\\");
  return d;
}
Doc<Void> equals() { return shared<U'='>(); }
Doc<Void> pipe() { return shared<U'|'>(); }

}  // namespace Ascii

namespace Unicode {

Doc<Void> b99dquote() { return shared<U'\x201E'>(); }
Doc<Void> t66dquote() { return shared<U'\x201C'>(); }
Doc<Void> t99dquote() { return shared<U'\x201D'>(); }
// U+201A looks like a comma but is a different character from the U+002C of Ascii::comma.
Doc<Void> b9quote() { return shared<U'\x201A'>(); }
Doc<Void> t6quote() { return shared<U'\x2018'>(); }
Doc<Void> t9quote() { return shared<U'\x2019'>(); }
// With the U prefix the escape is a code point, not a byte: \xBB is U+00BB, the mark », which
// takes two bytes in UTF-8.
Doc<Void> rdGuillemet() { return shared<U'\xBB'>(); }
Doc<Void> ldGuillemet() { return shared<U'\xAB'>(); }
Doc<Void> rsGuillemet() { return shared<U'\x203A'>(); }
Doc<Void> lsGuillemet() { return shared<U'\x2039'>(); }
Doc<Void> bullet() { return shared<U'\x2022'>(); }
// U+2013, wider than the ASCII hyphen U+002D and not interchangeable with it.
Doc<Void> endash() { return shared<U'\x2013'>(); }
Doc<Void> euro() { return shared<U'\x20AC'>(); }
Doc<Void> cent() { return shared<U'\xA2'>(); }
Doc<Void> yen() { return shared<U'\xA5'>(); }
Doc<Void> pound() { return shared<U'\xA3'>(); }

}  // namespace Unicode
}  // namespace Docwell::Symbols
