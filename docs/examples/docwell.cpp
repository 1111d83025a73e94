// The example of docs/docwell.md: build a document, group it, look at both of its
// alternatives, and render a laid-out stream.
#include <Docwell/Internal.hpp>
#include <Docwell/Render/String.hpp>
#include <Docwell/Render/Util/Panic.hpp>

#include <cstdio>
#include <string>

int main() {
  using namespace Docwell::Internal;
  using Docwell::Render::String::renderString;

  // [a, b, c] on one line when it fits, one element per line otherwise.
  Doc<Void> items = encloseSep<Void>(Char('['), Char(']'), unsafeTextWithoutNewlines(", "),
                                     {Char('a'), Char('b'), Char('c')});
  Doc<Void> grouped = items.first();  // the group inside, before the closing bracket
  bool ok = grouped.kind() == DocKind::Union;

  // The fitting test reads a candidate only up to its first line break.
  SimpleDocStream<Void> s = SText(5, "hello", SLine(2, SText(5, "world", SEmpty())));
  ok = ok && fits(5, s) && !fits(4, s) && firstLineIndent(SLine(2, SEmpty())) == 2;
  ok = ok && renderString(s) == "hello\n  world";

  // A failed layout in a stream is a bug of the layout: rendering it raises.
  std::string out;
  try {
    renderShowS(SChar(U'a', SFail())).appendTo(out);
    ok = false;
  } catch (const support::FatalError&) {
    ok = ok && out == "a";
  }
  std::puts(ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
