// The in-memory compile-time context: answers from tables, a log of the questions.
#include "Language/Haskell/TH/Datatype/Quasi.hpp"

namespace Language::Haskell::TH::Datatype::Quasi {

void InMemoryQuasi::declare(const Name& name, Info info) {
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

Name InMemoryQuasi::qNewName(std::string_view base) {
  questions_.push_back({QuestionKind::NewName, std::string(base)});
  return Name::fresh(std::string(base), nextUnique_++);
}

std::optional<Fixity> InMemoryQuasi::qReifyFixity(const Name& name) {
  questions_.push_back({QuestionKind::ReifyFixity, Syntax::showName(name)});
  if (const auto it = fixities_.find(name); it != fixities_.end()) return it->second;
  if (infos_.contains(name)) return std::nullopt;
  fail("Not in scope: " + Syntax::showName(name));
}

void InMemoryQuasi::qReport(bool isError, const std::string& message) {
  reports_.push_back({isError, message});
}

void InMemoryQuasi::dropReportsSince(std::size_t mark) {
  if (mark < reports_.size()) reports_.resize(mark);
}

}  // namespace Language::Haskell::TH::Datatype::Quasi
