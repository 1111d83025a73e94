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
// computation is one block from the thread's cell pool holding the closure and, later,
// the result (a closure no larger than the value shares its storage). Forcing a
// computed cell is one load; the first force runs the closure through one virtual
// call. A long chain of pending cells (each closure holding the next) is destroyed
// iteratively.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

#include "support/CellPool.hpp"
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

// Base of every lazy cell, whatever its value type, and of the other shared nodes of
// the lazy layer: the count of owners, a word of evaluation state, and what the
// iterative destruction needs. Cells come from the per-thread pool
// (support/CellPool.hpp). The header is one word: while a cell waits in the
// destruction queue below, nobody owns it any longer, and the same word links it to
// the next waiting cell (keeping its state in the link's low bits).
class LazyCellBase : public cellpool::Pooled {
 public:
  LazyCellBase() noexcept {}
  LazyCellBase(const LazyCellBase&) = delete;
  LazyCellBase& operator=(const LazyCellBase&) = delete;
  virtual ~LazyCellBase() = default;

  // The count of owners, as Ref uses it (support/Ref.hpp).
  void retain() const noexcept { header_.live.refs.retain(); }
  bool releaseIsLast() const noexcept { return header_.live.refs.releaseIsLast(); }
  bool unique() const noexcept { return header_.live.refs.unique(); }
  static void destroyRef(const LazyCellBase* cell) noexcept;

 protected:
  // The evaluation state of a lazy cell (unused by other nodes).
  std::atomic<std::uint32_t>& lazyState() const noexcept { return header_.live.state; }

 private:
  struct Live {
    RefCount refs;
    std::atomic<std::uint32_t> state{0};
  };
  union Header {
    Header() noexcept : live() {}
    Live live;
    std::uintptr_t queued;  // the next cell to free, with this cell's state in bits 0-2
  };
  static_assert(sizeof(Header) == 8 && alignof(std::max_align_t) >= 8);
  mutable Header header_;
};

// Cells whose last owner goes away while another cell is being destroyed on this
// thread are queued here instead of being destroyed recursively; the outermost
// destruction drains the queue. So destroying a chain of a million cells needs a
// constant amount of stack. (One thread-local object, so that a destruction looks up
// the thread's storage once.)
struct FreeQueue {
  std::uintptr_t cells;  // the first queued cell, 0 for none
  bool draining;
};
inline thread_local constinit FreeQueue freeQueue{0, false};

inline void LazyCellBase::destroyRef(const LazyCellBase* cell) noexcept {
  FreeQueue& q = freeQueue;
  if (q.draining) {
    const std::uintptr_t state = cell->header_.live.state.load(std::memory_order_relaxed);
    cell->header_.queued = q.cells | state;
    q.cells = reinterpret_cast<std::uintptr_t>(cell);
    return;
  }
  q.draining = true;
  delete cell;
  while (q.cells != 0) {
    const auto* next = reinterpret_cast<const LazyCellBase*>(q.cells);
    const std::uintptr_t link = next->header_.queued;
    q.cells = link & ~std::uintptr_t{7};
    // The destructor reads the state: the header becomes a count and state again.
    new (&next->header_.live) Live{};
    next->header_.live.state.store(static_cast<std::uint32_t>(link & 7), std::memory_order_relaxed);
    delete next;
  }
  q.draining = false;
}

// A number for the calling thread, never 0, that a running cell records so that the
// thread that computes it can tell a self-reference from a wait on another thread.
// Numbers are 29 bits wide: they repeat only after 2^29 threads have asked for one.
inline constinit std::atomic<std::uint32_t> threadsNumbered{0};
inline thread_local constinit std::uint32_t threadNumber = 0;
[[gnu::noinline]] inline std::uint32_t numberThisThread() noexcept {
  std::uint32_t n;
  do n = threadsNumbered.fetch_add(1, std::memory_order_relaxed) & 0x1fffffffu;
  while (n == 0);
  return threadNumber = n;
}
inline std::uint32_t thisThreadNumber() noexcept {
  const std::uint32_t n = threadNumber;
  return n != 0 ? n : numberThisThread();
}

// One step of a wait for another thread: a spin at first, then yields, then sleeps
// that double up to a millisecond.
inline void pause(unsigned round) {
  if (round < 64) return;
  if (round < 96) {
    std::this_thread::yield();
    return;
  }
  const unsigned shift = round - 96 < 10 ? round - 96 : 10;
  std::this_thread::sleep_for(std::chrono::microseconds(1u << shift));
}

// A cell computed at most once: it moves from Pending to Running (one thread
// computes) to a final state, and never back. The state word holds the state in its
// low three bits and, while Running, the number of the computing thread above them.
// compute() runs once, stores its result or failure in the cell, and returns the
// final state.
class OnceCell : public LazyCellBase {
 public:
  enum : std::uint32_t { Pending = 0, Ready = 1, Failed = 2, Running = 3, Empty = 4, Forward = 5 };

  std::uint32_t acquiredState() const noexcept {
    return lazyState().load(std::memory_order_acquire);
  }
  std::uint32_t state() const noexcept { return lazyState().load(std::memory_order_relaxed); }
  bool settled() const noexcept {
    const std::uint32_t s = acquiredState();
    return s != Pending && (s & 7) != Running;
  }

 protected:
  virtual std::uint32_t compute() noexcept = 0;

  // Brings a cell seen in state s to its final state. One compare-and-swap claims the
  // computation; its result is published with a plain release store. A thread that
  // finds the cell running elsewhere waits by polling, in steps that grow from a spin
  // to a millisecond's sleep: waits are rare and the uncontended path then needs no
  // second atomic write and no wake-up call.
  std::uint32_t evaluate(std::uint32_t s) {
    const std::uint32_t me = thisThreadNumber();
    if (s == Pending && lazyState().compare_exchange_strong(s, Running | (me << 3),
                                                            std::memory_order_acquire,
                                                            std::memory_order_acquire)) {
      const std::uint32_t result = compute();
      lazyState().store(result, std::memory_order_release);
      return result;
    }
    if ((s & 7) == Running && (s >> 3) == me) throw FatalError("<<loop>>");
    for (unsigned round = 0; (s & 7) == Running; ++round) {
      pause(round);
      s = acquiredState();
    }
    return s;
  }

  // The same for a cell that no other thread can reach: the caller holds the only
  // reference, in a place only it reads. Nobody can claim the cell under it, so the
  // claim is a plain store.
  std::uint32_t evaluateAlone(std::uint32_t s) {
    if (s != Pending) return evaluate(s);
    lazyState().store(Running | (thisThreadNumber() << 3), std::memory_order_relaxed);
    const std::uint32_t result = compute();
    lazyState().store(result, std::memory_order_release);
    return result;
  }
};

// Where a pending cell keeps its closure K: in the room its result takes later when
// the closure fits there (it is gone before the result is made), else beside it.
template <class K, std::size_t RoomSize, std::size_t RoomAlign, bool resultMovesFreely>
class ClosureSlot {
 public:
  static constexpr bool inRoom = sizeof(K) <= RoomSize && alignof(K) <= RoomAlign &&
                                 resultMovesFreely;

  K* get(void* room) noexcept {
    if constexpr (inRoom)
      return std::launder(static_cast<K*>(room));
    else
      return &own_.k;
  }

  // Drops a closure when it goes out of scope.
  struct Drop {
    K& k;
    ~Drop() { k.~K(); }
  };

 private:
  struct Own {
    Own() noexcept {}
    ~Own() {}
    union {
      K k;
    };
  };
  struct None {};
  [[no_unique_address]] std::conditional_t<inRoom, None, Own> own_;
};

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

  // A computed cell: Pending until forced, then Ready with the value or Failed with
  // the stored exception.
  class Cell : public detail::OnceCell {
   public:
    ~Cell() override {
      switch (state()) {
        case Ready: value_.~T(); break;
        case Failed: error_.~exception_ptr(); break;
        default: break;
      }
    }

    const T& force() {
      const std::uint32_t s = acquiredState();
      if (s == Ready) [[likely]]
        return value_;
      return forceSlow(s);
    }
    bool evaluated() const noexcept { return acquiredState() == Ready; }

   protected:
    Cell() noexcept {}

    // Room for the value, the stored failure, or a closure that fits in their place.
    union {
      T value_;
      std::exception_ptr error_;
      void* room_;
    };
    static constexpr std::size_t roomSize =
        std::max({sizeof(T), sizeof(std::exception_ptr), sizeof(void*)});
    static constexpr std::size_t roomAlign =
        std::max({alignof(T), alignof(std::exception_ptr), alignof(void*)});

   private:
    [[gnu::noinline]] const T& forceSlow(std::uint32_t s) {
      if (s != Failed) s = this->evaluate(s);
      if (s == Failed) std::rethrow_exception(error_);
      return value_;
    }
  };

  // A pending computation f(), or f(self) for a value defined in terms of itself. A
  // closure no larger than the value lives in the value's room, and gives it up when
  // it has run; a larger one has its own.
  template <class F, bool givenSelf>
  class Thunk final : public Cell {
    // The value is built beside a closure kept in its room, then moved in.
    using Slot = detail::ClosureSlot<F, Cell::roomSize, Cell::roomAlign,
                                     std::is_nothrow_move_constructible_v<T>>;
    static constexpr bool inRoom = Slot::inRoom;

   public:
    explicit Thunk(F&& f) { new (closure()) F(std::move(f)); }
    ~Thunk() override {
      if (this->state() == Cell::Pending) closure()->~F();
    }

   private:
    F* closure() noexcept { return slot_.get(&this->room_); }

    T call(F& f) {
      if constexpr (givenSelf)
        return T(f(Lazy(Ref<Cell>::share(this))));
      else
        return T(f());
    }

    std::uint32_t compute() noexcept override {
      F& f = *closure();
      // The closure may hold large captures (other cells among them); they are no
      // longer needed once the value is known.
      using Drop = typename Slot::Drop;
      try {
        if constexpr (inRoom) {
          T v = [&] {
            Drop drop{f};
            return call(f);
          }();
          new (&this->value_) T(std::move(v));
        } else {
          Drop drop{f};
          new (&this->value_) T(call(f));
        }
        return Cell::Ready;
      } catch (...) {
        new (&this->error_) std::exception_ptr(std::current_exception());
        return Cell::Failed;
      }
    }

    [[no_unique_address]] Slot slot_;
  };

 public:
  using value_type = T;

  // A ready value, stored inline.
  Lazy(const T& value) : value_(value) {}
  Lazy(T&& value) : value_(std::move(value)) {}
  template <class... Args>
  explicit Lazy(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}

  // g++ 12 reports reading the kind of a handle held in a disengaged std::optional
  // (which is never read) as "may be used uninitialized"; the copies and moves are
  // exempted from that warning.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  Lazy(const Lazy& other)
    requires std::is_copy_constructible_v<T>
      : pending_(other.pending_) {
    if (pending_)
      new (&cell_) Ref<Cell>(other.cell_);
    else
      new (&value_) T(other.value_);
  }
  Lazy(Lazy&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : pending_(other.pending_) {
    if (pending_)
      new (&cell_) Ref<Cell>(std::move(other.cell_));
    else
      new (&value_) T(std::move(other.value_));
  }
  ~Lazy() { destroy(); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  // The old contents are let go only after the source is in: the source may be part
  // of what only this handle keeps alive (`x = field of the node x holds`).
  Lazy& operator=(const Lazy& other)
    requires std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>
  {
    if (pending_ == other.pending_) {
      // The element's own assignment, which copies the source first.
      if (pending_)
        cell_ = other.cell_;
      else
        value_ = other.value_;
    } else {
      replace(Lazy(other));
    }
    return *this;
  }
  Lazy& operator=(Lazy&& other) noexcept(std::is_nothrow_move_constructible_v<T> &&
                                            std::is_nothrow_move_assignable_v<T>) {
    if (pending_ == other.pending_) {
      if (pending_)
        cell_ = std::move(other.cell_);
      else
        value_ = std::move(other.value_);
    } else {
      replace(std::move(other));
    }
    return *this;
  }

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
    if (!pending_) [[likely]]
      return value_;
    Cell* cell = cell_.get();
    if (!cell) [[unlikely]]
      throw FatalError("support::Lazy: use of a value that was moved from");
    return cell->force();
  }
  const T& operator*() const { return force(); }
  const T* operator->() const { return &force(); }

  // True when forcing would not run anything (the value is known).
  bool evaluated() const noexcept {
    return !pending_ || (cell_ && cell_->evaluated());
  }

  // Copies of one Lazy are the same object; so are the ready values of a type with
  // an identity of its own. Equal values made apart are not.
  friend bool ptrEq(const Lazy& a, const Lazy& b) noexcept {
    if (a.pending_ != b.pending_) return false;
    if (a.pending_) return a.cell_ == b.cell_;
    if constexpr (HasIdentity<T>)
      return ptrEq(a.value_, b.value_);
    else
      return false;
  }

 private:
  explicit Lazy(Ref<Cell> cell) noexcept : cell_(std::move(cell)), pending_(true) {}

  void destroy() noexcept {
    if (pending_)
      cell_.~Ref();
    else
      value_.~T();
  }
  // Takes the contents of `source` (of the other kind) in place of this handle's. The
  // old contents go once the new are in; a value whose move raises leaves this handle
  // moved-from (forcing it raises) and the exception passes on.
  void replace(Lazy&& source) {
    const Lazy old(std::move(*this));
    destroy();
    if (source.pending_) {
      new (&cell_) Ref<Cell>(std::move(source.cell_));
      pending_ = true;
      return;
    }
    try {
      new (&value_) T(std::move(source.value_));
      pending_ = false;
    } catch (...) {
      new (&cell_) Ref<Cell>();
      pending_ = true;
      throw;
    }
  }

  union {
    T value_;
    Ref<Cell> cell_;
  };
  bool pending_ = false;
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
