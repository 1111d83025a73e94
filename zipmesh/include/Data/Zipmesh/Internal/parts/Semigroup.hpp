// Data/Zipmesh/Internal/parts/Semigroup.hpp: the element combination `<>` that salign
// and Zippy's `+` use. A semigroup needs only an associative combination, no identity.
//
//   sappend(std::string("ab"), std::string("c"))   // "abc"
//
// Every support::Monoid (the wrappers of support/Monoid.hpp among them) is a semigroup
// under its mappend. A type that combines but has no identity (a maximum over an
// unbounded type, a non-empty collection) specialises Semigroup<A> with
// `static A sappend(const A&, const A&)`.
#pragma once

#include <concepts>

#include "support/Capabilities.hpp"
#include "support/Monoid.hpp"

namespace Data::Zipmesh::Internal {

template <class A, class = void>
struct Semigroup;

template <class A>
concept IsSemigroup = requires(const A& a) {
  { Semigroup<A>::sappend(a, a) } -> std::same_as<A>;
};

template <support::IsMonoid A>
struct Semigroup<A> {
  static A sappend(const A& a, const A& b) { return support::mappend(a, b); }
};

// a <> b.
template <IsSemigroup A>
[[nodiscard]] A sappend(const A& a, const A& b) {
  return Semigroup<A>::sappend(a, b);
}

}  // namespace Data::Zipmesh::Internal
