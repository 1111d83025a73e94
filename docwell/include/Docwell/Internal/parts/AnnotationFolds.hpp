// Docwell/Internal/parts/AnnotationFolds.hpp: the folds and queries that read a
// sequence of annotations from front to back, shared by the stream folds and the tree
// folds (part of module Docwell.Internal; include <Docwell/Internal.hpp>).
//
// A sequence is given by `each(visit)`, which calls visit(const A&) on the
// annotations in order until visit returns false. The empty-structure errors are
// support::FatalError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Capabilities.hpp"
#include "support/FatalError.hpp"

namespace Docwell::Internal::detail::folds {

[[noreturn]] inline void emptyStructure(const char* operation) {
  throw support::FatalError(std::string(operation) + ": empty structure");
}

// The annotations in order, as pointers into the structure (valid while it is held).
template <class A, class Each>
std::vector<const A*> pointers(Each each) {
  std::vector<const A*> out;
  each([&out](const A& a) {
    out.push_back(&a);
    return true;
  });
  return out;
}

template <class A, class Each>
std::vector<A> values(Each each) {
  std::vector<A> out;
  each([&out](const A& a) {
    out.push_back(a);
    return true;
  });
  return out;
}

// f(a1, f(a2, ... f(ak, z))), from the last annotation back.
template <class A, class Each, class F, class Z>
Z foldrStrict(Each each, F& f, Z z) {
  const std::vector<const A*> as = pointers<A>(each);
  for (auto it = as.rbegin(); it != as.rend(); ++it) z = Z(f(**it, std::move(z)));
  return z;
}

// f(... f(f(z, a1), a2) ..., ak), each step computed before the next.
template <class A, class Each, class F, class Z>
Z foldlStrict(Each each, F& f, Z z) {
  each([&](const A& a) {
    z = Z(f(std::move(z), a));
    return true;
  });
  return z;
}

// ((mempty <> f(a1)) <> f(a2)) ..., each step computed before the next.
template <class M, class A, class Each, class F>
M foldMapStrict(Each each, F& f) {
  M acc = support::Monoid<M>::mempty();
  each([&](const A& a) {
    acc = support::Monoid<M>::mappend(acc, M(f(a)));
    return true;
  });
  return acc;
}

// f(a1, f(a2, ... f(ak-1, ak))); one annotation is returned without calling f.
template <class A, class Each, class F>
A foldr1(Each each, F& f) {
  const std::vector<const A*> as = pointers<A>(each);
  if (as.empty()) emptyStructure("foldr1");
  A acc = *as.back();
  for (auto it = as.rbegin() + 1; it != as.rend(); ++it) acc = A(f(**it, std::move(acc)));
  return acc;
}

// f(... f(f(a1, a2), a3) ..., ak); one annotation is returned without calling f.
template <class A, class Each, class F>
A foldl1(Each each, F& f) {
  std::optional<A> acc;
  each([&](const A& a) {
    if (acc)
      acc.emplace(f(std::move(*acc), a));
    else
      acc.emplace(a);
    return true;
  });
  if (!acc) emptyStructure("foldl1");
  return std::move(*acc);
}

// Whether there is no annotation (stops at the first).
template <class A, class Each>
bool null(Each each) {
  bool none = true;
  each([&none](const A&) { return none = false; });
  return none;
}

template <class A, class Each>
std::int64_t length(Each each) {
  std::int64_t count = 0;
  each([&count](const A&) {
    ++count;
    return true;
  });
  return count;
}

// Whether some annotation equals x (stops at the first match).
template <class A, class Each>
bool elem(Each each, const A& x) {
  bool found = false;
  each([&](const A& a) {
    found = a == x;
    return !found;
  });
  return found;
}

// The annotation that no later one displaces; `displaces(held, later)`.
template <class A, class Each, class Displaces>
A extreme(Each each, Displaces displaces, const char* operation) {
  const A* held = nullptr;
  each([&](const A& a) {
    if (!held || displaces(*held, a)) held = &a;
    return true;
  });
  if (!held) emptyStructure(operation);
  return *held;
}

// The greatest annotation; of equal ones the earliest.
template <class A, class Each>
A maximum(Each each) {
  return extreme<A>(
      each, [](const A& held, const A& later) { return !(held >= later); }, "maximum");
}

// The least annotation; of equal ones the earliest.
template <class A, class Each>
A minimum(Each each) {
  return extreme<A>(
      each, [](const A& held, const A& later) { return !(held <= later); }, "minimum");
}

// The annotations added up from A(0), resp. multiplied from A(1), left to right.
template <class A, class Each>
A sum(Each each) {
  auto plus = [](A acc, const A& a) { return A(acc + a); };
  return foldlStrict<A>(each, plus, A(0));
}
template <class A, class Each>
A product(Each each) {
  auto times = [](A acc, const A& a) { return A(acc * a); };
  return foldlStrict<A>(each, times, A(1));
}

// The traversal's gathering: the effects of f on the annotations in order, combined
// with the context's liftA2 into the list of results (a context already decided,
// such as an empty optional, calls f no further).
template <class A, class Each, class F>
auto gather(Each each, F& f) {
  using GB = support::detail::ResultOf<F, A>;
  using B = typename support::Applicative<GB>::value_type;
  using Gathered = typename support::Applicative<GB>::template rebind<support::SnocList<B>>;
  Gathered acc = support::Applicative<GB>::pure(support::SnocList<B>{});
  each([&](const A& a) {
    acc = support::liftA2Lazy(support::detail::Snoc{}, acc, [&] { return f(a); });
    return true;
  });
  return acc;
}

}  // namespace Docwell::Internal::detail::folds
