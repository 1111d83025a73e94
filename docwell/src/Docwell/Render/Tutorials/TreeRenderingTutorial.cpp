// Docwell.Render.Tutorials.TreeRenderingTutorial: the example HTML renderer on the
// tree form.
#include "Docwell/Render/Tutorials/TreeRenderingTutorial.hpp"

#include <string>
#include <vector>

#include "Docwell/Render/Util/parts/Append.hpp"

namespace Docwell::Render::Tutorials::TreeRenderingTutorial {

std::string encloseInTagFor(const SimpleHtml& a, const std::string& x) {
  auto [open, close] = detail::tagsOf(a);
  return open + x + close;
}

// The text encloseInTagFor gives region by region, written in one pass into one
// string: a region's opening tag when it is entered, its closing tag once its content
// is written. Nesting costs neither call stack nor a copy of the inner text per level.
std::string renderTree(const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>& t) {
  using Util::SimpleDocTree::TreeKind;
  struct Pending {
    const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>* tree;  // written when set,
    std::string close;                                           // else this tag
  };
  std::string out;
  std::vector<Pending> pending{{&t, {}}};
  while (!pending.empty()) {
    Pending p = std::move(pending.back());
    pending.pop_back();
    if (!p.tree) {
      out += p.close;
      continue;
    }
    const auto& n = *p.tree;
    switch (n.kind) {
      case TreeKind::STEmpty: break;
      case TreeKind::STChar: out += Util::detail::characterText(n.ch); break;
      case TreeKind::STText: out += n.text; break;
      case TreeKind::STLine:
        out += '\n';
        out += Internal::textSpaces(n.number);
        break;
      case TreeKind::STAnn: {
        auto [open, close] = detail::tagsOf(*n.ann);
        out += open;
        pending.push_back({nullptr, std::move(close)});
        pending.push_back({&n.children.front(), {}});
        break;
      }
      case TreeKind::STConcat:
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
          pending.push_back({&*it, {}});
        break;
    }
  }
  return out;
}

std::string render(const Internal::SimpleDocStream<SimpleHtml>& s) {
  return renderTree(Util::SimpleDocTree::treeForm(s));
}

}  // namespace Docwell::Render::Tutorials::TreeRenderingTutorial
