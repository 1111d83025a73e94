// The type tools of constructor normalisation: application spines, binders as
// types, strictness, datatype types, argument matching and its closure over kinds.
#include <algorithm>
#include <set>

#include "Language/Haskell/TH/Datatype.hpp"
#include "support/FatalError.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;

Type datatypeType(const DatatypeInfo& info) {
  Type t = ConT{info.datatypeName};
  for (const Type& arg : info.datatypeInstTypes) {
    const auto* sig = arg.as<SigT>();
    t = AppT{std::move(t), sig ? sig->type : arg};
  }
  return t;
}

namespace detail {

std::pair<Type, std::vector<TypeArg>> splitTypeApplication(const Type& t) {
  std::vector<TypeArg> rev;
  Type head = t;
  for (;;) {
    if (const auto* a = head.as<AppT>()) {
      rev.emplace_back(TANormal{a->argument});
      head = a->function;
    } else if (const auto* k = head.as<AppKindT>()) {
      rev.emplace_back(TyArg{k->kind});
      head = k->function;
    } else if (const auto* p = head.as<ParensT>()) {
      head = p->type;
    } else {
      break;
    }
  }
  return {std::move(head), std::vector<TypeArg>(rev.rbegin(), rev.rend())};
}

FieldStrictness strictnessFromBang(const Bang& b) {
  static constexpr Unpackedness unpackedness[] = {UnspecifiedUnpackedness, NoUnpack, Unpack};
  static constexpr Strictness strictness[] = {UnspecifiedStrictness, Lazy, Strict};
  return FieldStrictness{unpackedness[static_cast<int>(b.unpackedness)],
                         strictness[static_cast<int>(b.strictness)]};
}

namespace {

// One pair of the match; constraints are collected last-first and reversed at the end.
void mergePair(const Type& x, const Type& y, std::map<Name, Name>& m, Cxt& reversed) {
  const auto* xa = x.as<AppT>();
  const auto* ya = y.as<AppT>();
  const auto* ys = y.as<SigT>();
  if (xa && ya) {
    mergePair(xa->function, ya->function, m, reversed);
    mergePair(xa->argument, ya->argument, m, reversed);
  } else if (xa && ys) {
    mergePair(x, ys->type, m, reversed);
  } else if (const auto* xs = x.as<SigT>()) {
    mergePair(xs->type, y, m, reversed);
  } else if (const auto* v = x.as<VarT>()) {
    if (const auto* w = y.as<VarT>()) {
      if (w->name == v->name) return;
      const auto it = m.find(w->name);
      if (it == m.end()) {
        m.emplace(w->name, v->name);
        return;
      }
      if (it->second == v->name) return;
    }
    reversed.push_back(AppT{AppT{EqualityT{}, x}, y});
  } else if (!xa && ys) {
    mergePair(x, ys->type, m, reversed);
  }
}

// Left-biased union of `from` into `into`.
void unionInto(KindMap& into, const KindMap& from) {
  for (const auto& entry : from) into.insert(entry);
}

}  // namespace

GadtMatch mergeGadtArguments(const std::vector<Type>& outer, const std::vector<Type>& inner) {
  GadtMatch out;
  Cxt reversed;
  for (std::size_t i = std::min(outer.size(), inner.size()); i-- > 0;)
    mergePair(outer[i], inner[i], out.renaming, reversed);
  out.constraints.assign(reversed.rbegin(), reversed.rend());
  return out;
}

GadtMatch closeSubstitutionOverKinds(const KindMap& ck, const KindMap& dk, GadtMatch match) {
  GadtMatch out{match.renaming, std::move(match.constraints)};
  std::map<Name, Name> round = std::move(match.renaming);
  // Each round depends only on the renaming the round before made, so a renaming
  // met again means every later round repeats what is already collected.
  std::set<std::map<Name, Name>> seen{round};
  while (!round.empty()) {
    std::vector<Type> datatypeKinds, constructorKinds;
    for (const auto& [w, v] : round) {
      const auto c = ck.find(w);
      const auto d = dk.find(v);
      if (c == ck.end() || d == dk.end()) continue;
      constructorKinds.push_back(c->second);
      datatypeKinds.push_back(d->second);
    }
    GadtMatch next = mergeGadtArguments(datatypeKinds, constructorKinds);
    out.constraints.insert(out.constraints.end(), next.constraints.begin(), next.constraints.end());
    for (const auto& entry : next.renaming) out.renaming.insert(entry);
    if (!seen.insert(next.renaming).second) break;
    round = std::move(next.renaming);
  }
  Cxt unique;
  for (Type& c : out.constraints)
    if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(std::move(c));
  out.constraints = std::move(unique);
  return out;
}

KindMap kindSignatures(const Type& t) {
  if (const auto* a = t.as<AppT>()) {
    KindMap m = kindSignatures(a->function);
    unionInto(m, kindSignatures(a->argument));
    return m;
  }
  if (const auto* s = t.as<SigT>()) {
    if (const auto* v = s->type.as<VarT>()) {
      KindMap m = kindSignatures(s->kind);
      m.insert_or_assign(v->name, s->kind);
      return m;
    }
    KindMap m = kindSignatures(s->type);
    unionInto(m, kindSignatures(s->kind));
    return m;
  }
  if (t.is<ForallT>() || t.is<ForallVisT>())
    throw support::FatalError("`forall` type used in data family pattern");
  return {};
}

KindMap binderKinds(const std::vector<TyVarBndrUnit>& bs) {
  KindMap out;
  for (const TyVarBndrUnit& b : bs) {
    KindMap one;
    if (const auto* k = std::get_if<KindedTV<Unit>>(&b)) {
      one = kindSignatures(k->kind);
      one.insert_or_assign(k->name, k->kind);
    } else {
      one.emplace(std::get<PlainTV<Unit>>(b).name, Type(StarT{}));
    }
    unionInto(out, one);
  }
  return out;
}

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
