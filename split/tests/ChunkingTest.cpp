// Chunking by position: chunksOf, splitPlaces, splitPlacesBlanks, chop, divvy and build,
// lazy and eager forms alike, endless results taken in part, and the eager forms'
// refusal of arguments whose result would be endless.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Fields.hpp"
#include "support/FatalError.hpp"
#include "support/Show.hpp"

namespace {

using namespace split_test;

// Yields 1..n, or an empty vector when n is 0 or less, so an element's value is also its 1-based
// position and the expected fields can be read as positions.
std::vector<int> upTo(int n) {
  std::vector<int> xs;
  for (int i = 1; i <= n; ++i) xs.push_back(i);
  return xs;
}

// Both forms must give the same fields. With splitPlaces [4,9,3] on ten elements, 9 finds only six
// left and takes them as a short piece; 3 then finds nothing, which splitPlaces omits and
// splitPlacesBlanks reports as a blank field. With divvy 3 2 on six elements, windows start at 1
// and 3; one starting at 5 would hold just two elements and is dropped.
TEST(SplitChunking, DocumentedCasesInBothForms) {
  const struct {
    // Printed when a row fails. Labels may repeat with different inputs, as "divvy 3 2" does, so
    // the printed fields are needed to tell such rows apart.
    const char* what;
    EagerRun eager;
    LazyRun lazy;
    std::vector<int> input;
    Fields expected;
  } rows[] = {
      {"chunksOf 3", BOTH(chunksOf(3, xs)), upTo(7), {{1, 2, 3}, {4, 5, 6}, {7}}},
      {"chunksOf 3", BOTH(chunksOf(3, xs)), {}, {}},
      {"chunksOf -1", BOTH(chunksOf(-1, xs)), {}, {}},
      {"chunk 2", BOTH(chunk(2, xs)), upTo(3), {{1, 2}, {3}}},
      {"splitEvery 2", BOTH(splitEvery(2, xs)), upTo(4), {{1, 2}, {3, 4}}},
      {"splitPlaces [2,3,4]",
       BOTH(splitPlaces(std::vector{2, 3, 4}, xs)),
       upTo(7),
       {{1, 2}, {3, 4, 5}, {6, 7}}},
      {"splitPlaces [4,9,3]",
       BOTH(splitPlaces(std::vector{4, 9, 3}, xs)),
       upTo(10),
       {{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}}},
      {"splitPlaces [2]", BOTH(splitPlaces(std::vector{2}, xs)), upTo(3), {{1, 2}}},
      {"splitPlaces [0,2]", BOTH(splitPlaces(std::vector{0, 2}, xs)), upTo(2), {{}, {1, 2}}},
      {"splitPlaces [2,0]", BOTH(splitPlaces(std::vector{2, 0}, xs)), upTo(2), {{1, 2}}},
      {"splitPlaces [-1,1]", BOTH(splitPlaces(std::vector<long>{-1, 1}, xs)), upTo(2), {{}, {1}}},
      {"splitPlacesBlanks [4,9,3]",
       BOTH(splitPlacesBlanks(std::vector{4, 9, 3}, xs)),
       upTo(10),
       {{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}, {}}},
      {"splitPlacesBlanks [1,1]", BOTH(splitPlacesBlanks(std::vector{1, 1}, xs)), {}, {{}, {}}},
      {"divvy 3 2", BOTH(divvy(3, 2, xs)), upTo(7), {{1, 2, 3}, {3, 4, 5}, {5, 6, 7}}},
      {"divvy 3 2", BOTH(divvy(3, 2, xs)), upTo(6), {{1, 2, 3}, {3, 4, 5}}},
      {"divvy 0 1", BOTH(divvy(0, 1, xs)), upTo(3), {{}, {}, {}}},
      {"divvy 0 2", BOTH(divvy(0, 2, xs)), upTo(3), {{}, {}}},
      {"divvy -1 1", BOTH(divvy(-1, 1, xs)), upTo(2), {}},
      {"divvy 3 0 short", BOTH(divvy(3, 0, xs)), upTo(2), {}},
      {"divvy 3 -2 short", BOTH(divvy(3, -2, xs)), upTo(2), {}},
      {"divvy 1 5", BOTH(divvy(1, 5, xs)), upTo(7), {{1}, {6}}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.eager(row.input), row.expected) << row.what;
    // Converting to vectors walks the whole lazy result, so a row whose result is endless would
    // hang here; those cases are taken in part in a separate test.
    EXPECT_EQ(toVectors(row.lazy(L(row.input))), row.expected) << row.what;
  }
}

// The caller's function returns a piece and the rest, and chop calls it again on that rest until
// nothing is left.
TEST(SplitChunking, ChopTakesPiecesWithTheCallersFunction) {
  const auto firstTwoLazy = [](const LazyList<int>& xs) {
    return std::pair{xs.take(2), xs.drop(2)};
  };
  EXPECT_EQ(toVectors(chop(firstTwoLazy, L(upTo(5)))), toVectors(chunksOf(2, L(upTo(5)))));
  const auto firstTwo = [](std::span<const int> xs) {
    // The last call sees one element of five, so the count is clamped to 1; a subspan offset
    // beyond the size would be undefined.
    const auto n = std::min<std::size_t>(2, xs.size());
    return std::pair{std::vector<int>(xs.begin(), xs.begin() + static_cast<long>(n)),
                     xs.subspan(n)};
  };
  EXPECT_EQ(chop(firstTwo, upTo(5)), chunksOf(2, upTo(5)));
  // Pieces may be of any type: here the sum of each run up to a 0.
  const auto sums = chop(
      [](std::string_view s) {
        // With no '0' left, find gives npos; the clamp turns that into the view's size, which also
        // keeps cut + 1 below from wrapping.
        const auto cut = std::min(s.find('0'), s.size());
        // The piece is the length before the '0', and the rest starts after it. "120300" gives 2
        // with rest "300", then 1 with rest "0", then 0 with an empty rest, which ends it. The
        // clamp matters when there is no '0', as substr throws for a start past the end.
        return std::pair{cut, s.substr(std::min(cut + 1, s.size()))};
      },
      "120300");
  EXPECT_EQ(sums, (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_TRUE(chop(firstTwo, std::vector<int>{}).empty());
}

TEST(SplitChunking, EndlessResultsAreTakenInPart) {
  // chunksOf 0 on a non-empty list: endless empty pieces.
  const auto empties = chunksOf(0, L<int>({1}));
  EXPECT_EQ(toVectors(empties.take(4)), (Fields{{}, {}, {}, {}}));
  // divvy with step 0 on a list long enough repeats its first window.
  EXPECT_EQ(toVectors(divvy(2, 0, L(upTo(3))).take(3)), (Fields{{1, 2}, {1, 2}, {1, 2}}));
  // chop whose function does not shorten the list.
  const auto same = chop(
      [](const LazyList<int>& xs) {
        // The rest is the whole list again, so each piece is the same head, 7.
        return std::pair{xs.head(), xs};
      },
      L<int>({7}));
  EXPECT_EQ(same.take(3).toVector(), (std::vector{7, 7, 7}));
  // Pieces of an endless list read only what they hold.
  Counting input;
  const auto pieces = chunksOf(3, input.list());
  EXPECT_EQ(pieces.tail().head().toVector(), (std::vector{4, 5, 6}));
  // Elements 1 to 3 are pulled to get past the first piece and 4 to 6 to fill the second; a
  // seventh pull would mean reading ahead.
  EXPECT_EQ(*input.pulls, 6);
  Counting windows;
  EXPECT_EQ(toVectors(divvy(3, 2, windows.list()).take(2)), (Fields{{1, 2, 3}, {3, 4, 5}}));
  // The windows share element 3, which is pulled once, so reaching 5 costs five pulls and not six.
  EXPECT_EQ(*windows.pulls, 5);
  Counting places;
  const auto endlessCounts = LazyList<int>::repeat(2);
  EXPECT_EQ(toVectors(splitPlaces(endlessCounts, places.list()).take(2)), (Fields{{1, 2}, {3, 4}}));
  // The list of counts is endless too, so both arguments have to be read on demand.
  EXPECT_EQ(*places.pulls, 4);
}

TEST(SplitChunking, EagerFormsRefuseEndlessResults) {
  const std::string message = "the result is endless; only the lazy-list form can return it";
  // The name passed in serves as the failure label and as the expected prefix of the error text,
  // which is compared exactly.
  const auto expectEndless = [&](const std::function<void()>& f, const char* what) {
    try {
      f();
      // Records the failure without throwing, so the remaining calls are still checked.
      ADD_FAILURE() << what << " returned";
    } catch (const support::FatalError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(what) + ": " + message);
    }
  };
  expectEndless([] { (void)chunksOf(0, std::vector{1}); }, "chunksOf");
  expectEndless([] { (void)chunksOf(-3, std::string("ab")); }, "chunksOf");
  expectEndless([] { (void)divvy(2, 0, std::vector{1, 2}); }, "divvy");
  expectEndless([] { (void)divvy(0, -1, std::vector{1}); }, "divvy");
  expectEndless(
      [] {
        (void)chop([](std::span<const int> xs) { return std::pair{0, xs}; }, std::vector{1});
      },
      "chop");
  // The same arguments on input that makes the result finite are fine.
  EXPECT_TRUE(chunksOf(0, std::vector<int>{}).empty());
  // A window of three does not fit in two elements, so the zero step never comes into play.
  EXPECT_TRUE(divvy(3, 0, std::vector{1, 2}).empty());
}

TEST(SplitChunking, StringPieces) {
  using S = std::vector<std::string>;
  EXPECT_EQ(chunksOf(2, "abcde"), (S{"ab", "cd", "e"}));
  // The counts use up four of the six characters, and the leftover "ef" is not returned.
  EXPECT_EQ(splitPlaces(std::vector{1, 3}, std::string("abcdef")), (S{"a", "bcd"}));
  EXPECT_EQ(divvy(2, 1, std::string_view("abc")), (S{"ab", "bc"}));
}

TEST(SplitChunking, BuildUsesPrependAndEmpty) {
  // The inner cons is evaluated first and puts 2 before the empty list; the outer one then puts 1
  // before that.
  const auto xs = build<int>([](auto cons, auto nil) { return cons(1, cons(2, nil)); });
  EXPECT_EQ(xs.toVector(), (std::vector{1, 2}));
  EXPECT_TRUE(build<int>([](auto, auto nil) { return nil; }).null());
}

}  // namespace
