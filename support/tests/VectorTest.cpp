// Tests for support/Vector.hpp: building, indexing and slicing with their errors, the
// builder's freeze without a copy, and the functor, fold and traversal capabilities.
#include "support/Vector.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using support::FatalError;
using support::Lazy;
using support::Vector;

// Forces the elements in order, so tests can compare plain ints. Any work an element deferred runs
// here, not when the vector was built.
std::vector<int> forced(const Vector<int>& v) {
  std::vector<int> out;
  for (const auto& x : v) out.push_back(x.force());
  return out;
}

TEST(Vector, IndexingAndSlicingShareTheArray) {
  const auto v = Vector<int>::fromList({10, 11, 12, 13, 14});
  EXPECT_EQ(v.length(), 5);
  const auto s = v.slice(1, 3);
  EXPECT_EQ(forced(s), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(s.offset(), 1);
  EXPECT_TRUE(sameArray(s, v));
  // The start counts from the slice, not from the array: 2 within s plus the offset 1 of s gives
  // offset 3, which holds 13.
  const auto ss = s.slice(2, 1);
  EXPECT_EQ(ss.at(0), 13);
  EXPECT_EQ(ss.offset(), 3);
  // A start equal to the length is accepted as long as the count is zero.
  EXPECT_TRUE(s.slice(3, 0).null());
  EXPECT_FALSE(sameArray(Vector<int>::fromList({10, 11}), v));
  EXPECT_EQ(Vector<int>::fromList(std::vector<int>{1, 2}), Vector<int>::fromList({1, 2}));
  EXPECT_NE(v, s);
}

TEST(Vector, OutOfRangeAndUnfinishedBuildsAreRefused) {
  // Slicing first makes the length 2 over an array of 3, so the bounds checked below must be the
  // slice's. Index -1 would otherwise land on the 1 that sits just before it.
  const auto v = Vector<int>::fromList({1, 2, 3}).slice(1, 2);
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"index past the slice", [&] { (void)v.index(2); },
       "support::Vector::index: index 2 out of bounds for length 2"},
      {"negative index", [&] { (void)v.at(-1); },
       "support::Vector::index: index -1 out of bounds for length 2"},
      {"slice past the end", [&] { (void)v.slice(1, 2); },
       "support::Vector::slice: slice (1, 2) out of bounds for length 2"},
      {"negative slice", [&] { (void)v.slice(0, -1); },
       "support::Vector::slice: slice (0, -1) out of bounds for length 2"},
      {"negative builder", [] { Vector<int>::Builder b(-1); },
       "support::Vector::Builder: negative length -1"},
      {"write past the end",
       [] {
         Vector<int>::Builder b(2);
         b.write(2, 0);
       },
       "support::Vector::Builder::write: index 2 out of bounds for length 2"},
      {"slot never written",
       [] {
         Vector<std::string>::Builder b(3);
         b.write(0, std::string("a"));
         // Slot 1 is left as a gap between written slots, so the error has to name the hole
         // itself.
         b.write(2, std::string("c"));
         (void)std::move(b).freeze();
       },
       "support::Vector::Builder::freeze: slot 1 was never written"},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

TEST(Vector, BuilderFreezesTheSlotsItWrote) {
  Vector<int>::Builder b(3);
  b.write(2, 30);
  b.write(0, Lazy<int>::defer([] { return 10; }));
  b.write(1, 0);
  b.write(1, 20);  // a rewritten slot keeps the later element
  const Lazy<int> pending = Lazy<int>::defer([] { return 40; });
  Vector<int>::Builder c(1);
  c.write(0, pending);
  const auto v = std::move(b).freeze();
  EXPECT_EQ(forced(v), (std::vector<int>{10, 20, 30}));
  // Compares identity, not value: the frozen slot holds the very same Lazy, and nothing here
  // forces it.
  EXPECT_TRUE(ptrEq(std::move(c).freeze().index(0), pending));
}

TEST(Vector, CapabilitiesKeepOrderAndDeferMapping) {
  const auto v = Vector<int>::fromList({1, 2, 3, 4}).slice(1, 3);
  int calls = 0;
  const auto doubled = support::fmap(
      [&calls](int x) {
        ++calls;
        return 2 * x;
      },
      v);
  // Mapping alone has called nothing; the calls happen when forced reads the elements on the next
  // line.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(forced(doubled), (std::vector<int>{4, 6, 8}));
  // Goes from the left over 2, 3, 4: 10*0+2 = 2, then 23, then 234.
  EXPECT_EQ(support::Foldable<Vector<int>>::foldl(
                [](int acc, const Lazy<int>& x) { return 10 * acc + *x; }, 0, v),
            234);
  // Starts at the right end with 4, then 43, then 432, so the two folds cannot be confused.
  EXPECT_EQ(support::Foldable<Vector<int>>::foldr(
                [](const Lazy<int>& x, int acc) { return 10 * acc + *x; }, 0, v),
            432);

  std::vector<int> seen;
  // Logs each element before deciding, so seen shows how far a traversal got. Odd values give no
  // result.
  auto half = [&seen](const Lazy<int>& x) {
    seen.push_back(*x);
    return *x % 2 ? std::nullopt : std::optional<int>(*x / 2);
  };
  // 2 halves to 1, 3 yields nothing and ends the traversal, so 4 is never visited.
  EXPECT_FALSE(support::Traversable<Vector<int>>::traverse(half, v).has_value());
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  const auto halves =
      support::Traversable<Vector<int>>::traverse(half, Vector<int>::fromList({2, 4}));
  ASSERT_TRUE(halves.has_value());
  EXPECT_EQ(forced(*halves), (std::vector<int>{1, 2}));
}

TEST(Tagged, CapabilitiesActOnTheOneValue) {
  struct Label;
  using T = support::Tagged<Label, int>;
  EXPECT_EQ(support::fmap([](int x) { return x + 1; }, T{1}), (support::Tagged<Label, int>{2}));
  // The element comes first and the accumulator second: 3 - 10 = -7, where swapped arguments would
  // give 7.
  EXPECT_EQ(support::Foldable<T>::foldr([](int x, int acc) { return x - acc; }, 10, T{3}), -7);
  const auto t =
      support::Traversable<T>::traverse([](int x) { return std::optional<int>(x * 3); }, T{2});
  EXPECT_EQ(t, (std::optional<T>(T{6})));
}

}  // namespace
