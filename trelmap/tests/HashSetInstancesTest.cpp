// Hash sets as values: structural equality, ordering and hashing that do not depend
// on how a set was built, the folds and their empty-structure errors, the union
// monoid, and the text form "fromList [...]" with its reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "SetFixture.hpp"

using namespace Data::HashSet::Internal;
using fixture::Id;
using fixture::ids;
using fixture::IdSet;
using fixture::idSet;
using fixture::key;
using fixture::KeySet;
using fixture::keySet;
using fixture::tags;

namespace {

// ---------------------------------------------------------------------------
// Route independence
// ---------------------------------------------------------------------------

// The same elements reached by different sequences of operations give sets that
// are ==, compare equal and hash alike, although buckets list their elements in the
// order each route left them.
TEST(HashSetRoutes, SameElementsAreEqualWhateverTheRoute) {
  // The fixed seed repeats the same trials on a given standard library, so the trial number in a
  // failure message leads back to one set of inputs.
  std::mt19937 rng(4107);
  bool sawOtherOrder = false;
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<int> universe(300);
    for (int i = 0; i < 300; ++i) universe[i] = i;
    std::shuffle(universe.begin(), universe.end(), rng);
    // The bound 120 keeps the later slices in range: target takes [0, n), extraA the next 40 and
    // extraB the 40 after that, so at most 200 of the 300 ids are used. The universe is a
    // permutation, so the three slices share no id. A draw of n = 0 covers the empty target.
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 120)(rng);
    const std::vector<int> target(universe.begin(), universe.begin() + n);
    const std::vector<int> extraA(universe.begin() + n, universe.begin() + n + 40);
    const std::vector<int> extraB(universe.begin() + n + 40, universe.begin() + n + 80);
    // Takes xs by value, so the caller's vector keeps its order while the joined copy is shuffled.
    // Each call draws a new order from rng.
    auto with = [&](std::vector<int> xs, const std::vector<int>& more) {
      xs.insert(xs.end(), more.begin(), more.end());
      std::shuffle(xs.begin(), xs.end(), rng);
      return xs;
    };
    const std::unordered_set<int> inTarget(target.begin(), target.end());

    std::vector<int> reversed(target.rbegin(), target.rend());
    IdSet viaDeletes;
    // Inserts from a named set and then deletes from a moved one, so both ways of passing the set
    // are used. The extras are disjoint from the target, so deleting them leaves exactly the
    // target.
    for (int i : with(target, extraA)) viaDeletes = insert(Id{i}, viaDeletes);
    for (int i : extraA) viaDeletes = delete_(Id{i}, std::move(viaDeletes));
    // The halves overlap but still cover the target, since n / 3 <= n / 2. With n = 120 they are
    // positions 0 to 59 and 40 to 119, so 20 elements occur in both.
    const std::vector<int> firstHalf(target.begin(), target.begin() + n / 2);
    const std::vector<int> secondHalf(target.begin() + n / 3, target.end());
    std::vector<Id> preimages;  // id and id + 1000 both map to id
    for (int i : target) {
      preimages.push_back(Id{i + 1000});
      // Odd ids get a second preimage, so map has to merge equal images: 1007 and 7 both become 7.
      // Ids stay below 300, so the remainder by 1000 recovers them exactly.
      if (i % 2) preimages.push_back(Id{i});
    }
    std::shuffle(preimages.begin(), preimages.end(), rng);

    const IdSet reference = idSet(target);
    // Every route must end with exactly the target's elements. The intersection does so because
    // extraA and extraB are disjoint, which leaves the target as the common part.
    const std::vector<std::pair<const char*, IdSet>> routes = {
        {"fromList reversed", idSet(reversed)},
        {"inserts then deletes", viaDeletes},
        {"union of overlapping halves", union_(idSet(secondHalf), idSet(firstHalf))},
        {"intersection", intersection(idSet(with(target, extraA)), idSet(with(target, extraB)))},
        {"filter", filter([&](const Id& x) { return inTarget.count(x.id) > 0; },
                          idSet(with(target, extraB)))},
        {"map", map([](const Id& x) { return Id{x.id % 1000}; }, fromList(preimages))},
        {"difference", difference(idSet(with(target, extraA)), idSet(extraA))},
        {"unions", unions(std::vector{idSet(firstHalf), IdSet(), idSet(reversed)})},
    };
    for (const auto& [name, s] : routes) {
      // Equality is asked from both sides because the two operands may list a bucket differently,
      // and the result must not depend on which of them is walked first.
      ASSERT_TRUE(s == reference) << name << ", trial " << trial;
      ASSERT_TRUE(reference == s) << name;
      ASSERT_EQ(s <=> reference, std::strong_ordering::equal) << name;
      ASSERT_EQ(hash(s), hash(reference)) << name;
      ASSERT_EQ(hashWithSalt(-7, s), hashWithSalt(-7, reference)) << name;
      ASSERT_EQ(std::hash<IdSet>{}(s), std::hash<IdSet>{}(reference)) << name;
      // Compares the unsorted listings. One difference in any trial is enough to show that the
      // equalities were tested on sets with unlike internal order.
      sawOtherOrder = sawOtherOrder || ids(s) != ids(reference);
    }
    // Needs a first element to delete, so an empty target is skipped. Comparing 0 with an ordering
    // reverses it, less becoming greater, so the last check states that swapping the operands
    // swaps the answer.
    if (n > 0) {
      const IdSet fewer = delete_(Id{target[0]}, reference);
      EXPECT_FALSE(fewer == reference);
      EXPECT_NE(fewer <=> reference, std::strong_ordering::equal);
      EXPECT_EQ(fewer <=> reference, 0 <=> (reference <=> fewer));
    }
  }
  // Some routes left buckets in another order, so the equalities above ignored it.
  EXPECT_TRUE(sawOtherOrder);
}

TEST(HashSetRoutes, BucketOrderChangesNeitherEqualityNorHash) {
  // Both keys have hash 0x21 but different ids, so they share one bucket, and the order of
  // insertion decides how that bucket is listed.
  const auto a = key(0x21, 1, "a"), c = key(0x21, 2, "c");
  const KeySet ac = keySet({a, c}), ca = keySet({c, a});
  // Without this precondition the checks below could pass on two identically ordered buckets and
  // prove nothing.
  ASSERT_NE(tags(ac), tags(ca));
  EXPECT_TRUE(ac == ca);
  EXPECT_EQ(compare(ac, ca), std::strong_ordering::equal);
  EXPECT_EQ(hash(ac), hash(ca));
  // Hashes by id alone. Because the lifted hash must agree for [a, c] and [c, a], the elements of
  // a bucket have to be combined in a way that ignores their order.
  auto byId = [](std::int64_t s, const fixture::Key& k) { return support::hashWithSalt(s, k.id); };
  EXPECT_EQ(liftHashWithSalt(byId, 3, ac), liftHashWithSalt(byId, 3, ca));
  // liftEq compares with the caller's equality: tags tell the two a's apart.
  const KeySet b = keySet({key(0x21, 1, "b"), c});
  auto sameTag = [](const fixture::Key& x, const fixture::Key& y) { return x.tag == y.tag; };
  // Keys compare equal when their ids match, whatever their tags. The sets are therefore ==, while
  // sameTag finds no partner for "a" among "b" and "c".
  EXPECT_TRUE(ac == b);
  EXPECT_FALSE(liftEq(sameTag, ac, b));
  // The tags match here but their positions do not, so liftEq has to look for a partner anywhere
  // in the bucket instead of comparing slot by slot.
  EXPECT_TRUE(liftEq(sameTag, ac, ca));
}

// ---------------------------------------------------------------------------
// Ordering
// ---------------------------------------------------------------------------

TEST(HashSetOrder, CompareFollowsTheTrieNotTheElements) {
  // Three ids under one hash allow buckets of two and three elements to be built. The other hashes
  // in the table produce lone leaves and branches.
  const auto a = key(0x21, 1, "a"), c = key(0x21, 2, "c"), d = key(0x21, 3, "d");
  struct Case {
    const char* name;
    KeySet left, right;
    std::strong_ordering expected;
  };
  // The values are picked so that a simpler rule would give another answer. Read as signed,
  // 0x8000000000000001 would be negative and come before 1. The leaf 0x41 precedes a bucket of the
  // smaller hash 0x21. Buckets [c, a] and [a, d] hold ids 2, 1 and 1, 3: slot by slot the left
  // would be greater, but sorted, 1, 2 comes before 1, 3.
  const std::vector<Case> cases = {
      {"empty before anything", KeySet(), keySet({a}), std::strong_ordering::less},
      {"two empties", KeySet(), KeySet(), std::strong_ordering::equal},
      {"leaves by hash, unsigned", keySet({key(0x8000000000000001, 0)}), keySet({key(0x1, 9)}),
       std::strong_ordering::greater},
      {"leaves of one hash by element", keySet({key(5, 1)}), keySet({key(5, 2)}),
       std::strong_ordering::less},
      {"a leaf before a bucket, whatever the hashes", keySet({key(0x41, 7)}), keySet({a, c}),
       std::strong_ordering::less},
      {"buckets by size", keySet({a, c}), keySet({a, c, d}), std::strong_ordering::less},
      {"buckets as multisets", keySet({c, a}), keySet({a, d}), std::strong_ordering::less},
      {"a sequence that ends first", keySet({key(1, 1)}), keySet({key(1, 1), key(2, 2)}),
       std::strong_ordering::less},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(compare(tc.left, tc.right), tc.expected) << tc.name;
    // The swapped call must give the mirrored result: 0 <=> less is greater, and equal stays
    // equal.
    EXPECT_EQ(compare(tc.right, tc.left), 0 <=> tc.expected) << tc.name;
  }
  // liftCompare takes the caller's element order.
  auto reversed = [](const fixture::Key& x, const fixture::Key& y) { return y.id <=> x.id; };
  // The natural order puts id 1 before id 2. The reversed comparison evaluates 2 <=> 1, hence
  // greater, which shows that the element order comes from the argument.
  EXPECT_EQ(liftCompare(reversed, keySet({key(5, 1)}), keySet({key(5, 2)})),
            std::strong_ordering::greater);
  // max and min: of two equal sets, max gives the second and min the first.
  const KeySet one = keySet({a}), other = keySet({key(0x21, 1, "b")});
  EXPECT_TRUE(ptrEq(max(one, other), other));
  EXPECT_TRUE(ptrEq(min(one, other), one));
  // Here the operands differ: the bucket {a, c} orders after the lone leaf {a}, so max and min
  // must pick different sets.
  const KeySet big = keySet({a, c});
  EXPECT_TRUE(ptrEq(max(big, one), big));
  EXPECT_TRUE(ptrEq(min(big, one), one));
}

// ---------------------------------------------------------------------------
// Folds
// ---------------------------------------------------------------------------

TEST(HashSetFolds, FoldsVisitTheElementsInTrieOrder) {
  // Trie order reads the hash five bits at a time from the low end. 0x21 starts with chunk 1,
  // while 0x3 and 0x43 both start with 3 and are separated by their second chunks, 0 and 2. That
  // gives the bucket first, in insertion order d, a, then e, then x.
  const KeySet s =
      keySet({key(0x43, 9, "x"), key(0x21, 3, "d"), key(0x21, 1, "a"), key(0x3, 7, "e")});
  const std::vector<std::string> order = tags(s);
  ASSERT_EQ(order, (std::vector<std::string>{"d", "a", "e", "x"}));
  using Tags = std::vector<std::string>;
  auto cons = [](const fixture::Key& k, const support::Lazy<Tags>& rest) {
    Tags out{k.tag};
    // Dereferencing rest is what forces the remainder of the fold, so this step, which uses it
    // each time, walks the whole set.
    out.insert(out.end(), rest->begin(), rest->end());
    return out;
  };
  // Puts the new tag in front of the accumulated ones. A left fold that meets d, a, e, x in that
  // order therefore ends with x, e, a, d.
  auto snoc = [](const support::Lazy<Tags>& acc, const fixture::Key& k) {
    Tags out{k.tag};
    out.insert(out.end(), acc->begin(), acc->end());
    return out;
  };
  EXPECT_EQ(foldr(cons, Tags{}, s), order);
  EXPECT_EQ(foldl(snoc, Tags{}, s), Tags(order.rbegin(), order.rend()));
  std::vector<std::string> calls;
  // Records the order of the calls as well as the result. The strict right fold starts at the last
  // element, so "." grows to ".x", ".xe", ".xea" and ".xead".
  auto strictR = [&](const fixture::Key& k, std::string acc) {
    calls.push_back(k.tag);
    return acc + k.tag;
  };
  EXPECT_EQ(foldrStrict(strictR, std::string("."), s), ".xead");
  EXPECT_EQ(calls, (Tags{"x", "e", "a", "d"}));
  EXPECT_EQ(foldlStrict([](std::string acc, const fixture::Key& k) { return acc + k.tag; },
                        std::string("."), s),
            ".daex");
  EXPECT_EQ(foldMap([](const fixture::Key& k) { return k.tag; }, s), "daex");
  EXPECT_EQ(foldMapStrict([](const fixture::Key& k) { return k.tag; }, s), "daex");
  // With no starting value, the last element x is the first accumulator, and the tags are put in
  // front of it: "ex", "aex", "daex". The hash and id of the built keys play no part in the result
  // checked.
  EXPECT_EQ(foldr1([](const fixture::Key& k,
                      const fixture::Key& acc) { return key(0, acc.id, k.tag + acc.tag); },
                   s)
                .tag,
            "daex");
  // The mirror image: the first element d is the initial accumulator and later tags are appended,
  // "da", "dae", "daex".
  EXPECT_EQ(foldl1([](const fixture::Key& acc,
                      const fixture::Key& k) { return key(0, acc.id, acc.tag + k.tag); },
                   s)
                .tag,
            "daex");
}

TEST(HashSetFolds, LazyRightFoldStopsWhereTheStepIgnoresTheRest) {
  const IdSet s = idSet({1, 2, 3, 4, 5, 6, 7, 8});
  int calls = 0;
  // The step never dereferences its second argument, so the fold has no reason to go past the
  // first element. The start value -1 would be the result only for an empty set.
  const int first = foldr(
      [&](const Id& x, const support::Lazy<int>&) {
        ++calls;
        return x.id;
      },
      -1, s);
  EXPECT_EQ(first, ids(s).front());
  // This count, rather than the returned value, is the proof of laziness: a fold that visited all
  // eight elements could still return the first id.
  EXPECT_EQ(calls, 1);
}

TEST(HashSetFolds, EmptyStructuresAndTies) {
  using Run = std::function<void()>;
  const KeySet none;
  // The calls are wrapped in functions so that each one runs inside the try block below. The
  // expected text names the operation, which ties every error to its own fold.
  const std::vector<std::pair<Run, std::string>> failing = {
      {[&] { (void)foldr1([](const fixture::Key& k, const fixture::Key&) { return k; }, none); },
       "foldr1: empty structure"},
      {[&] { (void)foldl1([](const fixture::Key& k, const fixture::Key&) { return k; }, none); },
       "foldl1: empty structure"},
      {[&] { (void)maximum(none); }, "maximum: empty structure"},
      {[&] { (void)minimum(none); }, "minimum: empty structure"},
  };
  for (const auto& [run, message] : failing) {
    try {
      run();
      // Reached only when the call returned without throwing. An exception of another type is not
      // caught here and fails the test by itself.
      ADD_FAILURE() << "no error for " << message;
    } catch (const support::FatalError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // Equal greatest (and least) elements: the first in trie order is returned.
  const KeySet ties =
      keySet({key(0x2, 5, "q"), key(0x1, 5, "p"), key(0x3, 1, "r"), key(0x4, 1, "s")});
  // Trie order is p, q, r, s by hashes 1 to 4, although q was inserted before p. The result p
  // therefore shows that insertion order does not settle the tie.
  EXPECT_EQ(maximum(ties).tag, "p");
  EXPECT_EQ(minimum(ties).tag, "r");
  // elem scans with ==, never hashing: an equal element of another hash is found.
  EXPECT_TRUE(elem(key(0x99, 5, "z"), ties));
  // This key has the same hash as p but an id that no element holds, so a matching hash alone does
  // not count as a match.
  EXPECT_FALSE(elem(key(0x1, 6), ties));
  // One element: foldr1 and foldl1 return it without calling f.
  const KeySet one = keySet({key(0x2, 5, "q")});
  // Throwing makes a single unwanted call fail the test, which checking the returned tag alone
  // might not reveal.
  auto never = [](const fixture::Key&, const fixture::Key&) -> fixture::Key {
    throw std::logic_error("called");
  };
  EXPECT_EQ(foldr1(never, one).tag, "q");
  EXPECT_EQ(foldl1(never, one).tag, "q");
  // sum and product start from 0 and 1.
  EXPECT_EQ(sum(HashSet<int>()), 0);
  EXPECT_EQ(product(HashSet<int>()), 1);
  EXPECT_EQ(sum(fromList({1, 2, 3, 4})), 10);
  EXPECT_EQ(product(fromList({1, 2, 3, 4})), 24);
  using Fold = support::Foldable<HashSet<int>>;
  // The repeated 7 is stored once, so the length counts two distinct elements, not three inputs.
  EXPECT_EQ(Fold::length(fromList({7, 8, 7})), 2);
  EXPECT_TRUE(Fold::null(HashSet<int>()));
  EXPECT_EQ(
      Fold::foldr([](int x, const support::Lazy<int>& r) { return x + *r; }, 0, fromList({1, 2})),
      3);
}

// ---------------------------------------------------------------------------
// The monoid
// ---------------------------------------------------------------------------

TEST(HashSetMonoid, UnionWithTheEmptySetAsIdentity) {
  const auto a = key(0x21, 1, "a"), b = key(0x21, 1, "b"), c = key(0x21, 2, "c"),
             x = key(0x43, 9, "x");
  // a and b are equal but carry different tags, so the results show whose element stayed. c shares
  // their hash and turns a leaf into a bucket on union, while x lives in another branch.
  const KeySet s1 = keySet({a}), s2 = keySet({b, x}), s3 = keySet({c});
  // mconcat nests to the right: s1 ∪ (s2 ∪ s3), the leaf a meeting the bucket [b, c].
  EXPECT_EQ(tags(mconcat(std::vector{s1, s2, s3})), (std::vector<std::string>{"a", "c", "x"}));
  EXPECT_TRUE(null(mconcat(std::vector<KeySet>{})));
  // ptrEq demands more than equal contents: with nothing to append, the first set itself comes
  // back.
  EXPECT_TRUE(ptrEq(sconcat(s2, std::vector<KeySet>{}), s2));
  EXPECT_EQ(tags(sconcat(s1, std::vector{s2, s3})), (std::vector<std::string>{"a", "c", "x"}));
  // A set united with itself gains nothing, so a positive count returns the set given and zero
  // returns the empty one. Negative counts are refused with an error.
  EXPECT_TRUE(ptrEq(stimes(3, s2), s2));
  EXPECT_TRUE(null(stimes(0, s2)));
  try {
    (void)stimes(-1, s2);
    ADD_FAILURE() << "negative count accepted";
  } catch (const support::FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "stimes: negative count");
  }
  using Monoid = support::Monoid<KeySet>;
  EXPECT_TRUE(null(Monoid::mempty()));
  // With the operands swapped, b's set comes first, and between two equal leaves the first set's
  // element stays.
  EXPECT_EQ(tags(Monoid::mappend(s2, s1)), (std::vector<std::string>{"b", "x"}));
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

TEST(HashSetText, ShowTable) {
  struct Case {
    std::string text, expected;
  };
  // Renders a value as it would appear at a given precedence. Parentheses begin at 11, the level
  // of a function argument, so 10 and 11 sit on either side of the boundary.
  auto at = [](int prec, const auto& s) {
    std::string out;
    support::showsPrec(out, prec, s);
    return out;
  };
  // Elements inside the brackets are written without parentheses even when negative. Characters
  // use string notation, so an empty set of them ends in "" and not [], and U+00E9 appears as its
  // decimal code, 233.
  const std::vector<Case> cases = {
      {at(0, HashSet<int>()), "fromList []"},
      {at(10, HashSet<int>()), "fromList []"},
      {at(11, HashSet<int>()), "(fromList [])"},
      {at(0, singleton(-5)), "fromList [-5]"},
      {at(11, singleton(-5)), "(fromList [-5])"},
      {at(0, singleton(std::string("a\"b"))), "fromList [\"a\\\"b\"]"},
      {at(0, singleton(U'x')), "fromList \"x\""},
      {at(0, singleton(U'\u00e9')), "fromList \"\\233\""},
      {at(0, HashSet<char32_t>()), "fromList \"\""},
      {at(0, std::vector{HashSet<int>(), singleton(1)}), "[fromList [],fromList [1]]"},
  };
  for (const auto& tc : cases) EXPECT_EQ(tc.text, tc.expected);
  // The lifted writer: the list writer given decides the whole list.
  auto count = [](std::string& out, const auto& xs) {
    out += "<" + std::to_string(std::distance(xs.begin(), xs.end())) + ">";
  };
  // Writes nothing, so whatever appears after "fromList " has to come from the list writer.
  auto unused = [](std::string&, int, int) {};
  std::string lifted;
  liftShowsPrec(unused, count, lifted, 11, fromList({4, 5}));
  EXPECT_EQ(lifted, "(fromList <2>)");
  std::string list;
  // The sets stand as list items at low precedence, so they carry no parentheses, unlike the
  // single set written at 11 just above.
  liftShowList(unused, count, list, std::vector{HashSet<int>(), fromList({4, 5})});
  EXPECT_EQ(list, "[fromList <0>,fromList <2>]");
}

TEST(HashSetText, ReadTable) {
  struct Case {
    const char* text;
    int prec;
    std::optional<std::vector<int>> elements;  // sorted; nothing: refused
    // The default of no remainder means that most rows also require the reader to consume the
    // entire text.
    std::string rest = "";
  };
  // Rows come in near pairs that fix the grammar: the bare form is read at precedence 10 but
  // refused at 11, where parentheses are required. The space before the bracket is optional, yet
  // "fromListX" is a different word and is refused. Leading blanks are skipped, while text after
  // the set is handed back with its blank.
  const std::vector<Case> cases = {
      {"fromList [1,2,1]", 0, std::vector{1, 2}},
      {"fromList []", 0, std::vector<int>{}},
      {"((fromList [3]))", 0, std::vector{3}},
      {"fromList [1]", 10, std::vector{1}},
      {"fromList [1]", 11, std::nullopt},
      {"(fromList [1])", 11, std::vector{1}},
      {"  fromList [ 1 , -2 ] rest", 0, std::vector{-2, 1}, " rest"},
      {"fromList[4]", 0, std::vector{4}},
      {"fromList ([5])", 0, std::vector{5}},
      {"fromListX [1]", 0, std::nullopt},
      {"fromList", 0, std::nullopt},
      {"fromList [1", 0, std::nullopt},
      {"fromList [1,]", 0, std::nullopt},
      {"fromList 1", 0, std::nullopt},
      {"(fromList [1]", 0, std::nullopt},
      {"[1,2]", 0, std::nullopt},
  };
  for (const auto& tc : cases) {
    const auto r = support::readsPrec<HashSet<int>>(tc.prec, tc.text);
    ASSERT_EQ(r.has_value(), tc.elements.has_value()) << tc.text;
    // A refusal was expected if this point is reached without a value, since the assertion above
    // compared the two states. There is no result to dereference.
    if (!r) continue;
    std::vector<int> got(begin(r->first), end(r->first));
    // Iteration follows the trie rather than numeric order, so the listing is sorted before
    // comparison. Duplicates are not removed, so an element stored twice would still show.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, *tc.elements) << tc.text;
    EXPECT_EQ(r->second, tc.rest) << tc.text;
  }
  // Characters read from a string literal or a list of character literals.
  const auto chars = support::read<HashSet<char32_t>>("fromList \"aba\"");
  // Must precede the dereference below. It also keeps the later comparison of two read results
  // from passing because both were refused.
  ASSERT_TRUE(chars);
  EXPECT_TRUE(*chars == fromList({U'a', U'b'}));
  EXPECT_TRUE(support::read<HashSet<char32_t>>("fromList ['b', 'a']") == chars);
  // Lists of sets.
  const auto sets = support::read<std::vector<HashSet<int>>>(" [ fromList [1] , (fromList []) ]");
  ASSERT_TRUE(sets);
  // Stops the test before the indexing below if an item was lost. The second item also shows that
  // redundant parentheses are accepted inside a list.
  ASSERT_EQ(sets->size(), 2u);
  EXPECT_TRUE((*sets)[0] == singleton(1));
  EXPECT_TRUE(null((*sets)[1]));
}

// What show writes, read reads back as an equal set, at any precedence.
TEST(HashSetText, RandomShowThenReadRoundTrip) {
  std::mt19937 rng(107);
  // Counts from 0 include empty sets, and precedences 0 to 11 cover text both without and with the
  // outer parentheses.
  std::uniform_int_distribution<int> count(0, 40), prec(0, 11);
  std::uniform_int_distribution<std::int64_t> number(-1000000, 1000000);
  // Code points that exercise escapes: digits after numeric escapes, \SO before H,
  // quotes, backslashes, controls and characters beyond ASCII.
  const std::vector<char32_t> alphabet = {U'a',      U'H',          U'1',  U'"',    U'\'',
                                          U'\\',     U'\x0e',       U'\n', U'\x7f', U'\u00e9',
                                          U'\u4e2d', U'\U0001F600', U' '};
  // The distribution includes its upper bound, hence the size minus one.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  auto roundTrip = [&](const auto& s) {
    using Set = std::remove_cvref_t<decltype(s)>;
    // One precedence serves both directions. Text written at 0 has no parentheses and would be
    // refused if it were read at 11.
    const int p = prec(rng);
    std::string text;
    support::showsPrec(text, p, s);
    const auto back = support::readsPrec<Set>(p, text);
    ASSERT_TRUE(back) << text;
    EXPECT_TRUE(back->first == s) << text;
    // Leftover text would mean that the reader stopped early, for instance at a quote inside a
    // string that it took for the closing one.
    EXPECT_TRUE(back->second.empty()) << text;
  };
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::int64_t> numbers;
    std::vector<std::string> strings;
    std::vector<char32_t> chars;
    for (int n = count(rng); n > 0; --n) {
      numbers.push_back(number(rng));
      std::string str;
      // The remainder by 6 limits strings to five code points and also yields empty ones. Strings
      // hold UTF-8, so each code point is encoded, whereas the character set below stores it
      // directly.
      for (int k = count(rng) % 6; k > 0; --k) support::appendUtf8(str, alphabet[pick(rng)]);
      strings.push_back(str);
      chars.push_back(alphabet[pick(rng)]);
    }
    roundTrip(fromList(numbers));
    roundTrip(fromList(strings));
    // With 13 code points to draw from, longer inputs repeat characters, so this also covers
    // building from duplicates.
    roundTrip(fromList(chars));
  }
}

// fromListN ignores its count.
TEST(HashSetText, FromListNIgnoresTheCount) {
  // Holds two distinct values among three entries, so 7 is too large a count and 0 too small: the
  // one must not pad the set or refuse it, the other must not cut it short.
  const std::vector<int> xs{3, 1, 3};
  EXPECT_TRUE(fromListN(7, xs) == fromList(xs));
  EXPECT_EQ(size(fromListN(0, xs)), 2);
}

}  // namespace
