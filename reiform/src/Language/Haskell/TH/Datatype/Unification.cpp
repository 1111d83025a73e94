// First-order unification of types.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "Language/Haskell/TH/Datatype.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;

namespace {

// The outcome of one pair: a clash (the two types that cannot be made equal) or the
// substitution that makes the pair equal.
struct Step {
  // When set, the pair failed and s stays empty, so callers test this before they read s.
  std::optional<std::pair<Type, Type>> clash;
  Substitution s;
};

Step clash(Type a, Type b) { return Step{std::pair{std::move(a), std::move(b)}, {}}; }
Step binding(const Name& n, const Type& t) { return Step{std::nullopt, {{n, t}}}; }

bool occursFree(const Name& n, const Type& t) {
  const std::vector<Name> fv = freeVariables(t);
  return std::find(fv.begin(), fv.end(), n) != fv.end();
}

// s2 applied to the values of s1, then the entries of s2 whose names s1 lacks.
Substitution composeSubstitutions(const Substitution& s1, const Substitution& s2) {
  // Take s1 = {a := b} and s2 = {b := Int}: the result is {a := Int, b := Int}. Where both bind a
  // name, insert keeps the entry from s1.
  Substitution out;
  for (const auto& [n, t] : s1) out.emplace_hint(out.end(), n, applySubstitution(s2, t));
  for (const auto& entry : s2) out.insert(entry);
  return out;
}

Step unifyPair(const Type& t, const Type& u) {
  if (const auto* v = t.as<VarT>()) {
    // This must come before the occurs check, which would report a variable paired with itself as
    // a clash.
    if (const auto* w = u.as<VarT>(); w && w->name == v->name) return {};
    // Binding a to Maybe a would describe an infinite type, so it is a clash.
    if (occursFree(v->name, u)) return clash(t, u);
    return binding(v->name, u);
  }
  if (const auto* w = u.as<VarT>()) {
    if (occursFree(w->name, t)) return clash(u, t);
    return binding(w->name, t);
  }
  const auto* a1 = t.as<AppT>();
  const auto* a2 = u.as<AppT>();
  if (a1 && a2) {
    Step s1 = unifyPair(a1->function, a2->function);
    if (s1.clash) return s1;
    // What the functions bound is put into the arguments first. For T a a against T Int Bool, a :=
    // Int comes from the function side, and the arguments then clash as Int and Bool.
    Step s2 =
        unifyPair(applySubstitution(s1.s, a1->argument), applySubstitution(s1.s, a2->argument));
    if (s2.clash) return s2;
    return Step{std::nullopt, composeSubstitutions(s1.s, s2.s)};
  }
  // Signatures are dropped without unifying their kinds. A variable on either side was handled
  // above, so it binds to the whole signed type.
  if (const auto* s = t.as<SigT>()) return unifyPair(s->type, u);
  if (const auto* s = u.as<SigT>()) return unifyPair(t, s->type);
  if (t == u) return {};
  return clash(t, u);
}

}  // namespace

Substitution unifyTypes(Quasi::Quasi& q, const std::vector<Type>& ts) {
  if (ts.empty()) return {};
  std::vector<Type> resolved;
  resolved.reserve(ts.size());
  for (const Type& t : ts) resolved.push_back(resolveTypeSynonyms(q, t));
  Substitution acc;
  for (std::size_t i = 1; i < resolved.size(); ++i) {
    // Every type is matched against the first, with earlier bindings applied to both. For a, Int,
    // b: a := Int, then Int against b gives b := Int.
    Step step = unifyPair(applySubstitution(acc, resolved[0]), applySubstitution(acc, resolved[i]));
    if (step.clash) {
      std::string message = "Unable to unify types ";
      // The message names the innermost clashing parts: Maybe Int against Maybe Bool reports Int
      // and Bool.
      support::showsPrec(message, support::appArgPrec, step.clash->first);
      message.append(" and ");
      support::showsPrec(message, support::appArgPrec, step.clash->second);
      q.fail(message);
    }
    acc = composeSubstitutions(acc, step.s);
  }
  return acc;
}

}  // namespace Language::Haskell::TH::Datatype
