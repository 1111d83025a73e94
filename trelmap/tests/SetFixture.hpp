// The elements of the set tests: the map tests' keys (chosen hash, id for equality,
// a tag that shows which of two equal elements a set kept) with an order by id, and
// integers whose hashes collide in whole families, so random sets have buckets and
// deep branches.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Data/HashSet/Internal.hpp"
#include "Fixture.hpp"

namespace fixture {

inline std::strong_ordering operator<=>(const Key& a, const Key& b) { return a.id <=> b.id; }

using KeySet = Data::HashSet::Internal::HashSet<Key>;

inline KeySet keySet(std::vector<Key> xs) { return Data::HashSet::Internal::fromList(xs); }

// The tags of a set's elements in trie order.
inline std::vector<std::string> tags(const KeySet& s) {
  std::vector<std::string> out;
  for (const Key& k : s) out.push_back(k.tag);
  return out;
}

// An integer whose hash is chosen from its value: ids equal modulo 40 share the
// whole hash (one bucket), and ids that are multiples of 3 agree with the bucket of
// their residue in the low 25 bits, so they meet it only deep in the trie. Ids from
// 240 up that are not multiples of 3 differ from their residue's bucket only in the
// top hash bits, so the deepest branch level parts them from it.
struct Id {
  int id;
  friend bool operator==(const Id&, const Id&) = default;
  friend std::strong_ordering operator<=>(const Id&, const Id&) = default;
};

inline std::uint64_t idHash(int id) {
  const std::uint64_t family = static_cast<std::uint64_t>(id % 40) * 0x9E3779B97F4A7C15ULL;
  if (id % 3 != 0) {
    if (id < 240) return family;
    return family ^ (static_cast<std::uint64_t>(id / 40 - 5) << 60);
  }
  return (family & 0x1ffffff) | (static_cast<std::uint64_t>(id) << 32);
}

using IdSet = Data::HashSet::Internal::HashSet<Id>;

// The set of the given ids (any range of int), built with fromList.
template <class Range>
IdSet idSet(const Range& ids) {
  std::vector<Id> xs;
  for (int i : ids) xs.push_back(Id{i});
  return Data::HashSet::Internal::fromList(xs);
}
inline IdSet idSet(std::initializer_list<int> ids) {
  return idSet<std::initializer_list<int>>(ids);
}

// The ids of a set in trie order.
inline std::vector<int> ids(const IdSet& s) {
  std::vector<int> out;
  for (const Id& x : s) out.push_back(x.id);
  return out;
}

// The ids of a set, sorted: a set's contents compared as a multiset.
inline std::vector<int> sortedIds(const IdSet& s) {
  std::vector<int> out = ids(s);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace fixture

template <>
struct support::Hash<fixture::Id> {
  static std::int64_t hashWithSalt(std::int64_t s, const fixture::Id& x) {
    return support::mixHash(s, fixture::idHash(x.id));
  }
  static std::int64_t hash(const fixture::Id& x) {
    return static_cast<std::int64_t>(fixture::idHash(x.id));
  }
};
