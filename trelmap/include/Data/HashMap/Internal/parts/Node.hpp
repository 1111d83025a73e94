// Data/HashMap/Internal/parts/Node.hpp: the trie's nodes, hashing and chunk
// arithmetic, the small node builders, size, and the map's fatal errors. Part of
// module Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// A map is one of five kinds (Kind):
//   Empty           the empty map, only ever a whole map (one shared node)
//   BitmapIndexed   bitmap (bit c set: a child for hash chunk c) and its children in
//                   ascending chunk order; neither 0 nor all 32 bits set
//   Leaf            the full hash and one entry (key, value)
//   Full            exactly 32 children, the child for chunk c at slot c
//   Collision       a hash and two or more entries whose keys all have that hash,
//                   in insertion order
// Build nodes with HashMap::BitmapIndexed, ::Leaf, ::Full, ::Collision and
// empty(); take them apart by switching on kind() and reading the fields. Invariants
// every operation keeps: no child array holds Empty; a one-child BitmapIndexed node
// holds a branch (a lone Leaf or Collision replaces its parent instead); a Leaf's
// hash is its key's hash; every entry lies on the path of its hash; branches lie at
// shifts 0 to lastShift (60).
#pragma once

#include <bit>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "Data/HashMap/Internal/Array.hpp"
#include "support/FatalError.hpp"
#include "support/Hashable.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// Hashes, chunks and bits
// ---------------------------------------------------------------------------

using Hash = std::uint64_t;
using Bitmap = std::uint64_t;
using Shift = std::int64_t;

inline constexpr int bitsPerSubkey = 5;
inline constexpr int maxChildren = 1 << bitsPerSubkey;
inline constexpr Bitmap fullNodeMask = 0xffffffff;
// The shift of the deepest branch level: its chunk is the top 4 hash bits, so two
// different hashes differ in a chunk at or above this level, and entries that agree
// in every chunk down to it have one full hash (a Leaf or a bucket, never a branch).
inline constexpr Shift lastShift = 60;

// A key's hash: its hashing capability's unsalted hash, bits kept as they are.
template <support::Hashable K>
[[nodiscard]] Hash hash(const K& key) {
  return static_cast<Hash>(support::hash(key));
}

// The chunk of a hash at a level: (h >> s) & 31, for a shift of a branch level (0 to
// lastShift); a walk asks for it only where it met a branch.
[[nodiscard]] constexpr std::int64_t index(Hash h, Shift s) noexcept {
  assert(s >= 0 && s <= lastShift);
  return static_cast<std::int64_t>((h >> s) & (maxChildren - 1));
}
// The bitmap bit of that chunk.
[[nodiscard]] constexpr Bitmap mask(Hash h, Shift s) noexcept { return Bitmap{1} << index(h, s); }
// The slot of a child in a BitmapIndexed node: the set bits below its bit.
[[nodiscard]] constexpr std::int64_t sparseIndex(Bitmap b, Bitmap bit) noexcept {
  return std::popcount(b & (bit - 1));
}

// ---------------------------------------------------------------------------
// Entries and lookup results
// ---------------------------------------------------------------------------

// One key/value pair, as a Leaf node or a collision bucket holds it (constructor L).
template <class K, class V>
struct Leaf {
  K key;
  support::Lazy<V> value;
};

template <class K, class V>
[[nodiscard]] Leaf<K, V> L(K key, support::Lazy<V> value) {
  return Leaf<K, V>{std::move(key), std::move(value)};
}

// The result of a lookup that also reports where the key sits: Absent, or Present
// with the value and a position whose meaning the producing lookup sets.
template <class V>
class LookupRes {
 public:
  [[nodiscard]] static LookupRes Absent() { return LookupRes(); }
  [[nodiscard]] static LookupRes Present(support::Lazy<V> value, std::int64_t position) {
    LookupRes r;
    r.value_.emplace(std::move(value));
    r.position_ = position;
    return r;
  }
  [[nodiscard]] bool present() const noexcept { return value_.has_value(); }
  [[nodiscard]] const support::Lazy<V>& value() const { return *value_; }
  [[nodiscard]] std::int64_t position() const noexcept { return position_; }

 private:
  std::optional<support::Lazy<V>> value_;
  std::int64_t position_ = 0;
};

// ---------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------

enum class Kind : std::uint8_t { Empty, BitmapIndexed, Leaf, Full, Collision };

template <class K, class V>
class HashMap;

namespace detail {

template <class K, class V>
struct Node : support::RefCounted {
  constexpr explicit Node(Kind k, bool sharesBlock = false, std::uint16_t tenant = 0) noexcept
      : kind(k), inBlock(sharesBlock), toBlockCount(tenant) {}
  const Kind kind;
  // Whether the node leads the block of its child array (see branch()).
  const bool inBlock;
  // For a Leaf made in the block of its branch (a tenant, see HashMap::Leaf): the
  // distance back to the block's count, which it lets go of when it is destroyed.
  // 0 for a node in an allocation of its own.
  const std::uint16_t toBlockCount;
  // Frees a node by its kind (nodes carry no virtual table).
  static void destroyRef(const Node* n) noexcept;

  // Nodes of their own come from the Array module's allocator, and go back to it
  // with their size; the others are made in a block (placement).
  static void* operator new(std::size_t bytes) { return Array::allocateBlock(bytes); }
  static void* operator new(std::size_t, void* at) noexcept { return at; }
  static void operator delete(void* node, std::size_t bytes) noexcept {
    Array::deallocateBlock(node, bytes);
  }
};

// A BitmapIndexed or a Full node: one layout, so that a walk treats both alike (a
// Full node's bitmap has all 32 bits set, so its slot for chunk c is c).
template <class K, class V>
struct BranchNode final : Node<K, V> {
  BranchNode(Kind k, Bitmap b, Array::Array<HashMap<K, V>> c, bool sharesBlock = false)
      : Node<K, V>(k, sharesBlock), bitmap(b), children(std::move(c)) {}
  Bitmap bitmap;
  Array::Array<HashMap<K, V>> children;
};

// Whether a key's hash is the key itself (integers up to 64 bits): a Leaf of such a
// key need not store its hash.
template <class K>
inline constexpr bool hashIsKey = std::integral<K> && sizeof(K) <= sizeof(Hash);

template <class K, class V, bool derivedHash = hashIsKey<K>>
struct LeafNode final : Node<K, V> {
  LeafNode(Hash h, Leaf<K, V> e, std::uint16_t tenant = 0)
      : Node<K, V>(Kind::Leaf, false, tenant), hash(h), entry(std::move(e)) {}
  [[nodiscard]] Hash storedHash() const noexcept { return hash; }
  Hash hash;
  Leaf<K, V> entry;
};

// A Leaf whose hash is its key: 8 bytes smaller; the hash given must be the key's.
template <class K, class V>
struct LeafNode<K, V, true> final : Node<K, V> {
  LeafNode([[maybe_unused]] Hash h, Leaf<K, V> e, std::uint16_t tenant = 0)
      : Node<K, V>(Kind::Leaf, false, tenant), entry(std::move(e)) {
    assert(h == storedHash());
  }
  [[nodiscard]] Hash storedHash() const noexcept { return Internal::hash(entry.key); }
  Leaf<K, V> entry;
};

template <class K, class V>
struct CollisionNode final : Node<K, V> {
  CollisionNode(Hash h, Array::Array<Leaf<K, V>> e)
      : Node<K, V>(Kind::Collision), hash(h), entries(std::move(e)) {}
  Hash hash;
  Array::Array<Leaf<K, V>> entries;
};

[[nodiscard]] constexpr bool isBranch(Kind k) noexcept {
  return k == Kind::BitmapIndexed || k == Kind::Full;
}

template <class K, class V>
void Node<K, V>::destroyRef(const Node* n) noexcept {
  switch (n->kind) {
    case Kind::BitmapIndexed:
    case Kind::Full: {
      auto* branch = const_cast<BranchNode<K, V>*>(static_cast<const BranchNode<K, V>*>(n));
      if (!branch->inBlock) {
        delete branch;
        break;
      }
      // The child array's count covers the block: the node lets go of its hold
      // only once it is destroyed, and the last release frees the block.
      Array::Array<HashMap<K, V>> children = std::move(branch->children);
      branch->~BranchNode();
      break;
    }
    case Kind::Leaf: {
      const auto* leaf = static_cast<const LeafNode<K, V>*>(n);
      const std::uint16_t tenant = leaf->toBlockCount;
      if (tenant == 0) {
        delete leaf;
        break;
      }
      leaf->~LeafNode();
      Array::leaveBlock(leaf, tenant);
      break;
    }
    case Kind::Collision: delete static_cast<const CollisionNode<K, V>*>(n); break;
    case Kind::Empty: break;  // the shared empty node is never freed
  }
}

// The hash of a Leaf or Collision node.
template <class K, class V>
[[nodiscard]] Hash storedHash(const Node<K, V>& n) noexcept {
  if (n.kind == Kind::Leaf) return static_cast<const LeafNode<K, V>&>(n).storedHash();
  assert(n.kind == Kind::Collision);
  return static_cast<const CollisionNode<K, V>&>(n).hash;
}

// The one Empty node of a map type: constant-initialised, never freed.
template <class K, class V>
inline constinit Node<K, V> emptyNode{Kind::Empty};

}  // namespace detail

// ---------------------------------------------------------------------------
// HashMap
// ---------------------------------------------------------------------------

template <class K, class V>
class HashMap {
  using Node = detail::Node<K, V>;

 public:
  using key_type = K;
  using mapped_type = V;
  using Children = Array::Array<HashMap>;
  using Entries = Array::Array<Internal::Leaf<K, V>>;

  // The empty map.
  HashMap() noexcept : HashMap(&detail::emptyNode<K, V>) { detail::emptyNode<K, V>.retain(); }

  // Node builders.
  [[nodiscard]] static HashMap BitmapIndexed(Bitmap bitmap, Children children) {
    assert(bitmap != 0 && bitmap != fullNodeMask && std::popcount(bitmap) == children.size());
    return HashMap(new detail::BranchNode<K, V>(Kind::BitmapIndexed, bitmap, std::move(children)));
  }
  [[nodiscard]] static HashMap Leaf(Hash hash, Internal::Leaf<K, V> entry) {
    return HashMap(new detail::LeafNode<K, V>(hash, std::move(entry)));
  }
  // A Leaf made in `room`, the room for tenants of the block of the branch being
  // built to hold it; in an allocation of its own when the room is used up.
  [[nodiscard]] static HashMap Leaf(Array::Tenants& room, Hash hash, Internal::Leaf<K, V> entry) {
    using Made = detail::LeafNode<K, V>;
    void* at = room.next(sizeof(Made));
    if (!at) return Leaf(hash, std::move(entry));
    const auto* node = new (at) Made(hash, std::move(entry), room.distance());
    room.admit(sizeof(Made));
    return HashMap(node);
  }
  [[nodiscard]] static HashMap Full(Children children) {
    assert(children.size() == maxChildren);
    return HashMap(new detail::BranchNode<K, V>(Kind::Full, fullNodeMask, std::move(children)));
  }
  [[nodiscard]] static HashMap Collision(Hash hash, Entries entries) {
    assert(entries.size() >= 2);
    return HashMap(new detail::CollisionNode<K, V>(hash, std::move(entries)));
  }

  // A branch (Full when the bitmap has all 32 bits, else BitmapIndexed) whose n
  // children are made in place by `fill`, by the slot protocol (see Array::build),
  // in the same allocation as the node. The block has room for at least `room`
  // children, so that a branch that the walks of a map given up keep growing can
  // gain a child without a new block (see unsafeInsertChild).
  template <class Fill>
  [[nodiscard]] static HashMap branch(Bitmap bitmap, std::int64_t n, Fill fill,
                                      std::int64_t room = 0) {
    using Branch = detail::BranchNode<K, V>;
    assert(std::popcount(bitmap) == n);
    return leadBlock(bitmap, Array::buildAfterOwner<HashMap>(sizeof(Branch), alignof(Branch), n,
                                                             room > n ? room : n, std::move(fill)));
  }

  // As branch, with room in the block for `leaves` Leaves that
  // `fill(slots, made, Array::Tenants& room)` makes there as it goes (see Leaf(room,
  // ...)): the block is freed once the branch and all of them are gone.
  template <class Fill>
  [[nodiscard]] static HashMap branchWithLeaves(Bitmap bitmap, std::int64_t n, std::int64_t leaves,
                                                Fill fill) {
    using Branch = detail::BranchNode<K, V>;
    using Tenant = detail::LeafNode<K, V>;
    assert(std::popcount(bitmap) == n && leaves <= n);
    // A tenant keeps a 16-bit distance to the block's count: larger Leaves live apart.
    constexpr bool fits = alignof(Tenant) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                          sizeof(Tenant) * maxChildren <= 0xff00;
    const std::size_t room = fits ? static_cast<std::size_t>(leaves) * sizeof(Tenant) : 0;
    return leadBlock(
        bitmap, Array::buildAfterOwnerWithTenants<HashMap>(sizeof(Branch), alignof(Branch), n, room,
                                                           alignof(Tenant), std::move(fill)));
  }

  // The child on the path of hash h of a Full branch at shift s that leads the block
  // of its children, or null for any other node: found without reading the node. The
  // chunk is taken only once the node is known to be such a branch, as below the
  // deepest branch level there is no chunk to take.
  [[nodiscard]] const HashMap* fullChild(Hash h, Shift s) const {
    if (!node_.fullInBlock()) return nullptr;
    return written(slotsInBlock(node_.get()) + index(h, s));
  }

  // Taking a node apart: the kind, then the fields of that kind.
  // A map moved from has no node and reads as empty.
  [[nodiscard]] Kind kind() const noexcept { return node_ ? node_->kind : Kind::Empty; }
  [[nodiscard]] Bitmap bitmap() const noexcept {
    return as<detail::BranchNode<K, V>>(Kind::BitmapIndexed).bitmap;
  }
  // The children of a BitmapIndexed or Full node.
  [[nodiscard]] const Children& children() const noexcept {
    assert(detail::isBranch(kind()));
    return static_cast<const detail::BranchNode<K, V>&>(*node_).children;
  }
  // The slots of a branch's children, found from the node's address when the node
  // leads their block (without reading the array's handle, which may lie on the next
  // cache line).
  [[nodiscard]] const HashMap* branchSlots() const noexcept {
    assert(detail::isBranch(kind()));
    const auto& branch = static_cast<const detail::BranchNode<K, V>&>(*node_);
    if (branch.inBlock) return slotsInBlock(&branch);
    return branch.children.storage()->slots();
  }
  // A slot of branchSlots() as a walk reads it: raises undefinedElem for a slot
  // never written, as reading it through the array does.
  [[nodiscard]] static const HashMap* written(const HashMap* slot) {
    if (!slot->node_) [[unlikely]]
      Array::undefinedElem();
    return slot;
  }
  // The bitmap of a branch, all 32 bits for a Full node: where a walk finds a chunk.
  [[nodiscard]] Bitmap branchBitmap() const noexcept {
    assert(detail::isBranch(kind()));
    return static_cast<const detail::BranchNode<K, V>&>(*node_).bitmap;
  }
  // The hash of a Leaf or Collision node.
  [[nodiscard]] Hash hash() const noexcept { return detail::storedHash(*node_); }
  [[nodiscard]] const Internal::Leaf<K, V>& leaf() const noexcept {
    return as<detail::LeafNode<K, V>>(Kind::Leaf).entry;
  }
  [[nodiscard]] const Entries& entries() const noexcept {
    return as<detail::CollisionNode<K, V>>(Kind::Collision).entries;
  }

  // Whether this node, and the child array of a branch, are held by nobody else.
  // A node is free to change in place only when this holds for it and for every
  // node above it on the way from a root its caller owns.
  [[nodiscard]] bool ownedAlone() const noexcept {
    if (!node_->unique()) return false;
    return !detail::isBranch(kind()) || children().storage()->unique();
  }

  // Whether a BitmapIndexed node has room in its block for one more child without
  // becoming Full.
  [[nodiscard]] bool roomForChild(Bitmap newBitmap) const noexcept {
    if (kind() != Kind::BitmapIndexed || !node_->inBlock || newBitmap == fullNodeMask) return false;
    const auto& storage = *children().storage();
    return storage.length < storage.capacity();
  }
  // Puts x at slot i (bit `bit`) of a BitmapIndexed node, in place, into the room
  // that roomForChild reported: for the walks, on a node that nobody else holds.
  void unsafeInsertChild(std::int64_t i, Bitmap bit, HashMap x) const noexcept {
    auto& branch =
        const_cast<detail::BranchNode<K, V>&>(as<detail::BranchNode<K, V>>(Kind::BitmapIndexed));
    auto& storage = *branch.children.storage();
    HashMap* slots = storage.slots();
    const std::int64_t n = storage.length;
    assert(n < storage.capacity());
    new (slots + n) HashMap(Unwritten{});
    for (std::int64_t j = n; j > i; --j) slots[j] = std::move(slots[j - 1]);
    slots[i] = std::move(x);
    storage.length = n + 1;
    branch.bitmap |= bit;
  }

  // Takes the child at slot i (bit `bit`) out of a BitmapIndexed node, in place: for
  // the walks, on a node that nobody else holds (ownedAlone, all the way up).
  void unsafeRemoveChild(std::int64_t i, Bitmap bit) const noexcept {
    auto& branch =
        const_cast<detail::BranchNode<K, V>&>(as<detail::BranchNode<K, V>>(Kind::BitmapIndexed));
    auto& storage = *branch.children.storage();
    HashMap* slots = storage.slots();
    for (std::int64_t j = i; j + 1 < storage.length; ++j) slots[j] = std::move(slots[j + 1]);
    std::destroy_at(slots + storage.length - 1);
    --storage.length;
    branch.bitmap &= ~bit;
  }

  // Where the node lives (null in a slot not written yet): for cache hints, and for
  // walks that keep a node rather than its handle.
  [[nodiscard]] const void* address() const noexcept { return node_.get(); }

  // Whether two maps are the very same node.
  friend bool ptrEq(const HashMap& a, const HashMap& b) noexcept { return a.node_ == b.node_; }

 private:
  // The slots of a branch that leads the block of its children: right after the node.
  [[nodiscard]] static const HashMap* slotsInBlock(const Node* branch) noexcept {
    return Children::Storage::slotsAfter(branch, sizeof(detail::BranchNode<K, V>));
  }
  friend struct Array::UnwrittenSlot<HashMap>;
  struct Unwritten {};
  explicit HashMap(Unwritten) noexcept {}
  explicit HashMap(const Node* fresh, bool fullInBlock = false) noexcept
      : node_(NodeRef::adopt(fresh, fullInBlock)) {}

  // The branch of the given bitmap made in the room that `built` keeps for it.
  [[nodiscard]] static HashMap leadBlock(Bitmap bitmap, Array::BuiltAfterOwner<HashMap> built) {
    const Kind k = bitmap == fullNodeMask ? Kind::Full : Kind::BitmapIndexed;
    return HashMap(new (built.owner)
                       detail::BranchNode<K, V>(k, bitmap, std::move(built.array), true),
                   k == Kind::Full);
  }

  template <class N>
  [[nodiscard]] const N& as([[maybe_unused]] Kind k) const noexcept {
    assert(kind() == k);
    return static_cast<const N&>(*node_);
  }

  // The node and one bit about it that a walk wants before it reads the node: set
  // for a Full branch that leads the block of its children, whose slot for chunk c
  // is then found from the node's address alone. support::Ref with the bit kept in
  // the pointer's lowest bit (free, as nodes are at least 2-aligned), which Ref itself
  // cannot hold.
  class NodeRef {
   public:
    NodeRef() noexcept = default;
    NodeRef(const NodeRef& o) noexcept : bits_(o.bits_) {
      if (const Node* p = o.get()) p->retain();
    }
    NodeRef(NodeRef&& o) noexcept : bits_(std::exchange(o.bits_, 0)) {}
    NodeRef& operator=(NodeRef o) noexcept {
      std::swap(bits_, o.bits_);
      return *this;
    }
    ~NodeRef() {
      if (const Node* p = get(); p && p->releaseIsLast()) Node::destroyRef(p);
    }
    // Takes over the reference the caller owns.
    static NodeRef adopt(const Node* p, bool fullInBlock) noexcept {
      NodeRef r;
      r.bits_ = reinterpret_cast<std::uintptr_t>(p) | (fullInBlock ? 1 : 0);
      return r;
    }
    [[nodiscard]] const Node* get() const noexcept {
      return reinterpret_cast<const Node*>(bits_ & ~std::uintptr_t{1});
    }
    [[nodiscard]] bool fullInBlock() const noexcept { return (bits_ & 1) != 0; }
    const Node& operator*() const noexcept { return *get(); }
    const Node* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return bits_ != 0; }
    friend bool operator==(const NodeRef& a, const NodeRef& b) noexcept {
      return a.bits_ == b.bits_;
    }

   private:
    std::uintptr_t bits_ = 0;
  };
  static_assert(alignof(Node) >= 2);

  NodeRef node_;  // null only in an array slot not written yet
};

}  // namespace Data::HashMap::Internal

// A child slot not written yet is a map without a node.
template <class K, class V>
struct Data::HashMap::Internal::Array::UnwrittenSlot<Data::HashMap::Internal::HashMap<K, V>> {
  using Map = Data::HashMap::Internal::HashMap<K, V>;
  [[nodiscard]] static Map make() noexcept { return Map(typename Map::Unwritten{}); }
  [[nodiscard]] static bool is(const Map& m) noexcept { return !m.node_; }
};

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// Branches made with their children in one allocation
// ---------------------------------------------------------------------------
// What the walks use to rebuild the branches on their path.

namespace detail {

// Branch t with the child at slot i replaced by x.
template <class K, class V>
[[nodiscard]] HashMap<K, V> branchUpdated(const HashMap<K, V>& t, std::int64_t i, HashMap<K, V> x) {
  const auto& c = t.children();
  const auto* from = c.storage()->slots();
  return HashMap<K, V>::branch(t.branchBitmap(), c.size(), [&](auto* s, std::int64_t& made) {
    support::slots::putCopies(s, made, from, i);
    support::slots::put(s, made, std::move(x));
    support::slots::putCopies(s, made, from + i + 1, c.size() - i - 1);
  });
}

// Branch t with the child at slot i replaced by x: written into t itself when the
// caller holds t and everything above it alone (`owned`), else a new branch.
template <class K, class V>
[[nodiscard]] HashMap<K, V> branchWith(const HashMap<K, V>& t, std::int64_t i, HashMap<K, V> x,
                                       bool owned) {
  if (owned) {
    assert(t.ownedAlone());
    Array::unsafeUpdateM(t.children(), i, std::move(x));
    return t;
  }
  return branchUpdated(t, i, std::move(x));
}

// A branch of the given bitmap: children c with x inserted at slot i. When the
// caller holds the old branch alone and drops it (`owned`), the children move over
// instead of being shared, which spares two count updates per child, and the new
// block has room for a few more children: a branch that grows in a map given up
// (fromList, m = insert(k, v, std::move(m))) is likely to grow again.
template <class K, class V>
[[nodiscard]] HashMap<K, V> branchInserted(Bitmap bitmap, const Array::Array<HashMap<K, V>>& c,
                                           std::int64_t i, HashMap<K, V> x, bool owned = false) {
  const auto* from = c.storage()->slots();
  const std::int64_t n = c.size() + 1;
  return HashMap<K, V>::branch(
      bitmap, n,
      [&](auto* s, std::int64_t& made) {
        if (owned) {
          support::slots::putMoves(s, made, from, i);
          support::slots::put(s, made, std::move(x));
          support::slots::putMoves(s, made, from + i, c.size() - i);
        } else {
          support::slots::putCopies(s, made, from, i);
          support::slots::put(s, made, std::move(x));
          support::slots::putCopies(s, made, from + i, c.size() - i);
        }
      },
      owned ? (n + 3) / 4 * 4 : n);
}

// A branch of the given bitmap: children c without slot i. As for branchInserted, an
// `owned` old branch gives its children up to the new one.
template <class K, class V>
[[nodiscard]] HashMap<K, V> branchDeleted(Bitmap bitmap, const Array::Array<HashMap<K, V>>& c,
                                          std::int64_t i, bool owned = false) {
  const auto* from = c.storage()->slots();
  return HashMap<K, V>::branch(bitmap, c.size() - 1, [&](auto* s, std::int64_t& made) {
    if (owned) {
      support::slots::putMoves(s, made, from, i);
      support::slots::putMoves(s, made, from + i + 1, c.size() - i - 1);
    } else {
      support::slots::putCopies(s, made, from, i);
      support::slots::putCopies(s, made, from + i + 1, c.size() - i - 1);
    }
  });
}

// BitmapIndexed branch t without the child at slot i (bit `bit`), changed in place:
// only when the caller holds t and everything above it alone. The block keeps its
// size; the children after slot i move down by one.
template <class K, class V>
[[nodiscard]] HashMap<K, V> branchDeletedInPlace(const HashMap<K, V>& t, std::int64_t i,
                                                 Bitmap bit) {
  assert(t.kind() == Kind::BitmapIndexed && t.ownedAlone() && (t.bitmap() & bit) != 0);
  t.unsafeRemoveChild(i, bit);
  return t;
}

// A branch of the given bitmap over the children given, in slot order.
template <class K, class V, class... Children>
[[nodiscard]] HashMap<K, V> branchOf(Bitmap bitmap, Children... children) {
  return HashMap<K, V>::branch(bitmap, sizeof...(Children), [&](auto* s, std::int64_t& made) {
    (support::slots::put(s, made, std::move(children)), ...);
  });
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Construction and size
// ---------------------------------------------------------------------------

template <class K, class V>
[[nodiscard]] HashMap<K, V> empty() noexcept {
  return HashMap<K, V>();
}

// A one-entry map: a Leaf of the key's hash.
template <support::Hashable K, class V>
[[nodiscard]] HashMap<K, V> singleton(K key, support::Lazy<V> value) {
  Hash h = hash(key);
  return HashMap<K, V>::Leaf(h, L(std::move(key), std::move(value)));
}
template <support::Hashable K, class V>
[[nodiscard]] HashMap<K, V> singleton(K key, V value) {
  return singleton(std::move(key), support::Lazy<V>(std::move(value)));
}

// True exactly for the empty map; looks no further than the root.
template <class K, class V>
[[nodiscard]] bool null(const HashMap<K, V>& m) noexcept {
  return m.kind() == Kind::Empty;
}

// The number of entries, counted by a walk over every node.
template <class K, class V>
[[nodiscard]] std::int64_t size(const HashMap<K, V>& m) noexcept {
  switch (m.kind()) {
    case Kind::Empty: return 0;
    case Kind::Leaf: return 1;
    case Kind::Collision: return m.entries().size();
    case Kind::BitmapIndexed:
    case Kind::Full: {
      std::int64_t n = 0;
      for (const auto& child : m.children()) n += size(child);
      return n;
    }
  }
  return 0;
}

// A Full node when the bitmap has all 32 bits, else a BitmapIndexed node.
template <class K, class V>
[[nodiscard]] HashMap<K, V> bitmapIndexedOrFull(Bitmap b,
                                                typename HashMap<K, V>::Children children) {
  if (b == fullNodeMask) return HashMap<K, V>::Full(std::move(children));
  return HashMap<K, V>::BitmapIndexed(b, std::move(children));
}

// A two-entry bucket, e1 first.
template <class K, class V>
[[nodiscard]] HashMap<K, V> collision(Hash h, Leaf<K, V> e1, Leaf<K, V> e2) {
  return HashMap<K, V>::Collision(h, Array::pair(std::move(e1), std::move(e2)));
}

// The smallest subtree holding a new Leaf (h1, k1, v1) and the existing node2 of
// hash h2, starting at shift s: one-child BitmapIndexed nodes for every level at
// which the hashes share their chunk, then a two-child node. h1 must differ from h2
// (equal hashes make a Collision instead).
template <class K, class V>
[[nodiscard]] HashMap<K, V> two(Shift s, Hash h1, K k1, support::Lazy<V> v1, Hash h2,
                                HashMap<K, V> node2) {
  assert(h1 != h2 && s <= lastShift);
  const Bitmap b1 = mask(h1, s), b2 = mask(h2, s);
  if (b1 == b2) {
    auto sub = two(s + bitsPerSubkey, h1, std::move(k1), std::move(v1), h2, std::move(node2));
    return detail::branchOf<K, V>(b1, std::move(sub));
  }
  auto leaf = HashMap<K, V>::Leaf(h1, L(std::move(k1), std::move(v1)));
  if (index(h1, s) < index(h2, s))
    return detail::branchOf<K, V>(b1 | b2, std::move(leaf), std::move(node2));
  return detail::branchOf<K, V>(b1 | b2, std::move(node2), std::move(leaf));
}

// ---------------------------------------------------------------------------
// Fatal errors
// ---------------------------------------------------------------------------
// Each raises a FatalError whose what() is exactly its message. All but the
// empty-structure errors carry a chain whose newest link is ("error", the record of
// the raising line, in package "trelmap").

inline constexpr std::string_view packageName = "trelmap";

// "Data.HashMap.Internal.(!): key not found", pushed onto the chain the total
// lookup's caller passed in (a frozen chain is kept as it is).
[[noreturn]] void keyNotFound(const support::CallStack& callers);
// "Data.HashMap.alterF internal error: hit test_bottom"
[[noreturn]] void test_bottom();
// "Data.HashMap.alterF internal error: hit bogus#"
[[noreturn]] void bogusRaw();
// "leafHashCode": the union walk met a node that has no single hash.
[[noreturn]] void leafHashCodeError();
// "cmp: Should never happen, leavesAndCollisions includes non Leaf / Collision"
[[noreturn]] void cmpError();
// "<operation>: empty structure", without a chain, for foldr1, foldl1, minimum and
// maximum of an empty map.
[[noreturn]] void emptyStructure(std::string_view operation);

}  // namespace Data::HashMap::Internal
