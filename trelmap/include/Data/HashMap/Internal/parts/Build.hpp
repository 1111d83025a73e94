// Data/HashMap/Internal/parts/Build.hpp: building maps from lists, in one pass over
// the sorted entries or by insertion in place into nodes the builder made itself.
// Part of module Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// A map being built from empty is seen by nobody but its builder, so an insertion may
// write a changed child into the branch arrays it already has instead of copying the
// path. The reference counts say whether that holds: a branch is written in place
// only when it and its array are held by the map being built alone; anything shared
// is copied, so a caller that breaks the rule gets a correct, slower result, never a
// change to a map that others see.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal/parts/Insert.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// The in-place insertions make no same-object test on branches.
template <class Rule>
struct InPlace : Owned<Rule> {
  static constexpr bool keepsUnchanged = false;
};

// unsafeInsertWithKey: an equal key's entry becomes L(k, f(k, x, old)), f called at
// once and its result stored as it is.
template <class K, class V, class F>
struct CombineRule : RuleBase<K, V> {
  static constexpr bool keepsUnchanged = false;
  F& f;
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>& t) const {
    const auto& e = t.leaf();
    if (!(e.key == this->k)) return this->bucketWith(t);
    return HashMap<K, V>::Leaf(
        this->h, L(this->k, support::Lazy<V>(std::invoke(f, this->k, this->x, e.value))));
  }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    return HashMap<K, V>::Collision(this->h, updateOrSnocWithKey(f, this->k, this->x, t.entries()));
  }
};

// The key and value types of a range of (key, value) pairs; the value may be given
// as a support::Lazy.
template <class Range>
using PairOf = std::remove_cvref_t<decltype(*std::begin(std::declval<Range&>()))>;
template <class Range>
using KeyOf = std::remove_cvref_t<decltype(std::declval<PairOf<Range>>().first)>;
template <class Range>
using ValueOf =
    support::UnlazyT<std::remove_cvref_t<decltype(std::declval<PairOf<Range>>().second)>>;

// Builds a map from a list of entries in one pass, with the shape, buckets and
// survivors that inserting them in order from the empty map gives: the trie's shape
// depends only on the set of hashes, so the entries are sorted into trie order (by
// their chunks from shift 0 down, level by level: see sortByChunk) and every node is
// made once, at its final size. Within one full hash the entries are put back in
// list order and merged as insertion would (see bucket). Every node is allocated in
// trie order, a branch's leading leaves inside its own block (see subtree), so a walk
// over the map reads memory forwards.
template <class K, class V>
class BulkBuild {
 public:
  void reserve(std::size_t n) {
    order_.reserve(n);
    entries_.reserve(n);
  }

  // One entry of the list: its key's hash is computed here, after the value was
  // made, as insertion does.
  void add(const K& k, support::Lazy<V> x) {
    const Hash h = hash(k);
    order_.push_back({h, entries_.size()});
    entries_.push_back(L(k, std::move(x)));
  }

  [[nodiscard]] HashMap<K, V> build() && {
    if (order_.empty()) return HashMap<K, V>();
    return subtree(0, order_.size(), 0);
  }

 private:
  // An entry's hash and its place in the list (and in entries_): what is sorted.
  struct Placed {
    Hash h;
    std::size_t listed;
  };

  // The node for the entries order_[lo, hi), all of whose hashes agree below shift s.
  // Past the deepest branch level they agree in all 64 bits: one Leaf or bucket.
  [[nodiscard]] HashMap<K, V> subtree(std::size_t lo, std::size_t hi, Shift s) {
    if (hi - lo == 1)
      return HashMap<K, V>::Leaf(order_[lo].h, std::move(entries_[order_[lo].listed]));
    if (s > lastShift) return bucket(lo, hi);
    const Bitmap bitmap = sortByChunk(lo, hi, s);
    if (std::popcount(bitmap) == 1) {
      const Hash h = order_[lo].h;
      bool oneHash = true;
      for (std::size_t i = lo + 1; i < hi && oneHash; ++i) oneHash = order_[i].h == h;
      if (oneHash) return bucket(lo, hi);
      return branchOf<K, V>(bitmap, subtree(lo, hi, s + bitsPerSubkey));
    }
    // Where each chunk's run starts. A run of one entry is a Leaf; those before the
    // first run of more are made in the branch's own block, the rest after the
    // sub-branch before them, so that memory follows trie order.
    std::size_t starts[maxChildren + 1];
    std::int64_t runs = 0, leading = 0;
    for (std::size_t a = lo; a < hi; ++runs) {
      starts[runs] = a;
      const auto c = index(order_[a].h, s);
      std::size_t b = a + 1;
      while (b < hi && index(order_[b].h, s) == c) ++b;
      if (leading == runs && b - a == 1) ++leading;
      a = b;
    }
    starts[runs] = hi;
    return HashMap<K, V>::branchWithLeaves(
        bitmap, runs, leading, [&](auto* slots, std::int64_t& made, Array::Tenants& room) {
          for (std::int64_t r = 0; r < runs; ++r) {
            const std::size_t a = starts[r], b = starts[r + 1];
            if (r < leading)
              support::slots::put(
                  slots, made,
                  HashMap<K, V>::Leaf(room, order_[a].h, std::move(entries_[order_[a].listed])));
            else
              support::slots::put(slots, made, subtree(a, b, s + bitsPerSubkey));
          }
        });
  }

  // Sorts order_[lo, hi) by the entries' chunks at shift s and gives the chunks met.
  // A few entries (most nodes lie near the leaves and are small) are sorted by
  // insertion in place; more are counted per chunk and copied in one pass to the next
  // free place of their chunk's run in scratch_, and back. Entries that all share
  // one chunk are left as they are.
  static constexpr std::size_t fewEntries = 16;
  [[nodiscard]] Bitmap sortByChunk(std::size_t lo, std::size_t hi, Shift s) {
    Bitmap bitmap = 0;
    if (hi - lo <= fewEntries) {
      for (std::size_t i = lo; i < hi; ++i) {
        const Placed here = order_[i];
        const auto c = index(here.h, s);
        std::size_t j = i;
        for (; j > lo && index(order_[j - 1].h, s) > c; --j) order_[j] = order_[j - 1];
        order_[j] = here;
        bitmap |= mask(here.h, s);
      }
      return bitmap;
    }
    std::size_t next[maxChildren] = {};
    for (std::size_t i = lo; i < hi; ++i) ++next[index(order_[i].h, s)];
    // Each count becomes where its chunk's run starts in scratch_: the next free place.
    for (std::size_t c = 0, start = 0; c < maxChildren; ++c) {
      const std::size_t count = next[c];
      if (count != 0) bitmap |= Bitmap{1} << c;
      next[c] = start;
      start += count;
    }
    if (std::popcount(bitmap) == 1) return bitmap;
    if (scratch_.size() < hi - lo) scratch_.resize(hi - lo);
    for (std::size_t i = lo; i < hi; ++i) scratch_[next[index(order_[i].h, s)]++] = order_[i];
    std::copy(scratch_.data(), scratch_.data() + (hi - lo), order_.data() + lo);
    return bitmap;
  }

  // The entries of one full hash, put back in list order and merged as insertion
  // merges them: a lone entry is replaced by an equal key's later entry (stored key
  // on the left of ==) unless that brings the very value object it holds; in a bucket
  // of two or more, an equal key's entry (looked-for key on the left) takes the later
  // key and value in its slot, and a new key goes to the end.
  [[nodiscard]] HashMap<K, V> bucket(std::size_t lo, std::size_t hi) {
    const Hash h = order_[lo].h;
    const auto first = order_.begin() + static_cast<std::ptrdiff_t>(lo);
    std::sort(first, first + static_cast<std::ptrdiff_t>(hi - lo),
              [](const Placed& a, const Placed& b) { return a.listed < b.listed; });
    std::vector<Leaf<K, V>> merged;
    for (std::size_t i = lo; i < hi; ++i) {
      Leaf<K, V>& e = entries_[order_[i].listed];
      if (merged.size() == 1) {
        if (merged[0].key == e.key) {
          if (!ptrEq(e.value, merged[0].value)) merged[0] = std::move(e);
          continue;
        }
      } else {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const Leaf<K, V>& m) { return e.key == m.key; });
        if (same != merged.end()) {
          *same = std::move(e);
          continue;
        }
      }
      merged.push_back(std::move(e));
    }
    if (merged.size() == 1) return HashMap<K, V>::Leaf(h, std::move(merged[0]));
    const auto n = static_cast<std::int64_t>(merged.size());
    return HashMap<K, V>::Collision(
        h, Array::build<Leaf<K, V>>(n, [&](auto* slots, std::int64_t& made) {
          for (auto& e : merged) support::slots::put(slots, made, Array::slotOf(std::move(e)));
        }));
  }

  std::vector<Placed> order_;
  std::vector<Leaf<K, V>> entries_;  // in list order
  std::vector<Placed> scratch_;      // sortByChunk's: as long as the longest range it scattered
};

// Room for the list's entries, when the list knows its length.
template <class K, class V, class Range>
void reserveFor(BulkBuild<K, V>& built, const Range& list) {
  if constexpr (std::ranges::sized_range<const Range>)
    built.reserve(static_cast<std::size_t>(std::ranges::size(list)));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// In-place insertion (for maps the caller is building and holds alone)
// ---------------------------------------------------------------------------

// insert, writing into the branches of m that m alone holds. Pass the map by move:
// m = unsafeInsert(k, x, std::move(m)).
template <class K, class V>
[[nodiscard]] HashMap<K, V> unsafeInsert(const std::type_identity_t<K>& k,
                                         const std::type_identity_t<support::Lazy<V>>& x,
                                         HashMap<K, V> m) {
  const Hash h = hash(k);
  detail::InPlace<detail::InsertRule<K, V>> rule{{{{h, k, x}}}};
  return detail::insertWalk(rule, h, m, 0);
}

// As unsafeInsert; an equal key's value becomes f(k, x, old value), f called at once
// with the stored values and its result stored as it is returned.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unsafeInsertWithKey(F f, const std::type_identity_t<K>& k,
                                                const std::type_identity_t<support::Lazy<V>>& x,
                                                HashMap<K, V> m) {
  const Hash h = hash(k);
  detail::InPlace<detail::CombineRule<K, V, F>> rule{{{{h, k, x}, f}}};
  return detail::insertWalk(rule, h, m, 0);
}

// ---------------------------------------------------------------------------
// Building from lists of (key, value) pairs
// ---------------------------------------------------------------------------

// The pairs inserted in order from the empty map; a later pair replaces an earlier
// one with an equal key (its key included, unless it brings the very value object
// already stored in a lone Leaf). Values are stored as given.
template <class Range, class K = detail::KeyOf<Range>, class V = detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromList(const Range& pairs) {
  detail::BulkBuild<K, V> built;
  detail::reserveFor(built, pairs);
  for (const auto& [k, x] : pairs) built.add(k, x);
  return std::move(built).build();
}

// As fromList; a repeated key stores f(later value, earlier value), computed when
// the value is first used (so [(k,a),(k,b),(k,c)] stores f(c, f(b, a))).
template <class F, class Range, class K = detail::KeyOf<Range>, class V = detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromListWith(F f, const Range& pairs) {
  auto combine = [&f](const K&, const support::Lazy<V>& x, const support::Lazy<V>& old) {
    return support::Lazy<V>::defer([f, x, old] { return std::invoke(f, x.force(), old.force()); });
  };
  HashMap<K, V> m;
  for (const auto& [k, x] : pairs) m = unsafeInsertWithKey<K, V>(combine, k, x, std::move(m));
  return m;
}

// As fromListWith, f also given the later pair's key: f(key, later, earlier).
template <class F, class Range, class K = detail::KeyOf<Range>, class V = detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromListWithKey(F f, const Range& pairs) {
  auto combine = [&f](const K& k, const support::Lazy<V>& x, const support::Lazy<V>& old) {
    return support::Lazy<V>::defer(
        [f, k, x, old] { return std::invoke(f, k, x.force(), old.force()); });
  };
  HashMap<K, V> m;
  for (const auto& [k, x] : pairs) m = unsafeInsertWithKey<K, V>(combine, k, x, std::move(m));
  return m;
}

}  // namespace Data::HashMap::Internal
