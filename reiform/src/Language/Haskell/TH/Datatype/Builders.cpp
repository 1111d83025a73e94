// Declaration builders, constraint recognisers and the fixity lookup.
#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/Internal.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;

// An empty list gives no clause at all, not a clause with an empty context. Otherwise the names go
// into one clause without a strategy, in order and with duplicates kept.
std::vector<DerivClause> detail::derivClauses(const std::vector<Name>& classes) {
  if (classes.empty()) return {};
  Cxt preds;
  preds.reserve(classes.size());
  for (const Name& c : classes) preds.push_back(ConT{c});
  return {DerivClause{std::nullopt, std::move(preds)}};
}

std::optional<Dec> pragLineDCompat(std::int64_t line, std::string file) {
  return PragmaD{LineP{line, std::move(file)}};
}

Kind arrowKCompat(const Kind& k1, const Kind& k2) { return AppT{AppT{ArrowT{}, k1}, k2}; }

// Applications nest to the left: C with a and b becomes AppT (AppT (ConT C) a) b, and without
// arguments the bare ConT is returned.
Pred classPred(const Name& className, const std::vector<Type>& arguments) {
  Type t = ConT{className};
  for (const Type& a : arguments) t = AppT{std::move(t), a};
  return t;
}

Pred equalPred(const Type& a, const Type& b) { return AppT{AppT{EqualityT{}, a}, b}; }

namespace {
// The occurrence text is compared first; the whole name only when it matches.
bool isEqualityName(const Name& n) {
  const Name& eq = Internal::eqTypeName();
  return nameBase(n) == nameBase(eq) && n == eq;
}
}  // namespace

// Undoes classPred, looking through parentheses on the spine and dropping kind arguments. An
// equality is refused in both spellings: EqualityT is no ConT, and the named form is tested for.
std::optional<std::pair<Name, std::vector<Type>>> asClassPred(const Pred& p) {
  const auto [head, args] = detail::splitTypeApplication(p);
  const auto* c = head.as<ConT>();
  if (!c || isEqualityName(c->name)) return std::nullopt;
  std::vector<Type> visible;
  for (const detail::TypeArg& a : args)
    if (const auto* n = std::get_if<detail::TANormal>(&a)) visible.push_back(n->type);
  return std::pair{c->name, std::move(visible)};
}

// Exactly two applications must stand at the top; with a third argument the inner function is
// itself an AppT and the result is empty.
std::optional<std::pair<Type, Type>> asEqualPred(const Pred& p) {
  const auto* outer = p.as<AppT>();
  const auto* inner = outer ? outer->function.as<AppT>() : nullptr;
  if (!inner) return std::nullopt;
  const Type& head = inner->function;
  const auto* c = head.as<ConT>();
  if (head.is<EqualityT>() || (c && isEqualityName(c->name)))
    return std::pair{inner->argument, outer->argument};
  return std::nullopt;
}

// Empty means that the lookup failed; a name without a fixity declaration gives defaultFixity
// instead.
std::optional<Fixity> reifyFixityCompat(Quasi::Quasi& q, const Name& name) {
  return q.qRecover(
      [] { return std::optional<Fixity>(); },
      [&] { return std::optional<Fixity>(q.qReifyFixity(name).value_or(defaultFixity)); });
}

}  // namespace Language::Haskell::TH::Datatype
