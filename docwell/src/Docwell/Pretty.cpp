// Text split into lines as documents, the shared constant texts of the Pretty
// implementations, the list and tuple delimiters, and runs of spaces.
#include <memory>
#include <string>

#include "Docwell/Internal.hpp"

namespace Docwell::Internal {

namespace core {

namespace {

// The pieces of *text from byte `from` on, joined by line; the rest after the next
// line feed is split off when first read.
DocRef piecesFrom(const std::shared_ptr<const std::string>& text, std::size_t from) {
  const std::size_t feed = text->find('\n', from);
  if (feed == std::string::npos) return unsafeTextWithoutNewlines(text->substr(from));
  DocRef piece = unsafeTextWithoutNewlines(text->substr(from, feed - from));
  DocRef rest = deferDoc([text, feed] { return piecesFrom(text, feed + 1); });
  return pairDoc(DocKind::Cat, std::move(piece),
                 pairDoc(DocKind::Cat, line().core(), std::move(rest)));
}

}  // namespace

DocRef prettyText(std::string text) {
  if (text.find('\n') == std::string::npos) return unsafeTextWithoutNewlines(std::move(text));
  return piecesFrom(std::make_shared<const std::string>(std::move(text)), 0);
}

const DocRef& unitText() {
  static const DocRef d = prettyText("()");
  return d;
}
const DocRef& boolText(bool b) {
  static const DocRef t = prettyText("True");
  static const DocRef f = prettyText("False");
  return b ? t : f;
}

}  // namespace core

Doc<Void> spaceRun(std::int64_t n) {
  if (n <= 0) return Empty();
  if (n == 1) return space();
  return Text(n, std::string(static_cast<std::size_t>(n), ' '));
}

Doc<Void> listOpening() {
  static const Doc<Void> d = FlatAlt(fromString("[ "), fromString("["));
  return d;
}
Doc<Void> listClosing() {
  static const Doc<Void> d = FlatAlt(fromString(" ]"), fromString("]"));
  return d;
}
Doc<Void> tupleOpening() {
  static const Doc<Void> d = FlatAlt(fromString("( "), fromString("("));
  return d;
}
Doc<Void> tupleClosing() {
  static const Doc<Void> d = FlatAlt(fromString(" )"), fromString(")"));
  return d;
}
Doc<Void> commaSeparator() {
  static const Doc<Void> d = fromString(", ");
  return d;
}

}  // namespace Docwell::Internal
