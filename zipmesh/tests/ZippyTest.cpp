// Zippy: combining position by position, the applicative operations and the text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Data/Zip.hpp"
#include "Fixture.hpp"
#include "support/FatalError.hpp"
#include "support/Monoid.hpp"
#include "support/Read.hpp"

namespace {

using namespace Data::Zip;
using Data::Zipmesh::Internal::repeat;
using fixture::list;
using fixture::showTake;
using S = support::Lazy<std::string>;
using L = support::LazyList<S>;

Zippy<L> words(std::vector<std::string> ws) {
  // Each string becomes one Lazy cell, so these lists exercise the deferred-element path; plain()
  // below builds the undeferred one.
  std::vector<S> cells(ws.begin(), ws.end());
  return {L::fromVector(std::move(cells))};
}

TEST(ZippyCombining, ZipsWithTheElementMappend) {
  // The shorter side decides the length, so "a3" has no partner and is dropped.
  EXPECT_EQ(showTake((words({"a1", "a2", "a3"}) + words({"b1", "b2"})).getZippy),
            R"(["a1b1","a2b2"])");
  EXPECT_EQ(showTake((words({}) + words({"b"})).getZippy), "[]");
  // mempty is unbounded: combining keeps the other side's length.
  const auto e = support::mempty<Zippy<L>>();
  // The identity never ends, so only a bounded prefix can be shown; the 3 is needed here.
  EXPECT_EQ(showTake(e.getZippy, 3), R"(["","",""])");
  EXPECT_EQ(showTake(support::mappend(words({"x", "y"}), e).getZippy), R"(["x","y"])");
  // Elements join left to right across all three lists, a+c+f and b+d+g; "e" is lost because the
  // outer lists have two elements.
  EXPECT_EQ(
      showTake(mconcat<L>({words({"a", "b"}), words({"c", "d", "e"}), words({"f", "g"})}).getZippy),
      R"(["acf","bdg"])");
  // Combining no lists gives the unbounded identity, hence the explicit count again.
  EXPECT_EQ(showTake(mconcat<L>({}).getZippy, 2), R"(["",""])");
  EXPECT_EQ(showTake(sconcat(words({"a"}), {words({"b", "x"}), words({"c"})}).getZippy),
            R"(["abc"])");
  // With nothing to combine, the first operand comes back as it is, so sconcat needs no identity.
  EXPECT_EQ(showTake(sconcat(words({"a"}), {}).getZippy), R"(["a"])");
  // The counts mix one, odd numbers and powers of two, so a multiplier that works by doubling is
  // checked on both kinds of step. For 3 the expected list is "ababab", "ccc".
  for (int n : {1, 2, 3, 5, 8})
    EXPECT_EQ(
        showTake(stimes(n, words({"ab", "c"})).getZippy),
        support::show(std::vector<std::string>{[&] {
                                                 std::string s;
                                                 for (int i = 0; i < n; ++i) s += "ab";
                                                 return s;
                                               }(),
                                               std::string(static_cast<std::size_t>(n), 'c')}));
  // Without an identity in the interface there is no answer for zero or fewer copies. The result
  // is discarded, so the error has to come from the call itself and not from reading an element.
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
  // An empty optional acts like a list of length zero: one empty side empties the result.
  EXPECT_FALSE((Zippy<M>{S(std::string("p"))} + Zippy<M>{}).getZippy.has_value());
}

// A semigroup without an identity: `+`, sconcat and stimes, but no monoid.
struct Max {
  int v;
  // Comparing the vectors of Max below needs this equality.
  bool operator==(const Max&) const = default;
};

}  // namespace

// A specialization must be declared in a namespace enclosing the template, so the unnamed
// namespace is closed here and reopened after it. It must also come before the first use that
// would instantiate Semigroup<Max>.
template <>
struct Data::Zipmesh::Internal::Semigroup<Max> {
  static Max sappend(const Max& a, const Max& b) { return {std::max(a.v, b.v)}; }
};

namespace {

using Data::Zipmesh::Internal::NonEmpty;
using Data::Zipmesh::Internal::ZipList;
using PL = support::LazyList<std::string>;

// Combining keeps the operands' type, for plain and deferred elements alike.
template <class FA>
constexpr bool keepsType =
    std::is_same_v<decltype(std::declval<const Zippy<FA>&>() + std::declval<const Zippy<FA>&>()),
                   Zippy<FA>>;
// All of this is settled at compile time; declval only names operands and nothing is combined.
static_assert(keepsType<PL> && keepsType<L> && keepsType<ZipList<std::string>> &&
              keepsType<NonEmpty<std::string>> && keepsType<std::optional<std::string>> &&
              keepsType<std::vector<std::string>> && keepsType<std::map<int, std::string>> &&
              keepsType<support::Identity<std::string>> &&
              keepsType<std::function<std::string(int)>> && keepsType<support::LazyList<Max>>);
// Max fails for want of an identity element. The vector fails although strings have one: combining
// cuts to the shorter side, so no finite vector could leave vectors of every length unchanged.
static_assert(support::IsMonoid<Zippy<PL>> && support::IsMonoid<Zippy<L>> &&
              support::IsMonoid<Zippy<std::optional<support::Sum<int>>>> &&
              !support::IsMonoid<Zippy<support::LazyList<Max>>> &&
              !support::IsMonoid<Zippy<std::vector<std::string>>>);
// No `+` where the elements do not combine.
template <class FA>
concept Combines = requires(const Zippy<FA>& x) {
  // This yields false only if the operator is constrained in its declaration; an error inside its
  // body would stop the build instead.
  x + x;
};
static_assert(!Combines<support::LazyList<int>> && !Combines<std::optional<bool>>);

PL plain(std::vector<std::string> ws) { return PL::fromVector(std::move(ws)); }

TEST(ZippyCombining, PlainElementsKeepTheirType) {
  Zippy<PL> x{plain({"a1", "a2", "a3"})};
  // Assigning back to x compiles only because the sum has the operand's own type. The shortened x
  // is used again in the next check.
  x = x + Zippy<PL>{plain({"b1", "b2"})};
  EXPECT_EQ(showTake(x.getZippy), R"(["a1b1","a2b2"])");
  EXPECT_EQ(showTake(support::mappend(x, support::mempty<Zippy<PL>>()).getZippy),
            R"(["a1b1","a2b2"])");
  EXPECT_EQ(showTake(mconcat<PL>({Zippy<PL>{plain({"a", "b"})}, Zippy<PL>{plain({"c"})}}).getZippy),
            R"(["ac"])");
  EXPECT_EQ(showTake(mconcat<PL>({}).getZippy, 2), R"(["",""])");
  EXPECT_EQ(
      showTake(sconcat(Zippy<PL>{plain({"a", "b"})}, {Zippy<PL>{plain({"c", "d"})}}).getZippy),
      R"(["ac","bd"])");
  EXPECT_EQ(showTake(stimes(3, Zippy<PL>{plain({"ab"})}).getZippy), R"(["ababab"])");

  // The semigroup without identity, element by element against std::max.
  using ML = support::LazyList<Max>;
  // The shortest list, bs, sets the length: the maxima are max(3, 5, 4) = 5 and max(9, 2, 4) = 9.
  const std::vector<int> as{3, 9, 1}, bs{5, 2}, cs{4, 4, 4};
  const auto maxes = [](const std::vector<int>& v) {
    std::vector<Max> out;
    for (int e : v) out.push_back({e});
    return Zippy<ML>{ML::fromVector(out)};
  };
  std::vector<Max> expected;
  // Stopping at bs.size() also keeps the indexes into as and cs in range.
  for (std::size_t i = 0; i < bs.size(); ++i) expected.push_back({std::max({as[i], bs[i], cs[i]})});
  EXPECT_EQ(sconcat(maxes(as), {maxes(bs), maxes(cs)}).getZippy.toVector(), expected);
  // The maximum of a value with itself is that value, so combining a list with itself, here and in
  // stimes, must change neither elements nor length.
  EXPECT_EQ((maxes(as) + maxes(as)).getZippy.toVector(), maxes(as).getZippy.toVector());
  EXPECT_EQ(stimes(4, maxes(bs)).getZippy.toVector(), maxes(bs).getZippy.toVector());

  // Other containers of plain elements.
  using Opt = std::optional<std::string>;
  EXPECT_EQ((Zippy<Opt>{"p"} + Zippy<Opt>{"q"}).getZippy, Opt("pq"));
  EXPECT_EQ((Zippy<Opt>{"p"} + Zippy<Opt>{}).getZippy, std::nullopt);
  // The identity has to hold a value, since an empty optional would wipe out the other side.
  EXPECT_EQ(support::mempty<Zippy<Opt>>().getZippy, Opt(""));
  using Vec = std::vector<std::string>;
  EXPECT_EQ((Zippy<Vec>{{"a", "b", "c"}} + Zippy<Vec>{{"x", "y"}}).getZippy, (Vec{"ax", "by"}));
  using Map = std::map<int, std::string>;
  // Maps meet by key, not by position: only key 2 is in both.
  EXPECT_EQ((Zippy<Map>{{{1, "a"}, {2, "b"}}} + Zippy<Map>{{{2, "x"}, {3, "y"}}}).getZippy,
            (Map{{2, "bx"}}));
  const auto f = Zippy<std::function<std::string(int)>>{[](int n) { return std::to_string(n); }};
  // Both functions get the same argument and their results are joined, "7" + "7".
  EXPECT_EQ((f + f).getZippy(7), "77");
  EXPECT_EQ(support::mempty<Zippy<std::function<std::string(int)>>>().getZippy(7), "");
}

TEST(ZippyApplicative, ApplicationAndSequencingZip) {
  using Fn = std::function<int(int)>;
  const Zippy<support::LazyList<Fn>> fs{support::LazyList<Fn>::fromVector(
      {[](int v) { return v + 1; }, [](int v) { return v * 10; }})};
  const Zippy<support::LazyList<int>> xs{list({5, 6, 7})};
  // Functions meet arguments by position, not in every combination: 5 + 1 and 6 * 10, with 7 left
  // over.
  EXPECT_EQ(showTake(ap(fs, xs).getZippy), "[6,60]");
  EXPECT_EQ(showTake(apply(fs, xs).getZippy), "[6,60]");
  // pure f <*> x keeps x's length, even for an unbounded x.
  const auto inc = pure<support::LazyList<Fn>>(Fn([](int v) { return v + 1; }));
  EXPECT_EQ(showTake(ap(inc, xs).getZippy), "[6,7,8]");
  // Both sides are unbounded here, so the result is too and only the first four elements are
  // taken.
  EXPECT_EQ(showTake(ap(inc, Zippy{repeat<support::LazyList<int>>(1)}).getZippy, 4), "[2,2,2,2]");
  const auto mul = [](int a, int b) { return a * b; };
  // The third element of xs has no partner: 5 * 2 and 6 * 3 remain.
  EXPECT_EQ(showTake(liftA2(mul, xs, Zippy{list({2, 3})}).getZippy), "[10,18]");
  EXPECT_EQ(showTake(liftF2(mul, xs, Zippy{list({2, 3})}).getZippy), "[10,18]");
  EXPECT_EQ(showTake(fmap([](int v) { return -v; }, xs).getZippy), "[-5,-6,-7]");
  EXPECT_EQ(showTake(replace(0, xs).getZippy), "[0,0,0]");
  // Sequencing keeps one side's elements and never reads the other's.
  const Zippy<support::LazyList<support::Lazy<int>>> failing{
      support::LazyList<support::Lazy<int>>::fromVector(
          {support::Lazy<int>::defer([]() -> int { throw 1; }),
           support::Lazy<int>::defer([]() -> int { throw 1; })})};
  // The failing list still sets the length, so 7 is dropped, but forcing either of its cells would
  // let the int escape and fail the test.
  EXPECT_EQ(showTake(thenRight(failing, xs).getZippy), "[5,6]");
  EXPECT_EQ(showTake(applyRight(failing, xs).getZippy), "[5,6]");
  EXPECT_EQ(showTake(thenLeft(xs, failing).getZippy), "[5,6]");
  EXPECT_EQ(showTake(applyLeft(xs, failing).getZippy), "[5,6]");
}

TEST(ZippyEquality, ComparesTheHeldContainers) {
  EXPECT_EQ(Zippy{list({1, 2})}, Zippy{list({1, 2})});
  EXPECT_NE(Zippy{list({1, 2})}, Zippy{list({1})});
  EXPECT_LT(Zippy{std::optional<int>(1)}, Zippy{std::optional<int>(2)});
  // An empty optional orders below every held value, 0 included.
  EXPECT_LT(Zippy{std::optional<int>()}, Zippy{std::optional<int>(0)});
}

TEST(ZippyText, ShowAtEachPrecedenceAndReadBack) {
  const Zippy<support::LazyList<int>> z{list({1, 2})};
  const std::string bare = "Zippy {getZippy = [1,2]}";
  // The change to parentheses falls between 10 and 11, so both neighbours are checked.
  for (auto [prec, text] :
       std::vector<std::pair<int, std::string>>{{0, bare}, {10, bare}, {11, "(" + bare + ")"}}) {
    std::string out;
    support::showsPrec(out, prec, z);
    EXPECT_EQ(out, text) << prec;
  }
  EXPECT_EQ(support::show(z), bare);
  // A list shows its elements without outer parentheses, while the negative number still gets its
  // own as the argument of Just.
  EXPECT_EQ(support::show(std::vector{Zippy{std::optional<int>(-3)}}),
            "[Zippy {getZippy = Just (-3)}]");
  using Z = Zippy<support::LazyList<int>>;
  const auto readAt = [](int prec, std::string_view text) -> std::optional<std::string> {
    const auto r = support::readsPrec<Z>(prec, text);
    // Leftover text counts as failure, so a reader that stops early cannot pass. The value is
    // returned as shown text, which lets each accepted spelling be compared with the one normal
    // form.
    if (!r || !r->second.empty()) return std::nullopt;
    return support::show(r->first);
  };
  for (const char* text : {"Zippy {getZippy = [1,2]}", "(Zippy {getZippy = [1,2]})",
                           "((Zippy{getZippy=[1,2]}))", "  Zippy  {  getZippy  =  [ 1 , 2 ]  }"})
    EXPECT_EQ(readAt(0, text), bare) << text;
  // Reading is one level more lenient than showing: at 11 the text is shown in parentheses but
  // accepted without them. From 12 they are required, as the next two checks show.
  EXPECT_EQ(readAt(11, bare), bare);
  EXPECT_EQ(readAt(12, "(" + bare + ")"), bare);
  EXPECT_EQ(readAt(12, bare), std::nullopt);
  EXPECT_EQ(readAt(0, "[1,2]"), std::nullopt);
  // The closing brace is missing, so the record is not complete.
  EXPECT_EQ(readAt(0, "Zippy {getZippy = [1,2]"), std::nullopt);
  EXPECT_EQ(readAt(0, "Zippy {other = [1,2]}"), std::nullopt);
  // A held container that needs parentheses at 11 needs none inside the record.
  EXPECT_EQ(support::read<Zippy<std::optional<int>>>("Zippy {getZippy = Just -3}"), std::nullopt);
  // Just 3 is accepted bare inside the braces, while Just -3 was refused because a negative
  // argument needs parentheses of its own.
  EXPECT_EQ(support::read<Zippy<std::optional<int>>>("Zippy {getZippy = Just 3}"),
            Zippy{std::optional<int>(3)});
  // Round trips.
  for (const Z& v : {z, Z{list({})}, Z{list({-1, 0, 7})}})
    EXPECT_EQ(support::read<Z>(support::show(v)), v);
  // List elements may come bare or in parentheses, and a held empty list reads back as empty.
  EXPECT_EQ(support::read<std::vector<Z>>("[Zippy {getZippy = []}, (Zippy {getZippy = [4]})]"),
            (std::vector<Z>{Z{list({})}, Z{list({4})}}));
}

}  // namespace
