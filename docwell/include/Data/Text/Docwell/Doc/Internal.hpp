// Data/Text/Docwell/Doc/Internal.hpp: the second path of Docwell/Internal.hpp. It defines nothing
// of its own: Data::Text::Docwell::Doc::Internal is Docwell::Internal under another name. Page:
// docs/docwell.md.
#pragma once

#include "Docwell/Internal.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
