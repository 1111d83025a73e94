// support/Lazy.hpp: a value that may still have to be computed.
//
// A Lazy<T> holds either a ready value or a shared cell with a pending computation.
// Forcing the cell runs the computation once, stores its result (or the exception
// it raised) in the cell, and every copy of the Lazy sees that result from then on.
// This is how a map stores a value whose combining function must run, and fail,
// only when the value is first used.
//
//   auto v = support::Lazy<int>::defer([] { return expensive(); });
//   auto w = v;                 // shares the pending cell
//   int x = v.force();          // runs expensive() once; w.force() reuses it
//
// Thread safety: any number of threads may force one cell at once; one of them runs
// the computation and the others wait for its result. A computation that forces its
// own cell raises a FatalError ("<<loop>>") instead of waiting for itself.
//
// Costs: a ready value is stored inline, with no allocation of its own; a pending
// computation is one allocation holding the closure and, later, the result. A long
// chain of pending cells (each closure holding the next) is destroyed iteratively.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "support/FatalError.hpp"
#include "support/Ref.hpp"

namespace support {

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------

// ptrEq(a, b): whether a and b denote the very same stored object (never a
// comparison of contents). Handle types that share storage (Ref, Lazy, the maps of
// the suite) provide an overload found by argument-dependent lookup; a value without
// shared storage has no identity to share, so HasIdentity is false for it.
template <class T>
bool ptrEq(const Ref<T>& a, const Ref<T>& b) noexcept {
  return a.get() == b.get();
}

template <class T>
concept HasIdentity = requires(const T& a, const T& b) {
  { ptrEq(a, b) } -> std::convertible_to<bool>;
};

namespace detail {

// Base of every lazy cell, whatever its value type: what the iterative destruction
// needs to know.
class LazyCellBase : public RefCounted {
 public:
  virtual ~LazyCellBase() = default;
  static void destroyRef(const LazyCellBase* cell) noexcept;

 private:
  mutable const LazyCellBase* nextToFree_ = nullptr;
};

// Cells whose last owner goes away while another cell is being destroyed on this
// thread are queued here instead of being destroyed recursively; the outermost
// destruction drains the queue. So destroying a chain of a million cells needs a
// constant amount of stack.
inline thread_local constinit const LazyCellBase* cellsToFree = nullptr;
inline thread_local constinit bool freeingCells = false;

inline void LazyCellBase::destroyRef(const LazyCellBase* cell) noexcept {
  cell->nextToFree_ = cellsToFree;
  cellsToFree = cell;
  if (freeingCells) return;
  freeingCells = true;
  while (const LazyCellBase* next = cellsToFree) {
    cellsToFree = next->nextToFree_;
    delete next;
  }
  freeingCells = false;
}

}  // namespace detail

// Base of any shared node whose last release may free a long chain of others (list
// cells, document nodes): its destruction joins the same queue as the lazy cells',
// so a chain mixing nodes and cells is freed in constant stack.
using IterativelyFreed = detail::LazyCellBase;

// ---------------------------------------------------------------------------
// Lazy
// ---------------------------------------------------------------------------

template <class T>
class Lazy {
  static_assert(!std::is_reference_v<T> && !std::is_const_v<T>);

  // A cell moves from Pending to Running (one thread computes) to Ready or Failed,
  // and never back.
  class Cell : public detail::LazyCellBase {
   public:
    Cell() noexcept {}
    ~Cell() override {
      switch (state_.load(std::memory_order_relaxed)) {
        case Ready: value_.~T(); break;
        case Failed: error_.~exception_ptr(); break;
        default: break;
      }
    }

    const T& force() {
      State s = state_.load(std::memory_order_acquire);
      if (s == Ready) return value_;
      if (s != Failed) s = evaluate(s);
      if (s == Failed) std::rethrow_exception(error_);
      return value_;
    }
    bool evaluated() const noexcept { return state_.load(std::memory_order_acquire) == Ready; }

   private:
    enum State : std::uint8_t { Pending, Running, Ready, Failed };

    // Runs the closure, stores the result in value_, and drops the closure.
    virtual void compute(void* value) = 0;

    State evaluate(State s) {
      if (s == Pending && state_.compare_exchange_strong(s, Running, std::memory_order_acq_rel)) {
        runner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        State result = Ready;
        try {
          compute(&value_);
        } catch (...) {
          new (&error_) std::exception_ptr(std::current_exception());
          result = Failed;
        }
        state_.store(result, std::memory_order_release);
        state_.notify_all();
        return result;
      }
      if (s == Running && runner_.load(std::memory_order_relaxed) == std::this_thread::get_id())
        throw FatalError("<<loop>>");
      while ((s = state_.load(std::memory_order_acquire)) == Running)
        state_.wait(Running, std::memory_order_acquire);
      return s;
    }

    std::atomic<State> state_{Pending};
    std::atomic<std::thread::id> runner_{};
    union {
      T value_;
      std::exception_ptr error_;
    };
  };

  // A pending computation f(), or f(self) for a value defined in terms of itself.
  template <class F, bool givenSelf>
  class Thunk final : public Cell {
   public:
    explicit Thunk(F f) { new (&f_) F(std::move(f)); }
    ~Thunk() override {
      if (live_) f_.~F();
    }

   private:
    void compute(void* value) override {
      if constexpr (givenSelf)
        new (value) T(f_(Lazy(Ref<Cell>::share(this))));
      else
        new (value) T(f_());
      // The closure may hold large captures (other cells among them); they are
      // no longer needed once the value is known.
      live_ = false;
      f_.~F();
    }
    union {
      F f_;
    };
    bool live_ = true;
  };

 public:
  using value_type = T;

  // A ready value, stored inline.
  Lazy(const T& value) : rep_(std::in_place_index<0>, value) {}
  Lazy(T&& value) : rep_(std::in_place_index<0>, std::move(value)) {}
  template <class... Args>
  explicit Lazy(std::in_place_t, Args&&... args)
      : rep_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  // A pending computation: `f()` runs when the value is first forced.
  template <class F>
    requires std::is_invocable_r_v<T, F&>
  static Lazy defer(F f) {
    return Lazy(Ref<Cell>::adopt(new Thunk<std::decay_t<F>, false>(std::move(f))));
  }

  // A value defined in terms of itself: `f(self)` runs when the value is first
  // forced, with `self` the very cell being computed. f may pass self on to
  // computations that force it later; forcing it during f raises "<<loop>>". A
  // result that keeps self inside it keeps the cell alive for good.
  template <class F>
    requires std::is_invocable_r_v<T, F&, const Lazy&>
  static Lazy fix(F f) {
    return Lazy(Ref<Cell>::adopt(new Thunk<std::decay_t<F>, true>(std::move(f))));
  }

  // The value, computing it if needed. Rethrows, on every call, the exception the
  // computation raised.
  const T& force() const {
    if (const T* v = std::get_if<0>(&rep_)) return *v;
    const Ref<Cell>& cell = std::get<1>(rep_);
    if (!cell) [[unlikely]]
      throw FatalError("support::Lazy: use of a value that was moved from");
    return cell->force();
  }
  const T& operator*() const { return force(); }
  const T* operator->() const { return &force(); }

  // True when forcing would not run anything (the value is known).
  bool evaluated() const noexcept {
    return rep_.index() == 0 || (std::get<1>(rep_) && std::get<1>(rep_)->evaluated());
  }

  // Copies of one Lazy are the same object; so are the ready values of a type with
  // an identity of its own. Equal values made apart are not.
  friend bool ptrEq(const Lazy& a, const Lazy& b) noexcept {
    if (a.rep_.index() != b.rep_.index()) return false;
    if (a.rep_.index() == 1) return std::get<1>(a.rep_) == std::get<1>(b.rep_);
    if constexpr (HasIdentity<T>)
      return ptrEq(std::get<0>(a.rep_), std::get<0>(b.rep_));
    else
      return false;
  }

 private:
  explicit Lazy(Ref<Cell> cell) : rep_(std::in_place_index<1>, std::move(cell)) {}

  std::variant<T, Ref<Cell>> rep_;
};

// The value type of T, looking through one Lazy: both Lazy<int> and int give int.
template <class T>
struct Unlazy {
  using type = T;
};
template <class T>
struct Unlazy<Lazy<T>> {
  using type = T;
};
template <class T>
using UnlazyT = typename Unlazy<T>::type;

// Forces a value when it is lazy and hands other values through: for code that
// must evaluate what it stores, whatever it stores.
template <class T>
const T& evaluate(const Lazy<T>& x) {
  return x.force();
}
template <class T>
const T& evaluate(const T& x) noexcept {
  return x;
}

}  // namespace support
