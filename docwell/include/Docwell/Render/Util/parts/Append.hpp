// Docwell/Render/Util/parts/Append.hpp: appending a piece of output in place and the
// text of one character (part of modules Docwell.Render.Util.SimpleDocTree and
// Docwell.Render.Util.StackMachine).
#pragma once

#include <string>
#include <type_traits>

#include "Docwell/Internal.hpp"
#include "support/Capabilities.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Render::Util::detail {

// out <> piece, in place for a string so that a long output is not copied per piece.
template <class Out>
void appendTo(Out& out, const Out& piece) {
  if constexpr (std::is_same_v<Out, std::string>)
    out += piece;
  else
    out = support::mappend(out, piece);
}

// The UTF-8 text of one character as a laid-out stream stores it (U+FFFD for a code
// point that is not a scalar value).
[[nodiscard]] inline std::string characterText(char32_t ch) {
  std::string c;
  support::appendUtf8(c, Internal::core::textCharacter(ch));
  return c;
}

}  // namespace Docwell::Render::Util::detail
