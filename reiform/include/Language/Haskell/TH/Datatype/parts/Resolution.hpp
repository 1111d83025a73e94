// Language/Haskell/TH/Datatype/parts/Resolution.hpp: type-synonym expansion,
// unification and infix-operator resolution, each run against a compile-time
// context; part of Language/Haskell/TH/Datatype.hpp (include that header).
//
//   resolveTypeSynonyms(q, t);     // every saturated synonym expanded
//   unifyTypes(q, {t, u});         // the substitution that makes u equal to t, or fails
//   resolveInfixT(q, t);           // operator chains grouped by fixity, as applications
//   showFixity({6, InfixL});       // "infixl 6"
//
// Synonyms. A type is taken apart along its application spine (AppT, AppKindT,
// parentheses looked through); a head naming a synonym (asked of the context, each
// time it is met) with at least as many visible arguments as parameters is replaced
// by the right-hand side with the parameters substituted, applied to the remaining
// arguments, and the result is resolved again. Kind arguments do not count and
// disappear on expansion. An operator (InfixT, UInfixT) naming a synonym counts its
// operands as the first two arguments. Heads that are not expanded stay with their
// arguments resolved; parentheses are dropped. A name the context cannot describe
// counts as no synonym. A synonym met again inside its own expansion is left as it
// is there, so a cyclic synonym ends instead of expanding forever. The context is
// asked about a head before any of its arguments are resolved; for an operator,
// after both operands.
//
// Unification is first-order and syntactic: variables bind (the left one of two
// variables to the right one), applications are taken apart, kind signatures are
// dropped once no variable rule applies, everything else (quantified types, infix
// nodes) must be equal as written. A variable does not unify with a type in which it
// occurs free, kind signatures included. A clash fails the context with
// "Unable to unify types (x) and (y)", each type in constructor syntax at
// precedence 11.
//
// Infix resolution: a grouped node (InfixT, PromotedInfixT) becomes the operator
// (ConT, PromotedT) applied to its operands; an ungrouped chain (UInfixT,
// PromotedUInfixT) is grouped by the operators' fixities, asked of the context once
// per operator, left to right (no declaration: infixl 9). Two adjacent operators of
// equal precedence that are not both infixl or both infixr fail the context with
// "Precedence parsing error: cannot mix ‘op1’ [infix 4] and ‘op2’ [infix 4] in the
// same infix type expression".
#pragma once

#include <string>
#include <vector>

namespace Language::Haskell::TH::Datatype {

[[nodiscard]] Type resolveTypeSynonyms(Quasi::Quasi& q, const Type& t);
[[nodiscard]] inline Type resolveKindSynonyms(Quasi::Quasi& q, const Syntax::Kind& k) {
  return resolveTypeSynonyms(q, k);
}
[[nodiscard]] inline Type resolvePredSynonyms(Quasi::Quasi& q, const Syntax::Pred& p) {
  return resolveTypeSynonyms(q, p);
}

// The substitution that makes every type of the list equal to the first; empty for
// fewer than two types. The types' synonyms are resolved first, in list order.
[[nodiscard]] Substitution unifyTypes(Quasi::Quasi& q, const std::vector<Type>& ts);

[[nodiscard]] Type resolveInfixT(Quasi::Quasi& q, const Type& t);

// "infixl", "infixr", "infix".
[[nodiscard]] std::string showFixityDirection(Syntax::FixityDirection d);
// The direction's keyword, a blank and the precedence: "infixr 9", "infixl -1".
[[nodiscard]] std::string showFixity(const Syntax::Fixity& f);

}  // namespace Language::Haskell::TH::Datatype
