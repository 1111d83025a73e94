// Data/Primitive/Array/parts/Instances.hpp: what boxed arrays offer as values: equality
// and ordering, folds, the functor / applicative / monad / alternative / zip
// structure, concatenation and repetition, traversal under any applicative, and
// the text form "fromListN n [...]" with its reader. Included by
// Data/Primitive/Array.hpp; include that header, not this one.
//
//   auto a = arrayFromList({1, 2});
//   auto b = apRight(a, arrayFromList({7, 8, 9}));     // [7,8,9,7,8,9]
//   support::show(b);                                  // "fromListN 6 [7,8,9,7,8,9]"
//
// fmap, ap, liftA2 and mzipWith store their results unevaluated: each slot is a
// support::Lazy that runs the function on its element(s) when first read, so a
// failing application fails only when its slot is read (a function returning a
// support::Lazy is looked through: one deferred value per slot). Each slot costs
// an allocation for its pending cell; mapArrayStrict is the eager map. The capability
// traits (support::Functor, support::Applicative) keep the eager forms, since
// their laws fix the element type. The lazy folds foldr and foldl pass the
// deferred part as a support::Lazy argument. Operators: <*> ap, *> apRight, <* apLeft, >>= bind,
// <|> and <> alt / mappend, <$ replaceAll. Every array-producing operation
// allocates its result once, at its final size; a result of count 0 is the shared
// empty array unless said otherwise. Sizes that are products or sums of counts are
// checked: one that overflows Int raises die(<operation>, "size overflow").
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/Array.hpp"
#include "support/Capabilities.hpp"
#include "support/Read.hpp"
#include "support/SharedFunction.hpp"
#include "support/Show.hpp"

namespace Data::Primitive::Array {

namespace detail {

inline std::int64_t checkedMul(std::string_view op, std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) die(op, "size overflow");
  return r;
}
inline std::int64_t checkedAdd(std::string_view op, std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) die(op, "size overflow");
  return r;
}

// The element ordering as a three-way result, from the element's `<`.
template <class E>
std::weak_ordering compareElems(const E& x, const E& y) {
  if (x < y) return std::weak_ordering::less;
  if (y < x) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Equality and ordering
// ---------------------------------------------------------------------------

// Counts first (no element is looked at when they differ); then positions from
// the last down to 0, stopping at the first that differs. The two arrays may hold
// different element types; liftEq is the same function under its lifted-equality
// name.
template <class A, class B, class Eq>
bool arrayLiftEq(Eq&& eq, const Array<A>& a, const Array<B>& b) {
  if (a.size() != b.size()) return false;
  for (std::int64_t i = a.size(); i-- > 0;)
    if (!eq(a[i], b[i])) return false;
  return true;
}
template <class A, class B, class Eq>
bool liftEq(Eq&& eq, const Array<A>& a, const Array<B>& b) {
  return arrayLiftEq(std::forward<Eq>(eq), a, b);
}
template <class E>
bool operator==(const Array<E>& a, const Array<E>& b) {
  return arrayLiftEq([](const E& x, const E& y) { return x == y; }, a, b);
}

// Lexicographic from position 0; a proper prefix sorts first. liftCompare is the
// same function under its lifted-order name.
template <class A, class B, class Cmp>
std::weak_ordering arrayLiftCompare(Cmp&& cmp, const Array<A>& a, const Array<B>& b) {
  const std::int64_t m = a.size() < b.size() ? a.size() : b.size();
  for (std::int64_t i = 0; i < m; ++i)
    if (auto r = cmp(a[i], b[i]); r != 0) return r;
  return a.size() <=> b.size();
}
template <class A, class B, class Cmp>
std::weak_ordering liftCompare(Cmp&& cmp, const Array<A>& a, const Array<B>& b) {
  return arrayLiftCompare(std::forward<Cmp>(cmp), a, b);
}
template <class E>
std::weak_ordering operator<=>(const Array<E>& a, const Array<E>& b) {
  return arrayLiftCompare([](const E& x, const E& y) { return detail::compareElems(x, y); }, a, b);
}
// max is a only when a compares greater (so the second of two equal arrays);
// min is b only when a compares greater (so the first of two equal arrays).
template <class E>
const Array<E>& max(const Array<E>& a, const Array<E>& b) {
  return (a <=> b) > 0 ? a : b;
}
template <class E>
const Array<E>& min(const Array<E>& a, const Array<E>& b) {
  return (a <=> b) > 0 ? b : a;
}

// ---------------------------------------------------------------------------
// Folds
// ---------------------------------------------------------------------------

namespace detail {
template <class E, class B, class F>
B foldrFrom(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const Array<E>& a,
            std::int64_t i) {
  if (i == a.size()) return z.force();
  auto rest = support::Lazy<B>::defer([f, z, a, i] { return foldrFrom<E, B, F>(f, z, a, i + 1); });
  return (*f)(a[i], rest);
}
template <class E, class B, class F>
B foldlUpTo(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const Array<E>& a,
            std::int64_t n) {
  if (n == 0) return z.force();
  auto acc = support::Lazy<B>::defer([f, z, a, n] { return foldlUpTo<E, B, F>(f, z, a, n - 1); });
  return (*f)(acc, a[n - 1]);
}
}  // namespace detail

// f(a[0], rest) where rest is the deferred fold of the later positions.
template <class E, class B, class F>
B foldr(F f, B z, const Array<E>& a) {
  return detail::foldrFrom<E, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, 0);
}
// f(acc, a[n-1]) where acc is the deferred fold of the earlier positions.
template <class E, class B, class F>
B foldl(F f, B z, const Array<E>& a) {
  return detail::foldlUpTo<E, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, a.size());
}
// From the last position down, each accumulator evaluated.
template <class E, class B, class F>
B foldrStrict(F&& f, B z, const Array<E>& a) {
  (void)support::evaluate(z);
  for (std::int64_t i = a.size(); i-- > 0;) {
    z = f(a[i], std::move(z));
    (void)support::evaluate(z);
  }
  return z;
}
// From position 0 up, each accumulator evaluated.
template <class E, class B, class F>
B foldlStrict(F&& f, B z, const Array<E>& a) {
  (void)support::evaluate(z);
  for (const E& x : a) {
    z = f(std::move(z), x);
    (void)support::evaluate(z);
  }
  return z;
}
// f(a[0], f(a[1], ... a[n-1])); one element is returned without calling f.
template <class E, class F>
E foldr1(F&& f, const Array<E>& a) {
  if (a.size() == 0) die("foldr1", "empty array");
  E acc = a[a.size() - 1];
  for (std::int64_t i = a.size() - 1; i-- > 0;) acc = f(a[i], std::move(acc));
  return acc;
}
template <class E, class F>
E foldl1(F&& f, const Array<E>& a) {
  if (a.size() == 0) die("foldl1", "empty array");
  E acc = a[0];
  for (std::int64_t i = 1; i < a.size(); ++i) acc = f(std::move(acc), a[i]);
  return acc;
}
// mappend(f(a[0]), mappend(f(a[1]), ... mappend(f(a[n-1]), mempty))), f called in
// position order.
template <class E, class F>
auto foldMap(F&& f, const Array<E>& a) {
  using M = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  std::vector<M> parts;
  parts.reserve(static_cast<std::size_t>(a.size()));
  for (const E& x : a) parts.push_back(f(x));
  M acc = support::mempty<M>();
  for (std::size_t i = parts.size(); i-- > 0;) acc = support::mappend(parts[i], acc);
  return acc;
}
template <class E, class F>
auto foldMapStrict(F&& f, const Array<E>& a) {
  using M = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  M acc = support::mempty<M>();
  for (const E& x : a) acc = support::mappend(acc, f(x));
  return acc;
}
template <support::IsMonoid E>
E fold(const Array<E>& a) {
  return foldMap([](const E& x) { return x; }, a);
}
template <class E>
std::vector<E> toList(const Array<E>& a) {
  return std::vector<E>(a.begin(), a.end());
}
template <class E>
bool null(const Array<E>& a) noexcept {
  return a.size() == 0;
}
template <class E>
std::int64_t length(const Array<E>& a) noexcept {
  return a.size();
}
// x == a[i] (x on the left) from position 0 up, stopping at the first match.
template <class E>
bool elem(const E& x, const Array<E>& a) {
  for (const E& y : a)
    if (x == y) return true;
  return false;
}
// acc = max(acc, a[i]) from position 1 up, with max taking the later of two
// equivalent elements and min the earlier.
template <class E>
E maximum(const Array<E>& a) {
  if (a.size() == 0) die("maximum", "empty array");
  E acc = a[0];
  (void)support::evaluate(acc);
  for (std::int64_t i = 1; i < a.size(); ++i)
    if (!(a[i] < acc)) acc = a[i];
  return acc;
}
template <class E>
E minimum(const Array<E>& a) {
  if (a.size() == 0) die("minimum", "empty array");
  E acc = a[0];
  (void)support::evaluate(acc);
  for (std::int64_t i = 1; i < a.size(); ++i)
    if (a[i] < acc) acc = a[i];
  return acc;
}
template <class E>
E sum(const Array<E>& a) {
  return foldlStrict([](E acc, const E& x) { return acc + x; }, E(0), a);
}
template <class E>
E product(const Array<E>& a) {
  return foldlStrict([](E acc, const E& x) { return acc * x; }, E(1), a);
}

// ---------------------------------------------------------------------------
// Functor and applicative
// ---------------------------------------------------------------------------

namespace detail {

// The value a slot of a deferred application holds: f's result, looking through a
// support::Lazy.
template <class F, class... Args>
using Applied = support::UnlazyT<std::remove_cvref_t<std::invoke_result_t<F&, const Args&...>>>;

// The deferred f(args...) of one slot: the arguments are the elements themselves
// (fetched now, so no slot keeps a source array reachable). One allocation per slot,
// for the pending cell.
template <class F, class... Args>
struct Application {
  [[no_unique_address]] support::SharedFunction<F, Args...> f;
  std::tuple<Args...> args;
  Applied<F, Args...> operator()() const {
    return std::apply(
        [this](const Args&... xs) { return Applied<F, Args...>(support::evaluate(f(xs...))); },
        args);
  }
};
template <class F, class... Args>
support::Lazy<Applied<F, Args...>> deferApply(const support::SharedFunction<F, Args...>& f,
                                              const Args&... args) {
  return support::Lazy<Applied<F, Args...>>::defer(
      Application<F, Args...>{f, std::tuple<Args...>(args...)});
}

// The eager forms, for the capability traits: f runs once per slot, in slot order.
template <class E, class F>
auto mapEager(F& f, const Array<E>& a) {
  using U = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  Filling<U> out(a.size());
  for (const E& x : a) out.push(f(x));
  return Array<U>{out.finish()};
}
template <class A, class B, class F>
auto liftA2Eager(F& f, const Array<A>& a, const Array<B>& b) {
  using C = std::remove_cvref_t<std::invoke_result_t<F&, const A&, const B&>>;
  Filling<C> out(checkedMul("liftA2", a.size(), b.size()));
  for (const A& x : a)
    for (const B& y : b) out.push(f(x, y));
  return Array<C>{out.finish()};
}

}  // namespace detail

// Slot i holds the deferred f(a[i]).
template <class E, class F>
[[nodiscard]] auto fmap(F f, const Array<E>& a) {
  using U = detail::Applied<F, E>;
  const support::SharedFunction<F, E> shared(std::move(f));
  detail::Filling<support::Lazy<U>> out(a.size());
  for (const E& x : a) out.push(detail::deferApply(shared, x));
  return Array<support::Lazy<U>>{out.finish()};
}
// A new array of a's count with every slot holding x.
template <class X, class E>
Array<X> replaceAll(const X& x, const Array<E>& a) {
  return Array<X>{detail::filled(a.size(), x, false)};
}
// A new one-slot array (never shared).
template <class E>
Array<E> pure(E x) {
  detail::Filling<E> out(1);
  out.push(std::move(x));
  return Array<E>{out.finish()};
}
// Slot i * n + j holds the deferred f(a[i], b[j]): a's elements vary slowest.
template <class A, class B, class F>
[[nodiscard]] auto liftA2(F f, const Array<A>& a, const Array<B>& b) {
  using C = detail::Applied<F, A, B>;
  const support::SharedFunction<F, A, B> shared(std::move(f));
  detail::Filling<support::Lazy<C>> out(detail::checkedMul("liftA2", a.size(), b.size()));
  for (const A& x : a)
    for (const B& y : b) out.push(detail::deferApply(shared, x, y));
  return Array<support::Lazy<C>>{out.finish()};
}
// Slot i * n + j holds the deferred fs[i](xs[j]); a function element that is a
// support::Lazy (as fmap makes them) is forced when the slot is read.
template <class F, class A>
[[nodiscard]] auto ap(const Array<F>& fs, const Array<A>& xs) {
  using G = support::UnlazyT<F>;
  using C = support::UnlazyT<std::remove_cvref_t<std::invoke_result_t<const G&, const A&>>>;
  detail::Filling<support::Lazy<C>> out(detail::checkedMul("<*>", fs.size(), xs.size()));
  for (const F& f : fs)
    for (const A& x : xs)
      out.push(support::Lazy<C>::defer(
          [f, x]() -> C { return C(support::evaluate(support::evaluate(f)(x))); }));
  return Array<support::Lazy<C>>{out.finish()};
}
// b copied a.size() times; no element of a is looked at.
template <class A, class B>
Array<B> apRight(const Array<A>& a, const Array<B>& b) {
  detail::Filling<B> out(detail::checkedMul("*>", a.size(), b.size()));
  for (std::int64_t i = 0; i < a.size(); ++i) out.pushCopies(b.begin(), b.size());
  return Array<B>{out.finish()};
}
// Each a[i] repeated b.size() times.
template <class A, class B>
Array<A> apLeft(const Array<A>& a, const Array<B>& b) {
  detail::Filling<A> out(detail::checkedMul("<*", a.size(), b.size()));
  for (const A& x : a) out.pushFill(x, b.size());
  return Array<A>{out.finish()};
}

// ---------------------------------------------------------------------------
// Monad, alternative, zips
// ---------------------------------------------------------------------------

// The concatenation of f(a[0]), ..., f(a[n-1]). f is applied from the last position
// to the first; non-empty results are kept on a work list so that the result is
// allocated once.
template <class E, class F>
auto bind(const Array<E>& a, F&& f) {
  using R = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  using B = typename R::value_type;
  std::vector<Array<B>> stack;
  std::int64_t total = 0;
  for (std::int64_t i = a.size(); i-- > 0;) {
    Array<B> r = f(a[i]);
    if (r.size() == 0) continue;
    total = detail::checkedAdd(">>=", total, r.size());
    stack.push_back(std::move(r));
  }
  detail::Filling<B> out(total);
  for (std::size_t k = stack.size(); k-- > 0;) out.pushCopies(stack[k].begin(), stack[k].size());
  return Array<B>{out.finish()};
}
// MonadFail: the message is ignored.
template <class E>
Array<E> fail(std::string_view) {
  return Array<E>{};
}
template <class E>
Array<E> empty() {
  return Array<E>{};
}
// a's elements followed by b's.
template <class E>
Array<E> alt(const Array<E>& a, const Array<E>& b) {
  detail::Filling<E> out(detail::checkedAdd("<|>", a.size(), b.size()));
  out.pushCopies(a.begin(), a.size());
  out.pushCopies(b.begin(), b.size());
  return Array<E>{out.finish()};
}
template <class E>
Array<std::vector<E>> some(const Array<E>& a) {
  if (a.size() != 0) die("some", "infinite arrays are not well defined");
  return Array<std::vector<E>>{};
}
// For an empty a, a shared one-slot array holding the empty list.
template <class E>
Array<std::vector<E>> many(const Array<E>& a) {
  if (a.size() != 0) die("many", "infinite arrays are not well defined");
  static const Array<std::vector<E>> one = pure(std::vector<E>{});
  return one;
}

// Slot i holds the deferred f(a[i], b[i]), up to the shorter count.
template <class A, class B, class F>
[[nodiscard]] auto mzipWith(F f, const Array<A>& a, const Array<B>& b) {
  using C = detail::Applied<F, A, B>;
  const std::int64_t m = a.size() < b.size() ? a.size() : b.size();
  const support::SharedFunction<F, A, B> shared(std::move(f));
  detail::Filling<support::Lazy<C>> out(m);
  for (std::int64_t i = 0; i < m; ++i) out.push(detail::deferApply(shared, a[i], b[i]));
  return Array<support::Lazy<C>>{out.finish()};
}
// Slot i holds the pair (a[i], b[i]), its components as stored.
template <class A, class B>
[[nodiscard]] Array<std::pair<A, B>> mzip(const Array<A>& a, const Array<B>& b) {
  const std::int64_t m = a.size() < b.size() ? a.size() : b.size();
  detail::Filling<std::pair<A, B>> out(m);
  for (std::int64_t i = 0; i < m; ++i) out.push(std::pair<A, B>(a[i], b[i]));
  return Array<std::pair<A, B>>{out.finish()};
}
// Two fresh arrays, also for an empty a.
template <class A, class B>
std::pair<Array<A>, Array<B>> munzip(const Array<std::pair<A, B>>& a) {
  detail::Filling<A> firsts(a.size(), true);
  detail::Filling<B> seconds(a.size(), true);
  for (const auto& p : a) {
    firsts.push(p.first);
    seconds.push(p.second);
  }
  return {Array<A>{firsts.finish()}, Array<B>{seconds.finish()}};
}

// ---------------------------------------------------------------------------
// Fixpoint
// ---------------------------------------------------------------------------

// The array x with x[i] = f(x[i])[i] for every position i: f gets one element (a
// deferred value standing for that very element) and returns an array of deferred
// elements. The count is taken from f applied to a value whose use raises "mfix for
// Data.Primitive.Array applied to strict function.", so an f that needs its argument
// to decide the count fails there; element i is computed when first used.
template <class T, class F>
Array<support::Lazy<T>> mfix(F f) {
  using Elem = support::Lazy<T>;
  auto strict = Elem::defer([]() -> T {
    support::raiseAt("mfix for Data.Primitive.Array applied to strict function.", "primitive",
                     "Data.Primitive.Array");
  });
  const std::int64_t n = std::invoke(f, strict).size();
  detail::Filling<Elem> out(n);
  auto shared = std::make_shared<F>(std::move(f));
  for (std::int64_t i = 0; i < n; ++i)
    out.push(Elem::fix(
        [shared, i](const Elem& self) -> T { return std::invoke(*shared, self)[i].force(); }));
  return Array<Elem>{out.finish()};
}

// ---------------------------------------------------------------------------
// Semigroup and monoid
// ---------------------------------------------------------------------------

template <class E>
Array<E> mappend(const Array<E>& a, const Array<E>& b) {
  return alt(a, b);
}
template <class E>
Array<E> mempty() {
  return Array<E>{};
}
// The arrays in list order, allocated once after a first walk that sums the counts.
template <class Range>
auto mconcat(const Range& arrays) {
  using A = std::remove_cvref_t<decltype(*std::begin(arrays))>;
  using E = typename A::value_type;
  std::int64_t total = 0;
  for (const A& x : arrays) total = detail::checkedAdd("mconcat", total, x.size());
  detail::Filling<E> out(total);
  for (const A& x : arrays) out.pushCopies(x.begin(), x.size());
  return Array<E>{out.finish()};
}
template <class E, class Range>
Array<E> sconcat(const Array<E>& first, const Range& rest) {
  std::vector<Array<E>> all{first};
  for (const auto& x : rest) all.push_back(x);
  return mconcat(all);
}
// a repeated k times, for k of any integral type. A negative k raises
// die("stimes", "negative multiplier"); 0 gives the empty array; a k or a product
// that does not fit in Int raises die("stimes", "size overflow").
template <std::integral K, class E>
Array<E> stimes(K k, const Array<E>& a) {
  if (k < K(0)) die("stimes", "negative multiplier");
  if (k == K(0)) return Array<E>{};
  if (static_cast<std::make_unsigned_t<K>>(k) > static_cast<std::uint64_t>(INT64_MAX))
    die("stimes", "size overflow");
  const auto times = static_cast<std::int64_t>(k);
  detail::Filling<E> out(detail::checkedMul("stimes", times, a.size()));
  for (std::int64_t i = 0; i < times && a.size() != 0; ++i) out.pushCopies(a.begin(), a.size());
  return Array<E>{out.finish()};
}

// ---------------------------------------------------------------------------
// Traversal under any applicative (support::Applicative)
// ---------------------------------------------------------------------------

// The applicative array builder: the results gathered for the positions so far, as
// a persistent list that grows at its end and shares its prefix, so an applicative
// with several results (a list) copies it in O(1). Running it writes the gathered
// results into a fresh array of their count, in position order.
template <class E>
class STA {
 public:
  STA() = default;
  STA snoc(const E& x) const { return STA(results_.snoc(x)); }
  Array<E> _runSTA() const {
    detail::Filling<E> out(static_cast<std::int64_t>(results_.size()));
    results_.forEach([&out](const E& x) { out.push(x); });
    return Array<E>{out.finish()};
  }

 private:
  explicit STA(support::SnocList<E> results) : results_(std::move(results)) {}
  support::SnocList<E> results_;
};

// f's effects in position order, combined with the context's liftA2; every result
// of the context gets its own freshly built array. An empty array gives pure of the
// empty array, without calling f.
template <class E, class F>
auto traverseArray(F f, const Array<E>& a) {
  using GB = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  using G = support::Applicative<GB>;
  using B = typename G::value_type;
  using GSTA = typename G::template rebind<STA<B>>;
  GSTA acc = G::pure(STA<B>{});
  for (const E& x : a)
    acc = support::liftA2Lazy([](const STA<B>& s, const B& b) { return s.snoc(b); }, acc,
                              [&] { return f(x); });
  return support::Applicative<GSTA>::fmap([](const STA<B>& s) { return s._runSTA(); }, acc);
}

// The other Traversable members. sequenceA runs an array of applicative values in
// position order (an element that is a support::Lazy, as fmap makes them, is forced
// first); mapM and sequence are traverseArray and sequenceA, a monad's applicative
// being the one its support::Applicative gives.
template <class G>
[[nodiscard]] auto sequenceA(const Array<G>& actions) {
  return traverseArray([](const G& g) -> support::UnlazyT<G> { return support::evaluate(g); },
                       actions);
}
template <class E, class F>
[[nodiscard]] auto mapM(F f, const Array<E>& a) {
  return traverseArray(std::move(f), a);
}
template <class G>
[[nodiscard]] auto sequence(const Array<G>& actions) {
  return sequenceA(actions);
}

}  // namespace Data::Primitive::Array

// ---------------------------------------------------------------------------
// Capability traits
// ---------------------------------------------------------------------------

template <class E>
struct support::Functor<Data::Primitive::Array::Array<E>> {
  template <class F>
  static auto fmap(F f, const Data::Primitive::Array::Array<E>& a) {
    return Data::Primitive::Array::detail::mapEager(f, a);
  }
};
template <class E>
struct support::Applicative<Data::Primitive::Array::Array<E>>
    : support::Functor<Data::Primitive::Array::Array<E>> {
  using value_type = E;
  template <class B>
  using rebind = Data::Primitive::Array::Array<B>;
  template <class B>
  static rebind<B> pure(B b) {
    return Data::Primitive::Array::pure(std::move(b));
  }
  template <class F, class B>
  static auto liftA2(F f, const Data::Primitive::Array::Array<E>& a,
                     const Data::Primitive::Array::Array<B>& b) {
    return Data::Primitive::Array::detail::liftA2Eager(f, a, b);
  }
};
template <class E>
struct support::Foldable<Data::Primitive::Array::Array<E>> {
  template <class F, class Z>
  static Z foldr(F f, Z z, const Data::Primitive::Array::Array<E>& a) {
    return Data::Primitive::Array::foldrStrict(f, std::move(z), a);
  }
  template <class F, class Z>
  static Z foldl(F f, Z z, const Data::Primitive::Array::Array<E>& a) {
    return Data::Primitive::Array::foldlStrict(f, std::move(z), a);
  }
  template <support::IsMonoid M, class F>
  static M foldMap(F f, const Data::Primitive::Array::Array<E>& a) {
    return Data::Primitive::Array::foldMap(f, a);
  }
  static std::vector<E> toList(const Data::Primitive::Array::Array<E>& a) {
    return Data::Primitive::Array::toList(a);
  }
};
template <class E>
struct support::Traversable<Data::Primitive::Array::Array<E>> {
  template <class F>
  static auto traverse(F f, const Data::Primitive::Array::Array<E>& a) {
    return Data::Primitive::Array::traverseArray(std::move(f), a);
  }
};
template <class E>
struct support::Monoid<Data::Primitive::Array::Array<E>> {
  static Data::Primitive::Array::Array<E> mempty() { return {}; }
  static Data::Primitive::Array::Array<E> mappend(const Data::Primitive::Array::Array<E>& a,
                                                  const Data::Primitive::Array::Array<E>& b) {
    return Data::Primitive::Array::alt(a, b);
  }
};

// ---------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------

namespace Data::Primitive::Array {

// With caller-given element writers and readers. A shower is a callable
// (std::string& out, int prec, const E&) appending one element; a list shower,
// (std::string& out, std::span<const E>), appends the elements as one list. A
// reader is a callable (support::Input&, int prec) giving std::optional<E>; a list
// reader gives std::optional<std::vector<E>>. The text of an array is "fromListN",
// its count and its elements as one list, so only the list forms are used: the
// element shower and reader are accepted for the shape of the interface.

// "fromListN <count> <list>", in parentheses above precedence 10.
template <class E, class ShowElem, class ShowList>
void arrayLiftShowsPrec(const ShowElem&, const ShowList& showList, std::string& out, int prec,
                        const Array<E>& a) {
  support::showParen(out, prec > support::appPrec, [&](std::string& o) {
    o.append("fromListN ");
    support::showsPrec(o, 0, a.size());
    o.push_back(' ');
    showList(o, std::span<const E>(a.begin(), static_cast<std::size_t>(a.size())));
  });
}
template <class E, class ShowElem, class ShowList>
void liftShowsPrec(const ShowElem& showElem, const ShowList& showList, std::string& out, int prec,
                   const Array<E>& a) {
  arrayLiftShowsPrec(showElem, showList, out, prec, a);
}
// A list of arrays, "[a,b,...]", each array at precedence 0.
template <class ShowElem, class ShowList, class Range>
void liftShowList(const ShowElem& showElem, const ShowList& showList, std::string& out,
                  const Range& arrays) {
  support::showListWith(out, arrays, [&](std::string& o, const auto& a) {
    arrayLiftShowsPrec(showElem, showList, o, 0, a);
  });
}

// The reader (support::Input&, int prec) -> std::optional<Array<E>>. It accepts,
// inside any number of parentheses and only up to precedence 10 without them: a
// bare list, "fromList <list>", and "fromListN <count> <list>" (the keyword is a
// whole word, so "fromListN3" is refused). The array is built as it is read: a
// "fromListN" count that disagrees with its list raises arrayFromListN's error.
template <class ReadElem, class ReadList>
[[nodiscard]] auto arrayLiftReadPrec(const ReadElem&, ReadList readList) {
  using E = typename std::invoke_result_t<ReadList&, support::Input&, int>::value_type::value_type;
  using Result = std::optional<Array<E>>;
  return [readList = std::move(readList)](support::Input& in, int prec) -> Result {
    return support::parens(in, prec, [&readList](support::Input& i, int p) -> Result {
      if (p > support::appPrec) return std::nullopt;
      const support::Input saved = i;
      if (auto xs = readList(i, support::appPrec)) return arrayFromList(*xs);
      i = saved;
      if (support::expect(i, support::TokenKind::Ident, "fromList")) {
        if (auto xs = readList(i, support::appPrec)) return arrayFromList(*xs);
        return std::nullopt;
      }
      if (support::expect(i, support::TokenKind::Ident, "fromListN")) {
        auto n = support::readPrec<std::int64_t>(i, support::appPrec);
        if (!n) return std::nullopt;
        auto xs = readList(i, support::appPrec);
        if (!xs) return std::nullopt;
        return arrayFromListN(*n, *xs);
      }
      return std::nullopt;
    });
  };
}
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadPrec(const ReadElem& readElem, ReadList readList) {
  return arrayLiftReadPrec(readElem, std::move(readList));
}
// The reader of a list of arrays, "[a,b,...]", each array read at precedence 0.
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadListPrec(const ReadElem& readElem, ReadList readList) {
  return [array = arrayLiftReadPrec(readElem, std::move(readList))](support::Input& in, int) {
    return support::readListWith(in, array);
  };
}
// The same readers on a whole text: the value and the unread rest, or nullopt.
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadsPrec(const ReadElem& readElem, ReadList readList, int prec,
                                 std::string_view text) {
  support::Input in(text);
  auto x = arrayLiftReadPrec(readElem, std::move(readList))(in, prec);
  using Value = typename decltype(x)::value_type;
  if (!x) return std::optional<std::pair<Value, std::string_view>>();
  return std::optional<std::pair<Value, std::string_view>>(std::in_place, std::move(*x), in.rest());
}
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadList(const ReadElem& readElem, ReadList readList,
                                std::string_view text) {
  support::Input in(text);
  auto xs = liftReadListPrec(readElem, std::move(readList))(in, 0);
  using Value = typename decltype(xs)::value_type;
  if (!xs) return std::optional<std::pair<Value, std::string_view>>();
  return std::optional<std::pair<Value, std::string_view>>(std::in_place, std::move(*xs),
                                                           in.rest());
}

namespace detail {

// The element type's own writer and list writer (a quoted string for characters,
// brackets otherwise), and its reader and list reader (for characters also a
// quoted string): what the plain text forms pass to the lifted ones.
template <class E>
void showElement(std::string& out, int prec, const E& x) {
  support::showsPrec(out, prec, x);
}
template <class E>
void showElementList(std::string& out, std::span<const E> xs) {
  support::showList<E>(out, xs);
}
template <class E>
std::optional<E> readElement(support::Input& in, int prec) {
  return support::readPrec<E>(in, prec);
}
template <class E>
std::optional<std::vector<E>> readElementList(support::Input& in, int) {
  return support::readList<E>(in);
}

}  // namespace detail
}  // namespace Data::Primitive::Array

template <support::Showable E>
struct support::Show<Data::Primitive::Array::Array<E>> {
  static void showsPrec(std::string& out, int prec, const Data::Primitive::Array::Array<E>& a) {
    namespace A = Data::Primitive::Array;
    A::arrayLiftShowsPrec(A::detail::showElement<E>, A::detail::showElementList<E>, out, prec, a);
  }
};

template <support::Readable E>
struct support::Read<Data::Primitive::Array::Array<E>> {
  static std::optional<Data::Primitive::Array::Array<E>> readPrec(support::Input& in, int prec) {
    namespace A = Data::Primitive::Array;
    return A::arrayLiftReadPrec(A::detail::readElement<E>, A::detail::readElementList<E>)(in, prec);
  }
};
