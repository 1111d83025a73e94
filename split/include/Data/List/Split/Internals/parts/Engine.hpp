// Data/List/Split/Internals/parts/Engine.hpp: the on-demand split engine over lazy
// lists. It finds delimiter matches, cuts the input into a chunk stream, applies a
// splitter's four policies in six passes, and returns the fields. Every pass is
// exported and consumes the stream of the pass before it on demand, so the engine works
// on endless input: a field's elements are delivered as the scan passes them, and no
// pass looks more than one chunk ahead. A splitter that drops its delimiters skips the
// chunk stream and takes its fields straight from the scans, with the same result.
// Included through Data/List/Split/Internals.hpp.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace detail {

// What one lazy split shares between all its scans: the delimiter, and how to test it.
// A delimiter built from a sublist is compared with its elements directly (the tests
// and the elements agree), which spares a call through a function object per position.
template <class T>
class Matcher final : public support::RefCounted {
 public:
  using Node = typename LazyList<T>::Node;

  explicit Matcher(const Delimiter<T>& d) : d_(d), length_(d.tests().size()) {
    if constexpr (std::equality_comparable<T>) literal_ = d_.literal();
  }

  [[nodiscard]] const Delimiter<T>& delimiter() const noexcept { return d_; }
  [[nodiscard]] std::size_t length() const noexcept { return length_; }
  // Whether testing an element can neither raise nor have effects: one element compared
  // by the built-in equality. A scan may then test computed cells ahead of its reader.
  [[nodiscard]] bool testsAreSilent() const noexcept {
    if constexpr (std::is_arithmetic_v<T> || std::is_pointer_v<T>)
      return literal_ && length_ == 1;
    else
      return false;
  }

  // The rest of the input after a match of a non-empty delimiter that starts at the
  // cell `n` (already read), or null. Reads further cells only while the tests hold.
  [[nodiscard]] const LazyList<T>* matchAt(const Node* n) const {
    if (!holds(0, n->head)) return nullptr;
    const LazyList<T>* at = &n->tail;
    for (std::size_t i = 1; i < length_; ++i) {
      const Node* m = at->step();
      if (!m || !holds(i, m->head)) return nullptr;
      at = &m->tail;
    }
    return at;
  }

 private:
  bool holds(std::size_t i, const T& x) const {
    if constexpr (std::equality_comparable<T>)
      if (literal_) return (*literal_)[i] == x;
    return d_.tests()[i](x);
  }

  const Delimiter<T> d_;
  const std::size_t length_;
  const std::vector<T>* literal_ = nullptr;  // kept alive by d_
};

template <class T>
support::Ref<const Matcher<T>> matcherOf(const Delimiter<T>& d) {
  return support::makeRef<Matcher<T>>(d);
}

// One scan for a delimiter from one position: the elements before the match are
// delivered as the scan passes them, one list cell each, and the cell that ends them
// records the outcome here. `done` publishes the outcome to readers that did not force
// that cell themselves.
//
// The scan's position lives here too, not in the cells' computations: the handle on
// the scan moves from each cell's computation to the next (only one of them is pending
// at a time, and it runs after the one before it), so a computation is one pointer,
// stored in its cell's own room, and a step costs no count traffic on the scan. The
// position is a cursor on the input, so a step does not copy the input's handle on
// the next cell either (a count increment now and a shared decrement when the cell
// before it goes).
template <class T>
struct FieldScan final : support::RefCounted {
  using Node = typename LazyList<T>::Node;

  FieldScan(support::Ref<const Matcher<T>> m, LazyList<T> from, bool keepsStart)
      : matcher(std::move(m)), keepStart(keepsStart), at_(std::move(from)) {}

  const support::Ref<const Matcher<T>> matcher;
  const bool keepStart;  // whether `start` is recorded (the matched elements are needed)
  std::atomic<bool> done{false};
  bool matched = false;
  LazyList<T> start;  // where the match starts
  LazyList<T> after;  // the input after the match

  // The elements from the scan's position up to the match.
  static LazyList<T> elements(support::Ref<FieldScan> s) {
    return LazyList<T>::defer(
        [s = std::move(s)]() mutable -> LazyList<T> { return s->step(std::move(s)); });
  }

  // Starts this scan afresh at `from`, for a caller that holds its only handle (the
  // scan before has ended and nobody reads its outcome any more).
  void restart(LazyList<T> from) {
    matched = false;
    start = LazyList<T>();
    after = LazyList<T>();
    at_ = Cursor(std::move(from));
    done.store(false, std::memory_order_relaxed);
  }

  // Forces `before` (this scan's elements) to its end, unless the outcome is known.
  void complete(const LazyList<T>& before) const {
    if (done.load(std::memory_order_acquire)) return;
    for (const auto* n = before.step(); n; n = n->tail.step()) {
    }
  }

 private:
  using Cursor = typename LazyList<T>::Cursor;

  // A scan takes at most this many computed cells at once.
  static constexpr unsigned runSpan = Cursor::settleEvery;

  // The cell at the position: its element and the scan's next cell, or the end of the
  // elements when a match starts here or the input has ended.
  LazyList<T> step(support::Ref<FieldScan> self) {
    const LazyList<T>& at = at_.list();
    if (matcher->length() == 0) return finish(&at, &at);
    const auto* n = at_.step();
    if (!n) return finish(nullptr, nullptr);
    if (const LazyList<T>* rest = matcher->matchAt(n)) return finish(&at, rest);
    if (matcher->testsAreSilent() && n->tail.evaluated()) return stepComputed(std::move(self), n);
    LazyList<T> cell = LazyList<T>::cons(n->head, elements(std::move(self)));
    at_.advance(n);
    return cell;
  }

  // step() where the input cells after n (read, no match at it) are computed already.
  // When testing them can neither fail nor be seen, they need no pending cells of
  // their own: those that no match starts at are taken now, up to runSpan of them,
  // and their cells built back to front before the cursor moves past them.
  LazyList<T> stepComputed(support::Ref<FieldScan> self, const Node* n) {
    const Node* run[runSpan];
    unsigned taken = 0;
    const LazyList<T>* next = &n->tail;
    for (; taken < runSpan && next->evaluated(); ++taken) {
      const Node* c = next->step();
      if (!c || matcher->matchAt(c)) break;
      run[taken] = c;
      next = &c->tail;
    }
    LazyList<T> cell = elements(std::move(self));
    for (unsigned k = taken; k > 0;) cell = LazyList<T>::cons(run[--k]->head, std::move(cell));
    cell = LazyList<T>::cons(n->head, std::move(cell));
    at_.advance(n);
    for (unsigned k = 0; k < taken; ++k) at_.advance(run[k]);
    return cell;
  }

  LazyList<T> finish(const LazyList<T>* from, const LazyList<T>* rest) {
    if (rest) {
      matched = true;
      if (keepStart) start = *from;
      after = *rest;
    }
    at_ = Cursor();
    done.store(true, std::memory_order_release);
    return LazyList<T>();
  }

  Cursor at_;  // the position
};

// breakDelim with the delimiter's matcher, which the scans of one split share.
template <class T>
std::pair<LazyList<T>, support::Lazy<Match<T>>> breakWith(support::Ref<const Matcher<T>> m,
                                                          const LazyList<T>& xs) {
  using Scan = FieldScan<T>;
  auto scan = support::makeRef<Scan>(std::move(m), xs, true);
  LazyList<T> before = Scan::elements(scan);
  auto match = support::Lazy<Match<T>>::defer([scan, before]() -> Match<T> {
    scan->complete(before);
    if (!scan->matched) return std::nullopt;
    return Match<T>(std::in_place, scan->start.take(scan->matcher->length()), scan->after);
  });
  return {std::move(before), std::move(match)};
}

}  // namespace detail

// The elements before the leftmost match of `d` in `xs`, and that match (none when the
// input ends first). The prefix is delivered element by element as the scan passes
// each position; the match is known once the prefix has been read to its end. Both
// share one scan, so every position is tested once: the cell that ends the prefix
// records the scan's outcome, and the match reads it after forcing that cell.
template <class T>
[[nodiscard]] std::pair<LazyList<T>, support::Lazy<Match<T>>> breakDelim(const Delimiter<T>& d,
                                                                         const LazyList<T>& xs) {
  return detail::breakWith(detail::matcherOf(d), xs);
}

// ---------------------------------------------------------------------------------------
// The raw chunk stream
// ---------------------------------------------------------------------------------------

namespace detail {

// splitInternal over the matcher that the scans of one split share.
template <class T>
LazyList<Chunk<T>> chunksFrom(support::Ref<const Matcher<T>> m, const LazyList<T>& xs) {
  using Chunks = LazyList<Chunk<T>>;
  return Chunks::defer([m = std::move(m), xs]() -> Chunks {
    if (xs.null()) return Chunks();
    auto [before, match] = breakWith(m, xs);
    Chunks rest = Chunks::defer([m, match = std::move(match)]() -> Chunks {
      const Match<T>& found = match.force();
      if (!found) return Chunks();
      const auto& [delim, after] = *found;
      if (delim.null() && !after.null())
        return Chunks::cons(Delim(LazyList<T>()), Chunks::cons(Text(singleton(after.head())),
                                                               chunksFrom(m, after.tail())));
      return Chunks::cons(Delim(delim), chunksFrom(m, after));
    });
    if (before.null()) return rest;
    return Chunks::cons(Text(std::move(before)), std::move(rest));
  });
}

}  // namespace detail

// Cuts `xs` into Text and Delim chunks at the leftmost, non-overlapping matches of `d`.
// A Text chunk here is never empty. The empty delimiter gives every element as a
// one-element Text preceded by an empty Delim.
template <class T>
[[nodiscard]] LazyList<Chunk<T>> splitInternal(const Delimiter<T>& d, const LazyList<T>& xs) {
  return detail::chunksFrom(detail::matcherOf(d), xs);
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

namespace detail {

// The fields of a splitter that drops its delimiters, straight from the scans: each
// field is one scan's elements, and the policies decide only which blank fields stay.
// The result is what postProcess gives after splitInternal, without the chunk stream:
// a field costs one scan and one cell of the field list. Blank fields are those whose
// scan ends at once; a blank ended by a match comes after the first one only between
// two adjacent matches (dropped under Condense and DropBlankFields), and one ended by
// the input's end is the last field.
template <class T>
class DroppedDelims {
 public:
  using Fields = LazyList<LazyList<T>>;

  static Fields fields(const Splitter<T>& s, const LazyList<T>& xs) {
    Policy p{s.condensePolicy != KeepBlankFields, s.initBlankPolicy == DropBlank,
             s.finalBlankPolicy == DropBlank};
    return Fields::defer(
        [p, m = matcherOf(s.delimiter), xs]() mutable { return from(p, std::move(m), xs, true); });
  }

 private:
  struct Policy {
    bool dropInner, dropInitial, dropFinal;
  };
  using Scan = FieldScan<T>;

  // The field list from the field that starts at `at` (the first field when `first`).
  // A scan whose outcome nobody else can read any more is used again for the next
  // field instead of a new one.
  static Fields from(Policy p, support::Ref<const Matcher<T>> m, LazyList<T> at, bool first,
                     support::Ref<Scan> spare = nullptr) {
    for (;;) {
      support::Ref<Scan> scan;
      if (spare) {
        spare->restart(std::move(at));
        scan = std::move(spare);
      } else {
        scan = support::makeRef<Scan>(m, std::move(at), false);
      }
      LazyList<T> field = Scan::elements(scan);
      const bool dropsBlank = (first ? p.dropInitial : p.dropInner) || p.dropFinal;
      if (dropsBlank && field.null()) {
        if (!scan->matched) {
          // The input has ended: this blank is the last field, and the first too if
          // `first`.
          if (p.dropFinal || (first && p.dropInitial)) return Fields();
        } else if (first ? p.dropInitial : p.dropInner) {
          at = scan->after;
          if (scan->unique()) spare = std::move(scan);
          first = false;
          continue;
        }
      }
      Fields rest =
          Fields::defer([p, m = std::move(m), field, scan = std::move(scan)]() mutable -> Fields {
            scan->complete(field);
            if (!scan->matched) return Fields();
            if (!scan->unique()) return from(p, std::move(m), scan->after, false);
            LazyList<T> next = std::move(scan->after);
            return from(p, std::move(m), std::move(next), false, std::move(scan));
          });
      return Fields::cons(std::move(field), std::move(rest));
    }
  }
};

}  // namespace detail

// The fields of `xs` under `s`, on demand: each field is a lazy list of its elements.
// A splitter that drops its delimiters takes its fields straight from the scans; the
// others run the chunk stream through the passes.
template <class T>
[[nodiscard]] LazyList<LazyList<T>> split(const Splitter<T>& s, const LazyList<T>& xs) {
  if (s.delimPolicy == Drop && !s.delimiter.tests().empty())
    return detail::DroppedDelims<T>::fields(s, xs);
  return postProcess(s, splitInternal(s.delimiter, xs)).map([](const Chunk<T>& c) {
    return c.elements;
  });
}

}  // namespace Data::List::Split::Internals
