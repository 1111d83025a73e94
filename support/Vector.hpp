// support/Vector.hpp: the immutable boxed vector, a slice (offset and length) of a
// shared array of deferred elements, with its functor, fold and traversal capabilities.
//
//   auto v = support::Vector<int>::fromList({1, 2, 3, 4});
//   auto tail = v.slice(1, 3);                  // shares v's array: 2, 3, 4
//   int x = tail.at(0);                         // 2, forced
//   support::Vector<int>::Builder b(2);         // two slots, written then frozen
//   b.write(0, 7);
//   b.write(1, support::Lazy<int>::defer([] { return 8; }));
//   auto w = std::move(b).freeze();             // no copy of the slots
//
// Elements are support::Lazy<T>: index() and iteration hand them out as stored, not
// forced. A slice shares the array of the vector it was cut from; every builder, and so
// every fromList, fmap and traversal result, owns a fresh array (sameArray tells).
// Out-of-range indices and slices, negative sizes and freezing a builder with a slot
// never written raise support::FatalError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/Capabilities.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"

namespace support {

template <class T>
class Vector {
  // n slots of Lazy<T> in one block; all of them constructed once a Builder freezes.
  struct Slots : RefCounted {
    explicit Slots(std::int64_t n)
        : data(
              static_cast<Lazy<T>*>(::operator new(sizeof(Lazy<T>) * static_cast<std::size_t>(n)))),
          size(n) {}
    ~Slots() {
      for (std::int64_t i = 0; i < size; ++i) data[i].~Lazy<T>();
      ::operator delete(data);
    }
    Lazy<T>* data;
    std::int64_t size;
  };

 public:
  using value_type = T;
  using const_iterator = const Lazy<T>*;

  // Allocates n slots, lets the caller write each one (in any order, a slot written
  // twice keeps the later element) and freezes them into a vector without copying.
  class Builder {
   public:
    explicit Builder(std::int64_t n) {
      if (n < 0) throw FatalError("support::Vector::Builder: negative length " + std::to_string(n));
      if (n > 0) {
        slots_ = new Slots(n);
        slots_->size = 0;  // nothing constructed yet; set back to n by freeze()
        written_.assign(static_cast<std::size_t>(n), false);
      }
      n_ = n;
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder() {
      if (!slots_) return;
      for (std::int64_t i = 0; i < n_; ++i)
        if (written_[static_cast<std::size_t>(i)]) slots_->data[i].~Lazy<T>();
      ::operator delete(slots_->data);
      slots_->data = nullptr;
      delete slots_;
    }

    [[nodiscard]] std::int64_t length() const noexcept { return n_; }

    void write(std::int64_t i, Lazy<T> x) {
      if (i < 0 || i >= n_) outOfBounds("support::Vector::Builder::write", i, n_);
      const auto slot = static_cast<std::size_t>(i);
      if (written_[slot]) {
        slots_->data[i] = std::move(x);
      } else {
        new (&slots_->data[i]) Lazy<T>(std::move(x));
        written_[slot] = true;
        ++count_;
      }
    }

    // The vector of the written slots; every slot must have been written.
    [[nodiscard]] Vector freeze() && {
      if (count_ != n_) {
        std::int64_t i = 0;
        while (written_[static_cast<std::size_t>(i)]) ++i;
        throw FatalError("support::Vector::Builder::freeze: slot " + std::to_string(i) +
                         " was never written");
      }
      Vector v;
      if (slots_) {
        slots_->size = n_;
        v.slots_ = Ref<Slots>::adopt(std::exchange(slots_, nullptr));
      }
      v.length_ = n_;
      return v;
    }

   private:
    Slots* slots_ = nullptr;
    std::vector<bool> written_;
    std::int64_t n_ = 0;
    std::int64_t count_ = 0;
  };

  Vector() = default;

  [[nodiscard]] static Vector fromList(std::initializer_list<T> xs) { return fromRange(xs); }
  // From any sized range of T or Lazy<T>, in order.
  template <class Range>
  [[nodiscard]] static Vector fromList(const Range& xs) {
    return fromRange(xs);
  }

  [[nodiscard]] std::int64_t length() const noexcept { return length_; }
  [[nodiscard]] bool null() const noexcept { return length_ == 0; }
  // Where the slice starts in its array.
  [[nodiscard]] std::int64_t offset() const noexcept { return offset_; }

  // Element i (from 0 at the slice's start), as stored.
  [[nodiscard]] const Lazy<T>& index(std::int64_t i) const {
    if (i < 0 || i >= length_) outOfBounds("support::Vector::index", i, length_);
    return slots_->data[offset_ + i];
  }
  [[nodiscard]] const Lazy<T>& operator[](std::int64_t i) const { return index(i); }
  // Element i, forced.
  [[nodiscard]] const T& at(std::int64_t i) const { return index(i).force(); }
  // Element i without the bounds check; i must be in [0, length()).
  [[nodiscard]] const Lazy<T>& unsafeIndex(std::int64_t i) const noexcept {
    return slots_->data[offset_ + i];
  }

  // The n elements from i, sharing this vector's array.
  [[nodiscard]] Vector slice(std::int64_t i, std::int64_t n) const {
    if (i < 0 || n < 0 || i > length_ || n > length_ - i)
      throw FatalError("support::Vector::slice: slice (" + std::to_string(i) + ", " +
                       std::to_string(n) + ") out of bounds for length " + std::to_string(length_));
    Vector v = *this;
    v.offset_ = offset_ + i;
    v.length_ = n;
    if (n == 0) v = Vector();
    return v;
  }

  [[nodiscard]] const_iterator begin() const noexcept {
    return slots_ ? slots_->data + offset_ : nullptr;
  }
  [[nodiscard]] const_iterator end() const noexcept { return begin() + length_; }

  // Whether a and b are slices of one array (empty vectors have none).
  [[nodiscard]] friend bool sameArray(const Vector& a, const Vector& b) noexcept {
    return a.slots_ && a.slots_ == b.slots_;
  }

  // Equal lengths and equal forced elements.
  friend bool operator==(const Vector& a, const Vector& b) requires std::equality_comparable<T> {
    if (a.length_ != b.length_) return false;
    for (std::int64_t i = 0; i < a.length_; ++i)
      if (!(a.unsafeIndex(i).force() == b.unsafeIndex(i).force())) return false;
    return true;
  }

 private:
  template <class Range>
  static Vector fromRange(const Range& xs) {
    Builder b(static_cast<std::int64_t>(std::size(xs)));
    std::int64_t i = 0;
    for (const auto& x : xs) b.write(i++, Lazy<T>(x));
    return std::move(b).freeze();
  }

  [[noreturn]] static void outOfBounds(const char* where, std::int64_t i, std::int64_t n) {
    throw FatalError(std::string(where) + ": index " + std::to_string(i) +
                     " out of bounds for length " + std::to_string(n));
  }

  Ref<Slots> slots_;
  std::int64_t offset_ = 0;
  std::int64_t length_ = 0;
};

namespace detail {

// The traversal of a vector with positions: g(i, stored element i) gives an action;
// the actions combine left to right with liftA2Lazy (so a decided context stops
// calling g) and each result is copied into its own fresh vector.
template <class T, class G>
auto traverseVector(G& g, const Vector<T>& v) {
  using GB = std::remove_cvref_t<std::invoke_result_t<G&, std::int64_t, const Lazy<T>&>>;
  using A = Applicative<GB>;
  using R = typename A::value_type;
  using B = UnlazyT<R>;
  using Gathered = typename A::template rebind<SnocList<R>>;

  Gathered acc = A::pure(SnocList<R>{});
  for (std::int64_t i = 0; i < v.length(); ++i)
    acc = liftA2Lazy(Snoc{}, acc, [&g, &v, i] { return GB(std::invoke(g, i, v.unsafeIndex(i))); });
  return Applicative<Gathered>::fmap(
      [](const SnocList<R>& list) {
        typename Vector<B>::Builder out(static_cast<std::int64_t>(list.size()));
        std::int64_t i = 0;
        list.forEach([&](const R& r) { out.write(i++, Lazy<B>(r)); });
        return std::move(out).freeze();
      },
      acc);
}

template <class T>
struct VectorSlots {
  static const Vector<T>& of(const Vector<T>& v) { return v; }
};

}  // namespace detail

// fmap stores f(element) deferred: it runs, and fails, when the element is first used.
template <class T>
struct Functor<Vector<T>> {
  template <class F>
  static Vector<detail::ResultOf<F, T>> fmap(F f, const Vector<T>& v) {
    using B = detail::ResultOf<F, T>;
    auto shared = std::make_shared<F>(std::move(f));
    typename Vector<B>::Builder out(v.length());
    for (std::int64_t i = 0; i < v.length(); ++i)
      out.write(i, Lazy<B>::defer([shared, x = v.unsafeIndex(i)] {
                  return B(std::invoke(*shared, x.force()));
                }));
    return std::move(out).freeze();
  }
};

// The folds hand out the stored elements (Lazy<T>), as the other containers with
// deferred elements do.
template <class T>
struct Foldable<Vector<T>>
    : detail::FoldableFromElements<Vector<T>, Lazy<T>, detail::VectorSlots<T>> {};

// f(stored element) gives an action; the actions run in index order.
template <class T>
struct Traversable<Vector<T>> {
  template <class F>
  static auto traverse(F f, const Vector<T>& v) {
    auto g = [&f](std::int64_t, const Lazy<T>& x) { return std::invoke(f, x); };
    return detail::traverseVector(g, v);
  }
};

}  // namespace support
