// Rewriting the annotations of documents and of laid-out streams. Every rewrite is
// lazy: a rewritten part is computed when first read, so a layout that visits only
// part of a document rewrites only that part. Runs of removed annotations and of
// skipped stream elements are passed over in a loop.
#include <memory>
#include <optional>
#include <utility>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/Util/Panic.hpp"

namespace Docwell::Internal::core {

using support::Ref;

namespace {

// Each public function here wraps its input in a deferred part that captures the shared callback,
// and a worker function later produces one node or one cell whose remaining parts are deferred in
// the same way. Documents pass through rewritten and rewriteNode; streams pass through three pairs
// of a Run and a Deferred function. Of these, alterRun also carries a stack that matches pops to
// pushes. Callbacks are held by shared_ptr because the deferred parts outlive the call that made
// them.
DocRef rewriteNode(const std::shared_ptr<const AnnRewrite>& re, DocRef d);

DocRef rewritten(const std::shared_ptr<const AnnRewrite>& re, DocRef d) {
  return DocRef::defer([re, d = std::move(d)] { return rewriteNode(re, d).force(); });
}

// Annotated b1 (Annotated b2 (... inner)) for the annotations left in `rest`, each
// level built when read.
DocRef nestedAnnotations(AnnList rest, DocRef inner) {
  // With b2, b3 left in rest this reads as Annotated b2 (Annotated b3 inner). One reading takes
  // one step of rest, so later annotations are not computed until the level that holds them is
  // read.
  return DocRef::defer([rest = std::move(rest), inner = std::move(inner)] {
    const auto* cell = rest.step();
    // An exhausted list adds no node: this level stands for inner itself.
    if (!cell) return inner.force();
    return annotatedDoc(cell->head, nestedAnnotations(cell->tail, inner)).force();
  });
}

DocRef rewriteNode(const std::shared_ptr<const AnnRewrite>& re, DocRef d) {
  for (;;) {
    const Node& n = node(d);
    switch (n.kind) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
      // Leaves hold neither annotations nor subdocuments, so the node is shared, not copied.
      case DocKind::Line: return d;
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union: {
        const auto& p = static_cast<const PairNode&>(n);
        return pairDoc(n.kind, rewritten(re, p.first), rewritten(re, p.second));
      }
      case DocKind::Nest: {
        const auto& p = static_cast<const NestNode&>(n);
        return nestDoc(p.increment, rewritten(re, p.doc));
      }
      case DocKind::Column:
      case DocKind::Nesting: {
        // The function is copied out because n belongs to d, which may be gone when a layout calls
        // the new node. Its result can be rewritten only then, since it depends on v.
        IntFn f = static_cast<const IntFnNode&>(n).fn;
        return intFnDoc(n.kind, [re, f](std::int64_t v) { return rewritten(re, f(v)); });
      }
      case DocKind::WithPageWidth: {
        PageWidthFn f = static_cast<const PageWidthNode&>(n).fn;
        return pageWidthDoc([re, f](const PageWidth& w) { return rewritten(re, f(w)); });
      }
      case DocKind::Annotated: {
        const auto& a = static_cast<const AnnotatedNode&>(n);
        // The callback may answer with several annotations, and the first becomes the outermost.
        // For Annotated a doc, an answer of x, y gives Annotated x (Annotated y doc'), where doc'
        // is the rewritten doc; an empty answer leaves just doc'.
        AnnList bs = (*re)(a.ann);
        const auto* first = bs.step();
        if (first)
          return annotatedDoc(first->head, nestedAnnotations(first->tail, rewritten(re, a.doc)));
        // No annotation left: the node is its rewritten document.
        DocRef inner = a.doc;
        // The subdocument was copied to inner first because a lives in a node that d alone may
        // own, and this assignment can free it.
        d = std::move(inner);
        continue;
      }
    }
  }
}

Element sameElement(const Element& e) { return e; }

StreamRef unAnnotateRun(StreamRef s);
StreamRef unAnnotateDeferred(StreamRef s) {
  return StreamRef::defer([s = std::move(s)] { return unAnnotateRun(s); });
}
StreamRef unAnnotateRun(StreamRef s) {
  for (;;) {
    const auto* n = s.step();
    // A list that ends without a terminal element stays one that does so; no SEmpty is added.
    if (!n) return StreamRef();
    switch (n->head.kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty: return s;
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: {
        // The tail needs its own reference before s is replaced, since n points into the cell that
        // s may be the last to hold.
        StreamRef rest = n->tail;
        s = std::move(rest);
        continue;
      }
      // Push a, SChar, Pop, SEmpty comes out as SChar, SEmpty. The search for the next kept
      // element waits until the tail is read.
      default: return StreamRef::cons(sameElement(n->head), unAnnotateDeferred(n->tail));
    }
  }
}

StreamRef reAnnotateRun(const std::shared_ptr<const AnnMap>& f, const StreamRef& s);
StreamRef reAnnotateDeferred(const std::shared_ptr<const AnnMap>& f, StreamRef s) {
  return StreamRef::defer([f, s = std::move(s)] { return reAnnotateRun(f, s); });
}
// Each element read gives exactly one cell, so no skipping loop is needed. Pops carry no
// annotation to map and take the default branch.
StreamRef reAnnotateRun(const std::shared_ptr<const AnnMap>& f, const StreamRef& s) {
  const auto* n = s.step();
  if (!n) return StreamRef();
  switch (n->head.kind) {
    case StreamKind::SFail:
    case StreamKind::SEmpty: return s;
    case StreamKind::SAnnPush:
      return StreamRef::cons(Element{StreamKind::SAnnPush, 0, 0, {}, (*f)(n->head.ann)},
                             reAnnotateDeferred(f, n->tail));
    default: return StreamRef::cons(sameElement(n->head), reAnnotateDeferred(f, n->tail));
  }
}

// The open regions of alterAnnotationsS, innermost first.
using RemovalStack = support::LazyList<AnnotationRemoval>;

StreamRef alterRun(const std::shared_ptr<const AnnAlter>& f, StreamRef s, RemovalStack open);
StreamRef alterDeferred(const std::shared_ptr<const AnnAlter>& f, StreamRef s, RemovalStack open) {
  return StreamRef::defer(
      [f, s = std::move(s), open = std::move(open)] { return alterRun(f, s, open); });
}
// The stack has one entry for each push still unmatched, telling its pop whether to stay. If f
// drops a and turns b into c, then Push a, Push b, SText, Pop, Pop becomes Push c, SText, Pop: the
// first pop finds DontRemove and is kept, the second finds Remove and vanishes.
StreamRef alterRun(const std::shared_ptr<const AnnAlter>& f, StreamRef s, RemovalStack open) {
  for (;;) {
    const auto* n = s.step();
    if (!n) return StreamRef();
    StreamRef rest;
    switch (n->head.kind) {
      case StreamKind::SFail:
      case StreamKind::SEmpty: return s;
      case StreamKind::SAnnPush: {
        std::optional<Ref<const AnnBox>> b = (*f)(n->head.ann);
        if (b)
          return StreamRef::cons(
              Element{StreamKind::SAnnPush, 0, 0, {}, std::move(*b)},
              alterDeferred(f, n->tail, RemovalStack::cons(AnnotationRemoval::DontRemove, open)));
        // A dropped push still needs its entry; without it, the matching pop would consume the
        // entry of the region outside.
        open = RemovalStack::cons(AnnotationRemoval::Remove, std::move(open));
        rest = n->tail;
        break;
      }
      case StreamKind::SAnnPop: {
        const auto* top = open.step();
        // A pop with no open push has no entry to consult, so an unbalanced stream ends in a
        // panic.
        if (!top) Docwell::Render::Util::Panic::panicPeekedEmpty();
        const bool removed = top->head == AnnotationRemoval::Remove;
        // The flag and the tail are taken out before open changes, because top points into the
        // cell that open holds.
        RemovalStack below = top->tail;
        if (!removed)
          return StreamRef::cons(sameElement(n->head), alterDeferred(f, n->tail, std::move(below)));
        open = std::move(below);
        rest = n->tail;
        break;
      }
      default:
        return StreamRef::cons(sameElement(n->head), alterDeferred(f, n->tail, std::move(open)));
    }
    // Only dropped pushes and pops get here. The old cell is released now that rest holds what
    // follows it.
    s = std::move(rest);
  }
}

}  // namespace

DocRef alterAnnotations(std::shared_ptr<const AnnRewrite> re, const DocRef& d) {
  return rewritten(re, d);
}

StreamRef unAnnotateS(const StreamRef& s) { return unAnnotateDeferred(s); }

StreamRef reAnnotateS(std::shared_ptr<const AnnMap> f, const StreamRef& s) {
  return reAnnotateDeferred(f, s);
}

StreamRef alterAnnotationsS(std::shared_ptr<const AnnAlter> f, const StreamRef& s) {
  // The walk starts outside every region, so the stack is empty.
  return alterDeferred(f, s, RemovalStack());
}

}  // namespace Docwell::Internal::core
