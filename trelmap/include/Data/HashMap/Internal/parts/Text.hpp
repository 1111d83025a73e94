// Data/HashMap/Internal/parts/Text.hpp: the text form of maps, its reader, and
// fromListN. Part of module Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// A map is written "fromList [(k1,v1),(k2,v2)]": its entries in trie order (neither
// key order nor insertion order), each key and value at precedence 0, no blanks but
// the one after "fromList", the whole in parentheses above precedence 10. Reading
// accepts that text with white space between tokens and any number of surrounding
// parentheses (required above precedence 10), "fromList" as a whole token, and
// builds the map with fromList, so of two pairs with equal keys the later wins.
//
//   using namespace Data::HashMap::Internal;
//   support::show(m);                                          // "fromList [(1,2)]"
//   support::showsPrec(out, 11, m);                            // appends "(fromList [(1,2)])"
//   auto r = support::readsPrec<HashMap<int, int>>(0, " (fromList [(1, 2)])  ");
//                                                              // the map, and the rest "  "
//
// The plain forms are the support layer's: specialising support::Show and
// support::Read gives showsPrec, show and readsPrec, and lists of maps are written
// and read as std::vector<HashMap<K, V>> ("[fromList [],fromList []]"). The lifted
// forms below take the writers or readers of values (and of keys, for the "2"
// forms) as function arguments:
//   writer  w(std::string& out, int prec, const T& x)           appends x's text
//   parser  p(support::Input& in, int prec) -> std::optional<T>  reads from in
//   reader  r(int prec, std::string_view text)
//             -> std::optional<std::pair<T, std::string_view>>  the value and the rest
// The map text never holds a bare list of keys or values, so the lifted forms take
// no list writers or list readers of the element types.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal/parts/Build.hpp"
#include "Data/HashMap/Internal/parts/Compare.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

// "fromList [...]" with keys by showK and values (forced) by showV, both at
// precedence 0; parenthesised when prec > 10.
template <class K, class V, class ShowK, class ShowV>
void liftShowsPrec2(ShowK showK, ShowV showV, std::string& out, int prec, const HashMap<K, V>& m) {
  auto pair = [&](std::string& o, const Leaf<K, V>& e) {
    o.push_back('(');
    std::invoke(showK, o, 0, e.key);
    o.push_back(',');
    std::invoke(showV, o, 0, e.value.force());
    o.push_back(')');
  };
  support::showUnaryWith(out, prec, "fromList", [&](std::string& o, int) {
    o.push_back('[');
    bool first = true;
    auto next = [&](const Leaf<K, V>& e) {
      if (!first) o.push_back(',');
      first = false;
      pair(o, e);
    };
    LeafSequence<K, V> seq(m);
    while (const HashMap<K, V>* t = seq.next()) {
      if (t->kind() == Kind::Leaf) {
        next(t->leaf());
      } else {
        for (const auto& e : t->entries()) next(e);
      }
    }
    o.push_back(']');
  });
}

// liftShowsPrec2 with the key type's own text form.
template <support::Showable K, class V, class ShowV>
void liftShowsPrec(ShowV showV, std::string& out, int prec, const HashMap<K, V>& m) {
  auto showK = [](std::string& o, int p, const K& k) { support::showsPrec(o, p, k); };
  liftShowsPrec2(showK, std::move(showV), out, prec, m);
}

// "[m1,m2]", each map by liftShowsPrec2 at precedence 0.
template <class K, class V, class ShowK, class ShowV>
void liftShowList2(ShowK showK, ShowV showV, std::string& out,
                   const std::vector<HashMap<K, V>>& maps) {
  support::showListWith(out, maps, [&](std::string& o, const HashMap<K, V>& m) {
    liftShowsPrec2(showK, showV, o, 0, m);
  });
}

// "[m1,m2]", each map by liftShowsPrec at precedence 0.
template <support::Showable K, class V, class ShowV>
void liftShowList(ShowV showV, std::string& out, const std::vector<HashMap<K, V>>& maps) {
  support::showListWith(
      out, maps, [&](std::string& o, const HashMap<K, V>& m) { liftShowsPrec(showV, o, 0, m); });
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

namespace detail {

// "(key,value)", inside any number of parentheses.
template <class K, class V, class ReadK, class ReadV>
[[nodiscard]] std::optional<std::pair<K, V>> readPairWith(ReadK& readK, ReadV& readV,
                                                          support::Input& in) {
  using support::TokenKind;
  return support::parens(in, 0, [&](support::Input& i, int) -> std::optional<std::pair<K, V>> {
    if (!support::expect(i, TokenKind::Punc, "(")) return std::nullopt;
    std::optional<K> k = std::invoke(readK, i, 0);
    if (!k || !support::expect(i, TokenKind::Punc, ",")) return std::nullopt;
    std::optional<V> v = std::invoke(readV, i, 0);
    if (!v || !support::expect(i, TokenKind::Punc, ")")) return std::nullopt;
    return std::pair<K, V>(std::move(*k), std::move(*v));
  });
}

// The map text, keys and values read by the parsers given.
template <class K, class V, class ReadK, class ReadV>
[[nodiscard]] std::optional<HashMap<K, V>> readMapWith(ReadK& readK, ReadV& readV,
                                                       support::Input& in, int prec) {
  auto pairs = support::readUnaryWith(in, prec, "fromList", [&](support::Input& i, int) {
    return support::readListWith(
        i, [&](support::Input& j, int) { return readPairWith<K, V>(readK, readV, j); });
  });
  if (!pairs) return std::nullopt;
  return fromList(*pairs);
}

// A parser made of a reader: it reads from the unread text and carries on from the
// rest the reader returns (a fresh Input over that rest, so the count of open
// parentheses that bounds nesting starts again from there).
template <class T, class Reader>
[[nodiscard]] auto parserOf(Reader& reader) {
  return [&reader](support::Input& in, int prec) -> std::optional<T> {
    auto r = std::invoke(reader, prec, in.rest());
    if (!r) return std::nullopt;
    in = support::Input(r->second);
    return std::move(r->first);
  };
}

template <class T>
[[nodiscard]] auto ownParser() {
  return [](support::Input& in, int prec) -> std::optional<T> {
    return support::readPrec<T>(in, prec);
  };
}

}  // namespace detail

// The map text at precedence prec, values by the parser readV (keys by the key
// type's own reader). On failure `in` is left where it was.
template <support::Readable K, class V, class ReadV>
[[nodiscard]] std::optional<HashMap<K, V>> liftReadPrec(ReadV readV, support::Input& in, int prec) {
  auto readK = detail::ownParser<K>();
  return detail::readMapWith<K, V>(readK, readV, in, prec);
}

// The map text from the front of text, values by the reader readV: the map and the
// unread rest, or nothing.
template <support::Readable K, class V, class ReadV>
[[nodiscard]] std::optional<std::pair<HashMap<K, V>, std::string_view>> liftReadsPrec(
    ReadV readV, int prec, std::string_view text) {
  support::Input in(text);
  auto m = liftReadPrec<K, V>(detail::parserOf<V>(readV), in, prec);
  if (!m) return std::nullopt;
  return std::pair<HashMap<K, V>, std::string_view>(std::move(*m), in.rest());
}

// "[m1, m2]", each map by liftReadPrec over the parser readV; prec is ignored.
template <support::Readable K, class V, class ReadV>
[[nodiscard]] std::optional<std::vector<HashMap<K, V>>> liftReadListPrec(ReadV readV,
                                                                         support::Input& in,
                                                                         int /*prec*/) {
  return support::readListWith(
      in, [&](support::Input& i, int p) { return liftReadPrec<K, V>(readV, i, p); });
}

// "[m1, m2]" from the front of text, each map by liftReadsPrec over the reader readV:
// the maps and the unread rest, or nothing.
template <support::Readable K, class V, class ReadV>
[[nodiscard]] std::optional<std::pair<std::vector<HashMap<K, V>>, std::string_view>> liftReadList(
    ReadV readV, std::string_view text) {
  support::Input in(text);
  auto maps = liftReadListPrec<K, V>(detail::parserOf<V>(readV), in, 0);
  if (!maps) return std::nullopt;
  return std::pair<std::vector<HashMap<K, V>>, std::string_view>(std::move(*maps), in.rest());
}

// ---------------------------------------------------------------------------
// List conversion
// ---------------------------------------------------------------------------
// fromList is Build.hpp's; the count given to fromListN is not checked.

template <class Range>
[[nodiscard]] auto fromListN(std::int64_t /*count*/, const Range& pairs) {
  return fromList(pairs);
}

}  // namespace Data::HashMap::Internal

// ---------------------------------------------------------------------------
// The support layer's text forms of maps
// ---------------------------------------------------------------------------

template <support::Showable K, support::Showable V>
struct support::Show<Data::HashMap::Internal::HashMap<K, V>> {
  static void showsPrec(std::string& out, int prec,
                        const Data::HashMap::Internal::HashMap<K, V>& m) {
    auto showK = [](std::string& o, int p, const K& k) { support::showsPrec(o, p, k); };
    auto showV = [](std::string& o, int p, const V& v) { support::showsPrec(o, p, v); };
    Data::HashMap::Internal::liftShowsPrec2(showK, showV, out, prec, m);
  }
};

template <support::Readable K, support::Readable V>
  requires support::Hashable<K> && std::equality_comparable<K>
struct support::Read<Data::HashMap::Internal::HashMap<K, V>> {
  [[nodiscard]] static std::optional<Data::HashMap::Internal::HashMap<K, V>> readPrec(
      support::Input& in, int prec) {
    return Data::HashMap::Internal::liftReadPrec<K, V>(
        Data::HashMap::Internal::detail::ownParser<V>(), in, prec);
  }
};
