// Language/Haskell/TH/Datatype/parts/Declarations.hpp: declaration normalisation;
// part of Language/Haskell/TH/Datatype.hpp (include that header).
//
//   DatatypeInfo info = normalizeDec(q, dataDeclaration);  // as the user wrote it
//
// A data or newtype declaration, or a data or newtype instance, becomes one
// DatatypeInfo: the written context, the type (or family) name, the variables and
// argument types, the variant and the constructors in order. The variables of a
// declaration are the free variables of its argument types (and of its result kind),
// each kind variable before the variables whose kinds use it; an instance with
// explicit binders keeps them. A declared result kind with arrows adds one binder per
// arrow argument, named from "x" by the context, before any constructor is looked at.
//
// A declaration the compiler reified (the reified flag of detail::normalizeDecFor)
// also gets the kinds the compiler leaves implicit: plain variables become KindedTV v
// () StarT, bare variable arguments SigT (VarT v) StarT; and a reified instance's
// constructors have each variable that its variables do not bind replaced by the
// one bound variable with the same base name.
#pragma once

#include <vector>

namespace Language::Haskell::TH::Datatype {

// The description of a declaration written by the user; fails with "normalizeDecFor:
// DataD or NewtypeD required" for any other kind of declaration.
[[nodiscard]] DatatypeInfo normalizeDec(Quasi::Quasi& q, const Syntax::Dec& dec);

namespace detail {

// normalizeDec for a declaration the compiler reified (`reified`) or the user wrote.
[[nodiscard]] DatatypeInfo normalizeDecFor(Quasi::Quasi& q, bool reified, const Syntax::Dec& dec);

// One fresh binder (named from "x") per argument of the kind's arrows, synonyms
// resolved first; none for a kind that is not an arrow.
[[nodiscard]] std::vector<TyVarBndrUnit> extraKindBinders(Quasi::Quasi& q, const Syntax::Kind& k);

// A reified data or newtype instance of a data family with each bare variable
// argument of its head given the kind of the family's parameter in that position
// (the family's result-kind arguments count as parameters too); any other
// instance, or an instance of another kind of family, unchanged.
[[nodiscard]] Syntax::Dec repairFamilyInstance(Quasi::Quasi& q, const Syntax::Dec& family,
                                               const Syntax::Dec& instance);

// The constructors with every variable the description does not bind replaced by the
// bound variable of the same base name; fails with "Impossible free variable: " or
// "Ambiguous free variable: " and the name when there is none or several (the first
// such name in name order).
[[nodiscard]] DatatypeInfo repairFreeVariables(Quasi::Quasi& q, const DatatypeInfo& info);

// forall binders. context => a1 -> ... -> an -> result, taken apart: the quantifiers'
// binders and contexts (outer first) and the plain arrows' arguments in order.
struct ArrowType {
  std::vector<Syntax::TyVarBndrSpec> binders;
  Cxt context;
  std::vector<Type> arguments;
  Type result;
};
[[nodiscard]] ArrowType splitArrowType(const Type& t);

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
