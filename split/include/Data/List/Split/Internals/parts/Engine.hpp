// Data/List/Split/Internals/parts/Engine.hpp: the on-demand split engine over lazy
// lists. It finds delimiter matches, cuts the input into a chunk stream, applies a
// splitter's four policies in six passes, and returns the fields. Every pass is
// exported and consumes the stream of the pass before it on demand, so the engine works
// on endless input: a field's elements are delivered as the scan passes them, and no
// pass looks more than one chunk ahead. Included through Data/List/Split/Internals.hpp.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

#include "Data/List/Split/Internals/parts/Model.hpp"
#include "support/Lazy.hpp"

namespace Data::List::Split::Internals {

// A match: the matched elements and the rest of the list after them.
template <class T>
using Match = std::optional<std::pair<LazyList<T>, LazyList<T>>>;

namespace detail {

// The elements of a, then those of b; a is read first, b only once a has ended.
template <class T>
LazyList<T> append(LazyList<T> a, LazyList<T> b) {
  return LazyList<T>::defer([a = std::move(a), b = std::move(b)]() -> LazyList<T> {
    const auto* n = a.step();
    if (!n) return b;
    return LazyList<T>::cons(n->head, append(n->tail, b));
  });
}

template <class T>
LazyList<T> singleton(T x) {
  return LazyList<T>::cons(std::move(x), LazyList<T>());
}

// One step of the leftmost-match scan: an element that starts no match, or, last, the
// outcome of the scan.
template <class T>
using ScanStep = std::variant<T, Match<T>>;

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------------------

// The match of `d` at the head of `xs`, if any. Tests run in order and stop at the first
// false test or at the end of the input; the whole match is known before it returns.
template <class T>
[[nodiscard]] Match<T> matchDelim(const Delimiter<T>& d, const LazyList<T>& xs) {
  LazyList<T> at = xs;
  for (const auto& test : d.tests()) {
    const auto* n = at.step();
    if (!n || !test(n->head)) return std::nullopt;
    at = LazyList<T>(n->tail);  // copy first: the old cell may be the only owner
  }
  return Match<T>(std::in_place, xs.take(d.tests().size()), std::move(at));
}

// The elements before the leftmost match of `d` in `xs`, and that match (none when the
// input ends first). The prefix is delivered element by element as the scan passes
// each position; the match is known once the prefix has been read to its end. Both
// share one scan, so every position is tested once.
template <class T>
[[nodiscard]] std::pair<LazyList<T>, support::Lazy<Match<T>>> breakDelim(const Delimiter<T>& d,
                                                                         const LazyList<T>& xs) {
  using Step = detail::ScanStep<T>;
  struct Scan {
    static LazyList<Step> from(Delimiter<T> d, LazyList<T> at) {
      return LazyList<Step>::defer([d = std::move(d), at = std::move(at)]() -> LazyList<Step> {
        if (d.tests().empty())
          return detail::singleton<Step>(
              Step(std::in_place_index<1>, Match<T>(std::in_place, LazyList<T>(), at)));
        const auto* n = at.step();
        if (!n) return detail::singleton<Step>(Step(std::in_place_index<1>, std::nullopt));
        if (Match<T> m = matchDelim(d, at))
          return detail::singleton<Step>(Step(std::in_place_index<1>, std::move(m)));
        return LazyList<Step>::cons(Step(std::in_place_index<0>, n->head), from(d, n->tail));
      });
    }
    static LazyList<T> before(LazyList<Step> steps) {
      return LazyList<T>::defer([steps = std::move(steps)]() -> LazyList<T> {
        const auto* n = steps.step();
        if (const T* x = std::get_if<0>(&n->head)) return LazyList<T>::cons(*x, before(n->tail));
        return LazyList<T>();
      });
    }
  };
  LazyList<Step> steps = Scan::from(d, xs);
  auto match = support::Lazy<Match<T>>::defer([steps]() -> Match<T> {
    const auto* n = steps.step();
    while (n->head.index() == 0) n = n->tail.step();
    return std::get<1>(n->head);
  });
  return {Scan::before(steps), std::move(match)};
}

// ---------------------------------------------------------------------------------------
// The raw chunk stream
// ---------------------------------------------------------------------------------------

// Cuts `xs` into Text and Delim chunks at the leftmost, non-overlapping matches of `d`.
// A Text chunk here is never empty. The empty delimiter gives every element as a
// one-element Text preceded by an empty Delim.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> splitInternal(const Delimiter<T>& d, const LazyList<T>& xs) {
  using Chunks = LazyList<Chunk<T>>;
  return Chunks::defer([d, xs]() -> Chunks {
    if (xs.null()) return Chunks();
    auto [before, match] = breakDelim(d, xs);
    Chunks rest = Chunks::defer([d, match = std::move(match)]() -> Chunks {
      const Match<T>& m = match.force();
      if (!m) return Chunks();
      const auto& [delim, after] = *m;
      if (delim.null() && !after.null())
        return Chunks::cons(
            Delim(LazyList<T>()),
            Chunks::cons(Text(detail::singleton(after.head())), splitInternal(d, after.tail())));
      return Chunks::cons(Delim(delim), splitInternal(d, after));
    });
    if (before.null()) return rest;
    return Chunks::cons(Text(std::move(before)), std::move(rest));
  });
}

// ---------------------------------------------------------------------------------------
// The passes, in the order postProcess applies them
// ---------------------------------------------------------------------------------------

// Under Condense, each run of adjacent Delim chunks becomes one Delim holding the run's
// elements in order; otherwise the stream is unchanged.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> doCondense(CondensePolicy p, const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  if (p != Condense) return cs;
  struct Run {
    // The elements of the Delim chunks from `at` on, up to the first Text.
    static LazyList<T> elements(Chunks at) {
      return LazyList<T>::defer([at = std::move(at)]() mutable -> LazyList<T> {
        for (const auto* n = at.step(); n && isDelim(n->head); n = at.step()) {
          if (!n->head.elements.null()) return detail::append(n->head.elements, elements(n->tail));
          at = Chunks(n->tail);
        }
        return LazyList<T>();
      });
    }
    // The stream after the run that starts at `at`.
    static Chunks after(Chunks at) {
      for (const auto* n = at.step(); n && isDelim(n->head); n = at.step()) at = Chunks(n->tail);
      return at;
    }
  };
  return Chunks::defer([cs]() -> Chunks {
    const auto* n = cs.step();
    if (!n) return Chunks();
    if (isText(n->head)) return Chunks::cons(n->head, doCondense(Condense, n->tail));
    Chunks rest = Chunks::defer([cs] { return doCondense(Condense, Run::after(cs)); });
    return Chunks::cons(Delim(Run::elements(cs)), std::move(rest));
  });
}

// The inner step of insertBlanks: an empty Text between two adjacent Delim chunks
// (except under DropBlankFields) and after a Delim that ends the stream.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> insertBlanksInner(CondensePolicy p, const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  return Chunks::defer([p, cs]() -> Chunks {
    const auto* n = cs.step();
    if (!n) return Chunks();
    if (isText(n->head)) return Chunks::cons(n->head, insertBlanksInner(p, n->tail));
    const auto* next = n->tail.step();
    if (!next) return Chunks::cons(n->head, detail::singleton(Text(LazyList<T>())));
    Chunks rest = insertBlanksInner(p, n->tail);
    if (isDelim(next->head) && p != DropBlankFields)
      rest = Chunks::cons(Text(LazyList<T>()), std::move(rest));
    return Chunks::cons(n->head, std::move(rest));
  });
}

// Marks blank fields: an empty stream becomes one empty Text, a leading Delim gets an
// empty Text in front, then insertBlanksInner.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> insertBlanks(CondensePolicy p, const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  return Chunks::defer([p, cs]() -> Chunks {
    const auto* n = cs.step();
    if (!n) return detail::singleton(Text(LazyList<T>()));
    if (isDelim(n->head)) return Chunks::cons(Text(LazyList<T>()), insertBlanksInner(p, cs));
    return insertBlanksInner(p, cs);
  });
}

// Under Drop, removes every Delim chunk.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> doDrop(DelimPolicy p, const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  if (p != Drop) return cs;
  return Chunks::defer([cs]() -> Chunks {
    const auto* n = cs.step();
    while (n && isDelim(n->head)) n = n->tail.step();
    if (!n) return Chunks();
    return Chunks::cons(n->head, doDrop(Drop, n->tail));
  });
}

// A Delim directly followed by a Text becomes one Text, delimiter first.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> mergeLeft(const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  return Chunks::defer([cs]() -> Chunks {
    const auto* n = cs.step();
    if (!n) return Chunks();
    if (isDelim(n->head)) {
      const auto* next = n->tail.step();
      if (next && isText(next->head))
        return Chunks::cons(Text(detail::append(n->head.elements, next->head.elements)),
                            mergeLeft(next->tail));
    }
    return Chunks::cons(n->head, mergeLeft(n->tail));
  });
}

// A Text directly followed by a Delim becomes one Text, delimiter last. The merged Text
// is delivered before the next chunk is looked at: its own elements come first, and
// the delimiter's are appended once known.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> mergeRight(const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  return Chunks::defer([cs]() -> Chunks {
    const auto* n = cs.step();
    if (!n) return Chunks();
    if (isDelim(n->head)) return Chunks::cons(n->head, mergeRight(n->tail));
    const Chunks& l = n->tail;
    LazyList<T> joined = LazyList<T>::defer([l]() -> LazyList<T> {
      const auto* next = l.step();
      return next && isDelim(next->head) ? next->head.elements : LazyList<T>();
    });
    Chunks rest = Chunks::defer([l]() -> Chunks {
      const auto* next = l.step();
      return mergeRight(next && isDelim(next->head) ? next->tail : l);
    });
    return Chunks::cons(Text(detail::append(n->head.elements, std::move(joined))), std::move(rest));
  });
}

// KeepLeft merges left, KeepRight merges right; other policies leave the stream.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> doMerge(DelimPolicy p, const LazyList<Chunk<T>>& cs) {
  if (p == KeepLeft) return mergeLeft(cs);
  if (p == KeepRight) return mergeRight(cs);
  return cs;
}

// Under DropBlank, removes the first chunk when it is an empty Text (that one only).
template <class T>
[[nodiscard]] LazyList<Chunk<T>> dropInitial(EndPolicy p, const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  if (p != DropBlank) return cs;
  return Chunks::defer([cs]() -> Chunks {
    const auto* n = cs.step();
    if (n && isText(n->head) && n->head.elements.null()) return n->tail;
    return cs;
  });
}

// Under DropBlank, removes the last chunk when it is an empty Text (that one only).
template <class T>
[[nodiscard]] LazyList<Chunk<T>> dropFinal(EndPolicy p, const LazyList<Chunk<T>>& cs) {
  using Chunks = LazyList<Chunk<T>>;
  if (p != DropBlank) return cs;
  return Chunks::defer([cs]() -> Chunks {
    const auto* n = cs.step();
    if (!n) return Chunks();
    if (isText(n->head) && n->head.elements.null() && n->tail.null()) return Chunks();
    return Chunks::cons(n->head, dropFinal(DropBlank, n->tail));
  });
}

// The six passes in order: condense, blanks, drop, merge, initial blank, final blank.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> postProcess(const Splitter<T>& s, const LazyList<Chunk<T>>& cs) {
  return dropFinal(
      s.finalBlankPolicy,
      dropInitial(s.initBlankPolicy,
                  doMerge(s.delimPolicy,
                          doDrop(s.delimPolicy, insertBlanks(s.condensePolicy,
                                                             doCondense(s.condensePolicy, cs))))));
}

// The fields of `xs` under `s`, on demand: each field is a lazy list of its elements.
template <class T>
[[nodiscard]] LazyList<LazyList<T>> split(const Splitter<T>& s, const LazyList<T>& xs) {
  return postProcess(s, splitInternal(s.delimiter, xs)).map([](const Chunk<T>& c) {
    return c.elements;
  });
}

}  // namespace Data::List::Split::Internals
