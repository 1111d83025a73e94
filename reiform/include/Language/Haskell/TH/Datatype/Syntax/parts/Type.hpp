// Language/Haskell/TH/Datatype/Syntax/parts/Type.hpp: types, kinds and constraints,
// and type-variable binders; part of Language/Haskell/TH/Datatype/Syntax.hpp.
//
// Kinds and constraints are types too: a kind is a Type (StarT, arrows of kinds), a
// context is a list of constraint types. A binder (PlainTV or KindedTV) carries a flag
// of any type: the unit flag on declaration binders, a Specificity on the binders of
// an explicit quantifier.
#pragma once

#include <gmpxx.h>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Language/Haskell/TH/Datatype/Syntax/parts/Name.hpp"
#include "Language/Haskell/TH/Datatype/Syntax/parts/Tree.hpp"
#include "support/Unit.hpp"

namespace Language::Haskell::TH::Datatype::Syntax {

using support::Unit;
using support::unit;

struct TypeTag;
using Type = Tree<TypeTag>;
using Kind = Type;
using Pred = Type;
using Cxt = std::vector<Pred>;

// ---------------------------------------------------------------------------
// Binders
// ---------------------------------------------------------------------------

enum class Specificity { SpecifiedSpec, InferredSpec };
using enum Specificity;

template <class Flag>
struct PlainTV {
  Name name;
  Flag flag;
  friend bool operator==(const PlainTV&, const PlainTV&) = default;
};

template <class Flag>
struct KindedTV {
  Name name;
  Flag flag;
  Kind kind;
  friend bool operator==(const KindedTV&, const KindedTV&) = default;
};

template <class Flag>
using TyVarBndr = std::variant<PlainTV<Flag>, KindedTV<Flag>>;
using TyVarBndrUnit = TyVarBndr<Unit>;
using TyVarBndrSpec = TyVarBndr<Specificity>;

// ---------------------------------------------------------------------------
// Type literals
// ---------------------------------------------------------------------------

struct NumTyLit {
  mpz_class value;
  friend bool operator==(const NumTyLit& a, const NumTyLit& b) { return a.value == b.value; }
};
struct StrTyLit {
  std::string value;
  friend bool operator==(const StrTyLit&, const StrTyLit&) = default;
};
struct CharTyLit {
  char32_t value;
  friend bool operator==(const CharTyLit&, const CharTyLit&) = default;
};
using TyLit = std::variant<NumTyLit, StrTyLit, CharTyLit>;

// ---------------------------------------------------------------------------
// The forms of a type
// ---------------------------------------------------------------------------

#define REIFORM_FORM_EQ(F) friend bool operator==(const F&, const F&) = default

// Quantification: forall binders. context => body
struct ForallT {
  std::vector<TyVarBndrSpec> binders;
  Cxt context;
  Type body;
  REIFORM_FORM_EQ(ForallT);
};
// Visible quantification: forall binders -> body
struct ForallVisT {
  std::vector<TyVarBndrUnit> binders;
  Type body;
  REIFORM_FORM_EQ(ForallVisT);
};
struct AppT {
  Type function;
  Type argument;
  REIFORM_FORM_EQ(AppT);
};
// Visible kind application: function @kind
struct AppKindT {
  Type function;
  Kind kind;
  REIFORM_FORM_EQ(AppKindT);
};
// Kind signature: type :: kind
struct SigT {
  Type type;
  Kind kind;
  REIFORM_FORM_EQ(SigT);
};
struct VarT {
  Name name;
  REIFORM_FORM_EQ(VarT);
};
struct ConT {
  Name name;
  REIFORM_FORM_EQ(ConT);
};
struct PromotedT {
  Name name;
  REIFORM_FORM_EQ(PromotedT);
};
// Operator applications: grouped (InfixT) or an ungrouped chain still to be grouped
// by fixity (UInfixT), for type and promoted operators.
struct InfixT {
  Type left;
  Name op;
  Type right;
  REIFORM_FORM_EQ(InfixT);
};
struct UInfixT {
  Type left;
  Name op;
  Type right;
  REIFORM_FORM_EQ(UInfixT);
};
struct PromotedInfixT {
  Type left;
  Name op;
  Type right;
  REIFORM_FORM_EQ(PromotedInfixT);
};
struct PromotedUInfixT {
  Type left;
  Name op;
  Type right;
  REIFORM_FORM_EQ(PromotedUInfixT);
};
struct ParensT {
  Type type;
  REIFORM_FORM_EQ(ParensT);
};
// Tuple and sum type constructors of the given arity.
struct TupleT {
  int arity;
  REIFORM_FORM_EQ(TupleT);
};
struct UnboxedTupleT {
  int arity;
  REIFORM_FORM_EQ(UnboxedTupleT);
};
struct UnboxedSumT {
  int arity;
  REIFORM_FORM_EQ(UnboxedSumT);
};
struct ArrowT {
  REIFORM_FORM_EQ(ArrowT);
};
// The arrow with a multiplicity argument.
struct MulArrowT {
  REIFORM_FORM_EQ(MulArrowT);
};
struct EqualityT {
  REIFORM_FORM_EQ(EqualityT);
};
struct ListT {
  REIFORM_FORM_EQ(ListT);
};
struct PromotedTupleT {
  int arity;
  REIFORM_FORM_EQ(PromotedTupleT);
};
struct PromotedNilT {
  REIFORM_FORM_EQ(PromotedNilT);
};
struct PromotedConsT {
  REIFORM_FORM_EQ(PromotedConsT);
};
struct StarT {
  REIFORM_FORM_EQ(StarT);
};
struct ConstraintT {
  REIFORM_FORM_EQ(ConstraintT);
};
struct LitT {
  TyLit literal;
  REIFORM_FORM_EQ(LitT);
};
struct WildCardT {
  REIFORM_FORM_EQ(WildCardT);
};
// Implicit parameter constraint: ?name :: type
struct ImplicitParamT {
  std::string name;
  Type type;
  REIFORM_FORM_EQ(ImplicitParamT);
};

template <>
struct TreeForms<TypeTag> {
  using type =
      std::variant<ForallT, ForallVisT, AppT, AppKindT, SigT, VarT, ConT, PromotedT, InfixT,
                   UInfixT, PromotedInfixT, PromotedUInfixT, ParensT, TupleT, UnboxedTupleT,
                   UnboxedSumT, ArrowT, MulArrowT, EqualityT, ListT, PromotedTupleT, PromotedNilT,
                   PromotedConsT, StarT, ConstraintT, LitT, WildCardT, ImplicitParamT>;
};

}  // namespace Language::Haskell::TH::Datatype::Syntax

#undef REIFORM_FORM_EQ
