// The padded zips over deferred elements: reading one component of a result pair reads
// only that side's cell; the other side's failure stays in its cell until it is read.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using Cell = support::Lazy<int>;
using Cells = support::LazyList<Cell>;

// The return type is spelled out because a body that only throws would deduce void, not int.
Cell failing() {
  return Cell::defer([]() -> int { throw std::runtime_error("left forced"); });
}

struct Row {
  const char* name;
  // Builds the result from the failing cell and the cell of 10, and returns readers of
  // the first pair's good component (its value) and failing component.
  std::function<std::pair<std::function<int()>, std::function<int()>>(Cell, Cell)> read;
};

TEST(PaddedZips, ReadingOneComponentForcesNothingOfTheOther) {
  const std::vector<Row> rows = {
      {"padZip of lists",
       [](Cell bad, Cell ten) {
         // The head is itself deferred: p.force() yields the pair, and a second force reaches one
         // cell. Each reader therefore opens the pair but forces just one component.
         const auto p = padZip(Cells::fromVector({bad}), Cells::fromVector({ten})).head();
         // The readers capture p by value, so they stay usable after this function has returned.
         return std::pair([p] { return p.force().second->force(); },
                          [p] { return p.force().first->force(); });
       }},
      {"padZip of optionals",
       [](Cell bad, Cell ten) {
         // Both optionals are engaged, so the result is too and can be dereferenced.
         const auto p = *padZip(std::optional<Cell>(bad), std::optional<Cell>(ten));
         return std::pair([p] { return p.force().second->force(); },
                          [p] { return p.force().first->force(); });
       }},
      {"lpadZip, second component",
       [](Cell bad, Cell ten) {
         const auto p = lpadZip(Cells::fromVector({bad}), Cells::fromVector({ten})).head();
         // Only the first side is padded here, so the second component is a bare cell (.force())
         // while the first is an optional one (->force()).
         return std::pair([p] { return p.force().second.force(); },
                          [p] { return p.force().first->force(); });
       }},
      {"rpadZip, first component",
       [](Cell bad, Cell ten) {
         // The arguments are swapped against lpadZip, which puts the failing cell on the padded
         // side again.
         const auto p = rpadZip(Cells::fromVector({ten}), Cells::fromVector({bad})).head();
         return std::pair([p] { return p.force().first.force(); },
                          [p] { return p.force().second->force(); });
       }},
      {"lpadZipWith, a function of the cells",
       [](Cell bad, Cell ten) {
         // The function receives cells, not ints, so it alone decides what is forced; this one
         // leaves the optional side untouched.
         const auto keptOnly = [](const std::optional<Cell>&, const Cell& y) { return y.force(); };
         const auto both = [](const std::optional<Cell>& x, const Cell& y) {
           return x->force() + y.force();
         };
         const auto xs = Cells::fromVector({bad}), ys = Cells::fromVector({ten});
         const auto good = lpadZipWith(keptOnly, xs, ys).head();
         // A separate result over the same cells, whose function reads both sides and so raises
         // once forced.
         const auto bad2 = lpadZipWith(both, xs, ys).head();
         return std::pair([good] { return good.force(); }, [bad2] { return bad2.force(); });
       }},
      {"rpadZipWith, a function of the cells",
       [](Cell bad, Cell ten) {
         const auto keptOnly = [](const Cell& x, const std::optional<Cell>&) { return x.force(); };
         const auto both = [](const Cell& x, const std::optional<Cell>& y) {
           return x.force() + y->force();
         };
         const auto xs = Cells::fromVector({ten}), ys = Cells::fromVector({bad});
         const auto good = rpadZipWith(keptOnly, xs, ys).head();
         const auto bad2 = rpadZipWith(both, xs, ys).head();
         return std::pair([good] { return good.force(); }, [bad2] { return bad2.force(); });
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh cell for each row, so evaluated() starts out false every time.
    const Cell bad = failing();
    const auto [good, other] = r.read(bad, Cell(10));
    // The order matters: the good component is read first and the failing cell checked as still
    // unevaluated, before other() forces it.
    EXPECT_EQ(good(), 10);
    EXPECT_FALSE(bad.evaluated());
    // Shows that the failing cell really is in the pair, so the check above wasn't passed by a
    // result that had lost it.
    EXPECT_THROW(other(), std::runtime_error);
  }
}

// Plain elements keep plain values in the pairs (and the padded side is absent past
// the shorter list).
TEST(PaddedZips, PlainElementsGiveValues) {
  const auto xs = support::LazyList<int>::fromVector({1, 2}),
             ys = support::LazyList<int>::fromVector({10});
  // Plain int elements give optional<int> components; only the pair as a whole is deferred.
  static_assert(std::is_same_v<std::decay_t<decltype(padZip(xs, ys).head().force())>,
                               std::pair<std::optional<int>, std::optional<int>>>);
  // Position 0 has both sides, giving (Just 10,1); position 1 exists only in xs, so its padded
  // side is Nothing.
  EXPECT_EQ(support::show(lpadZip(ys, xs)), "[(Just 10,1),(Nothing,2)]");
  EXPECT_EQ(support::show(rpadZip(xs, ys)), "[(1,Just 10),(2,Nothing)]");
}

}  // namespace
