// Docwell/Internal/parts/Sequences.hpp: padding and indenting a document, joining a
// list of documents with one kind of line break, and the bracketed list and tuple
// (part of module Docwell.Internal; include <Docwell/Internal.hpp>).
//
//   fill(5, Text(3, "abc"))                 // "abc  ": padded to five columns
//   vsep({Char('a'), Char('b')})            // a, line, b: two lines unless grouped
//   list({Char('1'), Char('2')})            // "[1, 2]", or "[ 1\n, 2 ]" when too wide
//
// Names: `line'` and `softline'` joins are vcat and fillCat; `sep` and `cat` are the
// grouped vsep and vcat. Every fold of a DocList builds the join of the remaining
// elements when a layout first reads it, so the list may be endless for vcat,
// fillCat, fillSep and vsep (sep, cat, list and tupled group their result, which
// reads the whole list); the folds of a vector build the join at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Docwell/Internal/parts/Combinators.hpp"
#include "Docwell/Internal/parts/Flatten.hpp"
#include "Docwell/Internal/parts/Types.hpp"

namespace Docwell::Internal {

// n spaces: Empty for n <= 0, one Char for 1, otherwise a Text of n spaces.
[[nodiscard]] Doc<Void> spaceRun(std::int64_t n);

// ---------------------------------------------------------------------------
// Padding and indentation
// ---------------------------------------------------------------------------

// d, then spaces up to n columns counted from where d starts; d is never cut.
template <class A>
[[nodiscard]] Doc<A> fill(std::int64_t n, const Doc<A>& d) {
  return Column([n, d](std::int64_t start) {
    return Cat(d, Column([n, start](std::int64_t end) {
                 return Doc<A>(spaceRun(core::saturatingSub(n, core::saturatingSub(end, start))));
               }));
  });
}

// As fill, but a d wider than f is followed by a line break nested by f.
template <class A>
[[nodiscard]] Doc<A> fillBreak(std::int64_t f, const Doc<A>& d) {
  return Column([f, d](std::int64_t start) {
    return Cat(d, Column([f, start](std::int64_t end) {
                 const std::int64_t w = core::saturatingSub(end, start);
                 if (w > f) return f == 0 ? Doc<A>(lineNoSpace()) : Doc<A>(Nest(f, lineNoSpace()));
                 return Doc<A>(spaceRun(core::saturatingSub(f, w)));
               }));
  });
}

// d after i spaces, its later lines at the same column (i counted from the column
// where indent starts). A negative i adds no spaces and keeps its negative nesting.
template <class A>
[[nodiscard]] Doc<A> indent(std::int64_t i, const Doc<A>& d) {
  const Doc<A> x = i == 0 ? Cat(Empty(), d) : Nest(i, Cat(spaceRun(i), d));
  return align(x);
}

// ---------------------------------------------------------------------------
// Joining folds
// ---------------------------------------------------------------------------

namespace detail {
// The fold joining neighbours with j: Cat(x1, Cat(j, Cat(x2, ... xn))).
template <class A>
Doc<A> joinWith(const Doc<Void>& j, const DocList<A>& ds) {
  return concatWith<A>([j](const Doc<A>& x, const Doc<A>& y) { return Cat(x, Cat(j, y)); }, ds);
}
}  // namespace detail

// The elements joined by lineNoSpace: a line break that flattens to nothing.
template <class A>
[[nodiscard]] Doc<A> vcat(const DocList<A>& ds) {
  return detail::joinWith<A>(lineNoSpace(), ds);
}
// The elements joined by softlineNoSpace: nothing while the rest fits, else a break.
template <class A>
[[nodiscard]] Doc<A> fillCat(const DocList<A>& ds) {
  return detail::joinWith<A>(softlineNoSpace(), ds);
}
// The elements joined by softline: a space while the next element fits, else a break.
template <class A>
[[nodiscard]] Doc<A> fillSep(const DocList<A>& ds) {
  return detail::joinWith<A>(softline(), ds);
}
// The elements joined by line: a break, or a space where a group flattens it.
template <class A>
[[nodiscard]] Doc<A> vsep(const DocList<A>& ds) {
  return detail::joinWith<A>(line(), ds);
}
// All on one line without separators when that fits, one element per line otherwise.
template <class A>
[[nodiscard]] Doc<A> cat(const DocList<A>& ds) {
  return group(vcat<A>(ds));
}
// All on one line separated by spaces when that fits, one element per line otherwise.
template <class A>
[[nodiscard]] Doc<A> sep(const DocList<A>& ds) {
  return group(vsep<A>(ds));
}

// ---------------------------------------------------------------------------
// Lists and tuples
// ---------------------------------------------------------------------------

// The shared delimiters: "[ " or "[" flattened, " ]" or "]", "( " or "(", " )" or ")",
// and the separator ", ".
[[nodiscard]] Doc<Void> listOpening();
[[nodiscard]] Doc<Void> listClosing();
[[nodiscard]] Doc<Void> tupleOpening();
[[nodiscard]] Doc<Void> tupleClosing();
[[nodiscard]] Doc<Void> commaSeparator();

// "[a, b, c]" on one line when it fits; otherwise "[ a", ", b", ", c ]" on three lines
// at the current nesting level.
template <class A>
[[nodiscard]] Doc<A> list(const DocList<A>& ds) {
  return group(encloseSep<A>(listOpening(), listClosing(), commaSeparator(), ds));
}
// As list, with parentheses.
template <class A>
[[nodiscard]] Doc<A> tupled(const DocList<A>& ds) {
  return group(encloseSep<A>(tupleOpening(), tupleClosing(), commaSeparator(), ds));
}

// The list form: list of ds, aligned at the column where it starts, so that the
// separators of a broken list stand under its opening bracket. The list document is
// built once, on first read, and shared by every call of the alignment.
template <class A>
[[nodiscard]] Doc<A> listForm(const DocList<A>& ds) {
  return align(Doc<A>::defer([ds] { return list<A>(ds); }));
}

// The same operations on a vector of documents; the joins are built at once.
namespace detail {
template <class A>
Doc<A> joinNow(const Doc<Void>& j, const std::vector<Doc<A>>& ds) {
  return foldNow<A>([&j](const Doc<A>& x, const Doc<A>& y) { return Cat(x, Cat(j, y)); }, ds);
}
}  // namespace detail
template <class A>
[[nodiscard]] Doc<A> vcat(std::vector<Doc<A>> ds) {
  return detail::joinNow<A>(lineNoSpace(), ds);
}
template <class A>
[[nodiscard]] Doc<A> fillCat(std::vector<Doc<A>> ds) {
  return detail::joinNow<A>(softlineNoSpace(), ds);
}
template <class A>
[[nodiscard]] Doc<A> fillSep(std::vector<Doc<A>> ds) {
  return detail::joinNow<A>(softline(), ds);
}
template <class A>
[[nodiscard]] Doc<A> vsep(std::vector<Doc<A>> ds) {
  return detail::joinNow<A>(line(), ds);
}
template <class A>
[[nodiscard]] Doc<A> cat(std::vector<Doc<A>> ds) {
  return group(vcat<A>(std::move(ds)));
}
template <class A>
[[nodiscard]] Doc<A> sep(std::vector<Doc<A>> ds) {
  return group(vsep<A>(std::move(ds)));
}
template <class A>
[[nodiscard]] Doc<A> list(std::vector<Doc<A>> ds) {
  return group(encloseSep<A>(listOpening(), listClosing(), commaSeparator(), std::move(ds)));
}
template <class A>
[[nodiscard]] Doc<A> tupled(std::vector<Doc<A>> ds) {
  return group(encloseSep<A>(tupleOpening(), tupleClosing(), commaSeparator(), std::move(ds)));
}
template <class A>
[[nodiscard]] Doc<A> listForm(std::vector<Doc<A>> ds) {
  return listForm<A>(DocList<A>::fromVector(std::move(ds)));
}


// A braced list of documents, {a, b}, needs no template argument: the annotation type
// is the elements' (documents without annotations give a Doc<Void>, and so does an
// empty list, {}).
template <class A>
[[nodiscard]] Doc<A> vcat(std::initializer_list<Doc<A>> ds) {
  return vcat<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> vcat(std::initializer_list<Doc<Void>> ds) {
  return vcat<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> fillCat(std::initializer_list<Doc<A>> ds) {
  return fillCat<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> fillCat(std::initializer_list<Doc<Void>> ds) {
  return fillCat<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> fillSep(std::initializer_list<Doc<A>> ds) {
  return fillSep<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> fillSep(std::initializer_list<Doc<Void>> ds) {
  return fillSep<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> vsep(std::initializer_list<Doc<A>> ds) {
  return vsep<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> vsep(std::initializer_list<Doc<Void>> ds) {
  return vsep<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> cat(std::initializer_list<Doc<A>> ds) {
  return cat<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> cat(std::initializer_list<Doc<Void>> ds) {
  return cat<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> sep(std::initializer_list<Doc<A>> ds) {
  return sep<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> sep(std::initializer_list<Doc<Void>> ds) {
  return sep<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> list(std::initializer_list<Doc<A>> ds) {
  return list<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> list(std::initializer_list<Doc<Void>> ds) {
  return list<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> tupled(std::initializer_list<Doc<A>> ds) {
  return tupled<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> tupled(std::initializer_list<Doc<Void>> ds) {
  return tupled<Void>(std::vector<Doc<Void>>(ds));
}
template <class A>
[[nodiscard]] Doc<A> listForm(std::initializer_list<Doc<A>> ds) {
  return listForm<A>(std::vector<Doc<A>>(ds));
}
[[nodiscard]] inline Doc<Void> listForm(std::initializer_list<Doc<Void>> ds) {
  return listForm<Void>(std::vector<Doc<Void>>(ds));
}

}  // namespace Docwell::Internal
