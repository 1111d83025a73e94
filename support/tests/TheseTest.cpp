// Tests for support/These.hpp: the three constructors with deferred fields, the case
// analysis, the two-sided map and fold, equality and the text form.
#include "support/These.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/FatalError.hpp"
#include "support/Read.hpp"

namespace {

using T = support::These<int, std::string>;

TEST(These, FieldsStayDeferredUntilRead) {
  int runs = 0;
  // The counter goes up each time the deferred body runs, so it tells a cached result from a
  // repeated computation.
  const auto a = support::Lazy<int>::defer([&runs] { return ++runs, 4; });
  const T t = T::These_(a, std::string("xy"));
  EXPECT_EQ(runs, 0);
  // Compares cell identity, not value: the field must share the caller's cell, or forcing one
  // would not serve the other.
  EXPECT_TRUE(ptrEq(t.leftCell(), a));
  EXPECT_EQ(t.left(), 4);
  EXPECT_EQ(t.left(), 4);
  EXPECT_EQ(runs, 1);
  // A failing field fails only where it is read.
  const T bad = T::These_(support::Lazy<int>::defer([]() -> int { throw std::runtime_error("x"); }),
                          std::string("ok"));
  EXPECT_EQ(bad.right(), "ok");
  EXPECT_THROW((void)bad.left(), std::runtime_error);
  // The side a value lacks is a programming error.
  EXPECT_THROW((void)T::This(1).right(), support::FatalError);
  EXPECT_THROW((void)T::That("b").left(), support::FatalError);
}

TEST(These, CaseAnalysisMapAndFold) {
  const auto size = [](const std::string& s) { return static_cast<int>(s.size()); };
  // The arms give distinguishable results: 7 from the left value, 3 from the length of "abc", and
  // 2 * 100 + 3 = 203 when both fields reach the third function.
  const auto which = [&](const T& t) {
    return t.these([](int a) { return a; }, size,
                   [&](int a, const std::string& b) { return a * 100 + size(b); });
  };
  EXPECT_EQ(which(T::This(7)), 7);
  EXPECT_EQ(which(T::That("abc")), 3);
  EXPECT_EQ(which(T::These_(2, "abc")), 203);
  int calls = 0;
  // Mapping builds new deferred fields, so the counter is still 0 afterwards. The equality check
  // below forces the left field, which runs the function once.
  const auto mapped = T::These_(2, "abc").bimap([&calls](int a) { return ++calls, a + 1; }, size);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(mapped, (support::These<int, int>::These_(3, 3)));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(T::That("q").bimap([](int a) { return a; }, size).isThat());
  // Generic in its first parameter because it serves both the int and the string side. The fold
  // starts from the right: "!" gains the quoted b in front, then 1 goes before that.
  const auto cons = [](const auto& x, std::string acc) { return support::show(x) + acc; };
  EXPECT_EQ(T::These_(1, "b").bifoldr(cons, cons, std::string("!")), "1\"b\"!");
  EXPECT_EQ(T::That("b").bifoldr(cons, cons, std::string()), "\"b\"");
  EXPECT_EQ(T::This(5).bifoldr(cons, cons, std::string()), "5");
}

TEST(These, EqualityAndTextForm) {
  EXPECT_EQ(T::This(1), T::This(1));
  // The left fields match, so the difference has to come from the constructor, even with an empty
  // right field.
  EXPECT_NE(T::This(1), T::These_(1, ""));
  EXPECT_NE(T::That("a"), T::That("b"));
  struct Row {
    T value;
    const char* at0;
    const char* at11;
  };
  for (const Row& r : {Row{T::This(-1), "This (-1)", "(This (-1))"},
                       Row{T::That("b"), "That \"b\"", "(That \"b\")"},
                       Row{T::These_(1, "b"), "These 1 \"b\"", "(These 1 \"b\")"}}) {
    std::string at0, at11;
    support::showsPrec(at0, 0, r.value);
    support::showsPrec(at11, 11, r.value);
    EXPECT_EQ(at0, r.at0);
    EXPECT_EQ(at11, r.at11);
    // Both written forms must read back to the same value, so the outer parentheses are accepted
    // at the top level too.
    EXPECT_EQ(support::read<T>(at0), r.value);
    EXPECT_EQ(support::read<T>(at11), r.value);
  }
  // Reading yields nullopt for a missing field, for a negative argument without parentheses, and
  // for a bare constructor application at precedence 11, mirroring where the writer adds
  // parentheses.
  EXPECT_EQ(support::read<T>("These 1"), std::nullopt);
  EXPECT_EQ(support::read<T>("These -1 \"b\""), std::nullopt);
  EXPECT_EQ(support::readsPrec<T>(11, "This 1"), std::nullopt);
}

}  // namespace
