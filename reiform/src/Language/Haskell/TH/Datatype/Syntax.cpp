// Names (construction, order, text) and the two text forms of types: constructor
// syntax and the short source form.
#include "Language/Haskell/TH/Datatype/Syntax.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Language::Haskell::TH::Datatype::Syntax {

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

Name Name::make(NameFlavour flavour, std::string occ, std::string module, std::string package,
                std::uint64_t unique, NameSpace space) {
  // Fills in a new Rep and hands it to the Name. The four factories below all build through here
  // and pass only the parts their flavour uses; the rest come from default arguments. The
  // comparison ignores parts a flavour does not use, so a new flavour needs its own case there.
  auto rep = support::makeRef<Rep>();
  rep->occ = std::move(occ);
  rep->flavour = flavour;
  rep->module = std::move(module);
  rep->package = std::move(package);
  rep->unique = unique;
  rep->space = space;
  return Name(std::move(rep));
}

Name Name::plain(std::string occName) { return make(NameFlavour::Plain, std::move(occName)); }

Name Name::qualified(std::string moduleName, std::string occName) {
  return make(NameFlavour::Qualified, std::move(occName), std::move(moduleName));
}

// Module and package are passed as empty strings just to reach the `unique` parameter. Two fresh
// names with the same text differ by this number alone, so a caller that reuses a number with the
// same text gets an equal name.
Name Name::fresh(std::string occName, std::uint64_t unique) {
  return make(NameFlavour::Fresh, std::move(occName), {}, {}, unique);
}

// The parameters run package, module, text, while make takes text, module, package. All three are
// strings, so a swapped pair would still compile and produce a wrong name.
Name Name::global(NameSpace space, std::string packageName, std::string moduleName,
                  std::string occName) {
  return make(NameFlavour::Global, std::move(occName), std::move(moduleName),
              std::move(packageName), 0, space);
}

// A total order consistent with equality: text first, then flavour, then just the fields that
// flavour uses. Fresh `a` with 3 sorts before fresh `a` with 5, and plain `a` never equals
// qualified `M.a`, because the flavours already differ. The shared-representation test is a
// shortcut; separately built names still compare by content.
std::strong_ordering operator<=>(const Name& a, const Name& b) noexcept {
  if (a.rep_ == b.rep_) return std::strong_ordering::equal;
  const Name::Rep& x = *a.rep_;
  const Name::Rep& y = *b.rep_;
  if (auto c = x.occ <=> y.occ; c != 0) return c;
  if (auto c = x.flavour <=> y.flavour; c != 0) return c;
  switch (x.flavour) {
    case NameFlavour::Plain: return std::strong_ordering::equal;
    case NameFlavour::Qualified: return x.module <=> y.module;
    case NameFlavour::Fresh: return x.unique <=> y.unique;
    case NameFlavour::Global:
      // Space is part of a global name's identity: two globals with the same text, package and
      // module are still different names when their spaces differ.
      if (auto c = x.space <=> y.space; c != 0) return c;
      if (auto c = x.package <=> y.package; c != 0) return c;
      return x.module <=> y.module;
  }
  // Each case above returns, so this is reached only for a flavour value outside the four
  // enumerators.
  return std::strong_ordering::equal;
}

// The text is for reading and is not a unique key. Package and space are left out, so globals from
// two packages can print alike, and fresh `x` with 12 prints `x_12`, just like a plain name
// spelled that way. Compare Names themselves when identity matters.
void appendName(std::string& out, const Name& n) {
  switch (n.flavour()) {
    case NameFlavour::Qualified:
    case NameFlavour::Global:
      out.append(n.moduleName());
      out.push_back('.');
      out.append(n.occName());
      return;
    case NameFlavour::Fresh:
      out.append(n.occName());
      out.push_back('_');
      support::showsPrec(out, 0, n.unique());
      return;
    case NameFlavour::Plain: out.append(n.occName()); return;
  }
}

std::string showName(const Name& n) {
  std::string out;
  appendName(out, n);
  return out;
}

// ---------------------------------------------------------------------------
// Constructor syntax
// ---------------------------------------------------------------------------

namespace {

using support::appArgPrec;
using support::appPrec;

// A minus sign binds like an operator of precedence 6, so -5 as a constructor argument becomes
// `(-5)`, while at precedence 6 or below it stays `-5`. Non-negative numbers never get
// parentheses.
void showMpz(std::string& out, int prec, const mpz_class& v) {
  support::showParen(out, prec > 6 && sgn(v) < 0, [&](std::string& o) { o.append(v.get_str()); });
}

template <class T>
void showList(std::string& out, const std::vector<T>& xs) {
  // Elements are shown at precedence 0 because the list's own punctuation delimits them; a
  // constructor with arguments needs no parentheses there.
  support::showListWith(out, xs, [](std::string& o, const T& x) { support::showsPrec(o, 0, x); });
}

// Writes "Con arg1 arg2 ..." at prec: each writer appends one argument at 11.
template <class... Writers>
void showCon(std::string& out, int prec, std::string_view con, Writers&&... args) {
  // A constructor without arguments is never parenthesised, whatever prec is. The comma fold runs
  // the writers from left to right, each after one space, so the output order is the order of the
  // call's arguments.
  support::showParen(out, sizeof...(Writers) > 0 && prec > appPrec, [&](std::string& o) {
    o.append(con);
    ((o.push_back(' '), args(o)), ...);
  });
}

// The writer keeps a reference to t, as those of `name` and `list` do to their parameters. That
// holds because showCon runs it before the calling expression ends; a stored writer must not
// outlive the node it refers to.
auto type(const Type& t) {
  return [&t](std::string& o) { showsPrecType(o, appArgPrec, t); };
}
// Names go in as bare text, without quotes or operator parentheses, unlike ppPrefixName in the
// source form.
auto name(const Name& n) {
  return [&n](std::string& o) { appendName(o, n); };
}
template <class T>
auto list(const std::vector<T>& xs) {
  return [&xs](std::string& o) { showList(o, xs); };
}
auto arity(int n) {
  return [n](std::string& o) { support::showsPrec(o, appArgPrec, n); };
}

// Joins the call operators of several lambdas into one object, so std::visit picks the one that
// matches the held alternative. With no catch-all lambda in the visits below, a newly added
// alternative fails to compile until it is handled.
template <class... Ts>
struct Overload : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

}  // namespace

// The payload is shown as a constructor argument, so the number -1 comes out as `NumTyLit (-1)`.
void showsPrecTyLit(std::string& out, int prec, const TyLit& l) {
  std::visit(Overload{
                 [&](const NumTyLit& n) {
                   showCon(out, prec, "NumTyLit",
                           [&](std::string& o) { showMpz(o, appArgPrec, n.value); });
                 },
                 [&](const StrTyLit& s) {
                   showCon(out, prec, "StrTyLit",
                           [&](std::string& o) { support::showsPrec(o, appArgPrec, s.value); });
                 },
                 [&](const CharTyLit& c) {
                   showCon(out, prec, "CharTyLit",
                           [&](std::string& o) { support::showsPrec(o, appArgPrec, c.value); });
                 },
             },
             l);
}

// Shows the tree node by node, with no special treatment of arrows, tuples or spines. Children go
// through `type` at argument precedence: `a -> b`, stored as two nested AppT nodes, becomes `AppT
// (AppT ArrowT (VarT a)) (VarT b)` at precedence 0. ArrowT stays bare because it takes no
// arguments.
void showsPrecType(std::string& out, int prec, const Type& t) {
  std::visit(
      Overload{
          [&](const ForallT& f) {
            showCon(out, prec, "ForallT", list(f.binders), list(f.context), type(f.body));
          },
          [&](const ForallVisT& f) {
            showCon(out, prec, "ForallVisT", list(f.binders), type(f.body));
          },
          [&](const AppT& a) { showCon(out, prec, "AppT", type(a.function), type(a.argument)); },
          [&](const AppKindT& a) {
            showCon(out, prec, "AppKindT", type(a.function), type(a.kind));
          },
          [&](const SigT& s) { showCon(out, prec, "SigT", type(s.type), type(s.kind)); },
          [&](const VarT& v) { showCon(out, prec, "VarT", name(v.name)); },
          [&](const ConT& c) { showCon(out, prec, "ConT", name(c.name)); },
          [&](const PromotedT& c) { showCon(out, prec, "PromotedT", name(c.name)); },
          [&](const InfixT& i) {
            showCon(out, prec, "InfixT", type(i.left), name(i.op), type(i.right));
          },
          [&](const UInfixT& i) {
            showCon(out, prec, "UInfixT", type(i.left), name(i.op), type(i.right));
          },
          [&](const PromotedInfixT& i) {
            showCon(out, prec, "PromotedInfixT", type(i.left), name(i.op), type(i.right));
          },
          [&](const PromotedUInfixT& i) {
            showCon(out, prec, "PromotedUInfixT", type(i.left), name(i.op), type(i.right));
          },
          [&](const ParensT& p) { showCon(out, prec, "ParensT", type(p.type)); },
          [&](const TupleT& n) { showCon(out, prec, "TupleT", arity(n.arity)); },
          [&](const UnboxedTupleT& n) { showCon(out, prec, "UnboxedTupleT", arity(n.arity)); },
          [&](const UnboxedSumT& n) { showCon(out, prec, "UnboxedSumT", arity(n.arity)); },
          [&](const ArrowT&) { out.append("ArrowT"); },
          [&](const MulArrowT&) { out.append("MulArrowT"); },
          [&](const EqualityT&) { out.append("EqualityT"); },
          [&](const ListT&) { out.append("ListT"); },
          [&](const PromotedTupleT& n) { showCon(out, prec, "PromotedTupleT", arity(n.arity)); },
          [&](const PromotedNilT&) { out.append("PromotedNilT"); },
          [&](const PromotedConsT&) { out.append("PromotedConsT"); },
          [&](const StarT&) { out.append("StarT"); },
          [&](const ConstraintT&) { out.append("ConstraintT"); },
          [&](const LitT& l) {
            showCon(out, prec, "LitT",
                    [&](std::string& o) { showsPrecTyLit(o, appArgPrec, l.literal); });
          },
          [&](const WildCardT&) { out.append("WildCardT"); },
          [&](const ImplicitParamT& i) {
            showCon(
                out, prec, "ImplicitParamT",
                [&](std::string& o) { support::showsPrec(o, appArgPrec, i.name); }, type(i.type));
          },
      },
      t.form());
}

// ---------------------------------------------------------------------------
// Source form
// ---------------------------------------------------------------------------

namespace {

// Contexts of the source form: the top level (quantifiers, arrows), an operand
// (of an arrow or an operator: applications bare), an argument (atoms only).
enum Level { Top = 0, Operand = 1, Argument = 2 };

// Declared early because the helpers below and pp call each other. `level` says how tightly the
// surroundings bind: quantifiers, arrows and operators add parentheses above Top, applications
// only above Operand, and self-delimiting forms ignore it.
void pp(std::string& out, const Type& t, int level);

// Decides by the first byte alone: `+` and `:|` are operators, `Int` and `_x` are not, and neither
// is an empty text. Any byte from 0x80 up counts as part of an identifier. The cast matters where
// char is signed, since such a byte would otherwise be negative and fail the comparison.
bool isOperatorText(const std::string& occ) {
  if (occ.empty()) return false;
  const char c = occ.front();
  return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80);
}

// A name in prefix position: operators in parentheses, "(GHC.Num.+)".
void ppPrefixName(std::string& out, const Name& n) {
  // Tests the unqualified text. The full text of a qualified operator begins with its module's
  // letter and would look like an identifier.
  const bool op = isOperatorText(n.occName());
  if (op) out.push_back('(');
  appendName(out, n);
  if (op) out.push_back(')');
}

template <class Flag>
void ppBinders(std::string& out, const std::vector<TyVarBndr<Flag>>& bs) {
  // Each binder brings its own leading space, so callers write `forall` without one: `a` and a
  // kinded `b` give `forall a (b :: *)`.
  for (const auto& b : bs) {
    out.push_back(' ');
    if (const auto* p = std::get_if<PlainTV<Flag>>(&b)) {
      appendName(out, p->name);
    } else {
      // std::get throws if the binder is neither plain nor kinded, so a third alternative would
      // need its own branch here.
      const auto& k = std::get<KindedTV<Flag>>(b);
      out.push_back('(');
      appendName(out, k.name);
      out.append(" :: ");
      pp(out, k.kind, Top);
      out.push_back(')');
    }
  }
}

void ppSeparated(std::string& out, const std::vector<Type>& ts, std::string_view sep) {
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (i) out.append(sep);
    // The separators and the caller's brackets delimit each item, so an arrow stays bare, as in
    // `(a -> b, c)`.
    pp(out, ts[i], Top);
  }
}

void ppTupleCommas(std::string& out, int arity) {
  // Writes one comma fewer than the arity: arity 3 gives `,,`, while 0 and 1 give nothing.
  for (int i = 1; i < arity; ++i) out.push_back(',');
}

// No fixity is consulted. Both operands are printed at Operand level, so a nested operator is
// parenthesised on either side, as in `a + (b * c)`, and the grouping in the tree stays visible;
// an application such as `f a + b` stays bare.
void ppInfix(std::string& out, int level, const Type& l, const Name& op, bool promoted,
             const Type& r) {
  support::showParen(out, level > Top, [&](std::string& o) {
    pp(o, l, Operand);
    o.push_back(' ');
    if (promoted) o.push_back('\'');
    appendName(o, op);
    o.push_back(' ');
    pp(o, r, Operand);
  });
}

// An application spine with a head that has a source form of its own when
// saturated (arrows, tuples, lists, equality); false when it has none.
bool ppSaturated(std::string& out, int level, const Type& head, const std::vector<Type>& args) {
  // The argument count must match exactly; `(->) a` with one argument falls back to prefix form.
  // Nothing may be written to `out` before a match is certain, because after false the caller
  // prints the whole spine itself.
  const std::size_t n = args.size();
  if (head.is<ArrowT>() && n == 2) {
    // Arrows associate to the right, so only the left side is raised to Operand: `a -> b -> c`
    // needs no parentheses, but a function argument prints as `(a -> b) -> c`.
    support::showParen(out, level > Top, [&](std::string& o) {
      pp(o, args[0], Operand);
      o.append(" -> ");
      pp(o, args[1], Top);
    });
    return true;
  }
  if (head.is<MulArrowT>() && n == 3) {
    support::showParen(out, level > Top, [&](std::string& o) {
      // The multiplicity is the first argument in the tree but is printed in the middle: arguments
      // m, a, b become `a %m -> b`.
      pp(o, args[1], Operand);
      o.append(" %");
      pp(o, args[0], Argument);
      o.append(" -> ");
      pp(o, args[2], Top);
    });
    return true;
  }
  if (head.is<EqualityT>() && n == 2) {
    support::showParen(out, level > Top, [&](std::string& o) {
      pp(o, args[0], Operand);
      o.append(" ~ ");
      pp(o, args[1], Operand);
    });
    return true;
  }
  if (head.is<ListT>() && n == 1) {
    out.push_back('[');
    pp(out, args[0], Top);
    out.push_back(']');
    return true;
  }
  const auto tuple = [&](std::string_view open, std::string_view close) {
    out.append(open);
    ppSeparated(out, args, ", ");
    out.append(close);
    return true;
  };
  // A one-tuple is excluded because `(a)` would read as mere grouping; it falls through to prefix
  // form and prints `Solo a`. Arity 0 cannot match either, since pp calls this with at least one
  // argument.
  if (const auto* tu = head.as<TupleT>(); tu && tu->arity >= 2 && std::size_t(tu->arity) == n)
    return tuple("(", ")");
  // No lower bound is needed here: `(# a #)` cannot be mistaken for grouping.
  if (const auto* tu = head.as<UnboxedTupleT>(); tu && std::size_t(tu->arity) == n)
    return tuple("(# ", " #)");
  if (const auto* tu = head.as<PromotedTupleT>();
      tu && tu->arity >= 2 && std::size_t(tu->arity) == n)
    return tuple("'(", ")");
  return false;
}

void pp(std::string& out, const Type& t, int level) {
  // Unwinds nested AppT nodes so that the head sees all its arguments at once. The walk meets the
  // last argument first, hence the reverse: for `a -> b` it collects b, a, and turns them into a,
  // b with ArrowT as the head. Any other node, including a kind application or explicit
  // parentheses, ends the walk and becomes the head.
  if (const auto* a = t.as<AppT>()) {
    std::vector<Type> args{a->argument};
    const Type* head = &a->function;
    while (const auto* inner = head->as<AppT>()) {
      args.push_back(inner->argument);
      head = &inner->function;
    }
    std::reverse(args.begin(), args.end());
    if (ppSaturated(out, level, *head, args)) return;
    // The general prefix form. Arguments are printed as atoms, so `Maybe` applied to `Maybe a`
    // gives `Maybe (Maybe a)`. The head gets Operand level, which leaves a kind application bare,
    // as in `f @k a`, but puts parentheses around an arrow or operator.
    support::showParen(out, level > Operand, [&](std::string& o) {
      pp(o, *head, Operand);
      for (const Type& x : args) {
        o.push_back(' ');
        pp(o, x, Argument);
      }
    });
    return;
  }
  // AppT has already returned above; its empty case exists only because the visit must accept
  // every alternative.
  std::visit(
      Overload{
          [&](const ForallT& f) {
            support::showParen(out, level > Top, [&](std::string& o) {
              o.append("forall");
              ppBinders(o, f.binders);
              o.append(" . ");
              // An empty context leaves out the `=>` altogether. Otherwise the parentheses are
              // written even for a single constraint: `forall a . (Show a) => a`.
              if (!f.context.empty()) {
                o.push_back('(');
                ppSeparated(o, f.context, ", ");
                o.append(") => ");
              }
              pp(o, f.body, Top);
            });
          },
          [&](const ForallVisT& f) {
            support::showParen(out, level > Top, [&](std::string& o) {
              o.append("forall");
              ppBinders(o, f.binders);
              o.append(" -> ");
              pp(o, f.body, Top);
            });
          },
          [&](const AppT&) {},
          [&](const AppKindT& a) {
            // Binds like an ordinary application, so it is bare as an operand but parenthesised as
            // an argument: `g (f @k)`.
            support::showParen(out, level > Operand, [&](std::string& o) {
              pp(o, a.function, Operand);
              o.append(" @");
              pp(o, a.kind, Argument);
            });
          },
          [&](const SigT& s) {
            // A signature always carries its own parentheses, so the level is not consulted and
            // both parts start again at Top.
            out.push_back('(');
            pp(out, s.type, Top);
            out.append(" :: ");
            pp(out, s.kind, Top);
            out.push_back(')');
          },
          [&](const VarT& v) { ppPrefixName(out, v.name); },
          [&](const ConT& c) { ppPrefixName(out, c.name); },
          [&](const PromotedT& c) {
            // The tick goes outside the operator's parentheses, giving `'(:+)`.
            out.push_back('\'');
            ppPrefixName(out, c.name);
          },
          [&](const InfixT& i) { ppInfix(out, level, i.left, i.op, false, i.right); },
          [&](const UInfixT& i) { ppInfix(out, level, i.left, i.op, false, i.right); },
          [&](const PromotedInfixT& i) { ppInfix(out, level, i.left, i.op, true, i.right); },
          [&](const PromotedUInfixT& i) { ppInfix(out, level, i.left, i.op, true, i.right); },
          [&](const ParensT& p) {
            // The node supplies the parentheses itself and prints its content at Top, so an arrow
            // inside does not get a second pair.
            out.push_back('(');
            pp(out, p.type, Top);
            out.push_back(')');
          },
          [&](const TupleT& n) {
            // Reached when the tuple constructor is not saturated: arity 0 gives `()`, arity 3
            // gives `(,,)`, and arity 1 needs a word, since empty parentheses already mean arity
            // 0.
            if (n.arity == 1) {
              out.append("Solo");
              return;
            }
            out.push_back('(');
            ppTupleCommas(out, n.arity);
            out.push_back(')');
          },
          [&](const UnboxedTupleT& n) {
            out.append("(#");
            ppTupleCommas(out, n.arity);
            out.append("#)");
          },
          [&](const UnboxedSumT& n) {
            out.append("(#");
            // One bar fewer than the arity, so two alternatives give `(#|#)`. ppSaturated has no
            // sum case, so an applied sum constructor keeps this prefix form in front of its
            // arguments.
            for (int i = 1; i < n.arity; ++i) out.push_back('|');
            out.append("#)");
          },
          [&](const ArrowT&) { out.append("(->)"); },
          [&](const MulArrowT&) { out.append("FUN"); },
          [&](const EqualityT&) { out.append("(~)"); },
          [&](const ListT&) { out.append("[]"); },
          [&](const PromotedTupleT& n) {
            out.append("'(");
            ppTupleCommas(out, n.arity);
            out.push_back(')');
          },
          [&](const PromotedNilT&) { out.append("'[]"); },
          [&](const PromotedConsT&) { out.append("'(:)"); },
          [&](const StarT&) { out.push_back('*'); },
          [&](const ConstraintT&) { out.append("Constraint"); },
          [&](const LitT& l) {
            std::visit(Overload{
                           [&](const NumTyLit& n) { out.append(n.value.get_str()); },
                           [&](const StrTyLit& s) { support::showsPrec(out, 0, s.value); },
                           [&](const CharTyLit& c) { support::showsPrec(out, 0, c.value); },
                       },
                       l.literal);
          },
          [&](const WildCardT&) { out.push_back('_'); },
          [&](const ImplicitParamT& i) {
            // Inside a context the items are printed at Top, so the parameter there relies on the
            // context's parentheses: `(?x :: Int) =>`. As an operand or argument it adds its own.
            support::showParen(out, level > Top, [&](std::string& o) {
              o.push_back('?');
              o.append(i.name);
              o.append(" :: ");
              pp(o, i.type, Top);
            });
          },
      },
      t.form());
}

}  // namespace

// Starts at Top, so the outermost arrow or quantifier is bare. The result does not determine the
// tree: InfixT and UInfixT, for example, print identically.
std::string pprint(const Type& t) {
  std::string out;
  pp(out, t, Top);
  return out;
}

}  // namespace Language::Haskell::TH::Datatype::Syntax
