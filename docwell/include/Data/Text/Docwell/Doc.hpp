// Data/Text/Docwell/Doc.hpp: the second path of Docwell.hpp. It defines nothing of its own:
// Data::Text::Docwell::Doc is Docwell under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
