// Type-synonym expansion against a compile-time context.
#include <algorithm>
#include <compare>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;
using Datatype::TyVarBndr::tvName;

namespace {

// How large the arguments of one expansion are: their number first, then their
// nodes (counted up to a bound). Compared lexicographically, it cannot decrease
// forever.
struct Measure {
  std::size_t visible;
  std::size_t nodes;
  friend auto operator<=>(const Measure&, const Measure&) = default;
};

// The nodes of t's application spines, operators and signatures; any other form
// counts as one node. Stops counting at `budget`.
std::size_t nodes(const Type& t, std::size_t budget) {
  if (budget == 0) return 0;
  const auto both = [budget](const Type& a, const Type& b) {
    const std::size_t first = nodes(a, budget - 1);
    return 1 + first + nodes(b, budget - 1 - first);
  };
  if (const auto* a = t.as<AppT>()) return both(a->function, a->argument);
  if (const auto* k = t.as<AppKindT>()) return both(k->function, k->kind);
  if (const auto* g = t.as<SigT>()) return both(g->type, g->kind);
  if (const auto* i = t.as<InfixT>()) return both(i->left, i->right);
  if (const auto* i = t.as<UInfixT>()) return both(i->left, i->right);
  if (const auto* p = t.as<ParensT>()) return 1 + nodes(p->type, budget - 1);
  return 1;
}

// Where a type is being resolved: inside the expansion of `synonym` with arguments of
// `size`, started at `parent`. The argument values substituted into that expansion
// (recognised by node identity) are resolved as where each was found (`arguments`
// maps a node to that scope), so only what the synonym's own right-hand side brings
// in counts as reaching the synonym again.
struct Scope {
  const Scope* parent;
  Name synonym;
  Measure size;
  std::unordered_map<const void*, const Scope*> arguments;
};

bool expanding(const Scope* scope, const Name& n) {
  for (; scope; scope = scope->parent)
    if (scope->synonym == n) return true;
  return false;
}

// The scope an argument value came from: past every expansion it was substituted into.
const Scope* origin(const Scope* scope, const Type& t) {
  for (;;) {
    if (!scope) return nullptr;
    const auto it = scope->arguments.find(t.identity());
    if (it == scope->arguments.end()) return scope;
    scope = it->second;
  }
}

// Whether a synonym that an argument brought to the head of a spine, inside `scope`,
// may expand there with arguments of `size`: only with smaller arguments than at each
// of its expansions that enclose the spine, so such returns end (`Id Id Int` expands
// twice, `W W` with `type W f = f f` stops at once).
bool shrinks(const Scope* scope, const Name& n, Measure size) {
  for (; scope; scope = scope->parent)
    if (scope->synonym == n && scope->size <= size) return false;
  return true;
}

// A type or kind and the scope it is resolved at.
struct Placed {
  Type type;
  const Scope* scope;
};

// An application spine: the head and the arguments (kind arguments marked), each
// with the scope it came from. A node that an argument value brought in takes along
// everything below it, so the scope only moves outwards on the way down.
struct Spine {
  Placed head;
  std::vector<std::pair<Placed, bool>> args;  // true for a kind argument
};

Spine split(Type t, const Scope* scope) {
  std::vector<std::pair<Placed, bool>> reversed;
  for (;;) {
    scope = origin(scope, t);
    if (const auto* a = t.as<AppT>()) {
      reversed.push_back({{a->argument, scope}, false});
      t = a->function;
    } else if (const auto* k = t.as<AppKindT>()) {
      reversed.push_back({{k->kind, scope}, true});
      t = k->function;
    } else if (const auto* p = t.as<ParensT>()) {
      t = p->type;
    } else {
      return {{std::move(t), scope}, {reversed.rbegin(), reversed.rend()}};
    }
  }
}

class Resolver {
 public:
  explicit Resolver(Quasi::Quasi& q) : q_(q) {}

  Type resolve(const Type& t, const Scope* scope) {
    scope = origin(scope, t);
    const Spine spine = split(t, scope);
    const Type& h = spine.head.type;
    // The parts of the head are resolved where the head came from.
    const Scope* at = spine.head.scope;
    const auto& args = spine.args;
    if (const auto* f = h.as<ForallT>()) {
      auto bs = kinds(f->binders, at);
      Cxt cxt;
      cxt.reserve(f->context.size());
      for (const Type& c : f->context) cxt.push_back(resolve(c, at));
      Type body = resolve(f->body, at);
      return applyArgs(ForallT{std::move(bs), std::move(cxt), std::move(body)}, args);
    }
    if (const auto* f = h.as<ForallVisT>()) {
      auto bs = kinds(f->binders, at);
      Type body = resolve(f->body, at);
      return applyArgs(ForallVisT{std::move(bs), std::move(body)}, args);
    }
    if (const auto* s = h.as<SigT>()) {
      Type ty = resolve(s->type, at);
      Type k = resolve(s->kind, at);
      return applyArgs(SigT{std::move(ty), std::move(k)}, args);
    }
    if (const auto* c = h.as<ConT>()) {
      // A head that an argument brought in is looked up where the argument came from;
      // its expansion still nests inside this one, where its arguments belong.
      std::vector<Placed> visible = visibleArgs({}, args);
      if (at == scope || shrinks(scope, c->name, measure(visible)))
        if (const TySynD* syn = synonym(c->name, at))
          if (visible.size() >= syn->binders.size()) return expand(*syn, std::move(visible), scope);
      return applyArgs(h, args);
    }
    if (const auto* i = h.as<InfixT>()) return infix(*i, args, at);
    if (const auto* i = h.as<UInfixT>()) return infix(*i, args, at);
    if (const auto* i = h.as<PromotedInfixT>())
      return applyArgs(PromotedInfixT{resolve(i->left, at), i->op, resolve(i->right, at)}, args);
    if (const auto* i = h.as<PromotedUInfixT>())
      return applyArgs(PromotedUInfixT{resolve(i->left, at), i->op, resolve(i->right, at)}, args);
    if (const auto* p = h.as<ImplicitParamT>())
      return applyArgs(ImplicitParamT{p->name, resolve(p->type, at)}, args);
    return applyArgs(h, args);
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
  Type infix(const Node& i, const std::vector<std::pair<Placed, bool>>& args, const Scope* scope) {
    Type l = resolve(i.left, scope);
    Type r = resolve(i.right, scope);
    if (const TySynD* syn = synonym(i.op, scope)) {
      std::vector<Placed> visible = visibleArgs({{l, scope}, {r, scope}}, args);
      if (visible.size() >= syn->binders.size()) return expand(*syn, std::move(visible), scope);
    }
    return applyArgs(Node{std::move(l), i.op, std::move(r)}, args);
  }

  static std::vector<Placed> visibleArgs(std::vector<Placed> first,
                                         const std::vector<std::pair<Placed, bool>>& args) {
    for (const auto& [a, isKind] : args)
      if (!isKind) first.push_back(a);
    return first;
  }

  static Measure measure(const std::vector<Placed>& visible) {
    constexpr std::size_t kBudget = std::size_t{1} << 16;
    std::size_t total = 0;
    for (const Placed& a : visible) total += nodes(a.type, kBudget - std::min(total, kBudget));
    return {visible.size(), total};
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
  Type expand(TySynD syn, std::vector<Placed> args, const Scope* scope) {
    Scope inner{scope, syn.name, measure(args), {}};
    for (const Placed& a : args) inner.arguments.emplace(a.type.identity(), a.scope);
    Substitution s;
    for (std::size_t i = 0; i < syn.binders.size(); ++i)
      s.insert_or_assign(tvName(syn.binders[i]), args[i].type);
    Type t = applySubstitution(s, syn.rhs);
    for (std::size_t i = syn.binders.size(); i < args.size(); ++i)
      t = AppT{std::move(t), args[i].type};
    return resolve(t, &inner);
  }

  // The head applied to the arguments, each resolved where it came from.
  Type applyArgs(Type head, const std::vector<std::pair<Placed, bool>>& args) {
    for (const auto& [a, isKind] : args) {
      if (isKind)
        head = AppKindT{std::move(head), resolve(a.type, a.scope)};
      else
        head = AppT{std::move(head), resolve(a.type, a.scope)};
    }
    return head;
  }

  Quasi::Quasi& q_;
  std::optional<Info> info_;
};

}  // namespace

Type resolveTypeSynonyms(Quasi::Quasi& q, const Type& t) { return Resolver(q).resolve(t, nullptr); }

}  // namespace Language::Haskell::TH::Datatype
