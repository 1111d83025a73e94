// Language/Haskell/TH/Datatype/parts/Constructors.hpp: constructor normalisation and
// the type tools it is built from; part of Language/Haskell/TH/Datatype.hpp (include
// that header).
//
//   normalizeCon(q, t, vars, args, Datatype, con);  // one ConstructorInfo per name
//   datatypeType(info);                        // T a Int, kind signatures dropped
//   detail::splitTypeApplication(t);           // head and arguments of t's spine
//   detail::mergeGadtArguments(outer, inner);  // inner variables renamed to outer ones,
//                                              // equalities for everything else
//
// A constructor under explicit quantifiers collects their binders and contexts, the
// innermost first. A constructor in generalised syntax (K :: fields -> T args) has
// its variables, implicit ones included, renamed to fresh names (asked of the
// context in ascending name order), its result type's synonyms resolved, and its
// result arguments matched against the datatype's: a variable matched to a datatype
// variable is replaced by it (the renaming followed through the kinds of the
// variables involved), every other match becomes an equality constraint in front of
// the written context. A two-field constructor whose name starts with ':' is an
// infix one when it is written under a quantifier or in generalised syntax and the
// context knows a fixity for it (asked each time).
//
// The detail namespace holds the internal steps, reachable for tests; they are not
// part of the library's promised surface.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace Language::Haskell::TH::Datatype {

// T applied to the description's argument types, each one's top kind signature
// (SigT u k) dropped.
[[nodiscard]] Type datatypeType(const DatatypeInfo& info);

// The constructor records of `con`, a constructor of the datatype `name` with the
// variables `vars` and argument types `args` (used by generalised constructors
// only), as written by the user. The variant is not consulted.
[[nodiscard]] std::vector<ConstructorInfo> normalizeCon(Quasi::Quasi& q, const Name& name,
                                                        const std::vector<TyVarBndrUnit>& vars,
                                                        const std::vector<Type>& args,
                                                        DatatypeVariant variant,
                                                        const Syntax::Con& con);

namespace detail {

// normalizeCon for a constructor the compiler reified (`reified`) or the user wrote:
// reified records report each plain constructor variable with the kind StarT.
[[nodiscard]] std::vector<ConstructorInfo> normalizeConFor(Quasi::Quasi& q, bool reified,
                                                           const Name& name,
                                                           const std::vector<TyVarBndrUnit>& vars,
                                                           const std::vector<Type>& args,
                                                           const Syntax::Con& con);

// InfixConstructor when the name starts with ':', there are exactly two fields and
// the context declares a fixity for the name (a failed lookup counts as none);
// NormalConstructor otherwise. The fixity is asked every time.
[[nodiscard]] ConstructorVariant gadtInfixVariant(Quasi::Quasi& q, const std::vector<Type>& fields,
                                                  const Name& con);

// The records of a generalised constructor declaration naming `names`, with the
// binders and context collected around it, its result type, field types and
// strictness; `variantOf` gives each name's variant, run once per name in order.
[[nodiscard]] std::vector<ConstructorInfo> normalizeGadtC(
    Quasi::Quasi& q, const Name& name, const std::vector<TyVarBndrUnit>& vars,
    const std::vector<Type>& args, const std::vector<TyVarBndrUnit>& binders, const Cxt& context,
    const std::vector<Name>& names, const Type& result, const std::vector<Type>& fields,
    const std::vector<FieldStrictness>& strictness,
    const std::function<ConstructorVariant(const Name&)>& variantOf);

// One argument taken off an application spine: visible (AppT) or a kind (AppKindT).
struct TANormal {
  Type type;
  friend bool operator==(const TANormal&, const TANormal&) = default;
};
struct TyArg {
  Syntax::Kind kind;
  friend bool operator==(const TyArg&, const TyArg&) = default;
};
using TypeArg = std::variant<TANormal, TyArg>;

// The head of t's application spine and its arguments, left to right; parentheses
// on the spine are looked through, kind signatures and the arguments are not.
[[nodiscard]] std::pair<Type, std::vector<TypeArg>> splitTypeApplication(const Type& t);

// VarT n for a plain binder, SigT (VarT n) k for a kinded one.
template <class Flag>
[[nodiscard]] Type binderToType(const Syntax::TyVarBndr<Flag>& b) {
  if (const auto* k = std::get_if<Syntax::KindedTV<Flag>>(&b))
    return Syntax::SigT{Syntax::VarT{k->name}, k->kind};
  return Syntax::VarT{std::get<Syntax::PlainTV<Flag>>(b).name};
}

// The written annotations as the description's strictness, one to one.
[[nodiscard]] FieldStrictness strictnessFromBang(const Syntax::Bang& b);

using KindMap = std::map<Name, Syntax::Kind>;

// Constructor variables renamed to datatype variables, and equality constraints
// for every other match.
struct GadtMatch {
  std::map<Name, Name> renaming;
  Cxt constraints;
  friend bool operator==(const GadtMatch&, const GadtMatch&) = default;
};

// Matches the inner types against the outer ones position by position (up to the
// shorter list), the last position first: an inner variable not yet renamed is
// renamed to the outer variable; any other inner type meeting an outer variable v
// gives the constraint v ~ type; applications are matched part by part, kind
// signatures looked through. Constraints of earlier positions come first.
[[nodiscard]] GadtMatch mergeGadtArguments(const std::vector<Type>& outer,
                                           const std::vector<Type>& inner);

// Extends a match over the kinds of the renamed variables (constructor variables'
// kinds `ck`, datatype variables' kinds `dk`), round after round, until a round
// renames nothing or the rounds start repeating (a variable whose kind mentions
// itself); earlier renamings win, constraints are kept once each, in order.
[[nodiscard]] GadtMatch closeSubstitutionOverKinds(const KindMap& ck, const KindMap& dk,
                                                   GadtMatch match);

// Each binder's kind (StarT for a plain one) and the kind signatures inside it;
// earlier binders win. Fails with a support::FatalError on a quantified kind.
[[nodiscard]] KindMap binderKinds(const std::vector<TyVarBndrUnit>& bs);
// The kind signatures of variables (SigT (VarT v) k) in a type, the outer one first
// winning; fails with a support::FatalError on a quantified type.
[[nodiscard]] KindMap kindSignatures(const Type& t);

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
