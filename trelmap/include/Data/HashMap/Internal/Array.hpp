// Data/HashMap/Internal/Array.hpp: the node arrays of the hash trie.
//
// A branch keeps its children, and a collision bucket its entries, in an Array: a
// fixed-length, immutable, shared run of slots. Operations never change an Array a
// caller holds; the copy-on-write family returns a changed copy. An MArray is the
// same storage while it is being built: written in place, then frozen into an Array
// (without a copy) before anyone else sees it.
//
//   using namespace Data::HashMap::Internal::Array;
//   Array<int> a = fromList(3, std::vector{1, 2, 3});
//   Array<int> b = insert(a, 0, 0);      // [0,1,2,3]; a is still [1,2,3]
//
// Slots that were made but never written hold no element: reading one raises the
// FatalError "Data.HashMap.Internal.Array: Undefined element" (undefinedElem).
// Indices and counts are the caller's duty (0 <= i < length for reads and writes,
// 0 <= i <= length for insert); debug builds assert them, release builds do not
// check. The one exception is fromList, whose list length is checked.
//
// Names: the operation `new` is `new_` and `new_` (fresh slots left unwritten) is
// `newUndefined`; `delete` is `delete_`; a trailing prime, which marks the variant
// that evaluates what it stores, is the suffix `Strict` (`mapStrict`,
// `updateWithStrict`); the trailing `#` of `index#` is the suffix `Raw`.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/BlockLayout.hpp"
#include "support/Capabilities.hpp"
#include "support/CellPool.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"
#include "support/Show.hpp"

namespace Data::HashMap::Internal::Array {

// Raises "Data.HashMap.Internal.Array: Undefined element": what reading a slot that
// was never written does.
[[noreturn]] void undefinedElem();

// ---------------------------------------------------------------------------
// Slots
// ---------------------------------------------------------------------------

// How a slot tells "not written yet" apart from an element. By default a slot is an
// optional element. An element type with a spare state of its own (a node handle's
// null pointer) specialises UnwrittenSlot so that its slots are the bare element:
//   static T make();                     the unwritten state
//   static bool is(const T&) noexcept;   whether a slot is in it
template <class T>
struct UnwrittenSlot;

template <class T>
concept HasUnwrittenState = requires(const T& x) {
  { UnwrittenSlot<T>::make() } -> std::same_as<T>;
  { UnwrittenSlot<T>::is(x) } -> std::same_as<bool>;
};

// ---------------------------------------------------------------------------
// Allocation
// ---------------------------------------------------------------------------

// Every node and every block led by its owner is allocated here, and freed with the
// size it was allocated with: from per-thread free lists of the trie's own (blocks of
// up to 1032 bytes, in classes 16 bytes apart; at most 4 MiB kept a thread). Maps
// churn through a few sizes, and a list pop is cheaper than the C allocator's bins,
// whose fast lists hold only a few blocks each.
using BlockPool = support::FreeListPool<1032, std::size_t{4} << 20>;
[[nodiscard]] inline void* allocateBlock(std::size_t bytes) { return BlockPool::allocate(bytes); }
inline void deallocateBlock(void* block, std::size_t bytes) noexcept {
  BlockPool::deallocate(block, bytes);
}

namespace detail {

template <class T>
struct SlotOps {
  using Slot = std::optional<T>;
  [[nodiscard]] static Slot unwritten() noexcept { return std::nullopt; }
  [[nodiscard]] static bool written(const Slot& s) noexcept { return s.has_value(); }
  [[nodiscard]] static const T& get(const Slot& s) noexcept { return *s; }
};

template <HasUnwrittenState T>
struct SlotOps<T> {
  using Slot = T;
  [[nodiscard]] static Slot unwritten() { return UnwrittenSlot<T>::make(); }
  [[nodiscard]] static bool written(const Slot& s) noexcept { return !UnwrittenSlot<T>::is(s); }
  [[nodiscard]] static const T& get(const Slot& s) noexcept { return s; }
};

// The count of a block that holds tenants besides its storage (see Tenants): one
// for the storage while it lives and one for each tenant. The last release frees the
// block, which starts `fromStart` bytes before the count and is `bytes` long (or
// longer than any block the free lists keep, when that reads 0xffff).
struct BlockCount {
  mutable std::atomic<std::uint32_t> holders{1};
  std::uint16_t fromStart;
  std::uint16_t bytes;

  static void release(const BlockCount* c) noexcept {
    if (c->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const std::uint16_t fromStart = c->fromStart, bytes = c->bytes;
    char* block = reinterpret_cast<char*>(const_cast<BlockCount*>(c)) - fromStart;
    c->~BlockCount();
    deallocateBlock(block, bytes);
  }
};
static_assert(sizeof(BlockCount) == 8 && BlockPool::largestPooled < 0xffff);

// The room after the slots of a block for its tenants: objects the owner makes
// together with the block, which others may come to hold and which may outlive the
// storage. Each tenant holds the block until it leaves (see leaveBlock), so the block
// is freed only when its storage and every tenant are gone.
class Tenants {
 public:
  Tenants() noexcept = default;
  Tenants(BlockCount* count, char* room, std::size_t bytes) noexcept
      : count_(count), next_(room), end_(room + bytes) {}

  // Where the next tenant of `bytes` bytes goes: null when there is no room for it.
  [[nodiscard]] void* next(std::size_t bytes) const noexcept {
    return count_ && static_cast<std::size_t>(end_ - next_) >= bytes ? next_ : nullptr;
  }
  // The distance from the next tenant back to the block's count, which the tenant
  // keeps and passes to leaveBlock when it goes.
  [[nodiscard]] std::uint16_t distance() const noexcept {
    return static_cast<std::uint16_t>(next_ - reinterpret_cast<char*>(count_));
  }
  // Counts the tenant of `bytes` bytes just constructed at next(bytes).
  void admit(std::size_t bytes) noexcept {
    // The block is not shared yet: a plain update of the count will do.
    count_->holders.store(count_->holders.load(std::memory_order_relaxed) + 1,
                          std::memory_order_relaxed);
    next_ += bytes;
  }

 private:
  BlockCount* count_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

// What a tenant at `tenant`, destroyed already, does last: lets go of its block.
inline void leaveBlock(const void* tenant, std::uint16_t distance) noexcept {
  BlockCount::release(std::launder(
      reinterpret_cast<const BlockCount*>(static_cast<const char*>(tenant) - distance)));
}

// The storage: a counted header followed by `length` slots.
template <class T>
class Storage final : public support::RefCounted {
 public:
  using Ops = SlotOps<T>;
  using Slot = typename Ops::Slot;
  static_assert(alignof(Slot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  using Layout = support::SlotsAfter<Storage, Slot>;

  // A storage of n slots in an allocation of its own, none of them constructed yet.
  [[nodiscard]] static Storage* allocate(std::int64_t n) {
    return new (::operator new(Layout::bytes(n))) Storage(n, 0, 0);
  }
  // A block that starts with room for an owner object (size and alignment given)
  // and goes on with a storage of n unconstructed slots, with room for `capacity`
  // (at least n, at most 65535) slots in all, and then, when `tenantBytes` is not 0,
  // with a BlockCount and that many bytes of room for tenants aligned to
  // `tenantAlign` (at most 65535 bytes from the count). The owner, once constructed,
  // holds a reference to the storage for as long as it lives, so the storage's
  // count covers the owner: its last release frees the block, after the owner is
  // gone (or, with tenants, lets go of the block's count).
  struct Shared {
    void* owner;
    Storage* storage;
    Tenants tenants;
  };
  [[nodiscard]] static Shared allocateAfter(std::size_t ownerSize, std::size_t ownerAlign,
                                            std::int64_t n, std::int64_t capacity,
                                            std::size_t tenantBytes = 0,
                                            std::size_t tenantAlign = 1) {
    assert(ownerAlign <= alignof(Storage) && n <= capacity && capacity <= 0xffff);
    assert(tenantAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    (void)ownerAlign;
    const std::size_t storageAt = support::alignUp(ownerSize, alignof(Storage));
    assert(storageAt <= 0xfffe);
    const std::size_t slotsEnd = blockEnd(storageAt, capacity);
    if (tenantBytes == 0) {
      char* raw = static_cast<char*>(allocateBlock(slotsEnd));
      return {raw,
              new (raw + storageAt) Storage(n, static_cast<std::uint16_t>(storageAt),
                                            static_cast<std::uint16_t>(capacity)),
              {}};
    }
    const std::size_t countAt = support::alignUp(slotsEnd, alignof(BlockCount));
    const std::size_t roomAt = support::alignUp(countAt + sizeof(BlockCount), tenantAlign);
    assert(countAt <= 0xffff && roomAt - countAt + tenantBytes <= 0xffff);
    const std::size_t bytes = roomAt + tenantBytes;
    char* raw = static_cast<char*>(allocateBlock(bytes));
    // The lowest bit of the storage's offset (a multiple of 8) marks a block with a count.
    auto* storage = new (raw + storageAt)
        Storage(n, static_cast<std::uint16_t>(storageAt | 1), static_cast<std::uint16_t>(capacity));
    auto* count = new (raw + countAt)
        BlockCount{.fromStart = static_cast<std::uint16_t>(countAt),
                   .bytes = static_cast<std::uint16_t>(std::min<std::size_t>(bytes, 0xffff))};
    return {raw, storage, Tenants(count, raw + roomAt, tenantBytes)};
  }
  // The slots of the storage in a block that allocateAfter made for an owner of
  // `ownerSize` bytes at `owner`: found from the owner's address, without reading
  // the storage.
  [[nodiscard]] static const Slot* slotsAfter(const void* owner, std::size_t ownerSize) noexcept {
    const std::size_t storageAt = support::alignUp(ownerSize, alignof(Storage));
    return std::launder(reinterpret_cast<const Slot*>(static_cast<const char*>(owner) + storageAt +
                                                      Layout::offset));
  }

  static void destroyRef(const Storage* s) noexcept {
    Storage* self = const_cast<Storage*>(s);
    std::destroy_n(self->slots(), self->length);
    const std::uint16_t blockOffset = self->blockOffset_;
    char* block = reinterpret_cast<char*>(self) - (blockOffset & ~1u);
    if (blockOffset == 0) {  // an allocation of its own
      self->~Storage();
      ::operator delete(block);
      return;
    }
    if ((blockOffset & 1) != 0) {
      const BlockCount* count = self->blockCount();
      self->~Storage();
      BlockCount::release(count);
      return;
    }
    const std::size_t bytes = blockEnd(blockOffset, self->capacity_);
    self->~Storage();
    deallocateBlock(block, bytes);
  }

  Slot* slots() noexcept { return Layout::of(this); }
  [[nodiscard]] const Slot* slots() const noexcept { return const_cast<Storage*>(this)->slots(); }

  // The slots the block has room for: length or more in a block led by an owner,
  // which a walk may fill in place; 0 for a block of its own (never grown).
  [[nodiscard]] std::int64_t capacity() const noexcept { return capacity_; }

 private:
  Storage(std::int64_t n, std::uint16_t blockOffset, std::uint16_t capacity) noexcept
      : blockOffset_(blockOffset), capacity_(capacity), length(n) {}

  // Where the slots of a block end, for a storage `storageAt` bytes into it with
  // room for `capacity` slots.
  [[nodiscard]] static std::size_t blockEnd(std::size_t storageAt, std::int64_t capacity) {
    return support::blockBytes(storageAt + Layout::offset, sizeof(Slot), capacity);
  }

  // The count of a block with tenants: right after the room for the slots.
  [[nodiscard]] const BlockCount* blockCount() noexcept {
    const std::uintptr_t slotsEnd = reinterpret_cast<std::uintptr_t>(slots() + capacity_);
    return std::launder(
        reinterpret_cast<const BlockCount*>(support::alignUp(slotsEnd, alignof(BlockCount))));
  }

  // Both fit beside the count, so that the header takes 16 bytes.
  std::uint16_t blockOffset_;  // from the start of the block (0: a block of its own),
                               // plus 1 when the block has tenants and a BlockCount
  std::uint16_t capacity_;

 public:
  std::int64_t length;
};

}  // namespace detail

template <class T>
class MArray;

// ---------------------------------------------------------------------------
// Array and MArray
// ---------------------------------------------------------------------------

// An immutable array. Copying shares the storage.
template <class T>
class Array {
 public:
  using value_type = T;
  using Storage = detail::Storage<T>;
  using Ops = typename Storage::Ops;

  explicit Array(support::Ref<Storage> s) noexcept : s_(std::move(s)) {}

  [[nodiscard]] std::int64_t size() const noexcept { return s_->length; }
  // The element in slot i; raises undefinedElem for a slot never written.
  const T& operator[](std::int64_t i) const {
    assert(0 <= i && i < size());
    const auto& slot = s_->slots()[i];
    if (!Ops::written(slot)) [[unlikely]]
      undefinedElem();
    return Ops::get(slot);
  }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    iterator() = default;
    iterator(const Array* a, std::int64_t i) : a_(a), i_(i) {}
    const T& operator*() const { return (*a_)[i_]; }
    const T* operator->() const { return &(*a_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      auto old = *this;
      ++i_;
      return old;
    }
    friend bool operator==(const iterator& x, const iterator& y) { return x.i_ == y.i_; }

   private:
    const Array* a_ = nullptr;
    std::int64_t i_ = 0;
  };
  [[nodiscard]] iterator begin() const { return {this, 0}; }
  [[nodiscard]] iterator end() const { return {this, size()}; }

  [[nodiscard]] const support::Ref<Storage>& storage() const noexcept { return s_; }

 private:
  support::Ref<Storage> s_;
};

// An array under construction: written in place by the one context that made it.
// Copies of an MArray are the same storage, not independent arrays.
template <class T>
class MArray {
 public:
  using value_type = T;
  using Storage = detail::Storage<T>;
  using Ops = typename Storage::Ops;
  using Slot = typename Storage::Slot;

  explicit MArray(support::Ref<Storage> s) noexcept : s_(std::move(s)) {}

  [[nodiscard]] std::int64_t size() const noexcept { return s_->length; }
  [[nodiscard]] Slot* slots() const noexcept { return s_->slots(); }
  [[nodiscard]] const support::Ref<Storage>& storage() const noexcept { return s_; }

 private:
  support::Ref<Storage> s_;
};

namespace detail {

// Constructs the n slots of a fresh storage from `fill(Slot* slots, made)`, which
// placement-constructs every slot in order, counting them in `made`. If filling
// throws, the slots made so far are destroyed and the storage freed.
template <class T, class Fill>
[[nodiscard]] support::Ref<Storage<T>> fillInto(Storage<T>* s, std::int64_t n, Fill& fill) {
  s->length = 0;  // counts constructed slots, so a throw frees exactly those
  support::Ref<Storage<T>> owner = support::Ref<Storage<T>>::adopt(s);
  fill(s->slots(), s->length);
  assert(s->length == n);
  (void)n;
  return owner;
}
template <class T, class Fill>
[[nodiscard]] support::Ref<Storage<T>> build(std::int64_t n, Fill fill) {
  return fillInto<T>(Storage<T>::allocate(n), n, fill);
}

// Slots are constructed in order by the support layer's slot protocol.
using support::slots::put;
using support::slots::putCopies;
using support::slots::putFill;
using support::slots::putMoves;

template <class T>
[[nodiscard]] typename Storage<T>::Slot slotOf(T x) {
  return typename Storage<T>::Slot(std::move(x));
}

// f(x), evaluated before anything is done with it.
template <class F, class T>
T appliedStrict(F& f, const T& x) {
  T y = std::invoke(f, x);
  (void)support::evaluate(y);
  return y;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Building storage: what the walks that make nodes use
// ---------------------------------------------------------------------------

// n slots constructed in order by `fill(Slot* slots, std::int64_t& made)` with the
// support::slots protocol (slotOf(x) is the slot that holds x); if fill throws, the
// slots made so far are destroyed and the storage freed.
template <class T, class Fill>
[[nodiscard]] Array<T> build(std::int64_t n, Fill fill) {
  return Array<T>(detail::build<T>(n, std::move(fill)));
}
template <class T>
[[nodiscard]] typename detail::Storage<T>::Slot slotOf(T x) {
  return detail::slotOf<T>(std::move(x));
}

// An array built as build() does, in one block after room for the object that will
// own it (its size and alignment given), with room for `capacity` slots in all. The
// owner, once constructed in its room, must hold the array until it is destroyed:
// the array's last release frees the block.
template <class T>
struct BuiltAfterOwner {
  void* owner;
  Array<T> array;
};
template <class T, class Fill>
[[nodiscard]] BuiltAfterOwner<T> buildAfterOwner(std::size_t ownerSize, std::size_t ownerAlign,
                                                 std::int64_t n, std::int64_t capacity, Fill fill) {
  auto shared = detail::Storage<T>::allocateAfter(ownerSize, ownerAlign, n, capacity);
  Array<T> array(detail::fillInto<T>(shared.storage, n, fill));
  return {shared.owner, std::move(array)};
}

// Tenants of a block and how one leaves it (see detail::Tenants).
using detail::leaveBlock;
using detail::Tenants;

// As buildAfterOwner, with `tenantBytes` bytes of room after the slots for tenants
// (aligned to `tenantAlign`) that `fill(Slot* slots, std::int64_t& made, Tenants& room)`
// makes as it goes.
template <class T, class Fill>
[[nodiscard]] BuiltAfterOwner<T> buildAfterOwnerWithTenants(std::size_t ownerSize,
                                                            std::size_t ownerAlign, std::int64_t n,
                                                            std::size_t tenantBytes,
                                                            std::size_t tenantAlign, Fill fill) {
  auto shared =
      detail::Storage<T>::allocateAfter(ownerSize, ownerAlign, n, n, tenantBytes, tenantAlign);
  auto fillWithRoom = [&](auto* slots, std::int64_t& made) { fill(slots, made, shared.tenants); };
  Array<T> array(detail::fillInto<T>(shared.storage, n, fillWithRoom));
  return {shared.owner, std::move(array)};
}
// ---------------------------------------------------------------------------
// Access and queries
// ---------------------------------------------------------------------------

template <class T>
[[nodiscard]] std::int64_t length(const Array<T>& a) noexcept {
  return a.size();
}
template <class T>
[[nodiscard]] std::int64_t lengthM(const MArray<T>& a) noexcept {
  return a.size();
}

// The element in slot i.
template <class T>
[[nodiscard]] const T& index(const Array<T>& a, std::int64_t i) {
  return a[i];
}
// The content of slot i as it is stored (a lazy element is not forced). A slot
// never written holds no element to hand out, so it raises undefinedElem here.
template <class T>
[[nodiscard]] const T& indexRaw(const Array<T>& a, std::int64_t i) {
  return a[i];
}
template <class T>
[[nodiscard]] const T& indexM(const Array<T>& a, std::int64_t i) {
  return a[i];
}
template <class T>
[[nodiscard]] const T& read(const MArray<T>& a, std::int64_t i) {
  assert(0 <= i && i < a.size());
  const auto& slot = a.slots()[i];
  if (!MArray<T>::Ops::written(slot)) [[unlikely]]
    undefinedElem();
  return MArray<T>::Ops::get(slot);
}

template <class T>
[[nodiscard]] const support::Ref<detail::Storage<T>>& unArray(const Array<T>& a) noexcept {
  return a.storage();
}
template <class T>
[[nodiscard]] const support::Ref<detail::Storage<T>>& unMArray(const MArray<T>& a) noexcept {
  return a.storage();
}

// Whether both arrays are the very same storage.
template <class T>
[[nodiscard]] bool unsafeSameArray(const Array<T>& a, const Array<T>& b) noexcept {
  return a.storage() == b.storage();
}

// Element-wise equality from slot 0 up, a1's element on the left; stops at the
// first difference and compares nothing when the lengths differ.
template <class T, class Eq>
[[nodiscard]] bool sameArray1(Eq&& eq, const Array<T>& a1, const Array<T>& a2) {
  if (a1.size() != a2.size()) return false;
  for (std::int64_t i = 0; i < a1.size(); ++i)
    if (!eq(a1[i], a2[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Making arrays (each result is fresh storage)
// ---------------------------------------------------------------------------

// n slots, each holding x.
template <class T>
[[nodiscard]] MArray<T> new_(std::int64_t n, const T& x) {
  auto slot = detail::slotOf(x);
  return MArray<T>(
      detail::build<T>(n, [&](auto* s, std::int64_t& made) { detail::putFill(s, made, slot, n); }));
}
// n slots, none written.
template <class T>
[[nodiscard]] MArray<T> newUndefined(std::int64_t n) {
  using Ops = detail::SlotOps<T>;
  auto slot = Ops::unwritten();
  return MArray<T>(
      detail::build<T>(n, [&](auto* s, std::int64_t& made) { detail::putFill(s, made, slot, n); }));
}

template <class T>
[[nodiscard]] Array<T> singleton(T x) {
  return Array<T>(detail::build<T>(
      1, [&](auto* s, std::int64_t& made) { detail::put(s, made, detail::slotOf(std::move(x))); }));
}
template <class T>
[[nodiscard]] Array<T> singletonM(T x) {
  return singleton(std::move(x));
}
template <class T>
[[nodiscard]] Array<T> pair(T x0, T x1) {
  return Array<T>(detail::build<T>(2, [&](auto* s, std::int64_t& made) {
    detail::put(s, made, detail::slotOf(std::move(x0)));
    detail::put(s, made, detail::slotOf(std::move(x1)));
  }));
}

namespace detail {
template <bool evaluating, class List>
[[nodiscard]] auto fromListImpl(std::int64_t n, List&& list) {
  using T = std::remove_cvref_t<decltype(*std::begin(list))>;
  using Ops = SlotOps<T>;
  return Array<T>(build<T>(n, [&](auto* s, std::int64_t& made) {
    for (auto&& x : list) {
      if (made == n)
        throw support::FatalError(
            "Data.HashMap.Internal.Array.fromList: list longer than the array");
      if constexpr (evaluating) (void)support::evaluate(x);
      put(s, made, slotOf<T>(x));
    }
    putFill(s, made, Ops::unwritten(), n - made);
  }));
}
}  // namespace detail

// n slots holding the list's elements in order; slots past the list's end stay
// unwritten. A list longer than n is refused with a FatalError.
template <class List>
[[nodiscard]] auto fromList(std::int64_t n, List&& list) {
  return detail::fromListImpl<false>(n, std::forward<List>(list));
}
// As fromList, each element evaluated before it is stored.
template <class List>
[[nodiscard]] auto fromListStrict(std::int64_t n, List&& list) {
  return detail::fromListImpl<true>(n, std::forward<List>(list));
}

// A fresh mutable copy of the n slots of a starting at offset.
template <class T>
[[nodiscard]] MArray<T> thaw(const Array<T>& a, std::int64_t offset, std::int64_t n) {
  assert(0 <= offset && 0 <= n && offset + n <= a.size());
  return MArray<T>(detail::build<T>(n, [&](auto* s, std::int64_t& made) {
    detail::putCopies(s, made, a.storage()->slots() + offset, n);
  }));
}

// Freezing and thawing share the storage: no copy.
template <class T>
[[nodiscard]] Array<T> unsafeFreeze(const MArray<T>& a) noexcept {
  return Array<T>(a.storage());
}
template <class T>
[[nodiscard]] MArray<T> unsafeThaw(const Array<T>& a) noexcept {
  return MArray<T>(a.storage());
}

// Runs a building action and freezes the array it yields, in place.
template <class Action>
[[nodiscard]] auto run(Action&& action) {
  auto marr = std::forward<Action>(action)();
  return unsafeFreeze(marr);
}

// ---------------------------------------------------------------------------
// Copy-on-write operations (the argument is left untouched)
// ---------------------------------------------------------------------------

namespace detail {
// A copy of the first n slots of a with slot i replaced by x.
template <class T>
[[nodiscard]] Array<T> replaced(const Array<T>& a, std::int64_t n, std::int64_t i, T x) {
  const auto* from = a.storage()->slots();
  return Array<T>(build<T>(n, [&](auto* s, std::int64_t& made) {
    putCopies(s, made, from, i);
    put(s, made, slotOf(std::move(x)));
    putCopies(s, made, from + i + 1, n - i - 1);
  }));
}
}  // namespace detail

// A copy with slot i replaced by x.
template <class T>
[[nodiscard]] Array<T> update(const Array<T>& a, std::int64_t i, T x) {
  assert(0 <= i && i < a.size());
  return detail::replaced(a, a.size(), i, std::move(x));
}
// A copy with slot i replaced by f(slot i), evaluated before the copy is made.
template <class T, class F>
[[nodiscard]] Array<T> updateWithStrict(const Array<T>& a, std::int64_t i, F&& f) {
  assert(0 <= i && i < a.size());
  return detail::replaced(a, a.size(), i, detail::appliedStrict(f, a[i]));
}

// n+1 slots: x at slot i, the old slots around it (i = n appends).
template <class T>
[[nodiscard]] Array<T> insert(const Array<T>& a, std::int64_t i, T x) {
  assert(0 <= i && i <= a.size());
  const auto* from = a.storage()->slots();
  return Array<T>(detail::build<T>(a.size() + 1, [&](auto* s, std::int64_t& made) {
    detail::putCopies(s, made, from, i);
    detail::put(s, made, detail::slotOf(std::move(x)));
    detail::putCopies(s, made, from + i, a.size() - i);
  }));
}
template <class T>
[[nodiscard]] Array<T> insertM(const Array<T>& a, std::int64_t i, T x) {
  return insert(a, i, std::move(x));
}
template <class T>
[[nodiscard]] Array<T> snoc(const Array<T>& a, T x) {
  return insert(a, a.size(), std::move(x));
}
// n-1 slots: the old slots without slot i.
template <class T>
[[nodiscard]] Array<T> delete_(const Array<T>& a, std::int64_t i) {
  assert(0 <= i && i < a.size());
  const auto* from = a.storage()->slots();
  return Array<T>(detail::build<T>(a.size() - 1, [&](auto* s, std::int64_t& made) {
    detail::putCopies(s, made, from, i);
    detail::putCopies(s, made, from + i + 1, a.size() - i - 1);
  }));
}

// The children of a Full node: exactly 32 slots, copied without reading the length.
template <class T>
[[nodiscard]] Array<T> update32(const Array<T>& a, std::int64_t i, T x) {
  assert(a.size() == 32 && 0 <= i && i < 32);
  return detail::replaced(a, 32, i, std::move(x));
}
template <class T>
[[nodiscard]] Array<T> update32M(const Array<T>& a, std::int64_t i, T x) {
  return update32(a, i, std::move(x));
}
template <class T, class F>
[[nodiscard]] Array<T> update32WithStrict(const Array<T>& a, std::int64_t i, F&& f) {
  assert(a.size() == 32 && 0 <= i && i < 32);
  return detail::replaced(a, 32, i, detail::appliedStrict(f, a[i]));
}

// A frozen fresh copy of the first n slots; the mutable array is left as it is.
template <class T>
[[nodiscard]] Array<T> trim(const MArray<T>& a, std::int64_t n) {
  assert(0 <= n && n <= a.size());
  return Array<T>(detail::build<T>(
      n, [&](auto* s, std::int64_t& made) { detail::putCopies(s, made, a.slots(), n); }));
}

// ---------------------------------------------------------------------------
// In-place operations (they change the storage they are given)
// ---------------------------------------------------------------------------

template <class T>
void write(const MArray<T>& a, std::int64_t i, T x) {
  assert(0 <= i && i < a.size());
  a.slots()[i] = detail::slotOf(std::move(x));
}

// Copies n slots in slot order (unwritten slots stay unwritten).
template <class T>
void copy(const Array<T>& src, std::int64_t srcOffset, const MArray<T>& dst, std::int64_t dstOffset,
          std::int64_t n) {
  assert(0 <= n && srcOffset + n <= src.size() && dstOffset + n <= dst.size());
  const auto* from = src.storage()->slots() + srcOffset;
  auto* to = dst.slots() + dstOffset;
  for (std::int64_t i = 0; i < n; ++i) to[i] = from[i];
}
template <class T>
void copyM(const MArray<T>& src, std::int64_t srcOffset, const MArray<T>& dst,
           std::int64_t dstOffset, std::int64_t n) {
  copy(unsafeFreeze(src), srcOffset, dst, dstOffset, n);
}

// Cuts the array down to its first n slots.
template <class T>
const MArray<T>& shrink(const MArray<T>& a, std::int64_t n) {
  assert(0 <= n && n <= a.size());
  std::destroy(a.slots() + n, a.slots() + a.size());
  a.storage()->length = n;
  return a;
}

// Writes into an immutable array in place: only for arrays of nodes that the caller
// built itself and has not handed out yet.
template <class T>
void unsafeUpdateM(const Array<T>& a, std::int64_t i, T x) {
  assert(0 <= i && i < a.size());
  a.storage()->slots()[i] = detail::slotOf(std::move(x));
}

// ---------------------------------------------------------------------------
// Maps, traversals and folds (index order throughout)
// ---------------------------------------------------------------------------

// Slot i of the result is the deferred application of f to slot i: nothing runs
// until that element is forced.
template <class T, class F>
[[nodiscard]] auto map(F f, const Array<T>& a) {
  using U = std::invoke_result_t<F&, const T&>;
  auto shared = std::make_shared<F>(std::move(f));
  return Array<support::Lazy<U>>(
      detail::build<support::Lazy<U>>(a.size(), [&](auto* s, std::int64_t& made) {
        for (std::int64_t i = 0; i < a.size(); ++i)
          detail::put(
              s, made,
              detail::slotOf(support::Lazy<U>::defer([shared, a, i] { return (*shared)(a[i]); })));
      }));
}
// f applied to slots 0, 1, ... in order, each result evaluated as it is stored.
template <class T, class F>
[[nodiscard]] auto mapStrict(F&& f, const Array<T>& a) {
  using U = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
  return Array<U>(detail::build<U>(a.size(), [&](auto* s, std::int64_t& made) {
    for (std::int64_t i = 0; i < a.size(); ++i) {
      U y = std::invoke(f, a[i]);
      (void)support::evaluate(y);
      detail::put(s, made, detail::slotOf(std::move(y)));
    }
  }));
}

// The builder that applicative traversals compose: given a fresh MArray it fills
// its slots and yields the frozen Array.
template <class T>
struct STA {
  std::function<Array<T>(const MArray<T>&)> _runSTA;
};

namespace detail {
// step(i) = liftA2(write slot i then run the rest, f(a[i]), step(i + 1)) and
// step(n) = pure(freeze). The rest is built only when the context asks for it, so
// f runs on the slots in index order and a context that stops early (an empty
// optional) stops calling f.
template <bool evaluating, class T, class F, class FB>
[[nodiscard]] auto traverseStep(F& f, const Array<T>& a, std::int64_t i) {
  using B = typename support::Applicative<FB>::value_type;
  if (i == a.size())
    return support::pure<FB>(STA<B>{[](const MArray<B>& m) { return unsafeFreeze(m); }});
  return support::liftA2Lazy(
      [i](const B& b, const STA<B>& rest) {
        return STA<B>{[i, b, rest](const MArray<B>& m) {
          if constexpr (evaluating) (void)support::evaluate(b);
          write(m, i, b);
          return rest._runSTA(m);
        }};
      },
      std::invoke(f, a[i]), [&] { return traverseStep<evaluating, T, F, FB>(f, a, i + 1); });
}

template <bool evaluating, class T, class F>
[[nodiscard]] auto traverseImpl(F& f, const Array<T>& a) {
  using FB = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
  using B = typename support::Applicative<FB>::value_type;
  const std::int64_t n = a.size();
  // Every run of the builder works on an array of its own.
  return support::fmap([n](const STA<B>& sta) { return sta._runSTA(newUndefined<B>(n)); },
                       traverseStep<evaluating, T, F, FB>(f, a, 0));
}
}  // namespace detail

// Runs f on every slot in the applicative context of its result: the effects in
// index order (slot 0's first), the array written only when the result is run.
template <class T, class F>
[[nodiscard]] auto traverse(F f, const Array<T>& a) {
  return detail::traverseImpl<false>(f, a);
}
// As traverse, each element evaluated before it is stored.
template <class T, class F>
[[nodiscard]] auto traverseStrict(F f, const Array<T>& a) {
  return detail::traverseImpl<true>(f, a);
}

// Runs f on slots 0, 1, ... in order, storing each result as it comes. The
// building context and the input/output context are one in C++: ordinary
// sequencing, so both names run the same code.
template <class T, class F>
[[nodiscard]] auto traverseST(F&& f, const Array<T>& a) {
  using U = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
  return Array<U>(detail::build<U>(a.size(), [&](auto* s, std::int64_t& made) {
    for (std::int64_t i = 0; i < a.size(); ++i)
      detail::put(s, made, detail::slotOf<U>(std::invoke(f, a[i])));
  }));
}
template <class T, class F>
[[nodiscard]] auto traverseIO(F&& f, const Array<T>& a) {
  return traverseST(std::forward<F>(f), a);
}

namespace detail {
template <class T, class B, class F>
B foldlFrom(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const Array<T>& a,
            std::int64_t n) {
  if (n == 0) return z.force();
  auto acc = support::Lazy<B>::defer([f, z, a, n] { return foldlFrom<T, B, F>(f, z, a, n - 1); });
  return (*f)(acc, a[n - 1]);
}
template <class T, class B, class F>
B foldrFrom(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const Array<T>& a,
            std::int64_t i) {
  if (i == a.size()) return z.force();
  auto rest = support::Lazy<B>::defer([f, z, a, i] { return foldrFrom<T, B, F>(f, z, a, i + 1); });
  return (*f)(a[i], rest);
}
}  // namespace detail

// f(... f(f(z, e0), e1) ..., e(n-1)) built from the outside in: f is first applied to
// the deferred fold of the first n-1 slots (a support::Lazy<B>) and slot n-1.
template <class T, class B, class F>
B foldl(F f, B z, const Array<T>& a) {
  return detail::foldlFrom<T, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, a.size());
}
// f(e0, f(e1, ... f(e(n-1), z))): f gets slot 0 and the deferred fold of the rest
// (a support::Lazy<B>), so a step that ignores the rest ends the fold.
template <class T, class B, class F>
B foldr(F f, B z, const Array<T>& a) {
  return detail::foldrFrom<T, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, 0);
}
// acc = f(acc, e(i)) from slot 0 up, each result evaluated.
template <class T, class B, class F>
B foldlStrict(F&& f, B z, const Array<T>& a) {
  (void)support::evaluate(z);
  for (std::int64_t i = 0; i < a.size(); ++i) {
    z = std::invoke(f, std::move(z), a[i]);
    (void)support::evaluate(z);
  }
  return z;
}
// acc = f(e(i), acc) from the last slot down, each result evaluated.
template <class T, class B, class F>
B foldrStrict(F&& f, B z, const Array<T>& a) {
  (void)support::evaluate(z);
  for (std::int64_t i = a.size() - 1; i >= 0; --i) {
    z = std::invoke(f, a[i], std::move(z));
    (void)support::evaluate(z);
  }
  return z;
}

// f(e0) <> (f(e1) <> (... <> f(e(n-1)))), right-nested; one slot gives f(e0) alone
// and an empty array the monoid's empty value.
template <class T, class F>
[[nodiscard]] auto foldMap(F&& f, const Array<T>& a) {
  using M = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
  if (a.size() == 0) return support::Monoid<M>::mempty();
  std::vector<M> parts;  // f runs on the slots in index order
  parts.reserve(static_cast<std::size_t>(a.size()));
  for (const T& x : a) parts.push_back(std::invoke(f, x));
  M acc = std::move(parts.back());
  for (std::size_t i = parts.size() - 1; i-- > 0;) acc = support::Monoid<M>::mappend(parts[i], acc);
  return acc;
}

// The predicate on slots 0, 1, ... until the first false.
template <class T, class P>
[[nodiscard]] bool all(P&& p, const Array<T>& a) {
  for (std::int64_t i = 0; i < a.size(); ++i)
    if (!std::invoke(p, a[i])) return false;
  return true;
}

// The elements in index order. An Array is also a range: `for (auto& x : a)`
// visits the same elements one at a time.
template <class T>
[[nodiscard]] std::vector<T> toList(const Array<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

}  // namespace Data::HashMap::Internal::Array

// The text form of an array is the list form of its elements; the precedence is
// ignored (an array is never parenthesised).
template <support::Showable T>
struct support::Show<Data::HashMap::Internal::Array::Array<T>> {
  static void showsPrec(std::string& out, int, const Data::HashMap::Internal::Array::Array<T>& a) {
    support::showListWith(out, a.begin(), a.end(),
                          [](std::string& o, const T& x) { support::showsPrec(o, 0, x); });
  }
};
