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
// long evaluated list needs a constant amount of stack (cells share the support
// layer's iterative destruction queue).
//
// Costs: a cell is one block from the thread's cell pool; a pending cell keeps its
// computation in the room its element and rest take later, when it fits there. A
// computation that gives a fresh list hands its first cell's contents over to the
// pending cell; an unfold makes one cell per element.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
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
  class Cell;

 public:
  // An evaluated cell's contents: its element and the (possibly pending) rest.
  struct Node {
    T head;
    LazyList tail;
  };

  using value_type = T;

  // The empty list.
  LazyList() noexcept = default;

  [[nodiscard]] static LazyList cons(T head, LazyList tail) {
    return LazyList(Ref<Cell>::adopt(new ConsCell(std::move(head), std::move(tail))));
  }

  // A list whose first cell is the first cell of f(), computed when first read.
  template <class F>
    requires std::is_invocable_r_v<LazyList, F&>
  [[nodiscard]] static LazyList defer(F f) {
    return LazyList(Ref<Cell>::adopt(new Deferred<F>(std::move(f))));
  }

  // The cells of `step(seed)`, `step(seed')`, ...: each call gives the next element and
  // seed, or nothing to end the list. Cells are made one at a time as they are read,
  // each in one allocation that later holds its element. step is given each seed as
  // an rvalue, which it may take apart: nothing else uses it afterwards.
  template <class S, class F>
  [[nodiscard]] static LazyList unfold(S seed, F step) {
    return LazyList(Ref<Cell>::adopt(new Unfolding<S, F>(std::move(seed), std::move(step))));
  }

  // The endless list x, f(x), f(f(x)), ...
  template <class F>
  [[nodiscard]] static LazyList iterate(F f, T x) {
    return unfold(std::move(x), [f = std::move(f)](const T& v) {
      return std::optional<std::pair<T, T>>(std::in_place, v, f(v));
    });
  }

  // The endless list x, x, x, ...: one cell that is its own tail, so reading any
  // number of elements allocates nothing.
  [[nodiscard]] static LazyList repeat(T x) {
    return LazyList(Ref<Cell>::adopt(new RepeatCell(std::move(x))));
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
  [[nodiscard]] const Node* step() const {
    Cell* c = cell_.get();
    if (!c) return nullptr;
    if (c->acquiredState() == Cell::Ready) [[likely]]
      return &c->node_;
    return c->stepSlow();
  }
  [[nodiscard]] bool null() const { return step() == nullptr; }
  [[nodiscard]] const T& head() const { return nonEmpty("head")->head; }
  [[nodiscard]] const LazyList& tail() const { return nonEmpty("tail")->tail; }
  // True when reading the first cell computes nothing.
  [[nodiscard]] bool evaluated() const noexcept { return !cell_ || cell_->settled(); }

  // The list of f(x) for each x, computed cell by cell as it is read.
  template <class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  [[nodiscard]] LazyList<U> map(F f) const {
    return LazyList<U>::unfold(*this, [f = std::move(f)](const LazyList& xs) {
      const Node* n = xs.step();
      return n ? std::optional<std::pair<U, LazyList>>(std::in_place, f(n->head), n->tail)
               : std::nullopt;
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

  // A place in a list that a walk keeps between its steps (an iterator, or the seed
  // of an unfold that reads other lists), reading nothing until asked. A cell only
  // the cursor holds is freed as soon as the walk moves past it (its rest is taken
  // over, not copied). Over cells that others hold too, the cursor owns the cell where
  // it last settled, which keeps the few cells from there to its place alive, and
  // settles again every `settleEvery` steps: the steps in between take no count of
  // ownership (an atomic write per cell).
  class Cursor {
   public:
    static constexpr unsigned settleEvery = 32;

    Cursor() = default;
    explicit Cursor(LazyList xs) noexcept : held_(std::move(xs)) {}

    // The list from this place on.
    [[nodiscard]] const LazyList& list() const noexcept { return at_ ? *at_ : held_; }
    // The first cell from this place on (nullptr: the list has ended there). Like any
    // change of the cursor, for one thread at a time: a cell the cursor alone holds is
    // then computed without the atomic claim that a shared cell needs.
    [[nodiscard]] const Node* step() {
      if (!at_)
        if (Cell* c = held_.cell_.get(); c && c->unique()) return c->stepAlone();
      return list().step();
    }

    // Moves past `node`, the cell step() gave. References into the cells behind may
    // be freed by this.
    void advance(const Node* node) {
      if (!at_) {
        Cell* c = held_.cell_.get();
        if (node == &c->node_ && c->unique() && node->tail.cell_.get() != c) {
          held_ = std::move(const_cast<Node*>(node)->tail);
          return;
        }
      }
      if (++steps_ < settleEvery) {
        at_ = &node->tail;
      } else {
        held_ = LazyList(node->tail);  // copied before the cells it replaces go
        at_ = nullptr;
        steps_ = 0;
      }
    }

   private:
    LazyList held_;
    const LazyList* at_ = nullptr;  // a rest inside the cells held_ keeps; null: held_
    unsigned steps_ = 0;
  };

  // A forward walk, over a cursor.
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
      at_.advance(std::exchange(node_, nullptr));  // a cell that raises ends the walk
      node_ = at_.step();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.node_; }

   private:
    Cursor at_;
    const Node* node_ = nullptr;
  };
  [[nodiscard]] iterator begin() const { return iterator(*this); }
  [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }

  // The very same cell (a shared handle, not equal contents).
  friend bool ptrEq(const LazyList& a, const LazyList& b) noexcept { return a.cell_ == b.cell_; }

 private:
  // A list cell: Pending until read, then Ready with its element and rest, Empty,
  // Failed with the stored exception, or Forward to another list's first cell (a
  // computation that gave a list others hold too). The element, the failure, the
  // forward and a closure that fits share one room.
  class Cell : public detail::OnceCell {
   public:
    ~Cell() override {
      switch (state()) {
        case Ready: node_.~Node(); break;
        case Failed: error_.~exception_ptr(); break;
        case Forward: forward_.~Ref(); break;
        default: break;
      }
    }

    const Node* stepAlone() {
      const std::uint32_t s = state();
      if (s == Ready) return &node_;
      if (s == Pending) this->evaluateAlone(s);
      return stepSlow();
    }

    [[gnu::noinline]] const Node* stepSlow() {
      std::uint32_t s = acquiredState();
      if (s == Pending || (s & 7) == Running) s = this->evaluate(s);
      switch (s) {
        case Ready: return &node_;
        case Empty: return nullptr;
        case Forward: return &forward_->node_;
        default: std::rethrow_exception(error_);
      }
    }

    union {
      Node node_;
      std::exception_ptr error_;
      Ref<Cell> forward_;
      void* room_;
    };
    static constexpr std::size_t roomSize =
        std::max({sizeof(Node), sizeof(std::exception_ptr), sizeof(void*)});
    static constexpr std::size_t roomAlign =
        std::max({alignof(Node), alignof(std::exception_ptr), alignof(void*)});

   protected:
    Cell() noexcept {}
    // A cell born evaluated.
    Cell(T head, LazyList tail) : node_{std::move(head), std::move(tail)} {
      this->lazyState().store(Ready, std::memory_order_relaxed);
    }

    // Takes the first cell of `next` as this cell's contents: a cell nobody else holds
    // gives up its element and rest, one that is shared is forwarded to.
    std::uint32_t adopt(LazyList next) {
      Cell* n = next.cell_.get();
      const Node* node = next.step();
      if (!node) return Empty;
      if (node == &n->node_ && n->unique() && n->node_.tail.cell_.get() != n) {
        new (&node_) Node(std::move(n->node_));
        return Ready;
      }
      new (&forward_) Ref<Cell>(node == &n->node_ ? std::move(next.cell_) : n->forward_);
      return Forward;
    }

    std::uint32_t fail() noexcept {
      new (&error_) std::exception_ptr(std::current_exception());
      return Failed;
    }
  };

 public:
  // A cell born evaluated: cons makes them, and a list whose cells carry more than
  // their element and rest derives its own kind from this one (made with fromCell,
  // found again with firstCellAs).
  class ConsCell : public Cell {
   public:
    ConsCell(T head, LazyList tail) : Cell(std::move(head), std::move(tail)) {}
    [[nodiscard]] const T& head() const noexcept { return this->node_.head; }
    [[nodiscard]] const LazyList& tail() const noexcept { return this->node_.tail; }

   private:
    std::uint32_t compute() noexcept override { return Cell::Ready; }  // never pending
  };

  // A list whose first cell is `cell`.
  [[nodiscard]] static LazyList fromCell(Ref<ConsCell> cell) noexcept {
    return LazyList(Ref<Cell>(std::move(cell)));
  }

  // The cell that holds the first element, when it is a C (a kind derived from
  // ConsCell); else nullptr, as for the empty list. A cell that only a computation's
  // result held may have handed its element over to the computation's own cell.
  template <class C>
  [[nodiscard]] const C* firstCellAs() const {
    if (!step()) return nullptr;
    const Cell* c = cell_.get();
    if (c->state() == Cell::Forward) c = c->forward_.get();
    return dynamic_cast<const C*>(c);
  }

 private:
  // Holds a closure of type K for a pending cell, in the room or beside it, and drops
  // it exactly once: when it has run, or with a cell never read.
  template <class K>
  class Pending : public Cell {
    using Slot = detail::ClosureSlot<K, Cell::roomSize, Cell::roomAlign,
                                     std::is_nothrow_move_constructible_v<Node>>;

   protected:
    using Drop = typename Slot::Drop;
    explicit Pending(K&& k) { new (closure()) K(std::move(k)); }
    ~Pending() override {
      if (this->state() == Cell::Pending) closure()->~K();
    }
    K* closure() noexcept { return slot_.get(&this->room_); }

   private:
    [[no_unique_address]] Slot slot_;
  };

  // The cell of repeat: its rest is a handle on itself that owns no reference, so the
  // cell is freed when its last outside handle goes.
  class RepeatCell final : public Cell {
   public:
    explicit RepeatCell(T x) : Cell(std::move(x), LazyList()) {
      this->node_.tail.cell_ = Ref<Cell>::adopt(this);
    }
    ~RepeatCell() override { (void)this->node_.tail.cell_.release(); }

   private:
    std::uint32_t compute() noexcept override { return Cell::Ready; }  // born evaluated
  };

  template <class F>
  class Deferred final : public Pending<F> {
   public:
    explicit Deferred(F&& f) : Pending<F>(std::move(f)) {}

   private:
    std::uint32_t compute() noexcept override {
      try {
        LazyList next = [&] {
          typename Pending<F>::Drop drop{*this->closure()};
          return LazyList(drop.k());
        }();
        return this->adopt(std::move(next));
      } catch (...) {
        return this->fail();
      }
    }
  };

  template <class S, class F>
  struct Seeded {
    S seed;
    F step;
  };

  // A cell of unfold: reading it calls step once, and its rest is a new cell that
  // takes the step function over with the next seed.
  template <class S, class F>
  class Unfolding final : public Pending<Seeded<S, F>> {
    using Base = Pending<Seeded<S, F>>;

   public:
    Unfolding(S seed, F step) : Base(Seeded<S, F>{std::move(seed), std::move(step)}) {}

   private:
    std::uint32_t compute() noexcept override {
      try {
        std::optional<T> head;
        LazyList rest;
        {
          typename Base::Drop drop{*this->closure()};
          Seeded<S, F>& k = drop.k;
          auto next = std::as_const(k.step)(std::move(k.seed));
          if (!next) return Cell::Empty;
          rest.cell_ =
              Ref<Cell>::adopt(new Unfolding(S(std::move(next->second)), std::move(k.step)));
          head.emplace(std::move(next->first));
        }
        new (&this->node_) Node{std::move(*head), std::move(rest)};
        return Cell::Ready;
      } catch (...) {
        return this->fail();
      }
    }
  };

  explicit LazyList(Ref<Cell> cell) noexcept : cell_(std::move(cell)) {}

  const Node* nonEmpty(const char* what) const {
    const Node* n = step();
    if (!n) [[unlikely]]
      throw FatalError(std::string("support::LazyList::") + what + ": empty list");
    return n;
  }

  Ref<Cell> cell_;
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
