// Tests of the boxed arrays' core operations: building from lists (how far the
// list is walked), the shared empty array, freezing and thawing, copies within one
// array, exception safety of the builders, and the in-context operations.
#include "Data/Primitive/Array.hpp"

#include <gtest/gtest.h>

#include "Helpers.hpp"

#include <atomic>
#include <cstddef>
#include <functional>
#include <new>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Data::Primitive::Array;
using V = std::vector<int>;
using LazyInt = support::Lazy<int>;

using prim_test::allocationsWatched;
using prim_test::fatal;
using prim_test::largestAllocation;

namespace {

// Arrays are forward ranges whether const or not, so std::ranges algorithms take them.
static_assert(std::ranges::forward_range<Array<int>>);
static_assert(std::ranges::forward_range<const Array<int>>);

// Serves as a detector of evaluation: building, storing or copying it raises nothing, while
// forcing it raises a fatal error with a text the tests can recognize.
LazyInt poisoned() {
  return LazyInt::defer([]() -> int { throw support::FatalError("element evaluated"); });
}

// A list whose cells are examined one at a time: `examined` counts how many cells
// were looked at (compared with the end); a cell marked poisoned raises when looked
// at. Its elements are deferred values that raise when evaluated.
struct CountingList {
  int length;        // cells holding an element
  int poisonedCell;  // -1: none
  // Mutable because the iterators reach the list through a const pointer and still have to count.
  mutable int examined = 0;

  // A separate end type, so that a loop's check for the end has to go through the counting
  // comparison below.
  struct End {};
  struct Iter {
    const CountingList* list;
    int at;
    using value_type = LazyInt;
    using difference_type = std::ptrdiff_t;
    // Reading an element neither counts nor checks for poison; looking at a cell means comparing
    // with the end.
    LazyInt operator*() const { return poisoned(); }
    Iter& operator++() {
      ++at;
      return *this;
    }
    void operator++(int) { ++at; }
    // The count rises before the poison check, so a cell that raises is counted too. A list of
    // length 3 compares equal to the end at position 3, on the fourth look of a full walk.
    friend bool operator==(const Iter& it, End) {
      ++it.list->examined;
      if (it.at == it.list->poisonedCell) throw std::runtime_error("poisoned cell");
      return it.at == it.list->length;
    }
  };
  Iter begin() const { return {this, 0}; }
  End end() const { return {}; }
};

TEST(ArrayFromListN, WalksAtMostNPlusOneCellsAndEvaluatesNoElement) {
  CountingList exact{3, -1};
  // Cells 0, 1 and 2 are examined for the elements and position 3 for the end, which makes four
  // looks. The elements are poisoned, so forcing one during the build would raise here.
  auto a = arrayFromListN(3, exact);
  EXPECT_EQ(a.size(), 3);
  EXPECT_EQ(exact.examined, 4) << "n elements and the end";

  // The very first cell is poisoned, so even a single look would throw. The result is compared by
  // storage, not by contents.
  CountingList zero{5, 0};
  EXPECT_EQ(arrayFromListN(0, zero).arrayRaw, emptyArrayRaw<LazyInt>());
  EXPECT_EQ(zero.examined, 0) << "count 0 does not look at the list";

  // Two cells fill the array and the third proves the list too long. Cell 3 is poisoned, so
  // walking one step further would throw a runtime_error in place of the expected message.
  CountingList longer{10, 3};
  EXPECT_EQ(fatal([&] { (void)arrayFromListN(2, longer); }),
            "Data.Primitive.Array.fromListN: list length greater than specified size");
  EXPECT_EQ(longer.examined, 3) << "the fourth cell is never touched";

  CountingList shorter{2, -1};
  EXPECT_EQ(fatal([&] { (void)arrayFromListN(3, shorter); }),
            "Data.Primitive.Array.fromListN: list length less than specified size");

  EXPECT_EQ(fatal([&] { (void)a[1].force(); }), "element evaluated")
      << "only demanding an element raises";
  EXPECT_EQ(arrayFromList(V{}).arrayRaw, emptyArrayRaw<int>());
}

struct Bytes32 {
  char bytes[32];
};

// Counts near and past the wrap-around of count * element size, for element sizes 1,
// 4, 8 and 32, against a list of three elements: the count is refused with the fatal
// error before the storage is sized, so nothing larger than the list is allocated.
template <class E>
void checkUntrustedCounts(E x) {
  // With 8-byte elements 2^61 is 2^64 bytes, which wraps to 0, and one element more wraps to 8;
  // with 4-byte elements 2^62 does the same. The last count, times 32, is about 9.6e18: above the
  // signed 64-bit limit but below the unsigned one, so it exceeds the range without wrapping.
  const std::int64_t counts[] = {std::int64_t{1} << 61, (std::int64_t{1} << 61) + 1,
                                 std::int64_t{1} << 62, (std::int64_t{1} << 62) + 1,
                                 INT64_MAX - 1,         INT64_MAX,
                                 300000000000000000};
  const std::vector<E> three(3, x);
  for (std::int64_t n : counts) {
    std::string message;
    // The bound of 4096 bytes leaves room for the three elements and the message text, while
    // storage sized from any of these counts would be far larger.
    const std::size_t peak =
        largestAllocation([&] { message = fatal([&] { (void)arrayFromListN(n, three); }); });
    EXPECT_EQ(message, "Data.Primitive.Array.fromListN: list length less than specified size") << n;
    EXPECT_LT(peak, 4096u) << n << " x " << sizeof(E);
    // newArray of a count whose byte size cannot exist refuses before allocating.
    if (static_cast<unsigned __int128>(n) * sizeof(E) + 64 > PTRDIFF_MAX) {
      // The guard is computed in 128 bits so that it cannot wrap itself, with 64 bytes added for a
      // header. For one-byte elements 2^61 passes as a possible size and newArray is not tried,
      // whereas INT64_MAX is tried and must be refused.
      const std::size_t tried = largestAllocation([&] {
        EXPECT_THROW((void)runIO([&](Token<RealWorld> w) { return newArray<IO>(n, x)(w); }),
                     std::bad_array_new_length);
      });
      EXPECT_LT(tried, 4096u);
    }
  }
}

TEST(ArraySizes, UntrustedCountsNeverWrapOrAllocateBeyondTheList) {
  // The checks still run without a watcher; the log line says that the size bounds then prove
  // nothing.
  if (!allocationsWatched())
    GTEST_LOG_(INFO) << "no sanitizer runtime: allocation sizes not watched";
  checkUntrustedCounts<char>('c');
  checkUntrustedCounts<std::int32_t>(7);
  checkUntrustedCounts<std::int64_t>(7);
  checkUntrustedCounts<Bytes32>(Bytes32{});
  // An element type with its own constructor and destructor, unlike the plain ones above.
  checkUntrustedCounts<std::string>("a");
  // A negative count is refused with the same exception as one that is too large.
  EXPECT_THROW((void)runIO([](Token<RealWorld> w) { return newArray<IO>(-1, 0)(w); }),
               std::bad_array_new_length);
}

TEST(ArrayEmpty, SharedWhereBuildersMakeNothingFreshWhereACopyIsAsked) {
  const auto shared = emptyArrayRaw<int>();
  const Array<int> none;
  // The flag tells whether the result must be the very storage that emptyArray hands out, or an
  // empty array with storage of its own.
  struct Case {
    const char* name;
    std::function<Array<int>()> make;
    bool isShared;
  };
  const Case cases[] = {
      {"emptyArray", [] { return emptyArray<int>(); }, true},
      {"createArray",
       [] {
         // With a count of 0 the callback must not run: the shared array has no slot for its write
         // at index 0.
         return createArray(0, 1, [](auto& m) {
           ADD_FAILURE() << "fill ran";
           return writeArray(m, 0, 1);
         });
       },
       true},
      {"arrayFromListN", [] { return arrayFromListN(0, V{}); }, true},
      {"unsafeArrayFromListN'", [] { return unsafeArrayFromListNStrict(0, 1, V{}); }, true},
      {"mapArray'", [&] { return mapArrayStrict([](int x) { return x; }, none); }, true},
      {"mconcat",
       [&] {
         return mconcat(std::vector<Array<int>>{none, none});
       },
       true},
      {"cloneArray", [&] { return cloneArray(none, 0, 0); }, false},
      {"freezeArray",
       [] {
         return runST([]<class S>(Token<S> s) {
           auto m = newArray<ST<S>>(0, 1)(s);
           return freezeArray(m, 0, 0)(s);
         });
       },
       false},
      {"newArray",
       [] {
         return runIO([](Token<RealWorld> w) {
           auto m = newArray<IO>(0, 1)(w);
           return unsafeFreezeArray(m)(w);
         });
       },
       false},
      {"traverseArrayP",
       [&] {
         return runIO(traverseArrayP<IO>([](int x) { return ContextMonad<IO>::pure(x); }, none));
       },
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make().arrayRaw == shared, c.isShared) << c.name;
  // The mapped array holds deferred values, so it is compared with the shared empty array of that
  // element type and cannot join the table of int arrays.
  EXPECT_EQ(fmap([](int x) { return x; }, none).arrayRaw, emptyArrayRaw<LazyInt>()) << "fmap";
}

TEST(ArrayFreezeThaw, CopiesAreIndependentUnsafeFormsShare) {
  runIO([](Token<RealWorld> w) {
    auto m = newArray<IO>(3, 0)(w);
    // The array is now {0, 5, 0}. Both freezes are taken before the write of 9 to slot 0, so that
    // write tells a copy from shared storage.
    writeArray(m, 1, 5)(w);
    auto copy = freezeArray(m, 0, 2)(w);
    auto same = unsafeFreezeArray(m)(w);
    writeArray(m, 0, 9)(w);
    EXPECT_EQ(toList(copy), (V{0, 5})) << "a frozen copy does not see later writes";
    EXPECT_EQ(toList(same), (V{9, 5, 0})) << "an unsafe freeze shares the storage";

    auto a = arrayFromList({1, 2, 3});
    // The thawed copy starts as {2, 3}, taken from offset 1, and its slot 0 is then overwritten;
    // the source must still hold its 2.
    auto thawed = thawArray<IO>(a, 1, 2)(w);
    writeArray(thawed, 0, 7)(w);
    EXPECT_EQ(toList(a), (V{1, 2, 3}));
    EXPECT_EQ(readArray(thawed, 0)(w), 7);
    auto shared = unsafeThawArray<IO>(a)(w);
    writeArray(shared, 2, 8)(w);
    EXPECT_EQ(toList(a), (V{1, 2, 8})) << "writes through an unsafe thaw show in the array";

    auto clone = cloneMutableArray(m, 1, 2)(w);
    EXPECT_EQ(sizeofMutableArray(clone), 2);
    EXPECT_TRUE(sameMutableArray(m, m));
    // Two arrays with equal contents are still different arrays: sameness is about the storage.
    EXPECT_FALSE(sameMutableArray(newArray<IO>(1, 0)(w), newArray<IO>(1, 0)(w)));
    EXPECT_EQ(toList(cloneArray(same, 1, 2)), (V{5, 0}));
    return Unit{};
  });
}

TEST(ArrayCopy, OverlappingRangesOfOneArrayBehaveLikeMemmove) {
  struct Case {
    std::int64_t dst, src, len;
    V expected;
  };
  // The first two rows need opposite copy directions. An ascending copy of the first would smear
  // the leading 0 into {0, 0, 0, 0, 0, 5}, and a descending copy of the second would give {4, 4,
  // 4, 4, 4, 5}.
  const Case cases[] = {
      {1, 0, 4, {0, 0, 1, 2, 3, 5}},  // forwards overlap
      {0, 1, 4, {1, 2, 3, 4, 4, 5}},  // backwards overlap
      {2, 2, 3, {0, 1, 2, 3, 4, 5}},  // onto itself
      {4, 0, 2, {0, 1, 2, 3, 0, 1}},  // disjoint
  };
  for (const auto& c : cases) {
    auto out = runArray([&]<class S>(Token<S> s) {
      // thawArray copies the list's array, so each case starts again from 0 to 5.
      auto m = thawArray<ST<S>>(arrayFromList({0, 1, 2, 3, 4, 5}), 0, 6)(s);
      copyMutableArray(m, c.dst, m, c.src, c.len)(s);
      return m;
    });
    EXPECT_EQ(toList(out), c.expected) << c.dst << " " << c.src;
    // The same through copyArray from a frozen view of the same storage.
    auto viaFrozen = runArray([&]<class S>(Token<S> s) {
      auto m = thawArray<ST<S>>(arrayFromList({0, 1, 2, 3, 4, 5}), 0, 6)(s);
      // The source has an immutable type here, yet it overlaps the destination, so a copyArray
      // that assumed separate storage could fail the overlapping rows.
      copyArray(m, c.dst, unsafeFreezeArray(m)(s), c.src, c.len)(s);
      return m;
    });
    EXPECT_EQ(toList(viaFrozen), c.expected);
  }
}

// Counts live objects; copying the `failAt`-th one throws.
struct Fragile {
  // The counters are shared by all objects of the type. With failAt at -1 no copy throws, because
  // copies counts upwards from 0.
  static inline int live = 0;
  static inline int copies = 0;
  static inline int failAt = -1;
  int v;
  explicit Fragile(int x) : v(x) { ++live; }
  // No move constructor is declared, so moves fall back to this one and count as copies as well.
  Fragile(const Fragile& o) : v(o.v) {
    // The throw comes before live is raised: an object whose constructor throws gets no destructor
    // call, so counting it first would leave live too high for good.
    if (++copies == failAt) throw std::runtime_error("copy failed");
    ++live;
  }
  // Assignment creates no object, so it leaves the counters alone.
  Fragile& operator=(const Fragile&) = default;
  ~Fragile() { --live; }
  bool operator==(const Fragile&) const = default;
};

TEST(ArrayBuilders, AnElementThatThrowsMidwayLeaksNothing) {
  const std::vector<Fragile> src{Fragile(1), Fragile(2), Fragile(3), Fragile(4)};
  // Taken while just the four source elements are alive; the array built next adds four more,
  // hence the before + 4 below.
  const int before = Fragile::live;
  const auto a = arrayFromList(src);
  struct Case {
    const char* name;
    std::function<void()> build;
  };
  const Case cases[] = {
      {"arrayFromListN", [&] { (void)arrayFromListN(4, src); }},
      {"fmap", [&] { (void)fmap([](const Fragile& f) { return f; }, a); }},
      {"stimes", [&] { stimes(2, a); }},
      {"bind", [&] { bind(a, [&](const Fragile&) { return a; }); }},
      {"cloneArray", [&] { (void)cloneArray(a, 0, 4); }},
      {"apLeft", [&] { apLeft(a, a); }},
  };
  for (const auto& c : cases) {
    Fragile::copies = 0;
    // The third copy fails when two have already succeeded, so a builder has finished elements to
    // destroy before the exception leaves it. The copy count is reset first, so copies made by
    // earlier cases do not shift the failing one.
    Fragile::failAt = 3;
    EXPECT_THROW(c.build(), std::runtime_error) << c.name;
    // Disarmed before the next case, so that no later copy throws by accident.
    Fragile::failAt = -1;
    EXPECT_EQ(Fragile::live, before + 4) << c.name << ": only the source and the array remain";
  }
}

TEST(ArrayBuilders, CreateAndUnsafeFromListN) {
  auto c = createArray(3, 0, [](auto& m) { return writeArray(m, 1, 5); });
  EXPECT_EQ(toList(c), (V{0, 5, 0}));

  // Slot 0 holds y, the list fills from slot 1, and slots the list does not reach keep y: y = 7
  // and the list {9} give {7, 9, 7}.
  auto u = unsafeArrayFromListNStrict(3, 7, V{9});
  EXPECT_EQ(toList(u), (V{7, 9, 7}));
  EXPECT_EQ(fatal([] { (void)unsafeArrayFromListNStrict(2, LazyInt(0), std::vector{poisoned()}); }),
            "element evaluated")
      << "the rest's elements are evaluated while building";
  // The mirror image of the case above: y is the poisoned value and the list element is sound, so
  // building succeeds and slot 0 raises when forced.
  auto keepsY = unsafeArrayFromListNStrict(2, poisoned(), std::vector{LazyInt(3)});
  EXPECT_EQ(keepsY[1].force(), 3);
  EXPECT_EQ(fatal([&] { (void)keepsY[0].force(); }), "element evaluated")
      << "y itself is stored unevaluated";
}

TEST(ArrayBuilders, MapStrictStopsAtTheFirstFailure) {
  std::vector<int> seen;
  EXPECT_EQ(fatal([&] {
              (void)mapArrayStrict(
                  [&](int x) {
                    seen.push_back(x);
                    // The second result is poisoned and must be forced before the function is
                    // called on 3. Forcing after all the calls would raise the same error, but
                    // seen would then be {1, 2, 3}.
                    return x == 2 ? poisoned() : LazyInt(x);
                  },
                  arrayFromList({1, 2, 3}));
            }),
            "element evaluated");
  EXPECT_EQ(seen, (V{1, 2}));
}

TEST(ArrayInContext, TraverseRunsInPositionOrderAndIndexingDoesNotEvaluate) {
  std::vector<int> order;
  auto out = runIO(traverseArrayP<IO>(
      [&](int x) {
        // The outer function just makes the action; the position is recorded when the action is
        // run with its token. It captures x by value because it outlives the call that made it.
        return [&order, x](Token<RealWorld>) {
          order.push_back(x);
          return x * 2;
        };
      },
      arrayFromList({4, 5})));
  EXPECT_EQ(order, (V{4, 5}));
  EXPECT_EQ(toList(out), (V{8, 10}));

  auto a = arrayFromList({poisoned(), LazyInt(2)});
  // Running the fetch hands back the deferred element as it is; the error appears when that
  // element is forced on the next line.
  auto fetched = runIO(indexArrayM<IO>(a, 0));  // no error yet
  EXPECT_EQ(fatal([&] { (void)fetched.force(); }), "element evaluated");
  EXPECT_EQ(indexArray(a, 1), 2);
  // The addresses are compared to show that indexArrayRaw gives the slot itself and not a copy.
  EXPECT_EQ(&indexArrayRaw(a, 0), &a[0]);
  EXPECT_EQ(sizeofArray(a), 2);

  // The same operations in strict ST and under a transformer.
  auto st = runST([]<class S>(Token<S> s) {
    auto m = newArray<ST<S>>(2, 1)(s);
    // The transformed action takes the state first and the token second. The write changes the
    // array from {1, 1} to {3, 1} and passes the state 9 through untouched.
    auto [unit, state] = writeArray<StateT<int, ST<S>>>(m, 0, 3)(9)(s);
    EXPECT_EQ(state, 9);
    return toList(unsafeFreezeArray(m)(s));
  });
  EXPECT_EQ(st, (V{3, 1}));
}

}  // namespace
