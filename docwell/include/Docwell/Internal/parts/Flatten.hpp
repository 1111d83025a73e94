// Docwell/Internal/parts/Flatten.hpp: flattening and grouping, which turn a document
// into a choice between its one-line form and its form as written (part of module
// Docwell.Internal).
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "Docwell/Internal/parts/Types.hpp"
#include "support/Lazy.hpp"

namespace Docwell::Internal {

// The three answers of the flattening analysis.
enum FlattenKind : std::uint8_t { Flattened, AlreadyFlat, NeverFlat };

// Whether flattening changes a document, and the flattened value where it does.
template <class T>
class FlattenResult {
 public:
  using Kind = FlattenKind;

  [[nodiscard]] static FlattenResult flattened(support::Lazy<T> value) {
    return FlattenResult(Flattened, std::move(value));
  }
  [[nodiscard]] static FlattenResult alreadyFlat() { return FlattenResult(AlreadyFlat, {}); }
  [[nodiscard]] static FlattenResult neverFlat() { return FlattenResult(NeverFlat, {}); }

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  // The flattened value of a Flattened result.
  [[nodiscard]] const T& value() const {
    if (!value_) [[unlikely]]
      throw support::FatalError("Docwell.Internal.FlattenResult: no flattened value");
    return value_->force();
  }
  [[nodiscard]] const support::Lazy<T>& lazyValue() const {
    if (!value_) [[unlikely]]
      throw support::FatalError("Docwell.Internal.FlattenResult: no flattened value");
    return *value_;
  }

  // Maps the flattened value; f runs when the new value is first read.
  template <class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  [[nodiscard]] FlattenResult<U> fmap(F f) const {
    if (kind_ != Flattened)
      return kind_ == AlreadyFlat ? FlattenResult<U>::alreadyFlat() : FlattenResult<U>::neverFlat();
    return FlattenResult<U>::flattened(support::Lazy<U>::defer(
        [v = *value_, f = std::move(f)]() mutable { return f(v.force()); }));
  }
  // Replaces the flattened value (the `<$` of the functor).
  template <class U>
  [[nodiscard]] FlattenResult<U> replace(U x) const {
    if (kind_ != Flattened)
      return kind_ == AlreadyFlat ? FlattenResult<U>::alreadyFlat() : FlattenResult<U>::neverFlat();
    return FlattenResult<U>::flattened(support::Lazy<U>(std::move(x)));
  }

 private:
  FlattenResult(Kind k, std::optional<support::Lazy<T>> v) : kind_(k), value_(std::move(v)) {}
  Kind kind_;
  std::optional<support::Lazy<T>> value_;
};

namespace core {

struct Flattening {
  FlattenKind kind = AlreadyFlat;
  DocRef doc = support::Ref<const Node>();  // the flattened document when kind is Flattened
};
[[nodiscard]] Flattening changesUponFlattening(const DocRef& d);
[[nodiscard]] Flattening changesUponFlatteningOfCat(const DocRef& x, const DocRef& y);
[[nodiscard]] DocRef group(const DocRef& d);

}  // namespace core

namespace detail {
template <class A>
FlattenResult<Doc<A>> toResult(core::Flattening r) {
  switch (r.kind) {
    case Flattened: return FlattenResult<Doc<A>>::flattened(Doc<A>(std::move(r.doc)));
    case AlreadyFlat: return FlattenResult<Doc<A>>::alreadyFlat();
    default: return FlattenResult<Doc<A>>::neverFlat();
  }
}
}  // namespace detail

// FlatAlt of the default and the flattened document; neither is examined.
template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> flatAlt(const Doc<X>& x, const Doc<Y>& y) {
  return FlatAlt(x, y);
}

// Whether flattening changes d: it walks only Cat, Nest and Annotated nodes, and
// calls no function of a Column, WithPageWidth or Nesting node.
template <class A>
[[nodiscard]] FlattenResult<Doc<A>> changesUponFlattening(const Doc<A>& d) {
  return detail::toResult<A>(core::changesUponFlattening(d.core()));
}

// As changesUponFlattening of Cat x y, without building the Cat.
template <class X, class Y>
[[nodiscard]] FlattenResult<Doc<JoinAnnT<X, Y>>> changesUponFlatteningOfCat(const Doc<X>& x,
                                                                            const Doc<Y>& y) {
  return detail::toResult<JoinAnnT<X, Y>>(core::changesUponFlatteningOfCat(x.core(), y.core()));
}

// A Union of the flattened document and the document as written, where flattening
// changes it; the document itself (or a FlatAlt's default) otherwise.
template <class A>
[[nodiscard]] Doc<A> group(const Doc<A>& d) {
  return Doc<A>(core::group(d.core()));
}

}  // namespace Docwell::Internal
