// Tests of the text form of maps and of reading it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"

using namespace Data::HashMap::Internal;

namespace {

using IM = HashMap<int, int>;

IM mapOf(std::vector<std::pair<int, int>> pairs) { return fromList(pairs); }

// A key written and read as its number whose hash sends many keys into few buckets
// at several depths.
struct Clash {
  // May be negative: the round trip test draws ids from -150 to 149.
  int id;
  friend bool operator==(const Clash& a, const Clash& b) { return a.id == b.id; }
};

}  // namespace

template <>
struct support::Hash<Clash> {
  // Ids with the same remainder by 23 clash, such as 1 and 24. The remainder keeps the sign of the
  // id, so there are at most 45 hashes, from -22 to 22. The odd multiplier keeps different
  // remainders apart, and the unsigned product wraps instead of overflowing.
  static std::int64_t hash(const Clash& k) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(k.id % 23) * 0x9E3779B97F4A7C15u);
  }
  // Salting starts from the plain hash, so ids that clash there clash under every salt too.
  static std::int64_t hashWithSalt(std::int64_t s, const Clash& k) {
    return support::mixHash(s, hash(k));
  }
};
template <>
struct support::Show<Clash> {
  // Passes the precedence on, so a negative id gets parentheses exactly where a plain int would.
  static void showsPrec(std::string& out, int prec, const Clash& k) {
    support::showsPrec(out, prec, k.id);
  }
};
template <>
struct support::Read<Clash> {
  // Must accept what Show writes at the same precedence, or the round trip test fails. A failed
  // number read is passed up as no reading.
  static std::optional<Clash> readPrec(support::Input& in, int prec) {
    auto n = support::readPrec<int>(in, prec);
    if (!n) return std::nullopt;
    return Clash{*n};
  }
};

namespace {

// Exposes the precedence, which decides the outer parentheses: a map gets them at 11 but not at
// 10.
std::string showAt(int prec, const auto& x) {
  std::string out;
  support::showsPrec(out, prec, x);
  return out;
}

TEST(Text, ShowTable) {
  // Key 3 is inserted first but printed second, because the order comes from the chunks and not
  // from insertion.
  IM twoChunks = mapOf({{3, 30}, {1, 10}});
  // 33 has chunk 1 at the root and 2 has chunk 2: trie order is not key order.
  IM notKeyOrder = mapOf({{2, 20}, {33, 330}});
  // The inner map and its -3 print without parentheses, since the parts of a pair are written at
  // precedence 0.
  HashMap<int, IM> nested = fromList(std::vector<std::pair<int, IM>>{{1, mapOf({{2, -3}})}});
  // Here the -5 does get parentheses, because it is the argument of Just and not directly a part
  // of the pair.
  HashMap<int, std::optional<int>> optional =
      fromList(std::vector<std::pair<int, std::optional<int>>>{{1, -5}, {2, std::nullopt}});
  struct Case {
    std::string got, expected;
  };
  const Case cases[] = {
      {showAt(0, IM()), "fromList []"},
      {showAt(10, IM()), "fromList []"},
      {showAt(11, IM()), "(fromList [])"},
      {showAt(0, mapOf({{1, 2}})), "fromList [(1,2)]"},
      {showAt(0, mapOf({{1, -1}})), "fromList [(1,-1)]"},
      {showAt(11, mapOf({{-1, -1}})), "(fromList [(-1,-1)])"},
      {showAt(0, twoChunks), "fromList [(1,10),(3,30)]"},
      {showAt(0, notKeyOrder), "fromList [(33,330),(2,20)]"},
      {showAt(0, nested), "fromList [(1,fromList [(2,-3)])]"},
      {showAt(0, optional), "fromList [(1,Just (-5)),(2,Nothing)]"},
      {support::show(std::vector<IM>{IM(), IM()}), "[fromList [],fromList []]"},
      {support::show(std::vector<IM>{}), "[]"},
      {support::show(fromList(std::vector<std::pair<std::string, int>>{{"a\"b", 1}})),
       "fromList [(\"a\\\"b\",1)]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Text, ShowWritesBucketEntriesInBucketOrder) {
  using CM = HashMap<Clash, int>;
  // The inner insert runs first, so m stores 1 and then 24, while n stores them the other way
  // round. Both ids leave remainder 1 and share a bucket, so two maps with the same entries can
  // print differently.
  CM m = insert(Clash{24}, support::Lazy<int>(2), insert(Clash{1}, support::Lazy<int>(1), CM()));
  CM n = insert(Clash{1}, support::Lazy<int>(1), insert(Clash{24}, support::Lazy<int>(2), CM()));
  EXPECT_EQ(support::show(m), "fromList [(1,1),(24,2)]");
  EXPECT_EQ(support::show(n), "fromList [(24,2),(1,1)]");
}

// The lifted writers receive precedence 0 for keys and values and write nothing else.
TEST(Text, LiftedWriters) {
  std::vector<int> precs;
  auto showK = [&](std::string& o, int p, const int& k) {
    precs.push_back(p);
    o += "k" + std::to_string(k);
  };
  auto showV = [&](std::string& o, int p, const int& v) {
    precs.push_back(p);
    o += "<" + std::to_string(v) + ">";
  };
  IM m = mapOf({{2, 20}, {1, 10}});
  // The initial dots show that the writer appends to its output and does not replace it.
  std::string out = "..";
  liftShowsPrec2(showK, showV, out, 11, m);
  EXPECT_EQ(out, "..(fromList [(k1,<10>),(k2,<20>)])");
  // Two keys and two values make four calls. The outer 11 only adds the parentheses and is not
  // handed down.
  EXPECT_EQ(precs, (std::vector<int>{0, 0, 0, 0}));
  out.clear();
  // Only the values go through the given writer; the keys use their own Show.
  liftShowsPrec(showV, out, 0, m);
  EXPECT_EQ(out, "fromList [(1,<10>),(2,<20>)]");
  out.clear();
  liftShowList2(showK, showV, out, std::vector<IM>{IM(), mapOf({{5, 6}})});
  EXPECT_EQ(out, "[fromList [],fromList [(k5,<6>)]]");
  out.clear();
  liftShowList(showV, out, std::vector<IM>{mapOf({{5, 6}}), IM()});
  EXPECT_EQ(out, "[fromList [(5,<6>)],fromList []]");
}

TEST(Text, ReadTable) {
  struct Case {
    const char* text;
    int prec;
    std::optional<std::vector<std::pair<int, int>>> expected;  // the pairs read, or no reading
    // Compared only after a successful reading, so its value in the failing rows has no effect.
    std::string_view rest;
  };
  using P = std::vector<std::pair<int, int>>;
  // Spaces before a token are skipped, but those after the last one stay in the rest, as does an
  // unmatched closing parenthesis. Of two pairs with one key the later wins, so (1,2),(1,3) reads
  // as 3 under key 1. At precedence 11 even the empty map needs parentheses.
  const Case cases[] = {
      {"fromList []", 10, P{}, ""},
      {"fromList [(1,2)]", 0, P{{1, 2}}, ""},
      {"fromList [(1,-1),(33,0),(2,5)]", 0, P{{1, -1}, {33, 0}, {2, 5}}, ""},
      {" ( ( fromList [ ( 1 , 2 ) ] ) )  ", 0, P{{1, 2}}, "  "},
      {"fromList [(1,2)] tail", 0, P{{1, 2}}, " tail"},
      {"fromList [(1,2),(1,3)]", 0, P{{1, 3}}, ""},
      {"fromList [((1),2),((3,(4)))]", 0, P{{1, 2}, {3, 4}}, ""},
      {"(fromList [(1,2)])", 11, P{{1, 2}}, ""},
      {"fromList [(1,2)]", 11, std::nullopt, ""},
      {"fromList []", 11, std::nullopt, ""},
      {"fromListx [(1,2)]", 0, std::nullopt, ""},
      {"FromList [(1,2)]", 0, std::nullopt, ""},
      {"fromList", 0, std::nullopt, ""},
      {"fromList [(1,2)", 0, std::nullopt, ""},
      {"fromList [(1 2)]", 0, std::nullopt, ""},
      {"(fromList [])) ", 0, P{}, ") "},
      {"", 0, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = support::readsPrec<IM>(c.prec, c.text);
    ASSERT_EQ(r.has_value(), c.expected.has_value());
    if (!r) continue;
    std::string shown = support::show(r->first);
    EXPECT_EQ(r->first, mapOf(*c.expected));
    // Compares the text as well as the value, since equality alone would not show a difference in
    // entry order.
    EXPECT_EQ(shown, support::show(mapOf(*c.expected)));
    EXPECT_EQ(r->second, c.rest);
  }
}

TEST(Text, ReadListsOfMapsAndLiftedReaders) {
  auto maps = support::readsPrec<std::vector<IM>>(0, "[fromList [], (fromList [(1,2)])] !");
  ASSERT_TRUE(maps);
  EXPECT_EQ(maps->first, (std::vector<IM>{IM(), mapOf({{1, 2}})}));
  EXPECT_EQ(maps->second, " !");

  // A reads-style value reader that multiplies what it reads by ten.
  std::vector<int> precs;
  // Follows the reads convention: it returns the value with the unread text, or nothing. An empty
  // result is passed on untouched, so a failure is not multiplied.
  auto tenfold = [&](int p, std::string_view t) {
    precs.push_back(p);
    auto r = support::readsPrec<int>(p, t);
    if (r) r->first *= 10;
    return r;
  };
  // Keys are read by their own Read and only values by tenfold, so (3, -4) gives -40 under key 3.
  auto one = liftReadsPrec<int, int>(tenfold, 0, " (fromList [(1, 2), (3, -4)]) rest");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->first, mapOf({{1, 20}, {3, -40}}));
  EXPECT_EQ(one->second, " rest");
  // One call for each value, with precedence 0, although the whole map stands in parentheses.
  EXPECT_EQ(precs, (std::vector<int>{0, 0}));
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // argument.
  EXPECT_FALSE((liftReadsPrec<int, int>(tenfold, 11, "fromList []")));

  auto many = liftReadList<int, int>(tenfold, "[fromList [(1,2)],fromList []]");
  ASSERT_TRUE(many);
  EXPECT_EQ(many->first, (std::vector<IM>{mapOf({{1, 20}}), IM()}));
  EXPECT_EQ(many->second, "");

  // The parser forms: a failed read leaves the input where it was.
  auto half = [](support::Input& in, int p) -> std::optional<int> {
    auto n = support::readPrec<int>(in, p);
    if (n) *n /= 2;
    return n;
  };
  // One input holds three items that are read in turn, so each read must stop exactly where the
  // next begins.
  support::Input in("fromList [(7,8)] [fromList [(1,4)]] fromList");
  auto m = liftReadPrec<int, int>(half, in, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(*m, mapOf({{7, 4}}));
  // Precedence 11 is accepted without parentheses because the brackets already delimit a list.
  auto list = liftReadListPrec<int, int>(half, in, 11);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<IM>{mapOf({{1, 2}})}));
  const std::size_t at = in.position();
  // The word fromList matches before the missing bracket is noticed, so the reader has to step
  // back over text it already consumed.
  EXPECT_FALSE((liftReadPrec<int, int>(half, in, 0)));
  EXPECT_EQ(in.position(), at);
}

TEST(Text, FromListNIgnoresItsCount) {
  // The count says 0 while three pairs are given, and all three must arrive.
  IM m = fromListN(0, std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(size(m), 3);
}

// Writing a map and reading the text back gives an equal map with the same text.
TEST(Text, ShowThenReadGivesTheMapBack) {
  // A fixed seed makes each run test the same maps. The numbers come from the generator with a
  // plain remainder, not from a distribution, whose results may differ between standard libraries.
  std::mt19937 rng(20240611);
  // A failed ASSERT leaves only this lambda, so the loop below goes on with the next map.
  auto roundTrip = [](const auto& m) {
    using Map = std::remove_cvref_t<decltype(m)>;
    const std::string text = support::show(m);
    auto back = support::read<Map>(text);
    ASSERT_TRUE(back) << text;
    EXPECT_TRUE(*back == m) << text;
    // Stronger than equality: the order inside each bucket must survive the reading too.
    EXPECT_EQ(support::show(*back), text);
    EXPECT_EQ(hash(*back), hash(m));
    // At precedence 11 the map already carries parentheses, so this text has two pairs of them.
    auto nested = support::read<Map>("(" + showAt(11, m) + ")");
    ASSERT_TRUE(nested);
    EXPECT_TRUE(*nested == m);
  };
  for (int round = 0; round < 40; ++round) {
    // From 0 to 79 insertions, so the empty map can come up as well.
    const int n = static_cast<int>(rng() % 80);
    HashMap<Clash, int> clashing;
    IM wide;
    for (int i = 0; i < n; ++i) {
      const int value = static_cast<int>(rng() % 2001) - 1000;
      clashing =
          insert(Clash{static_cast<int>(rng() % 300) - 150}, support::Lazy<int>(value), clashing);
      // The cast spreads keys over the whole int range, negative ones included, in contrast to the
      // few hashes of the clashing map.
      wide = insert(static_cast<int>(rng()), support::Lazy<int>(value), wide);
    }
    roundTrip(clashing);
    roundTrip(wide);
  }
}

}  // namespace
