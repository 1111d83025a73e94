// Docwell/Internal/parts/Annotations.hpp: adding, rewriting and removing the
// annotations of documents and of laid-out streams (part of module
// Docwell.Internal; include <Docwell/Internal.hpp>).
//
//   Doc<int> d = annotate(1, Text(2, "hi"));
//   Doc<std::string> s = reAnnotate([](int n) { return std::to_string(n); }, d);
//   Doc<Void> plain = unAnnotate(d);
//
// Every rewrite is lazy: a rewritten part of a document, or an element of a
// rewritten stream, is computed when first read, so rewriting an alternative that a
// layout never visits costs nothing. A function annotation is called when the node
// or element that needs its result is built; reAnnotate and reAnnotateS defer even
// that until the new annotation itself is read. The functions of Column,
// WithPageWidth and Nesting nodes are wrapped, never called, by a rewrite.
//
// `<$` (every annotation replaced by one value) is `replace`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Internal/parts/Types.hpp"
#include "support/Capabilities.hpp"
#include "support/LazyList.hpp"

namespace Docwell::Internal {

// An entry of the stack of open regions that alterAnnotationsS keeps: whether the
// region's push was removed (so its pop goes too) or kept.
enum class AnnotationRemoval : std::uint8_t { Remove, DontRemove };

namespace core {
using AnnRef = support::Ref<const AnnBox>;
using AnnList = support::LazyList<AnnRef>;
using AnnRewrite = std::function<AnnList(const AnnRef&)>;
using AnnMap = std::function<AnnRef(const AnnRef&)>;
using AnnAlter = std::function<std::optional<AnnRef>(const AnnRef&)>;

[[nodiscard]] DocRef alterAnnotations(std::shared_ptr<const AnnRewrite> re, const DocRef& d);
[[nodiscard]] StreamRef unAnnotateS(const StreamRef& s);
[[nodiscard]] StreamRef reAnnotateS(std::shared_ptr<const AnnMap> f, const StreamRef& s);
[[nodiscard]] StreamRef alterAnnotationsS(std::shared_ptr<const AnnAlter> f, const StreamRef& s);
}  // namespace core

namespace detail {

template <class B>
core::AnnRef boxAnnotation(B b) {
  return core::AnnRef(support::makeRef<AnnOf<B>>(std::move(b)));
}

// A box whose annotation is f(the annotation in `from`), computed when first read.
template <class A, class F, class B = std::remove_cvref_t<std::invoke_result_t<const F&, const A&>>>
core::AnnRef mappedAnnotation(const std::shared_ptr<const F>& f, const core::AnnRef& from) {
  return core::AnnRef(support::makeRef<AnnOf<B>>(
      support::Lazy<B>::defer([f, from] { return B((*f)(annotationIn<A>(*from))); })));
}

// The annotation lists a rewriting function may return: a std::vector, or a
// support::LazyList read one cell at a time as the nested nodes are built.
template <class R>
struct AnnotationList;
template <class B>
struct AnnotationList<std::vector<B>> {
  using type = B;
  static core::AnnList boxes(const std::vector<B>& bs) {
    core::AnnList out;
    for (auto it = bs.rbegin(); it != bs.rend(); ++it)
      out = core::AnnList::cons(boxAnnotation(*it), std::move(out));
    return out;
  }
};
template <class B>
struct AnnotationList<support::LazyList<B>> {
  using type = B;
  static core::AnnList boxes(const support::LazyList<B>& bs) {
    return bs.map([](const B& b) { return boxAnnotation(b); });
  }
};

template <class F, class A>
using RewriteResult = std::remove_cvref_t<std::invoke_result_t<const F&, const A&>>;

}  // namespace detail

// ---------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------

// The Annotated node of a and d; neither is examined.
template <class A, class Y>
  requires(std::is_same_v<Y, A> || std::is_same_v<Y, Void>)
[[nodiscard]] Doc<A> annotate(A a, const Doc<Y>& d) { return Annotated(std::move(a), d); }

// d with every Annotated a x replaced by Annotated b1 (Annotated b2 (... x')) for the
// list b1..bn that re gives for a (b1 outermost), or by x' alone for an empty list;
// x' is x rewritten. re returns a std::vector<B> or a support::LazyList<B>.
template <class A, class F, class R = detail::RewriteResult<F, A>,
          class B = typename detail::AnnotationList<R>::type>
  requires(!std::is_same_v<A, Void>)
[[nodiscard]] Doc<B> alterAnnotations(F re, const Doc<A>& d) {
  auto fn = std::make_shared<const core::AnnRewrite>([re = std::move(re)](const core::AnnRef& a) {
    return detail::AnnotationList<R>::boxes(re(annotationIn<A>(*a)));
  });
  return Doc<B>(core::alterAnnotations(std::move(fn), d.core()));
}

// d with every annotation a replaced by f(a), computed when first read.
template <class A, class F, class B = detail::RewriteResult<F, A>>
  requires(!std::is_same_v<A, Void>)
[[nodiscard]] Doc<B> reAnnotate(F f, const Doc<A>& d) {
  auto shared = std::make_shared<const F>(std::move(f));
  auto fn = std::make_shared<const core::AnnRewrite>([shared](const core::AnnRef& a) {
    return core::AnnList::cons(detail::mappedAnnotation<A>(shared, a), core::AnnList());
  });
  return Doc<B>(core::alterAnnotations(std::move(fn), d.core()));
}

// d without its Annotated nodes (each replaced by its rewritten document); a
// document of every annotation type.
template <class A>
[[nodiscard]] Doc<Void> unAnnotate(const Doc<A>& d) {
  static const auto none =
      std::make_shared<const core::AnnRewrite>([](const core::AnnRef&) { return core::AnnList(); });
  return Doc<Void>(core::alterAnnotations(none, d.core()));
}

// d with every annotation replaced by x (`<$`); the Annotated nodes stay where they are.
template <class B, class A>
  requires(!std::is_same_v<A, Void>)
[[nodiscard]] Doc<B> replace(B x, const Doc<A>& d) {
  const core::AnnList one =
      core::AnnList::cons(detail::boxAnnotation(std::move(x)), core::AnnList());
  auto fn = std::make_shared<const core::AnnRewrite>([one](const core::AnnRef&) { return one; });
  return Doc<B>(core::alterAnnotations(std::move(fn), d.core()));
}

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

// s without its SAnnPush and SAnnPop elements; a stream of every annotation type.
template <class A>
[[nodiscard]] SimpleDocStream<Void> unAnnotateS(const SimpleDocStream<A>& s) {
  return SimpleDocStream<Void>(core::unAnnotateS(s.core()));
}

// s with every pushed annotation a replaced by f(a), computed when first read.
template <class A, class F, class B = detail::RewriteResult<F, A>>
  requires(!std::is_same_v<A, Void>)
[[nodiscard]] SimpleDocStream<B> reAnnotateS(F f, const SimpleDocStream<A>& s) {
  auto shared = std::make_shared<const F>(std::move(f));
  auto fn = std::make_shared<const core::AnnMap>(
      [shared](const core::AnnRef& a) { return detail::mappedAnnotation<A>(shared, a); });
  return SimpleDocStream<B>(core::reAnnotateS(std::move(fn), s.core()));
}

// s with every pushed annotation replaced by x (`<$`).
template <class B, class A>
  requires(!std::is_same_v<A, Void>)
[[nodiscard]] SimpleDocStream<B> replace(B x, const SimpleDocStream<A>& s) {
  const core::AnnRef one = detail::boxAnnotation(std::move(x));
  auto fn = std::make_shared<const core::AnnMap>([one](const core::AnnRef&) { return one; });
  return SimpleDocStream<B>(core::reAnnotateS(std::move(fn), s.core()));
}

// s with each region's annotation a replaced by f(a) (a std::optional<B>); a region
// whose f(a) is empty loses its push and its matching pop, its contents stay. A pop
// without an open region raises panicPeekedEmpty when that element is read.
template <class A, class F, class R = detail::RewriteResult<F, A>, class B = typename R::value_type>
  requires(!std::is_same_v<A, Void> && std::is_same_v<R, std::optional<B>>)
[[nodiscard]] SimpleDocStream<B> alterAnnotationsS(F f, const SimpleDocStream<A>& s) {
  auto fn = std::make_shared<const core::AnnAlter>(
      [f = std::move(f)](const core::AnnRef& a) -> std::optional<core::AnnRef> {
        std::optional<B> b = f(annotationIn<A>(*a));
        if (!b) return std::nullopt;
        return detail::boxAnnotation(std::move(*b));
      });
  return SimpleDocStream<B>(core::alterAnnotationsS(std::move(fn), s.core()));
}

}  // namespace Docwell::Internal

// fmap of documents is reAnnotate; of streams, reAnnotateS.
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Functor<Docwell::Internal::Doc<A>> {
  template <class F>
  static auto fmap(F f, const Docwell::Internal::Doc<A>& d) {
    return Docwell::Internal::reAnnotate(std::move(f), d);
  }
};
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Functor<Docwell::Internal::SimpleDocStream<A>> {
  template <class F>
  static auto fmap(F f, const Docwell::Internal::SimpleDocStream<A>& s) {
    return Docwell::Internal::reAnnotateS(std::move(f), s);
  }
};
