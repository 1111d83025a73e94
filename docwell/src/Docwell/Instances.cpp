// The ordering of page widths and the text forms of page widths and streams.
#include <string>
#include <string_view>

#include "Docwell/Internal.hpp"

namespace Docwell::Internal {

// Orders page widths and writes streams and floating-point numbers as text. Both comparisons use
// the same keys in the same order: kind, then line length, then ribbon fraction. The stream writer
// walks the cells in a loop and leaves the form of each annotation to the function it is given.
std::weak_ordering compare(const PageWidth& x, const PageWidth& y) noexcept {
  if (x.kind != y.kind)
    return x.kind == PageWidth::AvailablePerLine ? std::weak_ordering::less
                                                 : std::weak_ordering::greater;
  if (x.kind == PageWidth::Unbounded) return std::weak_ordering::equivalent;
  if (x.lineLength != y.lineLength)
    return x.lineLength < y.lineLength ? std::weak_ordering::less : std::weak_ordering::greater;
  if (x.ribbonFraction < y.ribbonFraction) return std::weak_ordering::less;
  if (x.ribbonFraction == y.ribbonFraction) return std::weak_ordering::equivalent;
  // Also reached when either fraction is NaN, as both tests above are then false; operator<
  // answers false in that case too.
  return std::weak_ordering::greater;
}

bool operator<(const PageWidth& x, const PageWidth& y) noexcept {
  if (x.kind != y.kind) return x.kind == PageWidth::AvailablePerLine;
  // Two unbounded widths are equivalent, so neither is less, and their other fields are not
  // consulted.
  if (x.kind == PageWidth::Unbounded) return false;
  if (x.lineLength != y.lineLength) return x.lineLength < y.lineLength;
  return x.ribbonFraction < y.ribbonFraction;
}

namespace core {

// At precedence 0, two pops and an SEmpty read SAnnPop (SAnnPop SEmpty): the second element opens
// a parenthesis and the terminal one does not.
void showStream(std::string& out, int prec, const StreamRef& s,
                void (*annotation)(std::string&, const AnnBox&)) {
  // Each rest is written at precedence 11; the parentheses it opens close at the end.
  std::size_t closers = 0;
  // The loop has no end test because a null n is turned into SEmpty and breaks out before n is
  // dereferenced.
  for (const auto* n = s.step();; n = n->tail.step()) {
    // A list that ends without a terminal element reads as the empty stream.
    const StreamKind kind = n ? n->head.kind : StreamKind::SEmpty;
    // Terminal elements take no arguments, so they are written before the parenthesis check,
    // whatever the precedence.
    if (kind == StreamKind::SFail || kind == StreamKind::SEmpty) {
      out.append(kind == StreamKind::SFail ? "SFail" : "SEmpty");
      break;
    }
    const Element& e = n->head;
    if (prec > support::appPrec) {
      out.push_back('(');
      ++closers;
    }
    switch (kind) {
      case StreamKind::SChar:
        out.append("SChar ");
        support::showsPrec(out, support::appArgPrec, e.ch);
        break;
      case StreamKind::SText:
        out.append("SText ");
        support::showsPrec(out, support::appArgPrec, e.number);
        out.push_back(' ');
        support::showsPrec(out, support::appArgPrec, e.text->text);
        break;
      case StreamKind::SLine:
        out.append("SLine ");
        support::showsPrec(out, support::appArgPrec, e.number);
        break;
      case StreamKind::SAnnPush:
        out.append("SAnnPush ");
        // The callback receives no precedence, so it must itself add the parentheses an argument
        // may need.
        annotation(out, *e.ann);
        break;
      default: out.append("SAnnPop"); break;
    }
    out.push_back(' ');
    prec = support::appArgPrec;
  }
  // Everything opened closes at the very end, since each rest is the last argument of its element.
  // Counting replaces recursion, so a long stream does not deepen the call stack.
  out.append(closers, ')');
}

void showDouble(std::string& out, int prec, double x) { support::showsPrecFloating(out, prec, x); }
void showFloat(std::string& out, int prec, float x) { support::showsPrecFloating(out, prec, x); }

}  // namespace core
}  // namespace Docwell::Internal
