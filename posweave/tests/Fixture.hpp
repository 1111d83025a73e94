// The test key of the hash-map tests: a chosen hash, an id that equality compares and a
// tag that equality and hashing ignore, so a test controls where each key sits in the
// trie and sees which key object reached a function.
#pragma once

#include <cstdint>
#include <string>

#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/HashMap/Internal.hpp"

namespace fixture {

struct Key {
  std::uint64_t hash;
  int id;
  std::string tag;

  friend bool operator==(const Key& a, const Key& b) { return a.id == b.id; }
};

using Map = Data::HashMap::Internal::HashMap<Key, int>;

}  // namespace fixture

template <>
struct support::Hash<fixture::Key> {
  static std::int64_t hashWithSalt(std::int64_t s, const fixture::Key& k) {
    return support::mixHash(s, k.hash);
  }
  static std::int64_t hash(const fixture::Key& k) { return static_cast<std::int64_t>(k.hash); }
};

namespace fixture {

// Kinds, bitmaps, hashes, key tags and forced values of every node, in trie order.
template <class V>
std::string shapeOf(const Data::HashMap::Internal::HashMap<Key, V>& t) {
  using Data::HashMap::Internal::Kind;
  auto show = [](const auto& v) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, std::string>)
      return v;
    else
      return std::to_string(v);
  };
  switch (t.kind()) {
    case Kind::Empty: return "E";
    case Kind::Leaf:
      return "L" + std::to_string(t.hash()) + ":" + t.leaf().key.tag + "=" +
             show(t.leaf().value.force());
    case Kind::Collision: {
      std::string s = "C" + std::to_string(t.hash()) + "[";
      for (const auto& e : t.entries()) s += e.key.tag + "=" + show(e.value.force()) + ",";
      return s + "]";
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      std::string s = (t.kind() == Kind::Full ? "F" : "B") + std::to_string(t.branchBitmap()) + "(";
      for (const auto& c : t.children()) s += shapeOf(c) + " ";
      return s + ")";
    }
  }
  return "?";
}

}  // namespace fixture
