// Tests of random UUIDs: the two draws and the forced bits, the pure-style and
// endless forms, and the operating system's source.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace idmint_test;

// A generator that gives a fixed script of words, in order.
struct Script {
  using result_type = std::uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return ~result_type{0}; }
  std::vector<std::uint64_t> words;
  std::size_t next = 0;
  result_type operator()() { return words.at(next++); }
};

bool isVersion4(const UUID& u) { return ((u.high() >> 12) & 0xF) == 4 && (u.low() >> 62) == 2; }

TEST(Random, TwoDrawsInOrderWithVersionAndVariantForced) {
  struct Case {
    std::uint64_t first, second;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "00000000-0000-4000-8000-000000000000"},
      {~0ull, ~0ull, "ffffffff-ffff-4fff-bfff-ffffffffffff"},
      {0x0123456789ABCDEF, 0xFEDCBA9876543210, "01234567-89ab-4def-bedc-ba9876543210"},
  };
  for (const Case& k : cases) {
    Script gen{{k.first, k.second, 99}};
    EXPECT_EQ(toString(uniformM(gen)), k.text);
    EXPECT_EQ(gen.next, 2u);
    // The same draws fed through the version-4 byte builder.
    namespace B = Data::Idmint::Internal::Builder;
    EXPECT_EQ(B::feed(B::feed(buildFromBytes(4), k.first), k.second),
              fromRandomWords(k.first, k.second));
  }
}

TEST(Random, PureFormsHandTheGeneratorBack) {
  const std::mt19937_64 seed(42);
  std::mt19937_64 stateful = seed;
  const UUID first = uniformM(stateful), second = uniformM(stateful);

  const auto [u, g] = random(seed);
  EXPECT_EQ(u, first);
  EXPECT_EQ(random(g).first, second);
  const auto [r, h] = randomR(std::pair{UUID(~0ull, ~0ull), nil}, seed);  // the range is ignored
  EXPECT_EQ(r, first);
  EXPECT_EQ(h, g);

  std::vector<UUID> drawn;
  for (const UUID& x : randoms(seed)) {
    if (drawn.size() == 100) break;
    drawn.push_back(x);
  }
  EXPECT_EQ(drawn[0], first);
  EXPECT_EQ(drawn[1], second);
  EXPECT_EQ(*randomRs(std::pair{nil, nil}, seed).begin(), first);
  for (const UUID& x : drawn) EXPECT_TRUE(isVersion4(x)) << toString(x);
  EXPECT_EQ(std::set<UUID>(drawn.begin(), drawn.end()).size(), drawn.size());
}

TEST(Random, OperatingSystemSourceGivesDistinctVersion4Values) {
  std::set<UUID> seen;
  for (int i = 0; i < 1000; ++i) {
    const UUID u = nextRandom();
    EXPECT_TRUE(isVersion4(u)) << toString(u);
    seen.insert(u);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
