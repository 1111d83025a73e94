// Chunks the reader carves its nodes from. A document read from text has one object
// or array node per compound; allocating and freeing each on its own was a quarter of
// the time of reading and dropping a large document. The reader instead carves the
// blocks of small nodes, in the order it builds them, from chunks of `chunkBytes`
// bytes aligned to their size, so a node finds its chunk from its own address.
//
// A chunk counts the nodes carved from it that are still alive; the chunk is freed
// when the last of them goes, whichever thread drops it. So a value kept from a read
// document keeps alive the chunks that hold its nodes, and what else was carved from
// them, until it goes: at most one chunk per node kept.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "support/BlockLayout.hpp"

namespace Data::Jsonglow::detail {

inline constexpr std::size_t chunkBytes = std::size_t{64} << 10;
// Larger nodes get a block of their own, so no chunk is mostly one node's.
inline constexpr std::size_t largestCarved = std::size_t{8} << 10;

struct Chunk {
  // The nodes carved from the chunk and not yet freed, plus the carver's hold (see
  // Carver).
  std::atomic<std::uint32_t> live;
};

inline Chunk* chunkOf(const void* block) noexcept {
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(chunkBytes - 1));
}

// Gives back `n` counts of the chunk, freeing it with the last.
inline void releaseChunk(Chunk* c, std::uint32_t n) noexcept {
  if (c->live.fetch_sub(n, std::memory_order_acq_rel) == n) {
    c->~Chunk();
    ::operator delete(c, std::align_val_t{chunkBytes});
  }
}

// One reader's source of node blocks. While it carves from a chunk it holds a count
// of `hold` on it and keeps its own tally of the blocks carved, so carving needs no
// atomic update; on leaving the chunk it gives back the part of its hold that no
// block took.
class Carver {
 public:
  Carver() = default;
  Carver(const Carver&) = delete;
  Carver& operator=(const Carver&) = delete;
  ~Carver() { leave(); }

  // Memory for a node block of `bytes` bytes, or null when the block is too large to
  // carve (its node is then allocated on its own).
  [[nodiscard]] void* carve(std::size_t bytes) {
    bytes = support::alignUp(bytes, alignof(std::max_align_t));
    if (bytes > largestCarved) return nullptr;
    if (!chunk_ || next_ + bytes > chunkBytes) enter();
    void* block = reinterpret_cast<char*>(chunk_) + next_;
    next_ += bytes;
    ++carved_;
    return block;
  }

 private:
  // Far above the number of blocks a chunk can hold.
  static constexpr std::uint32_t hold = std::uint32_t{1} << 30;
  static constexpr std::size_t firstBlock =
      support::alignUp(sizeof(Chunk), alignof(std::max_align_t));

  void enter() {
    void* raw = ::operator new(chunkBytes, std::align_val_t{chunkBytes});
    leave();
    chunk_ = new (raw) Chunk{hold};
    next_ = firstBlock;
    carved_ = 0;
  }
  void leave() noexcept {
    if (chunk_) releaseChunk(chunk_, hold - carved_);
    chunk_ = nullptr;
  }

  Chunk* chunk_ = nullptr;
  std::size_t next_ = 0;
  std::uint32_t carved_ = 0;
};

}  // namespace Data::Jsonglow::detail
