// Data/Text/Docwell/Doc/Util.hpp: the second path of Docwell/Util.hpp. It defines nothing of its
// own: Data::Text::Docwell::Doc::Util is Docwell::Util under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Util.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
