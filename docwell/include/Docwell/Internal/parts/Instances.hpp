// Docwell/Internal/parts/Instances.hpp: equality, ordering and text forms of the page
// width, the layout options and laid-out streams (part of module Docwell.Internal;
// include <Docwell/Internal.hpp>).
//
//   AvailablePerLine(79, 2.0) < AvailablePerLine(80, 0.5);   // by line length first
//   support::show(SChar(U'a', SLine(2, SEmpty())));         // SChar 'a' (SLine 2 SEmpty)
//
// Page widths: AvailablePerLine before Unbounded, then line length, then ribbon by
// the machine's comparisons. Each operator is defined on its own, which fixes its
// answer for a NaN ribbon: compare gives greater both ways, < is false and <= true
// both ways. max(x, y) is x when y < x, else y; min(x, y) is y when y < x, else x.
//
// Streams: SFail < SEmpty < SChar < SText < SLine < SAnnPush < SAnnPop, then the
// fields left to right (a text's recorded length before its bytes) and the rests;
// annotations by their own == (equality) or < (ordering). Both walks are loops.
#pragma once

#include <compare>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "Docwell/Internal/parts/Types.hpp"
#include "support/Show.hpp"

namespace Docwell::Internal {

// ---------------------------------------------------------------------------
// Page width and layout options
// ---------------------------------------------------------------------------

[[nodiscard]] std::weak_ordering compare(const PageWidth& x, const PageWidth& y) noexcept;
[[nodiscard]] bool operator<(const PageWidth& x, const PageWidth& y) noexcept;

// The options order as their page widths.
[[nodiscard]] inline std::weak_ordering compare(const LayoutOptions& x,
                                                const LayoutOptions& y) noexcept {
  return compare(x.layoutPageWidth, y.layoutPageWidth);
}
[[nodiscard]] inline bool operator<(const LayoutOptions& x, const LayoutOptions& y) noexcept {
  return x.layoutPageWidth < y.layoutPageWidth;
}

// The other comparisons of both, each from <.
template <class T>
concept PageSetting = std::same_as<T, PageWidth> || std::same_as<T, LayoutOptions>;
template <PageSetting T>
[[nodiscard]] bool operator>(const T& x, const T& y) noexcept {
  return y < x;
}
template <PageSetting T>
[[nodiscard]] bool operator<=(const T& x, const T& y) noexcept {
  return !(y < x);
}
template <PageSetting T>
[[nodiscard]] bool operator>=(const T& x, const T& y) noexcept {
  return !(x < y);
}
template <PageSetting T>
[[nodiscard]] T max(const T& x, const T& y) noexcept {
  return y < x ? x : y;
}
template <PageSetting T>
[[nodiscard]] T min(const T& x, const T& y) noexcept {
  return y < x ? y : x;
}

// The field of the options.
[[nodiscard]] inline const PageWidth& layoutPageWidth(const LayoutOptions& o) noexcept {
  return o.layoutPageWidth;
}

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

namespace core {
// The two streams compared element by element: negative, zero or positive. annotations
// compares two annotation boxes the same way.
template <class CompareAnnotations>
int compareStreams(const StreamRef& x, const StreamRef& y, CompareAnnotations annotations) {
  const auto* a = x.step();
  const auto* b = y.step();
  for (;; a = a->tail.step(), b = b->tail.step()) {
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    const Element& e = a->head;
    const Element& f = b->head;
    if (e.kind != f.kind) return e.kind < f.kind ? -1 : 1;
    switch (e.kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty: return 0;
      case StreamKind::SChar:
        if (e.ch != f.ch) return e.ch < f.ch ? -1 : 1;
        break;
      case StreamKind::SText: {
        if (e.number != f.number) return e.number < f.number ? -1 : 1;
        // Byte order of UTF-8 is code point order; char_traits compares unsigned.
        const int t = std::string_view(e.text->text).compare(f.text->text);
        if (t != 0) return t < 0 ? -1 : 1;
        break;
      }
      case StreamKind::SLine:
        if (e.number != f.number) return e.number < f.number ? -1 : 1;
        break;
      case StreamKind::SAnnPush: {
        const int r = annotations(*e.ann, *f.ann);
        if (r != 0) return r;
        break;
      }
      case StreamKind::SAnnPop: break;
    }
  }
}
void showStream(std::string& out, int prec, const StreamRef& s,
                void (*annotation)(std::string&, const AnnBox&));
// Shortest digits that read back in the value's precision: "0.1", "1.0e7", "-2.5",
// "5.0e-2", "NaN", "Infinity"; a negative value is parenthesised above precedence 6.
void showDouble(std::string& out, int prec, double x);
void showFloat(std::string& out, int prec, float x);
}  // namespace core

template <class A>
  requires(std::is_same_v<A, Void> || std::equality_comparable<A>)
[[nodiscard]] bool operator==(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return core::compareStreams(x.core(), y.core(), [](const AnnBox& a, const AnnBox& b) {
           if constexpr (std::is_same_v<A, Void>)
             return 0;
           else
             return annotationIn<A>(a) == annotationIn<A>(b) ? 0 : 1;
         }) == 0;
}

// Orders by the annotations' <.
template <class A>
  requires(std::is_same_v<A, Void> || std::totally_ordered<A>)
[[nodiscard]] std::weak_ordering compare(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  const int r = core::compareStreams(x.core(), y.core(), [](const AnnBox& a, const AnnBox& b) {
    if constexpr (std::is_same_v<A, Void>) {
      return 0;
    } else {
      const A& p = annotationIn<A>(a);
      const A& q = annotationIn<A>(b);
      return p < q ? -1 : q < p ? 1 : 0;
    }
  });
  return r < 0   ? std::weak_ordering::less
         : r > 0 ? std::weak_ordering::greater
                 : std::weak_ordering::equivalent;
}
template <class A>
  requires(std::is_same_v<A, Void> || std::totally_ordered<A>)
[[nodiscard]] std::weak_ordering operator<=>(const SimpleDocStream<A>& x,
                                             const SimpleDocStream<A>& y) {
  return compare(x, y);
}
// x when x is greater than y, otherwise y (and the reverse for min).
template <class A>
[[nodiscard]] SimpleDocStream<A> max(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return compare(x, y) > 0 ? x : y;
}
template <class A>
[[nodiscard]] SimpleDocStream<A> min(const SimpleDocStream<A>& x, const SimpleDocStream<A>& y) {
  return compare(x, y) > 0 ? y : x;
}

}  // namespace Docwell::Internal

// "Unbounded", or "AvailablePerLine n r" (parenthesised at precedence 11).
template <>
struct support::Show<Docwell::Internal::PageWidth> {
  static void showsPrec(std::string& out, int prec, const Docwell::Internal::PageWidth& w) {
    if (w.kind == Docwell::Internal::PageWidth::Unbounded) {
      out.append("Unbounded");
      return;
    }
    showParen(out, prec > appPrec, [&](std::string& o) {
      o.append("AvailablePerLine ");
      support::showsPrec(o, appArgPrec, w.lineLength);
      o.push_back(' ');
      Docwell::Internal::core::showDouble(o, appArgPrec, w.ribbonFraction);
    });
  }
};

// "LayoutOptions {layoutPageWidth = ...}", the page width at precedence 0.
template <>
struct support::Show<Docwell::Internal::LayoutOptions> {
  static void showsPrec(std::string& out, int prec, const Docwell::Internal::LayoutOptions& o) {
    showParen(out, prec > appPrec, [&](std::string& s) {
      s.append("LayoutOptions {layoutPageWidth = ");
      support::showsPrec(s, 0, o.layoutPageWidth);
      s.push_back('}');
    });
  }
};

// "SChar 'a' (SLine 2 SEmpty)": each element with its fields, the rest at
// precedence 11.
template <class A>
  requires(std::is_same_v<A, Docwell::Internal::Void> || support::Showable<A>)
struct support::Show<Docwell::Internal::SimpleDocStream<A>> {
  static void showsPrec(std::string& out, int prec,
                        const Docwell::Internal::SimpleDocStream<A>& s) {
    Docwell::Internal::core::showStream(
        out, prec, s.core(), [](std::string& o, const Docwell::Internal::AnnBox& a) {
          if constexpr (!std::is_same_v<A, Docwell::Internal::Void>)
            support::showsPrec(o, appArgPrec, Docwell::Internal::annotationIn<A>(a));
        });
  }
};
