// Docwell/Render/Util/parts/Append.hpp: appending a piece of output in place (part of
// modules Docwell.Render.Util.SimpleDocTree and Docwell.Render.Util.StackMachine).
#pragma once

#include <string>
#include <type_traits>

#include "support/Capabilities.hpp"

namespace Docwell::Render::Util::detail {

// out <> piece, in place for a string so that a long output is not copied per piece.
template <class Out>
void appendTo(Out& out, const Out& piece) {
  if constexpr (std::is_same_v<Out, std::string>)
    out += piece;
  else
    out = support::mappend(out, piece);
}

}  // namespace Docwell::Render::Util::detail
