// Type-synonym expansion against a compile-time context.
#include <unordered_set>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;
using Datatype::TyVarBndr::tvName;
using detail::TANormal;
using detail::TyArg;
using detail::TypeArg;

namespace {

// Where a type is being resolved: inside the expansion of `synonym` applied to
// `visible` visible arguments, started at `parent`. The argument values substituted
// into that expansion (recognised by node identity) are resolved as at `parent`, so
// only what the synonym's own right-hand side brings in counts as reaching the
// synonym again.
struct Scope {
  const Scope* parent;
  Name synonym;
  std::size_t visible;
  std::unordered_set<const void*> arguments;
};

bool expanding(const Scope* scope, const Name& n) {
  for (; scope; scope = scope->parent)
    if (scope->synonym == n) return true;
  return false;
}

// The scope an argument value came from: past every expansion it was substituted into.
const Scope* origin(const Scope* scope, const Type& t) {
  while (scope && scope->arguments.contains(t.identity())) scope = scope->parent;
  return scope;
}

// Whether a synonym that an argument brought to the head of a spine, inside `scope`,
// may expand there with `visible` visible arguments: only with fewer than at each of
// its expansions that enclose the spine. Each return of a synonym this way takes
// arguments off, so it can happen only finitely often (`Id Id Int` expands twice,
// `W W` with `type W f = f f` stops at once).
bool shrinks(const Scope* scope, const Name& n, std::size_t visible) {
  for (; scope; scope = scope->parent)
    if (scope->synonym == n && scope->visible <= visible) return false;
  return true;
}

class Resolver {
 public:
  explicit Resolver(Quasi::Quasi& q) : q_(q) {}

  Type resolve(const Type& t, const Scope* scope) {
    scope = origin(scope, t);
    const auto [h, args] = detail::splitTypeApplication(t);
    if (const auto* f = h.as<ForallT>()) {
      auto bs = kinds(f->binders, scope);
      Cxt cxt;
      cxt.reserve(f->context.size());
      for (const Type& c : f->context) cxt.push_back(resolve(c, scope));
      Type body = resolve(f->body, scope);
      return applyArgs(ForallT{std::move(bs), std::move(cxt), std::move(body)}, args, scope);
    }
    if (const auto* f = h.as<ForallVisT>()) {
      auto bs = kinds(f->binders, scope);
      Type body = resolve(f->body, scope);
      return applyArgs(ForallVisT{std::move(bs), std::move(body)}, args, scope);
    }
    if (const auto* s = h.as<SigT>()) {
      Type ty = resolve(s->type, scope);
      Type k = resolve(s->kind, scope);
      return applyArgs(SigT{std::move(ty), std::move(k)}, args, scope);
    }
    if (const auto* c = h.as<ConT>()) {
      // A head that an argument brought in is looked up where the argument came from;
      // its expansion still nests inside this one, where its arguments belong.
      std::vector<Type> visible = visibleArgs({}, args);
      const Scope* from = origin(scope, h);
      if (from == scope || shrinks(scope, c->name, visible.size()))
        if (const TySynD* syn = synonym(c->name, from))
          if (visible.size() >= syn->binders.size()) return expand(*syn, std::move(visible), scope);
      return applyArgs(h, args, scope);
    }
    if (const auto* i = h.as<InfixT>()) return infix(*i, args, scope);
    if (const auto* i = h.as<UInfixT>()) return infix(*i, args, scope);
    if (const auto* i = h.as<PromotedInfixT>())
      return applyArgs(PromotedInfixT{resolve(i->left, scope), i->op, resolve(i->right, scope)},
                       args, scope);
    if (const auto* i = h.as<PromotedUInfixT>())
      return applyArgs(PromotedUInfixT{resolve(i->left, scope), i->op, resolve(i->right, scope)},
                       args, scope);
    if (const auto* p = h.as<ImplicitParamT>())
      return applyArgs(ImplicitParamT{p->name, resolve(p->type, scope)}, args, scope);
    return applyArgs(h, args, scope);
  }

 private:
  template <class Flag>
  std::vector<Syntax::TyVarBndr<Flag>> kinds(const std::vector<Syntax::TyVarBndr<Flag>>& bs,
                                             const Scope* scope) {
    std::vector<Syntax::TyVarBndr<Flag>> out;
    out.reserve(bs.size());
    for (const auto& b : bs) {
      if (const auto* k = std::get_if<KindedTV<Flag>>(&b))
        out.push_back(KindedTV<Flag>{k->name, k->flag, resolve(k->kind, scope)});
      else
        out.push_back(b);
    }
    return out;
  }

  // The operands are resolved first, then the operator is asked about; an operator
  // naming a synonym takes its operands as the synonym's first two arguments.
  template <class Node>
  Type infix(const Node& i, const std::vector<TypeArg>& args, const Scope* scope) {
    Type l = resolve(i.left, scope);
    Type r = resolve(i.right, scope);
    if (const TySynD* syn = synonym(i.op, scope)) {
      std::vector<Type> visible = visibleArgs({l, r}, args);
      if (visible.size() >= syn->binders.size()) return expand(*syn, std::move(visible), scope);
    }
    return applyArgs(Node{std::move(l), i.op, std::move(r)}, args, scope);
  }

  static std::vector<Type> visibleArgs(std::vector<Type> first, const std::vector<TypeArg>& args) {
    for (const TypeArg& a : args)
      if (const auto* n = std::get_if<TANormal>(&a)) first.push_back(n->type);
    return first;
  }

  // The synonym declaration the context gives for `n`, unless `n` is being expanded
  // already or the context cannot describe it. The declaration lives in `info_`.
  const TySynD* synonym(const Name& n, const Scope* scope) {
    if (expanding(scope, n)) return nullptr;
    info_ = q_.qRecover([] { return std::optional<Info>(); },
                        [&] { return std::optional<Info>(q_.qReify(n)); });
    if (!info_) return nullptr;
    const auto* con = std::get_if<TyConI>(&*info_);
    return con ? std::get_if<TySynD>(&con->declaration) : nullptr;
  }

  // The right-hand side with the parameters replaced by the first arguments, applied
  // to the rest, resolved again inside the synonym's scope.
  Type expand(TySynD syn, std::vector<Type> args, const Scope* scope) {
    Scope inner{scope, syn.name, args.size(), {}};
    for (const Type& a : args) inner.arguments.insert(a.identity());
    Substitution s;
    for (std::size_t i = 0; i < syn.binders.size(); ++i)
      s.insert_or_assign(tvName(syn.binders[i]), args[i]);
    Type t = applySubstitution(s, syn.rhs);
    for (std::size_t i = syn.binders.size(); i < args.size(); ++i) t = AppT{std::move(t), args[i]};
    return resolve(t, &inner);
  }

  Type applyArgs(Type head, const std::vector<TypeArg>& args, const Scope* scope) {
    for (const TypeArg& a : args) {
      if (const auto* n = std::get_if<TANormal>(&a))
        head = AppT{std::move(head), resolve(n->type, scope)};
      else
        head = AppKindT{std::move(head), resolve(std::get<TyArg>(a).kind, scope)};
    }
    return head;
  }

  Quasi::Quasi& q_;
  std::optional<Info> info_;
};

}  // namespace

Type resolveTypeSynonyms(Quasi::Quasi& q, const Type& t) { return Resolver(q).resolve(t, nullptr); }

}  // namespace Language::Haskell::TH::Datatype
