// Language/Haskell/TH/Datatype/parts/Builders.hpp: builders and recognisers of
// declarations, kinds and constraints, and the fixity lookup; part of
// Language/Haskell/TH/Datatype.hpp (include that header).
//
//   Syntax::Dec d = dataDCompat(q, noContext, t, {}, {conK}, {showName});
//   classPred(showName, {a});           // ConT Show `AppT` a
//   asEqualPred(equalPred(a, b));       // the pair (a, b)
//   reifyFixityCompat(q, plusName);     // the declared fixity, infixl 9 when none,
//                                       // nothing when the name cannot be looked up
//
// An action is a callable run on the context: action(q) gives its value and does
// whatever it does to q (asks questions, fails). The declaration builders run each
// action they are given exactly once, in the order their arguments are listed
// (context, then constructors in list order; binders, then argument types in list
// order, then the right-hand side). A failing action fails the builder at that point.
// An empty list of class names gives no deriving clause at all; otherwise one clause
// without a strategy holding ConT of each name in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Language::Haskell::TH::Datatype {

namespace detail {
[[nodiscard]] std::vector<Syntax::DerivClause> derivClauses(const std::vector<Name>& classes);
}  // namespace detail

// data context => name binders = constructors deriving (classes)
template <class CxtAction, class ConAction>
[[nodiscard]] Syntax::Dec dataDCompat(Quasi::Quasi& q, CxtAction&& context, Name name,
                                      std::vector<TyVarBndrUnit> binders,
                                      const std::vector<ConAction>& cons,
                                      const std::vector<Name>& classes) {
  Cxt cxt = context(q);
  std::vector<Syntax::Con> built;
  built.reserve(cons.size());
  for (const ConAction& con : cons) built.push_back(con(q));
  return Syntax::DataD{std::move(cxt), std::move(name),  std::move(binders),
                       std::nullopt,   std::move(built), detail::derivClauses(classes)};
}

// newtype context => name binders = constructor deriving (classes)
template <class CxtAction, class ConAction>
[[nodiscard]] Syntax::Dec newtypeDCompat(Quasi::Quasi& q, CxtAction&& context, Name name,
                                         std::vector<TyVarBndrUnit> binders, ConAction&& con,
                                         const std::vector<Name>& classes) {
  Cxt cxt = context(q);
  Syntax::Con built = con(q);
  return Syntax::NewtypeD{std::move(cxt), std::move(name),  std::move(binders),
                          std::nullopt,   std::move(built), detail::derivClauses(classes)};
}

// type instance [forall binders.] family arguments = rhs. Without binder actions
// (nullopt) the equation has no binder list and nothing runs for it.
template <class BinderAction, class TypeAction, class RhsAction>
[[nodiscard]] Syntax::Dec tySynInstDCompat(Quasi::Quasi& q, const Name& family,
                                           const std::optional<std::vector<BinderAction>>& binders,
                                           const std::vector<TypeAction>& arguments,
                                           RhsAction&& rhs) {
  std::optional<std::vector<TyVarBndrUnit>> bs;
  if (binders) {
    bs.emplace();
    bs->reserve(binders->size());
    for (const BinderAction& b : *binders) bs->push_back(b(q));
  }
  Type lhs = Syntax::ConT{family};
  for (const TypeAction& arg : arguments) lhs = Syntax::AppT{std::move(lhs), arg(q)};
  Type right = rhs(q);
  return Syntax::TySynInstD{Syntax::TySynEqn{std::move(bs), std::move(lhs), std::move(right)}};
}

// {-# LINE line "file" #-}; always present.
[[nodiscard]] std::optional<Syntax::Dec> pragLineDCompat(std::int64_t line, std::string file);

// k1 -> k2
[[nodiscard]] Syntax::Kind arrowKCompat(const Syntax::Kind& k1, const Syntax::Kind& k2);
// The class applied to the arguments, leftmost innermost; ConT name alone for none.
[[nodiscard]] Syntax::Pred classPred(const Name& className, const std::vector<Type>& arguments);
// a ~ b, as EqualityT applied to both sides.
[[nodiscard]] Syntax::Pred equalPred(const Type& a, const Type& b);

// The class name and visible arguments of a class constraint (its application spine,
// parentheses looked through, kind arguments dropped); nothing when the head is not
// a type-constructor name or is the equality name.
[[nodiscard]] std::optional<std::pair<Name, std::vector<Type>>> asClassPred(const Syntax::Pred& p);
// The two sides of EqualityT a b or of the equality name applied to a and b, exactly
// in that shape (no parentheses, no kind arguments); nothing otherwise.
[[nodiscard]] std::optional<std::pair<Type, Type>> asEqualPred(const Syntax::Pred& p);

// The fixity of the name: the declared one, infixl 9 when it has none, nothing when
// the context cannot look the name up (that failure is recovered from).
[[nodiscard]] std::optional<Syntax::Fixity> reifyFixityCompat(Quasi::Quasi& q, const Name& name);

}  // namespace Language::Haskell::TH::Datatype
