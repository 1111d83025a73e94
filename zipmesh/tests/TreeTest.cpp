// The rose tree: worked examples of align, zip and repeat in one table, then what
// zip, unzip and repeat read and keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using support::Lazy;
using support::LazyList;
using T = Tree<int>;

// With no kids the tree is a leaf, because the empty vector becomes an empty child list.
T node(int x, std::vector<T> kids = {}) {
  return T::node(Lazy<int>(x), LazyList<T>::fromVector(std::move(kids)));
}

std::string label(int x) { return std::to_string(x); }
std::string label(const std::string& s) { return s; }
std::string label(const These<int, int>& t) {
  return t.these(
      [](int a) { return "This " + std::to_string(a); },
      [](int b) { return "That " + std::to_string(b); },
      [](int a, int b) { return "These " + std::to_string(a) + " " + std::to_string(b); });
}
// The plain overloads must stay above this template: for an int or a std::string,
// argument-dependent lookup does not search this namespace, so only earlier declarations are
// found.
template <class X, class Y>
std::string label(const std::pair<X, Y>& p) {
  // Each half goes through evaluate first, so one overload serves pairs of deferred and of plain
  // fields.
  return "(" + label(support::evaluate(p.first)) + "," + label(support::evaluate(p.second)) + ")";
}

// "label [child, ...]", `depth` levels deep.
template <class A>
std::string show(const Tree<A>& t, int depth = 8) {
  std::string out = label(t.label());
  // Returning before children() is touched lets an endless tree be shown: repeat<T>(7) at depth 0
  // gives just "7".
  if (depth == 0) return out;
  out += " [";
  bool first = true;
  for (const auto& c : t.children()) {
    out += (first ? "" : ", ") + show(c, depth - 1);
    first = false;
  }
  return out + "]";
}

TEST(Tree, Examples) {
  // In the uneven zipWith row, 1+10 gives 11 and 2+20 gives 22; 3 and 4 have no partner and
  // vanish. Against repeat<T>(100) the finite tree alone sets the shape.
  const auto sum = [](int a, int b) { return a + b; };
  struct Row {
    std::string got, want;
  } rows[] = {
      {show(align(node(1, {node(2), node(3)}), node(10, {node(20)}))),
       "These 1 10 [These 2 20 [], This 3 []]"},
      {show(align(node(1), node(10, {node(20, {node(30)})}))), "These 1 10 [That 20 [That 30 []]]"},
      {show(alignWith([](const These<int, int>& t) { return label(t) + "!"; }, node(1),
                      node(2, {node(3)}))),
       "These 1 2! [That 3! []]"},
      {show(zip(node(1), node(2, {node(3)}))), "(1,2) []"},
      {show(zipWith(sum, node(1, {node(2, {node(3)}), node(4)}), node(10, {node(20)}))),
       "11 [22 []]"},
      {show(zipWith(sum, repeat<T>(100), node(1, {node(2), node(3, {node(4)})}))),
       "101 [102 [], 103 [104 []]]"},
      {show(repeat<T>(7).children().take(2).head(), 0) + " " +
           std::to_string(fixture::length(repeat<T>(7).children().take(5))),
       "7 5"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.got, row.want);
}

TEST(Tree, ZipReadsOnlyWhatBothSidesHave) {
  // The first child list ends first: the second is never examined.
  auto poisoned = T::node(Lazy<int>(2), LazyList<T>::defer([]() -> LazyList<T> {
                            throw std::runtime_error("second children read");
                          }));
  EXPECT_EQ(show(zip(node(1), poisoned)), "(1,2) []");
  // Here the first tree does have a child, so the zip must look at the second list to find its
  // partner, and the deferred throw comes out.
  EXPECT_THROW((void)show(zip(node(1, {node(3)}), poisoned)), std::runtime_error);

  // A failing label fails only itself.
  auto z = zipWith([](int a, int b) { return a == 2 ? throw std::runtime_error("two") : a + b; },
                   node(1, {node(2), node(3)}), node(10, {node(20), node(30)}));
  EXPECT_EQ(z.label(), 11);
  auto kids = z.children();
  // Only the first pair has a == 2. The list of children was obtained without error, and its tail
  // is still usable after this throw.
  EXPECT_THROW((void)kids.head().label(), std::runtime_error);
  // The sibling is computed on its own: 3 + 30.
  EXPECT_EQ(kids.tail().head().label(), 33);
}

TEST(Tree, UnzipReadsOneSide) {
  using P = std::pair<Lazy<int>, Lazy<int>>;
  using PT = Tree<P>;
  // One failing cell is shared by every node, so reading any second component throws.
  auto boom = Lazy<int>::defer([]() -> int { throw std::runtime_error("second read"); });
  auto pnode = [&](int x, std::vector<PT> kids = {}) {
    return PT::node(Lazy<P>(P(Lazy<int>(x), boom)), LazyList<PT>::fromVector(std::move(kids)));
  };
  auto [firsts, seconds] = unzip(pnode(1, {pnode(2), pnode(3, {pnode(4)})}));
  // Showing the whole first tree visits all four nodes and would throw if unzip forced a second
  // component on the way.
  EXPECT_EQ(show(firsts), "1 [2 [], 3 [4 []]]");
  EXPECT_THROW((void)seconds.label(), std::runtime_error);

  int calls = 0;
  auto [ls, rs] =
      unzipWith([&calls](int x) { return ++calls, std::pair(x, -x); }, node(1, {node(2), node(3)}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(show(ls) + " / " + show(rs), "1 [2 [], 3 []] / -1 [-2 [], -3 []]");
  // Three nodes, each read from both sides, cost three calls and not six: the left and right
  // labels share one result of the function.
  EXPECT_EQ(calls, 3);
}

TEST(Tree, RepeatIsOneNodeInConstantSpace) {
  const T r = repeat<T>(5);
  T at = r;
  // Each step replaces the node by its first child. Ending on r itself shows that the descent goes
  // round one node instead of building a million.
  for (int i = 0; i < 1000000; ++i) at = at.children().head();
  EXPECT_TRUE(sameNode(at, r));
  // The third child is the same node too, so the child list repeats r across as well as down.
  EXPECT_TRUE(sameNode(r.children().tail().tail().head(), r));
  EXPECT_EQ(at.label(), 5);
}

}  // namespace
