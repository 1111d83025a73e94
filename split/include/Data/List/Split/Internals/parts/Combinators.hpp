// Data/List/Split/Internals/parts/Combinators.hpp: ready-made splitters and the
// splitting functions built on them. Each is one delimiter with one tuple of policies
// (delimPolicy, condensePolicy, initBlankPolicy, finalBlankPolicy); everything else is
// the engine's. The splitting functions take any input form (Forms.hpp) and return its
// kind of fields. Included through Data/List/Split/Internals.hpp.
#pragma once

#include <concepts>
#include <memory>
#include <utility>
#include <vector>

#include "Data/List/Split/Internals/parts/Engine.hpp"
#include "Data/List/Split/Internals/parts/Forms.hpp"
#include "Data/List/Split/Internals/parts/Model.hpp"

namespace Data::List::Split::Internals {

namespace detail {
// One test: the element equals some element of `elements` (compared in order, stopping
// at the first equal one). No elements never matches.
template <class T>
Delimiter<T> oneOfDelimiter(std::vector<T> elements) {
  auto shared = std::make_shared<const std::vector<T>>(std::move(elements));
  return Delimiter<T>({[shared](const T& y) {
    for (const T& x : *shared)
      if (x == y) return true;
    return false;
  }});
}

template <class T>
Splitter<T> keepAll(Delimiter<T> d) {
  return {std::move(d), Keep, KeepBlankFields, KeepBlank, KeepBlank};
}
}  // namespace detail

// ---------------------------------------------------------------------------------------
// Splitters: Keep, KeepBlankFields, KeepBlank, KeepBlank unless said otherwise.
// ---------------------------------------------------------------------------------------

// Splits on the runs equal to `s` (the empty sublist matches between any two elements).
template <ElementList S>
[[nodiscard]] Splitter<ElementOfList<S>> onSublist(const S& s) {
  return detail::keepAll(Delimiter<ElementOfList<S>>::sublist(detail::elementsOf(s)));
}

// Splits on any single element of `e`.
template <ElementList S>
[[nodiscard]] Splitter<ElementOfList<S>> oneOf(const S& e) {
  return detail::keepAll(detail::oneOfDelimiter(detail::elementsOf(e)));
}

// Splits on every element p holds on: whenElt<int>([](int x) { return x < 0; }).
template <class T, std::predicate<const T&> P>
[[nodiscard]] Splitter<T> whenElt(P p) {
  return detail::keepAll(Delimiter<T>({std::function<bool(const T&)>(std::move(p))}));
}

// KeepLeft, DropBlank at the start: each field begins with its delimiter.
template <ElementList S>
[[nodiscard]] auto startsWith(const S& s) {
  return dropInitBlank(keepDelimsL(onSublist(s)));
}
template <ElementList S>
[[nodiscard]] auto startsWithOneOf(const S& e) {
  return dropInitBlank(keepDelimsL(oneOf(e)));
}

// KeepRight, DropBlank at the end: each field ends with its delimiter.
template <ElementList S>
[[nodiscard]] auto endsWith(const S& s) {
  return dropFinalBlank(keepDelimsR(onSublist(s)));
}
template <ElementList S>
[[nodiscard]] auto endsWithOneOf(const S& e) {
  return dropFinalBlank(keepDelimsR(oneOf(e)));
}

// ---------------------------------------------------------------------------------------
// Splitting functions: build the splitter, run it on xs.
// ---------------------------------------------------------------------------------------

// Drop, KeepBlankFields, KeepBlank, KeepBlank: the fields between the matches of s.
template <SplitInput In>
[[nodiscard]] auto splitOn(const SublistOf<In>& s, const In& xs) {
  return split(dropDelims(onSublist(s)), xs);
}
// Drop, KeepBlankFields, KeepBlank, KeepBlank: the fields between elements of e.
template <SplitInput In>
[[nodiscard]] auto splitOneOf(const SublistOf<In>& e, const In& xs) {
  return split(dropDelims(oneOf(e)), xs);
}
// Drop, KeepBlankFields, KeepBlank, KeepBlank: the fields between elements p holds on.
template <SplitInput In, std::predicate<const ElementOf<In>&> P>
[[nodiscard]] auto splitWhen(P p, const In& xs) {
  return split(dropDelims(whenElt<ElementOf<In>>(std::move(p))), xs);
}
// Drop, KeepBlankFields, KeepBlank, DropBlank: fields each ended by s.
template <SplitInput In>
[[nodiscard]] auto endBy(const SublistOf<In>& s, const In& xs) {
  return split(dropFinalBlank(dropDelims(onSublist(s))), xs);
}
template <SplitInput In>
[[nodiscard]] auto endByOneOf(const SublistOf<In>& e, const In& xs) {
  return split(dropFinalBlank(dropDelims(oneOf(e))), xs);
}
// Drop, KeepBlankFields, KeepBlank, DropBlank: lines ended by elements p holds on.
template <SplitInput In, std::predicate<const ElementOf<In>&> P>
[[nodiscard]] auto linesBy(P p, const In& xs) {
  return split(dropFinalBlank(dropDelims(whenElt<ElementOf<In>>(std::move(p)))), xs);
}
// Drop, Condense, DropBlank, DropBlank: the non-empty runs between elements p holds on.
template <SplitInput In, std::predicate<const ElementOf<In>&> P>
[[nodiscard]] auto wordsBy(P p, const In& xs) {
  return split(dropBlanks(dropDelims(whenElt<ElementOf<In>>(std::move(p)))), xs);
}

// Other names: sepBy and unintercalate are splitOn, sepByOneOf is splitOneOf.
template <SplitInput In>
[[nodiscard]] auto sepBy(const SublistOf<In>& s, const In& xs) {
  return splitOn(s, xs);
}
template <SplitInput In>
[[nodiscard]] auto unintercalate(const SublistOf<In>& s, const In& xs) {
  return splitOn(s, xs);
}
template <SplitInput In>
[[nodiscard]] auto sepByOneOf(const SublistOf<In>& e, const In& xs) {
  return splitOneOf(e, xs);
}

}  // namespace Data::List::Split::Internals
