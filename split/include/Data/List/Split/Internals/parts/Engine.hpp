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

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------------------

// The match of `d` at the head of `xs`, if any. Tests run in order and stop at the first
// false test or at the end of the input; the whole match is known before it returns.
// The walk follows the cells that xs itself keeps alive, so it takes no references.
template <class T>
[[nodiscard]] Match<T> matchDelim(const Delimiter<T>& d, const LazyList<T>& xs) {
  const LazyList<T>* at = &xs;
  for (const auto& test : d.tests()) {
    const auto* n = at->step();
    if (!n || !test(n->head)) return std::nullopt;
    at = &n->tail;
  }
  return Match<T>(std::in_place, xs.take(d.tests().size()), *at);
}

// The elements before the leftmost match of `d` in `xs`, and that match (none when the
// input ends first). The prefix is delivered element by element as the scan passes
// each position; the match is known once the prefix has been read to its end. Both
// share one scan, so every position is tested once: the cell that ends the prefix
// records the scan's outcome, and the match reads it after forcing that cell.
template <class T>
[[nodiscard]] std::pair<LazyList<T>, support::Lazy<Match<T>>> breakDelim(const Delimiter<T>& d,
                                                                         const LazyList<T>& xs) {
  // What the cells of one scan share: the delimiter, and the outcome, written once by
  // the computation of the prefix's last cell. A cell's result is published to every
  // thread that forces it, and the outcome with it.
  struct Scan final : support::RefCounted {
    explicit Scan(const Delimiter<T>& delimiter) : d(delimiter) {}
    const Delimiter<T> d;
    Match<T> outcome;
  };
  struct Walk {
    static LazyList<T> from(support::Ref<Scan> s, LazyList<T> at) {
      return LazyList<T>::defer([s = std::move(s), at = std::move(at)]() -> LazyList<T> {
        if (s->d.tests().empty()) {
          s->outcome.emplace(LazyList<T>(), at);
          return LazyList<T>();
        }
        const auto* n = at.step();
        if (!n) return LazyList<T>();
        if (Match<T> m = matchDelim(s->d, at)) {
          s->outcome = std::move(m);
          return LazyList<T>();
        }
        return LazyList<T>::cons(n->head, from(s, n->tail));
      });
    }
  };
  auto scan = support::makeRef<Scan>(d);
  LazyList<T> before = Walk::from(scan, xs);
  auto match = support::Lazy<Match<T>>::defer([scan, before]() -> Match<T> {
    for (const auto* n = before.step(); n; n = n->tail.step()) {
    }
    // Only this computation reads the outcome, and it runs once.
    return std::move(scan->outcome);
  });
  return {std::move(before), std::move(match)};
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
