// Docwell.hpp: module Docwell, the document core in one include: every name of
// Docwell/Internal.hpp offered in namespace Docwell. It defines nothing of its own; the
// renderers keep their own modules (Docwell/Render/...). Page: docs/docwell.md.
//
//   Docwell::Doc<Docwell::Void> d =
//       Docwell::group(Docwell::unsafeTextWithoutNewlines("hello") + Docwell::line());
#pragma once

#include "Docwell/Internal.hpp"

namespace Docwell {

using namespace Docwell::Internal;

}  // namespace Docwell
