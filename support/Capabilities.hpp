// support/Capabilities.hpp: the generic operations a container offers — monoids,
// functors, applicatives, folds and traversals — as trait templates keyed on the concrete
// type, with a concept for each.
//
// The traits are specialised here for std::optional, std::vector, the helper
// applicatives Identity and Const and the labelled value Tagged; each library adds
// specialisations for its own containers, including the indexed forms (imap, the
// indexed folds, itraverse) declared at the end. Callers use the free functions or the traits'
// static members:
//
//   auto halves = support::Traversable<std::vector<int>>::traverse(
//       [](int x) { return x % 2 ? std::nullopt : std::optional<int>(x / 2); }, xs);
//   std::optional<int> sum = support::liftA2(std::plus<>{}, std::optional(1), std::optional(2));
//
// Evaluation is eager: liftA2 receives both arguments already computed, so a traversal
// calls its function once per element, left to right, even after an applicative such as
// std::optional has failed; only the combined result is cut short.
//
// Trait members take the container by const reference and a function object by value;
// functions are called with std::invoke on const element references. Result types drop
// references and cv-qualifiers (a function returning const std::string& gives a container
// of std::string).
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/Unit.hpp"

namespace support {

// ---------------------------------------------------------------------------------------
// Identity and Const
//
// Identity<A> is the applicative with no effect. Const<M, A> carries only an M; A is a
// phantom. Its applicative combines the M values with the monoid and ignores the function,
// which turns a traversal into a monoidal fold over the elements.
// ---------------------------------------------------------------------------------------

template <class A>
struct Identity {
  A value;

  bool operator==(const Identity&) const = default;
  auto operator<=>(const Identity&) const = default;
};

template <class A>
Identity(A) -> Identity<A>;

// Tagged<Tag, A> is one A labelled with a type Tag that holds no data (Tag need not be
// complete); apart from the label it is the value itself.
template <class Tag, class A>
struct Tagged {
  A value;

  bool operator==(const Tagged&) const = default;
  auto operator<=>(const Tagged&) const = default;
};

template <class M, class A>
struct Const {
  M value;

  bool operator==(const Const&) const = default;
  auto operator<=>(const Const&) const = default;
};

// ---------------------------------------------------------------------------------------
// Monoid
//
// Monoid<M> gives mempty() and an associative mappend(a, b) with mempty as identity on both
// sides. Instances: std::string and std::vector (concatenation), Unit.
// ---------------------------------------------------------------------------------------

template <class M, class = void>
struct Monoid;

template <class M>
concept IsMonoid = requires(const M& a, const M& b) {
  { Monoid<M>::mempty() } -> std::same_as<M>;
  { Monoid<M>::mappend(a, b) } -> std::same_as<M>;
};

template <IsMonoid M>
M mempty() {
  return Monoid<M>::mempty();
}

template <IsMonoid M>
M mappend(const M& a, const M& b) {
  return Monoid<M>::mappend(a, b);
}

// mappendLazy<M>(makeA, makeB): mappend(makeA(), makeB()) with each operand computed
// only if the combination reads it. A monoid whose result can be decided by one operand
// (First keeps its first present value) provides its own static mappendLazy taking the
// two callables; the default computes the left operand, then the right.
template <IsMonoid M, class MakeA, class MakeB>
M mappendLazy(MakeA&& makeA, MakeB&& makeB) {
  if constexpr (requires { Monoid<M>::mappendLazy(makeA, makeB); }) {
    return Monoid<M>::mappendLazy(std::forward<MakeA>(makeA), std::forward<MakeB>(makeB));
  } else {
    M a = std::forward<MakeA>(makeA)();
    return Monoid<M>::mappend(a, M(std::forward<MakeB>(makeB)()));
  }
}

// Whether M has its own lazy combination (so a fold that hands it deferred operands
// can stop early) rather than the default.
template <class M>
concept HasLazyMappend = requires(M (*make)()) {
  Monoid<M>::mappendLazy(make, make);
};

template <>
struct Monoid<std::string> {
  static std::string mempty() { return {}; }
  static std::string mappend(const std::string& a, const std::string& b) { return a + b; }
};

template <class T>
struct Monoid<std::vector<T>> {
  static std::vector<T> mempty() { return {}; }
  static std::vector<T> mappend(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
  }
};

template <>
struct Monoid<Unit> {
  static Unit mempty() { return {}; }
  static Unit mappend(Unit, Unit) { return {}; }
};

// ---------------------------------------------------------------------------------------
// Functor
//
// Functor<F<A>>::fmap(f, x) applies f to every element and returns F<B> of the same shape,
// B being f's (decayed) result type.
// ---------------------------------------------------------------------------------------

template <class FA, class = void>
struct Functor;

namespace detail {

// The decayed result of calling F on const references to Args.
template <class F, class... Args>
using ResultOf = std::remove_cvref_t<std::invoke_result_t<F&, const Args&...>>;

// Probes for the concepts: functions that work on any element type.
struct ReturnArgument {
  template <class X>
  X operator()(const X& x) const {
    return x;
  }
};
struct ReturnFirst {
  template <class X, class Y>
  X operator()(const X& x, const Y&) const {
    return x;
  }
};
struct WrapInIdentity {
  template <class X>
  Identity<X> operator()(const X& x) const {
    return {x};
  }
};

}  // namespace detail

template <class FA>
concept IsFunctor = requires(const FA& x) {
  Functor<FA>::fmap(detail::ReturnArgument{}, x);
};

template <IsFunctor FA, class F>
auto fmap(F f, const FA& x) {
  return Functor<FA>::fmap(std::move(f), x);
}

template <class A>
struct Functor<std::optional<A>> {
  template <class F>
  static std::optional<detail::ResultOf<F, A>> fmap(F f, const std::optional<A>& x) {
    if (!x) return std::nullopt;
    return std::invoke(f, *x);
  }
};

template <class A>
struct Functor<std::vector<A>> {
  template <class F>
  static std::vector<detail::ResultOf<F, A>> fmap(F f, const std::vector<A>& xs) {
    std::vector<detail::ResultOf<F, A>> out;
    out.reserve(xs.size());
    for (const auto& x : xs) out.push_back(std::invoke(f, x));
    return out;
  }
};

template <class A>
struct Functor<Identity<A>> {
  template <class F>
  static Identity<detail::ResultOf<F, A>> fmap(F f, const Identity<A>& x) {
    return {std::invoke(f, x.value)};
  }
};

template <class Tag, class A>
struct Functor<Tagged<Tag, A>> {
  template <class F>
  static Tagged<Tag, detail::ResultOf<F, A>> fmap(F f, const Tagged<Tag, A>& x) {
    return {std::invoke(f, x.value)};
  }
};

// fmap keeps the M value and only changes the phantom type.
template <class M, class A>
struct Functor<Const<M, A>> {
  template <class F>
  static Const<M, detail::ResultOf<F, A>> fmap(F, const Const<M, A>& x) {
    return {x.value};
  }
};

// ---------------------------------------------------------------------------------------
// Applicative
//
// A specialisation Applicative<F<A>> provides
//   using value_type = A;
//   template <class B> using rebind = F<B>;
//   template <class B> static rebind<B> pure(B b);
//   static rebind<C> liftA2(f, const F<A>& a, const F<B>& b);   // C = f's result
//   static fmap(f, x);                                          // as Functor<F<A>>
// liftA2 performs the effects of a before those of b.
// ---------------------------------------------------------------------------------------

template <class FA, class = void>
struct Applicative;

namespace detail {

// Named through an alias because g++ 12 rejects `typename T::template rebind<B>` as a
// type requirement.
template <class FA, class B>
using RebindOf = typename Applicative<FA>::template rebind<B>;

}  // namespace detail

template <class FA>
concept IsApplicative = IsFunctor<FA> && requires {
  typename Applicative<FA>::value_type;
} && std::same_as<detail::RebindOf<FA, typename Applicative<FA>::value_type>, FA> &&
    requires(const FA& a, const typename Applicative<FA>::value_type& v) {
  { Applicative<FA>::pure(v) } -> std::same_as<FA>;
  { Applicative<FA>::liftA2(detail::ReturnFirst{}, a, a) } -> std::same_as<FA>;
  { Applicative<FA>::fmap(detail::ReturnArgument{}, a) } -> std::same_as<FA>;
};

template <class F, IsApplicative FA, class FB>
auto liftA2(F f, const FA& a, const FB& b) {
  return Applicative<FA>::liftA2(std::move(f), a, b);
}

// liftA2Lazy(f, a, makeB): liftA2(f, a, makeB()), where makeB runs only when the
// context needs b. A context whose result is already decided by a (an empty
// optional) provides its own static liftA2Lazy that skips makeB, so that a traversal
// stops computing effects at the first failure, as it would if b were computed on
// demand.
template <class F, IsApplicative FA, class MakeB>
auto liftA2Lazy(F f, const FA& a, MakeB&& makeB) {
  if constexpr (requires { Applicative<FA>::liftA2Lazy(f, a, makeB); })
    return Applicative<FA>::liftA2Lazy(std::move(f), a, std::forward<MakeB>(makeB));
  else
    return Applicative<FA>::liftA2(std::move(f), a, std::forward<MakeB>(makeB)());
}

// pure<FA>(b): b in the applicative of FA, rebound to b's type; pure<std::vector<int>>(s)
// is a one-element std::vector of s's type.
template <IsApplicative FA, class B>
auto pure(B b) {
  return Applicative<FA>::template pure<B>(std::move(b));
}

// Failure absorbs: liftA2 is nullopt when either argument is.
template <class A>
struct Applicative<std::optional<A>> : Functor<std::optional<A>> {
  using value_type = A;
  template <class B>
  using rebind = std::optional<B>;

  template <class B>
  static std::optional<B> pure(B b) {
    return std::optional<B>(std::move(b));
  }

  template <class F, class B>
  static std::optional<detail::ResultOf<F, A, B>> liftA2(F f, const std::optional<A>& a,
                                                         const std::optional<B>& b) {
    if (!a || !b) return std::nullopt;
    return std::invoke(f, *a, *b);
  }

  template <class F, class MakeB>
  static auto liftA2Lazy(F f, const std::optional<A>& a, MakeB&& makeB)
      -> decltype(liftA2(std::move(f), a, std::forward<MakeB>(makeB)())) {
    if (!a) return std::nullopt;
    return liftA2(std::move(f), a, std::forward<MakeB>(makeB)());
  }
};

// The list applicative: pure is one element, liftA2 pairs every x with every y, x varying
// slowest: [f(x, y) for x in xs for y in ys].
template <class A>
struct Applicative<std::vector<A>> : Functor<std::vector<A>> {
  using value_type = A;
  template <class B>
  using rebind = std::vector<B>;

  template <class B>
  static std::vector<B> pure(B b) {
    std::vector<B> out;
    out.push_back(std::move(b));
    return out;
  }

  template <class F, class B>
  static std::vector<detail::ResultOf<F, A, B>> liftA2(F f, const std::vector<A>& xs,
                                                       const std::vector<B>& ys) {
    std::vector<detail::ResultOf<F, A, B>> out;
    if (!ys.empty() && xs.size() <= std::numeric_limits<std::size_t>::max() / ys.size()) {
      out.reserve(xs.size() * ys.size());
    }
    for (const auto& x : xs) {
      for (const auto& y : ys) out.push_back(std::invoke(f, x, y));
    }
    return out;
  }
};

template <class A>
struct Applicative<Identity<A>> : Functor<Identity<A>> {
  using value_type = A;
  template <class B>
  using rebind = Identity<B>;

  template <class B>
  static Identity<B> pure(B b) {
    return {std::move(b)};
  }

  template <class F, class B>
  static Identity<detail::ResultOf<F, A, B>> liftA2(F f, const Identity<A>& a,
                                                    const Identity<B>& b) {
    return {std::invoke(f, a.value, b.value)};
  }
};

// Only the monoid part counts: pure is mempty, liftA2 appends a's value then b's and never
// calls f.
template <IsMonoid M, class A>
struct Applicative<Const<M, A>> : Functor<Const<M, A>> {
  using value_type = A;
  template <class B>
  using rebind = Const<M, B>;

  template <class B>
  static Const<M, B> pure(B) {
    return {Monoid<M>::mempty()};
  }

  template <class F, class B>
  static Const<M, detail::ResultOf<F, A, B>> liftA2(F, const Const<M, A>& a, const Const<M, B>& b) {
    return {Monoid<M>::mappend(a.value, b.value)};
  }
};

// ---------------------------------------------------------------------------------------
// Foldable
//
// Foldable<T<A>> provides
//   foldr(f, z, x)      f(a1, f(a2, ... f(an, z)))   — f(element, accumulator)
//   foldl(f, z, x)      f(f(f(z, a1), a2) ..., an)   — f(accumulator, element)
//   foldMap<M>(f, x)    mappend(... mappend(mappend(mempty, f(a1)), f(a2)) ..., f(an))
//   toList(x)           std::vector<A> of the elements in order
// The accumulator has z's type; f's result is converted to it.
// ---------------------------------------------------------------------------------------

template <class TA, class = void>
struct Foldable;

template <class TA>
concept IsFoldable = requires(const TA& x) {
  Foldable<TA>::toList(x);
};

namespace detail {

// Foldable from a view of the elements: Elements::of(x) returns a bidirectional range of
// the elements of x, in order.
template <class TA, class A, class Elements>
struct FoldableFromElements {
  template <class F, class Z>
  static Z foldr(F f, Z z, const TA& x) {
    const auto& elements = Elements::of(x);
    for (auto it = elements.end(); it != elements.begin();) {
      --it;
      z = std::invoke(f, *it, std::move(z));
    }
    return z;
  }

  template <class F, class Z>
  static Z foldl(F f, Z z, const TA& x) {
    for (const auto& a : Elements::of(x)) z = std::invoke(f, std::move(z), a);
    return z;
  }

  template <IsMonoid M, class F>
  static M foldMap(F f, const TA& x) {
    M acc = Monoid<M>::mempty();
    for (const auto& a : Elements::of(x)) acc = Monoid<M>::mappend(acc, std::invoke(f, a));
    return acc;
  }

  static std::vector<A> toList(const TA& x) {
    const auto& elements = Elements::of(x);
    return std::vector<A>(elements.begin(), elements.end());
  }
};

// Zero or one element held elsewhere.
template <class A>
struct AtMostOne {
  const A* first;
  const A* last;
  const A* begin() const { return first; }
  const A* end() const { return last; }
};

template <class A>
struct OptionalElements {
  static AtMostOne<A> of(const std::optional<A>& x) {
    const A* p = x ? &*x : nullptr;
    return {p, x ? p + 1 : p};
  }
};

template <class A>
struct VectorElements {
  static const std::vector<A>& of(const std::vector<A>& xs) { return xs; }
};

template <class A>
struct IdentityElements {
  static AtMostOne<A> of(const Identity<A>& x) { return {&x.value, &x.value + 1}; }
};

template <class Tag, class A>
struct TaggedElements {
  static AtMostOne<A> of(const Tagged<Tag, A>& x) { return {&x.value, &x.value + 1}; }
};

template <class M, class A>
struct ConstElements {
  static AtMostOne<A> of(const Const<M, A>&) { return {nullptr, nullptr}; }
};

}  // namespace detail

template <class A>
struct Foldable<std::optional<A>>
    : detail::FoldableFromElements<std::optional<A>, A, detail::OptionalElements<A>> {};

template <class A>
struct Foldable<std::vector<A>>
    : detail::FoldableFromElements<std::vector<A>, A, detail::VectorElements<A>> {};

template <class A>
struct Foldable<Identity<A>>
    : detail::FoldableFromElements<Identity<A>, A, detail::IdentityElements<A>> {};

template <class Tag, class A>
struct Foldable<Tagged<Tag, A>>
    : detail::FoldableFromElements<Tagged<Tag, A>, A, detail::TaggedElements<Tag, A>> {};

// Const holds no element of its phantom type: every fold sees an empty container.
template <class M, class A>
struct Foldable<Const<M, A>>
    : detail::FoldableFromElements<Const<M, A>, A, detail::ConstElements<M, A>> {};

// ---------------------------------------------------------------------------------------
// Bifoldable
//
// A container of two kinds of elements (a map's keys and values) folded with one
// function per kind. Bifoldable<T<A, B>> provides
//   bifold(x)                one monoid over both kinds: a1 <> b1 <> a2 <> ...
//   bifoldMap<M>(f, g, x)    f(a) for the first kind, g(b) for the second, combined in M
//   bifoldr(f, g, z, x)      right fold: f(a, acc) and g(b, acc)
//   bifoldl(f, g, z, x)      left fold: f(acc, a) and g(acc, b)
// The container's header says how elements and accumulators are handed over (a
// deferred accumulator as a Lazy, for instance).
// ---------------------------------------------------------------------------------------

template <class TAB, class = void>
struct Bifoldable;

namespace detail {
struct ReturnZeroOfTwo {
  template <class X, class Y>
  int operator()(const X&, const Y&) const {
    return 0;
  }
};
}  // namespace detail

template <class TAB>
concept IsBifoldable = requires(const TAB& x) {
  Bifoldable<TAB>::bifoldr(detail::ReturnZeroOfTwo{}, detail::ReturnZeroOfTwo{}, 0, x);
  Bifoldable<TAB>::bifoldl(detail::ReturnZeroOfTwo{}, detail::ReturnZeroOfTwo{}, 0, x);
};

// ---------------------------------------------------------------------------------------
// Traversable
//
// Traversable<T<A>>::traverse(f, x), f returning G<B> for an applicative G, gives
// G<T<B>>: the effects of f on each element in element order, combined left to right with
// G's liftA2, and the results rebuilt in x's shape.
// ---------------------------------------------------------------------------------------

template <class TA, class = void>
struct Traversable;

template <class TA>
concept IsTraversable = requires(const TA& x) {
  Traversable<TA>::traverse(detail::WrapInIdentity{}, x);
};

// The results gathered so far by a traversal, as a persistent list grown at its end.
// A context with several results (the list applicative) copies the accumulator once
// per combination; sharing the prefix makes each copy O(1), so a traversal costs O(1)
// per element and result.
template <class B>
class SnocList {
 public:
  SnocList() = default;

  SnocList snoc(const B& last) const {
    SnocList out;
    out.last_ = std::make_shared<Node>(last_, last);
    out.size_ = size_ + 1;
    return out;
  }

  std::size_t size() const noexcept { return size_; }

  // Calls f on the elements, first to last.
  template <class F>
  void forEach(F&& f) const {
    std::vector<const B*> reversed;
    reversed.reserve(size_);
    for (const Node* n = last_.get(); n != nullptr; n = n->init.get())
      reversed.push_back(&n->value);
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) f(**it);
  }

  std::vector<B> toVector() const {
    std::vector<B> out;
    out.reserve(size_);
    forEach([&out](const B& b) { out.push_back(b); });
    return out;
  }

 private:
  // Nodes are never changed after construction, except that a dying node detaches the
  // tail it alone owns.
  struct Node {
    Node(std::shared_ptr<Node> i, const B& v) : init(std::move(i)), value(v) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Releases the chain iteratively: dropping a long list one node at a time through
    // nested destructors would exhaust the stack.
    ~Node() {
      std::shared_ptr<Node> next = std::move(init);
      while (next && next.use_count() == 1) {
        std::shared_ptr<Node> after = std::move(next->init);
        next = std::move(after);
      }
    }

    std::shared_ptr<Node> init;
    B value;
  };

  std::shared_ptr<Node> last_;
  std::size_t size_ = 0;
};

namespace detail {

struct Snoc {
  template <class B>
  support::SnocList<B> operator()(const support::SnocList<B>& list, const B& b) const {
    return list.snoc(b);
  }
};

}  // namespace detail

template <class A>
struct Traversable<std::vector<A>> {
  template <class F>
  static auto traverse(F f, const std::vector<A>& xs) {
    using GB = detail::ResultOf<F, A>;
    using B = typename Applicative<GB>::value_type;
    using Gathered = typename Applicative<GB>::template rebind<SnocList<B>>;
    using Gather = Applicative<Gathered>;

    Gathered acc = Applicative<GB>::pure(SnocList<B>{});
    for (const auto& x : xs) {
      acc = Gather::liftA2(detail::Snoc{}, acc, std::invoke(f, x));
    }
    return Gather::fmap([](const SnocList<B>& list) { return list.toVector(); }, acc);
  }
};

template <class A>
struct Traversable<std::optional<A>> {
  template <class F>
  static auto traverse(F f, const std::optional<A>& x) ->
      typename Applicative<detail::ResultOf<F, A>>::template rebind<
          std::optional<typename Applicative<detail::ResultOf<F, A>>::value_type>> {
    using G = Applicative<detail::ResultOf<F, A>>;
    using B = typename G::value_type;
    if (!x) return G::pure(std::optional<B>());
    return G::fmap([](const B& b) { return std::optional<B>(b); }, std::invoke(f, *x));
  }
};

template <class A>
struct Traversable<Identity<A>> {
  template <class F>
  static auto traverse(F f, const Identity<A>& x) {
    using G = Applicative<detail::ResultOf<F, A>>;
    using B = typename G::value_type;
    return G::fmap([](const B& b) { return Identity<B>{b}; }, std::invoke(f, x.value));
  }
};

template <class Tag, class A>
struct Traversable<Tagged<Tag, A>> {
  template <class F>
  static auto traverse(F f, const Tagged<Tag, A>& x) {
    using G = Applicative<detail::ResultOf<F, A>>;
    using B = typename G::value_type;
    return G::fmap([](const B& b) { return Tagged<Tag, B>{b}; }, std::invoke(f, x.value));
  }
};

// ---------------------------------------------------------------------------------------
// Indexed functor, fold and traversal
//
// The same operations with each element's position passed first. A specialisation
// FunctorWithIndex<T<A>>, FoldableWithIndex<T<A>> or TraversableWithIndex<T<A>> gives
// `using index_type = I;` and
//   imap(f, x)                 f(i, a) -> b; T<B>
//   ifoldMap<M>(f, x)          f(i, a) -> M, combined with mappendLazy from the right
//   ifoldMapStrict<M>(f, x)    the same, accumulated from the left, each step computed
//   ifoldr(f, z, x)            f(i, a, acc); acc a Lazy<B> that the call may ignore
//   ifoldl(f, z, x)            f(i, acc, a); acc a Lazy<B> that the call may ignore
//   ifoldrStrict(f, z, x)      as ifoldr, from the last element, each result computed
//   ifoldlStrict(f, z, x)      as ifoldl, from the first element, each result computed
//   itraverse(f, x)            f(i, a) -> G<B>; G<T<B>>
// Each is a concept as well; the traversal concept asks for the other two and for the
// plain capabilities. The container decides what it hands over as a (a stored deferred
// value stays deferred) and what z may be; its header says both.
// ---------------------------------------------------------------------------------------

template <class TA, class = void>
struct FunctorWithIndex;
template <class TA, class = void>
struct FoldableWithIndex;
template <class TA, class = void>
struct TraversableWithIndex;

namespace detail {

struct ReturnIndex {
  template <class I, class X>
  I operator()(const I& i, const X&) const {
    return i;
  }
};
struct ReturnZero {
  template <class I, class X, class Y>
  int operator()(const I&, const X&, const Y&) const {
    return 0;
  }
};
struct WrapIndexInIdentity {
  template <class I, class X>
  Identity<I> operator()(const I& i, const X&) const {
    return {i};
  }
};

}  // namespace detail

template <class TA>
concept IsFunctorWithIndex = IsFunctor<TA> && requires(const TA& x) {
  typename FunctorWithIndex<TA>::index_type;
  FunctorWithIndex<TA>::imap(detail::ReturnIndex{}, x);
};

template <class TA>
concept IsFoldableWithIndex = IsFoldable<TA> && requires(const TA& x) {
  typename FoldableWithIndex<TA>::index_type;
  FoldableWithIndex<TA>::ifoldr(detail::ReturnZero{}, 0, x);
  FoldableWithIndex<TA>::ifoldlStrict(detail::ReturnZero{}, 0, x);
};

template <class TA>
concept IsTraversableWithIndex = IsFunctorWithIndex<TA> && IsFoldableWithIndex<TA> &&
    IsTraversable<TA> && requires(const TA& x) {
  TraversableWithIndex<TA>::itraverse(detail::WrapIndexInIdentity{}, x);
};

template <IsFunctorWithIndex TA, class F>
[[nodiscard]] auto imap(F f, const TA& x) {
  return FunctorWithIndex<TA>::imap(std::move(f), x);
}

template <IsMonoid M, IsFoldableWithIndex TA, class F>
[[nodiscard]] M ifoldMap(F f, const TA& x) {
  return FoldableWithIndex<TA>::template ifoldMap<M>(std::move(f), x);
}
template <IsMonoid M, IsFoldableWithIndex TA, class F>
[[nodiscard]] M ifoldMapStrict(F f, const TA& x) {
  return FoldableWithIndex<TA>::template ifoldMapStrict<M>(std::move(f), x);
}
template <IsFoldableWithIndex TA, class F, class Z>
[[nodiscard]] auto ifoldr(F f, Z z, const TA& x) {
  return FoldableWithIndex<TA>::ifoldr(std::move(f), std::move(z), x);
}
template <IsFoldableWithIndex TA, class F, class Z>
[[nodiscard]] auto ifoldl(F f, Z z, const TA& x) {
  return FoldableWithIndex<TA>::ifoldl(std::move(f), std::move(z), x);
}
template <IsFoldableWithIndex TA, class F, class Z>
[[nodiscard]] auto ifoldrStrict(F f, Z z, const TA& x) {
  return FoldableWithIndex<TA>::ifoldrStrict(std::move(f), std::move(z), x);
}
template <IsFoldableWithIndex TA, class F, class Z>
[[nodiscard]] auto ifoldlStrict(F f, Z z, const TA& x) {
  return FoldableWithIndex<TA>::ifoldlStrict(std::move(f), std::move(z), x);
}

template <IsTraversableWithIndex TA, class F>
[[nodiscard]] auto itraverse(F f, const TA& x) {
  return TraversableWithIndex<TA>::itraverse(std::move(f), x);
}

}  // namespace support
