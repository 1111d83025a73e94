// The finite sequence (std::vector), the step-function streams and bundles, and the
// boxed vector: worked examples in one table, then what each reads and when.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Data/Crosswalk.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using fixture::showValue;
using support::Lazy;
using support::Vector;

// The three handlers go in the order This, That, These, and exactly one runs.
std::string showThese(const These<int, int>& t) {
  return t.these(
      [](int a) { return "This " + std::to_string(a); },
      [](int b) { return "That " + std::to_string(b); },
      [](int a, int b) { return "These " + std::to_string(a) + " " + std::to_string(b); });
}
std::string showElement(const These<int, int>& t) { return showThese(t); }
std::string showElement(const std::string& s) { return s; }
// Declared ahead of the Lazy overload, whose call on a plain element such as int has to find it;
// the definition follows below.
template <class T>
std::string showElement(const T& x);
// Forces the cell and dispatches again on its content, so a deferred These still reaches
// showThese.
template <class T>
std::string showElement(const Lazy<T>& x) {
  return showElement(x.force());
}
template <class T>
std::string showElement(const T& x) {
  return showValue(x);
}
template <class Range>
std::string showAll(const Range& xs) {
  std::string out = "[";
  // The text starts as "[", so a size above 1 means an element is already there and a separator is
  // due.
  for (const auto& x : xs) out += (out.size() > 1 ? ", " : "") + showElement(x);
  return out + "]";
}
// More specialised than the Range overload, so a Vector picks this one and is walked by length and
// index.
template <class T>
std::string showAll(const Vector<T>& v) {
  std::string out = "[";
  for (std::int64_t i = 0; i < v.length(); ++i)
    out += (i > 0 ? ", " : "") + showElement(v.index(i));
  return out + "]";
}

// A context whose actions carry how many steps of the streams that tick they took.
struct CountingContext {
  template <class X>
  using Action = std::pair<X, std::int64_t>;
  template <class X>
  static Action<X> pure(X x) {
    // Zero ticks, so a pure action adds nothing to the sum bind keeps.
    return {std::move(x), 0};
  }
  template <class X, class K>
  static auto bind(Action<X> m, K k) {
    // Runs the continuation on the value and adds the earlier ticks to its own: a step of 1 tick
    // followed by one of 1 tick carries 2. Dropping the addition would lose the count of all but
    // the last step.
    auto r = k(std::move(m.first));
    r.second += m.second;
    return r;
  }
};

template <class M, class S>
auto lift(S step, std::int64_t ticks) {
  // The two branches return different types, so the choice has to be made at compile time; the
  // context without a counter gets the bare step.
  if constexpr (std::is_same_v<M, CountingContext>)
    return std::pair(std::move(step), ticks);
  else
    return step;
}

// The stream of xs (endless 0, 1, 2, ... when `endless`), with a Skip before each
// element when `skips`; every state it is stepped at goes to *log, and each step ticks.
template <class M>
auto source(std::vector<int> xs, std::shared_ptr<std::vector<std::int64_t>> log, bool skips = false,
            bool endless = false) {
  using St = Step<int, std::int64_t>;
  // The state is a plain counter from 0. The elements are captured by copy, while the log is a
  // shared pointer, so a test sees what each copy of the stream records.
  return makeStream<M, int>(
      [=](std::int64_t s) {
        // Logged before any decision, so the step that answers Done is recorded as well.
        log->push_back(s);
        // With skips, state 2k is the Skip before element k and state 2k+1 yields it: {4, 5} steps
        // through 0 Skip, 1 yields 4, 2 Skip, 3 yields 5, 4 Done.
        const std::int64_t k = skips ? s / 2 : s;
        // Tested before the Skip case, so an even state past the end answers Done instead of
        // skipping on. An endless source passes by this test, which lets xs be empty.
        if (!endless && k >= static_cast<std::int64_t>(xs.size())) return lift<M>(St::Done(), 1);
        if (skips && s % 2 == 0) return lift<M>(St::Skip(s + 1), 1);
        const int x = endless ? static_cast<int>(k) : xs[static_cast<std::size_t>(k)];
        return lift<M>(St::Yield(x, s + 1), 1);
      },
      std::int64_t{0});
}

template <class M, class X>
auto unwrap(X r) {
  // Brings both contexts to a pair of step and ticks, so drain needs one loop only; without a
  // counter the ticks are 0.
  if constexpr (std::is_same_v<M, CountingContext>)
    return r;
  else
    return std::pair(std::move(r), std::int64_t{0});
}

// The step pattern ("S", "Y", "D" per step), the elements shown, and the ticks taken,
// for at most `limit` elements.
struct Drained {
  std::string pattern, elements;
  std::int64_t ticks = 0;
};
template <class Str>
Drained drain(const Str& s, int limit = 1 << 20) {
  using M = typename Str::context;
  Drained d;
  // A copy of the start state: draining leaves the stream itself unchanged, so it can be drained
  // again.
  auto st = s.start;
  int taken = 0;
  std::vector<std::string> shown;
  // The limit counts yielded elements; a Skip doesn't use it up.
  while (taken < limit) {
    auto [r, ticks] = unwrap<M>(s.step(st));
    d.ticks += ticks;
    // Leaves before the state is read, since a finished stream has no next one.
    if (r.isDone()) {
      d.pattern += "D";
      break;
    }
    d.pattern += r.isYield() ? "Y" : "S";
    if (r.isYield()) {
      d.elements += (taken > 0 ? ", " : "") + showElement(*r.element);
      ++taken;
    }
    // Yield and Skip both carry the state to go on from.
    st = *r.state;
  }
  d.elements = "[" + d.elements + "]";
  return d;
}

// The fixed parameter type lets a call pass a braced list, even an empty one, which the template
// align couldn't deduce from.
Vector<int> vec(std::vector<int> xs) { return Vector<int>::fromList(xs); }
std::vector<int> seq(std::vector<int> xs) { return xs; }

const auto tag = [](const These<int, int>& t) { return showThese(t); };
const auto positioned = [](std::int64_t i, const These<int, int>& t) {
  return std::to_string(i) + ":" + showThese(t);
};

TEST(SequenceVector, Examples) {
  using Ctx = IdentityContext;
  auto log = std::make_shared<std::vector<std::int64_t>>();
  auto s = [&](std::vector<int> xs, bool skips = false) { return source<Ctx>(xs, log, skips); };
  // Starts at offset 2 and takes 3 elements, giving 1, 2, 3; the rows using it fail if an offset
  // is ignored and the leading zeros are read.
  auto sliced = vec({0, 0, 1, 2, 3}).slice(2, 3);
  // In the stream rows, "SYSYSYSD" for {1, 2, 3} against {10} reads as: S takes an element of the
  // first stream, Y pairs it or yields it alone, three times over; then S notes the first stream's
  // end and D the second's. With the longer stream second, its remaining elements follow directly,
  // hence "SYSYYD".
  struct Row {
    std::string got, want;
  } rows[] = {
      // sequences
      {showAll(align(seq({}), seq({}))), "[]"},
      {showAll(align(seq({1, 2, 3}), seq({10, 20, 30, 40, 50}))),
       "[These 1 10, These 2 20, These 3 30, That 40, That 50]"},
      {showAll(ialignWith(positioned, seq({1, 2, 3}), seq({10, 20, 30, 40, 50}))),
       "[0:These 1 10, 1:These 2 20, 2:These 3 30, 3:That 40, 4:That 50]"},
      {showAll(alignWith(tag, seq({1, 2, 3, 4, 5}), seq({10}))),
       "[These 1 10, This 2, This 3, This 4, This 5]"},
      {showAll(zip(seq({1, 2, 3}), seq({10, 20, 30, 40, 50}))), "[(1,10), (2,20), (3,30)]"},
      {showAll(izipWith([](std::int64_t i, int a, int b) { return i * 1000 + a + b; },
                        seq({1, 2, 3}), seq({10, 20, 30, 40, 50}))),
       "[11, 1022, 2033]"},
      {showAll(unzip(std::vector{std::pair(1, 'a'), std::pair(2, 'b')}).first), "[1, 2]"},
      {showAll(nil<std::vector<int>>()), "[]"},
      // streams
      {drain(alignWith(tag, s({1, 2, 3}), s({10}))).elements, "[These 1 10, This 2, This 3]"},
      {drain(alignWith(tag, s({1, 2, 3}), s({10}))).pattern, "SYSYSYSD"},
      {drain(alignWith(tag, s({1}), s({10, 20, 30}))).elements, "[These 1 10, That 20, That 30]"},
      {drain(alignWith(tag, s({1}), s({10, 20, 30}))).pattern, "SYSYYD"},
      {drain(alignWith(tag, s({1, 2, 3}), s({10}, true))).elements, "[These 1 10, This 2, This 3]"},
      {drain(alignWith(tag, s({1, 2, 3}), s({10}, true))).pattern, "SSYSYSYSD"},
      {drain(alignWith(tag, s({1}), s({10, 20, 30}, true))).elements,
       "[These 1 10, That 20, That 30]"},
      {drain(alignWith(tag, s({1}), s({10, 20, 30}, true))).pattern, "SSYSSYSYD"},
      {drain(alignWith(tag, s({}), s({}))).pattern, "SD"},
      {drain(alignWith(tag, nilStream<Ctx, int>(), s({4, 5}))).elements, "[That 4, That 5]"},
      {drain(zip(s({1, 2, 3}), s({10, 20}))).elements, "[(1,10), (2,20)]"},
      {drain(zipWith(std::plus<>{}, s({1, 2, 3}), s({10, 20}, true))).elements, "[11, 22]"},
      // vectors
      {showAll(align(vec({}), vec({}))), "[]"},
      {showAll(align(vec({}), vec({1, 2, 3}))), "[That 1, That 2, That 3]"},
      {showAll(align(vec({1, 2, 3}), vec({10}))), "[These 1 10, This 2, This 3]"},
      {showAll(align(vec({1}), vec({10, 20}))), "[These 1 10, That 20]"},
      {showAll(align(sliced, vec({10}))), "[These 1 10, This 2, This 3]"},
      {showAll(zip(sliced, vec({10, 20, 30, 40, 50}))), "[(1,10), (2,20), (3,30)]"},
      {showAll(zip(vec({}), vec({1, 2}))), "[]"},
      {showAll(ialignWith(positioned, vec({1}), vec({10, 20, 30}))),
       "[0:These 1 10, 1:That 20, 2:That 30]"},
      {showAll(izipWith([](std::int64_t i, int a, int b) { return i * 1000 + a + b; }, sliced,
                        vec({10, 20, 30, 40}))),
       "[11, 1022, 2033]"},
      {std::to_string(align(nil<Vector<int>>(), vec({4, 5, 6, 7})).length()), "4"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.got, row.want);
}

TEST(SequenceVector, SizeHintsCombine) {
  using H = SizeHint;
  // larger bounds the length of an align, smaller that of a zip. Exact(3) with Max(5) gives Max(5)
  // and Max(3), as the second length may be anything up to 5. An unknown side leaves larger
  // unknown, yet smaller is still capped by the known side.
  struct Row {
    H a, b, larger, smaller;
  } rows[] = {
      {H::Exact(3), H::Exact(5), H::Exact(5), H::Exact(3)},
      {H::Exact(3), H::Max(5), H::Max(5), H::Max(3)},
      {H::Max(7), H::Max(2), H::Max(7), H::Max(2)},
      {H::Unknown(), H::Exact(4), H::Unknown(), H::Max(4)},
      {H::Max(4), H::Unknown(), H::Unknown(), H::Max(4)},
      {H::Unknown(), H::Unknown(), H::Unknown(), H::Unknown()},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(larger(r.a, r.b), r.larger);
    EXPECT_EQ(smaller(r.a, r.b), r.smaller);
  }
  using Ctx = IdentityContext;
  auto log = std::make_shared<std::vector<std::int64_t>>();
  // The hint is supplied by the caller beside the stream, so it has to match the number of
  // elements given.
  auto a = makeBundle<Ctx, int>(source<Ctx>({1, 2, 3}, log), H::Exact(3));
  auto b = makeBundle<Ctx, int>(source<Ctx>({1}, log), H::Exact(1));
  EXPECT_EQ(align(a, b).size, H::Exact(3));
  EXPECT_EQ(zip(a, b).size, H::Exact(1));
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((nilBundle<Ctx, int>().size), H::Exact(0));
  // Three elements come out, in agreement with the Exact(3) hint checked above.
  EXPECT_EQ(drain(align(a, b).elements).elements, "[These 1 1, This 2, This 3]");
}

// Erased streams and bundles have nil, so crosswalk can fold into them; the step
// pattern of an erased stream is the stream's own (CountingContext counts the ticks).
static_assert(IsAlign<AnyStream<IdentityContext, int>> &&
              IsAlign<AnyStream<CountingContext, int>> && IsAlign<AnyBundle<IdentityContext, int>>);
// nil has to return the erased type itself, so that a fold can start from it and keep one type
// throughout.
static_assert(std::is_same_v<decltype(nil<AnyStream<IdentityContext, int>>()),
                             AnyStream<IdentityContext, int>>);

TEST(SequenceVector, ErasedStreamsAndBundlesAlignWithNil) {
  using Ctx = CountingContext;
  using S = AnyStream<Ctx, int>;
  auto log = std::make_shared<std::vector<std::int64_t>>();
  const S empty = nil<S>();
  EXPECT_EQ(drain(empty).pattern, "D");
  const S four5 = eraseStream(source<Ctx>({4, 5}, log, true));
  const auto fromNil = alignWith(tag, empty, four5);
  static_assert(std::is_same_v<decltype(fromNil), const AnyStream<Ctx, Lazy<std::string>>>);
  // Beyond the leading Skip, the remaining "SYSYD" is exactly the pattern of the second stream.
  const Drained d = drain(fromNil);
  EXPECT_EQ(d.elements, "[That 4, That 5]");
  EXPECT_EQ(d.pattern, "SSYSYD");  // one Skip for the empty first, the second's own Skips
  const Drained unerased =
      drain(alignWith(tag, nilStream<Ctx, int>(), source<Ctx>({4, 5}, log, true)));
  EXPECT_EQ(d.pattern, unerased.pattern);
  // Equal ticks show that erasing the type adds no steps of the underlying streams.
  EXPECT_EQ(d.ticks, unerased.ticks);
  // 4+10 and 5+20; the 30 has no partner and is left out.
  EXPECT_EQ(
      drain(zipWith(std::plus<>{}, four5, eraseStream(source<Ctx>({10, 20, 30}, log)))).elements,
      "[14, 25]");

  using B = AnyBundle<IdentityContext, int>;
  const B none = nil<B>();
  EXPECT_EQ(none.size, SizeHint::Exact(0));
  EXPECT_EQ(drain(none.elements).pattern, "D");
  const auto two = eraseBundle(
      makeBundle<IdentityContext, int>(source<IdentityContext>({7, 8}, log), SizeHint::Exact(2)));
  const auto aligned = align(none, two);
  // The larger of Exact(0) and Exact(2), so the empty bundle doesn't loosen the hint.
  EXPECT_EQ(aligned.size, SizeHint::Exact(2));
  EXPECT_EQ(drain(aligned.elements).elements, "[That 7, That 8]");
}

TEST(SequenceVector, CrosswalkIntoErasedStreams) {
  using Ctx = IdentityContext;
  auto log = std::make_shared<std::vector<std::int64_t>>();
  // Each element x becomes the stream [x, 10x, ...] of length x; the result's position j
  // holds the j-th elements of the streams long enough: a ragged transpose.
  const auto g = [log](int x) {
    // For x = 3 the loop pushes 3, 30, 300.
    std::vector<int> xs;
    for (int k = 0, v = x; k < x; ++k, v *= 10) xs.push_back(v);
    return eraseStream(source<Ctx>(xs, log));
  };
  const auto rows = Data::Crosswalk::crosswalk(g, fixture::list({1, 2, 3}));
  // The streams are [1], [2, 20] and [3, 30, 300]: position 0 gathers 1, 2, 3, position 1 has 20,
  // 30, and position 2 only 300.
  EXPECT_EQ(drain(rows).elements, "[[1,2,3], [20,30], [300]]");
  // No element means no align at all: the result is nil itself, with "D" and not the "SD" of two
  // aligned empty streams.
  EXPECT_EQ(drain(Data::Crosswalk::crosswalk(g, fixture::list({}))).pattern, "D");
}

TEST(SequenceVector, StreamsStepOnlyWhatTheyNeed) {
  using Ctx = CountingContext;
  auto la = std::make_shared<std::vector<std::int64_t>>();
  auto lb = std::make_shared<std::vector<std::int64_t>>();
  // The second stream is stepped again at the state where it said Done, once per
  // further element of the first, and once more at the end.
  auto d = drain(alignWith(tag, source<Ctx>({1, 2, 3}, la), source<Ctx>({10}, lb)));
  EXPECT_EQ(d.elements, "[These 1 10, This 2, This 3]");
  // State 0 yields 10; state 1 answers Done for element 2, for element 3 and once after the first
  // stream has ended.
  EXPECT_EQ(*lb, (std::vector<std::int64_t>{0, 1, 1, 1}));
  // Each source step logs one state and ticks once, so the sum also shows that no step's tick got
  // lost in bind: 4 + 4 = 8 here.
  EXPECT_EQ(d.ticks, static_cast<std::int64_t>(la->size() + lb->size()));

  // Zip pulls 3 from the first stream and drops it when the second ends.
  la->clear();
  // Sources append to the log they are given, so both are emptied before the next case.
  lb->clear();
  EXPECT_EQ(drain(zip(source<Ctx>({1, 2, 3}, la), source<Ctx>({10, 20}, lb))).elements,
            "[(1,10), (2,20)]");
  // No state 3: the first stream isn't stepped again once the second is Done at state 2.
  EXPECT_EQ(*la, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(*lb, (std::vector<std::int64_t>{0, 1, 2}));

  // An unbounded first stream: taking k elements ends.
  auto endless = source<Ctx>({}, la, false, true);
  // The limit of 4 ends this drain, as the first stream never answers Done.
  EXPECT_EQ(drain(alignWith(tag, endless, source<Ctx>({10}, lb)), 4).elements,
            "[These 0 10, This 1, This 2, This 3]");
  // Here the finite stream comes first, and its Done ends the zip without a limit.
  EXPECT_EQ(drain(zip(source<Ctx>({7, 8}, lb), endless)).elements, "[(7,0), (8,1)]");
}

TEST(SequenceVector, VectorElementsStayDeferred) {
  int calls = 0;
  // Counts its runs and fails for one element only, so the test can tell when it runs and whether
  // a failure spreads.
  auto failOn2 = [&calls](const These<int, int>& t) {
    ++calls;
    if (t.hasLeft() && t.left() == 2) throw std::runtime_error("two");
    return showThese(t);
  };
  auto r = alignWith(failOn2, vec({1, 2, 3}), vec({10}));
  EXPECT_EQ(r.length(), 3);
  // The length was known without a single call; the function waits until an element is read.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(r.at(0), "These 1 10");
  EXPECT_THROW((void)r.at(1), std::runtime_error);
  // The failure at position 1 stays there, and its neighbour is still readable.
  EXPECT_EQ(r.at(2), "This 3");

  // A throw in one branch of the conditional leaves the other branch's type, so the lambda returns
  // int.
  auto z = zipWith([](int a, int b) { return a == 2 ? throw std::runtime_error("two") : a + b; },
                   vec({1, 2, 3, 4}), vec({10, 20, 30}));
  EXPECT_EQ(z.length(), 3);
  EXPECT_THROW((void)z.at(1), std::runtime_error);
  EXPECT_EQ(z.at(2), 33);

  // Aligning reads no element of either side.
  auto boom = Lazy<int>::defer([]() -> int { throw std::runtime_error("read"); });
  // Both slots are filled before freeze, which is called on an rvalue and uses up the builder.
  Vector<int>::Builder b(2);
  b.write(0, boom);
  b.write(1, boom);
  auto poisoned = std::move(b).freeze();
  // Lengths come from the sides' lengths alone, max(2, 3) = 3 and min(2, 1) = 1, so the failing
  // cells are not forced.
  EXPECT_EQ(align(poisoned, vec({1, 2, 3})).length(), 3);
  EXPECT_EQ(zip(poisoned, vec({1})).length(), 1);

  // Reading the first side of an unzip never forces a second component.
  using P = std::pair<int, int>;
  Vector<P>::Builder pb(2);
  // Each slot is a deferred pair, unlike the ready elements fromList is given, so unzip also has
  // to cope with pairs not yet computed.
  for (int i = 0; i < 2; ++i) pb.write(i, Lazy<P>::defer([i] { return P(i, i); }));
  // The first components are 1 and 2, while both second components fail when read.
  auto pairs = zip(vec({1, 2}), poisoned);
  auto [firsts, seconds] = unzip(pairs);
  EXPECT_EQ(showAll(firsts.force()), "[1, 2]");
  // Even the failing side has a length; only reading one of its elements raises.
  EXPECT_EQ(seconds.force().length(), 2);
  EXPECT_THROW((void)seconds.force().at(0), std::runtime_error);
  auto [xs, ys] = unzip(std::move(pb).freeze());
  EXPECT_EQ(showAll(ys.force()), "[0, 1]");

  // unzipWith runs g once per position for both sides together.
  int gs = 0;
  auto [ls, rs] = unzipWith([&gs](int x) { return ++gs, std::pair(x, -x); }, vec({1, 2, 3}));
  EXPECT_EQ(showAll(ls.force()) + showAll(rs.force()), "[1, 2, 3][-1, -2, -3]");
  // Both sides were read in full, so 3 rather than 6 shows that they share each result of g.
  EXPECT_EQ(gs, 3);
}

// Vectors of different element types align (the one-sided elements are built as This
// or That of their own side's type).
TEST(Vector, AlignsDifferentElementTypes) {
  const auto words = Vector<std::string>::fromList({"a", "b", "c"});
  // Positions 1 and 2 exist only in words, so they hold a That of string although the left type is
  // int.
  auto t = align(Vector<int>::fromList({1}), words);
  ASSERT_EQ(t.length(), 3);
  EXPECT_TRUE(t.at(0).isThese());
  EXPECT_EQ(t.at(2).right(), "c");
  // The types swap sides and the int vector is now the longer one, so position 3 is a That holding
  // the int 4.
  auto u = align(words, Vector<int>::fromList({1, 2, 3, 4}));
  EXPECT_TRUE(u.at(3).isThat());
  EXPECT_EQ(u.at(3).right(), 4);
}

// The vector's own alignWith (a direct loop) and the generic stepper give the same
// elements for every pair of lengths.
TEST(Vector, LoopAndStepperAgree) {
  // Values carry both position and length: n = 3 gives 13, 23, 33. With unequal lengths, a mix-up
  // of sides or positions changes the text.
  const auto upTo = [](int n) {
    std::vector<int> xs;
    for (int i = 0; i < n; ++i) xs.push_back(10 * (i + 1) + n);
    return Vector<int>::fromList(xs);
  };
  // All 25 pairs of lengths 0 to 4, covering empty, equal and either side longer.
  for (int na = 0; na <= 4; ++na)
    for (int nb = 0; nb <= 4; ++nb) {
      SCOPED_TRACE(std::to_string(na) + " " + std::to_string(nb));
      const auto a = upTo(na), b = upTo(nb);
      const auto loop = alignWith(showThese, a, b);
      const auto stepper = alignVectorWith(showThese, a, b);
      const auto indexed = ialignWith(
          [](std::int64_t i, const These<int, int>& t) { return std::to_string(i) + showThese(t); },
          a, b);
      // Fatal on mismatch, because the loop below indexes all three vectors up to loop's length.
      ASSERT_EQ(loop.length(), stepper.length());
      ASSERT_EQ(indexed.length(), stepper.length());
      for (std::int64_t i = 0; i < loop.length(); ++i) {
        EXPECT_EQ(loop.at(i), stepper.at(i));
        // The indexed form must be the same element with its position in front, such as "0These
        // ...".
        EXPECT_EQ(indexed.at(i), std::to_string(i) + stepper.at(i));
      }
    }
}

}  // namespace
