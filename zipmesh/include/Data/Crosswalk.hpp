// Data/Crosswalk.hpp: traversals whose combining step is alignment. crosswalk(g, xs)
// applies g to every element and aligns the results position by position; sequenceL
// does the same with the elements themselves; bicrosswalk and bisequenceL are the
// two-sided forms, one function per side.
// Page: docs/zipmesh.md
//
//   using support::LazyList;
//   auto rows = LazyList<LazyList<int>>::fromVector({LazyList<int>::fromVector({1, 2}),
//                                                    LazyList<int>::fromVector({3})});
//   auto columns = Data::Crosswalk::sequenceL(rows);   // [[1, 3], [2]]
//
// The target f is the container g returns (any type with Align: lists, optional
// values, sequences, vectors, maps, ...). Position j of the result holds a t-container
// of the j-th results of the elements whose result has a position j.
//
// Deferred elements: the result is what the target's own alignWith and fmap build, so
// where those store computed elements as support::Lazy cells (lists, sequences,
// optional values through alignWith, maps), each t-container of the result is such a
// cell, built when first read: crosswalk over a list into lists gives
// LazyList<Lazy<LazyList<E>>>. The t-containers hold the elements of g's results as
// those store them (E): a deferred element stays an unread cell. Functions see through
// cells as everywhere in zipmesh.
//
// Evaluation: g runs once per element. Into lists and ZipLists the rows are read side
// by side from g's results, one walk per row, which gives the rows the fold of the
// list cons gives without nesting one alignment per element (so a million rows need
// no deeper stack than one); over a list nothing runs until the result is first read,
// and then g runs for every element, as alignment, which reads the rest first, would.
// Into any other target the fold runs from the last element to the first during the
// call. Sequences and vectors gather each position's elements into a list and convert
// it once, so a row costs one copy and no repeated prepending.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "support/Capabilities.hpp"
#include "support/Either.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"
#include "support/These.hpp"
#include "support/Vector.hpp"

namespace Data::Crosswalk {

using support::Lazy;
using support::LazyList;
using support::These;
using support::UnlazyT;

// Crosswalk<TA> gives crosswalk(g, x) and/or sequenceL(x); Bicrosswalk<PAB> gives
// bicrosswalk(g, h, x) and/or bisequenceL(x). Each is specialised once per family.
template <class TA, class = void>
struct Crosswalk;
template <class PAB, class = void>
struct Bicrosswalk;

namespace detail {

namespace Z = Data::Zipmesh::Internal;
using Z::detail::call;
using Z::detail::CallResult;

// How a target container stores its elements: the mapped value of a map, the cell of
// a boxed vector, the element otherwise.
template <class FX, class = void>
struct StoredOfT {
  using type = typename FX::value_type;
};
template <class FX>
struct StoredOfT<FX, std::void_t<typename FX::mapped_type>> {
  using type = typename FX::mapped_type;
};
template <class T>
struct StoredOfT<support::Vector<T>, void> {
  using type = Lazy<T>;
};
template <class FX>
using StoredOf = typename StoredOfT<FX>::type;

template <class T>
inline constexpr bool IsCell = std::is_same_v<T, Lazy<UnlazyT<T>>>;

// x (a stored element, its cell or its value) in the stored form E: the cell itself
// when E is a cell, so a deferred element stays unread.
template <class E, class X>
[[nodiscard]] E asStored(const X& x) {
  if constexpr (IsCell<E> && std::is_same_v<X, E>)
    return x;
  else if constexpr (IsCell<E>)
    return E(support::evaluate(x));
  else
    return support::evaluate(x);
}

// The list held in a cell: the list when the cell is ready, else a list that reads
// the cell when its first element is asked for.
template <class E>
[[nodiscard]] LazyList<E> listOf(const Lazy<LazyList<E>>& cell) {
  if (cell.evaluated()) return cell.force();
  return LazyList<E>::defer([cell] { return cell.force(); });
}

// The list cons of one element's result with the rows of the elements after it:
// This x gives [x], That s gives s, These x s gives x in front of s.
template <class E>
struct ListCons {
  template <class X>
  LazyList<E> operator()(const These<X, LazyList<E>>& t) const {
    if (t.isThat()) return listOf(t.rightCell());
    return LazyList<E>::cons(asStored<E>(t.leftCell()),
                             t.isThis() ? LazyList<E>() : listOf(t.rightCell()));
  }
};

// A probe for the type of the rows: an fmap to a list, whatever the element.
template <class Row>
struct ToRow {
  template <class X>
  Row operator()(const X&) const {
    return Row();
  }
};

// The target of g's results FX, the rows (lists of E) and the container of rows that
// every fold step returns: alignWith of the cons over a result and the rows.
template <class FX>
struct Fold {
  using E = StoredOf<FX>;
  using Row = LazyList<E>;
  using Probe = decltype(support::fmap(ToRow<Row>{}, std::declval<const FX&>()));
  using Rows = decltype(Z::alignWith(ListCons<E>{}, std::declval<const FX&>(),
                                     std::declval<const Probe&>()));
  static_assert(std::is_same_v<Rows, decltype(Z::alignWith(ListCons<E>{}, std::declval<const FX&>(),
                                                           std::declval<const Rows&>()))>,
                "the target's alignWith must keep its container type");
};

// List targets (LazyList, ZipList): the list inside, the target made from a list, and
// a target whose list is computed when first read.
template <class R>
struct ListTarget {
  static constexpr bool is = false;
};
template <class T>
struct ListTarget<LazyList<T>> {
  static constexpr bool is = true;
  static const LazyList<T>& list(const LazyList<T>& xs) { return xs; }
  static LazyList<T> of(LazyList<T> xs) { return xs; }
  template <class Make>
  static LazyList<T> defer(Make m) {
    return LazyList<T>::defer(std::move(m));
  }
};
template <class T>
struct ListTarget<Z::ZipList<T>> {
  static constexpr bool is = true;
  static const LazyList<T>& list(const Z::ZipList<T>& xs) { return xs.getZipList; }
  static Z::ZipList<T> of(LazyList<T> xs) { return Z::ZipList<T>{std::move(xs)}; }
  template <class Make>
  static Z::ZipList<T> defer(Make m) {
    return Z::ZipList<T>{LazyList<T>::defer([m = std::move(m)] { return m().getZipList; })};
  }
};

// The rows of result lists, read side by side: row j holds the j-th element of every
// list that has one, in order. The same rows the fold of the list cons gives, made by
// one walk per row, so no row waits on a chain of nested alignments.
template <class Rows, class E>
[[nodiscard]] Rows rowsOf(std::vector<LazyList<E>> lists) {
  using Cell = typename Rows::value_type;
  using Cursors = std::vector<LazyList<E>>;
  return Rows::unfold(std::move(lists), [](const Cursors& at) {
    std::vector<E> row;
    Cursors next;
    for (const auto& list : at)
      if (const auto* node = list.step()) {
        row.push_back(node->head);
        next.push_back(node->tail);
      }
    if (row.empty()) return std::optional<std::pair<Cell, Cursors>>();
    return std::optional<std::pair<Cell, Cursors>>(
        std::in_place, Cell(LazyList<E>::fromVector(std::move(row))), std::move(next));
  });
}

// The right fold over n stored elements at(0) ... at(n - 1), g running on each during
// the call. Into lists the rows are read side by side (rowsOf); into any other target
// the fold runs from the last element to the first.
template <class G, class At>
[[nodiscard]] auto foldRows(G& g, std::int64_t n, At at) {
  using F = Fold<CallResult<G, std::decay_t<decltype(at(0))>>>;
  using Rows = typename F::Rows;
  if constexpr (ListTarget<Rows>::is) {
    using Target = ListTarget<CallResult<G, std::decay_t<decltype(at(0))>>>;
    std::vector<LazyList<typename F::E>> lists;
    lists.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) lists.push_back(Target::list(call(g, at(i))));
    using RowList = std::decay_t<decltype(ListTarget<Rows>::list(std::declval<const Rows&>()))>;
    return ListTarget<Rows>::of(rowsOf<RowList, typename F::E>(std::move(lists)));
  } else {
    auto rows = Z::nil<Rows>();
    for (std::int64_t i = n; i-- > 0;)
      rows = Z::alignWith(ListCons<typename F::E>{}, call(g, at(i)), rows);
    return rows;
  }
}

// The conversions of a row to the input's own container.
template <class E>
struct RowToSequence {
  template <class X>
  std::vector<E> operator()(const X& row) const {
    std::vector<E> out;
    for (const E& e : support::evaluate(row)) out.push_back(e);
    return out;
  }
};
template <class E>
struct RowToVector {
  template <class X>
  support::Vector<UnlazyT<E>> operator()(const X& row) const {
    return support::Vector<UnlazyT<E>>::fromList(RowToSequence<E>{}(row));
  }
};

// An element of a result, as stored (its cell unread), wrapped by make.
template <class E, class Make>
struct WrapStored {
  static constexpr bool wantsCells = true;
  Make make;
  template <class X>
  auto operator()(const X& x) const {
    return make(asStored<E>(x));
  }
};
template <class E, class Make>
[[nodiscard]] auto mapStored(Make make, const auto& fx) {
  return support::fmap(WrapStored<E, Make>{std::move(make)}, fx);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Concepts and entry points, with the defaults of the operation an instance leaves out
// ---------------------------------------------------------------------------

namespace detail {

struct ToOptional {
  template <class X>
  std::optional<int> operator()(const X&) const {
    return 0;
  }
};
template <class TA>
concept GivesCrosswalk = requires(const TA& x) {
  Crosswalk<TA>::crosswalk(ToOptional{}, x);
};
template <class TA>
concept GivesSequenceL = requires(const TA& x) {
  Crosswalk<TA>::sequenceL(x);
};
template <class PAB>
concept GivesBicrosswalk = requires(const PAB& x) {
  Bicrosswalk<PAB>::bicrosswalk(ToOptional{}, ToOptional{}, x);
};
template <class PAB>
concept GivesBisequenceL = requires(const PAB& x) {
  Bicrosswalk<PAB>::bisequenceL(x);
};

}  // namespace detail

template <class TA>
concept IsCrosswalk = detail::GivesCrosswalk<TA> || detail::GivesSequenceL<TA>;
template <class PAB>
concept IsBicrosswalk = detail::GivesBicrosswalk<PAB> || detail::GivesBisequenceL<PAB>;

// sequenceL(x): the alignment of the containers x holds.
template <class TA>
  requires IsCrosswalk<TA>
[[nodiscard]] auto sequenceL(const TA& x) {
  if constexpr (detail::GivesSequenceL<TA>)
    return Crosswalk<TA>::sequenceL(x);
  else
    return Crosswalk<TA>::crosswalk(detail::Z::detail::Identity{}, x);
}

// crosswalk(g, x): the alignment of g over the elements of x.
template <class G, class TA>
  requires IsCrosswalk<TA>
[[nodiscard]] auto crosswalk(G g, const TA& x) {
  if constexpr (detail::GivesCrosswalk<TA>)
    return Crosswalk<TA>::crosswalk(std::move(g), x);
  else
    return sequenceL(support::fmap(std::move(g), x));
}

// bisequenceL(x): the two-sided sequenceL.
template <class PAB>
  requires IsBicrosswalk<PAB>
[[nodiscard]] auto bisequenceL(const PAB& x) {
  if constexpr (detail::GivesBisequenceL<PAB>)
    return Bicrosswalk<PAB>::bisequenceL(x);
  else
    return Bicrosswalk<PAB>::bicrosswalk(detail::Z::detail::Identity{},
                                         detail::Z::detail::Identity{}, x);
}

// bicrosswalk(g, h, x): g over the left values and h over the right ones, aligned.
// The default maps with the type's own bimap.
template <class G, class H, class PAB>
  requires IsBicrosswalk<PAB>
[[nodiscard]] auto bicrosswalk(G g, H h, const PAB& x) {
  if constexpr (detail::GivesBicrosswalk<PAB>)
    return Bicrosswalk<PAB>::bicrosswalk(std::move(g), std::move(h), x);
  else
    return bisequenceL(x.bimap(std::move(g), std::move(h)));
}

// ---------------------------------------------------------------------------
// Crosswalk instances
// ---------------------------------------------------------------------------

// Identity: g's result with every element wrapped.
template <class A>
struct Crosswalk<support::Identity<A>> {
  template <class G>
  static auto crosswalk(G g, const support::Identity<A>& x) {
    using FX = detail::CallResult<G, A>;
    using E = detail::StoredOf<FX>;
    return detail::mapStored<E>([](E e) { return support::Identity<E>{std::move(e)}; },
                                detail::call(g, x.value));
  }
};

// Optional values: nil for Nothing; Just x gives g x with every element in a Just.
template <class A>
struct Crosswalk<std::optional<A>> {
  template <class G>
  static auto crosswalk(G g, const std::optional<A>& x) {
    using FX = detail::CallResult<G, A>;
    using E = detail::StoredOf<FX>;
    auto wrap = [](E e) { return std::optional<E>(std::move(e)); };
    using R = decltype(detail::mapStored<E>(wrap, std::declval<const FX&>()));
    if (x.has_value()) return detail::mapStored<E>(wrap, detail::call(g, x.value()));
    return detail::Z::nil<R>();
  }
};

// Lists: the right fold of the list cons, deferred into list targets.
template <class A>
struct Crosswalk<LazyList<A>> {
  template <class G>
  static auto crosswalk(G g, const LazyList<A>& xs) {
    using Rows = typename detail::Fold<detail::CallResult<G, A>>::Rows;
    auto fold = [g, xs]() mutable {
      std::vector<A> items;
      for (const A& x : xs) items.push_back(x);
      return detail::foldRows(
          g, static_cast<std::int64_t>(items.size()),
          [&items](std::int64_t i) -> const A& { return items[static_cast<std::size_t>(i)]; });
    };
    // Into lists nothing runs until the result is read.
    if constexpr (detail::ListTarget<Rows>::is)
      return detail::ListTarget<Rows>::defer(std::move(fold));
    else
      return fold();
  }
};

// The finite sequence: the rows gathered as lists, each converted to a sequence.
template <class A>
struct Crosswalk<std::vector<A>> {
  template <class G>
  static auto crosswalk(G g, const std::vector<A>& xs) {
    using F = detail::Fold<detail::CallResult<G, A>>;
    auto rows = detail::foldRows(
        g, static_cast<std::int64_t>(xs.size()),
        [&xs](std::int64_t i) -> const A& { return xs[static_cast<std::size_t>(i)]; });
    return support::fmap(detail::RowToSequence<typename F::E>{}, rows);
  }
};

// The boxed vector: the same, each row converted to a vector (g reads the values).
template <class A>
struct Crosswalk<support::Vector<A>> {
  template <class G>
  static auto crosswalk(G g, const support::Vector<A>& xs) {
    using F = detail::Fold<detail::CallResult<G, Lazy<A>>>;
    auto rows = detail::foldRows(
        g, xs.length(), [&xs](std::int64_t i) -> const Lazy<A>& { return xs.unsafeIndex(i); });
    return support::fmap(detail::RowToVector<typename F::E>{}, rows);
  }
};

// These with the left part fixed: This gives nil without calling g; That x and
// These y x give g x with every element in a That, or in a These beside y.
template <class Y, class X>
struct Crosswalk<These<Y, X>> {
  template <class G>
  static auto crosswalk(G g, const These<Y, X>& t) {
    using FX = detail::CallResult<G, Lazy<X>>;
    using E = detail::StoredOf<FX>;
    using T = These<Y, UnlazyT<E>>;
    auto onThat = [](E e) { return T::That(std::move(e)); };
    using R = decltype(detail::mapStored<E>(onThat, std::declval<const FX&>()));
    if (t.isThis()) return detail::Z::nil<R>();
    if (t.isThat()) return detail::mapStored<E>(onThat, detail::call(g, t.rightCell()));
    return detail::mapStored<E>([y = t.leftCell()](E e) { return T::These_(y, std::move(e)); },
                                detail::call(g, t.rightCell()));
  }
};

// Pairs with the first part fixed: g's result with every element paired with it.
template <class Y, class X>
struct Crosswalk<std::pair<Y, X>> {
  template <class G>
  static auto crosswalk(G g, const std::pair<Y, X>& p) {
    using E = detail::StoredOf<detail::CallResult<G, X>>;
    return detail::mapStored<E>([y = p.first](E e) { return std::pair<Y, E>(y, std::move(e)); },
                                detail::call(g, p.second));
  }
};

// Compose: the outer crosswalk of the inner ones, each row wrapped back.
template <class FGA>
struct Crosswalk<detail::Z::Compose<FGA>> {
  template <class G>
  static auto crosswalk(G g, const detail::Z::Compose<FGA>& c) {
    auto outer = Data::Crosswalk::crosswalk(
        [g](const auto& inner) { return Data::Crosswalk::crosswalk(g, inner); }, c.getCompose);
    return support::fmap([](const auto& row) { return detail::Z::Compose{support::evaluate(row)}; },
                         outer);
  }
};

// ---------------------------------------------------------------------------
// Bicrosswalk instances
// ---------------------------------------------------------------------------

// Either: g's result in Left or h's in Right.
template <class L, class R>
struct Bicrosswalk<support::Either<L, R>> {
  template <class G, class H>
  static auto bicrosswalk(G g, H h, const support::Either<L, R>& x) {
    using FC = detail::CallResult<G, L>;
    using FD = detail::CallResult<H, R>;
    using C = detail::StoredOf<FC>;
    using D = detail::StoredOf<FD>;
    using Out = support::Either<C, D>;
    auto left = [](C c) { return Out::Left(std::move(c)); };
    auto right = [](D d) { return Out::Right(std::move(d)); };
    using Result = decltype(detail::mapStored<C>(left, std::declval<const FC&>()));
    static_assert(
        std::is_same_v<Result, decltype(detail::mapStored<D>(right, std::declval<const FD&>()))>,
        "both functions must give the same kind of container");
    if (x.isLeft()) return detail::mapStored<C>(left, detail::call(g, x.left()));
    return Result(detail::mapStored<D>(right, detail::call(h, x.right())));
  }
};

// These: This and That map one side; These x y aligns g x with h y, so the result is
// as long as the longer of the two.
template <class A, class B>
struct Bicrosswalk<These<A, B>> {
  template <class G, class H>
  static auto bicrosswalk(G g, H h, const These<A, B>& x) {
    using FC = detail::CallResult<G, Lazy<A>>;
    using FD = detail::CallResult<H, Lazy<B>>;
    using C = detail::StoredOf<FC>;
    using D = detail::StoredOf<FD>;
    using T = These<UnlazyT<C>, UnlazyT<D>>;
    auto onThis = [](C c) { return T::This(std::move(c)); };
    auto onThat = [](D d) { return T::That(std::move(d)); };
    using Result = decltype(detail::mapStored<C>(onThis, std::declval<const FC&>()));
    if (x.isThis()) return detail::mapStored<C>(onThis, detail::call(g, x.leftCell()));
    if (x.isThat()) return Result(detail::mapStored<D>(onThat, detail::call(h, x.rightCell())));
    // The aligned These values pass through fmap so that every case has one type.
    return Result(support::fmap(
        [](const T& t) { return t; },
        detail::Z::align(detail::call(g, x.leftCell()), detail::call(h, x.rightCell()))));
  }
};

}  // namespace Data::Crosswalk
