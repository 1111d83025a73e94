// support/Ref.hpp: intrusive, atomically counted shared ownership.
//
// Persistent structures share their nodes and cells between values; a Ref is one
// owner of such an object. The count lives in the object (RefCounted), so a Ref is
// one pointer wide and copying it is one atomic increment.
//
//   struct Node : support::RefCounted { int x; };
//   support::Ref<Node> a = support::makeRef<Node>(), b = a;   // one Node, two owners
//   assert(a.get() == b.get());
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace support {

// An atomic count of owners, 1 for the first owner when made.
class RefCount {
 public:
  constexpr RefCount() noexcept = default;
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;

  void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last owner; the caller then destroys the object. A count
  // of 1 seen by an owner is its own, and nobody else can add to it: the last release
  // then needs no atomic write (which would stall on a line not yet in the cache).
  bool releaseIsLast() const noexcept {
    return refs_.load(std::memory_order_acquire) == 1 ||
           refs_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  // True when the caller holds the only reference (so it may write in place, or take
  // the contents).
  bool unique() const noexcept { return refs_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<std::uint32_t> refs_{1};
};

// The base of an object shared through Refs. The count starts at 1 for the Ref that
// makeRef / Ref::adopt hands out. Objects with static storage may be
// constant-initialised with a count of 1 that is never released, which makes them
// immortal.
class RefCounted : public RefCount {
 public:
  constexpr RefCounted() noexcept = default;

 protected:
  ~RefCounted() = default;
};

// Destroys an object whose last Ref went away: `delete`, unless the type has its own
// teardown (a kind switch instead of a virtual destructor, or iterative destruction),
// which it declares as a static member `destroyRef(const T*)`.
template <class T>
void refDestroy(T* p) noexcept {
  if constexpr (requires { T::destroyRef(p); })
    T::destroyRef(p);
  else
    delete p;
}

template <class T>
class Ref {
 public:
  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  Ref(const Ref& o) noexcept : p_(o.p_) {
    if (p_) p_->retain();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*> Ref(Ref<U> o)
  noexcept : p_(o.release()) {}
  ~Ref() { reset(); }

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  // `r = {}` and `r = nullptr` release through reset(): clang 14 skips destroying the
  // by-value parameter of the assignment above when it is made from `{}`, which left
  // the released object counted once too often.
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Takes over a reference the caller already owns (a fresh object's initial count).
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Shares an object that someone else owns (adds a reference).
  static Ref share(T* p) noexcept {
    if (p) p->retain();
    return adopt(p);
  }
  // Gives up ownership without releasing; the caller now owns the reference.
  T* release() noexcept { return std::exchange(p_, nullptr); }

  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr); p && p->releaseIsLast()) refDestroy(p);
  }

  T* get() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
  return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace support
