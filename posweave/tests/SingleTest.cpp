// Tests of the single-value containers Tagged and Solo: one row per operation, with the
// value and the start value made to fail so that each row shows what it evaluates.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Functor/WithIndex/Instances.hpp"
#include "support/Monoid.hpp"

using Data::Functor::WithIndex::Instances::MkSolo;
using Data::Functor::WithIndex::Instances::Solo;

namespace {

struct Label;
using T = support::Tagged<Label, std::string>;
using S = Solo<std::string>;
using Strs = std::vector<std::string>;

support::Lazy<std::string> failing() {
  return support::Lazy<std::string>::defer(
      []() -> std::string { throw std::runtime_error("undefined"); });
}

// Forces what the container holds, so the rows compare plain text.
std::string elementOf(const std::string& x) { return x; }
std::string elementOf(const support::Lazy<std::string>& x) { return x.force(); }

// Each row runs one operation on a container holding "x" with z = "z" and gives its
// text; f records the index it was given and what it saw.
template <class C>
void checkRows(const C& c) {
  using support::Unit;
  const std::vector<std::pair<const char*, std::function<std::string()>>> rows = {
      {"imap",
       [&] {
         auto r = support::imap([](Unit, const std::string& x) { return x + "!"; }, c);
         return std::string(elementOf(support::Foldable<decltype(r)>::toList(r).at(0)));
       }},
      {"ifoldMap",
       [&] {
         return support::ifoldMap<std::string>(
             [](Unit, const auto& x) { return elementOf(x) + "."; }, c);
       }},
      {"ifoldMapStrict",
       [&] {
         return support::ifoldMapStrict<std::string>(
             [](Unit, const auto& x) { return elementOf(x) + "."; }, c);
       }},
      {"ifoldr",
       [&] {
         return support::ifoldr(
             [](Unit, const auto& x, const auto& z) { return elementOf(x) + *z; }, std::string("z"),
             c);
       }},
      {"ifoldrStrict",
       [&] {
         return support::ifoldrStrict(
             [](Unit, const auto& x, const auto& z) { return elementOf(x) + *z; }, std::string("z"),
             c);
       }},
      {"ifoldl",
       [&] {
         return support::ifoldl(
             [](Unit, const auto& z, const auto& x) { return *z + elementOf(x); }, std::string("z"),
             c);
       }},
      {"ifoldlStrict",
       [&] {
         return support::ifoldlStrict(
             [](Unit, const auto& z, const auto& x) { return *z + elementOf(x); }, std::string("z"),
             c);
       }},
      {"itraverse",
       [&] {
         auto r = support::itraverse(
             [](Unit, const auto& x) { return std::optional(elementOf(x) + "?"); }, c);
         return elementOf(support::Foldable<C>::toList(c).at(0)) + ">" +
                elementOf(support::Foldable<std::remove_cvref_t<decltype(*r)>>::toList(*r).at(0));
       }},
  };
  const Strs expected = {"x!", "x.", "x.", "xz", "xz", "zx", "zx", "x>x?"};
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].second(), expected[i]) << rows[i].first;
}

TEST(SingleIndexed, EveryOperationOnTagged) { checkRows(T{"x"}); }
TEST(SingleIndexed, EveryOperationOnSolo) { checkRows(MkSolo(std::string("x"))); }

// Neither strict fold forces z before f runs: an f that ignores z never meets the
// failing start value.
TEST(SingleIndexed, StrictFoldsLeaveZToF) {
  auto ignoreZ = [](support::Unit, const support::Lazy<std::string>&, const auto& x) {
    return elementOf(x);
  };
  auto ignoreZr = [](support::Unit, const auto& x, const support::Lazy<std::string>&) {
    return elementOf(x);
  };
  EXPECT_EQ(support::ifoldlStrict(ignoreZ, failing(), T{"x"}), "x");
  EXPECT_EQ(support::ifoldlStrict(ignoreZ, failing(), MkSolo(std::string("x"))), "x");
  EXPECT_EQ(support::ifoldrStrict(ignoreZr, failing(), T{"x"}), "x");
  EXPECT_EQ(support::ifoldrStrict(ignoreZr, failing(), MkSolo(std::string("x"))), "x");
}

// Solo hands over its field unforced: an undefined field fails only in what uses it.
TEST(SingleIndexed, SoloFieldIsForcedOnlyByItsUser) {
  const S undefinedField = MkSolo(failing());
  const S mapped =
      support::imap([](support::Unit, const std::string& x) { return x; }, undefinedField);
  EXPECT_THROW((void)mapped.field.force(), std::runtime_error);
  EXPECT_EQ(support::ifoldr([](support::Unit, const auto&, const auto& z) { return *z; },
                            std::string("z"), undefinedField),
            "z");
  EXPECT_EQ(support::ifoldMapStrict<support::Any>(
                [](support::Unit, const auto&) { return support::Any{true}; }, undefinedField),
            support::Any{true});
  const auto traversed = support::itraverse(
      [](support::Unit, const support::Lazy<std::string>& x) { return support::Identity{x}; },
      undefinedField);
  EXPECT_TRUE(ptrEq(traversed.value.field, undefinedField.field));
}

}  // namespace
