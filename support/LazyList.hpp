// support/LazyList.hpp: the suite's persistent lazy list.
//
// A LazyList<T> is a handle on one list cell that may still have to be computed. A
// cell is computed on demand, at most once (even under concurrent readers), and the
// result is shared by every copy of the handle. A computation that fails stores its
// exception in its cell and raises it again wherever that cell is read, and only
// there: the elements before it stay readable.
//
//   auto nats = support::LazyList<int>::iterate([](int n) { return n + 1; }, 0);
//   auto firstThree = nats.take(3).toVector();      // {0, 1, 2}; nothing else computed
//
// Endless lists run in constant space as long as nobody holds their front: a reader
// that keeps only its current handle frees each cell it has passed. Destroying a
// long evaluated list needs a constant amount of stack (cells and pending
// computations share the support layer's iterative destruction queue).
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Read.hpp"
#include "support/Ref.hpp"
#include "support/Show.hpp"

namespace support {

template <class T>
class LazyList {
 public:
  // An evaluated cell: its element and the (possibly pending) rest.
  struct Node : IterativelyFreed {
    Node(T h, LazyList t) : head(std::move(h)), tail(std::move(t)) {}
    T head;
    LazyList tail;
  };

  using value_type = T;

  // The empty list.
  LazyList() noexcept(std::is_nothrow_default_constructible_v<Ref<Node>>) : cell_(Ref<Node>()) {}

  [[nodiscard]] static LazyList cons(T head, LazyList tail) {
    return LazyList(Cell(makeRef<Node>(std::move(head), std::move(tail))));
  }

  // A list whose first cell is the first cell of f(), computed when first read.
  template <class F>
    requires std::is_invocable_r_v<LazyList, F&>
  [[nodiscard]] static LazyList defer(F f) {
    return LazyList(Cell::defer([f = std::move(f)]() mutable -> Ref<Node> {
      LazyList next = f();
      return next.cell_.force();
    }));
  }

  // The cells of `step(seed)`, `step(seed')`, ...: each call gives the next element and
  // seed, or nothing to end the list. Cells are made one at a time as they are read.
  template <class S, class F>
  [[nodiscard]] static LazyList unfold(S seed, F step) {
    return defer([seed = std::move(seed), step = std::move(step)]() -> LazyList {
      std::optional<std::pair<T, S>> next = step(seed);
      if (!next) return LazyList();
      return cons(std::move(next->first), unfold(std::move(next->second), step));
    });
  }

  // The endless list x, f(x), f(f(x)), ...
  template <class F>
  [[nodiscard]] static LazyList iterate(F f, T x) {
    return unfold(std::move(x), [f = std::move(f)](const T& v) {
      return std::optional<std::pair<T, T>>(std::in_place, v, f(v));
    });
  }

  // The endless list x, x, x, ...
  [[nodiscard]] static LazyList repeat(T x) {
    return iterate([](const T& v) { return v; }, std::move(x));
  }

  // The elements of `items`, in order; the vector is shared, not copied per cell.
  [[nodiscard]] static LazyList fromVector(std::vector<T> items) {
    auto shared = std::make_shared<const std::vector<T>>(std::move(items));
    return unfold(std::size_t{0}, [shared](std::size_t i) {
      return i < shared->size()
                 ? std::optional<std::pair<T, std::size_t>>(std::in_place, (*shared)[i], i + 1)
                 : std::nullopt;
    });
  }

  // The first cell, computing it if needed (nullptr: the list is empty). Raises the
  // stored failure of a cell whose computation failed.
  [[nodiscard]] const Node* step() const { return cell_.force().get(); }
  [[nodiscard]] bool null() const { return step() == nullptr; }
  [[nodiscard]] const T& head() const { return nonEmpty("head")->head; }
  [[nodiscard]] const LazyList& tail() const { return nonEmpty("tail")->tail; }
  // True when reading the first cell computes nothing.
  [[nodiscard]] bool evaluated() const noexcept { return cell_.evaluated(); }

  // The list of f(x) for each x, computed cell by cell as it is read.
  template <class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  [[nodiscard]] LazyList<U> map(F f) const {
    return LazyList<U>::defer([self = *this, f = std::move(f)]() -> LazyList<U> {
      const Node* n = self.step();
      if (!n) return LazyList<U>();
      return LazyList<U>::cons(f(n->head), n->tail.map(f));
    });
  }

  // The first n elements, computed as they are read.
  [[nodiscard]] LazyList take(std::size_t n) const {
    if (n == 0) return LazyList();
    return defer([self = *this, n]() -> LazyList {
      const Node* c = self.step();
      if (!c) return LazyList();
      return cons(c->head, c->tail.take(n - 1));
    });
  }

  // All elements past the first n (fewer if the list ends first), reading each.
  [[nodiscard]] LazyList drop(std::size_t n) const {
    LazyList at = *this;
    for (; n > 0; --n) {
      const Node* c = at.step();
      if (!c) break;
      at = c->tail;
    }
    return at;
  }

  // Reads the whole list; an endless list never returns.
  [[nodiscard]] std::vector<T> toVector() const {
    std::vector<T> out;
    for (const T& x : *this) out.push_back(x);
    return out;
  }

  // A forward walk that holds only its current cell, so the cells behind it can be
  // freed while it walks.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;

    iterator() = default;
    explicit iterator(LazyList at) : at_(std::move(at)) { node_ = at_.step(); }
    reference operator*() const { return node_->head; }
    pointer operator->() const { return &node_->head; }
    iterator& operator++() {
      LazyList next = node_->tail;
      at_ = std::move(next);
      node_ = at_.step();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.node_; }

   private:
    LazyList at_;
    const Node* node_ = nullptr;
  };
  [[nodiscard]] iterator begin() const { return iterator(*this); }
  [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }

  // A list whose first cell is `node`, already evaluated: for lists that build their
  // own kinds of cell, derived from Node (a cell that is its own tail, say).
  [[nodiscard]] static LazyList fromNode(Ref<Node> node) { return LazyList(Cell(std::move(node))); }

  // The very same cell (a shared handle, not equal contents).
  friend bool ptrEq(const LazyList& a, const LazyList& b) noexcept {
    return ptrEq(a.cell_, b.cell_);
  }

 private:
  using Cell = Lazy<Ref<Node>>;
  explicit LazyList(Cell cell) : cell_(std::move(cell)) {}

  const Node* nonEmpty(const char* what) const {
    const Node* n = step();
    if (!n) [[unlikely]]
      throw FatalError(std::string("support::LazyList::") + what + ": empty list");
    return n;
  }

  Cell cell_;
};

// Lists are equal element by element, forcing what they compare; the comparison stops
// at the first difference.
template <class A, class B>
bool operator==(const LazyList<A>& xs, const LazyList<B>& ys) {
  auto x = xs.begin();
  auto y = ys.begin();
  for (; x != std::default_sentinel && y != std::default_sentinel; ++x, ++y)
    if (!(evaluate(*x) == evaluate(*y))) return false;
  return x == std::default_sentinel && y == std::default_sentinel;
}

// "[a,b]": the elements' values in the list form. An unbounded list has no end to
// write.
template <class A>
  requires Showable<UnlazyT<A>>
struct Show<LazyList<A>> {
  static void showsPrec(std::string& out, int, const LazyList<A>& xs) {
    showListWith(out, xs,
                 [](std::string& o, const A& x) { support::showsPrec(o, 0, evaluate(x)); });
  }
};
template <Readable A>
struct Read<LazyList<A>> {
  static std::optional<LazyList<A>> readPrec(Input& in, int) {
    std::optional<std::vector<A>> items = support::readList<A>(in);
    if (!items) return std::nullopt;
    return LazyList<A>::fromVector(std::move(*items));
  }
};

}  // namespace support
