// Tests for support/Monoid.hpp: each wrapper's identity on both sides and its way of
// combining, including the order of First, Last, Dual and Endo.
#include "support/Monoid.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace support;

// Checks each side separately, because a combination that favours one side could pass one check
// and fail the other. M needs mempty, mappend and equality.
template <class M>
void expectIdentityAround(const M& x) {
  EXPECT_EQ(mappend(mempty<M>(), x), x);
  EXPECT_EQ(mappend(x, mempty<M>()), x);
}

TEST(MonoidWrappers, IdentityAndCombination) {
  EXPECT_EQ(mempty<All>(), All{true});
  EXPECT_EQ(mempty<Any>(), Any{false});
  EXPECT_EQ(mempty<Sum<int>>(), Sum<int>{0});
  EXPECT_EQ(mempty<Product<double>>(), Product<double>{1.0});
  // The two loops cover all four pairs of booleans, so the whole truth table of both wrappers is
  // checked.
  for (bool a : {false, true}) {
    for (bool b : {false, true}) {
      EXPECT_EQ(mappend(All{a}, All{b}), All{a && b});
      EXPECT_EQ(mappend(Any{a}, Any{b}), Any{a || b});
    }
    expectIdentityAround(All{a});
    expectIdentityAround(Any{a});
  }
  EXPECT_EQ(mappend(Sum<int>{2}, Sum<int>{5}), Sum<int>{7});
  EXPECT_EQ(mappend(Product<long>{3}, Product<long>{-4}), Product<long>{-12});
  expectIdentityAround(Sum<int>{-9});
  expectIdentityAround(Product<int>{6});
}

TEST(MonoidWrappers, OrderSensitiveWrappersKeepTheirSide) {
  EXPECT_EQ(mappend(First<int>{1}, First<int>{2}), First<int>{1});
  // An empty First gives way to the other operand, which is what makes it the identity.
  EXPECT_EQ(mappend(First<int>{}, First<int>{2}), First<int>{2});
  EXPECT_EQ(mappend(Last<int>{1}, Last<int>{2}), Last<int>{2});
  EXPECT_EQ(mappend(Last<int>{1}, Last<int>{}), Last<int>{1});
  expectIdentityAround(First<int>{5});
  expectIdentityAround(Last<int>{5});

  using D = Dual<std::string>;
  EXPECT_EQ(mempty<D>(), D{""});
  // Dual swaps its operands before combining them: the strings are joined as "cd" + "ab".
  EXPECT_EQ(mappend(D{"ab"}, D{"cd"}), D{"cdab"});
  expectIdentityAround(D{"x"});

  // Functions have no useful equality, so these are compared by applying them to a number.
  const Endo<int> addOne{[](int x) { return x + 1; }}, twice{[](int x) { return 2 * x; }};
  // 2 * 5 = 10, then 10 + 1 = 11; the other order below gives (5 + 1) * 2 = 12.
  EXPECT_EQ(mappend(addOne, twice).appEndo(5), 11);  // twice first, then addOne
  EXPECT_EQ(mappend(twice, addOne).appEndo(5), 12);
  EXPECT_EQ(mempty<Endo<int>>().appEndo(42), 42);
  EXPECT_EQ(mappend(mempty<Endo<int>>(), addOne).appEndo(1), 2);
}

// mappendLazy gives mappend's value and computes an operand only when the result needs
// it; a monoid without its own lazy combination computes left, then right.
TEST(MonoidWrappers, LazyCombinationComputesOnlyWhatTheResultNeeds) {
  std::string log;
  // Returns a computation that appends its name to the log each time it runs, so the log shows
  // which operands ran, in what order, and whether one ran twice.
  auto make = [&log](char name, auto value) {
    return [&log, name, value] {
      log += name;
      return value;
    };
  };
  struct Case {
    const char* name;
    // The monoid types differ from case to case, so each comparison is wrapped to return a plain
    // bool and fit in one table.
    std::function<bool()> sameAsMappend;
    std::string computed;
  };
  const std::vector<Case> cases = {
      {"First present",
       [&] {
         return mappendLazy<First<int>>(make('a', First<int>{1}), make('b', First<int>{2})) ==
                First<int>{1};
       },
       "a"},
      {"First absent",
       [&] {
         return mappendLazy<First<int>>(make('a', First<int>{}), make('b', First<int>{2})) ==
                First<int>{2};
       },
       "ab"},
      {"Last present",
       [&] {
         // Last asks the right operand first. A present value there settles the result, so 'a'
         // stays out of the log.
         return mappendLazy<Last<int>>(make('a', Last<int>{1}), make('b', Last<int>{2})) ==
                Last<int>{2};
       },
       "b"},
      {"Last absent",
       [&] {
         // The right operand is absent, so the left one is computed after it: "ba", not "ab".
         return mappendLazy<Last<int>>(make('a', Last<int>{1}), make('b', Last<int>{})) ==
                Last<int>{1};
       },
       "ba"},
      {"All false",
       [&] { return mappendLazy<All>(make('a', All{false}), make('b', All{true})) == All{false}; },
       "a"},
      {"All true",
       [&] { return mappendLazy<All>(make('a', All{true}), make('b', All{false})) == All{false}; },
       "ab"},
      {"Any true",
       [&] { return mappendLazy<Any>(make('a', Any{true}), make('b', Any{false})) == Any{true}; },
       "a"},
      {"Any false",
       [&] { return mappendLazy<Any>(make('a', Any{false}), make('b', Any{true})) == Any{true}; },
       "ab"},
      {"Sum (default)",
       [&] {
         // A sum depends on both operands, so both run.
         return mappendLazy<Sum<int>>(make('a', Sum<int>{1}), make('b', Sum<int>{2})) ==
                Sum<int>{3};
       },
       "ab"},
      {"string (default)",
       [&] {
         return mappendLazy<std::string>(make('a', std::string("x")),
                                         make('b', std::string("y"))) == "xy";
       },
       "ab"},
  };
  for (const auto& c : cases) {
    // All cases write to the same log, so letters left from the case before would spoil the
    // comparison.
    log.clear();
    // This call fills the log, so it has to come before the log is checked.
    EXPECT_TRUE(c.sameAsMappend()) << c.name;
    EXPECT_EQ(log, c.computed) << c.name;
  }
  // Ties the "default" label to the concept: should Sum gain a lazy combination of its own, the
  // build stops here instead of the case silently testing something else.
  static_assert(HasLazyMappend<First<int>> && !HasLazyMappend<Sum<int>>);
}

}  // namespace
