// The mirror of a document and its text form. Mirrors are built one node at a time
// as they are read; the text form walks them with an explicit stack of pending
// pieces, so a deep document is written without deep recursion.
#include "Docwell/Internal/Debug.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Docwell::Internal::Debug::core {

namespace dc = Internal::core;

// Turns a document into a tree of mirrors and writes that tree as constructor-style text. diagnose
// only sets up a deferred node; its document node is evaluated when the mirror is forced, and its
// children are deferred in the same way. Function nodes have no structure to show, so they are
// applied to the caller's samples, which all levels share. showDiag forces each mirror as it
// reaches it, so writing the text drives whatever part of the tree has not yet been computed.
DiagRef diagnose(std::shared_ptr<const Samples> samples, const dc::DocRef& d) {
  // The closure owns its share of the samples and its own document handle, so the mirror can be
  // forced after the caller's arguments are gone.
  return DiagRef::defer([samples = std::move(samples), d]() -> std::shared_ptr<const DiagNode> {
    const dc::Node& n = dc::node(d);
    auto out = std::make_shared<DiagNode>();
    out->kind = n.kind;
    switch (n.kind) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Line: break;
      case DocKind::Char: out->ch = static_cast<const dc::CharNode&>(n).ch; break;
      case DocKind::Text: {
        const auto& t = static_cast<const dc::TextNode&>(n);
        out->number = t.length;
        out->text = t.text;
        break;
      }
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union: {
        const auto& p = static_cast<const dc::PairNode&>(n);
        // Both sides stay deferred, so building a pair evaluates neither. A Union keeps both
        // alternatives, since no layout choice is made here.
        out->children = {diagnose(samples, p.first), diagnose(samples, p.second)};
        break;
      }
      case DocKind::Nest: {
        const auto& p = static_cast<const dc::NestNode&>(n);
        out->number = p.increment;
        out->children = {diagnose(samples, p.doc)};
        break;
      }
      case DocKind::Annotated: {
        const auto& p = static_cast<const dc::AnnotatedNode&>(n);
        out->ann = p.ann;
        out->children = {diagnose(samples, p.doc)};
        break;
      }
      case DocKind::Column:
      case DocKind::Nesting: {
        // Held by value because the deferred samples below call it later, without going back to
        // this node.
        const dc::IntFn f = static_cast<const dc::IntFnNode&>(n).fn;
        const auto& ks = n.kind == DocKind::Column ? samples->columns : samples->nestings;
        // Each sample pairs its input with a deferred result: samples 0 and 80 give two entries,
        // and f(0) runs only when the first mirror is forced. The inner force unwraps the mirror
        // that diagnose returns, since the deferral must yield a node.
        for (std::int64_t k : ks)
          out->intSamples.emplace_back(
              k, DiagRef::defer([samples, f, k] { return diagnose(samples, f(k)).force(); }));
        break;
      }
      case DocKind::WithPageWidth: {
        const dc::PageWidthFn f = static_cast<const dc::PageWidthNode&>(n).fn;
        for (const PageWidth& w : samples->pageWidths)
          out->widthSamples.emplace_back(
              w, DiagRef::defer([samples, f, w] { return diagnose(samples, f(w)).force(); }));
        break;
      }
    }
    return out;
  });
}

namespace {

const char* kindName(DocKind k) {
  switch (k) {
    case DocKind::Fail: return "Fail";
    case DocKind::Empty: return "Empty";
    case DocKind::Char: return "Char";
    case DocKind::Text: return "Text";
    case DocKind::Line: return "Line";
    case DocKind::FlatAlt: return "FlatAlt";
    case DocKind::Cat: return "Cat";
    case DocKind::Nest: return "Nest";
    case DocKind::Union: return "Union";
    case DocKind::Column: return "Column";
    case DocKind::WithPageWidth: return "WithPageWidth";
    case DocKind::Nesting: return "Nesting";
    case DocKind::Annotated: return "Annotated";
  }
  // Reached only for a value outside the cases above; without a default, compilers that check enum
  // switches can report a missing kind.
  return "";
}

// A piece still to write: literal text, a mirror at a precedence, or an annotation.
struct Piece {
  // Used only when ann and diag are both null; ann is tested first, then diag.
  std::string text;
  const DiagRef* diag = nullptr;
  int prec = 0;
  const AnnBox* ann = nullptr;
};

}  // namespace

void showDiag(std::string& out, int prec, const DiagRef& d,
              void (*annotation)(std::string&, const AnnBox&)) {
  // The pieces of the text in reverse order; the mirrors they point to are held by
  // d's nodes, which d keeps alive.
  std::vector<Piece> pending;
  pending.push_back(Piece{{}, &d, prec, nullptr});
  std::vector<Piece> parts;
  while (!pending.empty()) {
    // Moved out before the pop, because the pushes at the end of the loop may reallocate the
    // stack.
    Piece piece = std::move(pending.back());
    pending.pop_back();
    if (piece.ann) {
      annotation(out, *piece.ann);
      continue;
    }
    if (!piece.diag) {
      out.append(piece.text);
      continue;
    }
    const DiagNode& n = *piece.diag->force();
    // Kinds without fields are written bare and never take parentheses, even as arguments.
    if (n.kind == DocKind::Fail || n.kind == DocKind::Empty || n.kind == DocKind::Line) {
      out.append(kindName(n.kind));
      continue;
    }
    // Decides whether this node needs parentheses as an argument, giving text such as Nest 2 (Cat
    // Empty Line).
    const bool paren = piece.prec > support::appPrec;
    if (paren) out.push_back('(');
    out.append(kindName(n.kind));
    out.push_back(' ');
    // The fields in order; pushed reversed below.
    parts.clear();
    std::string field;
    switch (n.kind) {
      case DocKind::Char: support::showsPrec(field, support::appArgPrec, n.ch); break;
      case DocKind::Text:
        support::showsPrec(field, support::appArgPrec, n.number);
        field.push_back(' ');
        support::showsPrec(field, support::appArgPrec, n.text->text);
        break;
      case DocKind::Nest:
        support::showsPrec(field, support::appArgPrec, n.number);
        field.push_back(' ');
        parts.push_back(Piece{{}, &n.children[0], support::appArgPrec, nullptr});
        break;
      case DocKind::Annotated:
        // Kept as a piece because the callback appends straight to out, so it must run only after
        // the text before it is written.
        parts.push_back(Piece{{}, nullptr, 0, n.ann.get()});
        parts.push_back(Piece{" ", nullptr, 0, nullptr});
        parts.push_back(Piece{{}, &n.children[0], support::appArgPrec, nullptr});
        break;
      case DocKind::Column:
      case DocKind::Nesting:
      case DocKind::WithPageWidth: {
        parts.push_back(Piece{"[", nullptr, 0, nullptr});
        const std::size_t count =
            n.kind == DocKind::WithPageWidth ? n.widthSamples.size() : n.intSamples.size();
        for (std::size_t k = 0; k < count; ++k) {
          // The separator travels with the opening parenthesis, giving [(0,Empty),(80,Line)] for
          // two samples and [] for none.
          std::string sample = k ? ",(" : "(";
          if (n.kind == DocKind::WithPageWidth)
            support::showsPrec(sample, 0, n.widthSamples[k].first);
          else
            support::showsPrec(sample, 0, n.intSamples[k].first);
          sample.push_back(',');
          parts.push_back(Piece{std::move(sample), nullptr, 0, nullptr});
          // Both branches are lvalues of one type, so this names the element inside the node and
          // its address stays valid on the stack.
          const DiagRef& mirror =
              n.kind == DocKind::WithPageWidth ? n.widthSamples[k].second : n.intSamples[k].second;
          parts.push_back(Piece{{}, &mirror, 0, nullptr});
          parts.push_back(Piece{")", nullptr, 0, nullptr});
        }
        parts.push_back(Piece{"]", nullptr, 0, nullptr});
        break;
      }
      default:  // FlatAlt, Cat, Union
        parts.push_back(Piece{{}, &n.children[0], support::appArgPrec, nullptr});
        parts.push_back(Piece{" ", nullptr, 0, nullptr});
        parts.push_back(Piece{{}, &n.children[1], support::appArgPrec, nullptr});
        break;
    }
    // Leading scalar fields go in front of the child pieces; kinds that leave field empty skip
    // this.
    if (!field.empty()) parts.insert(parts.begin(), Piece{std::move(field), nullptr, 0, nullptr});
    if (paren) parts.push_back(Piece{")", nullptr, 0, nullptr});
    // For parts A, space, B the stack receives B, space, A. A is popped first, and its own pieces
    // land above the space, so A is finished before B starts.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_back(std::move(*it));
  }
}

}  // namespace Docwell::Internal::Debug::core
