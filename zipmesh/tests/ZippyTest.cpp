// Zippy: combining position by position, the applicative operations and the text form.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/Zip.hpp"
#include "Fixture.hpp"
#include "support/FatalError.hpp"
#include "support/Read.hpp"

namespace {

using namespace Data::Zip;
using Data::Zipmesh::Internal::repeat;
using fixture::list;
using fixture::showTake;
using S = support::Lazy<std::string>;
using L = support::LazyList<S>;

Zippy<L> words(std::vector<std::string> ws) {
  std::vector<S> cells(ws.begin(), ws.end());
  return {L::fromVector(std::move(cells))};
}

TEST(ZippyCombining, ZipsWithTheElementMappend) {
  EXPECT_EQ(showTake((words({"a1", "a2", "a3"}) + words({"b1", "b2"})).getZippy),
            R"(["a1b1","a2b2"])");
  EXPECT_EQ(showTake((words({}) + words({"b"})).getZippy), "[]");
  // mempty is unbounded: combining keeps the other side's length.
  const auto e = support::mempty<Zippy<L>>();
  EXPECT_EQ(showTake(e.getZippy, 3), R"(["","",""])");
  EXPECT_EQ(showTake(support::mappend(words({"x", "y"}), e).getZippy), R"(["x","y"])");
  EXPECT_EQ(
      showTake(mconcat<L>({words({"a", "b"}), words({"c", "d", "e"}), words({"f", "g"})}).getZippy),
      R"(["acf","bdg"])");
  EXPECT_EQ(showTake(mconcat<L>({}).getZippy, 2), R"(["",""])");
  EXPECT_EQ(showTake(sconcat(words({"a"}), {words({"b", "x"}), words({"c"})}).getZippy),
            R"(["abc"])");
  EXPECT_EQ(showTake(sconcat(words({"a"}), {}).getZippy), R"(["a"])");
  for (int n : {1, 2, 3, 5, 8})
    EXPECT_EQ(
        showTake(stimes(n, words({"ab", "c"})).getZippy),
        support::show(std::vector<std::string>{[&] {
                                                 std::string s;
                                                 for (int i = 0; i < n; ++i) s += "ab";
                                                 return s;
                                               }(),
                                               std::string(static_cast<std::size_t>(n), 'c')}));
  for (int n : {0, -1}) {
    try {
      (void)stimes(n, words({"a"}));
      ADD_FAILURE() << "no error for " << n;
    } catch (const support::FatalError& e) {
      EXPECT_STREQ(e.what(), "stimes: positive multiplier expected");
    }
  }
  // Optional values combine when both are there.
  using M = std::optional<S>;
  EXPECT_EQ(
      support::show(
          (Zippy<M>{S(std::string("p"))} + Zippy<M>{S(std::string("q"))}).getZippy.value().force()),
      R"("pq")");
  EXPECT_FALSE((Zippy<M>{S(std::string("p"))} + Zippy<M>{}).getZippy.has_value());
}

TEST(ZippyApplicative, ApplicationAndSequencingZip) {
  using Fn = std::function<int(int)>;
  const Zippy<support::LazyList<Fn>> fs{support::LazyList<Fn>::fromVector(
      {[](int v) { return v + 1; }, [](int v) { return v * 10; }})};
  const Zippy<support::LazyList<int>> xs{list({5, 6, 7})};
  EXPECT_EQ(showTake(ap(fs, xs).getZippy), "[6,60]");
  EXPECT_EQ(showTake(apply(fs, xs).getZippy), "[6,60]");
  // pure f <*> x keeps x's length, even for an unbounded x.
  const auto inc = pure<support::LazyList<Fn>>(Fn([](int v) { return v + 1; }));
  EXPECT_EQ(showTake(ap(inc, xs).getZippy), "[6,7,8]");
  EXPECT_EQ(showTake(ap(inc, Zippy{repeat<support::LazyList<int>>(1)}).getZippy, 4), "[2,2,2,2]");
  const auto mul = [](int a, int b) { return a * b; };
  EXPECT_EQ(showTake(liftA2(mul, xs, Zippy{list({2, 3})}).getZippy), "[10,18]");
  EXPECT_EQ(showTake(liftF2(mul, xs, Zippy{list({2, 3})}).getZippy), "[10,18]");
  EXPECT_EQ(showTake(fmap([](int v) { return -v; }, xs).getZippy), "[-5,-6,-7]");
  EXPECT_EQ(showTake(replace(0, xs).getZippy), "[0,0,0]");
  // Sequencing keeps one side's elements and never reads the other's.
  const Zippy<support::LazyList<support::Lazy<int>>> failing{
      support::LazyList<support::Lazy<int>>::fromVector(
          {support::Lazy<int>::defer([]() -> int { throw 1; }),
           support::Lazy<int>::defer([]() -> int { throw 1; })})};
  EXPECT_EQ(showTake(thenRight(failing, xs).getZippy), "[5,6]");
  EXPECT_EQ(showTake(applyRight(failing, xs).getZippy), "[5,6]");
  EXPECT_EQ(showTake(thenLeft(xs, failing).getZippy), "[5,6]");
  EXPECT_EQ(showTake(applyLeft(xs, failing).getZippy), "[5,6]");
}

TEST(ZippyEquality, ComparesTheHeldContainers) {
  EXPECT_EQ(Zippy{list({1, 2})}, Zippy{list({1, 2})});
  EXPECT_NE(Zippy{list({1, 2})}, Zippy{list({1})});
  EXPECT_LT(Zippy{std::optional<int>(1)}, Zippy{std::optional<int>(2)});
  EXPECT_LT(Zippy{std::optional<int>()}, Zippy{std::optional<int>(0)});
}

TEST(ZippyText, ShowAtEachPrecedenceAndReadBack) {
  const Zippy<support::LazyList<int>> z{list({1, 2})};
  const std::string bare = "Zippy {getZippy = [1,2]}";
  for (auto [prec, text] :
       std::vector<std::pair<int, std::string>>{{0, bare}, {10, bare}, {11, "(" + bare + ")"}}) {
    std::string out;
    support::showsPrec(out, prec, z);
    EXPECT_EQ(out, text) << prec;
  }
  EXPECT_EQ(support::show(z), bare);
  EXPECT_EQ(support::show(std::vector{Zippy{std::optional<int>(-3)}}),
            "[Zippy {getZippy = Just (-3)}]");
  using Z = Zippy<support::LazyList<int>>;
  const auto readAt = [](int prec, std::string_view text) -> std::optional<std::string> {
    const auto r = support::readsPrec<Z>(prec, text);
    if (!r || !r->second.empty()) return std::nullopt;
    return support::show(r->first);
  };
  for (const char* text : {"Zippy {getZippy = [1,2]}", "(Zippy {getZippy = [1,2]})",
                           "((Zippy{getZippy=[1,2]}))", "  Zippy  {  getZippy  =  [ 1 , 2 ]  }"})
    EXPECT_EQ(readAt(0, text), bare) << text;
  EXPECT_EQ(readAt(11, bare), bare);
  EXPECT_EQ(readAt(12, "(" + bare + ")"), bare);
  EXPECT_EQ(readAt(12, bare), std::nullopt);
  EXPECT_EQ(readAt(0, "[1,2]"), std::nullopt);
  EXPECT_EQ(readAt(0, "Zippy {getZippy = [1,2]"), std::nullopt);
  EXPECT_EQ(readAt(0, "Zippy {other = [1,2]}"), std::nullopt);
  // A held container that needs parentheses at 11 needs none inside the record.
  EXPECT_EQ(support::read<Zippy<std::optional<int>>>("Zippy {getZippy = Just -3}"), std::nullopt);
  EXPECT_EQ(support::read<Zippy<std::optional<int>>>("Zippy {getZippy = Just 3}"),
            Zippy{std::optional<int>(3)});
  // Round trips.
  for (const Z& v : {z, Z{list({})}, Z{list({-1, 0, 7})}})
    EXPECT_EQ(support::read<Z>(support::show(v)), v);
  EXPECT_EQ(support::read<std::vector<Z>>("[Zippy {getZippy = []}, (Zippy {getZippy = [4]})]"),
            (std::vector<Z>{Z{list({})}, Z{list({4})}}));
}

}  // namespace
