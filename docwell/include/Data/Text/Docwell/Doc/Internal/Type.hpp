// Data/Text/Docwell/Doc/Internal/Type.hpp: the second path of Docwell/Internal/Type.hpp. It
// defines nothing of its own: Data::Text::Docwell::Doc::Internal::Type is Docwell::Internal::Type
// under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Internal/Type.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
