// Tests of the small arrays: building from lists and its errors, the shared empty
// array, mutation, freezing and thawing, in-place shrinking and resizing, the
// builders, the instances that name the module in their errors, and the text form
// with its reader (which accepts only "fromListN <count> <list>").
#include "Data/Primitive/SmallArray.hpp"

#include "Control/Monad/Primitive/Transformers.hpp"

#include <gtest/gtest.h>

#include "Helpers.hpp"

#include <forward_list>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Data::Primitive::SmallArray;
using prim_test::fatal;
using V = std::vector<int>;
using L = support::Lazy<int>;

namespace {

// Braces spell the elements, and arr({}) gives the empty array used in the concatenation and text
// tests.
SmallArray<int> arr(std::initializer_list<int> xs) { return smallArrayFromList(xs); }

// Forces the elements front to back into plain ints, so an array of lazy elements can be compared
// with a V. An element that throws lets its exception escape.
V forced(const SmallArray<L>& a) {
  V out;
  for (const L& x : a) out.push_back(x.force());
  return out;
}

// An element that throws only when forced: a test that gets past it without an exception shows
// that nothing demanded its value.
L failing() {
  return L::defer([]() -> int { throw std::runtime_error("demanded"); });
}

TEST(SmallArrayBuild, ListLengthsAreCheckedWithTheModulesMessages) {
  const std::string prefix = "Data.Primitive.SmallArray.smallArrayFromListN: list length ";
  EXPECT_EQ(fatal([] {
              (void)smallArrayFromListN(3, V{1, 2});
            }),
            prefix + "less than specified size");
  EXPECT_EQ(fatal([] {
              (void)smallArrayFromListN(1, V{1, 2});
            }),
            prefix + "greater than specified size");
  // An unsized list is walked one cell past the count at most.
  std::forward_list<int> three{1, 2, 3};
  EXPECT_EQ(fatal([&] { (void)smallArrayFromListN(2, three); }),
            prefix + "greater than specified size");
  EXPECT_EQ(toList(smallArrayFromListN(3, three)), (V{1, 2, 3}));
  // A negative count is refused even with an empty list, and with the "greater" message: 0
  // elements are already more than -1.
  EXPECT_EQ(fatal([] { (void)smallArrayFromListN(-1, V{}); }),
            prefix + "greater than specified size");
  // A count of 0 ignores the list; elements are stored unevaluated.
  EXPECT_EQ(smallArrayFromListN(0, V{1, 2}).size(), 0);
  // The size is known although the only element would throw if it were forced.
  EXPECT_EQ(smallArrayFromList(std::vector<L>{failing()}).size(), 1);
}

TEST(SmallArrayBuild, EmptyResultsShareOneStorageUnlessTheyCopy) {
  // Comparing smallArrayRaw with this handle tells whether a result reuses the shared empty
  // storage or has its own, even though both have no elements.
  const auto shared = emptySmallArrayRaw<int>();
  const SmallArray<int> none;
  struct Case {
    const char* name;
    std::function<SmallArray<int>()> make;
    bool isShared;
  };
  const Case cases[] = {
      {"smallArrayFromList", [] { return smallArrayFromList(V{}); }, true},
      {"createSmallArray",
       [] {
         // With no cells there is no valid index 0, so the fill must be skipped altogether;
         // ADD_FAILURE reports it if it is entered.
         return createSmallArray(0, 1, [](auto& m) {
           ADD_FAILURE() << "fill ran for a count of 0";
           return writeSmallArray(m, 0, 1);
         });
       },
       true},
      {"unsafeSmallArrayFromListN'", [] { return unsafeSmallArrayFromListNStrict(0, 1, V{}); },
       true},
      {"mapSmallArray'", [&] { return mapSmallArrayStrict([](int x) { return x; }, none); }, true},
      {"cloneSmallArray", [&] { return cloneSmallArray(none, 0, 0); }, false},
      {"newSmallArray",
       [] {
         // An explicit allocation makes its own storage even for a count of 0, and the unsafe
         // freeze keeps that storage, so the result differs from the shared one.
         return runIO([](Token<RealWorld> w) {
           auto m = newSmallArray<IO>(0, 1)(w);
           return unsafeFreezeSmallArray(m)(w);
         });
       },
       false},
      {"traverseSmallArrayP",
       [&] {
         return runIO(
             traverseSmallArrayP<IO>([](int x) { return ContextMonad<IO>::pure(x); }, none));
       },
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make().smallArrayRaw == shared, c.isShared) << c.name;
}

TEST(SmallArrayMutable, WritesFreezingThawingAndCopies) {
  auto a = arr({1, 2, 3, 4});
  // Offset 1 and length 3 give m = {2, 3, 4}; the write below makes it {20, 3, 4} and must not
  // reach a.
  auto m = runIO(thawSmallArray<IO>(a, 1, 3));
  runIO(writeSmallArray(m, 0, 20));
  EXPECT_EQ(runIO(readSmallArray(m, 0)), 20);
  EXPECT_EQ(toList(a), (V{1, 2, 3, 4})) << "thaw copies";
  // This freeze copies, so frozen must keep {20, 3, 4} while the next step changes m.
  auto frozen = runIO(freezeSmallArray(m, 0, 3));
  // Cells 0 and 1 move onto cells 1 and 2, so {20, 3, 4} becomes {20, 20, 3}. Copying forward one
  // cell at a time would read the overwritten cell 1 and end with 20 in every cell.
  runIO(copySmallMutableArray(m, 1, m, 0, 2));  // overlapping: as memmove
  EXPECT_EQ(toList(frozen), (V{20, 3, 4}));
  EXPECT_EQ(toList(runIO(unsafeFreezeSmallArray(m))), (V{20, 20, 3}));
  // Cells 2 and 3 of a, which are 3 and 4, replace the front of m; its last cell keeps the 3 left
  // by the overlapping copy.
  runIO(copySmallArray(m, 0, a, 2, 2));
  EXPECT_EQ(toList(runIO(freezeSmallArray(m, 0, 3))), (V{3, 4, 3}));
  // The unsafe forms share the storage.
  auto shared = runIO(unsafeThawSmallArray<IO>(a));
  // The write goes through the mutable handle, yet a sees it: after an unsafe thaw the frozen
  // value is no longer constant.
  runIO(writeSmallArray(shared, 3, 40));
  EXPECT_EQ(indexSmallArray(a, 3), 40);
  EXPECT_EQ(toList(cloneSmallArray(a, 1, 2)), (V{2, 3}));
  auto copy = runIO(cloneSmallMutableArray(shared, 2, 2));
  EXPECT_FALSE(copy == shared);
  // Thawing a again without a copy yields an array equal to shared, since both stand for the same
  // storage; the clone above is a separate array.
  EXPECT_TRUE(shared == runIO(unsafeThawSmallArray<IO>(a)));
  EXPECT_EQ(sizeofSmallMutableArray(copy), 2);
  // Reads hand back the stored value: a deferred element is not forced.
  auto lazy = runIO(newSmallArray<IO>(2, failing()));
  EXPECT_FALSE(runIO(readSmallArray(lazy, 1)).evaluated());
  auto lazyFrozen = runIO(unsafeFreezeSmallArray(lazy));
  EXPECT_FALSE(indexSmallArrayRaw(lazyFrozen, 0).evaluated());
  // Unlike the raw and the monadic index, this one forces the element before returning it, so the
  // deferred exception appears here.
  EXPECT_THROW((void)indexSmallArray(lazyFrozen, 0), std::runtime_error);
  EXPECT_FALSE(runIO(indexSmallArrayM<IO>(lazyFrozen, 1)).evaluated());
}

TEST(SmallArrayMutable, ShrinkAndResize) {
  auto m = runIO(thawSmallArray<IO>(arr({1, 2, 3, 4}), 0, 4));
  // Copying the handle does not copy the cells. The alias lets the test see that the new size
  // belongs to the array and not to one handle.
  auto alias = m;
  runIO(shrinkSmallMutableArray(m, 3));
  EXPECT_EQ(sizeofSmallMutableArray(alias), 3) << "the array itself shrinks";
  // A smaller count shrinks in place and returns the same array; the fill value 0 is not needed.
  auto down = runIO(resizeSmallMutableArray(m, 2, 0));
  EXPECT_TRUE(down == m);
  EXPECT_EQ(sizeofSmallMutableArray(m), 2);
  auto same = runIO(resizeSmallMutableArray(m, 2, 9));
  EXPECT_TRUE(same == m);
  // Growing has to allocate: the two remaining elements are copied and the new cells take the fill
  // value, giving {1, 2, 9, 9}. Code that still holds m keeps seeing two elements.
  auto up = runIO(resizeSmallMutableArray(m, 4, 9));
  EXPECT_FALSE(up == m);
  EXPECT_EQ(sizeofSmallMutableArray(m), 2) << "the old array is unchanged";
  EXPECT_EQ(toList(runIO(unsafeFreezeSmallArray(up))), (V{1, 2, 9, 9}));
  EXPECT_EQ(toList(runIO(unsafeFreezeSmallArray(m))), (V{1, 2}));
}

// Counts around an array of three elements, against a std::vector as the model: a
// count no array can have is refused with the module's fatal error, in every build,
// and leaves the array as it was.
template <class E>
void checkResizeAndShrinkCounts(const std::vector<E>& start, const E& x) {
  const std::string pre = "Data.Primitive.SmallArray.";
  const std::int64_t k = static_cast<std::int64_t>(start.size());
  // At four bytes an element, 2^62 elements would already need 2^64 bytes, more than a 64-bit size
  // can express.
  const std::int64_t big = std::int64_t{1} << 62;
  for (std::int64_t n : {std::int64_t{-1}, INT64_MIN, std::int64_t{0}, k - 1, k, k + 1, big,
                         INT64_MAX}) {
    // An empty string means that the count is accepted. The two differ for k + 1: with three
    // elements, 4 is a valid resize but not a valid shrink.
    std::string resizeRefusal, shrinkRefusal;
    if (n < 0) {
      resizeRefusal = pre + "resizeSmallMutableArray: negative count " + std::to_string(n);
      shrinkRefusal = pre + "shrinkSmallMutableArray: negative count " + std::to_string(n);
    } else if (n > k) {
      shrinkRefusal = pre + "shrinkSmallMutableArray: count " + std::to_string(n) +
                      " above the current count " + std::to_string(k);
      if (n >= big)
        resizeRefusal = pre + "resizeSmallMutableArray: count " + std::to_string(n) +
                        " does not fit";
    }
    // Each count starts from a fresh copy, because an accepted smaller resize changes its array in
    // place.
    auto m = runIO(thawSmallArray<IO>(smallArrayFromList(start), 0, k));
    std::vector<E> resized;
    // The elements are collected inside the guarded call, so a refusal leaves resized empty and it
    // is compared only when the count was accepted.
    const std::string raised = fatal([&] {
      auto r = runIO(resizeSmallMutableArray(m, n, x));
      for (const E& e : runIO(unsafeFreezeSmallArray(r))) resized.push_back(e);
    });
    EXPECT_EQ(raised, resizeRefusal.empty() ? "(nothing raised)" : resizeRefusal) << n;
    std::vector<E> model = start;
    if (resizeRefusal.empty()) {
      // The cast is sound because negative counts were given a refusal above. For n = 4 the model
      // becomes {1, 2, 3, 9}.
      model.resize(static_cast<std::size_t>(n), x);
      EXPECT_EQ(resized, model) << n;
    }

    auto s = runIO(thawSmallArray<IO>(smallArrayFromList(start), 0, k));
    EXPECT_EQ(fatal([&] { runIO(shrinkSmallMutableArray(s, n)); }),
              shrinkRefusal.empty() ? "(nothing raised)" : shrinkRefusal)
        << n;
    model = start;
    // An accepted shrink has 0 <= n <= k, so this only drops elements. After a refusal the model
    // stays equal to start, which checks that the array was left untouched.
    if (shrinkRefusal.empty()) model.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(toList(runIO(unsafeFreezeSmallArray(s))), model) << n;
  }
}

TEST(SmallArrayMutable, ResizeAndShrinkRefuseImpossibleCounts) {
  checkResizeAndShrinkCounts<int>({1, 2, 3}, 9);
  // Strings bring element types with constructors and destructors into play, and the 40-character
  // one is long enough to need heap storage in common implementations.
  checkResizeAndShrinkCounts<std::string>({"a", "b", std::string(40, 'c')}, "x");
}

TEST(SmallArrayBuild, BuildersRunTheirFillAndMapsInOrder) {
  auto made = createSmallArray(3, 0, [](auto& m) { return writeSmallArray(m, 1, 5); });
  EXPECT_EQ(toList(made), (V{0, 5, 0}));
  // The lambda is generic in S, so it must work for whatever state type runSmallArray picks; the
  // mutable array it returns becomes the immutable result.
  auto ran = runSmallArray([]<class S>(Token<S> t) {
    auto m = newSmallArray<ST<S>>(2, 7)(t);
    (void)writeSmallArray(m, 0, 1)(t);
    return m;
  });
  EXPECT_EQ(toList(ran), (V{1, 7}));
  // The rest is evaluated as it is stored; positions it does not reach keep y.
  auto strict = unsafeSmallArrayFromListNStrict(3, L(0), std::vector<L>{L(8)});
  EXPECT_EQ(strict[1].force(), 8);
  EXPECT_TRUE(strict[1].evaluated());
  // The failing element throws during the build, whereas smallArrayFromList accepts the same
  // element unevaluated.
  EXPECT_THROW((void)unsafeSmallArrayFromListNStrict(2, L(0), std::vector<L>{failing()}),
               std::runtime_error);
  // The separate first element counts too: 1 + 2 = 3 elements exceed the specified 2.
  EXPECT_EQ(fatal([] {
              (void)unsafeSmallArrayFromListNStrict(2, 0, V{1, 2});
            }),
            "Data.Primitive.SmallArray.unsafeSmallArrayFromListN': list length greater than "
            "specified size");
  std::vector<int> seen;
  EXPECT_THROW((void)mapSmallArrayStrict(
                   [&](int x) {
                     seen.push_back(x);
                     if (x == 2) throw std::runtime_error("stop");
                     return x;
                   },
                   arr({1, 2, 3})),
               std::runtime_error);
  // The map goes from the front and stops at the exception, so the 3 is never visited.
  EXPECT_EQ(seen, (V{1, 2}));
  std::vector<int> order;
  auto traversed = runIO(traverseSmallArrayP<IO>(
      [&](int x) {
        // The push happens when the returned action runs, not when the function is called, so
        // order records the sequence of the effects.
        return [&order, x](Token<RealWorld>) {
          order.push_back(x);
          return x * 2;
        };
      },
      arr({3, 1})));
  EXPECT_EQ(toList(traversed), (V{6, 2}));
  EXPECT_EQ(order, (V{3, 1}));
  // In a transformer the traversal is the transformer's own loop.
  using St = StateT<int, IO>;
  auto [out, state] = runIO(
      traverseSmallArrayP<St>([](int x) { return ContextMonad<St>::pure(x + 1); }, arr({1, 2}))(5));
  EXPECT_EQ(toList(out), (V{2, 3}));
  EXPECT_EQ(state, 5);
}

TEST(SmallArrayInstances, ErrorsNameTheModule) {
  const SmallArray<int> none;
  const std::string p = "Data.Primitive.SmallArray.";
  // The some and many cases need a non-empty array, as the empty one has a finite answer, checked
  // below. For stimes, INT64_MAX copies of two elements exceed a signed 64-bit count. The mfix
  // function forces its own result to decide the array's length, before any result exists.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { (void)foldr1(std::plus<>{}, none); }, p + "foldr1: Empty SmallArray"},
      {[&] { (void)foldl1(std::plus<>{}, none); }, p + "foldl1: Empty SmallArray"},
      {[&] { (void)maximum(none); }, p + "maximum: Empty SmallArray"},
      {[&] { (void)minimum(none); }, p + "minimum: Empty SmallArray"},
      {[] { (void)some(arr({1})); }, p + "some: infinite arrays are not well defined"},
      {[] { (void)many(arr({1})); }, p + "many: infinite arrays are not well defined"},
      {[] { (void)stimes(-1, arr({1})); }, p + "stimes: negative multiplier"},
      {[] {
         (void)stimes(INT64_MAX, arr({1, 2}));
       },
       p + "stimes: size overflow"},
      {[] {
         (void)mfix<int>([](const L& s) { return stimes(s.force(), smallArrayFromList({L(0)})); });
       },
       "mfix for Data.Primitive.SmallArray applied to strict function."},
  };
  for (const auto& [f, message] : cases) EXPECT_EQ(fatal(f), message);
  EXPECT_EQ(sum(none), 0);
  EXPECT_EQ(product(none), 1);
  EXPECT_EQ(some(none).size(), 0);
  // On an empty array some finds nothing, while many still offers one result, the empty list.
  ASSERT_EQ(many(none).size(), 1);
  EXPECT_TRUE(many(none)[0].empty());
}

TEST(SmallArrayInstances, EqualityOrderAndTheirEvaluationOrder) {
  // Equality walks from the last position: the failing pair there is compared first.
  const auto a = smallArrayFromList({L(1), failing()});
  const auto b = smallArrayFromList({L(2), failing()});
  EXPECT_THROW(
      (void)smallArrayLiftEq([](const L& x, const L& y) { return x.force() == y.force(); }, a, b),
      std::runtime_error);
  EXPECT_FALSE(arr({1}) == arr({1, 2}));
  EXPECT_TRUE(arr({1, 2}) < arr({1, 2, 0}));
  EXPECT_TRUE(arr({2}) > arr({1, 5}));
  const auto x = arr({1}), y = arr({1});
  // On a tie max returns its second argument and min its first. Both return references, so
  // addresses can tell the equal arrays apart.
  EXPECT_EQ(&max(x, y), &y);
  EXPECT_EQ(&min(x, y), &x);
  int compared = 0;
  auto counting = smallArrayFromList({1, 2, 3});
  EXPECT_TRUE(elem(2, counting));
  EXPECT_EQ(foldr([&](int v, const support::Lazy<int>&) { return ++compared, v; }, 0, counting), 1);
  EXPECT_EQ(compared, 1) << "foldr passes the rest unevaluated";
}

TEST(SmallArrayInstances, ApplicativeMonadAndConcatenation) {
  auto fs = smallArrayFromList(std::vector<std::function<int(int)>>{[](int v) { return v + 1; },
                                                                    [](int v) { return v * 10; }});
  // The functions vary slowest: both elements plus one, then both times ten. The results are lazy,
  // hence forced.
  EXPECT_EQ(forced(ap(fs, arr({1, 2}))), (V{2, 3, 10, 20}));
  EXPECT_EQ(toList(apRight(arr({1, 2}), arr({7, 8}))), (V{7, 8, 7, 8}));
  EXPECT_EQ(toList(apLeft(arr({1, 2}), arr({7, 8}))), (V{1, 1, 2, 2}));
  std::vector<int> calls;
  // Each v yields v copies of itself, so 0 contributes nothing and the result is {1} followed by
  // {2, 2}, in index order whatever the order of the calls.
  auto bound = bind(arr({1, 0, 2}), [&](int v) {
    calls.push_back(v);
    return stimes(v, arr({v}));
  });
  EXPECT_EQ(toList(bound), (V{1, 2, 2}));
  EXPECT_EQ(calls, (V{2, 0, 1})) << "f runs from the last position";
  EXPECT_EQ(toList(stimes(3, arr({1, 2}))), (V{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(stimes(0, arr({1})).smallArrayRaw, emptySmallArrayRaw<int>());
  EXPECT_EQ(toList(mconcat(std::vector{arr({1}), arr({}), arr({2, 3})})), (V{1, 2, 3}));
  EXPECT_EQ(toList(alt(arr({1}), arr({2}))), (V{1, 2}));
  auto zipped = mzip(arr({1, 2, 3}), arr({4, 5}));
  ASSERT_EQ(zipped.size(), 2);
  EXPECT_EQ(zipped[1], std::pair(2, 5));
  auto [l, r] = munzip(SmallArray<std::pair<int, int>>{});
  EXPECT_NE(l.smallArrayRaw, emptySmallArrayRaw<int>()) << "munzip makes fresh arrays";
  EXPECT_EQ(r.size(), 0);
  // The function may pass self on but not force it while building. Only position 0, which does not
  // depend on self, is forced here.
  auto fixed = mfix<int>([](const L& self) {
    return smallArrayFromList({L(1), L::defer([self] { return self.force() + 1; })});
  });
  EXPECT_EQ(fixed[0].force(), 1);
}

TEST(SmallArrayInstances, TraverseGivesEveryResultItsOwnArray) {
  // Each element offers two choices and the first element's choice varies slowest, giving 2 * 2 =
  // 4 arrays.
  auto four = traverseSmallArray([](int v) { return std::vector{v, v * 10}; }, arr({1, 2}));
  ASSERT_EQ(four.size(), 4u);
  const std::vector<V> expected = {{1, 2}, {1, 20}, {10, 2}, {10, 20}};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(toList(four[i]), expected[i]);
  EXPECT_NE(four[0].smallArrayRaw, four[1].smallArrayRaw);
  auto none = traverseSmallArray([](int v) { return std::optional(v); }, SmallArray<int>{});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->smallArrayRaw, emptySmallArrayRaw<int>());
}

TEST(SmallArrayText, ShowAndRead) {
  std::string at11;
  // Precedence 11 is that of a function argument, so the text gets parentheses; list elements are
  // shown without them.
  support::showsPrec(at11, 11, arr({1, 2, 3}));
  EXPECT_EQ(support::show(arr({1, 2, 3})), "fromListN 3 [1,2,3]");
  EXPECT_EQ(at11, "(fromListN 3 [1,2,3])");
  EXPECT_EQ(support::show(SmallArray<int>{}), "fromListN 0 []");
  const auto list = std::vector{arr({5}), arr({})};
  EXPECT_EQ(support::show(list), "[fromListN 1 [5],fromListN 0 []]");
  EXPECT_EQ(support::read<std::vector<SmallArray<int>>>(support::show(list)), list);

  struct Case {
    const char* text;
    int prec;
    std::optional<V> expected;
  };
  // Blanks are accepted before an opening parenthesis but not before fromListN, and none is needed
  // between the name and the count. At precedence 11 the parentheses are required.
  const Case cases[] = {
      {"fromListN 2 [1,2]", 0, V{1, 2}},
      {"(fromListN 2 [1,2])", 0, V{1, 2}},
      {"((fromListN 1 [1]) )", 0, V{1}},
      {"fromListN2 [1,2]", 0, V{1, 2}},
      {"fromListN 0 []", 0, V{}},
      {"[1,2]", 0, std::nullopt},
      {"fromList [1,2]", 0, std::nullopt},
      {" fromListN 2 [1,2]", 0, std::nullopt},
      {"( fromListN 2 [1,2])", 0, std::nullopt},
      {"fromListN -1 []", 0, std::nullopt},
      {"fromListN 1 [1]", 11, std::nullopt},
      {"(fromListN 1 [1])", 11, V{1}},
      {" (fromListN 1 [1])", 11, V{1}},
  };
  for (const auto& c : cases) {
    auto got = support::readsPrec<SmallArray<int>>(c.prec, c.text);
    // Asserting that both sides agree makes it valid to dereference c.expected below whenever got
    // holds a value.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(toList(got->first), *c.expected) << c.text;
    }
  }
  EXPECT_FALSE(support::read<std::vector<SmallArray<int>>>("[ fromListN 0 []]"));
  // The text is well formed, but its count disagrees with its list. That raises the builder's
  // fatal error instead of giving an empty result.
  EXPECT_EQ(fatal([] { (void)support::read<SmallArray<int>>("fromListN 3 [1,2]"); }),
            "Data.Primitive.SmallArray.smallArrayFromListN: list length less than specified size");
}

}  // namespace
