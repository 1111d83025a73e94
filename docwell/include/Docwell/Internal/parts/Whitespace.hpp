// Docwell/Internal/parts/Whitespace.hpp: removeTrailingWhitespace, the pass between
// layout and rendering that drops the spaces at the ends of lines (part of module
// Docwell.Internal; include <Docwell/Internal.hpp>).
#pragma once

#include "Docwell/Internal/parts/Types.hpp"

namespace Docwell::Internal {

namespace core {
[[nodiscard]] StreamRef removeTrailingWhitespace(const StreamRef& s);
}

// s rendering to the same text, except that outside annotated regions the spaces
// (U+0020 only) at the end of a line or of the stream are dropped and lines left
// empty lose their indentation; every line break stays. Spaces in front of an
// SAnnPush stay, and a region is copied untouched up to its matching SAnnPop. The
// result is computed as it is read; the pass reads ahead only across one run of
// spaces and line breaks. An SAnnPop with no open region raises support::FatalError
// "Tried skipping spaces in unannotated data! Please report this as a bug in
// 'docwell'." when that point is read; an SFail is passed on, the withheld spaces
// before it dropped.
template <class A>
[[nodiscard]] SimpleDocStream<A> removeTrailingWhitespace(const SimpleDocStream<A>& s) {
  return SimpleDocStream<A>(core::removeTrailingWhitespace(s.core()));
}

}  // namespace Docwell::Internal
