// Infix resolution: the chains with their grouping, the precedence messages, the
// order of fixity questions, the text of fixities, and a differential against the
// grouping Python's parser gives to chains over + - * / ** (table generated once by
// gen_infix_table.py).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "TypeParser.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using Quasi::InMemoryQuasi;
using Quasi::QuasiFailure;
using Quasi::Question;
using Quasi::QuestionKind;

// Text is in constructor syntax, such as "InfixT (VarT a) + (VarT b)"; chains written as source
// operators go through chain() instead.
Type ty(std::string_view text) { return reiform_test::parseType(text).value(); }

InMemoryQuasi fixture() {
  InMemoryQuasi q;
  const auto fixity = [&](const char* op, int prec, FixityDirection d) {
    // The key is the unqualified name, the same form chain() gives its operators; a qualified key
    // would not match them.
    q.declareFixity(Name::plain(op), Fixity{prec, d});
  };
  // The arithmetic levels mirror Python's order for + - * / **, which the generated table depends
  // on: change one of these and its groupings no longer hold.
  fixity("+", 6, InfixL);
  fixity("-", 6, InfixL);
  fixity("*", 7, InfixL);
  fixity("/", 7, InfixL);
  // Right-associative at level 8, so a ^ b ^ c becomes a ^ (b ^ c).
  fixity("^", 8, InfixR);
  fixity("**", 8, InfixR);
  // Non-associative: two of these meeting at one level have no grouping, which gives the failing
  // chain a == b == c.
  fixity("==", 4, InfixN);
  // Same level as + but the opposite direction, so mixing the two is an error whichever comes
  // first.
  fixity("+>", 6, InfixR);
  fixity(":", 5, InfixR);
  // Described without a fixity: infixl 9.
  q.declare(Name::plain("<>"), TyConI{OtherD{"type family (<>) a b"}});
  return q;
}

// "a + b * c" as an ungrouped chain of variables; nested to the left, or to the
// right, which must not matter.
Type chain(std::string_view text, bool rightNested = false) {
  // Words are split at whitespace, so operators need spaces around them. Variables land at even
  // indexes and operators at odd ones; the text must hold at least one word, since both branches
  // take an operand unconditionally.
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (rightNested) {
    Type t = VarT{Name::plain(words.back())};
    // Builds from the end: for "a + b * c" there are five words, t starts as c, i = 4 wraps it to
    // b * c and i = 2 to a + (b * c). The test i > 1 ends the loop at 0, before the unsigned i - 2
    // could wrap round.
    for (std::size_t i = words.size() - 1; i > 1; i -= 2)
      t = UInfixT{VarT{Name::plain(words[i - 2])}, Name::plain(words[i - 1]), t};
    return t;
  }
  Type t = VarT{Name::plain(words[0])};
  // Builds from the start: "a + b * c" gives a + b at i = 1, then (a + b) * c at i = 3. That
  // nesting is only the tree's shape and not yet a grouping; resolveInfixT has to decide it from
  // the fixities.
  for (std::size_t i = 1; i + 1 < words.size(); i += 2)
    t = UInfixT{t, Name::plain(words[i]), VarT{Name::plain(words[i + 1])}};
  return t;
}

// (op left right) for an operator application, a quote before a promoted operator.
std::string prefix(const Type& t) {
  // The recursion ends here: a variable prints as its bare name, without parentheses.
  if (const auto* v = t.as<VarT>()) return showName(v->name);
  // A binary application is curried, AppT (AppT op left) right, so the right operand hangs off the
  // outer node and the left one off the inner node. Either pointer is null when the type has
  // another shape.
  const auto* outer = t.as<AppT>();
  const auto* inner = outer ? outer->function.as<AppT>() : nullptr;
  if (inner) {
    if (const auto* c = inner->function.as<ConT>())
      return "(" + showName(c->name) + " " + prefix(inner->argument) + " " +
             prefix(outer->argument) + ")";
    if (const auto* p = inner->function.as<PromotedT>())
      return "('" + showName(p->name) + " " + prefix(inner->argument) + " " +
             prefix(outer->argument) + ")";
  }
  // Other shapes print in constructor syntax. An unresolved UInfixT therefore shows up in the text
  // and fails the comparison rather than passing for a grouped operator.
  return support::show(t);
}

// Turns success and failure alike into a string, so that one table can hold groupings and error
// messages side by side. Each call resolves in a new context, so no case sees another's reports.
std::string resolved(const Type& t) {
  InMemoryQuasi q = fixture();
  try {
    return prefix(resolveInfixT(q, t));
  } catch (const QuasiFailure& f) {
    return "fails: " + f.message();
  }
}

// In a ^ b * c ^ d + e the two ^ (8) bind first, then * (7), then + (6). In a == b + c == d the +
// (6) groups b + c first, and the two == (4) then meet as neighbours and fail, so an error can
// arise between operators that are not adjacent in the text.
TEST(ResolveInfixT, ChainsGroupByFixity) {
  const struct {
    const char* chain;
    // Either the prefix() form or "fails: " followed by the exact message, in which the operators
    // appear in chain order.
    const char* expected;
  } cases[] = {
      {"a + b * c", "(+ a (* b c))"},
      {"a * b + c", "(+ (* a b) c)"},
      {"a - b - c", "(- (- a b) c)"},
      {"a ^ b ^ c", "(^ a (^ b c))"},
      {"a + b * c - d", "(- (+ a (* b c)) d)"},
      {"a ^ b * c ^ d + e", "(+ (* (^ a b) (^ c d)) e)"},
      // No declared fixity: infixl 9, whether the name is described or unknown.
      {"a <> b <> c + d", "(+ (<> (<> a b) c) d)"},
      {"a ?? b * c", "(* (?? a b) c)"},
      {"a", "a"},
      {"a == b == c",
       "fails: Precedence parsing error: cannot mix \u2018==\u2019 [infix 4] and \u2018==\u2019 "
       "[infix 4] in the same infix type expression"},
      {"a + b +> c",
       "fails: Precedence parsing error: cannot mix \u2018+\u2019 [infixl 6] and \u2018+>\u2019 "
       "[infixr 6] in the same infix type expression"},
      {"a +> b + c",
       "fails: Precedence parsing error: cannot mix \u2018+>\u2019 [infixr 6] and \u2018+\u2019 "
       "[infixl 6] in the same infix type expression"},
      {"a == b + c == d",
       "fails: Precedence parsing error: cannot mix \u2018==\u2019 [infix 4] and \u2018==\u2019 "
       "[infix 4] in the same infix type expression"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolved(chain(c.chain)), c.expected) << c.chain;
    // The same words with the tree leaning the other way must give the same text, error messages
    // included; a resolver that trusted the incoming nesting would pass only one of the two
    // checks.
    EXPECT_EQ(resolved(chain(c.chain, true)), c.expected) << c.chain << " (nested right)";
  }
}

// InfixT and PromotedInfixT are already grouped and turn straight into applications, while ParensT
// disappears once its content is resolved. The quantifier cases check that the rewrite also
// reaches binder kinds, contexts, kind signatures, kind applications and implicit parameters.
TEST(ResolveInfixT, OtherForms) {
  const struct {
    const char* type;
    // Written as support::show prints it: list items are joined by a comma without a space,
    // although the parsed input may have one.
    const char* expected;
  } cases[] = {
      {"InfixT (VarT a) + (VarT b)", "AppT (AppT (ConT +) (VarT a)) (VarT b)"},
      {"PromotedInfixT (VarT a) : (VarT b)", "AppT (AppT (PromotedT :) (VarT a)) (VarT b)"},
      {"PromotedUInfixT (VarT a) : (PromotedUInfixT (VarT b) : (VarT c))",
       "AppT (AppT (PromotedT :) (VarT a)) (AppT (AppT (PromotedT :) (VarT b)) (VarT c))"},
      // A parenthesised operand (and a grouped node) is one operand of the chain.
      {"UInfixT (VarT a) * (ParensT (UInfixT (VarT b) + (VarT c)))",
       "AppT (AppT (ConT *) (VarT a)) (AppT (AppT (ConT +) (VarT b)) (VarT c))"},
      {"UInfixT (InfixT (VarT a) + (VarT b)) * (VarT c)",
       "AppT (AppT (ConT *) (AppT (AppT (ConT +) (VarT a)) (VarT b))) (VarT c)"},
      {"ForallT [KindedTV k SpecifiedSpec (ParensT StarT)] [InfixT (VarT k) + (VarT k)] "
       "(AppKindT (SigT (ParensT (VarT a)) (VarT k)) (ImplicitParamT \"p\" (ParensT (VarT k))))",
       "ForallT [KindedTV k SpecifiedSpec StarT] [AppT (AppT (ConT +) (VarT k)) (VarT k)] "
       "(AppKindT (SigT (VarT a) (VarT k)) (ImplicitParamT \"p\" (VarT k)))"},
      {"ForallVisT [KindedTV k () (ParensT StarT), PlainTV j ()] (ParensT (VarT k))",
       "ForallVisT [KindedTV k () StarT,PlainTV j ()] (VarT k)"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    // Compares the whole constructor text, because prefix() has a short form only for variables
    // and binary operators.
    EXPECT_EQ(support::show(resolveInfixT(q, ty(c.type))), c.expected) << c.type;
  }
}

// Checks the log of questions and not the resolved type, since the order of lookups is observable
// behaviour too.
TEST(ResolveInfixT, AsksEachOperatorsFixityOnceLeftToRight) {
  const auto fixityOf = [](const char* op) { return Question{QuestionKind::ReifyFixity, op}; };
  InMemoryQuasi q = fixture();
  (void)resolveInfixT(q, chain("a + b * c - d"));
  // The order follows the text, not the result: the grouping is (a + (b * c)) - d, with - at the
  // root, yet - is asked about last.
  EXPECT_EQ(q.questions(), (std::vector<Question>{fixityOf("+"), fixityOf("*"), fixityOf("-")}));
  // The chain's operators first, then those of a parenthesised operand.
  q.clearQuestions();
  (void)resolveInfixT(q, ty("UInfixT (ParensT (UInfixT (VarT a) / (VarT b))) ^ (VarT c)"));
  // The / stands to the left of ^ in the text but is asked about second, because the parenthesised
  // chain is resolved on its own after the outer operators' fixities are known.
  EXPECT_EQ(q.questions(), (std::vector<Question>{fixityOf("^"), fixityOf("/")}));
  // A failed lookup leaves no report behind.
  q.clearQuestions();
  (void)resolveInfixT(q, chain("a ?? b"));
  EXPECT_EQ(q.questions(), (std::vector<Question>{fixityOf("??")}));
  // Looking up an unknown name fails, and a failure also files an error report. The resolver has
  // to recover from it, falling back to infixl 9, and the report must go with it.
  EXPECT_TRUE(q.reports().empty());
}

// Levels 0 and 9 are the ends of Haskell's range; -1 lies outside it and is printed as given,
// neither clamped nor rejected.
TEST(ShowFixity, SourceText) {
  EXPECT_EQ(showFixity({0, InfixN}), "infix 0");
  EXPECT_EQ(showFixity({9, InfixR}), "infixr 9");
  EXPECT_EQ(showFixity({-1, InfixL}), "infixl -1");
  EXPECT_EQ(showFixityDirection(InfixL), "infixl");
  EXPECT_EQ(showFixityDirection(InfixR), "infixr");
  EXPECT_EQ(showFixityDirection(InfixN), "infix");
}

// Generated by gen_infix_table.py from Python's ast.parse.
const struct {
  // Input for chain(), so its words are separated by spaces.
  const char* chain;
  // Same notation as prefix() prints, which lets the test compare plain strings.
  const char* grouping;
} pythonGroupings[] = {
    // clang-format off
    {"a ** b", "(** a b)"},
    {"a / b + c * d", "(+ (/ a b) (* c d))"},
    {"a - b + c * d + e", "(+ (+ (- a b) (* c d)) e)"},
    {"a + b * c / d / e ** f ** g * h", "(+ a (* (/ (/ (* b c) d) (** e (** f g))) h))"},
    {"a - b + c / d / e + f", "(+ (+ (- a b) (/ (/ c d) e)) f)"},
    {"a - b - c - d", "(- (- (- a b) c) d)"},
    {"a ** b + c ** d", "(+ (** a b) (** c d))"},
    {"a + b + c", "(+ (+ a b) c)"},
    {"a - b ** c ** d + e", "(+ (- a (** b (** c d))) e)"},
    {"a * b / c + d / e + f ** g", "(+ (+ (/ (* a b) c) (/ d e)) (** f g))"},
    {"a * b ** c / d ** e + f", "(+ (/ (* a (** b c)) (** d e)) f)"},
    {"a / b / c / d ** e", "(/ (/ (/ a b) c) (** d e))"},
    {"a + b / c - d / e * f", "(- (+ a (/ b c)) (* (/ d e) f))"},
    {"a * b ** c * d / e * f", "(* (/ (* (* a (** b c)) d) e) f)"},
    {"a - b ** c + d - e", "(- (+ (- a (** b c)) d) e)"},
    {"a * b + c + d ** e", "(+ (+ (* a b) c) (** d e))"},
    {"a / b - c + d ** e + f + g ** h", "(+ (+ (+ (- (/ a b) c) (** d e)) f) (** g h))"},
    {"a + b + c", "(+ (+ a b) c)"},
    {"a ** b ** c ** d / e / f * g / h", "(/ (* (/ (/ (** a (** b (** c d))) e) f) g) h)"},
    {"a ** b - c", "(- (** a b) c)"},
    {"a * b * c * d + e / f", "(+ (* (* (* a b) c) d) (/ e f))"},
    {"a / b / c * d * e", "(* (* (/ (/ a b) c) d) e)"},
    {"a * b ** c - d / e - f", "(- (- (* a (** b c)) (/ d e)) f)"},
    {"a + b ** c + d", "(+ (+ a (** b c)) d)"},
    {"a * b - c + d * e + f", "(+ (+ (- (* a b) c) (* d e)) f)"},
    {"a + b + c / d * e ** f + g", "(+ (+ (+ a b) (* (/ c d) (** e f))) g)"},
    {"a / b * c * d ** e - f", "(- (* (* (/ a b) c) (** d e)) f)"},
    {"a * b", "(* a b)"},
    {"a + b / c / d / e", "(+ a (/ (/ (/ b c) d) e))"},
    {"a ** b / c", "(/ (** a b) c)"},
    {"a * b * c - d", "(- (* (* a b) c) d)"},
    {"a * b + c ** d + e", "(+ (+ (* a b) (** c d)) e)"},
    {"a - b - c + d / e ** f", "(+ (- (- a b) c) (/ d (** e f)))"},
    {"a ** b", "(** a b)"},
    {"a * b - c / d ** e - f", "(- (- (* a b) (/ c (** d e))) f)"},
    {"a + b / c", "(+ a (/ b c))"},
    {"a ** b ** c ** d + e", "(+ (** a (** b (** c d))) e)"},
    {"a ** b", "(** a b)"},
    {"a - b", "(- a b)"},
    {"a * b ** c - d", "(- (* a (** b c)) d)"},
    {"a - b / c * d * e", "(- a (* (* (/ b c) d) e))"},
    {"a / b - c", "(- (/ a b) c)"},
    {"a / b * c / d + e / f / g * h", "(+ (/ (* (/ a b) c) d) (* (/ (/ e f) g) h))"},
    {"a * b - c - d * e", "(- (- (* a b) c) (* d e))"},
    {"a - b", "(- a b)"},
    {"a + b * c * d * e + f / g / h", "(+ (+ a (* (* (* b c) d) e)) (/ (/ f g) h))"},
    {"a - b ** c * d ** e ** f", "(- a (* (** b c) (** d (** e f))))"},
    {"a * b + c - d ** e - f * g", "(- (- (+ (* a b) c) (** d e)) (* f g))"},
    {"a ** b ** c / d + e * f", "(+ (/ (** a (** b c)) d) (* e f))"},
    {"a * b ** c", "(* a (** b c))"},
    {"a ** b / c - d / e - f * g", "(- (- (/ (** a b) c) (/ d e)) (* f g))"},
    {"a - b + c - d + e", "(+ (- (+ (- a b) c) d) e)"},
    {"a - b", "(- a b)"},
    {"a ** b / c", "(/ (** a b) c)"},
    {"a / b ** c + d * e - f", "(- (+ (/ a (** b c)) (* d e)) f)"},
    {"a * b - c ** d / e ** f", "(- (* a b) (/ (** c d) (** e f)))"},
    {"a - b - c / d - e", "(- (- (- a b) (/ c d)) e)"},
    {"a - b * c ** d / e / f", "(- a (/ (/ (* b (** c d)) e) f))"},
    {"a * b / c", "(/ (* a b) c)"},
    {"a ** b ** c", "(** a (** b c))"},
    {"a / b + c", "(+ (/ a b) c)"},
    {"a * b * c - d + e * f / g / h", "(+ (- (* (* a b) c) d) (/ (/ (* e f) g) h))"},
    {"a ** b", "(** a b)"},
    {"a ** b - c", "(- (** a b) c)"},
    {"a ** b", "(** a b)"},
    {"a + b / c * d ** e ** f", "(+ a (* (/ b c) (** d (** e f))))"},
    {"a / b * c ** d ** e * f / g", "(/ (* (* (/ a b) (** c (** d e))) f) g)"},
    {"a ** b", "(** a b)"},
    {"a + b / c * d + e", "(+ (+ a (* (/ b c) d)) e)"},
    {"a / b + c + d * e + f + g", "(+ (+ (+ (+ (/ a b) c) (* d e)) f) g)"},
    {"a + b - c + d / e", "(+ (- (+ a b) c) (/ d e))"},
    {"a * b * c", "(* (* a b) c)"},
    {"a / b / c", "(/ (/ a b) c)"},
    {"a ** b * c + d / e", "(+ (* (** a b) c) (/ d e))"},
    {"a ** b + c + d - e * f / g", "(- (+ (+ (** a b) c) d) (/ (* e f) g))"},
    {"a - b ** c * d * e / f * g", "(- a (* (/ (* (* (** b c) d) e) f) g))"},
    {"a ** b * c - d + e / f", "(+ (- (* (** a b) c) d) (/ e f))"},
    {"a / b / c ** d - e", "(- (/ (/ a b) (** c d)) e)"},
    {"a + b ** c + d * e", "(+ (+ a (** b c)) (* d e))"},
    {"a / b + c / d", "(+ (/ a b) (/ c d))"},
    // clang-format on
};

TEST(ResolveInfixT, GroupsAsPythonsParserDoes) {
  // Flips after every row, so the first row is nested to the left, the second to the right, and so
  // on. Both tree shapes are covered while each chain is resolved once.
  bool rightNested = false;
  for (const auto& row : pythonGroupings) {
    EXPECT_EQ(resolved(chain(row.chain, rightNested)), row.grouping) << row.chain;
    rightNested = !rightNested;
  }
}

}  // namespace
