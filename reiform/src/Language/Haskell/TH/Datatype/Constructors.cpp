// Constructor normalisation (plain, record, infix, quantified and generalised
// constructors) and its type tools: application spines, binders as types,
// strictness, datatype types, argument matching and its closure over kinds.
#include <algorithm>
#include <set>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"
#include "support/FatalError.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;

// Rebuilds the applied type from the instance arguments, dropping only the outermost signature of
// each: T with (a :: k) gives T a, while signatures deeper inside an argument stay.
Type datatypeType(const DatatypeInfo& info) {
  Type t = ConT{info.datatypeName};
  for (const Type& arg : info.datatypeInstTypes) {
    const auto* sig = arg.as<SigT>();
    t = AppT{std::move(t), sig ? sig->type : arg};
  }
  return t;
}

namespace detail {

// Walks from the outermost application inwards, so arguments are met last-first and reversed on
// return. Parentheses are dropped on the spine only, not inside arguments: (T a) @k b gives the
// head T and the arguments a, @k, b.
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

// Both tables are indexed by the integer value of the Syntax enumerator, without a range check, so
// their entries must keep the order of those enums.
FieldStrictness strictnessFromBang(const Bang& b) {
  static constexpr Unpackedness unpackedness[] = {UnspecifiedUnpackedness, NoUnpack, Unpack};
  static constexpr Strictness strictness[] = {UnspecifiedStrictness, Lazy, Strict};
  return FieldStrictness{unpackedness[static_cast<int>(b.unpackedness)],
                         strictness[static_cast<int>(b.strictness)]};
}

namespace {

// One pair of the match; constraints are collected last-first and reversed at the end.
void mergePair(const Type& x, const Type& y, std::map<Name, Name>& m, Cxt& reversed) {
  // x comes from the datatype and y from the constructor's result; m maps constructor variables to
  // datatype variables. The order of the branches matters: signatures on x are peeled before the
  // variable test, and a variable x facing anything but a variable becomes the constraint x ~ y.
  // Pairs that fit no branch, such as two type constructors, record nothing, even when they
  // differ.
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
      // The first renaming of a constructor variable stands. If it already maps to another
      // datatype variable, control falls through to the constraint, which ties the two datatype
      // variables together once the renaming is applied.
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

// Pairs are matched from the right, and surplus arguments of the longer list are ignored. For
// arguments a, b against a result T x x, the last pair gives x -> b, then the first finds x taken
// and records a ~ x, which normalizeGadtC later turns into a ~ b.
GadtMatch mergeGadtArguments(const std::vector<Type>& outer, const std::vector<Type>& inner) {
  GadtMatch out;
  Cxt reversed;
  for (std::size_t i = std::min(outer.size(), inner.size()); i-- > 0;)
    mergePair(outer[i], inner[i], out.renaming, reversed);
  out.constraints.assign(reversed.rbegin(), reversed.rend());
  return out;
}

// Matching two variables also equates their kinds, so each round matches the kinds of the pairs
// renamed in the round before. With x :: j, a :: k and x -> a, the first round adds j -> k. ck
// holds the kinds of constructor variables, dk those of datatype variables.
GadtMatch closeSubstitutionOverKinds(const KindMap& ck, const KindMap& dk, GadtMatch match) {
  // The renaming is copied here because the next line moves it out of match.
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
      // Both lists must stay aligned pair by pair, so a pair is skipped as a whole when either
      // kind is unknown.
      if (c == ck.end() || d == dk.end()) continue;
      constructorKinds.push_back(c->second);
      datatypeKinds.push_back(d->second);
    }
    // The datatype's kinds go first, which keeps the renaming directed from constructor to
    // datatype variables.
    GadtMatch next = mergeGadtArguments(datatypeKinds, constructorKinds);
    // Collected before the test for a repeated renaming: these constraints belong to the current
    // round and may be new even when the renaming it yields is not.
    out.constraints.insert(out.constraints.end(), next.constraints.begin(), next.constraints.end());
    // insert leaves an existing entry alone, so a renaming from an earlier round wins over a later
    // one.
    for (const auto& entry : next.renaming) out.renaming.insert(entry);
    if (!seen.insert(next.renaming).second) break;
    round = std::move(next.renaming);
  }
  // Different rounds can yield the same constraint; the first occurrence is kept, in order.
  Cxt unique;
  for (Type& c : out.constraints)
    if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(std::move(c));
  out.constraints = std::move(unique);
  return out;
}

// Gathers the kinds written on variables, in applications and signatures only; other nodes add
// nothing, except that a quantifier raises support::FatalError. Where a variable is signed twice,
// the function side wins over the argument, and the type over its kind.
KindMap kindSignatures(const Type& t) {
  if (const auto* a = t.as<AppT>()) {
    KindMap m = kindSignatures(a->function);
    unionInto(m, kindSignatures(a->argument));
    return m;
  }
  if (const auto* s = t.as<SigT>()) {
    if (const auto* v = s->type.as<VarT>()) {
      KindMap m = kindSignatures(s->kind);
      // The variable's own signature overrides any that its kind contains for the same name.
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

// A binder without a kind counts as having kind Type, and the earliest entry for a name wins. The
// binders k and (a :: k) give k -> Type and a -> k; a kind variable that is neither bound nor
// signed gets no entry.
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

// ---------------------------------------------------------------------------
// Constructor normalisation
// ---------------------------------------------------------------------------

namespace {

using Datatype::TyVarBndr::tvKind;
using Datatype::TyVarBndr::tvName;

// Drops the binder's flag, since constructor variables are stored with unit binders; the name and
// any written kind are kept.
template <class Flag>
TyVarBndrUnit unitBinder(const Syntax::TyVarBndr<Flag>& b) {
  if (const auto* k = std::get_if<KindedTV<Flag>>(&b))
    return KindedTV<Unit>{k->name, unit, k->kind};
  return PlainTV<Unit>{std::get<PlainTV<Flag>>(b).name, unit};
}

// The binder renamed to `n`, its kind rewritten by `s`.
TyVarBndrUnit renamedBinder(const TyVarBndrUnit& b, const Name& n, const Substitution& s) {
  if (const auto* k = std::get_if<KindedTV<Unit>>(&b))
    return KindedTV<Unit>{n, unit, applySubstitution(s, k->kind)};
  return PlainTV<Unit>{n, unit};
}

// The binders, contexts and quantifier state gathered on the way down to the
// constructor proper.
struct Around {
  // Set by any ForallC passed, even one that only carries a context; NormalC alone reads it.
  bool quantified = false;
  Cxt context;
  std::vector<TyVarBndrUnit> binders;
};

// Descends through ForallC layers, gathering them in Around, until a constructor proper ends the
// walk. Plain, record and infix forms give one ConstructorInfo; the generalised forms go through
// normalizeGadtC and give one per name. The walker stores references, so it must not outlive the
// arguments it was built from.
class ConWalk {
 public:
  ConWalk(Quasi::Quasi& q, const Name& name, const std::vector<TyVarBndrUnit>& vars,
          const std::vector<Type>& args)
      : q_(q), name_(name), vars_(vars), args_(args) {}

  std::vector<ConstructorInfo> walk(const Con& con, Around around) {
    return std::visit([&](const auto& f) { return form(f, std::move(around)); }, con.form());
  }

 private:
  // Inner quantifiers go in front of outer ones: forall a. A => forall b. B => K collects the
  // binders b, a and the context B, A.
  std::vector<ConstructorInfo> form(const ForallC& f, Around around) {
    Cxt context = f.context;
    context.insert(context.end(), around.context.begin(), around.context.end());
    std::vector<TyVarBndrUnit> binders;
    binders.reserve(f.binders.size() + around.binders.size());
    for (const TyVarBndrSpec& b : f.binders) binders.push_back(unitBinder(b));
    binders.insert(binders.end(), around.binders.begin(), around.binders.end());
    return walk(f.con, Around{true, std::move(context), std::move(binders)});
  }

  std::vector<ConstructorInfo> form(const NormalC& f, Around around) {
    // The variant must be worked out before the field types are moved into the result. Without a
    // quantifier around it, the constructor is normal and the context is not asked for a fixity.
    Fields fs = fieldsOf(f.fields);
    ConstructorVariant variant =
        around.quantified ? gadtInfixVariant(q_, fs.types, f.name) : NormalConstructor;
    return {ConstructorInfo{f.name, std::move(around.binders), std::move(around.context),
                            std::move(fs.types), std::move(fs.strictness), std::move(variant)}};
  }

  std::vector<ConstructorInfo> form(const RecC& f, Around around) {
    Fields fs = fieldsOf(f.fields);
    return {ConstructorInfo{f.name, std::move(around.binders), std::move(around.context),
                            std::move(fs.types), std::move(fs.strictness),
                            RecordConstructor(selectors(f.fields))}};
  }

  std::vector<ConstructorInfo> form(const InfixC& f, Around around) {
    return {ConstructorInfo{f.name,
                            std::move(around.binders),
                            std::move(around.context),
                            {f.left.second, f.right.second},
                            {strictnessFromBang(f.left.first), strictnessFromBang(f.right.first)},
                            InfixConstructor}};
  }

  std::vector<ConstructorInfo> form(const GadtC& f, const Around& around) {
    const Fields fs = fieldsOf(f.fields);
    // The variant is decided per name because each name in the declaration can have its own
    // fixity. The lambda refers to fs, which lives until normalizeGadtC returns.
    const auto variantOf = [&](const Name& n) { return gadtInfixVariant(q_, fs.types, n); };
    return normalizeGadtC(q_, name_, vars_, args_, around.binders, around.context, f.names,
                          f.result, fs.types, fs.strictness, variantOf);
  }

  std::vector<ConstructorInfo> form(const RecGadtC& f, const Around& around) {
    const Fields fs = fieldsOf(f.fields);
    const ConstructorVariant record = RecordConstructor(selectors(f.fields));
    return normalizeGadtC(q_, name_, vars_, args_, around.binders, around.context, f.names,
                          f.result, fs.types, fs.strictness, [&](const Name&) { return record; });
  }

  // Parallel vectors: entry i of both describes field i, and selectors keeps the same order.
  struct Fields {
    std::vector<Type> types;
    std::vector<FieldStrictness> strictness;
  };

  // The field types and their strictness, of (bang, type) or (selector, bang, type).
  template <class Field>
  static Fields fieldsOf(const std::vector<Field>& fs) {
    Fields out;
    out.types.reserve(fs.size());
    out.strictness.reserve(fs.size());
    for (const Field& f : fs) {
      if constexpr (std::is_same_v<Field, BangType>) {
        out.types.push_back(f.second);
        out.strictness.push_back(strictnessFromBang(f.first));
      } else {
        out.types.push_back(std::get<2>(f));
        out.strictness.push_back(strictnessFromBang(std::get<1>(f)));
      }
    }
    return out;
  }

  static std::vector<Name> selectors(const std::vector<VarBangType>& fs) {
    std::vector<Name> out;
    out.reserve(fs.size());
    for (const VarBangType& f : fs) out.push_back(std::get<0>(f));
    return out;
  }

  Quasi::Quasi& q_;
  const Name& name_;
  const std::vector<TyVarBndrUnit>& vars_;
  const std::vector<Type>& args_;
};

}  // namespace

}  // namespace detail

std::vector<ConstructorInfo> normalizeCon(Quasi::Quasi& q, const Name& name,
                                          const std::vector<TyVarBndrUnit>& vars,
                                          const std::vector<Type>& args, DatatypeVariant,
                                          const Con& con) {
  // The declaration counts as written, so binders without a kind stay plain.
  return detail::normalizeConFor(q, false, name, vars, args, con);
}

namespace detail {

std::vector<ConstructorInfo> normalizeConFor(Quasi::Quasi& q, bool reified, const Name& name,
                                             const std::vector<TyVarBndrUnit>& vars,
                                             const std::vector<Type>& args, const Con& con) {
  // The walk comes first, so that kinds are added to the binders left over after matching, not to
  // those in the declaration. For reified input each plain one gets kind Type, the same kind
  // binderKinds assumes.
  std::vector<ConstructorInfo> out = ConWalk(q, name, vars, args).walk(con, Around{});
  if (reified)
    for (ConstructorInfo& c : out)
      for (TyVarBndrUnit& b : c.constructorVars)
        if (const auto* p = std::get_if<PlainTV<Unit>>(&b))
          b = KindedTV<Unit>{p->name, unit, StarT{}};
  return out;
}

ConstructorVariant gadtInfixVariant(Quasi::Quasi& q, const std::vector<Type>& fields,
                                    const Name& con) {
  // A failed lookup and a missing declaration both end as no fixity, and either makes the
  // constructor normal. Thus :*: with two fields is infix only if a fixity is declared for it. The
  // context is asked even when the name or field count already rules infix out.
  const std::optional<Fixity> fixity =
      q.qRecover([] { return std::optional<Fixity>(); }, [&] { return q.qReifyFixity(con); });
  const std::string& base = nameBase(con);
  if (!base.empty() && base.front() == ':' && fields.size() == 2 && fixity) return InfixConstructor;
  return NormalConstructor;
}

// Rewrites a generalised constructor in terms of the datatype's own variables. For T with
// arguments a, b and K :: x -> T x Int, x is freshened to x1, and matching a, b against x1, Int
// gives x1 -> a and b ~ Int. K then has no variables of its own, the context b ~ Int and one field
// of type a.
std::vector<ConstructorInfo> normalizeGadtC(
    Quasi::Quasi& q, const Name& name, const std::vector<TyVarBndrUnit>& vars,
    const std::vector<Type>& args, const std::vector<TyVarBndrUnit>& binders, const Cxt& context,
    const std::vector<Name>& names, const Type& result, const std::vector<Type>& fields,
    const std::vector<FieldStrictness>& strictness,
    const std::function<ConstructorVariant(const Name&)>& variantOf) {
  // The variables the constructor uses without binding them come first.
  Type signature = result;
  // Fields are added from the last to the first because arrows nest to the right.
  for (auto f = fields.rbegin(); f != fields.rend(); ++f)
    signature = AppT{AppT{ArrowT{}, *f}, std::move(signature)};
  // Wrapping the signature in a ForallT with the written binders hides those, so only variables
  // used without a binder are returned; the context is searched as well.
  std::vector<TyVarBndrUnit> all = freeVariablesWellScoped({ForallT{
      Datatype::TyVarBndr::changeTVFlags(SpecifiedSpec, binders), context, std::move(signature)}});
  all.insert(all.end(), binders.begin(), binders.end());

  // Every binder name and every variable of a binder's kind gets a fresh name,
  // requested in name order.
  std::map<Name, Name> fresh;
  // try_emplace keeps one entry per name, with the old name as a placeholder until the next loop.
  for (const TyVarBndrUnit& b : all) {
    fresh.try_emplace(tvName(b), tvName(b));
    for (const Name& v : freeVariables(tvKind(b))) fresh.try_emplace(v, v);
  }
  Substitution freshen;
  // Constructor variables are independent of datatype variables with the same spelling. For T a
  // and K :: a -> T [a], matching unrenamed would yield a ~ [a]; with the fresh a1 it yields a ~
  // [a1].
  for (auto& [old, renamed] : fresh) {
    renamed = q.qNewName(nameBase(old));
    freshen.emplace_hint(freshen.end(), old, Type(VarT{renamed}));
  }
  std::vector<TyVarBndrUnit> freshBinders;
  freshBinders.reserve(all.size());
  for (const TyVarBndrUnit& b : all)
    freshBinders.push_back(renamedBinder(b, fresh.at(tvName(b)), freshen));
  const Cxt freshContext = applySubstitution(freshen, context);
  const std::vector<Type> freshFields = applySubstitution(freshen, fields);

  // Synonyms are expanded before splitting, so a result written through a synonym for the datatype
  // still shows its head. Only the result is expanded; the fields and context keep their synonyms.
  const auto split =
      splitTypeApplication(resolveTypeSynonyms(q, applySubstitution(freshen, result)));
  const auto* con = split.first.as<ConT>();
  if (!con || con->name != name) q.fail("normalizeGadtC: Expected type constructor application");
  // Kind arguments are left out because the match goes by position against args.
  std::vector<Type> visible;
  for (const TypeArg& a : split.second)
    if (const auto* t = std::get_if<TANormal>(&a)) visible.push_back(t->type);

  // The kind maps are built only when there is a renaming to follow through them.
  GadtMatch match = mergeGadtArguments(args, visible);
  // binderKinds raises support::FatalError on a quantified kind, so this shortcut also spares
  // constructors without a renaming that failure. The call with empty maps still removes duplicate
  // constraints.
  match = match.renaming.empty() ? closeSubstitutionOverKinds({}, {}, std::move(match))
                                 : closeSubstitutionOverKinds(binderKinds(freshBinders),
                                                              binderKinds(vars), std::move(match));

  Substitution rename;
  for (const auto& [w, v] : match.renaming) rename.emplace_hint(rename.end(), w, Type(VarT{v}));
  // Binders that were matched to a datatype variable disappear; the rest are the constructor's own
  // variables, and their kinds may still mention renamed ones.
  std::vector<TyVarBndrUnit> remaining;
  for (const TyVarBndrUnit& b : freshBinders)
    if (!match.renaming.contains(tvName(b)))
      remaining.push_back(renamedBinder(b, tvName(b), rename));
  // Equalities from the match come before the written context. They need the renaming too, since
  // they can mention constructor variables that were matched elsewhere.
  Cxt cxt = applySubstitution(rename, match.constraints);
  for (const Type& c : freshContext) cxt.push_back(applySubstitution(rename, c));
  const std::vector<Type> renamedFields = applySubstitution(rename, freshFields);

  std::vector<ConstructorInfo> out;
  out.reserve(names.size());
  // Names declared together share the same fresh variables, context and fields; only the name and
  // the variant differ.
  for (const Name& n : names)
    out.push_back(ConstructorInfo{n, remaining, cxt, renamedFields, strictness, variantOf(n)});
  return out;
}

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
