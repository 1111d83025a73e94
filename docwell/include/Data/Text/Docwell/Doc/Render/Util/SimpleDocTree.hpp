// Data/Text/Docwell/Doc/Render/Util/SimpleDocTree.hpp: the second path of
// Docwell/Render/Util/SimpleDocTree.hpp. It defines nothing of its own:
// Data::Text::Docwell::Doc::Render::Util::SimpleDocTree is Docwell::Render::Util::SimpleDocTree
// under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/Util/SimpleDocTree.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
