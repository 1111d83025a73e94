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
// A stream handed over (typically a layout's result) is freed as it is written, so
// rendering a long layout keeps only the current part of it in memory.
template <class A>
[[nodiscard]] std::string renderString(Internal::SimpleDocStream<A>&& s) {
  Internal::core::StreamRef rest = s.core();
  s = Internal::SimpleDocStream<A>(Internal::core::StreamRef());
  std::string out;
  Internal::core::renderShowS(std::move(rest), {}, out);
  return out;
}

}  // namespace Docwell::Render::String
