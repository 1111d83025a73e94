// Data/HashMap/Internal/parts/Fold.hpp: iteration, folds and list views. Part of
// module Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// Everything here visits entries in trie order and builds no node. A map is a range
// (`for (const auto& [k, v] : m)`): its iterator walks the trie with a small explicit
// stack, so toList, keys and elems produce entries on demand and taking the first
// few walks only as far as they lie.
//
//   auto total = foldlStrict([](int acc, const support::Lazy<int>& v) { return acc + *v; }, 0, m);
//   auto first = foldr([](const support::Lazy<int>& v, const support::Lazy<int>&) { return *v; },
//   0, m); for (const auto& k : keys(m)) use(k);
//
// What the caller's functions receive: keys as stored, values as stored
// (support::Lazy<V>, not forced by handing them out). The lazy folds pass their
// accumulator as a support::Lazy<B> that walks on only when forced, so a right-fold
// step that ignores it ends the fold; the strict folds pass it as a plain B that is
// already computed. foldr1 and foldl1 hand f the two operands deferred
// (support::Lazy<V>) when it takes them, else plain values.
//
// Capability records at the end: support::Foldable (the values) and
// support::Bifoldable (keys and values, each through its own function).
//
// Names: a trailing prime that marks the strict variant is the suffix `Strict`
// (`foldlStrict`, `foldrWithKeyStrict`, `foldMapStrict`).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Node.hpp"
#include "support/Capabilities.hpp"

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// Iteration
// ---------------------------------------------------------------------------

// A forward iterator over the entries of a map in trie order. It points into the
// map's nodes, so the map must outlive it. The default iterator is the end.
template <class K, class V>
class Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Leaf<K, V>;
  using difference_type = std::ptrdiff_t;
  using pointer = const Leaf<K, V>*;
  using reference = const Leaf<K, V>&;

  Iterator() = default;
  explicit Iterator(const HashMap<K, V>& root) { descend(&root); }

  [[nodiscard]] reference operator*() const noexcept { return *entry_; }
  pointer operator->() const noexcept { return entry_; }
  // The full hash of the current entry, as its node stores it.
  [[nodiscard]] Hash hash() const noexcept { return detail::storedHash(*holder_); }

  Iterator& operator++() {
    advance();
    return *this;
  }
  Iterator operator++(int) {
    Iterator old = *this;
    advance();
    return old;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) noexcept {
    return a.entry_ == b.entry_;
  }

 private:
  using Entries = typename HashMap<K, V>::Entries;

  // A branch on the way to the current entry: its next slot and the end of its
  // slots. A branch's slots are read in place; a slot never written raises
  // undefinedElem as reading it through the array does. The innermost branch's frame
  // is kept apart from the others (next_, end_), so that stepping to the next slot,
  // what nearly every step does, works on two plain members.
  struct Frame {
    const HashMap<K, V>* next;
    const HashMap<K, V>* end;
  };
  // Children this many slots ahead are asked into the cache before they are visited:
  // their addresses are in the slots long before their contents are needed. A Leaf
  // longer than half a cache line mostly straddles two (leaves lie packed one after
  // another), and its value lies at the far end, so that end is asked for too.
  static constexpr std::int64_t lookahead = 4;
  static constexpr std::size_t leafBytes = sizeof(detail::LeafNode<K, V>);
  void prefetch(std::int64_t ahead) const noexcept {
    if (ahead < end_ - next_) {
      const auto* node = static_cast<const char*>(next_[ahead].address());
      __builtin_prefetch(node);
      if constexpr (leafBytes > 32)
        __builtin_prefetch(node + std::min<std::size_t>(leafBytes, 128) - 1);
    }
  }

  // Down to the first entry below t. Leaves come first: nearly every slot the walk
  // visits holds one.
  void descend(const HashMap<K, V>* t) {
    for (;;) {
      const Kind k = t->kind();
      if (k == Kind::Leaf) [[likely]] {
        enter(t);
        return;
      }
      if (detail::isBranch(k)) {
        if (end_) {
          assert(depth_ < static_cast<int>(stack_.size()));
          stack_[depth_++] = {next_, end_};
        }
        const HashMap<K, V>* slots = t->branchSlots();
        next_ = slots + 1;
        end_ = slots + std::popcount(t->branchBitmap());
        for (std::int64_t i = 0; i < lookahead; ++i) prefetch(i);
        t = HashMap<K, V>::written(slots);
        continue;
      }
      if (k == Kind::Collision) {
        bucket_ = &t->entries();
        bucketNext_ = 1;
        entry_ = &(*bucket_)[0];
        holder_ = nodeOf(t);
      } else {
        entry_ = nullptr;  // the empty map
      }
      return;
    }
  }

  void enter(const HashMap<K, V>* leaf) noexcept {
    entry_ = &leaf->leaf();
    holder_ = nodeOf(leaf);
  }
  // The node itself, not the handle: the root's handle is the caller's, and may
  // change while the node lives on.
  static const detail::Node<K, V>* nodeOf(const HashMap<K, V>* t) noexcept {
    return static_cast<const detail::Node<K, V>*>(t->address());
  }

  void advance() {
    if (bucket_) {
      if (bucketNext_ < bucket_->size()) {
        entry_ = &(*bucket_)[bucketNext_++];
        return;
      }
      bucket_ = nullptr;
    }
    for (;;) {
      if (next_ != end_) {
        prefetch(lookahead);
        descend(HashMap<K, V>::written(next_++));
        return;
      }
      if (depth_ == 0) break;
      const Frame& outer = stack_[--depth_];
      next_ = outer.next;
      end_ = outer.end;
    }
    entry_ = nullptr;
  }

  // The innermost branch on the way (null before the first branch), then the ones
  // around it: a branch at each shift from 0 to lastShift in all; a bucket lies only
  // below the last.
  const HashMap<K, V>* next_ = nullptr;
  const HashMap<K, V>* end_ = nullptr;
  std::array<Frame, lastShift / bitsPerSubkey> stack_{};
  int depth_ = 0;
  const Entries* bucket_ = nullptr;
  std::int64_t bucketNext_ = 0;
  const Leaf<K, V>* entry_ = nullptr;
  // The Leaf or Collision node that holds the current entry.
  const detail::Node<K, V>* holder_ = nullptr;
};

// A map is a range of its entries (found by argument-dependent lookup, so
// range-for works on a HashMap). The non-const overloads make a map that is not
// const a std::ranges range too: without them std::ranges::begin would meet its
// own deleted fallback before the const overload.
template <class K, class V>
[[nodiscard]] Iterator<K, V> begin(const HashMap<K, V>& m) {
  return Iterator<K, V>(m);
}
template <class K, class V>
[[nodiscard]] Iterator<K, V> end(const HashMap<K, V>&) noexcept {
  return Iterator<K, V>();
}
template <class K, class V>
[[nodiscard]] Iterator<K, V> begin(HashMap<K, V>& m) {
  return Iterator<K, V>(m);
}
template <class K, class V>
[[nodiscard]] Iterator<K, V> end(HashMap<K, V>&) noexcept {
  return Iterator<K, V>();
}

// ---------------------------------------------------------------------------
// List views
// ---------------------------------------------------------------------------
// Each holds the map it lists (so it may outlive the caller's copy) and produces its
// elements one at a time, on demand, in trie order.

namespace detail {

struct EntryPart {
  template <class E>
  const E& operator()(const E& e) const noexcept {
    return e;
  }
};
struct KeyPart {
  template <class E>
  const auto& operator()(const E& e) const noexcept {
    return e.key;
  }
};
struct ValuePart {
  template <class E>
  const auto& operator()(const E& e) const noexcept {
    return e.value;
  }
};

}  // namespace detail

template <class K, class V, class Part>
class ListView {
 public:
  using Entry = Leaf<K, V>;
  using element_type = std::remove_cvref_t<std::invoke_result_t<Part, const Entry&>>;

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = element_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const element_type*;
    using reference = const element_type&;
    iterator() = default;
    explicit iterator(Iterator<K, V> at) : at_(at) {}
    reference operator*() const noexcept { return Part{}(*at_); }
    pointer operator->() const noexcept { return &Part{}(*at_); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++at_;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.at_ == b.at_; }

   private:
    Iterator<K, V> at_;
  };

  explicit ListView(HashMap<K, V> m) : m_(std::move(m)) {}
  [[nodiscard]] iterator begin() const { return iterator(Iterator<K, V>(m_)); }
  [[nodiscard]] iterator end() const noexcept { return iterator(); }
  [[nodiscard]] bool empty() const noexcept { return m_.kind() == Kind::Empty; }

 private:
  HashMap<K, V> m_;
};

// The entries (key and stored value), the keys, and the stored values.
template <class K, class V>
[[nodiscard]] ListView<K, V, detail::EntryPart> toList(const HashMap<K, V>& m) {
  return ListView<K, V, detail::EntryPart>(m);
}
template <class K, class V>
[[nodiscard]] ListView<K, V, detail::KeyPart> keys(const HashMap<K, V>& m) {
  return ListView<K, V, detail::KeyPart>(m);
}
template <class K, class V>
[[nodiscard]] ListView<K, V, detail::ValuePart> elems(const HashMap<K, V>& m) {
  return ListView<K, V, detail::ValuePart>(m);
}

// ---------------------------------------------------------------------------
// Lazy folds
// ---------------------------------------------------------------------------
// foldrWithKey(f, z, m) is f(k1, v1, [f(k2, v2, [... f(kn, vn, [z])])]) where [x] is
// x deferred: only the outermost call runs at once. foldlWithKey(f, z, m) is
// f([f([... f([z], k1, v1) ...]), k(n-1), v(n-1)], kn, vn): the call for the last
// entry runs at once and the earlier ones when their accumulator is forced. The
// deferred accumulators hold the nodes they still have to walk.

namespace detail {

template <class K, class V, class B, class F>
B foldrNode(const std::shared_ptr<F>& f, const HashMap<K, V>& t, const support::Lazy<B>& z);

// Children i.. of branch t; the last one gets the node's own accumulator.
template <class K, class V, class B, class F>
B foldrChildren(const std::shared_ptr<F>& f, const HashMap<K, V>& t, std::int64_t i,
                const support::Lazy<B>& z) {
  const auto& c = t.children();
  if (i + 1 == c.size()) return foldrNode(f, c[i], z);
  auto rest =
      support::Lazy<B>::defer([f, t, i, z] { return foldrChildren<K, V, B, F>(f, t, i + 1, z); });
  return foldrNode(f, c[i], rest);
}

template <class K, class V, class B, class F>
B foldrEntries(const std::shared_ptr<F>& f, const HashMap<K, V>& t, std::int64_t i,
               const support::Lazy<B>& z) {
  const auto& e = t.entries()[i];
  if (i + 1 == t.entries().size()) return std::invoke(*f, e.key, e.value, z);
  auto rest =
      support::Lazy<B>::defer([f, t, i, z] { return foldrEntries<K, V, B, F>(f, t, i + 1, z); });
  return std::invoke(*f, e.key, e.value, rest);
}

template <class K, class V, class B, class F>
B foldrNode(const std::shared_ptr<F>& f, const HashMap<K, V>& t, const support::Lazy<B>& z) {
  switch (t.kind()) {
    case Kind::Empty: return z.force();
    case Kind::Leaf: return std::invoke(*f, t.leaf().key, t.leaf().value, z);
    case Kind::Collision: return foldrEntries(f, t, 0, z);
    case Kind::BitmapIndexed:
    case Kind::Full: return foldrChildren(f, t, 0, z);
  }
  return z.force();
}

template <class K, class V, class B, class F>
B foldlNode(const std::shared_ptr<F>& f, const support::Lazy<B>& acc, const HashMap<K, V>& t);

// The first n children of branch t, the last of them folded first.
template <class K, class V, class B, class F>
B foldlChildren(const std::shared_ptr<F>& f, const support::Lazy<B>& acc, const HashMap<K, V>& t,
                std::int64_t n) {
  if (n == 1) return foldlNode(f, acc, t.children()[0]);
  auto before = support::Lazy<B>::defer(
      [f, acc, t, n] { return foldlChildren<K, V, B, F>(f, acc, t, n - 1); });
  return foldlNode(f, before, t.children()[n - 1]);
}

template <class K, class V, class B, class F>
B foldlEntries(const std::shared_ptr<F>& f, const support::Lazy<B>& acc, const HashMap<K, V>& t,
               std::int64_t n) {
  const auto& e = t.entries()[n - 1];
  if (n == 1) return std::invoke(*f, acc, e.key, e.value);
  auto before = support::Lazy<B>::defer(
      [f, acc, t, n] { return foldlEntries<K, V, B, F>(f, acc, t, n - 1); });
  return std::invoke(*f, before, e.key, e.value);
}

template <class K, class V, class B, class F>
B foldlNode(const std::shared_ptr<F>& f, const support::Lazy<B>& acc, const HashMap<K, V>& t) {
  switch (t.kind()) {
    case Kind::Empty: return acc.force();
    case Kind::Leaf: return std::invoke(*f, acc, t.leaf().key, t.leaf().value);
    case Kind::Collision: return foldlEntries(f, acc, t, t.entries().size());
    case Kind::BitmapIndexed:
    case Kind::Full: return foldlChildren(f, acc, t, t.children().size());
  }
  return acc.force();
}

}  // namespace detail

// f(key, value, rest) with rest a support::Lazy<B>.
template <class K, class V, class B, class F>
B foldrWithKey(F f, B z, const HashMap<K, V>& m) {
  return detail::foldrNode(std::make_shared<F>(std::move(f)), m, support::Lazy<B>(std::move(z)));
}
// f(value, rest).
template <class K, class V, class B, class F>
B foldr(F f, B z, const HashMap<K, V>& m) {
  return foldrWithKey(
      [f = std::move(f)](const K&, const support::Lazy<V>& v, const support::Lazy<B>& rest) {
        return std::invoke(f, v, rest);
      },
      std::move(z), m);
}
// f(acc, key, value) with acc a support::Lazy<B>.
template <class K, class V, class B, class F>
B foldlWithKey(F f, B z, const HashMap<K, V>& m) {
  return detail::foldlNode(std::make_shared<F>(std::move(f)), support::Lazy<B>(std::move(z)), m);
}
// f(acc, value).
template <class K, class V, class B, class F>
B foldl(F f, B z, const HashMap<K, V>& m) {
  return foldlWithKey(
      [f = std::move(f)](const support::Lazy<B>& acc, const K&, const support::Lazy<V>& v) {
        return std::invoke(f, acc, v);
      },
      std::move(z), m);
}

// ---------------------------------------------------------------------------
// Strict folds
// ---------------------------------------------------------------------------
// One walk, no deferred accumulators; every accumulator f receives is computed. The
// right folds call f for the last entry first, the left folds for the first.

namespace detail {
template <class K, class V, class B, class F>
B foldrStrictNode(F& f, const HashMap<K, V>& t, B acc) {
  switch (t.kind()) {
    case Kind::Empty: break;
    case Kind::Leaf:
      acc = std::invoke(f, t.leaf().key, t.leaf().value, std::move(acc));
      (void)support::evaluate(acc);
      break;
    case Kind::Collision:
      for (std::int64_t i = t.entries().size() - 1; i >= 0; --i) {
        const auto& e = t.entries()[i];
        acc = std::invoke(f, e.key, e.value, std::move(acc));
        (void)support::evaluate(acc);
      }
      break;
    case Kind::BitmapIndexed:
    case Kind::Full:
      for (std::int64_t i = t.children().size() - 1; i >= 0; --i)
        acc = foldrStrictNode(f, t.children()[i], std::move(acc));
      break;
  }
  return acc;
}
}  // namespace detail

// f(key, value, acc), from the last entry to the first.
template <class K, class V, class B, class F>
B foldrWithKeyStrict(F f, B z, const HashMap<K, V>& m) {
  (void)support::evaluate(z);
  return detail::foldrStrictNode(f, m, std::move(z));
}
template <class K, class V, class B, class F>
B foldrStrict(F f, B z, const HashMap<K, V>& m) {
  auto step = [&f](const K&, const support::Lazy<V>& v, B acc) {
    return std::invoke(f, v, std::move(acc));
  };
  return foldrWithKeyStrict(step, std::move(z), m);
}
// f(acc, key, value), from the first entry to the last. The start value is
// evaluated first, even for an empty map.
template <class K, class V, class B, class F>
B foldlWithKeyStrict(F f, B z, const HashMap<K, V>& m) {
  (void)support::evaluate(z);
  for (auto it = begin(m); it != end(m); ++it) {
    z = std::invoke(f, std::move(z), it->key, it->value);
    (void)support::evaluate(z);
  }
  return z;
}
template <class K, class V, class B, class F>
B foldlStrict(F f, B z, const HashMap<K, V>& m) {
  auto step = [&f](B acc, const K&, const support::Lazy<V>& v) {
    return std::invoke(f, std::move(acc), v);
  };
  return foldlWithKeyStrict(step, std::move(z), m);
}

// ---------------------------------------------------------------------------
// Monoidal folds
// ---------------------------------------------------------------------------

namespace detail {
template <class M, class K, class V, class F>
M foldMapNode(F& f, const HashMap<K, V>& t) {
  switch (t.kind()) {
    case Kind::Empty: return support::Monoid<M>::mempty();
    case Kind::Leaf: return M(std::invoke(f, t.leaf().key, t.leaf().value));
    case Kind::Collision:
      return Array::foldMap([&f](const Leaf<K, V>& e) { return M(std::invoke(f, e.key, e.value)); },
                            t.entries());
    case Kind::BitmapIndexed:
    case Kind::Full:
      return Array::foldMap([&f](const HashMap<K, V>& c) { return foldMapNode<M>(f, c); },
                            t.children());
  }
  return support::Monoid<M>::mempty();
}
}  // namespace detail

// f(k1, v1) <> (f(k2, v2) <> ...), right-nested within each node; mempty only for
// the empty map, never combined with anything. f runs on the entries in trie order.
template <
    class K, class V, class F,
    class M = std::remove_cvref_t<std::invoke_result_t<F&, const K&, const support::Lazy<V>&>>>
M foldMapWithKey(F f, const HashMap<K, V>& m) {
  return detail::foldMapNode<M>(f, m);
}

// foldMapWithKey over the values, the result in the monoid M.
template <class M, class K, class V, class F>
M foldMap(F f, const HashMap<K, V>& m) {
  auto step = [&f](const K&, const support::Lazy<V>& v) { return M(std::invoke(f, v)); };
  return detail::foldMapNode<M>(step, m);
}
// The values themselves, combined in their own monoid.
template <class K, class V>
V fold(const HashMap<K, V>& m) {
  auto step = [](const K&, const support::Lazy<V>& v) { return v.force(); };
  return detail::foldMapNode<V>(step, m);
}
// acc = acc <> f(v) from mempty, left to right, each step computed at once.
template <class M, class K, class V, class F>
M foldMapStrict(F f, const HashMap<K, V>& m) {
  M acc = support::Monoid<M>::mempty();
  for (const auto& e : m) acc = support::Monoid<M>::mappend(acc, M(std::invoke(f, e.value)));
  return acc;
}

// ---------------------------------------------------------------------------
// Folds over the values' own operations
// ---------------------------------------------------------------------------
// These force the values they look at.

// ((0 + v1) + v2) + ... + vn, and the same with 1 and *.
template <class K, class V>
V sum(const HashMap<K, V>& m) {
  V acc = V(0);
  for (const auto& e : m) acc = acc + e.value.force();
  return acc;
}
template <class K, class V>
V product(const HashMap<K, V>& m) {
  V acc = V(1);
  for (const auto& e : m) acc = acc * e.value.force();
  return acc;
}

namespace detail {
// The value that `keep(held, next)` keeps over all others, the earliest on ties.
template <class K, class V, class Keep>
V extremum(const HashMap<K, V>& m, Keep keep, std::string_view operation) {
  const support::Lazy<V>* held = nullptr;
  for (const auto& e : m)
    if (!held || !keep(held->force(), e.value.force())) held = &e.value;
  if (!held) emptyStructure(operation);
  return held->force();
}
}  // namespace detail

// The smallest value; the earliest in trie order among equals. An empty map raises
// "minimum: empty structure".
template <class K, class V>
V minimum(const HashMap<K, V>& m) {
  return detail::extremum(
      m, [](const V& held, const V& v) { return held <= v; }, "minimum");
}
// The largest value; the earliest among equals. "maximum: empty structure" when empty.
template <class K, class V>
V maximum(const HashMap<K, V>& m) {
  return detail::extremum(
      m, [](const V& held, const V& v) { return held >= v; }, "maximum");
}

// Whether some value equals x (x == v, x on the left); stops at the first match.
template <class K, class V>
[[nodiscard]] bool elem(const std::type_identity_t<V>& x, const HashMap<K, V>& m) {
  for (const auto& e : m)
    if (x == e.value.force()) return true;
  return false;
}

namespace detail {
// Whether f takes the two operands of foldr1 and foldl1 deferred (a generic f does).
template <class V, class F>
concept takesDeferredOperands =
    std::is_invocable_v<F&, const support::Lazy<V>&, const support::Lazy<V>&>;

// f(a, b) as a stored value; f may return a V or a support::Lazy<V>.
template <class V, class F>
support::Lazy<V> applyToDeferred(F& f, const support::Lazy<V>& a, const support::Lazy<V>& b) {
  auto r = std::invoke(f, a, b);
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, support::Lazy<V>>)
    return r;
  else
    return support::Lazy<V>(V(std::move(r)));
}
}  // namespace detail

// f(v1, f(v2, ... f(v(n-1), vn))) and f(... f(f(v1, v2), v3) ..., vn); a one-entry map
// gives its value without calling f, an empty one raises "foldr1: empty structure"
// or "foldl1: empty structure".
//
// An f that takes two support::Lazy<V> (a generic f is given those) runs only where
// the result needs it, and a value nothing needs is never computed: foldr1 over
// {1: 10, 2: <fails>} with f(a, b) = a gives 10. These are the lazy right and left
// folds with an optional accumulator whose content is deferred; computing the result
// recurses once per call of f that needs the next, as forcing a lazy fold does.
//
// An f that takes two plain V needs both operands computed, so every value and every
// call is needed: the strict folds give the same result on a constant stack.
template <class K, class V, class F>
V foldr1(F f, const HashMap<K, V>& m) {
  if constexpr (detail::takesDeferredOperands<V, F>) {
    using Acc = std::optional<support::Lazy<V>>;
    auto step = [&f](const support::Lazy<V>& v, const support::Lazy<Acc>& rest) -> Acc {
      return support::Lazy<V>::defer([&f, v, rest]() -> V {
        const Acc& a = rest.force();
        if (!a) return v.force();
        return detail::applyToDeferred(f, v, *a).force();
      });
    };
    const Acc r = foldr(step, Acc(), m);
    if (!r) emptyStructure("foldr1");
    return r->force();
  } else {
    auto step = [&f](const support::Lazy<V>& v, std::optional<V> acc) -> std::optional<V> {
      if (!acc) return v.force();
      return V(std::invoke(f, v.force(), *acc));
    };
    std::optional<V> r = foldrStrict(step, std::optional<V>(), m);
    if (!r) emptyStructure("foldr1");
    return std::move(*r);
  }
}
template <class K, class V, class F>
V foldl1(F f, const HashMap<K, V>& m) {
  if constexpr (detail::takesDeferredOperands<V, F>) {
    using Acc = std::optional<support::Lazy<V>>;
    auto step = [&f](const support::Lazy<Acc>& before, const support::Lazy<V>& v) -> Acc {
      return support::Lazy<V>::defer([&f, before, v]() -> V {
        const Acc& a = before.force();
        if (!a) return v.force();
        return detail::applyToDeferred(f, *a, v).force();
      });
    };
    const Acc r = foldl(step, Acc(), m);
    if (!r) emptyStructure("foldl1");
    return r->force();
  } else {
    auto step = [&f](std::optional<V> acc, const support::Lazy<V>& v) -> std::optional<V> {
      if (!acc) return v.force();
      return V(std::invoke(f, *acc, v.force()));
    };
    std::optional<V> r = foldlStrict(step, std::optional<V>(), m);
    if (!r) emptyStructure("foldl1");
    return std::move(*r);
  }
}

// ---------------------------------------------------------------------------
// Two-sided folds: keys through one function, values through another
// ---------------------------------------------------------------------------

// f(k1) <> g(v1) <> ... as foldMapWithKey; each entry's two operands are handed to
// support::mappendLazy, so g runs only where the monoid reads its operand.
template <class F, class G, class K, class V,
          class M = std::remove_cvref_t<std::invoke_result_t<F&, const K&>>>
M bifoldMap(F f, G g, const HashMap<K, V>& m) {
  return foldMapWithKey(
      [&](const K& k, const support::Lazy<V>& v) {
        return support::mappendLazy<M>([&] { return M(std::invoke(f, k)); },
                                       [&] { return M(std::invoke(g, v)); });
      },
      m);
}
// Keys and values of one monoid type: k1 <> v1 <> k2 <> v2 ...
template <class K, class V>
  requires std::same_as<K, V> V bifold(const HashMap<K, V>& m) {
    return foldMapWithKey(
        [](const K& k, const support::Lazy<V>& v) {
          return support::Monoid<V>::mappend(k, v.force());
        },
        m);
  }
// foldrWithKey with the step f(k, [g(v, rest)]).
template <class F, class G, class K, class V, class B>
B bifoldr(F f, G g, B z, const HashMap<K, V>& m) {
  return foldrWithKey(
      [f = std::move(f), g = std::move(g)](const K& k, const support::Lazy<V>& v,
                                           const support::Lazy<B>& rest) {
        return std::invoke(
            f, k, support::Lazy<B>::defer([g, v, rest] { return B(std::invoke(g, v, rest)); }));
      },
      std::move(z), m);
}
// foldlWithKey with the step g([f(acc, k)], v).
template <class F, class G, class K, class V, class B>
B bifoldl(F f, G g, B z, const HashMap<K, V>& m) {
  return foldlWithKey(
      [f = std::move(f), g = std::move(g)](const support::Lazy<B>& acc, const K& k,
                                           const support::Lazy<V>& v) {
        return std::invoke(
            g, support::Lazy<B>::defer([f, acc, k] { return B(std::invoke(f, acc, k)); }), v);
      },
      std::move(z), m);
}

}  // namespace Data::HashMap::Internal

// ---------------------------------------------------------------------------
// The fold capability record: the map's folds over its values, keys unseen
// ---------------------------------------------------------------------------
// Elements are the stored values; the lazy folds pass their accumulator deferred,
// as the map's own folds do.
template <class K, class V>
struct support::Foldable<Data::HashMap::Internal::HashMap<K, V>> {
  using Map = Data::HashMap::Internal::HashMap<K, V>;

  static V fold(const Map& m) { return Data::HashMap::Internal::fold(m); }
  template <class M, class F>
  static M foldMap(F f, const Map& m) {
    return Data::HashMap::Internal::foldMap<M>(std::move(f), m);
  }
  template <class M, class F>
  static M foldMapStrict(F f, const Map& m) {
    return Data::HashMap::Internal::foldMapStrict<M>(std::move(f), m);
  }
  template <class F, class B>
  static B foldr(F f, B z, const Map& m) {
    return Data::HashMap::Internal::foldr(std::move(f), std::move(z), m);
  }
  template <class F, class B>
  static B foldrStrict(F f, B z, const Map& m) {
    return Data::HashMap::Internal::foldrStrict(std::move(f), std::move(z), m);
  }
  template <class F, class B>
  static B foldl(F f, B z, const Map& m) {
    return Data::HashMap::Internal::foldl(std::move(f), std::move(z), m);
  }
  template <class F, class B>
  static B foldlStrict(F f, B z, const Map& m) {
    return Data::HashMap::Internal::foldlStrict(std::move(f), std::move(z), m);
  }
  template <class F>
  static V foldr1(F f, const Map& m) {
    return Data::HashMap::Internal::foldr1(std::move(f), m);
  }
  template <class F>
  static V foldl1(F f, const Map& m) {
    return Data::HashMap::Internal::foldl1(std::move(f), m);
  }
  [[nodiscard]] static auto toList(const Map& m) { return Data::HashMap::Internal::elems(m); }
  [[nodiscard]] static bool null(const Map& m) noexcept { return Data::HashMap::Internal::null(m); }
  [[nodiscard]] static std::int64_t length(const Map& m) noexcept {
    return Data::HashMap::Internal::size(m);
  }
  [[nodiscard]] static bool elem(const V& x, const Map& m) {
    return Data::HashMap::Internal::elem(x, m);
  }
  static V maximum(const Map& m) { return Data::HashMap::Internal::maximum(m); }
  static V minimum(const Map& m) { return Data::HashMap::Internal::minimum(m); }
  static V sum(const Map& m) { return Data::HashMap::Internal::sum(m); }
  static V product(const Map& m) { return Data::HashMap::Internal::product(m); }
};

// ---------------------------------------------------------------------------
// The two-sided fold capability record: keys through f, values through g
// ---------------------------------------------------------------------------
// As the map's own two-sided folds: f takes a key, g a stored value (a
// support::Lazy<V>); the lazy folds pass their accumulator as a support::Lazy<B>.
template <class K, class V>
struct support::Bifoldable<Data::HashMap::Internal::HashMap<K, V>> {
  using Map = Data::HashMap::Internal::HashMap<K, V>;

  static V bifold(const Map& m) requires std::same_as<K, V> {
    return Data::HashMap::Internal::bifold(m);
  }
  template <class M, class F, class G>
  static M bifoldMap(F f, G g, const Map& m) {
    return Data::HashMap::Internal::bifoldMap<F, G, K, V, M>(std::move(f), std::move(g), m);
  }
  template <class F, class G, class B>
  static B bifoldr(F f, G g, B z, const Map& m) {
    return Data::HashMap::Internal::bifoldr(std::move(f), std::move(g), std::move(z), m);
  }
  template <class F, class G, class B>
  static B bifoldl(F f, G g, B z, const Map& m) {
    return Data::HashMap::Internal::bifoldl(std::move(f), std::move(g), std::move(z), m);
  }
};
