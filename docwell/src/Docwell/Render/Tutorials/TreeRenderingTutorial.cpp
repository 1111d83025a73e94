// Docwell.Render.Tutorials.TreeRenderingTutorial: the example HTML renderer on the
// tree form.
#include "Docwell/Render/Tutorials/TreeRenderingTutorial.hpp"

#include <string>

namespace Docwell::Render::Tutorials::TreeRenderingTutorial {

std::string encloseInTagFor(const SimpleHtml& a, const std::string& x) {
  auto [open, close] = detail::tagsOf(a);
  return open + x + close;
}

std::string renderTree(const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>& t) {
  return Util::SimpleDocTree::renderSimplyDecorated<std::string>(
      [](const std::string& s) { return s; }, encloseInTagFor, t);
}

std::string render(const Internal::SimpleDocStream<SimpleHtml>& s) {
  return renderTree(Util::SimpleDocTree::treeForm(s));
}

}  // namespace Docwell::Render::Tutorials::TreeRenderingTutorial
