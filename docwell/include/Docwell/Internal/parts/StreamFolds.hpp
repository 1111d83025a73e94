// Docwell/Internal/parts/StreamFolds.hpp: a laid-out stream seen as the sequence of
// its annotations (those of its SAnnPush elements, in stream order, up to SFail or
// SEmpty): folds, queries and the traversal (part of module Docwell.Internal; include
// <Docwell/Internal.hpp>).
//
//   int total = sum(layoutPretty(defaultLayoutOptions(), doc));   // annotations added up
//   support::LazyList<int> anns = toList(stream);                  // read as far as used
//
// Names: a trailing prime of the strict variants is the suffix `Strict` (foldlStrict,
// foldrStrict, foldMapStrict). foldr passes its accumulator as a support::Lazy<B>
// that walks on only when forced, so a step that ignores it ends the fold; the
// other folds pass plain values. Queries that can answer early (null, elem, foldr,
// toList, a foldMap whose monoid can decide from its left operand) read the stream
// only as far as their answer needs. The empty-structure errors are
// support::FatalError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Internal/parts/AnnotationFolds.hpp"
#include "Docwell/Internal/parts/Annotations.hpp"
#include "Docwell/Internal/parts/Types.hpp"
#include "support/Capabilities.hpp"
#include "support/LazyList.hpp"

namespace Docwell::Internal {

namespace detail {

// The cell of the next SAnnPush at or after s, or nullptr at the end of the stream.
inline const core::StreamRef::Node* nextPush(const core::StreamRef& s) {
  for (const auto* n = s.step(); n; n = n->tail.step()) {
    const StreamKind k = n->head.kind;
    if (k == StreamKind::SFail || k == StreamKind::SEmpty) return nullptr;
    if (k == StreamKind::SAnnPush) return n;
  }
  return nullptr;
}

// Calls visit(annotation) in stream order until it returns false.
template <class A, class Visit>
void eachAnnotation(const SimpleDocStream<A>& s, Visit visit) {
  for (const auto* n = nextPush(s.core()); n; n = nextPush(n->tail))
    if (!visit(annotationIn<A>(*n->head.ann))) return;
}

// The annotations as a sequence for the shared folds.
template <class A>
auto annotationsOf(const SimpleDocStream<A>& s) {
  return [&s](auto visit) { eachAnnotation(s, std::move(visit)); };
}

template <class A, class F, class Z>
Z foldrFrom(const std::shared_ptr<const F>& f, const std::shared_ptr<const Z>& z,
            const core::StreamRef& s) {
  const auto* n = nextPush(s);
  if (!n) return *z;
  const core::StreamRef rest = n->tail;
  auto later = support::Lazy<Z>::defer([f, z, rest] { return foldrFrom<A, F, Z>(f, z, rest); });
  return Z((*f)(annotationIn<A>(*n->head.ann), later));
}

template <class M, class A, class F>
M foldMapFrom(const F& f, const core::StreamRef& s) {
  const auto* n = nextPush(s);
  if (!n) return support::Monoid<M>::mempty();
  const core::StreamRef rest = n->tail;
  return support::mappendLazy<M>([&] { return M(f(annotationIn<A>(*n->head.ann))); },
                                 [&] { return foldMapFrom<M, A>(f, rest); });
}

}  // namespace detail

// f(a1, f(a2, ... f(ak, z))) with f(annotation, support::Lazy<B> rest); the rest is
// folded only when f forces it.
template <class A, class F, class Z>
[[nodiscard]] Z foldr(F f, Z z, const SimpleDocStream<A>& s) {
  return detail::foldrFrom<A, F, Z>(std::make_shared<const F>(std::move(f)),
                                    std::make_shared<const Z>(std::move(z)), s.core());
}

// The same value with f(annotation, B), from the last annotation back.
template <class A, class F, class Z>
[[nodiscard]] Z foldrStrict(F f, Z z, const SimpleDocStream<A>& s) {
  return detail::folds::foldrStrict<A>(detail::annotationsOf(s), f, std::move(z));
}

// f(... f(f(z, a1), a2) ..., ak), each step computed before the next; foldl and
// foldlStrict coincide.
template <class A, class F, class Z>
[[nodiscard]] Z foldlStrict(F f, Z z, const SimpleDocStream<A>& s) {
  return detail::folds::foldlStrict<A>(detail::annotationsOf(s), f, std::move(z));
}
template <class A, class F, class Z>
[[nodiscard]] Z foldl(F f, Z z, const SimpleDocStream<A>& s) {
  return foldlStrict(std::move(f), std::move(z), s);
}

// f(a1) <> (f(a2) <> (... <> mempty)) in the monoid M; a monoid with its own lazy
// combination stops reading once its result is decided.
template <class M, class A, class F>
[[nodiscard]] M foldMap(F f, const SimpleDocStream<A>& s) {
  if constexpr (support::HasLazyMappend<M>) {
    return detail::foldMapFrom<M, A>(f, s.core());
  } else {
    return detail::folds::foldMapStrict<M, A>(detail::annotationsOf(s), f);
  }
}

// ((mempty <> f(a1)) <> f(a2)) ..., each step computed before the next.
template <class M, class A, class F>
[[nodiscard]] M foldMapStrict(F f, const SimpleDocStream<A>& s) {
  return detail::folds::foldMapStrict<M, A>(detail::annotationsOf(s), f);
}

// The annotations combined in their own monoid.
template <class A>
[[nodiscard]] A fold(const SimpleDocStream<A>& s) {
  return foldMap<A>([](const A& a) { return a; }, s);
}

// f(a1, f(a2, ... f(ak-1, ak))); one annotation is returned without calling f.
template <class A, class F>
[[nodiscard]] A foldr1(F f, const SimpleDocStream<A>& s) {
  return detail::folds::foldr1<A>(detail::annotationsOf(s), f);
}

// f(... f(f(a1, a2), a3) ..., ak); one annotation is returned without calling f.
template <class A, class F>
[[nodiscard]] A foldl1(F f, const SimpleDocStream<A>& s) {
  return detail::folds::foldl1<A>(detail::annotationsOf(s), f);
}

// The annotations in order, read from the stream as the list is read.
template <class A>
[[nodiscard]] support::LazyList<A> toList(const SimpleDocStream<A>& s) {
  return support::LazyList<A>::defer([rest = s.core()]() -> support::LazyList<A> {
    const auto* n = detail::nextPush(rest);
    if (!n) return support::LazyList<A>();
    return support::LazyList<A>::cons(annotationIn<A>(*n->head.ann),
                                      toList(SimpleDocStream<A>(n->tail)));
  });
}

// Whether s has no SAnnPush before its end (reads up to the first one).
template <class A>
[[nodiscard]] bool null(const SimpleDocStream<A>& s) {
  return detail::nextPush(s.core()) == nullptr;
}

// The number of SAnnPush elements.
template <class A>
[[nodiscard]] std::int64_t length(const SimpleDocStream<A>& s) {
  std::int64_t count = 0;
  for (const auto* n = detail::nextPush(s.core()); n; n = detail::nextPush(n->tail)) ++count;
  return count;
}

// Whether some annotation equals x (reads up to the first match).
template <class A>
[[nodiscard]] bool elem(const std::type_identity_t<A>& x, const SimpleDocStream<A>& s) {
  return detail::folds::elem<A>(detail::annotationsOf(s), x);
}

// The greatest annotation; of equal ones the earliest.
template <class A>
[[nodiscard]] A maximum(const SimpleDocStream<A>& s) {
  return detail::folds::maximum<A>(detail::annotationsOf(s));
}

// The least annotation; of equal ones the earliest.
template <class A>
[[nodiscard]] A minimum(const SimpleDocStream<A>& s) {
  return detail::folds::minimum<A>(detail::annotationsOf(s));
}

// The annotations added up from A(0), left to right.
template <class A>
[[nodiscard]] A sum(const SimpleDocStream<A>& s) {
  return detail::folds::sum<A>(detail::annotationsOf(s));
}

// The annotations multiplied from A(1), left to right.
template <class A>
[[nodiscard]] A product(const SimpleDocStream<A>& s) {
  return detail::folds::product<A>(detail::annotationsOf(s));
}

// The element rebuilders of the traversal: SAnnPush of an annotation and a rest, and
// SAnnPop of a rest.
template <class A>
[[nodiscard]] SimpleDocStream<A> rebuildPush(A a, const SimpleDocStream<A>& rest) {
  return SAnnPush(std::move(a), rest);
}
template <class A>
[[nodiscard]] SimpleDocStream<A> rebuildPop(const SimpleDocStream<A>& rest) {
  return SAnnPop(rest);
}

}  // namespace Docwell::Internal

// The capability traits over the annotations; toList here gives a std::vector.
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Foldable<Docwell::Internal::SimpleDocStream<A>> {
  using Stream = Docwell::Internal::SimpleDocStream<A>;
  template <class F, class Z>
  static Z foldr(F f, Z z, const Stream& s) {
    return Docwell::Internal::foldrStrict(std::move(f), std::move(z), s);
  }
  template <class F, class Z>
  static Z foldl(F f, Z z, const Stream& s) {
    return Docwell::Internal::foldlStrict(std::move(f), std::move(z), s);
  }
  template <IsMonoid M, class F>
  static M foldMap(F f, const Stream& s) {
    return Docwell::Internal::foldMap<M>(std::move(f), s);
  }
  static std::vector<A> toList(const Stream& s) {
    namespace detail = Docwell::Internal::detail;
    return detail::folds::values<A>(detail::annotationsOf(s));
  }
};

// The effects of f on the annotations, in stream order, combined with the context's
// liftA2, around the stream rebuilt with the new annotations. The stream is read to
// its end first.
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Traversable<Docwell::Internal::SimpleDocStream<A>> {
  template <class F>
  static auto traverse(F f, const Docwell::Internal::SimpleDocStream<A>& s) {
    namespace DI = Docwell::Internal;
    using B = typename support::Applicative<support::detail::ResultOf<F, A>>::value_type;
    std::vector<DI::core::Element> elements;
    // The pushes' annotations for the gathering; every element kept for the rebuild.
    auto each = [&](auto visit) {
      for (const auto* n = s.core().step(); n; n = n->tail.step()) {
        elements.push_back(n->head);
        const DI::StreamKind k = n->head.kind;
        if (k == DI::StreamKind::SFail || k == DI::StreamKind::SEmpty) break;
        if (k == DI::StreamKind::SAnnPush) {
          elements.back().ann.reset();
          visit(DI::annotationIn<A>(*n->head.ann));
        }
      }
    };
    auto acc = DI::detail::folds::gather<A>(each, f);
    using Gather = support::Applicative<decltype(acc)>;
    return Gather::fmap(
        [elements = std::move(elements)](const support::SnocList<B>& gathered) {
          const std::vector<B> anns = gathered.toVector();
          auto next = anns.rbegin();
          DI::core::StreamRef out;
          for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            DI::core::Element e = *it;
            if (e.kind == DI::StreamKind::SAnnPush) e.ann = DI::detail::boxAnnotation(*next++);
            out = (e.kind == DI::StreamKind::SFail    ? DI::core::failStream()
                   : e.kind == DI::StreamKind::SEmpty ? DI::core::emptyStream()
                                                      : DI::core::StreamRef::cons(e, out));
          }
          return DI::SimpleDocStream<B>(out);
        },
        acc);
  }
};
