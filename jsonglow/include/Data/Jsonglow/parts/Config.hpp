// Data/Jsonglow/parts/Config.hpp: what a caller of the JSON writer configures
// (`Config`, `Indent`, `NumberFormat`, `defConfig`, `keyOrder`) and the print state
// the writer derives from it (`PState`). Include Data/Jsonglow.hpp, not this file.
//
//   Config c = defConfig();
//   c.confIndent = Indent::Spaces(2);
//   c.confCompare = keyOrder({"id", "name"});   // "id" first, then "name", then the rest
//
// A configuration is a plain value; every call of the writer derives a fresh print
// state from it, and nothing is kept between calls.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Jsonglow/parts/Value.hpp"
#include "Data/Scientific.hpp"

namespace Data::Jsonglow {

// ---------------------------------------------------------------------------------------
// Indentation
//
// Spaces(n): n spaces per nesting level. Spaces(0) is the compact form: no line breaks
// and no space after ":". A negative n writes no indentation but keeps the line
// breaks and the ": ". Tab(): one tab per level.
// ---------------------------------------------------------------------------------------

struct Indent {
  enum class Case : std::uint8_t { Spaces, Tab };
  Case which = Case::Spaces;
  std::int64_t spaces = 4;  // the count of Spaces; unused for Tab

  [[nodiscard]] static constexpr Indent Spaces(std::int64_t n) noexcept {
    return Indent{Case::Spaces, n};
  }
  [[nodiscard]] static constexpr Indent Tab() noexcept { return Indent{Case::Tab, 0}; }
};

// ---------------------------------------------------------------------------------------
// Number format
//
// Generic(): the model's plain number text (encodeNumber), except that a number above
// 1.0e19 or below -1.0e19 is written in exponent notation; exactly +-1.0e19 keeps the
// plain text. Scientific(): every number in exponent notation. Decimal(): every number
// in fixed-point notation. Both are the texts of the scientific library's
// formatScientificBuilder (Exponent, Fixed) without a count of decimals: 12 is 1.2e1,
// 1000 is 1000.0. Custom(f): f appends the number's text; it is inserted unchanged
// and unchecked, and whatever f throws reaches the caller of the writer.
// ---------------------------------------------------------------------------------------

struct NumberFormat {
  enum class Case : std::uint8_t { Generic, Scientific, Decimal, Custom };
  // A text builder for one number: appends its text to `out`.
  using CustomWriter = std::function<void(std::string& out, const Data::Scientific::Scientific& x)>;

  Case which = Case::Generic;
  CustomWriter custom;  // set for Custom only

  [[nodiscard]] static NumberFormat Generic() { return NumberFormat{Case::Generic, {}}; }
  [[nodiscard]] static NumberFormat Scientific() { return NumberFormat{Case::Scientific, {}}; }
  [[nodiscard]] static NumberFormat Decimal() { return NumberFormat{Case::Decimal, {}}; }
  [[nodiscard]] static NumberFormat Custom(CustomWriter f) {
    return NumberFormat{Case::Custom, std::move(f)};
  }
};

// ---------------------------------------------------------------------------------------
// Configuration
//
// confCompare orders the members of every object: the members arrive in ascending
// key order and are stably sorted by it, so members it calls equal keep that order.
// It may be any function; one that is not a consistent order still gets every member
// written exactly once.
// ---------------------------------------------------------------------------------------

using KeyComparison = std::function<std::weak_ordering(std::string_view a, std::string_view b)>;

struct Config {
  Indent confIndent;
  KeyComparison confCompare;
  NumberFormat confNumFormat;
  bool confTrailingNewline = false;
};

// The comparison of defConfig: every pair of keys is equal.
std::weak_ordering allKeysEqual(std::string_view a, std::string_view b) noexcept;

// Spaces(4), allKeysEqual, Generic(), no trailing newline.
[[nodiscard]] Config defConfig();

// The comparison of the ranks of a and b, where the rank of a key is the index of its
// first occurrence in ks and a key not in ks ranks after every listed key (as the
// largest signed 64-bit integer). So listed keys come first, in the order of ks, and
// the rest keep their ascending order.
[[nodiscard]] std::weak_ordering keyOrder(const std::vector<std::string>& ks, std::string_view a,
                                          std::string_view b);
// keyOrder with ks alone: a value for confCompare.
[[nodiscard]] KeyComparison keyOrder(std::vector<std::string> ks);

// ---------------------------------------------------------------------------------------
// Print state
//
// What the writer carries through a value: the nesting level (0 at the top) and the
// texts and functions derived once from a Config:
// - pIndent: Spaces(n) with n > 0 gives n spaces, Spaces(n) with n <= 0 nothing, Tab "\t";
// - pNewline: Spaces(0) gives nothing, everything else "\n";
// - pItemSep: "," always;
// - pKeyValSep: Spaces(0) gives ":", everything else ": ";
// - pNumFormat: confNumFormat;
// - pSort: the stable sort of an object's members by confCompare on their keys.
// A deeper state is a copy with pLevel one higher.
// ---------------------------------------------------------------------------------------

struct PState {
  std::int64_t pLevel = 0;
  std::string pIndent;
  std::string pNewline;
  std::string pItemSep;
  std::string pKeyValSep;
  NumberFormat pNumFormat;
  std::function<void(std::span<const Member*> members)> pSort;
};

[[nodiscard]] PState initialPState(const Config& c);

// A stable merge sort of `members` by `compare` on their keys. A comparison that is
// not a consistent order changes only where members land: each is kept exactly once.
// (When `compare` throws, the exception passes on and the order is unspecified.)
void sortMembersBy(const KeyComparison& compare, std::span<const Member*> members);

}  // namespace Data::Jsonglow
