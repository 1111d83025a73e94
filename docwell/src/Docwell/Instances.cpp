// The ordering of page widths and the text forms of page widths and streams.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Docwell/Internal.hpp"

namespace Docwell::Internal {

std::weak_ordering compare(const PageWidth& x, const PageWidth& y) noexcept {
  if (x.kind != y.kind)
    return x.kind == PageWidth::AvailablePerLine ? std::weak_ordering::less
                                                 : std::weak_ordering::greater;
  if (x.kind == PageWidth::Unbounded) return std::weak_ordering::equivalent;
  if (x.lineLength != y.lineLength)
    return x.lineLength < y.lineLength ? std::weak_ordering::less : std::weak_ordering::greater;
  if (x.ribbonFraction < y.ribbonFraction) return std::weak_ordering::less;
  if (x.ribbonFraction == y.ribbonFraction) return std::weak_ordering::equivalent;
  return std::weak_ordering::greater;
}

bool operator<(const PageWidth& x, const PageWidth& y) noexcept {
  if (x.kind != y.kind) return x.kind == PageWidth::AvailablePerLine;
  if (x.kind == PageWidth::Unbounded) return false;
  if (x.lineLength != y.lineLength) return x.lineLength < y.lineLength;
  return x.ribbonFraction < y.ribbonFraction;
}

namespace core {

void showStream(std::string& out, int prec, const StreamRef& s,
                void (*annotation)(std::string&, const AnnBox&)) {
  // Each rest is written at precedence 11; the parentheses it opens close at the end.
  std::size_t closers = 0;
  for (const auto* n = s.step();; n = n->tail.step()) {
    // A list that ends without a terminal element reads as the empty stream.
    const StreamKind kind = n ? n->head.kind : StreamKind::SEmpty;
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
        annotation(out, *e.ann);
        break;
      default: out.append("SAnnPop"); break;
    }
    out.push_back(' ');
    prec = support::appArgPrec;
  }
  out.append(closers, ')');
}

namespace {

// Shortest digits that read back to x in x's own precision; fixed notation for
// 0.1 <= |x| < 10^7, else d.ddd e exponent; a negative value (or -0.0) binds like a
// prefix minus.
template <class F>
void showFloating(std::string& out, int prec, F x) {
  if (std::isnan(x)) {
    out.append("NaN");
    return;
  }
  if (std::signbit(x)) {
    support::showParen(out, prec > 6, [x](std::string& o) {
      o.push_back('-');
      showFloating<F>(o, 0, -x);
    });
    return;
  }
  if (std::isinf(x)) {
    out.append("Infinity");
    return;
  }
  if (x == 0) {
    out.append("0.0");
    return;
  }
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits.push_back(c);
  const long exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);
  if (x >= F(0.1) && x < F(1e7)) {
    if (exponent < 0) {
      out.append("0.");
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits);
      return;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out.append(digits);
      out.append(whole - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits, 0, whole);
      out.push_back('.');
      out.append(digits, whole);
    }
    return;
  }
  out.push_back(digits[0]);
  out.push_back('.');
  out.append(digits.size() > 1 ? std::string_view(digits).substr(1) : std::string_view("0"));
  out.push_back('e');
  out.append(std::to_string(exponent));
}

}  // namespace

void showDouble(std::string& out, int prec, double x) { showFloating(out, prec, x); }
void showFloat(std::string& out, int prec, float x) { showFloating(out, prec, x); }

}  // namespace core
}  // namespace Docwell::Internal
