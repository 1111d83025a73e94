// Grouping operator chains in types by fixity, and the text of fixities.
#include <string>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;

namespace {

// A flat chain: operand, operator, operand, ..., operand, in source order.
// operators[i] stands between operands[i] and operands[i + 1].
struct Operator {
  Name name;
  // Decides whether combine builds a PromotedT or a ConT head.
  bool promoted;
};
struct InfixChain {
  // Holds one element more than operators, and at least one even when there are no operators.
  std::vector<Type> operands;
  std::vector<Operator> operators;
};

// Ungrouped operator nodes are flattened however they are nested; every other node
// (parentheses and grouped operators included) is one operand.
void gatherInfixChain(const Type& t, InfixChain& chain) {
  // An in-order walk: the left part, the operator, then the right part. The nesting of the input
  // tree is thereby forgotten, and only source order is left for the fixities to group.
  if (const auto* u = t.as<UInfixT>()) {
    gatherInfixChain(u->left, chain);
    chain.operators.push_back({u->op, false});
    gatherInfixChain(u->right, chain);
  } else if (const auto* p = t.as<PromotedUInfixT>()) {
    gatherInfixChain(p->left, chain);
    chain.operators.push_back({p->op, true});
    gatherInfixChain(p->right, chain);
  } else {
    chain.operands.push_back(t);
  }
}

// An operator with its left operand, waiting on the stack until its right operand is complete.
struct Entry {
  Type left;
  Operator op;
  Fixity fixity;
};

// Produces prefix form: a + b becomes the application of (+) to a, then to b.
Type combine(const Entry& e, Type right) {
  Type head = e.op.promoted ? Type(PromotedT{e.op.name}) : Type(ConT{e.op.name});
  return AppT{AppT{std::move(head), e.left}, std::move(right)};
}

// Whether the entry on the stack takes the operand before a following operator of
// fixity `next`; fails the context when the two cannot be grouped.
bool reduces(Quasi::Quasi& q, const Entry& top, const Name& op, const Fixity& next) {
  const int a = top.fixity.precedence;
  const int b = next.precedence;
  const FixityDirection d1 = top.fixity.direction;
  const FixityDirection d2 = next.direction;
  // Equal precedence groups to the left, so a - b - c takes a - b first. In the infixr case below,
  // equal precedence must wait, which groups to the right.
  if (d1 == InfixL && d2 == InfixL) return a >= b;
  if (d1 == InfixR && d2 == InfixR) return a > b;
  // Mixed directions, or infix operators, can be grouped only when the precedences differ. At
  // equal precedence control falls through to the failure.
  if (a != b) return a > b;
  q.fail("Precedence parsing error: cannot mix \u2018" + nameBase(top.op.name) + "\u2019 [" +
         showFixity(top.fixity) + "] and \u2018" + nameBase(op) + "\u2019 [" + showFixity(next) +
         "] in the same infix type expression");
}

// Operator precedence parsing over the flat chain; each operator's fixity is asked
// once, left to right.
Type resolveInfixChain(Quasi::Quasi& q, InfixChain chain) {
  std::vector<Entry> stack;  // top last
  // `left` is the operand built so far, not yet claimed by an operator.
  Type left = chain.operands[0];
  for (std::size_t i = 0; i < chain.operators.size(); ++i) {
    const Operator& op = chain.operators[i];
    // An operator without a declared fixity gets the default one.
    const Fixity f = reifyFixityCompat(q, op.name).value_or(defaultFixity);
    // Take a + b * c with infixl 6 and infixl 7. At *, 6 >= 7 is false, so + stays on the stack
    // holding a, and * is pushed holding b. The final unwinding then builds b * c first and a + (b
    // * c) around it.
    while (!stack.empty() && reduces(q, stack.back(), op.name, f)) {
      left = combine(stack.back(), std::move(left));
      stack.pop_back();
    }
    stack.push_back(Entry{std::move(left), op, f});
    left = chain.operands[i + 1];
  }
  // The remaining entries are closed from the innermost outwards, the last operator pushed taking
  // the last operand.
  for (; !stack.empty(); stack.pop_back()) left = combine(stack.back(), std::move(left));
  return left;
}

// Only the binders' kinds are rewritten, in order; names and flags are carried by mapMTVKind.
template <class Flag>
std::vector<Syntax::TyVarBndr<Flag>> resolveBinders(
    Quasi::Quasi& q, const std::vector<Syntax::TyVarBndr<Flag>>& bs) {
  std::vector<Syntax::TyVarBndr<Flag>> out;
  out.reserve(bs.size());
  for (const auto& b : bs)
    out.push_back(
        Datatype::TyVarBndr::mapMTVKind([&](const Type& k) { return resolveInfixT(q, k); }, b));
  return out;
}

}  // namespace

// Rewrites a type so that no infix or parenthesis nodes remain in the parts it walks, with
// operators as prefix applications. Parts are resolved into locals or in braced order, which fixes
// the sequence in which the context is asked for fixities and which failure comes first.
Type resolveInfixT(Quasi::Quasi& q, const Type& t) {
  return std::visit(
      [&](const auto& f) -> Type {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, ForallT>) {
          auto bs = resolveBinders(q, f.binders);
          Cxt cxt;
          cxt.reserve(f.context.size());
          for (const Type& c : f.context) cxt.push_back(resolveInfixT(q, c));
          Type body = resolveInfixT(q, f.body);
          return ForallT{std::move(bs), std::move(cxt), std::move(body)};
        } else if constexpr (std::is_same_v<F, ForallVisT>) {
          auto bs = resolveBinders(q, f.binders);
          return ForallVisT{std::move(bs), resolveInfixT(q, f.body)};
        } else if constexpr (std::is_same_v<F, AppT>) {
          Type fn = resolveInfixT(q, f.function);
          return AppT{std::move(fn), resolveInfixT(q, f.argument)};
        } else if constexpr (std::is_same_v<F, AppKindT>) {
          Type fn = resolveInfixT(q, f.function);
          return AppKindT{std::move(fn), resolveInfixT(q, f.kind)};
        } else if constexpr (std::is_same_v<F, SigT>) {
          Type ty = resolveInfixT(q, f.type);
          return SigT{std::move(ty), resolveInfixT(q, f.kind)};
        } else if constexpr (std::is_same_v<F, InfixT> || std::is_same_v<F, PromotedInfixT>) {
          // An already grouped operator needs no fixity, only the change to prefix form.
          Type head = std::is_same_v<F, InfixT> ? Type(ConT{f.op}) : Type(PromotedT{f.op});
          Type l = resolveInfixT(q, f.left);
          Type r = resolveInfixT(q, f.right);
          return AppT{AppT{std::move(head), std::move(l)}, std::move(r)};
        } else if constexpr (std::is_same_v<F, UInfixT> || std::is_same_v<F, PromotedUInfixT>) {
          InfixChain chain;
          gatherInfixChain(t, chain);
          // Grouping leaves the operands untouched, so the result is walked again to resolve
          // chains inside them. The chain's own nodes are applications by now, which is why this
          // ends.
          return resolveInfixT(q, resolveInfixChain(q, std::move(chain)));
        } else if constexpr (std::is_same_v<F, ParensT>) {
          // Parentheses have done their work once the chain around them has treated them as a
          // single operand, so they are dropped here.
          return resolveInfixT(q, f.type);
        } else if constexpr (std::is_same_v<F, ImplicitParamT>) {
          return ImplicitParamT{f.name, resolveInfixT(q, f.type)};
        } else {
          return t;
        }
      },
      t.form());
}

std::string showFixityDirection(FixityDirection d) {
  switch (d) {
    case InfixL: return "infixl";
    case InfixR: return "infixr";
    case InfixN: return "infix";
  }
  // Reached only for a value outside the enumerators.
  return "infix";
}

// Gives text such as infixl 6, which the precedence error puts in brackets after each operator.
std::string showFixity(const Fixity& f) {
  return showFixityDirection(f.direction) + " " + std::to_string(f.precedence);
}

}  // namespace Language::Haskell::TH::Datatype
