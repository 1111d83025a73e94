// Data/Idmint/Internal/parts/Random.hpp: random version-4 UUIDs, drawn from a caller's
// generator or from the operating system. Part of Data/Idmint/Internal.hpp.
//
//   std::mt19937_64 gen(seed);
//   UUID u = uniformM(gen);                 // two draws; version 4, variant 1 0
//   auto [v, next] = random(gen);           // gen itself is left as it was
//   UUID w = nextRandom();                  // from getrandom(2)
//
// A random UUID is the first 64-bit draw with bits 15-12 set to 0100 as its high half
// and the second draw with bits 63-62 set to 10 as its low half; the other 122 bits
// are the drawn bits unchanged.
//
// A generator is a uniform random bit generator that yields full 64-bit words
// (result 0 to 2^64 - 1, as std::mt19937_64): each UUID costs exactly two draws, in
// order. uniformM advances the caller's generator in place; random, randomR, randoms
// and randomRs take it by value and hand the advanced state back, leaving the
// caller's copy alone. The ranges given to randomR and randomRs are ignored.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <utility>

#include "Data/Idmint/Internal/parts/Value.hpp"

namespace Data::Idmint::Internal {

template <class G>
concept Word64Generator = std::uniform_random_bit_generator<G> && requires {
  requires G::min()
  == 0;
  requires static_cast<std::uint64_t>(G::max()) == std::numeric_limits<std::uint64_t>::max();
};

// The version-4 UUID made of two 64-bit draws, in the order drawn.
[[nodiscard]] constexpr UUID fromRandomWords(std::uint64_t first, std::uint64_t second) noexcept {
  return {(first & 0xFFFFFFFFFFFF0FFFu) | 0x4000u,
          (second & 0x3FFFFFFFFFFFFFFFu) | 0x8000000000000000u};
}

template <Word64Generator G>
[[nodiscard]] UUID uniformM(G& gen) {
  const std::uint64_t first = static_cast<std::uint64_t>(gen());
  const std::uint64_t second = static_cast<std::uint64_t>(gen());
  return fromRandomWords(first, second);
}

template <Word64Generator G>
[[nodiscard]] std::pair<UUID, G> random(G gen) {
  const UUID u = uniformM(gen);
  return {u, std::move(gen)};
}

template <Word64Generator G>
[[nodiscard]] std::pair<UUID, G> randomR(const std::pair<UUID, UUID>&, G gen) {
  return random(std::move(gen));
}

// The endless sequence of random UUIDs drawn from a generator in turn: an input range
// whose iterator draws the next UUID on ++ and never reaches the end.
template <Word64Generator G>
class RandomUUIDs {
 public:
  struct Endless {};

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = UUID;
    using difference_type = std::ptrdiff_t;
    using pointer = const UUID*;
    using reference = const UUID&;

    iterator() = default;
    explicit iterator(G gen) : gen_(std::move(gen)), current_(uniformM(gen_)) {}

    const UUID& operator*() const noexcept { return current_; }
    const UUID* operator->() const noexcept { return &current_; }
    iterator& operator++() {
      current_ = uniformM(gen_);
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator&, Endless) noexcept { return false; }

   private:
    G gen_{};
    UUID current_;
  };

  explicit RandomUUIDs(G gen) : gen_(std::move(gen)) {}
  [[nodiscard]] iterator begin() const { return iterator(gen_); }
  [[nodiscard]] Endless end() const noexcept { return {}; }

 private:
  G gen_;
};

template <Word64Generator G>
[[nodiscard]] RandomUUIDs<G> randoms(G gen) {
  return RandomUUIDs<G>(std::move(gen));
}

template <Word64Generator G>
[[nodiscard]] RandomUUIDs<G> randomRs(const std::pair<UUID, UUID>&, G gen) {
  return RandomUUIDs<G>(std::move(gen));
}

// A random UUID from the operating system's random source (getrandom(2), which waits
// only until the source is first seeded at boot). Throws std::system_error with the
// errno when the source fails.
[[nodiscard]] UUID nextRandom();

}  // namespace Data::Idmint::Internal
