// Data/Primitive/SmallArray/parts/Instances.hpp: what small arrays offer as values:
// equality and ordering, folds, the functor / applicative / monad / alternative /
// zip structure, concatenation and repetition, traversal under any applicative, and
// the text form "fromListN n [...]" with its reader. Included by
// Data/Primitive/SmallArray.hpp; include that header, not this one.
//
//   auto a = smallArrayFromList({1, 2});
//   auto b = stimes(3, a);                              // [1,2,1,2,1,2]
//   support::show(b);                                   // "fromListN 6 [1,2,1,2,1,2]"
//
// Each member behaves as the boxed array's of the same name (see
// Data/Primitive/Array/parts/Instances.hpp: deferred slots for fmap, ap, liftA2 and
// mzipWith, the lazy folds, allocation once at the final count, the shared empty
// array for a result of count 0) and runs on the same storage. What differs is the
// errors, which name this module ("Data.Primitive.SmallArray.foldr1: Empty
// SmallArray", "...: size overflow" for a product of counts that overflows Int), and
// the reader, which accepts only "fromListN <count> <list>".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/SmallArray.hpp"
#include "support/Capabilities.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Data::Primitive::SmallArray {

namespace detail {
inline std::int64_t checkedMul(std::string_view op, std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) die(op, "size overflow");
  return r;
}
template <class E>
void requireElements(std::string_view op, const SmallArray<E>& a) {
  if (a.size() == 0) die(op, "Empty SmallArray");
}
}  // namespace detail

// ---------------------------------------------------------------------------
// Equality and ordering
// ---------------------------------------------------------------------------

// Counts first (no element is looked at when they differ); then positions from the
// last down to 0, stopping at the first that differs.
template <class A, class B, class Eq>
bool smallArrayLiftEq(Eq&& eq, const SmallArray<A>& a, const SmallArray<B>& b) {
  return boxed::arrayLiftEq(std::forward<Eq>(eq), detail::asArray(a), detail::asArray(b));
}
// The same under its lifted-equality name.
template <class A, class B, class Eq>
bool liftEq(Eq&& eq, const SmallArray<A>& a, const SmallArray<B>& b) {
  return smallArrayLiftEq(std::forward<Eq>(eq), a, b);
}
template <class E>
bool operator==(const SmallArray<E>& a, const SmallArray<E>& b) {
  return detail::asArray(a) == detail::asArray(b);
}
// Lexicographic from position 0; a proper prefix sorts first.
template <class A, class B, class Cmp>
std::weak_ordering smallArrayLiftCompare(Cmp&& cmp, const SmallArray<A>& a,
                                         const SmallArray<B>& b) {
  return boxed::arrayLiftCompare(std::forward<Cmp>(cmp), detail::asArray(a), detail::asArray(b));
}
// The same under its lifted-order name.
template <class A, class B, class Cmp>
std::weak_ordering liftCompare(Cmp&& cmp, const SmallArray<A>& a, const SmallArray<B>& b) {
  return smallArrayLiftCompare(std::forward<Cmp>(cmp), a, b);
}
template <class E>
std::weak_ordering operator<=>(const SmallArray<E>& a, const SmallArray<E>& b) {
  return detail::asArray(a) <=> detail::asArray(b);
}
// max is a only when a compares greater; min is b only then.
template <class E>
const SmallArray<E>& max(const SmallArray<E>& a, const SmallArray<E>& b) {
  return (a <=> b) > 0 ? a : b;
}
template <class E>
const SmallArray<E>& min(const SmallArray<E>& a, const SmallArray<E>& b) {
  return (a <=> b) > 0 ? b : a;
}

// ---------------------------------------------------------------------------
// Folds
// ---------------------------------------------------------------------------

template <class E, class B, class F>
B foldr(F f, B z, const SmallArray<E>& a) {
  return boxed::foldr(std::move(f), std::move(z), detail::asArray(a));
}
template <class E, class B, class F>
B foldl(F f, B z, const SmallArray<E>& a) {
  return boxed::foldl(std::move(f), std::move(z), detail::asArray(a));
}
template <class E, class B, class F>
B foldrStrict(F&& f, B z, const SmallArray<E>& a) {
  return boxed::foldrStrict(std::forward<F>(f), std::move(z), detail::asArray(a));
}
template <class E, class B, class F>
B foldlStrict(F&& f, B z, const SmallArray<E>& a) {
  return boxed::foldlStrict(std::forward<F>(f), std::move(z), detail::asArray(a));
}
template <class E, class F>
E foldr1(F&& f, const SmallArray<E>& a) {
  detail::requireElements("foldr1", a);
  return boxed::foldr1(std::forward<F>(f), detail::asArray(a));
}
template <class E, class F>
E foldl1(F&& f, const SmallArray<E>& a) {
  detail::requireElements("foldl1", a);
  return boxed::foldl1(std::forward<F>(f), detail::asArray(a));
}
template <class E, class F>
auto foldMap(F&& f, const SmallArray<E>& a) {
  return boxed::foldMap(std::forward<F>(f), detail::asArray(a));
}
template <class E, class F>
auto foldMapStrict(F&& f, const SmallArray<E>& a) {
  return boxed::foldMapStrict(std::forward<F>(f), detail::asArray(a));
}
template <support::IsMonoid E>
E fold(const SmallArray<E>& a) {
  return boxed::fold(detail::asArray(a));
}
template <class E>
std::vector<E> toList(const SmallArray<E>& a) {
  return std::vector<E>(a.begin(), a.end());
}
template <class E>
bool null(const SmallArray<E>& a) noexcept {
  return a.size() == 0;
}
template <class E>
std::int64_t length(const SmallArray<E>& a) noexcept {
  return a.size();
}
template <class E>
bool elem(const E& x, const SmallArray<E>& a) {
  return boxed::elem(x, detail::asArray(a));
}
template <class E>
E maximum(const SmallArray<E>& a) {
  detail::requireElements("maximum", a);
  return boxed::maximum(detail::asArray(a));
}
template <class E>
E minimum(const SmallArray<E>& a) {
  detail::requireElements("minimum", a);
  return boxed::minimum(detail::asArray(a));
}
template <class E>
E sum(const SmallArray<E>& a) {
  return boxed::sum(detail::asArray(a));
}
template <class E>
E product(const SmallArray<E>& a) {
  return boxed::product(detail::asArray(a));
}

// ---------------------------------------------------------------------------
// Functor, applicative, monad
// ---------------------------------------------------------------------------

// Slot i holds the deferred f(a[i]).
template <class E, class F>
[[nodiscard]] auto fmap(F f, const SmallArray<E>& a) {
  return detail::small(boxed::fmap(std::move(f), detail::asArray(a)));
}
template <class X, class E>
SmallArray<X> replaceAll(const X& x, const SmallArray<E>& a) {
  return detail::small(boxed::replaceAll(x, detail::asArray(a)));
}
template <class E>
SmallArray<E> pure(E x) {
  return detail::small(boxed::pure(std::move(x)));
}
// Slot i * m + j holds the deferred f(a[i], b[j]).
template <class A, class B, class F>
[[nodiscard]] auto liftA2(F f, const SmallArray<A>& a, const SmallArray<B>& b) {
  (void)detail::checkedMul("liftA2", a.size(), b.size());
  return detail::small(boxed::liftA2(std::move(f), detail::asArray(a), detail::asArray(b)));
}
// Slot i * m + j holds the deferred fs[i](xs[j]).
template <class F, class A>
[[nodiscard]] auto ap(const SmallArray<F>& fs, const SmallArray<A>& xs) {
  (void)detail::checkedMul("<*>", fs.size(), xs.size());
  return detail::small(boxed::ap(detail::asArray(fs), detail::asArray(xs)));
}
// b copied a.size() times.
template <class A, class B>
SmallArray<B> apRight(const SmallArray<A>& a, const SmallArray<B>& b) {
  (void)detail::checkedMul("*>", a.size(), b.size());
  return detail::small(boxed::apRight(detail::asArray(a), detail::asArray(b)));
}
// Each a[i] repeated b.size() times.
template <class A, class B>
SmallArray<A> apLeft(const SmallArray<A>& a, const SmallArray<B>& b) {
  (void)detail::checkedMul("<*", a.size(), b.size());
  return detail::small(boxed::apLeft(detail::asArray(a), detail::asArray(b)));
}

// The concatenation of f(a[0]), ..., f(a[n-1]), with f applied from the last
// position to the first; empty results are dropped and the result allocated once.
template <class E, class F>
auto bind(const SmallArray<E>& a, F&& f) {
  using R = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  std::vector<boxed::Array<typename R::value_type>> results;  // last position first
  for (std::int64_t i = a.size(); i-- > 0;) {
    R r = f(a[i]);
    if (r.size() != 0) results.push_back(detail::asArray(r));
  }
  return detail::small(boxed::mconcat(std::vector(results.rbegin(), results.rend())));
}

// ---------------------------------------------------------------------------
// Alternative, zips, fixpoint, semigroup and monoid
// ---------------------------------------------------------------------------

template <class E>
SmallArray<E> fail(std::string_view) {
  return SmallArray<E>{};
}
template <class E>
SmallArray<E> empty() {
  return SmallArray<E>{};
}
template <class E>
SmallArray<E> alt(const SmallArray<E>& a, const SmallArray<E>& b) {
  return detail::small(boxed::alt(detail::asArray(a), detail::asArray(b)));
}
template <class E>
SmallArray<std::vector<E>> some(const SmallArray<E>& a) {
  if (a.size() != 0) die("some", "infinite arrays are not well defined");
  return SmallArray<std::vector<E>>{};
}
// For an empty a, a shared one-slot array holding the empty list.
template <class E>
SmallArray<std::vector<E>> many(const SmallArray<E>& a) {
  if (a.size() != 0) die("many", "infinite arrays are not well defined");
  static const SmallArray<std::vector<E>> one = pure(std::vector<E>{});
  return one;
}
template <class A, class B, class F>
[[nodiscard]] auto mzipWith(F f, const SmallArray<A>& a, const SmallArray<B>& b) {
  return detail::small(boxed::mzipWith(std::move(f), detail::asArray(a), detail::asArray(b)));
}
template <class A, class B>
[[nodiscard]] SmallArray<std::pair<A, B>> mzip(const SmallArray<A>& a, const SmallArray<B>& b) {
  return detail::small(boxed::mzip(detail::asArray(a), detail::asArray(b)));
}
// Two fresh arrays, also for an empty a.
template <class A, class B>
std::pair<SmallArray<A>, SmallArray<B>> munzip(const SmallArray<std::pair<A, B>>& a) {
  auto [firsts, seconds] = boxed::munzip(detail::asArray(a));
  return {detail::small(std::move(firsts)), detail::small(std::move(seconds))};
}

// The array x with x[i] = f(x[i])[i] for every position i (see the boxed mfix); the
// count comes from f applied to a value whose use raises "mfix for
// Data.Primitive.SmallArray applied to strict function.".
template <class T, class F>
SmallArray<support::Lazy<T>> mfix(F f) {
  using Elem = support::Lazy<T>;
  auto strict = Elem::defer([]() -> T {
    support::raiseAt("mfix for Data.Primitive.SmallArray applied to strict function.", "primitive",
                     "Data.Primitive.SmallArray");
  });
  const std::int64_t n = std::invoke(f, strict).size();
  auto shared = std::make_shared<F>(std::move(f));
  std::vector<Elem> slots;
  slots.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i)
    slots.push_back(Elem::fix(
        [shared, i](const Elem& self) -> T { return std::invoke(*shared, self)[i].force(); }));
  return detail::small(boxed::arrayFromListN(n, std::move(slots)));
}

template <class E>
SmallArray<E> mappend(const SmallArray<E>& a, const SmallArray<E>& b) {
  return alt(a, b);
}
template <class E>
SmallArray<E> mempty() {
  return SmallArray<E>{};
}
// The arrays in list order, allocated once after a first walk that sums the counts.
template <class Range>
auto mconcat(const Range& arrays) {
  using E = typename std::remove_cvref_t<decltype(*std::begin(arrays))>::value_type;
  std::vector<boxed::Array<E>> parts;
  for (const SmallArray<E>& x : arrays) parts.push_back(detail::asArray(x));
  return detail::small(boxed::mconcat(parts));
}
template <class E, class Range>
SmallArray<E> sconcat(const SmallArray<E>& first, const Range& rest) {
  std::vector<SmallArray<E>> all{first};
  for (const auto& x : rest) all.push_back(x);
  return mconcat(all);
}
// a repeated k times, for k of any integral type: a negative k raises
// die("stimes", "negative multiplier"), 0 gives the empty array, a k or product that
// does not fit in Int raises die("stimes", "size overflow").
template <std::integral K, class E>
SmallArray<E> stimes(K k, const SmallArray<E>& a) {
  if (k < K(0)) die("stimes", "negative multiplier");
  if (k == K(0)) return SmallArray<E>{};
  if (static_cast<std::make_unsigned_t<K>>(k) > static_cast<std::uint64_t>(INT64_MAX))
    die("stimes", "size overflow");
  (void)detail::checkedMul("stimes", static_cast<std::int64_t>(k), a.size());
  return detail::small(boxed::stimes(k, detail::asArray(a)));
}

// ---------------------------------------------------------------------------
// Traversal under any applicative (support::Applicative)
// ---------------------------------------------------------------------------

// f's effects in position order; every result of the context gets its own freshly
// built array. An empty array gives pure of the empty array, without calling f.
template <class E, class F>
auto traverseSmallArray(F f, const SmallArray<E>& a) {
  auto results = boxed::traverseArray(std::move(f), detail::asArray(a));
  return support::Applicative<decltype(results)>::fmap(detail::toSmall, results);
}
template <class G>
[[nodiscard]] auto sequenceA(const SmallArray<G>& actions) {
  auto results = boxed::sequenceA(detail::asArray(actions));
  return support::Applicative<decltype(results)>::fmap(detail::toSmall, results);
}
template <class E, class F>
[[nodiscard]] auto mapM(F f, const SmallArray<E>& a) {
  return traverseSmallArray(std::move(f), a);
}
template <class G>
[[nodiscard]] auto sequence(const SmallArray<G>& actions) {
  return sequenceA(actions);
}

}  // namespace Data::Primitive::SmallArray

// ---------------------------------------------------------------------------
// Capability traits (the eager forms, as for the boxed array)
// ---------------------------------------------------------------------------

template <class E>
struct support::Functor<Data::Primitive::SmallArray::SmallArray<E>> {
  template <class F>
  static auto fmap(F f, const Data::Primitive::SmallArray::SmallArray<E>& a) {
    namespace SA = Data::Primitive::SmallArray;
    return SA::detail::small(
        support::Functor<SA::boxed::Array<E>>::fmap(f, SA::detail::asArray(a)));
  }
};
template <class E>
struct support::Applicative<Data::Primitive::SmallArray::SmallArray<E>>
    : support::Functor<Data::Primitive::SmallArray::SmallArray<E>> {
  using value_type = E;
  template <class B>
  using rebind = Data::Primitive::SmallArray::SmallArray<B>;
  template <class B>
  static rebind<B> pure(B b) {
    return Data::Primitive::SmallArray::pure(std::move(b));
  }
  template <class F, class B>
  static auto liftA2(F f, const Data::Primitive::SmallArray::SmallArray<E>& a,
                     const Data::Primitive::SmallArray::SmallArray<B>& b) {
    namespace SA = Data::Primitive::SmallArray;
    (void)SA::detail::checkedMul("liftA2", a.size(), b.size());
    return SA::detail::small(support::Applicative<SA::boxed::Array<E>>::liftA2(
        f, SA::detail::asArray(a), SA::detail::asArray(b)));
  }
};
template <class E>
struct support::Foldable<Data::Primitive::SmallArray::SmallArray<E>> {
  template <class F, class Z>
  static Z foldr(F f, Z z, const Data::Primitive::SmallArray::SmallArray<E>& a) {
    return Data::Primitive::SmallArray::foldrStrict(f, std::move(z), a);
  }
  template <class F, class Z>
  static Z foldl(F f, Z z, const Data::Primitive::SmallArray::SmallArray<E>& a) {
    return Data::Primitive::SmallArray::foldlStrict(f, std::move(z), a);
  }
  template <support::IsMonoid M, class F>
  static M foldMap(F f, const Data::Primitive::SmallArray::SmallArray<E>& a) {
    return Data::Primitive::SmallArray::foldMap(f, a);
  }
  static std::vector<E> toList(const Data::Primitive::SmallArray::SmallArray<E>& a) {
    return Data::Primitive::SmallArray::toList(a);
  }
};
template <class E>
struct support::Traversable<Data::Primitive::SmallArray::SmallArray<E>> {
  template <class F>
  static auto traverse(F f, const Data::Primitive::SmallArray::SmallArray<E>& a) {
    return Data::Primitive::SmallArray::traverseSmallArray(std::move(f), a);
  }
};
template <class E>
struct support::Monoid<Data::Primitive::SmallArray::SmallArray<E>> {
  static Data::Primitive::SmallArray::SmallArray<E> mempty() { return {}; }
  static Data::Primitive::SmallArray::SmallArray<E> mappend(
      const Data::Primitive::SmallArray::SmallArray<E>& a,
      const Data::Primitive::SmallArray::SmallArray<E>& b) {
    return Data::Primitive::SmallArray::alt(a, b);
  }
};

// ---------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------

namespace Data::Primitive::SmallArray {

// The shower and reader arguments are those of the boxed array's lifted forms; only
// the list forms are used.

// "fromListN <count> <list>", in parentheses above precedence 10.
template <class E, class ShowElem, class ShowList>
void smallArrayLiftShowsPrec(const ShowElem& showElem, const ShowList& showList, std::string& out,
                             int prec, const SmallArray<E>& a) {
  boxed::arrayLiftShowsPrec(showElem, showList, out, prec, detail::asArray(a));
}
template <class E, class ShowElem, class ShowList>
void liftShowsPrec(const ShowElem& showElem, const ShowList& showList, std::string& out, int prec,
                   const SmallArray<E>& a) {
  smallArrayLiftShowsPrec(showElem, showList, out, prec, a);
}
// A list of arrays, "[a,b,...]", each array at precedence 0.
template <class ShowElem, class ShowList, class Range>
void liftShowList(const ShowElem& showElem, const ShowList& showList, std::string& out,
                  const Range& arrays) {
  support::showListWith(out, arrays, [&](std::string& o, const auto& a) {
    smallArrayLiftShowsPrec(showElem, showList, o, 0, a);
  });
}

// The reader (support::Input&, int prec) -> std::optional<SmallArray<E>>. The form
// is the characters "fromListN" exactly where reading starts (no white space is
// skipped before them, so a count may follow without a space), a count (not
// negative) and a list; it may be enclosed in parentheses, and must be above
// precedence 10. The array is built as it is read: a count that disagrees with the
// list raises smallArrayFromListN's error.
template <class ReadElem, class ReadList>
[[nodiscard]] auto smallArrayLiftReadPrec(const ReadElem&, ReadList readList) {
  using E = typename std::invoke_result_t<ReadList&, support::Input&, int>::value_type::value_type;
  using Result = std::optional<SmallArray<E>>;
  return [readList = std::move(readList)](support::Input& in, int prec) -> Result {
    return support::parens(in, prec, [&readList](support::Input& i, int p) -> Result {
      constexpr std::string_view keyword = "fromListN";
      if (p > support::appPrec || !i.rest().starts_with(keyword)) return std::nullopt;
      i.advance(keyword.size());
      auto n = support::readPrec<std::int64_t>(i, 0);
      if (!n || *n < 0) return std::nullopt;
      auto xs = readList(i, 0);
      if (!xs) return std::nullopt;
      return smallArrayFromListN(*n, std::move(*xs));
    });
  };
}
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadPrec(const ReadElem& readElem, ReadList readList) {
  return smallArrayLiftReadPrec(readElem, std::move(readList));
}
// The reader of a list of arrays, "[a,b,...]", each array read at precedence 0.
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadListPrec(const ReadElem& readElem, ReadList readList) {
  return [array = smallArrayLiftReadPrec(readElem, std::move(readList))](support::Input& in, int) {
    return support::readListWith(in, array);
  };
}
// The same readers on a whole text: the value and the unread rest, or nullopt.
template <class ReadElem, class ReadList>
[[nodiscard]] auto smallArrayLiftReadsPrec(const ReadElem& readElem, ReadList readList, int prec,
                                           std::string_view text) {
  support::Input in(text);
  auto x = smallArrayLiftReadPrec(readElem, std::move(readList))(in, prec);
  using Value = typename decltype(x)::value_type;
  if (!x) return std::optional<std::pair<Value, std::string_view>>();
  return std::optional<std::pair<Value, std::string_view>>(std::in_place, std::move(*x), in.rest());
}
template <class ReadElem, class ReadList>
[[nodiscard]] auto liftReadsPrec(const ReadElem& readElem, ReadList readList, int prec,
                                 std::string_view text) {
  return smallArrayLiftReadsPrec(readElem, std::move(readList), prec, text);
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

}  // namespace Data::Primitive::SmallArray

template <support::Showable E>
struct support::Show<Data::Primitive::SmallArray::SmallArray<E>> {
  static void showsPrec(std::string& out, int prec,
                        const Data::Primitive::SmallArray::SmallArray<E>& a) {
    namespace SA = Data::Primitive::SmallArray;
    SA::smallArrayLiftShowsPrec(SA::boxed::detail::showElement<E>,
                                SA::boxed::detail::showElementList<E>, out, prec, a);
  }
};

template <support::Readable E>
struct support::Read<Data::Primitive::SmallArray::SmallArray<E>> {
  static std::optional<Data::Primitive::SmallArray::SmallArray<E>> readPrec(support::Input& in,
                                                                            int prec) {
    namespace SA = Data::Primitive::SmallArray;
    return SA::smallArrayLiftReadPrec(SA::boxed::detail::readElement<E>,
                                      SA::boxed::detail::readElementList<E>)(in, prec);
  }
};
