// Data/HashSet/Internal/parts/Instances.hpp: what sets offer as values: equality,
// ordering, hashing, the fold and monoid capabilities, and the text form. Part of
// module Data.HashSet.Internal; include <Data/HashSet/Internal.hpp>.
//
// Equality, ordering and hashing are the map's, over the elements as keys and unit
// values, so they follow the trie (hashes first), not the element order, and ignore
// the order inside a collision bucket:
//   ==         node by node: the same kinds and bitmaps everywhere, equal elements
//              in lone leaves, buckets of one hash holding the same elements
//   <=>        the lone leaves and buckets in trie order, item by item: leaves by
//              hash (unsigned) then element, any leaf before any bucket, buckets by
//              hash, size, then their elements as multisets; the shorter is less
//   hash       the map's salted hash: a lone leaf mixes in its stored hash, a bucket
//              its hash and its elements' salted hashes sorted
//
// Text: "fromList " then the elements in trie order in the element type's list form
// ("[1,2]", a string literal for char32_t), in parentheses above precedence 10.
// The reader takes that form with white space between tokens and any number of
// surrounding parentheses (required above precedence 10) and builds the set with
// fromList; lists of sets are std::vector<HashSet<A>> ("[fromList [],fromList [1]]").
//
//   using namespace Data::HashSet::Internal;
//   support::show(fromList({U'b', U'a'}));                  // "fromList \"ab\"" in trie order
//   auto s = support::read<HashSet<int>>("(fromList [3, 1, 3])");  // two elements
//
// Names: foldMap' is foldMapStrict; the lifted (one-argument) forms take the
// caller's element function: liftEq, liftCompare, liftHashWithSalt, liftShowsPrec.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/HashSet/Internal/parts/Set.hpp"
#include "support/Capabilities.hpp"
#include "support/Hashable.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Data::HashSet::Internal {

// ---------------------------------------------------------------------------
// Equality and ordering
// ---------------------------------------------------------------------------

template <std::equality_comparable A>
[[nodiscard]] bool operator==(const HashSet<A>& s1, const HashSet<A>& s2) {
  return M::equalKeys(s1.asMap, s2.asMap);
}

// The leaves and buckets in trie order, elements by eq(element of s1, element of s2).
template <class A, class B, class Eq>
[[nodiscard]] bool liftEq(Eq eq, const HashSet<A>& s1, const HashSet<B>& s2) {
  return M::equalKeys1(std::move(eq), s1.asMap, s2.asMap);
}

template <M::detail::Ordered A>
[[nodiscard]] std::strong_ordering compare(const HashSet<A>& s1, const HashSet<A>& s2) {
  return M::compare(s1.asMap, s2.asMap);
}
template <M::detail::Ordered A>
[[nodiscard]] std::strong_ordering operator<=>(const HashSet<A>& s1, const HashSet<A>& s2) {
  return compare(s1, s2);
}

// The same order with elements by c(element of s1, element of s2), any three-way result.
template <class A, class B, class Cmp>
[[nodiscard]] std::strong_ordering liftCompare(Cmp c, const HashSet<A>& s1, const HashSet<B>& s2) {
  return M::cmp(std::move(c), M::detail::CompareOwn{}, s1.asMap, s2.asMap);
}

// s1 when it compares greater than s2, else s2.
template <M::detail::Ordered A>
[[nodiscard]] const HashSet<A>& max(const HashSet<A>& s1, const HashSet<A>& s2) {
  return compare(s1, s2) > 0 ? s1 : s2;
}
// s2 when s1 compares greater than it, else s1.
template <M::detail::Ordered A>
[[nodiscard]] const HashSet<A>& min(const HashSet<A>& s1, const HashSet<A>& s2) {
  return compare(s1, s2) > 0 ? s2 : s1;
}

// ---------------------------------------------------------------------------
// Hashing
// ---------------------------------------------------------------------------

template <support::Hashable A>
[[nodiscard]] std::int64_t hashWithSalt(std::int64_t salt, const HashSet<A>& s) {
  return M::hashWithSalt(salt, s.asMap);
}
template <support::Hashable A>
[[nodiscard]] std::int64_t hash(const HashSet<A>& s) {
  return hashWithSalt(support::defaultSalt, s);
}

// The leaves and buckets in trie order, each element by h(salt, element) (the stored
// hashes are not mixed in), then the unit's salted hash.
template <class A, class H>
[[nodiscard]] std::int64_t liftHashWithSalt(H h, std::int64_t salt, const HashSet<A>& s) {
  auto hashUnit = [](std::int64_t t, const Unit& u) { return support::hashWithSalt(t, u); };
  return M::liftHashWithSalt2(std::move(h), hashUnit, salt, s.asMap);
}

// ---------------------------------------------------------------------------
// Folds over the elements' own operations
// ---------------------------------------------------------------------------

// f(x1) <> (f(x2) <> ...), right-nested within each node; mempty only for the empty
// set, never combined with anything.
template <class A, class F, class R = std::remove_cvref_t<std::invoke_result_t<F&, const A&>>>
R foldMap(F f, const HashSet<A>& s) {
  return M::foldMapWithKey(
      [&f](const A& x, const support::Lazy<Unit>&) { return R(std::invoke(f, x)); }, s.asMap);
}
// The elements themselves combined in their own monoid.
template <class A>
A fold(const HashSet<A>& s) {
  return foldMap([](const A& x) -> const A& { return x; }, s);
}
// acc = acc <> f(x) from mempty, left to right, each step computed at once.
template <class A, class F, class R = std::remove_cvref_t<std::invoke_result_t<F&, const A&>>>
R foldMapStrict(F f, const HashSet<A>& s) {
  auto step = [&f](R acc, const A& x) {
    return support::Monoid<R>::mappend(acc, R(std::invoke(f, x)));
  };
  return foldlStrict(step, support::Monoid<R>::mempty(), s);
}

namespace detail {
// The last element of a non-empty set in trie order: down the last child.
template <class A>
const A& lastElement(const M::HashMap<A, Unit>& m) {
  const M::HashMap<A, Unit>* t = &m;
  while (M::detail::isBranch(t->kind())) t = &t->children()[t->children().size() - 1];
  if (t->kind() == M::Kind::Leaf) return t->leaf().key;
  return t->entries()[t->entries().size() - 1].key;
}
}  // namespace detail

// f(x1, f(x2, ... f(x(n-1), xn))) and f(... f(f(x1, x2), x3) ..., xn); a one-element
// set gives its element without calling f, an empty one raises "foldr1: empty
// structure" or "foldl1: empty structure". Each is a strict fold that starts from
// the element at the end it begins with and passes that element over.
template <class A, class F>
A foldr1(F f, const HashSet<A>& s) {
  if (null(s)) M::emptyStructure("foldr1");
  bool passedLast = false;
  auto step = [&](const A& x, A acc) -> A {
    if (!passedLast) {
      passedLast = true;
      return acc;
    }
    return A(std::invoke(f, x, std::move(acc)));
  };
  return foldrStrict(step, detail::lastElement(s.asMap), s);
}
template <class A, class F>
A foldl1(F f, const HashSet<A>& s) {
  if (null(s)) M::emptyStructure("foldl1");
  bool passedFirst = false;
  auto step = [&](A acc, const A& x) -> A {
    if (!passedFirst) {
      passedFirst = true;
      return acc;
    }
    return A(std::invoke(f, std::move(acc), x));
  };
  return foldlStrict(step, *begin(s), s);
}

// Whether some element y has x == y; a scan in trie order (no hashing) that stops
// at the first match.
template <class A>
[[nodiscard]] bool elem(const std::type_identity_t<A>& x, const HashSet<A>& s) {
  for (const A& y : s)
    if (x == y) return true;
  return false;
}

namespace detail {
// The element that no later one `beats`: the first in trie order among equals.
template <class A, class Beats>
const A& extremum(const HashSet<A>& s, Beats beats, std::string_view operation) {
  const A* held = nullptr;
  for (const A& x : s)
    if (!held || beats(x, *held)) held = &x;
  if (!held) M::emptyStructure(operation);
  return *held;
}
}  // namespace detail

// The greatest element; of equal greatest ones the first in trie order. An empty set
// raises "maximum: empty structure".
template <class A>
A maximum(const HashSet<A>& s) {
  return detail::extremum(
      s, [](const A& x, const A& held) { return held < x; }, "maximum");
}
// The least element; the first among equals. "minimum: empty structure" when empty.
template <class A>
A minimum(const HashSet<A>& s) {
  return detail::extremum(
      s, [](const A& x, const A& held) { return x < held; }, "minimum");
}

// ((0 + x1) + x2) + ... + xn, and the same with 1 and *.
template <class A>
A sum(const HashSet<A>& s) {
  return foldlStrict([](A acc, const A& x) { return A(acc + x); }, A(0), s);
}
template <class A>
A product(const HashSet<A>& s) {
  return foldlStrict([](A acc, const A& x) { return A(acc * x); }, A(1), s);
}

// ---------------------------------------------------------------------------
// The monoid: union, the empty set its identity
// ---------------------------------------------------------------------------

// s1 ∪ (s2 ∪ (... ∪ (sn ∪ empty))); the empty set for no sets.
template <class Range,
          class Set = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
[[nodiscard]] Set mconcat(const Range& sets) {
  return M::mconcat(sets);
}
// first ∪ (s2 ∪ (... ∪ sn)); a lone set is returned itself.
template <class A, class Range>
[[nodiscard]] HashSet<A> sconcat(const HashSet<A>& first, const Range& others) {
  if (std::begin(others) == std::end(others)) return first;
  return union_(first, mconcat(others));
}
// s itself for n > 0, the empty set for 0; a negative count is refused with the
// FatalError "stimes: negative count".
template <std::integral N, class A>
[[nodiscard]] HashSet<A> stimes(N n, const HashSet<A>& s) {
  return {M::stimes(n, s.asMap)};
}

// ---------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------

// "fromList " and showList(out, elements) (the elements a range in trie order),
// parenthesised when prec > 10. showElement is not used: the list writer decides
// the form of the whole list.
template <class A, class ShowElement, class ShowList>
void liftShowsPrec(const ShowElement& /*showElement*/, const ShowList& showList, std::string& out,
                   int prec, const HashSet<A>& s) {
  support::showUnaryWith(out, prec, "fromList",
                         [&](std::string& o, int) { std::invoke(showList, o, toList(s)); });
}

// "[s1,s2]", each set by liftShowsPrec at precedence 0.
template <class A, class ShowElement, class ShowList>
void liftShowList(const ShowElement& showElement, const ShowList& showList, std::string& out,
                  const std::vector<HashSet<A>>& sets) {
  support::showListWith(out, sets, [&](std::string& o, const HashSet<A>& s) {
    liftShowsPrec(showElement, showList, o, 0, s);
  });
}

namespace detail {
// The element type's own list writer.
template <class A>
struct OwnShowList {
  void operator()(std::string& out, const Elements<A>& xs) const { support::showList<A>(out, xs); }
};
}  // namespace detail

// The set text at precedence prec; nothing, and `in` unmoved, when it is not there.
template <support::Readable A>
  requires support::Hashable<A> && std::equality_comparable<A>
[[nodiscard]] std::optional<HashSet<A>> readPrec(support::Input& in, int prec) {
  auto xs = support::readUnaryWith(in, prec, "fromList",
                                   [](support::Input& i, int) { return support::readList<A>(i); });
  if (!xs) return std::nullopt;
  return fromList(*xs);
}

}  // namespace Data::HashSet::Internal

// ---------------------------------------------------------------------------
// The support layer's capabilities of sets
// ---------------------------------------------------------------------------

template <support::Hashable A>
struct support::Hash<Data::HashSet::Internal::HashSet<A>> {
  [[nodiscard]] static std::int64_t hashWithSalt(std::int64_t salt,
                                                 const Data::HashSet::Internal::HashSet<A>& s) {
    return Data::HashSet::Internal::hashWithSalt(salt, s);
  }
};

template <support::Hashable A>
struct std::hash<Data::HashSet::Internal::HashSet<A>>
    : support::StdHash<Data::HashSet::Internal::HashSet<A>> {};

template <class A>
struct support::Monoid<Data::HashSet::Internal::HashSet<A>> {
  using Set = Data::HashSet::Internal::HashSet<A>;
  [[nodiscard]] static Set mempty() noexcept { return Set(); }
  [[nodiscard]] static Set mappend(const Set& a, const Set& b) {
    return Data::HashSet::Internal::union_(a, b);
  }
};

template <support::Showable A>
struct support::Show<Data::HashSet::Internal::HashSet<A>> {
  static void showsPrec(std::string& out, int prec, const Data::HashSet::Internal::HashSet<A>& s) {
    Data::HashSet::Internal::liftShowsPrec(
        support::showsPrec<A>, Data::HashSet::Internal::detail::OwnShowList<A>{}, out, prec, s);
  }
};

template <support::Readable A>
  requires support::Hashable<A> && std::equality_comparable<A>
struct support::Read<Data::HashSet::Internal::HashSet<A>> {
  [[nodiscard]] static std::optional<Data::HashSet::Internal::HashSet<A>> readPrec(
      support::Input& in, int prec) {
    return Data::HashSet::Internal::readPrec<A>(in, prec);
  }
};

// The fold capability record: the elements in trie order.
template <class A>
struct support::Foldable<Data::HashSet::Internal::HashSet<A>> {
  using Set = Data::HashSet::Internal::HashSet<A>;

  static A fold(const Set& s) { return Data::HashSet::Internal::fold(s); }
  template <class R, class F>
  static R foldMap(F f, const Set& s) {
    return Data::HashSet::Internal::foldMap<A, F, R>(std::move(f), s);
  }
  template <class R, class F>
  static R foldMapStrict(F f, const Set& s) {
    return Data::HashSet::Internal::foldMapStrict<A, F, R>(std::move(f), s);
  }
  template <class F, class B>
  static B foldr(F f, B z, const Set& s) {
    return Data::HashSet::Internal::foldr(std::move(f), std::move(z), s);
  }
  template <class F, class B>
  static B foldrStrict(F f, B z, const Set& s) {
    return Data::HashSet::Internal::foldrStrict(std::move(f), std::move(z), s);
  }
  template <class F, class B>
  static B foldl(F f, B z, const Set& s) {
    return Data::HashSet::Internal::foldl(std::move(f), std::move(z), s);
  }
  template <class F, class B>
  static B foldlStrict(F f, B z, const Set& s) {
    return Data::HashSet::Internal::foldlStrict(std::move(f), std::move(z), s);
  }
  template <class F>
  static A foldr1(F f, const Set& s) {
    return Data::HashSet::Internal::foldr1(std::move(f), s);
  }
  template <class F>
  static A foldl1(F f, const Set& s) {
    return Data::HashSet::Internal::foldl1(std::move(f), s);
  }
  [[nodiscard]] static auto toList(const Set& s) { return Data::HashSet::Internal::toList(s); }
  [[nodiscard]] static bool null(const Set& s) noexcept { return Data::HashSet::Internal::null(s); }
  [[nodiscard]] static std::int64_t length(const Set& s) noexcept {
    return Data::HashSet::Internal::size(s);
  }
  [[nodiscard]] static bool elem(const A& x, const Set& s) {
    return Data::HashSet::Internal::elem(x, s);
  }
  static A maximum(const Set& s) { return Data::HashSet::Internal::maximum(s); }
  static A minimum(const Set& s) { return Data::HashSet::Internal::minimum(s); }
  static A sum(const Set& s) { return Data::HashSet::Internal::sum(s); }
  static A product(const Set& s) { return Data::HashSet::Internal::product(s); }
};
