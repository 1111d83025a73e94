// Data/Text/Docwell/Doc/Render/Util/Panic.hpp: the second path of Docwell/Render/Util/Panic.hpp.
// It defines nothing of its own: Data::Text::Docwell::Doc::Render::Util::Panic is
// Docwell::Render::Util::Panic under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/Util/Panic.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
