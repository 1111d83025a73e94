// Language/Haskell/TH/Datatype/Quasi.hpp: the compile-time context the normaliser
// asks what a compiler would answer. Page: docs/reiform.md.
//
//   using namespace Language::Haskell::TH::Datatype;
//   Quasi::InMemoryQuasi q;
//   q.declare(tName, Syntax::TyConI{dataDeclaration});
//   Syntax::Info i = q.qReify(tName);          // the declaration back
//   auto r = q.qRecover([] { return 0; }, [&] { q.fail("no"); return 1; });  // 0
//
// Questions: qReify (what a name stands for), qNewName (a fresh name from a base
// text), qReifyFixity (declared fixity, none, or the lookup fails), qReport (an error
// or warning for the user).
//
// Failure: fail(message) reports the message as an error, then throws QuasiFailure.
// QuasiFailure is not a std::exception, so handlers for standard exceptions do not
// take it; only qRecover catches it. qRecover runs its action and, when the action
// fails, forgets the reports the action made and runs the fallback instead. Every
// other exception, support::FatalError included, passes through qRecover untouched.
// The questions themselves fail through fail() too: reifying a name the context
// does not know, or asking the fixity of such a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype/Syntax.hpp"

namespace Language::Haskell::TH::Datatype::Quasi {

using Syntax::Fixity;
using Syntax::Info;
using Syntax::Name;

// The failure of a compile-time action; carries the message that was reported.
class QuasiFailure {
 public:
  explicit QuasiFailure(std::string message) : message_(std::move(message)) {}
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A message handed to the user: an error or a warning.
struct Report {
  bool isError;
  std::string message;
  friend bool operator==(const Report&, const Report&) = default;
};

// The context. Implementations answer the questions; failure and recovery are
// shared.
class Quasi {
 public:
  virtual ~Quasi() = default;

  // ---- Questions
  // What `name` stands for; fails when the context cannot describe it.
  [[nodiscard]] virtual Info qReify(const Name& name) = 0;
  // A name no other name equals, whose occurrence text is `base`.
  [[nodiscard]] virtual Name qNewName(std::string_view base) = 0;
  // The declared fixity of `name`, or nothing when it has none; fails when the name
  // cannot be looked up.
  [[nodiscard]] virtual std::optional<Fixity> qReifyFixity(const Name& name) = 0;
  virtual void qReport(bool isError, const std::string& message) = 0;

  // ---- Failure
  [[noreturn]] void fail(const std::string& message) {
    qReport(true, message);
    throw QuasiFailure(message);
  }

  // action(), or fallback() when action fails. Both return the same type.
  template <class Fallback, class Action>
  auto qRecover(Fallback&& fallback, Action&& action) -> std::invoke_result_t<Action&> {
    const std::size_t mark = reportMark();
    try {
      return action();
    } catch (const QuasiFailure&) {
      dropReportsSince(mark);
    }
    return fallback();
  }

 protected:
  // Recovery support: a position in the context's reports, and forgetting every
  // report made after it.
  virtual std::size_t reportMark() const = 0;
  virtual void dropReportsSince(std::size_t mark) = 0;
};

// A question the in-memory context was asked, for tests to read the order of
// effects. `subject` is the name text for reify and fixity questions and the base
// text for fresh-name requests.
enum class QuestionKind { Reify, NewName, ReifyFixity };
struct Question {
  QuestionKind kind;
  std::string subject;
  friend bool operator==(const Question&, const Question&) = default;
};

// A context filled by hand: names with their descriptions and fixities. Fresh names
// are Name::fresh(base, u) with u counting up from 1 (or the start set). A fixity
// question about a name with a declared fixity answers it; about a name the context
// describes, answers none; about any other name, fails.
class InMemoryQuasi final : public Quasi {
 public:
  InMemoryQuasi() = default;

  // ---- Filling (later declarations of the same name replace earlier ones)
  void declare(const Name& name, Info info);
  void declareFixity(const Name& name, Fixity fixity);
  void setNextUnique(std::uint64_t next) noexcept { nextUnique_ = next; }

  // ---- Questions
  [[nodiscard]] Info qReify(const Name& name) override;
  [[nodiscard]] Name qNewName(std::string_view base) override;
  [[nodiscard]] std::optional<Fixity> qReifyFixity(const Name& name) override;
  void qReport(bool isError, const std::string& message) override;

  // ---- What happened, in order
  const std::vector<Question>& questions() const noexcept { return questions_; }
  const std::vector<Report>& reports() const noexcept { return reports_; }
  void clearQuestions() noexcept { questions_.clear(); }

 protected:
  std::size_t reportMark() const override { return reports_.size(); }
  void dropReportsSince(std::size_t mark) override;

 private:
  std::map<Name, Info> infos_;
  std::map<Name, Fixity> fixities_;
  std::uint64_t nextUnique_ = 1;
  std::vector<Question> questions_;
  std::vector<Report> reports_;
};

}  // namespace Language::Haskell::TH::Datatype::Quasi
