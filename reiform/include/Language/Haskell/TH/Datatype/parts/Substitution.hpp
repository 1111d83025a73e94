// Language/Haskell/TH/Datatype/parts/Substitution.hpp: free type variables and
// capture-avoiding substitution; part of Language/Haskell/TH/Datatype.hpp (include
// that header).
//
//   Substitution s{{a, Type(ConT{intName})}};
//   applySubstitution(s, t);           // a replaced wherever it occurs free in t
//   freeVariables(t);                  // free variables, first occurrence first
//   freeVariablesWellScoped({t});      // unit binders, each kind variable before its users
//   quantifyType(t);                   // forall (free variables) . t
//   freshenFreeVariables(q, t);        // free variables renamed to fresh names
//
// The class of values these work on is the overload set applySubstitution /
// freeVariables, checked by the concept TypeSubstitution: Type, ConstructorInfo, and
// std::vector of any member. A free-variable list holds each name once, in the order
// the walk first meets it; names bound by a quantifier (and used in its binders'
// kinds) are not free. Substitution under a quantifier renames a binder that would
// capture a variable of the substituted types to "f" + its base text (repeated until
// no clash), so the result never binds a variable it did not bind before.
#pragma once

#include <concepts>
#include <cstddef>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Language::Haskell::TH::Datatype {

// A mapping from type variables to the types that replace them, in name order.
using Substitution = std::map<Name, Type>;

// A hash of names that agrees with name equality.
struct NameHash {
  [[nodiscard]] std::size_t operator()(const Name& n) const noexcept;
};
using NameSet = std::unordered_set<Name, NameHash>;

// ---- The members of the class
[[nodiscard]] Type applySubstitution(const Substitution& s, const Type& t);
[[nodiscard]] std::vector<Name> freeVariables(const Type& t);
[[nodiscard]] std::vector<Type> applySubstitution(const Substitution& s,
                                                  const std::vector<Type>& ts);
[[nodiscard]] std::vector<Name> freeVariables(const std::vector<Type>& ts);
// The constructor's own variables are bound: they are removed from the map (their
// kinds are substituted with what remains) and are not free.
[[nodiscard]] ConstructorInfo applySubstitution(const Substitution& s, const ConstructorInfo& c);
[[nodiscard]] std::vector<Name> freeVariables(const ConstructorInfo& c);

template <class T>
  requires requires(const Substitution& s, const T& x) {
    { applySubstitution(s, x) } -> std::same_as<T>;
  }
[[nodiscard]] std::vector<T> applySubstitution(const Substitution& s, const std::vector<T>& xs) {
  std::vector<T> out;
  out.reserve(xs.size());
  for (const T& x : xs) out.push_back(applySubstitution(s, x));
  return out;
}

// The elements' free variables concatenated, each name kept at its first occurrence.
template <class T>
  requires requires(const T& x) {
    { freeVariables(x) } -> std::same_as<std::vector<Name>>;
  }
[[nodiscard]] std::vector<Name> freeVariables(const std::vector<T>& xs) {
  std::vector<Name> out;
  NameSet seen;
  for (const T& x : xs)
    for (Name& n : freeVariables(x))
      if (seen.insert(n).second) out.push_back(std::move(n));
  return out;
}

template <class T>
concept TypeSubstitution = requires(const Substitution& s, const T& x) {
  { applySubstitution(s, x) } -> std::same_as<T>;
  { freeVariables(x) } -> std::same_as<std::vector<Name>>;
};

// ---- Quantification

// The free variables of the types as unit binders, in first-occurrence order except
// that a variable moves before every variable whose kind signature (written as
// SigT (VarT v) k somewhere in the types) mentions it. A variable with a signature
// becomes KindedTV with that kind (the first signature met wins), others PlainTV.
[[nodiscard]] std::vector<TyVarBndrUnit> freeVariablesWellScoped(const std::vector<Type>& tys);

// forall (free variables, well scoped, specified) . t; a quantifier at the top of t
// absorbs the new binders in front of its own. t itself when nothing is free.
[[nodiscard]] Type quantifyType(const Type& t);

// t with every free variable replaced by a fresh variable from the context: one
// request per variable (its base text), made in ascending name order.
[[nodiscard]] Type freshenFreeVariables(Quasi::Quasi& q, const Type& t);

}  // namespace Language::Haskell::TH::Datatype
