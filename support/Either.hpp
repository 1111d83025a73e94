// support/Either.hpp: a value that is one of two meaningful alternatives.
//
// Either<L, R> holds a Left L or a Right R; both sides carry a result (by custom
// Right is the finished or expected one). Absence alone is std::optional instead.
//
//   auto r = support::Either<std::string, int>::Right(3);
//   if (r.isRight()) use(r.right());
//   assert(r != support::Either<std::string, int>::Left("stopped"));
#pragma once

#include <utility>
#include <variant>

namespace support {

template <class L, class R>
class Either {
 public:
  static Either Left(L value) { return Either(std::in_place_index<0>, std::move(value)); }
  static Either Right(R value) { return Either(std::in_place_index<1>, std::move(value)); }

  bool isLeft() const noexcept { return v_.index() == 0; }
  bool isRight() const noexcept { return v_.index() == 1; }

  // The side's value; asking for the side that is not there is a programming error
  // (std::bad_variant_access).
  const L& left() const { return std::get<0>(v_); }
  const R& right() const { return std::get<1>(v_); }

  // Equal when both are on the same side with equal values.
  friend bool operator==(const Either& a, const Either& b) { return a.v_ == b.v_; }

 private:
  template <std::size_t I, class X>
  Either(std::in_place_index_t<I> side, X&& x) : v_(side, std::forward<X>(x)) {}

  std::variant<L, R> v_;
};

}  // namespace support
