// Typed unboxed arrays: views and trailing bytes, copies within one array, builders
// and their messages, folds, maps and filters, traversals in a state context and
// under an applicative, and the instances (equality, order, text, concatenation).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <forward_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Data/Primitive/PrimArray.hpp"
#include "Helpers.hpp"
#include "PyReference.hpp"
#include "support/Show.hpp"

using namespace Data::Primitive::PrimArray;
using Data::Primitive::ByteArray::byteArrayFromList;
using Data::Primitive::ByteArray::sizeofByteArray;

namespace {

// Copies the elements into a std::vector so that a test compares values alone. PrimArray's own ==
// also weighs byte size, as the padded arrays in EqualityAndOrder show, so it is no substitute
// here.
template <class T>
std::vector<T> elems(const PrimArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}
using I64 = std::int64_t;

TEST(PrimArray, TrailingBytesBelongToNoElement) {
  // Nine bytes viewed as 8-byte elements hold 9 / 8 = 1 element; the byte 7 is left over. Reading
  // the first eight bytes as 1 relies on a little-endian host.
  const auto nine =
      byteArrayToPrimArray<I64>(byteArrayFromList<std::uint8_t>({1, 0, 0, 0, 0, 0, 0, 0, 7}));
  EXPECT_EQ(sizeofPrimArray(nine), 1);
  EXPECT_EQ(elems(nine), std::vector<I64>{1});
  // A fold that ran on into the ninth byte would yield something other than 1.
  EXPECT_EQ(foldrPrimArray([](I64 x, const support::Lazy<I64>& r) { return x + r.force(); }, I64{0},
                           nine),
            1);
  // Going back to bytes restores all nine, so the view keeps the leftover byte and merely does not
  // count it.
  EXPECT_EQ(sizeofByteArray(primArrayToByteArray(nine)), 9);
  EXPECT_EQ(emptyPrimArray<I64>().raw, emptyPrimArray<char32_t>().raw);
  EXPECT_EQ(sizeofPrimArray(emptyPrimArray<double>()), 0);
}

TEST(PrimArray, CopiesWithinOneArrayInEitherDirection) {
  // Both directions overlap. With offsets (1, 0) a plain ascending loop would overwrite index 1
  // before reading it and leave {1, 1, 1, 1, 5}; with (0, 1) a descending loop would leave {4, 4,
  // 4, 4, 5}. Each row thus rules out one naive copy order.
  for (auto [doff, soff, expected] : std::vector<std::tuple<I64, I64, std::vector<std::int16_t>>>{
           {1, 0, {1, 1, 2, 3, 5}}, {0, 1, {2, 3, 4, 4, 5}}}) {
    // Thawed anew for each row, because the copy below changes the array in place.
    auto m = runIO(thawPrimArray<IO>(primArrayFromList<std::int16_t>({1, 2, 3, 4, 5}), 0, 5));
    runIO(copyMutablePrimArray(m, doff, m, soff, 3));
    EXPECT_EQ(elems(runIO(unsafeFreezePrimArray(m))), expected);
  }
}

TEST(PrimArray, FreezeShrinkResizeAndIdentity) {
  auto m = runIO(newPinnedPrimArray<IO, std::int32_t>(8));
  runIO(setPrimArray(m, 0, 8, 3));
  // No copy is made: frozen and m share storage, so the later write of 9 through m shows up in
  // frozen. freezePrimArray does copy, and has to run before that write for copy to keep its 3.
  const auto frozen = runIO(unsafeFreezePrimArray(m));
  const auto copy = runIO(freezePrimArray(m, 0, 8));
  runIO(writePrimArray(m, 0, 9));
  EXPECT_EQ(indexPrimArray(frozen, 0), 9);
  EXPECT_EQ(indexPrimArray(copy, 0), 3);
  EXPECT_TRUE(isPrimArrayPinned(frozen));
  EXPECT_EQ(primArrayContents(frozen), mutablePrimArrayContents(m));
  // For mutable arrays == asks whether they are the same array. Thawing frozen gives back m
  // itself, while a clone with identical contents compares unequal.
  EXPECT_TRUE(runIO(unsafeThawPrimArray<IO>(frozen)) == m);
  EXPECT_FALSE(runIO(cloneMutablePrimArray(m, 0, 8)) == m);
  // Shrinking happens in place, so frozen, which shares the storage, reports 5 elements too.
  runIO(shrinkMutablePrimArray(m, 5));
  EXPECT_EQ(runIO(getSizeofMutablePrimArray(m)), 5);
  EXPECT_EQ(sizeofPrimArray(frozen), 5);
  // Growing keeps the five old elements; indices 0 and 4 check both ends of them. The elements
  // from 5 on are not read, as nothing has been written there.
  auto grown = runIO(resizeMutablePrimArray(m, 1000));
  EXPECT_EQ(runIO(readPrimArray(grown, 0)), 9);
  EXPECT_EQ(runIO(readPrimArray(grown, 4)), 3);
  EXPECT_EQ(sizeofMutablePrimArray(grown), 1000);
  const std::string pre = "Data.Primitive.PrimArray.";
  // The message counts bytes: 6 * 4 = 24 against 5 * 4 = 20. It also shows that m still has its
  // five elements after grown was made from it.
  EXPECT_EQ(prim_test::fatal([&] { runIO(shrinkMutablePrimArray(m, 6)); }),
            pre + "shrinkMutablePrimArray: size 24 above the current size 20");
  // n * 8 bytes would wrap around: refused before anything is allocated.
  EXPECT_EQ(prim_test::fatal([&] { (void)newPrimArray<IO, double>(INT64_MAX / 4); }),
            pre + "newPrimArray: size of 2305843009213693951 elements of 8 bytes does not fit");
  // A negative count has a message of its own and is not reported as a size that does not fit.
  EXPECT_EQ(prim_test::fatal([&] { (void)newPrimArray<IO, double>(-3); }),
            pre + "newPrimArray: negative count -3");
  auto aligned = runIO(newAlignedPinnedPrimArray<IO, double>(2));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mutablePrimArrayContents(aligned)) % 8, 0u);
}

TEST(PrimArray, ListBuildersAndTheirMessages) {
  const std::string pre = "Data.Primitive.PrimArray.fromListN: ";
  EXPECT_EQ(prim_test::fatal([] {
              (void)primArrayFromListN<I64>(3, {1, 2});
            }),
            pre + "list length less than specified size");
  EXPECT_EQ(prim_test::fatal([] {
              (void)primArrayFromListN<I64>(2, {1, 2, 3});
            }),
            pre + "list length greater than specified size");
  // A count of 0 is still checked against the list; it is no shortcut to the empty array.
  EXPECT_EQ(prim_test::fatal([] { (void)primArrayFromListN<I64>(0, {1}); }),
            pre + "list length greater than specified size");
  EXPECT_EQ(sizeofByteArray(primArrayToByteArray(primArrayFromListN<I64>(0, std::vector<I64>{}))),
            0);
  EXPECT_EQ(sizeofPrimArray(primArrayFromList(std::vector<float>{})), 0);
  // The second character lies above 16 bits, so it would be split or cut short if elements were
  // narrower than a whole code point.
  EXPECT_EQ(elems(primArrayFromList<char32_t>({U'a', U'\U0001F600'})),
            (std::vector<char32_t>{U'a', U'\U0001F600'}));
}

// Counts around a list of two elements, given as a vector (its length known), a
// forward list (walked) and a single-pass stream: a count the list does not match is
// refused with the module's message, and nothing larger than the list is allocated
// on the count's word.
template <class T, class Build>
void checkCountsAgainstAList(const std::string& pre, Build build) {
  const std::string less = pre + "list length less than specified size";
  const std::string greater = pre + "list length greater than specified size";
  // T is either a 4-byte or a 1-byte integer below; 1 and 2 fit both.
  const std::vector<T> two{1, 2};
  struct Case {
    std::int64_t n;
    std::string outcome;  // empty: the two elements
  };
  // Counts below two, negative ones included, report a list that is too long; counts above two
  // report one that is too short. With 4-byte elements 2^62 * 4 is 2^64, which wraps to 0 in 64
  // bits, so a size computed from the count before the list is checked could look harmless.
  for (const Case& c : std::vector<Case>{{-1, greater},
                                         {INT64_MIN, greater},
                                         {0, greater},
                                         {1, greater},
                                         {2, ""},
                                         {3, less},
                                         {std::int64_t{1} << 40, less},
                                         {std::int64_t{1} << 62, less},
                                         {INT64_MAX, less}}) {
    // Runs one build and checks its three results together: the message raised, the elements, and
    // the largest allocation. The list is passed on as an lvalue, so build can take it by plain
    // reference whatever its kind.
    const auto check = [&](const char* kind, auto&& list) {
      std::vector<T> got;
      std::string raised;
      // The measurement encloses the call of fatal, so allocations made on the way to a refusal
      // count as well. The bound of 4096 bytes leaves room for messages and small vectors but lies
      // far below the 2^40 elements one row asks for.
      const std::size_t peak = prim_test::largestAllocation(
          [&] { raised = prim_test::fatal([&] { got = elems(build(c.n, list)); }); });
      // fatal returns "(nothing raised)" when its body completes, which is what the matching count
      // 2 has to give.
      EXPECT_EQ(raised, c.outcome.empty() ? "(nothing raised)" : c.outcome) << c.n << kind;
      if (c.outcome.empty()) {
        EXPECT_EQ(got, two) << kind;
      }
      EXPECT_LT(peak, 4096u) << c.n << kind;
    };
    check(" vector", two);
    check(" forward list", std::forward_list<T>(two.begin(), two.end()));
    // Each row needs a fresh stream, because a single pass uses it up.
    prim_test::Stream<T> stream(two);
    check(" stream", stream);
    // An upper bound, not an equality: a count such as -1 or 0 may be refused before the whole
    // list has been read.
    EXPECT_LE(stream.taken, 2u);
  }
}

TEST(PrimArray, ListCountsNeverSizeMemory) {
  checkCountsAgainstAList<std::int32_t>(
      "Data.Primitive.PrimArray.fromListN: ",
      [](std::int64_t n, auto& list) { return primArrayFromListN<std::int32_t>(n, list); });
  checkCountsAgainstAList<std::uint8_t>(
      "Data.Primitive.ByteArray.byteArrayFromListN: ", [](std::int64_t n, auto& list) {
        // Viewed as a typed array so that the shared check can pass the result to elems.
        return byteArrayToPrimArray<std::uint8_t>(
            Data::Primitive::ByteArray::byteArrayFromListN<std::uint8_t>(n, list));
      });
  // The reproducers, with their lists given inline.
  EXPECT_EQ(prim_test::fatal([] {
              (void)Data::Primitive::ByteArray::byteArrayFromListN<std::uint8_t>(
                  std::int64_t{1} << 40, {1, 2});
            }),
            "Data.Primitive.ByteArray.byteArrayFromListN: list length less than specified size");
  EXPECT_EQ(prim_test::fatal([] {
              (void)primArrayFromListN<std::int32_t>(std::int64_t{1} << 40, {1, 2});
            }),
            "Data.Primitive.PrimArray.fromListN: list length less than specified size");
}

// A single-pass range is walked once and never refused.
TEST(PrimArray, FromListTakesASinglePassRangeOnce) {
  prim_test::Stream<std::int32_t> s1({5, -6, 7});
  EXPECT_EQ(elems(primArrayFromList<std::int32_t>(s1)), (std::vector<std::int32_t>{5, -6, 7}));
  EXPECT_EQ(s1.taken, 3u);
  // 258 is 0x0102 and fills both bytes of a 16-bit element, so a builder that stored one byte per
  // element would lose it.
  prim_test::Stream<std::int32_t> s2({1, 258});
  EXPECT_EQ(elems(byteArrayToPrimArray<std::uint16_t>(byteArrayFromList<std::uint16_t>(s2))),
            (std::vector<std::uint16_t>{1, 258}));
  EXPECT_EQ(s2.taken, 2u);
  prim_test::Stream<double> empty({});
  EXPECT_EQ(sizeofPrimArray(primArrayFromList(empty)), 0);
}

TEST(PrimArray, GeneratorsCallInOrder) {
  std::vector<I64> calls;
  // The callback records its indices, so both the order of the calls and their number are checked:
  // one call per element, ascending.
  const auto g = generatePrimArray(4, [&](I64 i) {
    calls.push_back(i);
    return static_cast<std::uint8_t>(i * i);
  });
  EXPECT_EQ(elems(g), (std::vector<std::uint8_t>{0, 1, 4, 9}));
  EXPECT_EQ(calls, (std::vector<I64>{0, 1, 2, 3}));
  EXPECT_EQ(elems(replicatePrimArray<double>(3, -0.0)).size(), 3u);
  // -0.0 == 0.0 holds, so comparing values would miss a lost sign; signbit does not.
  EXPECT_TRUE(std::signbit(indexPrimArray(replicatePrimArray<double>(3, -0.0), 2)));
  // A negative length gives an empty array here, whereas newPrimArray refuses a negative count.
  EXPECT_EQ(sizeofPrimArray(generatePrimArray(-2, [](I64) { return 1; })), 0);
  int runs = 0;
  // Returns a different number on each run. The result {1, 2, 3} therefore shows that the action
  // is run again for each element rather than once with its result repeated, and length 0 leaves
  // runs at 3.
  auto counter = [&runs](Token<RealWorld>) { return ++runs; };
  EXPECT_EQ(elems(runIO(replicatePrimArrayP<IO>(3, counter))), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sizeofPrimArray(runIO(replicatePrimArrayP<IO>(0, counter))), 0);
  EXPECT_EQ(runs, 3);
  // Takes the index first and gives back an action on the state token, the shape that
  // generatePrimArrayP expects.
  auto indexTwice = [](I64 i) { return [i](Token<RealWorld>) { return 2 * i; }; };
  EXPECT_EQ(elems(runIO(generatePrimArrayP<IO>(3, indexTwice))), (std::vector<I64>{0, 2, 4}));
}

TEST(PrimArray, FoldsOrderAndLaziness) {
  const auto a = primArrayFromList<I64>({1, 2, 3});
  std::vector<I64> order;
  // Prepends to the accumulator. The strict right fold starts at the last element, so the calls
  // see 3, 2, 1 while the result comes out as {1, 2, 3}.
  auto cons = [&order](I64 x, std::vector<I64> acc) {
    order.push_back(x);
    acc.insert(acc.begin(), x);
    return acc;
  };
  EXPECT_EQ(foldrPrimArrayStrict(cons, std::vector<I64>{}, a), (std::vector<I64>{1, 2, 3}));
  EXPECT_EQ(order, (std::vector<I64>{3, 2, 1}));
  // Multiplying by ten makes the grouping visible: 0 -> 1 -> 12 -> 123. A sum would be the same
  // from either end.
  EXPECT_EQ(foldlPrimArrayStrict([](I64 acc, I64 x) { return 10 * acc + x; }, I64{0}, a), 123);
  EXPECT_EQ(
      foldlPrimArrayStrict([](I64 acc, I64 x) { return acc + x; }, I64{5}, emptyPrimArray<I64>()),
      5);
  // The lazy left fold does not touch the earlier steps when f ignores them.
  bool touched = false;
  // The outermost application of f gets the last element, 3, and returns it without forcing acc.
  // The steps for 1 and 2 stay suspended, so touched remains false; an eager fold would have set
  // it at x = 1.
  EXPECT_EQ(foldlPrimArray(
                [&touched](const support::Lazy<I64>& acc, I64 x) {
                  if (x != 3) touched = true;
                  (void)acc;
                  return x;
                },
                I64{0}, a),
            3);
  EXPECT_FALSE(touched);
  // In a context: effects in index order.
  std::vector<I64> seen;
  // Building the action records nothing; seen grows when the action receives its token. The order
  // checked is therefore that of the effects, not of the calls to step.
  auto step = [&seen](I64 acc, I64 x) {
    return [&seen, acc, x](Token<RealWorld>) {
      seen.push_back(x);
      return acc + x;
    };
  };
  EXPECT_EQ(runIO(foldlPrimArrayMStrict<IO>(step, I64{0}, a)), 6);
  EXPECT_EQ(seen, (std::vector<I64>{1, 2, 3}));
  // With no elements the starting value comes back unchanged.
  EXPECT_EQ(runIO(foldlPrimArrayMStrict<IO>(step, I64{4}, emptyPrimArray<I64>())), 4);
}

TEST(PrimArray, MapsAndFilters) {
  const auto a = primArrayFromList<std::int32_t>({5, 6, 7, 8});
  EXPECT_EQ(elems(mapPrimArray([](std::int32_t x) { return static_cast<double>(x) / 2; }, a)),
            (std::vector<double>{2.5, 3, 3.5, 4}));
  // The element type of the result follows the function: a 64-bit index times a 32-bit element is
  // 64-bit, giving 0*5, 1*6, 2*7 and 3*8.
  EXPECT_EQ(elems(imapPrimArray([](I64 i, std::int32_t x) { return i * x; }, a)),
            (std::vector<I64>{0, 6, 14, 24}));
  EXPECT_EQ(elems(filterPrimArray([](std::int32_t x) { return x % 2 == 0; }, a)),
            (std::vector<std::int32_t>{6, 8}));
  // Compared with the array's own ==, so keeping all elements must also leave the byte size as it
  // was, with no spare room at the end.
  EXPECT_EQ(filterPrimArray([](std::int32_t) { return true; }, a), a);
  EXPECT_EQ(sizeofPrimArray(filterPrimArray([](std::int32_t) { return false; }, a)), 0);
  EXPECT_EQ(
      elems(mapMaybePrimArray(
          [](std::int32_t x) { return x > 6 ? std::optional<std::uint8_t>(x) : std::nullopt; }, a)),
      (std::vector<std::uint8_t>{7, 8}));
  // The same in a state context.
  auto even = [](std::int32_t x) { return [x](Token<RealWorld>) { return x % 2 == 0; }; };
  EXPECT_EQ(elems(runIO(filterPrimArrayP<IO>(even, a))), (std::vector<std::int32_t>{6, 8}));
  // One step both tests and maps: 6 and 8 become 3 and 4, while 5 and 7 yield nullopt and are left
  // out.
  auto halfOfEven = [](std::int32_t x) {
    return [x](Token<RealWorld>) {
      return x % 2 == 0 ? std::optional<std::int32_t>(x / 2) : std::nullopt;
    };
  };
  EXPECT_EQ(elems(runIO(mapMaybePrimArrayP<IO>(halfOfEven, a))), (std::vector<std::int32_t>{3, 4}));
  auto plusIndex = [](I64 i, std::int32_t x) { return [i, x](Token<RealWorld>) { return x + i; }; };
  EXPECT_EQ(elems(runIO(itraversePrimArrayP<IO>(plusIndex, a))), (std::vector<I64>{5, 7, 9, 11}));
  // A traversal in ST whose action fails at index 1: the failure comes right after
  // that action, before the next runs.
  std::vector<std::int32_t> ran;
  EXPECT_EQ(prim_test::fatal([&] {
              (void)runST([&]<class S>(Token<S> s) {
                // S is the state type that runST supplies, so the lambda is a template and names
                // it in both ST<S> and the inner Token<S>.
                return traversePrimArrayP<ST<S>>(
                    [&ran](std::int32_t x) {
                      return [&ran, x](Token<S>) {
                        ran.push_back(x);
                        // Raised after the push, so the failing element 6 is in ran. That 7 and 8
                        // are missing shows that the traversal did not go on collecting actions
                        // past the failure.
                        if (x == 6) support::raiseAt("bad element", "primitive", "test");
                        return x;
                      };
                    },
                    a)(s);
              });
            }),
            "bad element");
  EXPECT_EQ(ran, (std::vector<std::int32_t>{5, 6}));
}

TEST(PrimArray, ApplicativeTraversalsCombineEffectsThenBuild) {
  const auto a = primArrayFromList<std::int16_t>({1, 2});
  // Two alternatives per element: four independent arrays.
  auto both = [](std::int16_t x) {
    // Negating an int16_t gives an int, and braces reject the narrowing without the cast.
    return std::vector<std::int16_t>{x, static_cast<std::int16_t>(-x)};
  };
  std::vector<std::vector<std::int16_t>> got;
  for (const auto& arr : traversePrimArray(both, a)) got.push_back(elems(arr));
  // The choices combine like nested loops with the last element varying fastest. An array shared
  // between branches would show one branch's writes in another.
  EXPECT_EQ(got, (std::vector<std::vector<std::int16_t>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
  // A failure of one element's effect is the failure of the whole.
  auto positive = [](std::int16_t x) {
    return x > 1 ? std::optional<std::int16_t>(x) : std::nullopt;
  };
  // Element 2 passes the test, but element 1 has already given nullopt, so there is no array at
  // all rather than a shorter one.
  EXPECT_FALSE(traversePrimArray(positive, a).has_value());
  EXPECT_EQ(elems(*itraversePrimArray(
                [](I64 i, std::int16_t x) { return std::optional<I64>(i + x); }, a)),
            (std::vector<I64>{1, 3}));
  // Empty input or length 0: pure of the shared empty array, f never applied.
  int applied = 0;
  auto counted = [&applied](std::int16_t x) {
    ++applied;
    return std::optional<std::int16_t>(x);
  };
  EXPECT_EQ(traversePrimArray(counted, emptyPrimArray<std::int16_t>())->raw,
            emptyPrimArray<std::int16_t>().raw);
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(generatePrimArrayA(0, [](I64 i) { return std::optional<I64>(i); })->raw,
            emptyPrimArray<I64>().raw);
  // A negative length is an empty array, not an endless loop.
  EXPECT_EQ(sizeofPrimArray(*generatePrimArrayA(-1, [](I64 i) { return std::optional<I64>(i); })),
            0);
  EXPECT_EQ(sizeofPrimArray(*replicatePrimArrayA(-5, std::optional<int>(1))), 0);
  EXPECT_EQ(elems(*generatePrimArrayA(4, [](I64 i) { return std::optional<I64>(i * 10); })),
            (std::vector<I64>{0, 10, 20, 30}));
  // Three positions with two choices each make 2^3 = 8 arrays.
  EXPECT_EQ(replicatePrimArrayA(3, std::vector<int>{7, 8}).size(), 8u);
  // Filters with an effectful test.
  const auto b = primArrayFromList<std::int16_t>({5, 6, 7, 8});
  auto evenOpt = [](std::int16_t x) { return std::optional<bool>(x % 2 == 0); };
  EXPECT_EQ(elems(*filterPrimArrayA(evenOpt, b)), (std::vector<std::int16_t>{6, 8}));
  EXPECT_EQ(sizeofPrimArray(
                *filterPrimArrayA([](std::int16_t) { return std::optional<bool>(false); }, b)),
            0);
  // Two outcomes per element even where both are true, so the four elements give 2^4 = 16 arrays.
  // Equal results are not merged: only the choice for 6 changes the contents.
  auto keepOrDrop = [](std::int16_t x) { return std::vector<bool>{true, x != 6}; };
  EXPECT_EQ(filterPrimArrayA(keepOrDrop, b).size(), 16u);
  auto halfOfEven = [](std::int16_t x) {
    // The outer optional is the effect, the inner one says whether the element is kept. For an odd
    // x the inner one is empty inside a present outer one, so the element is dropped and the
    // traversal goes on; an empty outer one would fail the whole.
    return std::optional<std::optional<std::int16_t>>(
        x % 2 == 0 ? std::optional<std::int16_t>(x / 2) : std::nullopt);
  };
  EXPECT_EQ(elems(*mapMaybePrimArrayA(halfOfEven, b)), (std::vector<std::int16_t>{3, 4}));
  // Discarding traversals run every effect in order.
  std::vector<I64> order;
  (void)itraversePrimArray_(
      [&order](I64 i, std::int16_t) {
        order.push_back(i);
        return std::optional<int>(0);
      },
      b);
  EXPECT_EQ(order, (std::vector<I64>{0, 1, 2, 3}));
  // The values are thrown away but the effect is not: the nullopt for 7 still decides the result.
  EXPECT_FALSE(traversePrimArray_(
      [](std::int16_t x) { return x == 7 ? std::nullopt : std::optional<int>(1); }, b));
}

TEST(PrimArray, EqualityAndOrder) {
  using A = PrimArray<I64>;
  const A x = primArrayFromList<I64>({1, 2});
  // A proper prefix is less than the longer array, even when the extra element is 0.
  EXPECT_LT(x, primArrayFromList<I64>({1, 2, 0}));
  // The first difference decides before length does: 2 > 1 although the left array is shorter.
  EXPECT_GT(primArrayFromList<I64>({2}), primArrayFromList<I64>({1, 5}));
  EXPECT_LT(x, primArrayFromList<I64>({1, 3}));
  EXPECT_NE(primArrayFromList<I64>({1, 2, 3}), primArrayFromList<I64>({9, 2, 4}));
  // A NaN array equals itself (the same storage), not its copy.
  const auto nan = primArrayFromList<double>({std::numeric_limits<double>::quiet_NaN()});
  EXPECT_TRUE(nan == nan);
  // Ordering has to agree with ==: comparing NaN with itself element by element would give
  // unordered, not equal.
  EXPECT_TRUE((nan <=> nan) == 0);
  EXPECT_FALSE(nan == clonePrimArray(nan, 0, 1));
  // Equal elements, different byte sizes: unequal, and the shorter one is less.
  const auto padded =
      byteArrayToPrimArray<std::uint16_t>(byteArrayFromList<std::uint8_t>({1, 0, 9}));
  // Two bytes against padded's three, though both hold the single element 1.
  const auto plain = primArrayFromList<std::uint16_t>({1});
  EXPECT_NE(padded, plain);
  EXPECT_LT(plain, padded);
  // Same byte size, differing only in trailing bytes: equal.
  EXPECT_EQ(padded,
            byteArrayToPrimArray<std::uint16_t>(byteArrayFromList<std::uint8_t>({1, 0, 7})));
}

TEST(PrimArray, TextFormAndConcatenation) {
  EXPECT_EQ(support::show(primArrayFromList<I64>({1, 2, 3})), "fromListN 3 [1,2,3]");
  EXPECT_EQ(support::show(emptyPrimArray<I64>()), "fromListN 0 []");
  std::string at11, at10;
  // The prefix form reads as a function application, so it gets parentheses above precedence 10
  // and none at 10. The -1 needs none in either case, because the list brackets already delimit
  // it.
  support::showsPrec(at11, 11, primArrayFromList<std::int8_t>({-1}));
  support::showsPrec(at10, 10, primArrayFromList<std::int8_t>({-1}));
  EXPECT_EQ(at11, "(fromListN 1 [-1])");
  EXPECT_EQ(at10, "fromListN 1 [-1]");
  EXPECT_EQ(support::show(std::vector{primArrayFromList<I64>({1}), emptyPrimArray<I64>()}),
            "[fromListN 1 [1],fromListN 0 []]");
  const auto e = emptyPrimArray<I64>();
  // Concatenating two empty arrays makes new storage, whereas mempty is the shared empty array.
  // raw therefore tells apart arrays that are equally empty.
  EXPECT_NE((e + e).raw, e.raw);
  EXPECT_EQ(support::Monoid<PrimArray<I64>>::mempty().raw, e.raw);
  const auto ab = primArrayFromList<I64>({1}) + primArrayFromList<I64>({2, 3});
  EXPECT_EQ(elems(ab), (std::vector<I64>{1, 2, 3}));
  EXPECT_EQ(elems(mconcat(std::vector{ab, e, ab})), (std::vector<I64>{1, 2, 3, 1, 2, 3}));
  // Takes the first array separately from the rest, so there is always at least one operand.
  EXPECT_EQ(elems(sconcat(ab, std::vector{ab})), (std::vector<I64>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(elems(stimes(2, primArrayFromList<I64>({4, 5}))), (std::vector<I64>{4, 5, 4, 5}));
  EXPECT_EQ(sizeofPrimArray(stimes(0, ab)), 0);
  EXPECT_EQ(prim_test::fatal([&] { (void)stimes(-1, ab); }),
            "Data.Primitive.PrimArray.stimes: negative multiplier");
  // ab holds 3 * 8 = 24 bytes, and 24 * INT64_MAX does not fit in 64 bits. The product has to be
  // checked before storage is requested.
  EXPECT_EQ(prim_test::fatal([&] { (void)stimes(INT64_MAX, ab); }),
            "Data.Primitive.PrimArray.stimes: size overflow");
  // Trailing bytes are concatenated whole.
  const auto padded =
      byteArrayToPrimArray<std::uint16_t>(byteArrayFromList<std::uint8_t>({1, 0, 9}));
  // 3 + 3 = 6 bytes. A result built from whole elements alone would have 2 + 2 = 4.
  EXPECT_EQ(sizeofByteArray(primArrayToByteArray(padded + padded)), 6);
}

namespace T = Data::Primitive::Types;

// Arrays have a text form exactly when their element type has one.
static_assert(support::Showable<PrimArray<double>>);
static_assert(support::Showable<PrimArray<float>>);
static_assert(support::Showable<PrimArray<std::uint8_t>>);
static_assert(support::Showable<PrimArray<char32_t>>);
static_assert(support::Showable<PrimArray<T::CInt>>);
static_assert(support::Showable<PrimArray<T::CBool>>);
static_assert(support::Showable<PrimArray<T::CDouble>>);
static_assert(support::Showable<PrimArray<T::CFloat>>);
static_assert(support::Showable<PrimArray<T::Fd>>);
static_assert(support::Showable<PrimArray<T::WordPtr>>);
// The negative cases matter as much as the positive ones: an element type that gained a text form
// by accident would stop the build here.
static_assert(!support::Showable<PrimArray<int*>>);
static_assert(!support::Showable<PrimArray<T::StablePtr<int>>>);
static_assert(!support::Showable<PrimArray<support::Sum<I64>>>);
static_assert(!support::Showable<PrimArray<T::Down<double>>>);

TEST(PrimArray, TextFormOfEveryElementKind) {
  // Shows a value at a chosen precedence, for the one row below that needs parentheses; show
  // covers the others.
  const auto at = [](int prec, const auto& a) {
    std::string out;
    support::showsPrec(out, prec, a);
    return out;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Each pair is the text obtained and the text expected. In the string forms \& ends a numeric
  // escape when a digit follows: without it \233 and 1 would read as \2331, while \57343A needs
  // none. The float -1.5e-45f rounds to the subnormal nearest zero, for which the single digit in
  // -1.0e-45 is enough.
  const std::pair<std::string, std::string> cases[] = {
      // Characters in their list form, one string literal: surrogates and all.
      {support::show(primArrayFromList<char32_t>({0xD800, 0xDFFF, U'A'})),
       "fromListN 3 \"\\55296\\57343A\""},
      {support::show(primArrayFromList<char32_t>({U'h', U'i'})), "fromListN 2 \"hi\""},
      {support::show(primArrayFromList<char32_t>({U'\u00e9', U'1', U'"'})),
       "fromListN 3 \"\\233\\&1\\\"\""},
      {support::show(primArrayFromList<std::uint8_t>({0, 255})), "fromListN 2 [0,255]"},
      {support::show(primArrayFromList<std::int16_t>({-32768})), "fromListN 1 [-32768]"},
      // Doubles: the shortest digits that read back, plain from 0.1 up to 10^7.
      {support::show(primArrayFromList<double>({0.1, 0.09, 9999999.0, 1.0e7, 12.345, 100.0})),
       "fromListN 6 [0.1,9.0e-2,9999999.0,1.0e7,12.345,100.0]"},
      {support::show(primArrayFromList<double>({0.0, -0.0, -2.5, 1.0e22, 5.0e-324})),
       "fromListN 5 [0.0,-0.0,-2.5,1.0e22,5.0e-324]"},
      {support::show(primArrayFromList<double>({1.7976931348623157e308, 0.3, 1.0 / 3})),
       "fromListN 3 [1.7976931348623157e308,0.3,0.3333333333333333]"},
      {support::show(primArrayFromList<double>({std::nan(""), inf, -inf})),
       "fromListN 3 [NaN,Infinity,-Infinity]"},
      // A float has the shortest digits of its own precision.
      {support::show(primArrayFromList<float>({0.1f, 16777216.0f, -1.5e-45f, 3.4028235e38f})),
       "fromListN 4 [0.1,1.6777216e7,-1.0e-45,3.4028235e38]"},
      // Foreign-interface types are written as the value they hold.
      {support::show(primArrayFromList<T::CInt>({{-5}, {7}})), "fromListN 2 [-5,7]"},
      {support::show(primArrayFromList<T::CBool>({{1}})), "fromListN 1 [1]"},
      {support::show(primArrayFromList<T::CDouble>({{0.5}, {-1.0e-3}})),
       "fromListN 2 [0.5,-1.0e-3]"},
      {support::show(primArrayFromList<T::CFloat>({{2.0f}})), "fromListN 1 [2.0]"},
      {support::show(primArrayFromList<T::CSize>({{~0ULL}})),
       "fromListN 1 [18446744073709551615]"},
      {at(11, primArrayFromList<double>({-1.0})), "(fromListN 1 [-1.0])"},
  };
  for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
  // Outside a list, a negative value is parenthesised above precedence 6.
  std::string elementAt7, elementAt6, foreignAt7;
  // Negative zero counts as negative although -0.0 < 0 is false, so the sign itself must be
  // examined. At precedence 6 even -Infinity stays bare.
  T::showsPrecElement(elementAt7, 7, -0.0);
  T::showsPrecElement(elementAt6, 6, -inf);
  support::showsPrec(foreignAt7, 7, T::CInt{-5});
  EXPECT_EQ(elementAt7, "(-0.0)");
  EXPECT_EQ(elementAt6, "-Infinity");
  EXPECT_EQ(foreignAt7, "(-5)");
}

// Against Python: the text of each double and float reads back as exactly that value
// in its own precision, has as few significant digits as any text that does, and is
// in exponent notation exactly outside 0.1 <= |x| < 10^7.
TEST(PrimArray, FloatingTextReadsBackWithTheFewestDigits) {
  // A xorshift generator with a fixed start gives the same values on each run, so a mismatch can
  // be reproduced. The start must not be zero, because shifts and xors would keep it zero for
  // good.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // Values on both sides of the switches at 0.1 and 10^7, the smallest subnormals and the limits
  // of the normal range, which random bits would hardly ever hit.
  std::vector<double> doubles{0.1, 0.09999999999999999, 1.0e7, 9999999.999999998, 5.0e-324,
                              2.2250738585072014e-308, 123456789.0, 0.3, 2.0 / 3};
  std::vector<float> floats{0.1f, 1.0e7f, 9999999.0f, 1.0e-45f, 1.17549435e-38f, 0.3f, 7.0f};
  for (int i = 0; i < 300; ++i) {
    // Random bit patterns spread over all exponents, unlike random numbers from an interval.
    // memcpy reinterprets them without breaking the aliasing rules, and the float takes the low 32
    // bits of the same draw.
    const std::uint64_t bits = next();
    double d;
    std::memcpy(&d, &bits, 8);
    // Infinities and NaNs are skipped, since counting significant digits makes no sense for them.
    if (std::isfinite(d)) doubles.push_back(d);
    float f;
    const auto low = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &low, 4);
    if (std::isfinite(f)) floats.push_back(f);
    // Values near the plain range as well.
    doubles.push_back(static_cast<double>(next() % 100000000) / 1000.0);
  }
  // check rebuilds the value from its bytes and tries 1 to 17 significant digits until one reads
  // back; 17 are enough for any double. Stripping zeros from the text leaves its significant
  // digits, so 100.0 counts as one, and max(..., 1) covers zero, where nothing is left. Floats are
  // rounded through f32 first, because Python computes in doubles. Comparing the first characters
  // catches a lost sign on -0.0, which == would accept.
  std::string program =
      "import struct\n"
      "def f32(v): return struct.unpack('<f', struct.pack('<f', v))[0]\n"
      "def check(kind, bits, text):\n"
      "    x = struct.unpack('<d' if kind == 'd' else '<f', bytes.fromhex(bits))[0]\n"
      "    rt = (lambda v: v) if kind == 'd' else f32\n"
      "    mantissa = text.lstrip('-').split('e')[0].replace('.', '').lstrip('0').rstrip('0')\n"
      "    fewest = next(p for p in range(1, 18) if rt(float('%.*e' % (p - 1, x))) == x)\n"
      "    plain = x == 0 or 0.1 <= abs(x) < 1e7\n"
      "    good = rt(float(text)) == x and (text[0] == '-') == (str(x)[0] == '-')\n"
      "    good = good and max(len(mantissa), 1) == fewest and ('e' not in text) == plain\n"
      "    if not good: print(kind, x, text)\n";
  // Passes the value as raw bytes in hex rather than as decimal text, so Python's reference does
  // not depend on the printing being tested. Python unpacks it with '<', which matches a
  // little-endian host, and width has to fit kind: 8 for d, 4 for f.
  const auto row = [&program](const char* kind, const void* p, std::size_t width, auto x) {
    std::string text;
    T::showsPrecElement(text, 0, x);
    program += std::string("check('") + kind + "', '" + prim_test::hex(p, width) + "', '" + text +
               "')\n";
  };
  // Bound by reference so that the pointer refers to the stored value of exactly that width.
  for (const double& d : doubles) row("d", &d, 8, d);
  for (const float& f : floats) row("f", &f, 4, f);
  program += "print('done')\n";
  // A mismatch prints a line before done, and a script that breaks off does not print done, so
  // either one makes this comparison fail.
  EXPECT_EQ(prim_test::runPython(program), "done\n");
}

}  // namespace
