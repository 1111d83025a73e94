// Split engine: matching, the raw chunk stream, the six passes, the policy rules at
// the ends and between delimiters (both engines), and the on-demand behaviour of the
// lazy engine over endless and long input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Fields.hpp"
#include "support/Show.hpp"

namespace {

using namespace split_test;
using support::show;

// These tests take the splitting engine level by level: one delimiter match, the raw chunk stream,
// the single passes, then whole splits. record builds a splitter from a literal delimiter and four
// policies, while C, D, T and S build literal chunk lists whose results chunks turns into text for
// comparison. Whole splits on small inputs go through splitBoth, which also compares the eager and
// lazy engines. The other tests observe the lazy engine from outside, by counting reads or live
// elements, by planting failures and by reading one split from several threads.
Splitter<int> record(std::vector<int> delim, DelimPolicy d, CondensePolicy c, EndPolicy i,
                     EndPolicy f) {
  return {Delimiter<int>::sublist(std::move(delim)), d, c, i, f};
}

// Reads the stream to its end, so it suits finite streams only.
std::string chunks(const LazyList<Chunk<int>>& cs) { return show(cs.toVector()); }

std::vector<Chunk<int>> C(std::initializer_list<Chunk<int>> cs) { return cs; }
// D({}) is a delimiter chunk with no elements, which is not the same chunk as the blank text
// T({}).
Chunk<int> D(std::vector<int> xs) { return Delim(L(std::move(xs))); }
Chunk<int> T(std::vector<int> xs) { return Text(L(std::move(xs))); }
LazyList<Chunk<int>> S(std::vector<Chunk<int>> cs) {
  return LazyList<Chunk<int>>::fromVector(std::move(cs));
}

TEST(SplitEngine, PolicyRulesOnSmallInputs) {
  struct Case {
    std::vector<int> delim;
    DelimPolicy d;
    CondensePolicy c;
    // Initial before final, as record takes them. Both have one type, so a swapped pair would
    // compile.
    EndPolicy i, f;
    std::vector<int> input;
    Fields expected;
  };
  // For {1, 0, 0, 2}, KeepBlankFields puts a blank between the zeros, DropBlankFields leaves it
  // out and Condense joins the zeros into {0, 0}. Dropping at the ends removes one blank from each
  // end: {0, 0, 1, 0, 0} has two blanks on either side of {1} and keeps one of them. KeepLeft
  // gives a delimiter to the text right after it, KeepRight to the text right before it, and a
  // delimiter without such a neighbour stays a field of its own.
  const Case cases[] = {
      {{0}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {1, 0, 2}, {{1}, {0}, {2}}},
      {{0}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {0}, {{}, {0}, {}}},
      {{0}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {}, {{}}},
      {{0}, Drop, KeepBlankFields, DropBlank, KeepBlank, {}, {}},
      {{0}, Drop, KeepBlankFields, KeepBlank, DropBlank, {}, {}},
      {{}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {1, 2, 3}, {{}, {}, {1}, {}, {2}, {}, {3}}},
      {{}, Drop, KeepBlankFields, KeepBlank, KeepBlank, {1, 2, 3}, {{}, {1}, {2}, {3}}},
      {{}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {}, {{}}},
      {{5, 5}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {5, 5, 5}, {{}, {5, 5}, {5}}},
      {{0}, Keep, Condense, KeepBlank, KeepBlank, {1, 0, 0, 2}, {{1}, {0, 0}, {2}}},
      {{0}, Keep, KeepBlankFields, KeepBlank, KeepBlank, {1, 0, 0, 2}, {{1}, {0}, {}, {0}, {2}}},
      {{0}, Keep, DropBlankFields, KeepBlank, KeepBlank, {1, 0, 0, 2}, {{1}, {0}, {0}, {2}}},
      {{0}, KeepLeft, DropBlankFields, KeepBlank, KeepBlank, {1, 0, 0, 2}, {{1}, {0}, {0, 2}}},
      {{0}, KeepRight, DropBlankFields, KeepBlank, KeepBlank, {1, 0, 0, 2}, {{1, 0}, {0}, {2}}},
      {{0}, KeepRight, KeepBlankFields, KeepBlank, KeepBlank, {0, 7}, {{0}, {7}}},
      {{0}, KeepLeft, KeepBlankFields, KeepBlank, KeepBlank, {7, 0}, {{7}, {0}}},
      {{0}, Drop, KeepBlankFields, DropBlank, DropBlank, {0, 0, 1, 0, 0}, {{}, {1}, {}}},
      {{0}, Drop, Condense, DropBlank, DropBlank, {0, 0, 1, 0, 0}, {{1}}},
      {{0}, KeepLeft, Condense, DropBlank, KeepBlank, {0, 0, 1, 0}, {{0, 0, 1}, {0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(splitBoth(record(c.delim, c.d, c.c, c.i, c.f), c.input), c.expected)
        << show(c.delim) << " " << show(c.d) << " " << show(c.c) << " " << show(c.i) << " "
        << show(c.f) << " on " << show(c.input);
}

TEST(SplitEngine, MatchDelimAndBreakDelimFindTheLeftmostMatch) {
  const auto d55 = Delimiter<int>::sublist({5, 5});
  const Match<int> m = matchDelim(d55, L<int>({5, 5, 5}));
  // An assertion, since the lines below look inside the match.
  ASSERT_TRUE(m);
  EXPECT_EQ(m->first.toVector(), (std::vector{5, 5}));
  // The second half of a match is the input left after the delimiter, here the third 5.
  EXPECT_EQ(m->second.toVector(), std::vector{5});
  // Input that ends partway through the delimiter is no match.
  EXPECT_FALSE(matchDelim(d55, L<int>({5})));
  EXPECT_FALSE(matchDelim(d55, L<int>({})));
  // An empty delimiter matches even at the end of input and consumes nothing.
  const Match<int> empty = matchDelim(Delimiter<int>::sublist({}), L<int>({}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->first.null() && empty->second.null());

  // The zeros stand at positions 2 to 4. The match takes the first two, so the remainder starts
  // with the third.
  auto [before, match] = breakDelim(Delimiter<int>::sublist({0, 0}), L<int>({1, 2, 0, 0, 0, 3}));
  EXPECT_EQ(before.toVector(), (std::vector{1, 2}));
  // The match comes back as a deferred value and has to be forced before it can be tested.
  ASSERT_TRUE(match.force());
  EXPECT_EQ(match.force()->second.toVector(), (std::vector{0, 3}));
  // Without a match the whole input comes back as the part before, and the forced match is empty.
  auto [all, none] = breakDelim(Delimiter<int>::sublist({9}), L<int>({1, 2}));
  EXPECT_EQ(all.toVector(), (std::vector{1, 2}));
  EXPECT_FALSE(none.force());
}

TEST(SplitEngine, OneLazySplitReadByManyThreadsAtOnceGivesEveryThreadTheSameFields) {
  // The scan's outcome (the match after each field) is recorded by the cell that ends
  // the field; readers on other threads must see it once that cell is forced.
  std::vector<int> xs;
  // Starts with one open field, and each delimiter opens another.
  Fields expected(1);
  for (int i = 0; i < 3000; ++i) {
    // Every seventh step writes the delimiter 0, 0 in place of i. The element 0 from the first
    // step is followed by 1, so it forms no pair. That makes 428 delimiters and 429 fields.
    if (i % 7 == 6) {
      xs.insert(xs.end(), {0, 0});
      expected.emplace_back();
    } else {
      xs.push_back(i);
      expected.back().push_back(i);
    }
  }
  for (int round = 0; round < 5; ++round) {
    // A new split each round, so the readers start on fields that no earlier round has forced.
    const auto fields = splitOn({0, 0}, L(xs));
    // Sized before the threads start, and each thread writes only its own entry, so the results
    // need no lock.
    std::vector<Fields> seen(6);
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < seen.size(); ++t)
      readers.emplace_back([&, t] { seen[t] = toVectors(fields); });
    // The threads hold fields and seen by reference, so they must finish before seen is read and
    // before either goes out of scope.
    for (auto& r : readers) r.join();
    for (const Fields& f : seen) EXPECT_EQ(f, expected);
  }
}

TEST(SplitEngine, AFailingTestRaisesWhereItsPositionIsReadOnly) {
  // The test fails on 3: the field before it is read whole, the one holding it raises
  // at that element, and so does the match that needs the scan past it.
  const auto d = Delimiter<int>(std::vector<Delimiter<int>::Test>{[](const int& x) {
    if (x == 3) throw std::runtime_error("bad element");
    return x == 0;
  }});
  auto [before, match] = breakDelim(d, L<int>({1, 0, 2, 3, 4}));
  EXPECT_EQ(before.toVector(), std::vector{1});
  ASSERT_TRUE(match.force());
  // Goes on with the input after the first 0, which is {2, 3, 4}.
  auto [second, failing] = breakDelim(d, match.force()->second);
  EXPECT_EQ(second.head(), 2);
  // Asking whether the field goes on means testing 3, and that throws. The cast discards the
  // unused answer.
  EXPECT_THROW(static_cast<void>(second.tail().null()), std::runtime_error);
  EXPECT_THROW(failing.force(), std::runtime_error);
  // A second force must raise again and not report that there was no match.
  EXPECT_THROW(failing.force(), std::runtime_error);
}

// The elements of xs, then a cell whose computation fails.
LazyList<int> failingAfter(const std::vector<int>& xs) {
  // The failure sits in a deferred cell, so building the list throws nothing.
  LazyList<int> out =
      LazyList<int>::defer([]() -> LazyList<int> { throw std::runtime_error("unreadable input"); });
  // cons adds at the front, so the elements go on in reverse and the failing cell ends up last.
  for (auto x = xs.rbegin(); x != xs.rend(); ++x) out = LazyList<int>::cons(*x, out);
  return out;
}

TEST(SplitEngine, AFailingInputCellRaisesOnlyWhereItIsRead) {
  // The failure sits inside the second field: the first field and the second's
  // elements before the failure are readable; the second field's next cell raises,
  // and so does the field list past the second field, whose start needs its end.
  const struct {
    const char* name;
    std::function<LazyList<LazyList<int>>(const LazyList<int>&)> run;
    std::vector<int> input, first, secondBeforeFailure;
  } cases[] = {
      {"splitOn", [](const LazyList<int>& xs) { return splitOn({0}, xs); }, {1, 0, 2}, {1}, {2}},
      {"endBy",
       [](const LazyList<int>& xs) {
         // The input opens with the delimiter 0, 0, so the first field is empty and 3 is all of
         // the second that can be read.
         return endBy({0, 0}, xs);
       },
       {0, 0, 3},
       {},
       {3}},
      {"wordsBy",
       [](const LazyList<int>& xs) { return wordsBy([](int x) { return x == 0; }, xs); },
       {0, 1, 0, 0, 2, 3},
       {1},
       {2, 3}},
      {"keepDelimsL",
       [](const LazyList<int>& xs) { return split(keepDelimsL(onSublist(std::vector{0})), xs); },
       {1, 0, 2},
       {1},
       {0, 2}},
  };
  for (const auto& c : cases) {
    const LazyList<LazyList<int>> fields = c.run(failingAfter(c.input));
    EXPECT_EQ(fields.head().toVector(), c.first) << c.name;
    const LazyList<int>& second = fields.tail().head();
    EXPECT_EQ(second.take(c.secondBeforeFailure.size()).toVector(), c.secondBeforeFailure)
        << c.name;
    // The second round checks that a failed cell raises again on a later read.
    for (int read = 0; read < 2; ++read) {
      EXPECT_THROW(static_cast<void>(second.drop(c.secondBeforeFailure.size()).null()),
                   std::runtime_error)
          << c.name;
      EXPECT_THROW(static_cast<void>(fields.tail().tail().null()), std::runtime_error) << c.name;
    }
  }
}

// An element that counts its live copies.
struct Tracked {
  // Counts every live object. The declared copy constructor suppresses the implicit move, so moved
  // elements are counted like copies.
  static inline long live = 0;
  int value;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  ~Tracked() { --live; }
  bool operator==(const Tracked& o) const { return value == o.value; }
};

TEST(SplitEngine, AnEndlessFieldIsScannedInFlatMemory) {
  // A reader that holds only its position in a field without end keeps a bounded
  // number of elements alive, those of the input the scan has passed included.
  const auto input = [] {
    // The values cycle through 0 to 4, so neither delimiter of 9s is ever found and the first
    // field has no end.
    return LazyList<Tracked>::unfold(0, [](int n) {
      return std::optional<std::pair<Tracked, int>>(std::in_place, Tracked(n % 5), n + 1);
    });
  };
  using Make = std::function<LazyList<LazyList<Tracked>>()>;
  const std::pair<const char*, Make> cases[] = {
      {"splitOn", [&] { return splitOn(std::vector{Tracked(9)}, input()); }},
      {"onSublist",
       [&] {
         return split(onSublist(std::vector{Tracked(9), Tracked(9)}), input());
       }},
  };
  // A baseline, so that only elements created by the cases count towards the limit.
  const long before = Tracked::live;
  for (const auto& [name, make] : cases) {
    // The list of fields is a temporary that ends with this statement, leaving field as the test's
    // only handle.
    LazyList<Tracked> field = make().head();
    auto at = field.begin();
    // Lets go of the start of the field. While it was held, every cell already passed would stay
    // alive and the count would grow with the walk.
    field = LazyList<Tracked>();
    long most = 0;
    for (int i = 0; i < 100000; ++i, ++at) {
      ASSERT_EQ(at->value, i % 5) << name;
      most = std::max(most, Tracked::live - before);
    }
    // The walk covers 100000 elements, so keeping the passed ones would far exceed this limit,
    // which still leaves room for some reading ahead.
    EXPECT_LT(most, 1000) << name;
  }
}

TEST(SplitEngine, RawChunkStream) {
  // The raw stream holds no blanks: two delimiters in a row stand side by side. Blanks come from a
  // later pass.
  EXPECT_EQ(chunks(splitInternal(Delimiter<int>::sublist({0}), L<int>({1, 0, 0, 2}))),
            "[Text [1],Delim [0],Delim [0],Text [2]]");
  EXPECT_EQ(chunks(splitInternal(Delimiter<int>::sublist({0}), L<int>({0, 1, 0}))),
            "[Delim [0],Text [1],Delim [0]]");
  // An empty delimiter would match forever at one place, so each match is followed by one element
  // of text.
  EXPECT_EQ(chunks(splitInternal(Delimiter<int>::sublist({}), L<int>({1, 2}))),
            "[Delim [],Text [1],Delim [],Text [2]]");
  EXPECT_EQ(chunks(splitInternal(Delimiter<int>::sublist({0}), L<int>({}))), "[]");
}

TEST(SplitEngine, PassesOneByOne) {
  // Only neighbouring delimiters join. The text chunk keeps 4 apart from 1 and 2.
  EXPECT_EQ(chunks(doCondense(Condense, S(C({D({1}), D({2}), T({3}), D({4})})))),
            "[Delim [1,2],Text [3],Delim [4]]");
  EXPECT_EQ(chunks(doCondense(KeepBlankFields, S(C({D({1}), D({2})})))), "[Delim [1],Delim [2]]");
  // Empty input still becomes one blank field, unless an end policy drops it later.
  EXPECT_EQ(chunks(insertBlanks(KeepBlankFields, S({}))), "[Text []]");
  EXPECT_EQ(chunks(insertBlanks(KeepBlankFields, S(C({D({0}), D({0})})))),
            "[Text [],Delim [0],Text [],Delim [0],Text []]");
  // DropBlankFields omits only the blank between the delimiters. Those at the two ends are still
  // added.
  EXPECT_EQ(chunks(insertBlanks(DropBlankFields, S(C({D({0}), D({0})})))),
            "[Text [],Delim [0],Delim [0],Text []]");
  EXPECT_EQ(chunks(insertBlanksInner(KeepBlankFields, S(C({T({1}), D({0})})))),
            "[Text [1],Delim [0],Text []]");
  EXPECT_EQ(chunks(doDrop(Drop, S(C({D({0}), T({1}), D({0}), D({0})})))), "[Text [1]]");
  EXPECT_EQ(chunks(doDrop(Keep, S(C({D({0})})))), "[Delim [0]]");
  // The first 0 joins the text after it. The last two have no text directly after them and stay
  // delimiters.
  EXPECT_EQ(chunks(mergeLeft(S(C({D({0}), T({1}), D({0}), D({0})})))),
            "[Text [0,1],Delim [0],Delim [0]]");
  // The mirror case: the first 0 has no text before it, and only the nearer of the last two joins
  // 1.
  EXPECT_EQ(chunks(mergeRight(S(C({D({0}), T({1}), D({0}), D({0})})))),
            "[Delim [0],Text [1,0],Delim [0]]");
  EXPECT_EQ(chunks(doMerge(Keep, S(C({D({0}), T({1})})))), "[Delim [0],Text [1]]");
  // At most one blank goes, so the second one stays.
  EXPECT_EQ(chunks(dropInitial(DropBlank, S(C({T({}), T({})})))), "[Text []]");
  // An empty delimiter at the front is not a blank, and the blank behind it is out of reach.
  EXPECT_EQ(chunks(dropInitial(DropBlank, S(C({D({}), T({})})))), "[Delim [],Text []]");
  EXPECT_EQ(chunks(dropFinal(DropBlank, S(C({T({}), T({})})))), "[Text []]");
  EXPECT_EQ(chunks(dropFinal(DropBlank, S({}))), "[]");
  EXPECT_EQ(chunks(dropFinal(KeepBlank, S(C({T({})})))), "[Text []]");
  const auto s = record({0}, KeepRight, DropBlankFields, DropBlank, DropBlank);
  // With blanks added the stream is [], 0, 0, [1], 0, []. Merging right turns the first blank into
  // [0] and the text into [1, 0], and then the final blank is dropped. Merging has to come before
  // the ends are dropped, or the first blank would be gone before it could take its 0.
  EXPECT_EQ(chunks(postProcess(s, S(C({D({0}), D({0}), T({1}), D({0})})))),
            "[Text [0],Delim [0],Text [1,0]]");
}

TEST(SplitEngine, FirstFieldOfEndlessInputReadsOnlyUpToItsDelimiter) {
  Counting input;
  const auto fields = splitWhen([](int x) { return x % 5 == 0; }, input.list());
  const LazyList<int>& first = fields.head();
  EXPECT_EQ(first.head(), 1);
  EXPECT_EQ(*input.pulls, 1);  // the first element is delivered as soon as it is read
  EXPECT_EQ(first.toVector(), (std::vector{1, 2, 3, 4}));
  EXPECT_EQ(*input.pulls, 5);  // ... and the field ends at the delimiter, element 5
  EXPECT_EQ(fields.tail().head().toVector(), (std::vector{6, 7, 8, 9}));
  // Elements 6 to 9 and the delimiter 10. The second field resumes where the first stopped and
  // reads nothing twice.
  EXPECT_EQ(*input.pulls, 10);

  Counting pair;
  const auto bySublist = splitOn({5, 6}, pair.list());
  EXPECT_EQ(bySublist.head().toVector(), (std::vector{1, 2, 3, 4}));
  EXPECT_EQ(*pair.pulls, 6);  // the two-element match at 5 reads 6 too

  Counting merged;
  const auto keptRight =
      split(keepDelimsR(whenElt<int>([](int x) { return x % 5 == 0; })), merged.list());
  EXPECT_EQ(keptRight.head().head(), 1);
  EXPECT_EQ(*merged.pulls, 1);  // a field that takes its delimiter still starts at once
  EXPECT_EQ(keptRight.head().toVector(), (std::vector{1, 2, 3, 4, 5}));
  EXPECT_EQ(keptRight.tail().head().toVector(), (std::vector{6, 7, 8, 9, 10}));
}

TEST(SplitEngine, EndlessFieldWithoutDelimiterIsReadElementByElement) {
  Counting input;
  const auto fields = splitOn({0}, input.list());
  EXPECT_EQ(fields.head().take(1000).toVector().back(), 1000);
  // A one-element delimiter needs no look-ahead, so reading 1000 elements pulls exactly 1000.
  EXPECT_EQ(*input.pulls, 1000);
  Counting words;
  const auto ws = wordsBy([](int x) { return x % 3 == 0; }, words.list());
  // The list of words has no end either, so take bounds it before it is read back.
  EXPECT_EQ(toVectors(LazyList<LazyList<int>>(ws).take(3)), (Fields{{1, 2}, {4, 5}, {7, 8}}));
}

TEST(SplitEngine, InputReadBeforeTheSplitGivesTheSameFields) {
  // Cells the input has computed already are scanned ahead of the reader: fields of
  // every length around the scan's batch size, over inputs read in part beforehand.
  std::mt19937 rng(7);
  std::vector<int> xs;
  for (int field = 0; field < 60; ++field) {
    // Every third field is empty, which also puts a blank first. The others have 0 to 99 elements.
    const int length = field % 3 == 0 ? 0 : static_cast<int>(rng() % 100);
    // Values run from 1 to 9, so 0 occurs only as the delimiter.
    for (int i = 0; i < length; ++i) xs.push_back(1 + static_cast<int>(rng() % 9));
    xs.push_back(0);
  }
  xs.push_back(5);
  const Fields expected = split(onSublist(std::vector{0}), xs);
  // From nothing read, through one cell and part of the input, to all of it.
  for (std::size_t read :
       {std::size_t{0}, std::size_t{1}, std::size_t{33}, xs.size() / 2, xs.size()}) {
    const LazyList<int> input = L(xs);
    // Forces that many cells of input before it is split.
    EXPECT_EQ(input.take(read).toVector().size(), read);
    EXPECT_EQ(toVectors(splitOn({0}, input)), splitOn(std::vector{0}, xs)) << read;
    EXPECT_EQ(toVectors(split(onSublist(std::vector{0}), input)), expected) << read;
    EXPECT_EQ(toVectors(wordsBy([](int x) { return x == 0; }, input)),
              wordsBy([](int x) { return x == 0; }, xs))
        << read;
  }
}

TEST(SplitEngine, LongInputsNeedNoDeepStack) {
  // A walk that keeps only its current field, as a streaming reader would.
  const auto countBlank = [](LazyList<LazyList<int>> fields) {
    std::size_t blank = 0, total = 0;
    // step gives a null pointer at the end of the list, which ends the loop.
    while (const auto* n = fields.step()) {
      blank += n->head.null() ? 1 : 0;
      ++total;
      // n points into the list held by fields, so its tail is copied before the assignment lets
      // the old cell go. n is not used after that.
      fields = LazyList<LazyList<int>>(n->tail);
    }
    return std::pair{blank, total};
  };
  std::vector<int> xs(60000, 1);
  for (std::size_t i = 0; i < xs.size(); i += 3) xs[i] = 0;
  // Zeros at 0, 3, 6 and so on make 20000 delimiters. Only the field before the first is blank,
  // and the total is one more than the delimiters.
  EXPECT_EQ(countBlank(splitOn({0}, L(xs))), (std::pair<std::size_t, std::size_t>{1, 20001}));
  const std::vector<int> zeros(15000, 0);
  // All 15000 delimiters must be skipped before the list is known to be empty.
  EXPECT_TRUE(wordsBy([](int x) { return x == 0; }, L(zeros)).null());
  // The zeros condense into one delimiter field, which comes second, after the initial blank.
  EXPECT_EQ(split(condense(onSublist(std::vector{0})), L(zeros)).tail().head().toVector().size(),
            zeros.size());
  const std::vector<int> ones(30000, 1);
  EXPECT_EQ(splitOn({0}, L(ones)).head().toVector().size(), ones.size());
}

}  // namespace
