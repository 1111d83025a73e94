// Free type variables, capture-avoiding substitution, the dependency order of free
// variables, quantification and renaming to fresh names.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"
#include "support/FatalError.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;
using Datatype::TyVarBndr::changeTVFlags;
using Datatype::TyVarBndr::tvKind;
using Datatype::TyVarBndr::tvName;

// Finds free type variables, replaces them without capture, orders them by kind dependency, and
// uses these to quantify a type or rename its variables. FreeWalk is the single traversal behind
// the free-variable results, with a list for first-occurrence order and a hashed set for
// membership. subst rebuilds a type and has substituteBinders adjust a copy of the map at each
// quantifier. freeVariablesWellScoped joins FreeWalk's order with the kinds found by signatures,
// and scopedSort moves each variable behind those its kind needs. The hash mixes in just the parts
// that a name's flavour uses.
std::size_t NameHash::operator()(const Name& n) const noexcept {
  std::size_t h = std::hash<std::string>{}(n.occName());
  const auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(n.flavour()));
  switch (n.flavour()) {
    case NameFlavour::Plain: break;
    case NameFlavour::Qualified: mix(std::hash<std::string>{}(n.moduleName())); break;
    case NameFlavour::Fresh: mix(std::hash<std::uint64_t>{}(n.unique())); break;
    case NameFlavour::Global:
      mix(static_cast<std::size_t>(n.nameSpace()));
      mix(std::hash<std::string>{}(n.packageName()));
      mix(std::hash<std::string>{}(n.moduleName()));
      break;
  }
  return h;
}

namespace {

// ---------------------------------------------------------------------------
// Free variables: one walk that records each name at its first free occurrence.
// Names bound by the quantifiers around the current node are counted in `bound`.
// ---------------------------------------------------------------------------

class FreeWalk {
 public:
  // Constructors and literals contribute nothing; the sole source of names is VarT.
  void type(const Type& t) {
    std::visit(
        [this](const auto& f) {
          using F = std::decay_t<decltype(f)>;
          if constexpr (std::is_same_v<F, VarT>) {
            name(f.name);
          } else if constexpr (std::is_same_v<F, AppT>) {
            type(f.function);
            type(f.argument);
          } else if constexpr (std::is_same_v<F, AppKindT>) {
            type(f.function);
            type(f.kind);
          } else if constexpr (std::is_same_v<F, SigT>) {
            type(f.type);
            type(f.kind);
          } else if constexpr (std::is_same_v<F, InfixT> || std::is_same_v<F, UInfixT> ||
                               std::is_same_v<F, PromotedInfixT> ||
                               std::is_same_v<F, PromotedUInfixT>) {
            // The operator itself is a constructor name, not a variable, so only the operands are
            // walked.
            type(f.left);
            type(f.right);
          } else if constexpr (std::is_same_v<F, ParensT> || std::is_same_v<F, ImplicitParamT>) {
            type(f.type);
          } else if constexpr (std::is_same_v<F, ForallT>) {
            underBinders(f.binders, [&] {
              for (const Type& c : f.context) type(c);
              type(f.body);
            });
          } else if constexpr (std::is_same_v<F, ForallVisT>) {
            underBinders(f.binders, [&] { type(f.body); });
          }
        },
        t.form());
  }

  // The binders' names are bound in their own kinds, the context and the body.
  template <class Flag, class Body>
  void underBinders(const std::vector<Syntax::TyVarBndr<Flag>>& bs, Body&& body) {
    // All binders are counted before any kind is walked. Counts are used instead of a set because
    // quantifiers can nest over the same name: in forall a. (forall a. a) -> a, leaving the inner
    // one takes the count from 2 to 1, and the last a is still bound.
    for (const auto& b : bs) ++bound_[tvName(b)];
    for (const auto& b : bs)
      if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) type(k->kind);
    body();
    for (const auto& b : bs) {
      const auto it = bound_.find(tvName(b));
      // The entry is removed at zero because name tests for presence, not for a positive count.
      if (--it->second == 0) bound_.erase(it);
    }
  }

  // Moves the result out, so a walk is used for one answer and then discarded.
  std::vector<Name> take() { return std::move(out_); }
  NameSet takeSet() {
    out_.clear();
    return std::move(seen_);
  }

 private:
  void name(const Name& n) {
    // A bound occurrence is not marked as seen, so a later free occurrence of the same name is
    // still recorded, at that point.
    if (!bound_.contains(n) && seen_.insert(n).second) out_.push_back(n);
  }

  std::vector<Name> out_;
  NameSet seen_;
  std::unordered_map<Name, int, NameHash> bound_;
};

NameSet freeSet(const Type& t) {
  FreeWalk w;
  w.type(t);
  return w.takeSet();
}

// The free variables of every type in the map's range.
NameSet rangeFree(const Substitution& m) {
  FreeWalk w;
  for (const auto& entry : m) w.type(entry.second);
  return w.takeSet();
}

// ---------------------------------------------------------------------------
// Substitution
// ---------------------------------------------------------------------------

Type subst(const Substitution& s, const Type& t);

template <class Flag>
Syntax::TyVarBndr<Flag> withNameAndKind(const Syntax::TyVarBndr<Flag>& b, const Name& n,
                                        const Substitution& kindMap) {
  // The flag is carried over; only the name and kind change.
  if (const auto* k = std::get_if<KindedTV<Flag>>(&b))
    return KindedTV<Flag>{n, k->flag, subst(kindMap, k->kind)};
  return PlainTV<Flag>{n, std::get<PlainTV<Flag>>(b).flag};
}

// Walks a quantifier's binders left to right, threading the map: a binder that is a
// key of the map shadows it; a binder whose name occurs free in the map's range is
// renamed (and the map sends the old name to the new variable). The new name avoids
// the range, the quantified type's own free variables and every binder name of the
// quantifier, so no variable is captured whichever of these a name collides with.
template <class Flag>
std::vector<Syntax::TyVarBndr<Flag>> substituteBinders(
    const std::vector<Syntax::TyVarBndr<Flag>>& bs, Substitution& m, const Type& whole) {
  std::vector<Syntax::TyVarBndr<Flag>> out;
  out.reserve(bs.size());
  NameSet range = rangeFree(m);
  // Computed only when a rename is needed, since it walks the whole quantified type.
  std::optional<NameSet> avoid;
  for (const auto& b : bs) {
    // Once shadowing has emptied the map, the remaining binders cannot change or capture anything.
    if (m.empty()) {
      out.push_back(b);
      continue;
    }
    const Name& n = tvName(b);
    // The kind lies outside the binder's own scope: substituted with the map as it
    // stands before this binder changes it.
    Syntax::TyVarBndr<Flag> kept = withNameAndKind(b, n, m);
    // Dropping a shadowed entry can remove names from the range, so it is recomputed; a clash that
    // came only from that entry then needs no rename.
    if (m.erase(n) > 0) range = rangeFree(m);
    if (!range.contains(n)) {
      out.push_back(std::move(kept));
      continue;
    }
    if (!avoid) {
      avoid = freeSet(whole);
      for (const auto& other : bs) avoid->insert(tvName(other));
    }
    // Prefixes f until the name is unused, so a becomes fa, then ffa. For example, x := a applied
    // to forall a. x a finds a in the range, renames the binder and gives forall fa. a fa.
    Name p = n;
    do p = Name::plain("f" + nameBase(p));
    while (range.contains(p) || avoid->contains(p));
    std::visit([&](auto& x) { x.name = p; }, kept);
    out.push_back(std::move(kept));
    // Later binders' kinds, the context and the body now see the renamed variable. Adding the new
    // name to both sets keeps later renames from choosing it again.
    m.insert_or_assign(n, Type(VarT{p}));
    range.insert(p);
    avoid->insert(p);
  }
  return out;
}

Cxt substAll(const Substitution& s, const Cxt& ts) {
  Cxt out;
  out.reserve(ts.size());
  for (const Type& t : ts) out.push_back(subst(s, t));
  return out;
}

Type subst(const Substitution& s, const Type& t) {
  if (s.empty()) return t;
  return std::visit(
      [&](const auto& f) -> Type {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, VarT>) {
          // The replacement is not substituted again, so all entries act at once: a := b together
          // with b := a swaps the two variables.
          const auto it = s.find(f.name);
          return it == s.end() ? t : it->second;
        } else if constexpr (std::is_same_v<F, AppT>) {
          return AppT{subst(s, f.function), subst(s, f.argument)};
        } else if constexpr (std::is_same_v<F, AppKindT>) {
          return AppKindT{subst(s, f.function), subst(s, f.kind)};
        } else if constexpr (std::is_same_v<F, SigT>) {
          return SigT{subst(s, f.type), subst(s, f.kind)};
        } else if constexpr (std::is_same_v<F, InfixT> || std::is_same_v<F, UInfixT> ||
                             std::is_same_v<F, PromotedInfixT> ||
                             std::is_same_v<F, PromotedUInfixT>) {
          return F{subst(s, f.left), f.op, subst(s, f.right)};
        } else if constexpr (std::is_same_v<F, ParensT>) {
          return ParensT{subst(s, f.type)};
        } else if constexpr (std::is_same_v<F, ImplicitParamT>) {
          return ImplicitParamT{f.name, subst(s, f.type)};
        } else if constexpr (std::is_same_v<F, ForallT>) {
          // Work on a copy, so shadowing and renames end with this quantifier. The binders must
          // come first, since the context and body need the map as they leave it.
          Substitution inner = s;
          auto bs = substituteBinders(f.binders, inner, t);
          return ForallT{std::move(bs), substAll(inner, f.context), subst(inner, f.body)};
        } else if constexpr (std::is_same_v<F, ForallVisT>) {
          Substitution inner = s;
          auto bs = substituteBinders(f.binders, inner, t);
          return ForallVisT{std::move(bs), subst(inner, f.body)};
        } else {
          return t;
        }
      },
      t.form());
}

// ---------------------------------------------------------------------------
// Kind signatures of variables, for the dependency order
// ---------------------------------------------------------------------------

using SigMap = std::map<Name, Type>;

// `winner` becomes the union of both maps, its own entries kept on a clash. The
// smaller map is copied into the larger one.
void mergeLeft(SigMap& winner, SigMap&& loser) {
  // With {a: K1} as winner and {a: K2, b: K3} as loser, the winner's entry overwrites the loser's,
  // and the swap leaves {a: K1, b: K3}. In the other branch try_emplace keeps existing entries,
  // which gives the same outcome.
  if (winner.size() < loser.size()) {
    for (auto& [k, v] : winner) loser.insert_or_assign(k, std::move(v));
    winner.swap(loser);
  } else {
    for (auto& [k, v] : loser) winner.try_emplace(k, std::move(v));
  }
}

template <class Flag>
void eraseBinders(SigMap& m, const std::vector<Syntax::TyVarBndr<Flag>>& bs) {
  for (const auto& b : bs) m.erase(tvName(b));
}

// Collects the kind written on each signed variable, such as k for a in (a :: k). When a variable
// is signed more than once, the leftmost signature is kept.
SigMap signatures(const Type& t) {
  return std::visit(
      [&](const auto& f) -> SigMap {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, SigT>) {
          if (const auto* v = f.type.template as<VarT>()) {
            SigMap m = signatures(f.kind);
            // The variable's own signature replaces one for the same name found inside its kind.
            m.insert_or_assign(v->name, f.kind);
            return m;
          }
          SigMap m = signatures(f.type);
          mergeLeft(m, signatures(f.kind));
          return m;
        } else if constexpr (std::is_same_v<F, AppT>) {
          SigMap m = signatures(f.function);
          mergeLeft(m, signatures(f.argument));
          return m;
        } else if constexpr (std::is_same_v<F, AppKindT>) {
          SigMap m = signatures(f.function);
          mergeLeft(m, signatures(f.kind));
          return m;
        } else if constexpr (std::is_same_v<F, ForallT>) {
          SigMap m;
          for (const Type& c : f.context) mergeLeft(m, signatures(c));
          mergeLeft(m, signatures(f.body));
          // Erased after the merge, because a signature on a bound name says nothing about a free
          // variable of the same name outside.
          eraseBinders(m, f.binders);
          return m;
        } else if constexpr (std::is_same_v<F, ForallVisT>) {
          SigMap m = signatures(f.body);
          eraseBinders(m, f.binders);
          return m;
        } else if constexpr (std::is_same_v<F, ImplicitParamT>) {
          return signatures(f.type);
        } else {
          return {};
        }
      },
      t.form());
}

// Orders `vs` so that each name comes before every name whose kind (through the
// accumulated needs of the names placed after it) mentions it; otherwise the
// first-occurrence order is kept. `placed` is kept last-first, as the insertion
// compares a new name with the most recently placed names first.
std::vector<Name> scopedSort(const std::vector<Name>& vs, const SigMap& sigs) {
  // A variable without a signature has no dependencies.
  const auto kindDeps = [&](const Name& v) {
    const auto it = sigs.find(v);
    return it == sigs.end() ? NameSet{} : freeSet(it->second);
  };
  std::vector<Name> placed;
  // Parallel to `placed`: needs[i] holds the kind variables of placed[i] and of the names at
  // higher indexes, which come earlier in the final order.
  std::vector<NameSet> needs;
  for (const Name& v : vs) {
    const NameSet deps = kindDeps(v);
    // Moves past each placed name that needs v, stopping at the first that does not. For a, k with
    // a :: k: a is placed needing k, then k is compared with a, passes it and lands at index 1.
    // The final reversal gives k, a.
    std::size_t i = 0;
    while (i < placed.size() && needs[i].contains(v)) needs[i++].insert(deps.begin(), deps.end());
    // Guards the invariant that the two lists grow together, on which the shared index rests.
    if (placed.size() != needs.size()) throw support::FatalError("scopedSort");
    NameSet mine = deps;
    // The entry now at i comes before v in the final order, so its needs are added to v's to keep
    // the running union.
    if (i < placed.size()) mine.insert(needs[i].begin(), needs[i].end());
    placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(i), v);
    needs.insert(needs.begin() + static_cast<std::ptrdiff_t>(i), std::move(mine));
  }
  std::reverse(placed.begin(), placed.end());
  return placed;
}

}  // namespace

// ---------------------------------------------------------------------------
// The class members
// ---------------------------------------------------------------------------

Type applySubstitution(const Substitution& s, const Type& t) { return subst(s, t); }

std::vector<Name> freeVariables(const Type& t) {
  FreeWalk w;
  w.type(t);
  return w.take();
}

std::vector<Type> applySubstitution(const Substitution& s, const std::vector<Type>& ts) {
  return substAll(s, ts);
}

// One walk covers the whole list, so a name shared by several types appears once, where it first
// occurs.
std::vector<Name> freeVariables(const std::vector<Type>& ts) {
  FreeWalk w;
  for (const Type& t : ts) w.type(t);
  return w.take();
}

// The constructor's own variables shadow the map, so their entries are dropped before the kinds,
// context and fields are rewritten. The variables keep their names.
ConstructorInfo applySubstitution(const Substitution& s, const ConstructorInfo& c) {
  Substitution inner = s;
  for (const auto& b : c.constructorVars) inner.erase(tvName(b));
  std::vector<TyVarBndrUnit> vars;
  vars.reserve(c.constructorVars.size());
  for (const auto& b : c.constructorVars) vars.push_back(withNameAndKind(b, tvName(b), inner));
  return ConstructorInfo{c.constructorName,
                         std::move(vars),
                         substAll(inner, c.constructorContext),
                         substAll(inner, c.constructorFields),
                         c.constructorStrictness,
                         c.constructorVariant};
}

// The constructor's variables are bound throughout, so what remains are the names that must come
// from the datatype. repairFreeVariables relies on this to find names the instance head does not
// bind.
std::vector<Name> freeVariables(const ConstructorInfo& c) {
  FreeWalk w;
  w.underBinders(c.constructorVars, [&] {
    for (const Type& p : c.constructorContext) w.type(p);
    for (const Type& f : c.constructorFields) w.type(f);
  });
  return w.take();
}

// ---------------------------------------------------------------------------
// Quantification and fresh names
// ---------------------------------------------------------------------------

std::vector<TyVarBndrUnit> freeVariablesWellScoped(const std::vector<Type>& tys) {
  const std::vector<Name> vs = freeVariables(tys);
  SigMap sigs;
  // The map built so far wins, so a signature in an earlier type takes precedence over one in a
  // later type.
  for (const Type& t : tys) mergeLeft(sigs, signatures(t));
  std::vector<TyVarBndrUnit> out;
  for (const Name& n : scopedSort(vs, sigs)) {
    const auto it = sigs.find(n);
    // A variable signed nowhere stays without a kind. The single type (a :: k) gives the plain
    // binder k followed by a with kind k.
    if (it == sigs.end())
      out.push_back(PlainTV<Unit>{n, unit});
    else
      out.push_back(KindedTV<Unit>{n, unit, it->second});
  }
  return out;
}

// A closed type is returned as it is, without an empty quantifier.
Type quantifyType(const Type& t) {
  const std::vector<TyVarBndrUnit> free = freeVariablesWellScoped({t});
  if (free.empty()) return t;
  std::vector<TyVarBndrSpec> bs = changeTVFlags(SpecifiedSpec, free);
  // An outer quantifier is extended instead of nested: forall b. a -> b becomes forall a b. a ->
  // b. The new binders go first because the existing binders' kinds may mention them.
  if (const auto* f = t.as<ForallT>()) {
    bs.insert(bs.end(), f->binders.begin(), f->binders.end());
    return ForallT{std::move(bs), f->context, f->body};
  }
  return ForallT{std::move(bs), {}, t};
}

Type freshenFreeVariables(Quasi::Quasi& q, const Type& t) {
  std::vector<Name> vs = freeVariables(t);
  // Sorting fixes the order in which fresh names are requested and makes the end hint below
  // correct.
  std::sort(vs.begin(), vs.end());
  Substitution s;
  for (const Name& n : vs) s.emplace_hint(s.end(), n, Type(VarT{q.qNewName(nameBase(n))}));
  return subst(s, t);
}

}  // namespace Language::Haskell::TH::Datatype
