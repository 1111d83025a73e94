// The function, Proxy and Product instances: when functions run, that Proxy never
// calls anything, and that a Product splits with one unzip per component.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace test {

// One value, whose unzip counts its calls.
template <class A>
struct Counted {
  A value;
};
// The count runs on across calls, so a test must set it to zero before the operation it measures.
inline int unzips = 0;

}  // namespace test

template <class A>
struct support::Functor<test::Counted<A>> {
  template <class F>
  static auto fmap(F f, const test::Counted<A>& x) {
    // The decay makes the new element type a plain value even when f returns a reference, so the
    // result never holds a reference into x.
    return test::Counted<std::decay_t<std::invoke_result_t<F&, const A&>>>{std::invoke(f, x.value)};
  }
};

namespace Data::Zipmesh::Internal {
template <class A>
struct Zipmesh<test::Counted<A>> {
  template <class B>
  static auto align(const test::Counted<A>& a, const test::Counted<B>& b) {
    // Both sides always hold exactly one value, so the result is always These and never This or
    // That.
    return test::Counted<These<A, B>>{These<A, B>::These_(a.value, b.value)};
  }
};
template <class A>
struct Zip<test::Counted<A>> {
  template <class B>
  static auto zip(const test::Counted<A>& a, const test::Counted<B>& b) {
    // The outer braces fill Counted and the inner ones its pair.
    return test::Counted<std::pair<A, B>>{{a.value, b.value}};
  }
};
template <class A>
struct Unzip<test::Counted<A>> {
  // A must be pair-like: the result types come from its first_type and second_type.
  static auto unzip(const test::Counted<A>& p) {
    ++test::unzips;
    return std::pair(test::Counted<typename A::first_type>{p.value.first},
                     test::Counted<typename A::second_type>{p.value.second});
  }
};
}  // namespace Data::Zipmesh::Internal

namespace {

using namespace Data::Zipmesh::Internal;
using Fn = std::function<int(int)>;

TEST(Functions, ApplyTheGivenFunctionsOnlyWhenAValueIsRead) {
  int fCalls = 0, gCalls = 0, hCalls = 0;
  const Fn f = [&fCalls](int x) { return ++fCalls, x + 1; };
  const Fn g = [&gCalls](int x) { return ++gCalls, x * 2; };
  // Both combinators are built before any argument exists, so the counters must still be zero at
  // the first check.
  const auto aligned = align(f, g);
  const auto summed = zipWith(
      [&hCalls](int a, int b) {
        ++hCalls;
        return a + b;
      },
      f, g);
  EXPECT_EQ(fCalls + gCalls + hCalls, 0);
  const auto t = aligned(5);  // the call builds the These; its fields wait
  const auto s = summed(5);
  EXPECT_EQ(fCalls + gCalls + hCalls, 0);
  // Reading the left field runs f alone, 5 + 1; g has not run for this These.
  EXPECT_EQ(t.left(), 6);
  EXPECT_EQ(fCalls + gCalls, 1);
  // The sum is (5 + 1) + (5 * 2) = 16. The second force returns the stored result, which is why
  // hCalls stays at 1.
  EXPECT_EQ(s.force(), 16);
  EXPECT_EQ(s.force(), 16);
  EXPECT_EQ(hCalls, 1);
  // One call of f came from t.left(), then one of f and one of g from s. The two results do not
  // share f's value, although both were built from the argument 5.
  EXPECT_EQ(fCalls + gCalls, 3);
}

TEST(Functions, IrepeatIsTheFunctionItselfAndRepeatIsConstant) {
  int calls = 0;
  const Fn h = [&calls](int x) { return ++calls, x * 3; };
  const auto same = irepeat<Fn>(h);
  static_assert(std::is_same_v<decltype(same), const Fn>);
  EXPECT_EQ(calls, 0);
  // The index handed to the function is the argument itself, so 4 gives 4 * 3.
  EXPECT_EQ(same(4), 12);
  EXPECT_EQ(calls, 1);
  // Fn only selects the function shape: the result type follows the repeated value, so this one
  // returns strings whatever the argument.
  const auto constant = repeat<Fn>(std::string("v"));
  EXPECT_EQ(constant(1) + constant(-100), "vv");
}

TEST(Proxy, EveryOperationGivesProxyAndNoFunctionRuns) {
  const Proxy<int> p;
  // It accepts any arguments, so it compiles with each combinator below; a call would be reported
  // as a failure at run time.
  auto never = [](auto&&...) -> int {
    ADD_FAILURE() << "a Proxy operation called its function";
    return 0;
  };
  static_assert(std::is_same_v<decltype(align(p, Proxy<bool>{})), Proxy<These<int, bool>>>);
  static_assert(std::is_same_v<decltype(zip(p, Proxy<bool>{})), Proxy<std::pair<int, bool>>>);
  static_assert(std::is_same_v<decltype(nil<Proxy<int>>()), Proxy<int>>);
  // The element type comes from the repeated value, a double, and not from the Proxy<int> that was
  // named.
  static_assert(std::is_same_v<decltype(repeat<Proxy<int>>(1.5)), Proxy<double>>);
  (void)alignWith(never, p, p);
  (void)zipWith(never, p, p);
  (void)ialignWith(never, p, p);
  (void)izipWith(never, p, p);
  (void)irepeat<Proxy<int>>(never);
  const auto [l, r] = unzip(Proxy<std::pair<int, bool>>{});
  // The const comes from the binding declaration, not from unzip's own result type.
  static_assert(std::is_same_v<decltype(l), const Proxy<int>>);
  static_assert(std::is_same_v<decltype(r), const Proxy<bool>>);
  const auto [tl, tr] = unalign(Proxy<These<int, bool>>{});
  static_assert(std::is_same_v<decltype(tr), const Proxy<bool>>);
  (void)tl;
}

TEST(Product, UnzipRunsEachComponentsUnzipOnce) {
  using P = std::pair<int, std::string>;
  const auto x = Pair(test::Counted<P>{{1, "a"}}, test::Counted<P>{{2, "b"}});
  test::unzips = 0;
  const auto [firsts, seconds] = unzip(x);
  // The first halves of both components are gathered on one side: 1 + 2.
  EXPECT_EQ(firsts.first.value + firsts.second.value, 3);
  EXPECT_EQ(seconds.first.value + seconds.second.value, "ab");
  // One unzip per component makes two; reading the four results adds none.
  EXPECT_EQ(test::unzips, 2);
  // unzipWith maps the function over each component first, then unzips it.
  test::unzips = 0;
  const auto [lengths, texts] =
      unzipWith([](const P& p) { return std::pair(p.second.size(), p.second + p.second); }, x);
  // Both strings have length 1, so the sizes add up to 2.
  EXPECT_EQ(lengths.first.value + lengths.second.value, 2u);
  EXPECT_EQ(texts.second.value, "bb");
  // Still two, although the function's results are read from both sides.
  EXPECT_EQ(test::unzips, 2);
}

}  // namespace
