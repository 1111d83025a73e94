// crosswalk, sequenceL, bicrosswalk and bisequenceL: the worked examples over every
// container in one table, then when g runs and what stays unread.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Data/Crosswalk.hpp"
#include "Fixture.hpp"

namespace {

using namespace Data::Crosswalk;
using Data::Zipmesh::Internal::Compose;
using fixture::list;
using support::Either;
using support::Identity;
using support::Lazy;
using support::Vector;

// Results read back as text, every deferred cell forced: lists and sequences as
// [a,b], optional values as Nothing / Just x, the rest by constructor.
std::string render(int x) { return std::to_string(x); }
template <class T>
std::string render(const Lazy<T>& x);
template <class T>
std::string render(const LazyList<T>& xs);
template <class T>
std::string render(const std::vector<T>& xs);
template <class T>
std::string render(const Vector<T>& xs);
template <class T>
std::string render(const std::optional<T>& x);
template <class A, class B>
std::string render(const These<A, B>& t);
template <class A, class B>
std::string render(const std::pair<A, B>& p);
template <class A, class B>
std::string render(const Either<A, B>& e);
template <class T>
std::string render(const Identity<T>& x);
template <class T>
std::string render(const Compose<T>& x);

template <class T>
std::string render(const Lazy<T>& x) {
  return render(x.force());
}
template <class Range>
std::string renderRange(const Range& xs) {
  std::string out = "[";
  for (const auto& x : xs) out += (out.size() > 1 ? "," : "") + render(x);
  return out + "]";
}
template <class T>
std::string render(const LazyList<T>& xs) {
  return renderRange(xs);
}
template <class T>
std::string render(const std::vector<T>& xs) {
  return renderRange(xs);
}
template <class T>
std::string render(const Vector<T>& xs) {
  return renderRange(xs);
}
template <class T>
std::string render(const std::optional<T>& x) {
  return x ? "Just " + render(*x) : "Nothing";
}
template <class A, class B>
std::string render(const These<A, B>& t) {
  if (t.isThis()) return "This " + render(t.leftCell());
  if (t.isThat()) return "That " + render(t.rightCell());
  return "These " + render(t.leftCell()) + " " + render(t.rightCell());
}
template <class A, class B>
std::string render(const std::pair<A, B>& p) {
  return "(" + render(p.first) + "," + render(p.second) + ")";
}
template <class A, class B>
std::string render(const Either<A, B>& e) {
  return e.isLeft() ? "Left " + render(e.left()) : "Right " + render(e.right());
}
template <class T>
std::string render(const Identity<T>& x) {
  return "Identity " + render(x.value);
}
template <class T>
std::string render(const Compose<T>& x) {
  return "Compose " + render(x.getCompose);
}

LazyList<LazyList<int>> rows(std::vector<std::vector<int>> rs) {
  std::vector<LazyList<int>> out;
  for (auto& r : rs) out.push_back(list(std::move(r)));
  return LazyList<LazyList<int>>::fromVector(std::move(out));
}

const auto evens = [](int x) { return x % 2 == 0 ? std::optional<int>(x) : std::nullopt; };
const auto upTo = [](int n) {
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) out.push_back(10 * n + i);
  return list(out);
};

TEST(Crosswalk, Examples) {
  using IntThese = These<int, int>;
  const struct {
    const char* what;
    std::string got, want;
  } cases[] = {
      // Lists into lists: a transpose that keeps ragged rows.
      {"ragged transpose", render(sequenceL(rows({{1, 2}, {3}}))), "[[1,3],[2]]"},
      {"full transpose", render(sequenceL(rows({{1, 2, 3}, {4, 5, 6}}))), "[[1,4],[2,5],[3,6]]"},
      {"a short row first", render(sequenceL(rows({{1}, {2, 3}, {}, {4, 5, 6}}))),
       "[[1,2,4],[3,5],[6]]"},
      {"no rows", render(sequenceL(rows({}))), "[]"},
      // Lists into optional values: the present results.
      {"even filter", render(crosswalk(evens, list({1, 2, 3, 4}))), "Just [2,4]"},
      {"no even number", render(crosswalk(evens, list({1, 3, 5}))), "Nothing"},
      {"empty list", render(crosswalk(evens, list({}))), "Nothing"},
      // The other input containers, into lists.
      {"Identity", render(crosswalk(upTo, Identity<int>{2})), "[Identity 21,Identity 22]"},
      {"Just", render(crosswalk(upTo, std::optional<int>(2))), "[Just 21,Just 22]"},
      {"Nothing", render(crosswalk(upTo, std::optional<int>())), "[]"},
      {"sequence", render(crosswalk(upTo, std::vector<int>{1, 3, 2})), "[[11,31,21],[32,22],[33]]"},
      {"empty sequence", render(crosswalk(upTo, std::vector<int>{})), "[]"},
      {"vector", render(crosswalk(upTo, Vector<int>::fromList({1, 3, 2}))),
       "[[11,31,21],[32,22],[33]]"},
      {"vector slice", render(crosswalk(upTo, Vector<int>::fromList({9, 1, 2, 9}).slice(1, 2))),
       "[[11,21],[22]]"},
      {"empty vector", render(crosswalk(upTo, Vector<int>())), "[]"},
      {"That", render(crosswalk(upTo, IntThese::That(2))), "[That 21,That 22]"},
      {"These", render(crosswalk(upTo, IntThese::These_(7, 2))), "[These 7 21,These 7 22]"},
      {"This", render(crosswalk(upTo, IntThese::This(7))), "[]"},
      {"pair", render(crosswalk(upTo, std::pair(7, 2))), "[(7,21),(7,22)]"},
      {"pair sequenceL", render(sequenceL(std::pair(7, list({1, 2})))), "[(7,1),(7,2)]"},
      {"Compose", render(crosswalk(upTo, Compose{rows({{1, 2}, {3}})})),
       "[Compose [[11,21],[31]],Compose [[22],[32]],Compose [[33]]]"},
      // Into other targets: sequences and vectors.
      {"into sequences", render(sequenceL(std::vector<std::vector<int>>{{1, 2}, {3}})),
       "[[1,3],[2]]"},
      {"into vectors",
       render(sequenceL(LazyList<Vector<int>>::fromVector(
           {Vector<int>::fromList({1, 2}), Vector<int>::fromList({3, 4, 5})}))),
       "[[1,3],[2,4],[5]]"},
      // Bicrosswalk: one side mapped, or both aligned as long as the longer.
      {"bicrosswalk These", render(bicrosswalk(upTo, upTo, IntThese::These_(1, 3))),
       "[These 11 31,That 32,That 33]"},
      {"bicrosswalk This", render(bicrosswalk(upTo, upTo, IntThese::This(2))), "[This 21,This 22]"},
      {"bicrosswalk That", render(bicrosswalk(upTo, upTo, IntThese::That(1))), "[That 11]"},
      {"bisequenceL These",
       render(bisequenceL(These<LazyList<int>, LazyList<int>>::These_(list({1, 2, 3}), list({4})))),
       "[These 1 4,This 2,This 3]"},
      {"bicrosswalk Left", render(bicrosswalk(evens, evens, Either<int, int>::Left(3))), "Nothing"},
      {"bicrosswalk Right", render(bicrosswalk(evens, evens, Either<int, int>::Right(4))),
       "Just Right 4"},
      {"bisequenceL Left",
       render(bisequenceL(Either<LazyList<int>, LazyList<int>>::Left(list({1, 2})))),
       "[Left 1,Left 2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Crosswalk, WhenGRunsAndWhatStaysUnread) {
  // Into lists the fold is lazy: building calls g for no element; reading the first
  // row calls it once per element (alignment reads the rest first), and only once.
  int calls = 0;
  auto counted = [&calls](int n) { return ++calls, upTo(n); };
  auto columns = crosswalk(counted, list({1, 2, 3}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(render(columns.head()), "[11,21,31]");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(render(columns), "[[11,21,31],[22,32],[33]]");
  EXPECT_EQ(calls, 3);

  // Into optional values the fold runs during the call, g once per element.
  calls = 0;
  auto present = crosswalk([&calls](int x) { return ++calls, evens(x); }, list({1, 2, 3, 4}));
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(render(present), "Just [2,4]");

  // The fixed left part alone never calls g.
  calls = 0;
  EXPECT_EQ(render(crosswalk(counted, These<int, int>::This(7))), "[]");
  EXPECT_EQ(render(crosswalk(counted, std::optional<int>())), "[]");
  EXPECT_EQ(calls, 0);

  // A deferred element that fails stays an unread cell in its row: the other
  // elements and rows read, and it raises where it is read.
  auto boom = Lazy<int>::defer([]() -> int { throw std::runtime_error("element"); });
  auto row = [](std::vector<Lazy<int>> xs) { return LazyList<Lazy<int>>::fromVector(xs); };
  auto grid = LazyList<LazyList<Lazy<int>>>::fromVector(
      {row({Lazy<int>(1), boom}), row({Lazy<int>(3), Lazy<int>(4), Lazy<int>(5)})});
  auto transposed = sequenceL(grid);
  EXPECT_EQ(render(transposed.head()), "[1,3]");
  EXPECT_EQ(render(transposed.drop(2).head()), "[5]");
  const auto& second = transposed.drop(1).head().force();
  EXPECT_EQ(render(second.tail()), "[4]");
  EXPECT_THROW((void)second.head().force(), std::runtime_error);

  // The same through a sequence into sequences, and a vector into vectors.
  auto seq = sequenceL(std::vector<std::vector<Lazy<int>>>{{Lazy<int>(1), boom}, {Lazy<int>(3)}});
  EXPECT_EQ(render(seq[0]), "[1,3]");
  EXPECT_THROW((void)seq[1][0].force(), std::runtime_error);
  auto vecs = sequenceL(Vector<LazyList<Lazy<int>>>::fromList(
      {row({Lazy<int>(1), boom}), row({Lazy<int>(3), Lazy<int>(4)})}));
  const auto& pair = vecs.drop(1).head().force();
  EXPECT_EQ(render(pair.index(1)), "4");
  EXPECT_THROW((void)pair.at(0), std::runtime_error);
}

// A transpose of many rows reads them side by side: no row waits on one nested
// alignment per input row, so the stack stays shallow.
TEST(Crosswalk, ManyRowsTransposeInShallowStack) {
  constexpr int count = 100000;
  const auto many = LazyList<LazyList<int>>::unfold(0, [](int i) {
    return i < count ? std::optional(std::pair(list({i, -i}), i + 1)) : std::nullopt;
  });
  const auto columns = sequenceL(many);
  long long sum = 0, length = 0;
  for (int x : columns.head().force()) sum += x, ++length;
  EXPECT_EQ(length, count);
  EXPECT_EQ(sum, static_cast<long long>(count) * (count - 1) / 2);
  EXPECT_EQ(fixture::length(columns), 2u);
}

// sequenceL of generated ragged rows against a ragged transpose computed in Python
// (the table is generated once by gen_crosswalk.py), with the rows as lists, as a
// sequence of sequences and as a vector of vectors.
struct TransposeCase {
  std::vector<std::vector<int>> rows;
  const char* transposed;
};
const TransposeCase transposeCases[] = {
#include "CrosswalkTable.inc"
};

TEST(Crosswalk, SequenceLAgreesWithARaggedTranspose) {
  for (const TransposeCase& c : transposeCases) {
    SCOPED_TRACE(support::show(c.rows));
    EXPECT_EQ(render(sequenceL(rows(c.rows))), c.transposed);
    EXPECT_EQ(render(sequenceL(c.rows)), c.transposed);
    std::vector<Vector<int>> vectors;
    for (const auto& r : c.rows) vectors.push_back(Vector<int>::fromList(r));
    EXPECT_EQ(render(sequenceL(Vector<Vector<int>>::fromList(vectors))), c.transposed);
  }
}

}  // namespace
