// support/SharedFunction.hpp: the one function that many deferred applications call
// (the pending elements of a lazy map, say), as each of them keeps it.
//
// A function that is trivially copyable, at most two pointers wide and callable as
// const (a function pointer, a lambda without captures or with one or two references)
// is copied into each holder: cheaper than the two count updates a shared copy costs
// per holder, and an empty one takes no room, so a small closure around it can still
// fit a deferred cell's own storage. Any other function is one counted copy that every
// holder points to, so a function with state of its own has one state for all of them.
//
//   const support::SharedFunction<F, const T&> fn(std::move(f));
//   cells.push_back(support::Lazy<U>::defer([fn, x] { return fn(x); }));
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "support/Ref.hpp"

namespace support {

template <class F, class... Args>
class SharedFunction {
  static constexpr bool copied = std::is_trivially_copyable_v<F> &&
                                 sizeof(F) <= 2 * sizeof(void*) &&
                                 std::is_invocable_v<const F&, const Args&...>;
  struct Shared : RefCounted {
    explicit Shared(F&& g) : f(std::move(g)) {}
    F f;
  };
  using Held = std::conditional_t<copied, F, Ref<Shared>>;

 public:
  explicit SharedFunction(F f) : held_(make(std::move(f))) {}

  template <class... Xs>
  decltype(auto) operator()(Xs&&... xs) const {
    if constexpr (copied)
      return std::invoke(held_, std::forward<Xs>(xs)...);
    else
      return std::invoke(held_->f, std::forward<Xs>(xs)...);
  }

 private:
  static Held make(F&& f) {
    if constexpr (copied)
      return Held(std::move(f));
    else
      return Ref<Shared>::adopt(new Shared(std::move(f)));
  }

  [[no_unique_address]] Held held_;
};

}  // namespace support
