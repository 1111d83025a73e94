// Lists, ZipList, NonEmpty and optional values: the results of each operation on empty,
// one-sided and unbounded inputs, and what each operation reads, and when.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"
#include "support/Monoid.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using fixture::list;
using fixture::probe;
using fixture::showTake;

// Subtraction shows swapped arguments, which a sum would hide: 1 and 10 must give -9.
const auto sub = [](int a, int b) { return a - b; };
const auto showThese = [](const These<int, int>& t) { return support::show(t); };

TEST(ListValues, AlignZipAndPaddedZipsOverEmptyOneSidedAndLongerInputs) {
  struct Row {
    std::vector<int> xs, ys;
    // One expected text per operation; the zipWith column uses sub, and the salign column adds
    // where both lists have an element.
    std::string align, zip, zipWith, padZip, lpad, rpad, salign;
  };
  const std::vector<Row> rows = {
      {{}, {}, "[]", "[]", "[]", "[]", "[]", "[]", "[]"},
      {{1, 2},
       {},
       "[This 1,This 2]",
       "[]",
       "[]",
       "[(Just 1,Nothing),(Just 2,Nothing)]",
       "[]",
       "[(1,Nothing),(2,Nothing)]",
       "[1,2]"},
      {{},
       {10, 20},
       "[That 10,That 20]",
       "[]",
       "[]",
       "[(Nothing,Just 10),(Nothing,Just 20)]",
       "[(Nothing,10),(Nothing,20)]",
       "[]",
       "[10,20]"},
      {{1, 2, 3},
       {10},
       "[These 1 10,This 2,This 3]",
       "[(1,10)]",
       "[-9]",
       "[(Just 1,Just 10),(Just 2,Nothing),(Just 3,Nothing)]",
       "[(Just 1,10)]",
       "[(1,Just 10),(2,Nothing),(3,Nothing)]",
       "[11,2,3]"},
      {{1},
       {10, 20},
       "[These 1 10,That 20]",
       "[(1,10)]",
       "[-9]",
       "[(Just 1,Just 10),(Nothing,Just 20)]",
       "[(Just 1,10),(Nothing,20)]",
       "[(1,Just 10)]",
       "[11,20]"},
      {{1, 2, 3},
       {10, 20},
       "[These 1 10,These 2 20,This 3]",
       "[(1,10),(2,20)]",
       "[-9,-18]",
       "[(Just 1,Just 10),(Just 2,Just 20),(Just 3,Nothing)]",
       "[(Just 1,10),(Just 2,20)]",
       "[(1,Just 10),(2,Just 20),(3,Nothing)]",
       "[11,22,3]"},
  };
  const auto sum = [](int v) { return support::Sum<int>{v}; };
  for (const Row& r : rows) {
    SCOPED_TRACE(support::show(r.xs) + " " + support::show(r.ys));
    // The same two lists are passed to all operations of the row, so reading them through one
    // result must not disturb the next.
    const auto xs = list(r.xs), ys = list(r.ys);
    EXPECT_EQ(showTake(align(xs, ys)), r.align);
    // Checked against align followed by map rather than against a text of its own, as the two must
    // agree.
    EXPECT_EQ(showTake(alignWith(showThese, xs, ys)), support::show(align(xs, ys).map(showThese)));
    EXPECT_EQ(showTake(zip(xs, ys)), r.zip);
    EXPECT_EQ(showTake(zipWith(sub, xs, ys)), r.zipWith);
    EXPECT_EQ(showTake(padZip(xs, ys)), r.padZip);
    EXPECT_EQ(showTake(lpadZip(xs, ys)), r.lpad);
    EXPECT_EQ(showTake(rpadZip(xs, ys)), r.rpad);
    // salign needs a way to combine elements, so the integers are wrapped in Sum and unwrapped
    // again: {1, 2, 3} and {10} give 1 + 10, 2, 3.
    EXPECT_EQ(
        showTake(salign(xs.map(sum), ys.map(sum)).map([](const auto& s) { return s->getSum; })),
        r.salign);
    // ZipList has the same results.
    EXPECT_EQ(showTake(align(ZipList<int>{xs}, ZipList<int>{ys}).getZipList), r.align);
    EXPECT_EQ(showTake(zip(ZipList<int>{xs}, ZipList<int>{ys}).getZipList), r.zip);
  }
}

TEST(ListValues, PaddedZipsCallTheFunctionWithTheOptionalSide) {
  const auto g = [](std::optional<int> a, int b) {
    return support::show(a) + "/" + std::to_string(b);
  };
  // The second list decides the length: the 3 of the longer first list is dropped, and a first
  // list that is too short is filled with Nothing.
  EXPECT_EQ(showTake(lpadZipWith(g, list({1, 2, 3}), list({10, 20}))),
            R"(["Just 1/10","Just 2/20"])");
  EXPECT_EQ(showTake(lpadZipWith(g, list({1}), list({10, 20, 30}))),
            R"(["Just 1/10","Nothing/20","Nothing/30"])");
  const auto h = [](int a, std::optional<int> b) {
    return std::to_string(a) + "/" + support::show(b);
  };
  EXPECT_EQ(showTake(rpadZipWith(h, list({1, 2, 3}), list({10}))),
            R"(["1/Just 10","2/Nothing","3/Nothing"])");
  // With rpadZipWith the first list decides, so an empty one gives an empty result whatever the
  // second holds.
  EXPECT_EQ(showTake(rpadZipWith(h, list({}), list({10}))), "[]");
  const auto k = [](std::optional<int> a, std::optional<int> b) {
    return a.value_or(0) + b.value_or(0);
  };
  // padZipWith runs to the end of the longer list: 1 + 10, then 2 + 0 and 3 + 0.
  EXPECT_EQ(showTake(padZipWith(k, list({1, 2, 3}), list({10}))), "[11,2,3]");
}

TEST(ListValues, UnboundedInputs) {
  auto reads = std::make_shared<int>(0);
  // No length is given, so the list has no end, and any operation that walked it in full would not
  // return.
  const auto nats = probe(reads);
  EXPECT_EQ(showTake(align(nats, list({10})), 3), "[These 0 10,This 1,This 2]");
  EXPECT_EQ(showTake(align(list({10}), nats), 3), "[These 10 0,That 1,That 2]");
  // Read without a limit, which works because zip ends with its shorter input.
  EXPECT_EQ(showTake(zip(nats, list({7, 8})), -1), "[(0,7),(1,8)]");
  EXPECT_EQ(showTake(zipWith(sub, nats, repeat<LazyList<int>>(1)), 3), "[-1,0,1]");
  EXPECT_EQ(showTake(padZip(nats, list({5})), 2), "[(Just 0,Just 5),(Just 1,Nothing)]");
  EXPECT_EQ(showTake(rpadZip(nats, list({5})), 2), "[(0,Just 5),(1,Nothing)]");
  // The kept list decides the length, even when the other one has no end.
  EXPECT_EQ(fixture::length(lpadZipWith([](std::optional<int>, int) -> int { throw 1; },
                                        repeat<LazyList<int>>(1), list({10, 20}))),
            2u);
  EXPECT_EQ(showTake(lpadZip(nats, list({10, 20}))), "[(Just 0,10),(Just 1,20)]");
  EXPECT_EQ(showTake(rpadZip(list({1, 2}), nats)), "[(1,Just 0),(2,Just 1)]");
}

TEST(ListValues, RepeatIsOneCellThatIsItsOwnTail) {
  const auto ones = repeat<LazyList<int>>(1);
  // ptrEq compares cells by identity, so this asks for the very same cell, not for an equal list.
  EXPECT_TRUE(ptrEq(ones, ones.tail()));
  EXPECT_TRUE(ptrEq(ones, ones.drop(1000)));
  EXPECT_EQ(showTake(ones, 3), "[1,1,1]");
  // A copy of the tail outlives the list it was read from.
  LazyList<int> kept;
  { kept = repeat<LazyList<int>>(5).tail(); }
  // The list that kept was taken from is gone by now, so the tail must keep the endless list alive
  // by itself.
  EXPECT_EQ(showTake(kept, 2), "[5,5]");
  EXPECT_EQ(support::show(repeat<std::optional<int>>(3)), "Just 3");
  const auto ne = repeat<NonEmpty<int>>(4);
  EXPECT_EQ(ne.head, 4);
  EXPECT_EQ(showTake(ne.tail, 2), "[4,4]");
}

TEST(ListValues, IndexedOperationsNumberFromZero) {
  const auto tag = [](std::int64_t i, const These<int, int>& t) {
    return std::to_string(i) + support::show(t);
  };
  // The index comes first and counts positions in the result, so it also runs on past the end of
  // the shorter list.
  EXPECT_EQ(showTake(ialignWith(tag, list({1, 2}), list({10}))), R"(["0These 1 10","1This 2"])");
  const auto add3 = [](std::int64_t i, int a, int b) { return static_cast<int>(i) * 100 + a + b; };
  // Position 0 gives 0 + 1 + 10 = 11 and position 1 gives 100 + 2 + 20 = 122; the 3 has no
  // partner.
  EXPECT_EQ(showTake(izipWith(add3, list({1, 2, 3}), list({10, 20}))), "[11,122]");
  const auto sq = irepeat<LazyList<int>>([](std::int64_t i) { return i * i; });
  // Dropping five cells leaves index 5 at the head, hence 25.
  EXPECT_EQ(support::evaluate(sq.drop(5).head()), 25);
  EXPECT_EQ(showTake(irepeat<ZipList<int>>([](std::int64_t i) { return i; }).getZipList, 3),
            "[0,1,2]");
}

TEST(NonEmptyValues, HeadsFirstThenTheTails) {
  // A head with an empty tail against one with two more elements, so heads always pair up and the
  // tails are of uneven length.
  const NonEmpty<int> one{1, list({})}, three{10, list({20, 30})};
  const auto a = align(one, three);
  EXPECT_EQ(support::show(a.head), "These 1 10");
  EXPECT_EQ(showTake(a.tail), "[That 20,That 30]");
  const auto z = zip(three, one);
  EXPECT_EQ(support::show(z.head), "(10,1)");
  EXPECT_EQ(showTake(z.tail), "[]");
  // The tail goes on counting from 1 instead of starting again: the head gives 0 + 10 + 1 = 11,
  // the first tail element 1000 + 20 + 2 = 1022.
  const auto iz = izipWith([](std::int64_t i, int x, int y) { return i * 1000 + x + y; }, three,
                           NonEmpty<int>{1, list({2})});
  EXPECT_EQ(support::evaluate(iz.head), 11);
  EXPECT_EQ(showTake(iz.tail), "[1022]");
  const auto ia = ialignWith([](std::int64_t i, const These<int, int>&) { return i; }, one, three);
  EXPECT_EQ(support::evaluate(ia.head), 0);
  EXPECT_EQ(showTake(ia.tail), "[1,2]");
  const auto ir = irepeat<NonEmpty<int>>([](std::int64_t i) { return i + 7; });
  EXPECT_EQ(support::evaluate(ir.head), 7);
  EXPECT_EQ(showTake(ir.tail, 2), "[8,9]");
  int calls = 0;
  const auto [l, r] = unzipWith(
      [&calls](int v) {
        ++calls;
        return std::pair(v, -v);
      },
      three);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(support::evaluate(l.head), 10);
  EXPECT_EQ(support::evaluate(r.head), -10);
  EXPECT_EQ(showTake(l.tail) + showTake(r.tail), "[20,30][-20,-30]");
  // Both sides of all three elements have been read, yet the function ran only once per element.
  EXPECT_EQ(calls, 3);
}

TEST(MaybeValues, TheFourCasesOfEachOperation) {
  using M = std::optional<int>;
  struct Row {
    M a, b;
    std::string align, zip, zipWith, salign;
  };
  const std::vector<Row> rows = {
      {std::nullopt, std::nullopt, "Nothing", "Nothing", "Nothing", "Nothing"},
      {1, std::nullopt, "Just (This 1)", "Nothing", "Nothing", "Just 1"},
      {std::nullopt, 2, "Just (That 2)", "Nothing", "Nothing", "Just 2"},
      {1, 2, "Just (These 1 2)", "Just (1,2)", "Just (-1)", "Just 3"},
  };
  // Turns an optional whose element may be deferred into a plain optional<int>, forcing it if
  // present, so that results can be compared and shown.
  const auto plain = [](const auto& m) { return m ? M(support::evaluate(*m)) : M(); };
  for (const Row& r : rows) {
    EXPECT_EQ(support::show(align(r.a, r.b)), r.align);
    EXPECT_EQ(support::show(zip(r.a, r.b)), r.zip);
    EXPECT_EQ(support::show(plain(zipWith(sub, r.a, r.b))), r.zipWith);
    const auto sum = [](const M& m) {
      return m ? std::optional(support::Sum<int>{*m}) : std::nullopt;
    };
    const auto merged = salign(sum(r.a), sum(r.b));
    // With both sides present the values are combined, 1 + 2 = 3; with one side present that value
    // passes through as it is.
    EXPECT_EQ(support::show(merged ? M(support::evaluate(*merged).getSum) : M()), r.salign);
    // unalign undoes align.
    const auto [l, rr] = unalign(align(r.a, r.b));
    EXPECT_EQ(plain(l), r.a);
    EXPECT_EQ(plain(rr), r.b);
  }
  // zip does not look at the second argument once the first is Nothing: a second
  // argument whose element fails is never read.
  const std::optional<support::Lazy<int>> failing(
      support::Lazy<int>::defer([]() -> int { throw 1; }));
  EXPECT_FALSE(zip(M(), failing).has_value());
  // Only the first argument holds a value, so the function receives a This and returns 1. An
  // optional has a single position, so its index is Unit.
  EXPECT_EQ(
      support::show(plain(ialignWith(
          [](support::Unit, const These<int, int>& t) { return t.isThis() ? 1 : 2; }, M(5), M()))),
      "Just 1");
  EXPECT_EQ(support::show(plain(irepeat<M>([](support::Unit) { return 9; }))), "Just 9");
  int calls = 0;
  const auto [x, y] = unzipWith(
      [&calls](int v) {
        ++calls;
        return std::pair(v, v * 2);
      },
      M(4));
  EXPECT_EQ(calls, 0);
  // The second half is read first here, to show that neither half depends on the other having been
  // read.
  EXPECT_EQ(plain(y), M(8));
  EXPECT_EQ(plain(x), M(4));
  EXPECT_EQ(calls, 1);
  const auto [ux, uy] = unalignWith(
      [](int v) { return v > 0 ? These<int, int>::This(v) : These<int, int>::That(v); }, M(-3));
  // -3 maps to That, so the left half is empty and the right half holds the value.
  EXPECT_EQ(plain(ux), M());
  EXPECT_EQ(plain(uy), M(-3));
}

// What each list operation reads: probe lists count the cells they give and fail past a
// chosen cell, so reading too far fails the test.
TEST(ListEvaluation, WhichCellsEachOperationReads) {
  {  // align reads the second list first.
    auto rx = std::make_shared<int>(0), ry = std::make_shared<int>(0);
    // The first list raises at its very first cell and the second is empty. The exception shows
    // that the first was reached, and the count of 1 for the second shows that it had been read by
    // then.
    const auto a = align(probe(rx, std::nullopt, 0), probe(ry, 0));
    EXPECT_THROW((void)a.null(), std::runtime_error);
    EXPECT_EQ(*ry, 1);
  }
  {  // zip stops at an ended first list without touching the second.
    auto rx = std::make_shared<int>(0), ry = std::make_shared<int>(0);
    EXPECT_TRUE(zip(probe(rx, 0), probe(ry, std::nullopt, 0)).null());
    // Finding out that a list has ended counts as one read too.
    EXPECT_EQ(*rx, 1);
    EXPECT_EQ(*ry, 0);
    EXPECT_TRUE(zip(list({1}), LazyList<int>()).null());
  }
  {  // The first two elements of align(unbounded, []) read two cells.
    auto rx = std::make_shared<int>(0);
    // The list would raise at its third cell, so taking two elements must not look ahead.
    const auto a = align(probe(rx, std::nullopt, 2), LazyList<int>());
    EXPECT_EQ(showTake(a, 2), "[This 0,This 1]");
    EXPECT_EQ(*rx, 2);
  }
  {  // List unzipWith applies g once during the call; ZipList's not at all; reading k
     // elements of both sides applies it k times in all.
    int calls = 0;
    const auto g = [&calls](int v) {
      ++calls;
      return std::pair(v, -v);
    };
    auto rx = std::make_shared<int>(0);
    const auto [as, bs] = unzipWith(g, probe(rx));
    // Only one call, although the list has no end.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(showTake(as, 4), "[0,1,2,3]");
    EXPECT_EQ(showTake(bs, 4), "[0,-1,-2,-3]");
    // Four elements were read from each side. The call made up front counts as the first of the
    // four, and the second side reuses all of them.
    EXPECT_EQ(calls, 4);
    calls = 0;
    const auto [zs, ws] = unzipWith(g, ZipList<int>{probe(rx)});
    EXPECT_EQ(calls, 0);
    // The sides may be evaluated in either order, as three elements cost three calls either way.
    EXPECT_EQ(showTake(ws.getZipList, 3) + showTake(zs.getZipList, 3), "[0,-1,-2][0,1,2]");
    EXPECT_EQ(calls, 3);
  }
  {  // The n-th cell of a result reads at most n cells of each input.
    auto rx = std::make_shared<int>(0), ry = std::make_shared<int>(0);
    const auto z = zipWith(sub, probe(rx, std::nullopt, 3), probe(ry, std::nullopt, 3));
    EXPECT_EQ(showTake(z, 3), "[0,0,0]");
    // Three cells from each input; a fourth read of either would have raised.
    EXPECT_EQ(*rx + *ry, 6);
  }
}

// Elements a function computes are deferred: a failing function fails only the elements
// read, each at most once, and reading the shape applies nothing.
TEST(ListEvaluation, FunctionsRunOncePerElementWhenItIsRead) {
  int calls = 0;
  const auto g = [&calls](int a, int b) {
    // Counted before the throw, so a failing run is included in the total.
    ++calls;
    if (a == 2) throw std::runtime_error("two");
    return a + b;
  };
  const auto z = zipWith(g, list({1, 2, 3}), list({10, 20, 30}));
  EXPECT_EQ(fixture::length(z), 3u);
  EXPECT_EQ(calls, 0);
  // The last element is read first, which must not run the function for the two before it.
  EXPECT_EQ(z.drop(2).head().force(), 33);
  EXPECT_THROW((void)z.drop(1).head().force(), std::runtime_error);
  // Forcing the failed element again raises again without another call, as the total below
  // confirms.
  EXPECT_THROW((void)z.drop(1).head().force(), std::runtime_error);
  EXPECT_EQ(z.head().force(), 11);
  EXPECT_EQ(z.head().force(), 11);
  // One call each for 33, for the failure and for 11; the repeated reads add none.
  EXPECT_EQ(calls, 3);
}

}  // namespace
