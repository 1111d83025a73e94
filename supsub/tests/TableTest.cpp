// Tests of the character tables: every key against the code point it must give, the
// characters that are not keys, and Unicode's compatibility forms (NFKC, generated
// from Python's unicodedata by gen_nfkc_table.py) mapping each replacement back to
// its key.
#include "Data/Char/Supsub.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <vector>

namespace {

using namespace Data::Char::Supsub;

struct Expected {
  std::string_view keys;
  std::vector<char32_t> replacements;
};

// Written out by code point, key group by key group.
const std::vector<Expected> superscripts = {
    {"0123", {0x2070, 0x00B9, 0x00B2, 0x00B3}},
    {"456789", {0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079}},
    {"+-=()", {0x207A, 0x207B, 0x207C, 0x207D, 0x207E}},
    {"abcdefg", {0x1D43, 0x1D47, 0x1D9C, 0x1D48, 0x1D49, 0x1DA0, 0x1D4D}},
    {"hijklmn", {0x02B0, 0x2071, 0x02B2, 0x1D4F, 0x02E1, 0x1D50, 0x207F}},
    {"oprstuv", {0x1D52, 0x1D56, 0x02B3, 0x02E2, 0x1D57, 0x1D58, 0x1D5B}},
    {"wxyz", {0x02B7, 0x02E3, 0x02B8, 0x1DBB}},
    {"ABDEGHI", {0x1D2C, 0x1D2E, 0x1D30, 0x1D31, 0x1D33, 0x1D34, 0x1D35}},
    {"JKLMNOP", {0x1D36, 0x1D37, 0x1D38, 0x1D39, 0x1D3A, 0x1D3C, 0x1D3E}},
    {"RTUW", {0x1D3F, 0x1D40, 0x1D41, 0x1D42}},
};

const std::vector<Expected> subscripts = {
    {"0123456789",
     {0x2080, 0x2081, 0x2082, 0x2083, 0x2084, 0x2085, 0x2086, 0x2087, 0x2088, 0x2089}},
    {"+-=()", {0x208A, 0x208B, 0x208C, 0x208D, 0x208E}},
    {"aeioruvx", {0x2090, 0x2091, 0x1D62, 0x2092, 0x1D63, 0x1D64, 0x1D65, 0x2093}},
};

std::vector<TableEntry> flatten(const std::vector<Expected>& groups) {
  std::vector<TableEntry> out;
  for (const Expected& g : groups) {
    EXPECT_EQ(g.keys.size(), g.replacements.size()) << g.keys;
    for (std::size_t i = 0; i < g.keys.size(); ++i)
      out.push_back({static_cast<char32_t>(g.keys[i]), g.replacements[i]});
  }
  return out;
}

TEST(Tables, HoldExactlyTheListedPairsInKeyOrder) {
  const std::vector<TableEntry> sup = flatten(superscripts), sub = flatten(subscripts);
  ASSERT_EQ(sup.size(), 58u);
  ASSERT_EQ(sub.size(), 23u);
  EXPECT_EQ(std::vector<TableEntry>(superscriptTable().begin(), superscriptTable().end()), sup);
  EXPECT_EQ(std::vector<TableEntry>(subscriptTable().begin(), subscriptTable().end()), sub);
  for (const TableEntry& e : sup) EXPECT_EQ(superscript(e.key), e.replacement) << char(e.key);
  for (const TableEntry& e : sub) EXPECT_EQ(subscript(e.key), e.replacement) << char(e.key);
}

TEST(Tables, EveryOtherCharacterComesBackUnchanged) {
  std::map<char32_t, char32_t> sup, sub;
  for (const TableEntry& e : flatten(superscripts)) sup[e.key] = e.replacement;
  for (const TableEntry& e : flatten(subscripts)) sub[e.key] = e.replacement;
  // Every ASCII character, then some beyond: Latin-1, a replacement itself (not
  // mapped again), the last code point and a value beyond it.
  std::vector<char32_t> probes;
  for (char32_t c = 0; c < 0x80; ++c) probes.push_back(c);
  for (char32_t c : {0xE9u, 0xB2u, 0x2070u, 0x2082u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
    probes.push_back(c);
  for (char32_t c : probes) {
    EXPECT_EQ(superscript(c), sup.contains(c) ? sup[c] : c) << std::hex << unsigned(c);
    EXPECT_EQ(subscript(c), sub.contains(c) ? sub[c] : c) << std::hex << unsigned(c);
  }
  // The gaps of the tables, by name.
  for (char32_t c : {U'q', U'C', U'S', U'^', U'{'}) EXPECT_EQ(superscript(c), c);
  for (char32_t c : {U'b', U'n', U'X'}) EXPECT_EQ(subscript(c), c);
}

const std::map<char32_t, char32_t> nfkc = {
#include "nfkc_table.inc"
};

TEST(Tables, CompatibilityFormOfEveryReplacementIsItsKeyButTheMinusSigns) {
  for (std::span<const TableEntry> table : {superscriptTable(), subscriptTable()}) {
    for (const TableEntry& e : table) {
      auto found = nfkc.find(e.replacement);
      ASSERT_NE(found, nfkc.end()) << std::hex << unsigned(e.replacement);
      // U+207B and U+208B decompose to U+2212 MINUS SIGN, not to the hyphen-minus key.
      const char32_t expected = e.key == U'-' ? char32_t{0x2212} : e.key;
      EXPECT_EQ(found->second, expected) << std::hex << unsigned(e.replacement);
    }
  }
}

}  // namespace
