// support/Unit.hpp: the unit type, the one value that carries no information.
//
// Hash sets store it as the value of every entry; the text form writes it "()".
//
//   support::Unit u;
//   assert(u == support::Unit{});
#pragma once

#include <compare>

namespace support {

struct Unit {
  friend constexpr bool operator==(Unit, Unit) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(Unit, Unit) noexcept = default;
};

inline constexpr Unit unit{};

}  // namespace support
