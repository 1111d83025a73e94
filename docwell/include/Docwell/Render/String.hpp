// Docwell/Render/String.hpp: module Docwell.Render.String, a laid-out stream to a
// std::string. Page: docs/docwell.md.
#pragma once

#include <string>

#include "Docwell/Internal.hpp"

namespace Docwell::Render::String {

// The characters of s (renderShowS with an empty tail). An SFail in s raises the
// uncaught-failure panic.
template <class A>
[[nodiscard]] std::string renderString(const Internal::SimpleDocStream<A>& s) {
  return Internal::renderShowS(s)("");
}

}  // namespace Docwell::Render::String
