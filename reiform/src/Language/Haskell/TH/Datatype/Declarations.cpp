// Declaration normalisation: data and newtype declarations and instances to
// DatatypeInfo, the repairs of reified data-family instances, the binders of a
// declared result kind, and function types taken apart.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;
using Datatype::TyVarBndr::tvKind;
using Datatype::TyVarBndr::tvName;

// Turns a data or newtype declaration, or an instance of a data family, into one DatatypeInfo.
// takeApart reduces the four accepted shapes to a common Declared; normalizeDecFor then adds
// variables for the arrows of a declared result kind and normalises each constructor against the
// completed lists. For reified input it also fills in absent kinds and, for instances, renames
// stray constructor variables. repairFamilyInstance is a separate earlier step that copies the
// family's parameter kinds into an instance head. This entry point passes reified as false, so the
// reified-only steps are skipped.
DatatypeInfo normalizeDec(Quasi::Quasi& q, const Dec& dec) {
  return detail::normalizeDecFor(q, false, dec);
}

namespace detail {

namespace {

// A declaration's pieces before its constructors are normalised.
struct Declared {
  Cxt context;
  Name name;
  // The variables that are bound, as opposed to the argument types in args: an instance head F [a]
  // Int has the single variable a but two arguments.
  std::vector<TyVarBndrUnit> vars;
  std::vector<Type> args;
  // When absent, normalizeDecFor treats the result kind as StarT, which adds no further arguments.
  std::optional<Kind> kind;
  std::vector<Con> cons;
  DatatypeVariant variant;
};

// The kind goes in as one more type, so variables mentioned only there are listed as well.
std::vector<TyVarBndrUnit> variablesOf(std::vector<Type> types, const std::optional<Kind>& kind) {
  if (kind) types.push_back(*kind);
  return freeVariablesWellScoped(types);
}

// The variables are computed from the argument types and the kind, not copied from the binders, so
// the result is in dependency order and can hold more names than the declaration binds.
template <class D>
Declared plain(const D& d, std::vector<Con> cons, DatatypeVariant variant) {
  std::vector<Type> args;
  args.reserve(d.binders.size());
  for (const TyVarBndrUnit& b : d.binders) args.push_back(binderToType(b));
  std::vector<TyVarBndrUnit> vars = variablesOf(args, d.kind);
  return Declared{d.context, d.name,          std::move(vars), std::move(args),
                  d.kind,    std::move(cons), variant};
}

template <class D>
Declared instance(Quasi::Quasi& q, const D& d, std::vector<Con> cons, DatatypeVariant variant,
                  const char* keyword) {
  const auto [head, spine] = splitTypeApplication(d.head);
  const auto* family = head.template as<ConT>();
  // fail must not return, since `family` is dereferenced below.
  if (!family) q.fail(std::string("Unexpected ") + keyword + " instance head: " + pprint(d.head));
  std::vector<Type> args;
  // Kind arguments are dropped; only ordinary arguments are counted as instance types.
  for (const TypeArg& a : spine)
    if (const auto* t = std::get_if<TANormal>(&a)) args.push_back(t->type);
  // Variables bound explicitly by the instance are taken as they stand; otherwise they are
  // gathered from the arguments and kind.
  std::vector<TyVarBndrUnit> vars = d.binders ? *d.binders : variablesOf(args, d.kind);
  return Declared{d.context, family->name,    std::move(vars), std::move(args),
                  d.kind,    std::move(cons), variant};
}

// A newtype's single constructor is wrapped in a one-element list so that both declaration forms
// share the later steps. Any other declaration fails in the context.
Declared takeApart(Quasi::Quasi& q, const Dec& dec) {
  if (const auto* d = std::get_if<DataD>(&dec)) return plain(*d, d->cons, Datatype);
  if (const auto* d = std::get_if<NewtypeD>(&dec)) return plain(*d, {d->con}, Newtype);
  if (const auto* d = std::get_if<DataInstD>(&dec))
    return instance(q, *d, d->cons, DataInstance, "data");
  if (const auto* d = std::get_if<NewtypeInstD>(&dec))
    return instance(q, *d, {d->con}, NewtypeInstance, "newtype");
  q.fail("normalizeDecFor: DataD or NewtypeD required");
}

}  // namespace

DatatypeInfo normalizeDecFor(Quasi::Quasi& q, bool reified, const Dec& dec) {
  Declared d = takeApart(q, dec);
  // A result kind with arrows means further parameters. For data T a :: Type -> Type, one fresh
  // variable x is appended to both lists, leaving T with the arguments a and x. This must come
  // before the constructors are normalised, because they are given both lists.
  for (TyVarBndrUnit& b : extraKindBinders(q, d.kind ? *d.kind : Type(StarT{}))) {
    // The argument is built first, as the next line moves the binder away.
    d.args.push_back(binderToType(b));
    d.vars.push_back(std::move(b));
  }
  std::vector<ConstructorInfo> cons;
  // One declared constructor may yield several records, and they are appended in source order.
  for (const Con& con : d.cons)
    for (ConstructorInfo& c : normalizeConFor(q, reified, d.name, d.vars, d.args, con))
      cons.push_back(std::move(c));
  DatatypeInfo info{std::move(d.context), std::move(d.name), std::move(d.vars),
                    std::move(d.args),    d.variant,         std::move(cons)};
  if (!reified) return info;
  // Reified variables without a kind are given StarT, both as binders here and as bare instance
  // types below. Instance types that are not bare variables are left alone.
  for (TyVarBndrUnit& b : info.datatypeVars)
    if (const auto* p = std::get_if<PlainTV<Unit>>(&b)) b = KindedTV<Unit>{p->name, unit, StarT{}};
  for (Type& t : info.datatypeInstTypes)
    if (t.is<VarT>()) t = SigT{t, StarT{}};
  if (info.datatypeVariant == DataInstance || info.datatypeVariant == NewtypeInstance)
    return repairFreeVariables(q, info);
  return info;
}

// Makes one fresh binder per argument of the kind. Synonyms are expanded first so that an arrow
// hidden behind one still counts. Type -> (Type -> Type) -> Type gives two binders named x, told
// apart by their uniques, of kinds Type and Type -> Type.
std::vector<TyVarBndrUnit> extraKindBinders(Quasi::Quasi& q, const Kind& k) {
  std::vector<TyVarBndrUnit> out;
  for (Type& arg : splitArrowType(resolveTypeSynonyms(q, k)).arguments)
    out.push_back(KindedTV<Unit>{q.qNewName("x"), unit, std::move(arg)});
  return out;
}

// Pairs the instance's visible arguments by position with the family's parameters and signs each
// bare variable with its parameter's kind. Arguments that are already signed or compound are kept.
// Anything that is not a data family with a data or newtype instance comes back unchanged.
Dec repairFamilyInstance(Quasi::Quasi& q, const Dec& family, const Dec& inst) {
  const auto* fam = std::get_if<DataFamilyD>(&family);
  const auto repaired = [&](auto d) -> Dec {
    const auto [head, spine] = splitTypeApplication(d.head);
    std::vector<TyVarBndrUnit> params = fam->binders;
    // A family's result kind may add parameters beyond its named binders, and instance arguments
    // can stand in those positions too.
    for (TyVarBndrUnit& b : extraKindBinders(q, fam->kind ? *fam->kind : Type(StarT{})))
      params.push_back(std::move(b));
    Type rebuilt = head;
    std::size_t i = 0;
    for (const TypeArg& a : spine) {
      const auto* t = std::get_if<TANormal>(&a);
      // A kind argument is left out of the rebuilt head and does not use up a parameter, so the
      // positions stay aligned.
      if (!t) continue;
      if (i == params.size()) break;
      const TyVarBndrUnit& param = params[i++];
      rebuilt = AppT{std::move(rebuilt),
                     t->type.is<VarT>() ? Type(SigT{t->type, tvKind(param)}) : t->type};
    }
    d.head = std::move(rebuilt);
    return d;
  };
  if (fam) {
    if (const auto* d = std::get_if<DataInstD>(&inst)) return repaired(*d);
    if (const auto* d = std::get_if<NewtypeInstD>(&inst)) return repaired(*d);
  }
  return inst;
}

// Constructors of a reified instance can mention a variable under a different unique than the
// instance head does. Each such name is mapped to the bound variable with the same base text: with
// a_1 bound and a_2 free in a constructor, a_2 becomes a_1. Two bound candidates, or none, is a
// failure.
DatatypeInfo repairFreeVariables(Quasi::Quasi& q, const DatatypeInfo& info) {
  std::vector<Name> bound;
  bound.reserve(info.datatypeVars.size());
  for (const TyVarBndrUnit& b : info.datatypeVars) bound.push_back(tvName(b));
  std::vector<Name> free;
  for (Name& u : freeVariables(info.datatypeCons))
    if (std::find(bound.begin(), bound.end(), u) == bound.end()) free.push_back(std::move(u));
  // Failures are reported for the first such name in name order.
  std::sort(free.begin(), free.end());
  Substitution repair;
  for (const Name& u : free) {
    const Name* match = nullptr;
    for (const Name& v : bound) {
      if (nameBase(v) != nameBase(u)) continue;
      if (match) q.fail("Ambiguous free variable: " + showName(u));
      match = &v;
    }
    if (!match) q.fail("Impossible free variable: " + showName(u));
    // Hinting at the end is right because `free` was sorted above, so keys arrive in the map's
    // order.
    repair.emplace_hint(repair.end(), u, Type(VarT{*match}));
  }
  DatatypeInfo out = info;
  out.datatypeCons = applySubstitution(repair, info.datatypeCons);
  return out;
}

// Peels quantifiers and arrows off the result side until neither is left. For forall a. C a => a
// -> forall b. b -> T this gives binders a and b, context C a, arguments a and b, and result T.
ArrowType splitArrowType(const Type& t) {
  ArrowType out{{}, {}, {}, t};
  for (;;) {
    if (const auto* f = out.result.as<ForallT>()) {
      out.binders.insert(out.binders.end(), f->binders.begin(), f->binders.end());
      out.context.insert(out.context.end(), f->context.begin(), f->context.end());
      // f points into out.result, so the binders and context are copied first and the body is
      // copied into a new Type before the assignment replaces its source.
      out.result = Type(f->body);
      continue;
    }
    const auto* app = out.result.as<AppT>();
    // a -> b is stored as ((->) a) b, so both applications must be present; an arrow applied to
    // one argument ends the loop.
    const auto* arrow = app ? app->function.as<AppT>() : nullptr;
    if (!arrow || !arrow->function.is<ArrowT>()) return out;
    out.arguments.push_back(arrow->argument);
    out.result = Type(app->argument);
  }
}

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
