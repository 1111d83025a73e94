// Docwell/Internal/parts/Combinators.hpp: the elementary builders of documents: text,
// indentation, concatenation, folds over lists, delimited lists, layout state,
// alignment and repetition (part of module Docwell.Internal).
//
// Names: `<>` is operator+ (and mappend), `<+>` is catSpace; `line'` and `softline'`
// (the forms that flatten to nothing) are lineNoSpace and softlineNoSpace. Lists of
// documents are support::LazyList<Doc<A>>, read one cell at a time as the result is
// read; a std::vector is accepted too and read the same way.
#pragma once

#include <gmpxx.h>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Internal/parts/Flatten.hpp"
#include "Docwell/Internal/parts/Types.hpp"
#include "support/LazyList.hpp"

namespace Docwell::Internal {

namespace core {
// The number of code points of UTF-8 text (bytes that are not continuation bytes).
[[nodiscard]] std::int64_t codePoints(std::string_view s) noexcept;
// What a character becomes inside a text: surrogates and values beyond Unicode have
// no UTF-8 form and become U+FFFD.
[[nodiscard]] char32_t textCharacter(char32_t c) noexcept;
[[nodiscard]] DocRef unsafeTextWithoutNewlines(std::string text);
// stimes for a count above 1, already wrapped to 64 bits.
[[nodiscard]] DocRef repeatDoc(std::int64_t k, const DocRef& x);
// a + b and a - b, held at the ends of the 64-bit range instead of overflowing.
[[nodiscard]] std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept;
[[nodiscard]] std::int64_t saturatingSub(std::int64_t a, std::int64_t b) noexcept;
}  // namespace core

template <class A>
using DocList = support::LazyList<Doc<A>>;

// ---------------------------------------------------------------------------
// Constant documents
// ---------------------------------------------------------------------------

[[nodiscard]] inline Doc<Void> emptyDoc() { return Empty(); }
[[nodiscard]] inline Doc<Void> hardline() { return Line(); }
// A line break that flattens to one space, or to nothing.
[[nodiscard]] Doc<Void> line();
[[nodiscard]] Doc<Void> lineNoSpace();
// One space, or nothing, when the rest fits; a line break otherwise.
[[nodiscard]] Doc<Void> softline();
[[nodiscard]] Doc<Void> softlineNoSpace();
// The one shared space of catSpace and hsep.
[[nodiscard]] inline Doc<Void> space() { return Doc<Void>(core::spaceDoc()); }

// ---------------------------------------------------------------------------
// Text, indentation, concatenation
// ---------------------------------------------------------------------------

// Empty, Char or Text of the text; the caller guarantees it holds no newline.
[[nodiscard]] inline Doc<Void> unsafeTextWithoutNewlines(std::string text) {
  return Doc<Void>(core::unsafeTextWithoutNewlines(std::move(text)));
}

// d itself for 0, otherwise a Nest node; d is not examined.
template <class A>
[[nodiscard]] Doc<A> nest(std::int64_t i, const Doc<A>& d) {
  return i == 0 ? d : Nest(i, d);
}

template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> operator+(const Doc<X>& x, const Doc<Y>& y) {
  return Cat(x, y);
}
template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> mappend(const Doc<X>& x, const Doc<Y>& y) {
  return Cat(x, y);
}
template <class A = Void>
[[nodiscard]] Doc<A> mempty() {
  return Empty();
}
// x, a space, y.
template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> catSpace(const Doc<X>& x, const Doc<Y>& y) {
  return Cat(x, Cat(space(), y));
}

// ---------------------------------------------------------------------------
// Folds over lists
// ---------------------------------------------------------------------------

// Empty for no documents; otherwise f(d1, f(d2, ... f(dn-1, dn))), each inner fold
// built when first read. f is never called for an empty list.
template <class A, class F>
[[nodiscard]] Doc<A> concatWith(F f, const DocList<A>& ds) {
  const auto* first = ds.step();
  if (!first) return Empty();
  const auto* second = first->tail.step();
  if (!second) return first->head;
  return Doc<A>(
      f(first->head, Doc<A>::defer([f, rest = first->tail] { return concatWith<A>(f, rest); })));
}
template <class A, class F>
[[nodiscard]] Doc<A> concatWith(F f, std::vector<Doc<A>> ds) {
  return concatWith<A>(std::move(f), DocList<A>::fromVector(std::move(ds)));
}

namespace detail {
// f(d1, f(d2, ... f(dn-1, dn))) built at once: the library's own folds over a vector,
// whose f only makes nodes and whose elements are all there, need no deferred part
// per element (the layouts then find evaluated nodes all along the fold).
template <class A, class F>
Doc<A> foldNow(F f, const std::vector<Doc<A>>& ds) {
  if (ds.empty()) return Empty();
  Doc<A> acc = ds.back();
  for (std::size_t i = ds.size() - 1; i-- > 0;) acc = Doc<A>(f(ds[i], acc));
  return acc;
}
}  // namespace detail

template <class A>
[[nodiscard]] Doc<A> hcat(const DocList<A>& ds) {
  return concatWith<A>([](const Doc<A>& x, const Doc<A>& y) { return Cat(x, y); }, ds);
}
template <class A>
[[nodiscard]] Doc<A> hcat(std::vector<Doc<A>> ds) {
  return detail::foldNow<A>([](const Doc<A>& x, const Doc<A>& y) { return Cat(x, y); }, ds);
}
template <class A>
[[nodiscard]] Doc<A> hsep(const DocList<A>& ds) {
  return concatWith<A>([](const Doc<A>& x, const Doc<A>& y) { return catSpace(x, y); }, ds);
}
template <class A>
[[nodiscard]] Doc<A> hsep(std::vector<Doc<A>> ds) {
  return detail::foldNow<A>([](const Doc<A>& x, const Doc<A>& y) { return catSpace(x, y); }, ds);
}
// A braced list of documents, {a, b}, needs no template argument: the annotation type
// is the elements' (documents without annotations give a Doc<Void>, and so does an
// empty list, {}).
template <class A, class F>
[[nodiscard]] Doc<A> concatWith(F f, std::initializer_list<Doc<A>> ds) {
  return concatWith<A>(std::move(f), std::vector<Doc<A>>(ds));
}
template <class F>
[[nodiscard]] Doc<Void> concatWith(F f, std::initializer_list<Doc<Void>> ds) {
  return concatWith<Void>(std::move(f), std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> hcat(std::initializer_list<Doc<A>> ds) {
  return hcat<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> hcat(std::initializer_list<Doc<Void>> ds) {
  return hcat<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> hsep(std::initializer_list<Doc<A>> ds) {
  return hsep<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> hsep(std::initializer_list<Doc<Void>> ds) {
  return hsep<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> mconcat(const DocList<A>& ds) {
  return hcat<A>(ds);
}
// hcat of a list that has at least one element.
template <class A>
[[nodiscard]] Doc<A> sconcat(const Doc<A>& x, const DocList<A>& xs) {
  return hcat<A>(DocList<A>::cons(x, xs));
}

// Every document but the last followed by p, built one cell at a time.
template <class A, class P>
[[nodiscard]] DocList<A> punctuate(const Doc<P>& p, const DocList<A>& ds) {
  const auto* first = ds.step();
  if (!first || !first->tail.step()) return ds;
  return DocList<A>::cons(Cat(first->head, Doc<A>(p)), DocList<A>::defer([p, rest = first->tail] {
                            return punctuate<A>(p, rest);
                          }));
}

namespace detail {
// e1 = l d1, ei = s di, joined with lineNoSpace between neighbours; built as read.
template <class A>
Doc<A> joinEnclosed(const Doc<A>& prefix, const Doc<A>& s, const DocList<A>& ds) {
  const auto* cell = ds.step();
  Doc<A> element = Cat(prefix, cell->head);
  if (!cell->tail.step()) return element;
  return Cat(element, Cat(lineNoSpace(), Doc<A>::defer([s, rest = cell->tail] {
                            return joinEnclosed<A>(s, s, rest);
                          })));
}
}  // namespace detail

// l, the documents separated by s, r; the documents are grouped, r outside the group.
template <class A>
[[nodiscard]] Doc<A> encloseSep(const Doc<A>& l, const Doc<A>& r, const Doc<A>& s,
                                const DocList<A>& ds) {
  const auto* first = ds.step();
  if (!first) return Cat(l, r);
  if (!first->tail.step()) return Cat(l, Cat(first->head, r));
  return Cat(group(detail::joinEnclosed<A>(l, s, ds)), r);
}
// The same over a vector, built at once.
template <class A>
[[nodiscard]] Doc<A> encloseSep(const Doc<A>& l, const Doc<A>& r, const Doc<A>& s,
                                std::vector<Doc<A>> ds) {
  if (ds.empty()) return Cat(l, r);
  if (ds.size() == 1) return Cat(l, Cat(ds[0], r));
  Doc<A> joined = Cat(s, ds.back());
  for (std::size_t i = ds.size() - 1; i-- > 0;)
    joined = Cat(Cat(i == 0 ? l : s, ds[i]), Cat(lineNoSpace(), joined));
  return Cat(group(joined), r);
}

// ---------------------------------------------------------------------------
// Layout state and alignment
// ---------------------------------------------------------------------------

template <class F>
[[nodiscard]] auto column(F f) {
  return Column(std::move(f));
}
template <class F>
[[nodiscard]] auto nesting(F f) {
  return Nesting(std::move(f));
}
template <class F>
[[nodiscard]] auto pageWidth(F f) {
  return WithPageWidth(std::move(f));
}

// d, then f of the number of columns d advanced the cursor.
template <class A, class F>
[[nodiscard]] auto width(const Doc<A>& d, F f) {
  using R = JoinAnnT<A, typename std::invoke_result_t<F&, std::int64_t>::annotation_type>;
  return Column([d, f](std::int64_t start) {
    return Doc<R>(Cat(d, Column([f, start](std::int64_t end) {
                        return Doc<R>(f(core::saturatingSub(end, start)));
                      })));
  });
}

// d with its lines starting at the column where d begins.
template <class A>
[[nodiscard]] Doc<A> align(const Doc<A>& d) {
  return Column([d](std::int64_t k) {
    return Nesting([d, k](std::int64_t i) { return nest(core::saturatingSub(k, i), d); });
  });
}

// align of nest i d, the nest built once on first use.
template <class A>
[[nodiscard]] Doc<A> hang(std::int64_t i, const Doc<A>& d) {
  return align(Doc<A>::defer([i, d] { return nest(i, d); }));
}

template <class X, class Y, class Z>
[[nodiscard]] auto enclose(const Doc<X>& l, const Doc<Y>& r, const Doc<Z>& x) {
  return Cat(l, Cat(x, r));
}
template <class X, class Y, class Z>
[[nodiscard]] auto surround(const Doc<X>& x, const Doc<Y>& l, const Doc<Z>& r) {
  return Cat(l, Cat(x, r));
}

// one when n equals 1 of n's own type, many otherwise.
template <class T, class N>
[[nodiscard]] T plural(T one, T many, const N& n) {
  return n == static_cast<N>(1) ? std::move(one) : std::move(many);
}

// ---------------------------------------------------------------------------
// Repetition
// ---------------------------------------------------------------------------

// n copies of x: Empty for n <= 0, x itself for 1; a Char or Text gives one Text node
// holding the repeated text. A count beyond 64 bits wraps modulo 2^64.
template <std::integral N, class A>
[[nodiscard]] Doc<A> stimes(N n, const Doc<A>& x) {
  if (n <= 0) return Empty();
  if (n == 1) return x;
  return Doc<A>(core::repeatDoc(static_cast<std::int64_t>(n), x.core()));
}
template <class A>
[[nodiscard]] Doc<A> stimes(const mpz_class& n, const Doc<A>& x) {
  if (n <= 0) return Empty();
  if (n == 1) return x;
  mpz_class low;
  mpz_fdiv_r_2exp(low.get_mpz_t(), n.get_mpz_t(), 64);
  std::uint64_t bits = 0;
  mpz_export(&bits, nullptr, -1, sizeof bits, 0, 0, low.get_mpz_t());
  return Doc<A>(core::repeatDoc(static_cast<std::int64_t>(bits), x.core()));
}

}  // namespace Docwell::Internal
