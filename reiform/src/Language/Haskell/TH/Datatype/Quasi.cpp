// The in-memory compile-time context: answers from tables, a log of the questions.
#include "Language/Haskell/TH/Datatype/Quasi.hpp"

#include <set>

#include "support/FatalError.hpp"

namespace Language::Haskell::TH::Datatype::Quasi {

namespace {

using namespace Syntax;

// Answers compile-time questions from two tables, one of declarations and one of fixities, which
// declare and declareFixity fill. The lookups and qNewName log each question before answering it,
// so one that fails is in the log too. declare uses synonymIn and headNames to follow stored
// synonyms and refuse one that reaches itself. Reports are kept in a list of their own, which can
// be cut back to an earlier length.
const TySynD* synonymIn(const Info& info) {
  const auto* con = std::get_if<TyConI>(&info);
  return con ? std::get_if<TySynD>(&con->declaration) : nullptr;
}

// The type-constructor and operator names a type mentions: the names a synonym's
// expansion may go on to expand.
void headNames(const Type& t, std::vector<Name>& out) {
  std::visit(
      [&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        const auto kinds = [&](const auto& bs) {
          for (const auto& b : bs)
            std::visit(
                [&](const auto& x) {
                  // Plain binders have no kind member, so the check passes over them; only kinded
                  // binders mention further names.
                  if constexpr (requires { x.kind; }) headNames(x.kind, out);
                },
                b);
        };
        if constexpr (std::is_same_v<F, ConT>) {
          out.push_back(f.name);
        } else if constexpr (std::is_same_v<F, AppT>) {
          headNames(f.function, out);
          headNames(f.argument, out);
        } else if constexpr (std::is_same_v<F, AppKindT>) {
          headNames(f.function, out);
          headNames(f.kind, out);
        } else if constexpr (std::is_same_v<F, SigT>) {
          headNames(f.type, out);
          headNames(f.kind, out);
        } else if constexpr (std::is_same_v<F, InfixT> || std::is_same_v<F, UInfixT> ||
                             std::is_same_v<F, PromotedInfixT> ||
                             std::is_same_v<F, PromotedUInfixT>) {
          out.push_back(f.op);
          headNames(f.left, out);
          headNames(f.right, out);
        } else if constexpr (std::is_same_v<F, ParensT> || std::is_same_v<F, ImplicitParamT>) {
          headNames(f.type, out);
        } else if constexpr (std::is_same_v<F, ForallT>) {
          kinds(f.binders);
          for (const Type& c : f.context) headNames(c, out);
          headNames(f.body, out);
        } else if constexpr (std::is_same_v<F, ForallVisT>) {
          kinds(f.binders);
          headNames(f.body, out);
        }
      },
      t.form());
}

}  // namespace

// The check comes before the insertion, so a refused synonym leaves the table as it was. The
// declaration that closes a cycle is the one refused: A = B is accepted while B is unknown, then B
// = A leads from A back to B and throws.
void InMemoryQuasi::declare(const Name& name, Info info) {
  // A synonym whose expansion would reach itself through the synonyms declared so far
  // is refused: no compiler accepts one, and expanding it would never end.
  if (const TySynD* syn = synonymIn(info)) {
    std::vector<Name> pending;
    headNames(syn->rhs, pending);
    std::set<Name> visited;
    while (!pending.empty()) {
      const Name n = pending.back();
      pending.pop_back();
      if (n == name) throw support::FatalError("cyclic type synonym: " + showName(name));
      // Names already followed are skipped, which ends the walk when two synonyms share a part and
      // avoids repeated work.
      if (!visited.insert(n).second) continue;
      const auto it = infos_.find(n);
      // A name not declared yet has nothing to follow; a later declaration of it runs its own
      // check.
      if (it == infos_.end()) continue;
      if (const TySynD* next = synonymIn(it->second)) headNames(next->rhs, pending);
    }
  }
  // Declaring a name again replaces its earlier entry.
  infos_.insert_or_assign(name, std::move(info));
}

void InMemoryQuasi::declareFixity(const Name& name, Fixity fixity) {
  fixities_.insert_or_assign(name, fixity);
}

Info InMemoryQuasi::qReify(const Name& name) {
  questions_.push_back({QuestionKind::Reify, Syntax::showName(name)});
  const auto it = infos_.find(name);
  if (it == infos_.end()) fail("Not in scope: " + Syntax::showName(name));
  return it->second;
}

// The counter advances on each call, so two requests for the same base text give different names.
Name InMemoryQuasi::qNewName(std::string_view base) {
  questions_.push_back({QuestionKind::NewName, std::string(base)});
  return Name::fresh(std::string(base), nextUnique_++);
}

std::optional<Fixity> InMemoryQuasi::qReifyFixity(const Name& name) {
  questions_.push_back({QuestionKind::ReifyFixity, Syntax::showName(name)});
  if (const auto it = fixities_.find(name); it != fixities_.end()) return it->second;
  // A declared name without a fixity is a valid answer, which operator grouping replaces with the
  // default. Only a name found in neither table fails.
  if (infos_.contains(name)) return std::nullopt;
  fail("Not in scope: " + Syntax::showName(name));
}

void InMemoryQuasi::qReport(bool isError, const std::string& message) {
  reports_.push_back({isError, message});
}

// `mark` is an earlier length of the list: with five reports and a mark of 2, the first two stay.
// A mark at or past the end changes nothing.
void InMemoryQuasi::dropReportsSince(std::size_t mark) {
  if (mark < reports_.size()) reports_.resize(mark);
}

}  // namespace Language::Haskell::TH::Datatype::Quasi
