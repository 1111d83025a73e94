// The hash-map alignments over keys whose hashes differ only in their top bits (the
// trie's deepest branch level, shift 60, parts them) and over colliding keys below
// such a branch: align, alignWith, ialignWith, zip, zipWith, izipWith, unalign and
// unzip against std::map models.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/Zipmesh/Internal.hpp"

namespace highbits {

// A key whose hash the test chooses; equal keys compare by id.
struct Key {
  int id;
  // Unsigned, so that bit 63 can be set and combined with others like any other bit.
  std::uint64_t h;
  friend bool operator==(const Key& a, const Key& b) { return a.id == b.id; }
};

}  // namespace highbits

template <>
struct support::Hash<highbits::Key> {
  static std::int64_t hashWithSalt(std::int64_t, const highbits::Key& k) { return hash(k); }
  // A hash with bit 63 set becomes a negative number here, so the trie also has to place keys with
  // negative hashes correctly.
  static std::int64_t hash(const highbits::Key& k) { return static_cast<std::int64_t>(k.h); }
};

namespace {

using namespace Data::Zipmesh::Internal;
using highbits::Key;
using Model = std::map<int, int>;
using Map = HashMap<Key, int>;

// The one is 64 bits wide before the shift, which allows b from 0 to 63.
constexpr std::uint64_t bit(int b) { return std::uint64_t{1} << b; }

struct Row {
  std::string name;
  // The position in this list is the key's id, so hashes {0, 0, x} give keys 0 and 1 in one bucket
  // and key 2 apart.
  std::vector<std::uint64_t> hashes;  // a hash listed twice: two colliding keys
};

std::vector<Row> rows() {
  std::vector<Row> out;
  // In each row, keys 0 and 1 differ in bit b alone, and so do keys 2 and 3, whose low five bits
  // are all set. The last hash has every bit set. Bits 60 to 63 are those left at shift 60, and 55
  // to 59 lie just below them.
  for (int b = 55; b <= 63; ++b)
    out.push_back(
        {"bit " + std::to_string(b), {0, bit(b), 0x1f, 0x1f | bit(b), ~std::uint64_t{0}}});
  out.push_back({"bucket beside 2^60", {0, 0, bit(60), bit(60) | bit(61)}});
  // Keys 0 and 1 collide, keys 2 and 3 collide, and only bit 60 parts the two buckets; key 4 adds
  // a single entry beside them.
  out.push_back({"buckets on both sides", {5, 5, bit(60) | 5, bit(60) | 5, bit(63) | 5}});
  return out;
}

Map build(const Row& row, const Model& model) {
  std::vector<std::pair<Key, int>> pairs;
  // The model's keys are ids that index row.hashes, so each must be smaller than its size.
  for (auto [i, v] : model) pairs.emplace_back(Key{i, row.hashes[i]}, v);
  return Data::HashMap::Internal::fromList(pairs);
}

// The entries of a map as id -> what `value` makes of each stored value; every id
// also found by lookup.
template <class V, class F>
std::map<int, std::string> contents(const HashMap<Key, V>& m, F value) {
  std::map<int, std::string> out;
  for (const auto& e : m) {
    // Iterating alone would list an entry stored under the wrong branch. Looking its key up
    // follows the hash down from the root and would miss it.
    const auto found = Data::HashMap::Internal::lookup(e.key, m);
    EXPECT_TRUE(found.has_value()) << e.key.id;
    out[e.key.id] = value(e.value.force());
  }
  return out;
}

std::string showThese(const These<int, int>& t) {
  return t.these(
      [](int x) { return "this " + std::to_string(x); },
      [](int y) { return "that " + std::to_string(y); },
      [](int x, int y) { return "these " + std::to_string(x) + " " + std::to_string(y); });
}

TEST(HighHashBits, AlignmentsAgreeWithTheModel) {
  for (const Row& row : rows()) {
    const int n = static_cast<int>(row.hashes.size());
    // Split 0 interleaves the ids and split 1 cuts them into two overlapping ranges. With five
    // ids, split 0 gives a = {0, 2, 3, 4} and b = {0, 1, 3}, while split 1 gives a = {0, 1, 2} and
    // b = {2, 3, 4}.
    for (int split = 0; split < 2; ++split) {
      Model a, b;
      for (int i = 0; i < n; ++i) {
        if (split == 0 ? i % 2 == 0 || i % 3 == 0 : i < n / 2 + 1) a[i] = i + 1;
        // The values differ by a factor of ten, so swapped sides show up: id 3 holds 4 in a and 40
        // in b.
        if (split == 0 ? i % 2 == 1 || i % 3 == 0 : i >= n / 2) b[i] = 10 * (i + 1);
      }
      const Map m1 = build(row, a), m2 = build(row, b);
      std::map<int, std::string> aligned, both, sums, keyed, left, right;
      for (auto [i, x] : a) {
        left[i] = std::to_string(x);
        // b[i] is evaluated only when b holds i, which matters because indexing a std::map with an
        // absent key would insert it.
        aligned[i] = b.count(i) ? "these " + std::to_string(x) + " " + std::to_string(b[i])
                                : "this " + std::to_string(x);
        if (b.count(i)) {
          both[i] = std::to_string(x) + "," + std::to_string(b[i]);
          sums[i] = std::to_string(x + b[i]);
          // Combines the key with both values, so a wrong key reaching the function changes the
          // number: for id 3 it is 3000 + 4 * 40 = 3160.
          keyed[i] = std::to_string(i * 1000 + x * b[i]);
        }
      }
      for (auto [i, y] : b) {
        right[i] = std::to_string(y);
        // Ids present in both models were already written by the loop over a.
        if (!a.count(i)) aligned[i] = "that " + std::to_string(y);
      }
      const std::string at = row.name + " split " + std::to_string(split);
      // For results whose values are strings already.
      auto id = [](const auto& x) { return x; };
      auto asText = [](int x) { return std::to_string(x); };

      const auto al = align(m1, m2);
      EXPECT_EQ(contents(al, showThese), aligned) << at;
      EXPECT_EQ(contents(alignWith(showThese, m1, m2), id), aligned) << at;
      EXPECT_EQ(
          contents(
              ialignWith([](const Key&, const These<int, int>& t) { return showThese(t); }, m1, m2),
              id),
          aligned)
          << at;
      EXPECT_EQ(contents(zip(m1, m2),
                         [](const auto& p) {
                           return std::to_string(p.first.force()) + "," +
                                  std::to_string(p.second.force());
                         }),
                both)
          << at;
      EXPECT_EQ(contents(zipWith(std::plus<>{}, m1, m2), asText), sums) << at;
      EXPECT_EQ(
          contents(izipWith([](const Key& k, int x, int y) { return k.id * 1000 + x * y; }, m1, m2),
                   asText),
          keyed)
          << at;
      // Splitting the aligned map must give back every entry of each input, not just the common
      // ones.
      const auto [lefts, rights] = unalign(al);
      EXPECT_EQ(contents(lefts.force(), asText), left) << at;
      EXPECT_EQ(contents(rights.force(), asText), right) << at;
      // Here only the common ids survive, so the expected maps are built from both rather than
      // from left and right.
      const auto [firsts, seconds] = unzip(zip(m1, m2));
      std::map<int, std::string> firstOfBoth, secondOfBoth;
      for (const auto& [i, s] : both) {
        firstOfBoth[i] = std::to_string(a[i]);
        secondOfBoth[i] = std::to_string(b[i]);
      }
      EXPECT_EQ(contents(firsts.force(), asText), firstOfBoth) << at;
      EXPECT_EQ(contents(seconds.force(), asText), secondOfBoth) << at;
    }
  }
}

}  // namespace
