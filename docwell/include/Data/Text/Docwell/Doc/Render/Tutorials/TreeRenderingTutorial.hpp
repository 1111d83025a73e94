// Data/Text/Docwell/Doc/Render/Tutorials/TreeRenderingTutorial.hpp: the second path of
// Docwell/Render/Tutorials/TreeRenderingTutorial.hpp. It defines nothing of its own:
// Data::Text::Docwell::Doc::Render::Tutorials::TreeRenderingTutorial is
// Docwell::Render::Tutorials::TreeRenderingTutorial under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/Tutorials/TreeRenderingTutorial.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
