// Helpers shared by the boxed-array tests.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Data/Primitive/Array.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"

// The largest single allocation made while a watch is open, seen through the
// sanitizer runtime's allocation hook (the test build runs under AddressSanitizer;
// without a sanitizer runtime the hook is absent, allocationsWatched() is false and
// largestAllocation reports 0).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

namespace prim_test {

inline std::atomic<bool> watching{false};
inline std::atomic<std::size_t> largest{0};
inline void onAllocate(const volatile void*, std::size_t bytes) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (bytes > seen && !largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
  }
}
inline void onFree(const volatile void*) {}
inline bool allocationsWatched() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
  return installed;
}
// The largest allocation f makes.
inline std::size_t largestAllocation(const std::function<void()>& f) {
  (void)allocationsWatched();
  largest = 0;
  watching = true;
  f();
  watching = false;
  return largest;
}

// The message of the FatalError that f raises, or "(nothing raised)".
inline std::string fatal(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::FatalError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// The elements of an array of deferred values, each forced, in position order.
template <class T>
std::vector<T> forced(const Data::Primitive::Array::Array<support::Lazy<T>>& a) {
  std::vector<T> out;
  for (const auto& x : a) out.push_back(x.force());
  return out;
}

// A single-pass range over the given elements, as a stream is: each cell is handed
// out once, so a second walk finds the range at its end. `taken` counts the cells
// stepped past.
template <class T>
class Stream {
 public:
  explicit Stream(std::vector<T> xs) : xs_(std::move(xs)) {}
  class iterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(Stream* s) : s_(s) {}
    T operator*() const { return s_->xs_[s_->at_]; }
    iterator& operator++() {
      ++s_->at_;
      ++s_->taken;
      return *this;
    }
    void operator++(int) { ++*this; }
    // Only a walk meets the end: an iterator is at the end when its stream is.
    friend bool operator==(const iterator& a, const iterator& b) {
      return a.atEnd() == b.atEnd();
    }

   private:
    bool atEnd() const { return s_ == nullptr || s_->at_ >= s_->xs_.size(); }
    Stream* s_ = nullptr;
  };
  iterator begin() { return iterator(this); }
  iterator end() { return iterator(); }
  std::size_t taken = 0;

 private:
  std::vector<T> xs_;
  std::size_t at_ = 0;
};

}  // namespace prim_test
