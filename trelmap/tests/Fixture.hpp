// The test key of the map tests: a chosen hash, an id that equality compares, and a
// tag that equality and hash ignore, so a test can see which of two equal key
// objects a map kept. Every equality call is logged with its left and right tags.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"

namespace fixture {

struct Key {
  std::uint64_t hash;
  int id;
  std::string tag = "";

  // (left tag, right tag) of every equality call, in order.
  static std::vector<std::pair<std::string, std::string>>& log() {
    static std::vector<std::pair<std::string, std::string>> calls;
    return calls;
  }
  friend bool operator==(const Key& a, const Key& b) {
    log().emplace_back(a.tag, b.tag);
    return a.id == b.id;
  }
};

// A key whose tag defaults to its id.
inline Key key(std::uint64_t hash, int id, std::string tag = "") {
  return Key{hash, id, tag.empty() ? std::to_string(id) : std::move(tag)};
}

using Map = Data::HashMap::Internal::HashMap<Key, int>;
using Lazy = support::Lazy<int>;

}  // namespace fixture

template <>
struct support::Hash<fixture::Key> {
  static std::int64_t hashWithSalt(std::int64_t s, const fixture::Key& k) {
    return support::mixHash(s, k.hash);
  }
  static std::int64_t hash(const fixture::Key& k) { return static_cast<std::int64_t>(k.hash); }
};

namespace fixture {

// The entries of m in trie order, as (key tag, value).
inline void collect(const Map& m, std::vector<std::pair<std::string, int>>& out) {
  using Data::HashMap::Internal::Kind;
  switch (m.kind()) {
    case Kind::Empty: break;
    case Kind::Leaf: out.emplace_back(m.leaf().key.tag, m.leaf().value.force()); break;
    case Kind::Collision:
      for (const auto& e : m.entries()) out.emplace_back(e.key.tag, e.value.force());
      break;
    case Kind::BitmapIndexed:
    case Kind::Full:
      for (const auto& child : m.children()) collect(child, out);
      break;
  }
}
inline std::vector<std::pair<std::string, int>> entries(const Map& m) {
  std::vector<std::pair<std::string, int>> out;
  collect(m, out);
  return out;
}

using Entries = std::vector<std::pair<std::string, int>>;

// The map of the given pairs, built with fromList.
inline Map mapOf(std::vector<std::pair<Key, int>> pairs) {
  return Data::HashMap::Internal::fromList(pairs);
}

// A value with an identity of its own (a pending cell), for same-object cases.
inline Lazy cell(int v) {
  return Lazy::defer([v] { return v; });
}

}  // namespace fixture

namespace fixture {

// Checks the trie invariants below node t at shift s whose path so far fixes the low
// s bits of every hash to `prefix`. Returns the first violation, or "" when none.
inline std::string invariantViolation(const Map& t, Data::HashMap::Internal::Shift s = 0,
                                      std::uint64_t prefix = 0, bool root = true) {
  using namespace Data::HashMap::Internal;
  // Below the deepest branch level the path fixes all 64 bits.
  auto onPath = [&](Hash h) {
    if (s >= 64) return h == prefix;
    return s == 0 || (h & ((Hash{1} << s) - 1)) == prefix;
  };
  switch (t.kind()) {
    case Kind::Empty: return root ? "" : "Empty below the root";
    case Kind::Leaf:
      if (t.hash() != hash(t.leaf().key)) return "Leaf hash differs from its key's";
      return onPath(t.hash()) ? "" : "Leaf off its path";
    case Kind::Collision: {
      const auto& e = t.entries();
      if (e.size() < 2) return "bucket of fewer than two";
      for (std::int64_t i = 0; i < e.size(); ++i) {
        if (hash(e[i].key) != t.hash()) return "bucket key of another hash";
        for (std::int64_t j = i + 1; j < e.size(); ++j)
          if (e[i].key.id == e[j].key.id) return "equal keys in a bucket";
      }
      return onPath(t.hash()) ? "" : "bucket off its path";
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      if (s > 60) return "branch below shift 60";
      const bool full = t.kind() == Kind::Full;
      const Bitmap b = full ? fullNodeMask : t.bitmap();
      if (!full && (b == 0 || b == fullNodeMask)) return "bad bitmap";
      if (std::popcount(b) != t.children().size()) return "children count differs from bitmap";
      if (!full && t.children().size() == 1) {
        Kind only = t.children()[0].kind();
        if (only == Kind::Leaf || only == Kind::Collision)
          return "one-child branch over an entry node";
      }
      std::int64_t slot = 0;
      for (int c = 0; c < 32; ++c) {
        if (!(b & (Bitmap{1} << c))) continue;
        auto why = invariantViolation(t.children()[slot++], s + 5, prefix | (Hash(c) << s), false);
        if (!why.empty()) return why;
      }
      return "";
    }
  }
  return "unknown kind";
}

}  // namespace fixture
