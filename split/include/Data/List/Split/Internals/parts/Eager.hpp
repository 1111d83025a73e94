// Data/List/Split/Internals/parts/Eager.hpp: the split engine for finite input held in
// memory (vectors and strings). It gives the same fields as the on-demand engine but
// works on positions: the raw chunks are index ranges, the six passes run as a pipeline
// that holds at most one chunk per pass, and every field comes out as one contiguous
// range of the input (a merged or condensed field is adjacent input, so a range is
// enough). A delimiter built from a sublist is searched for directly, with no call per
// test. Included through Data/List/Split/Internals.hpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "Data/List/Split/Internals/parts/Model.hpp"

namespace Data::List::Split::Internals::detail {

// A chunk as a range [begin, end) of the input.
struct RangeChunk {
  bool delim;
  std::size_t begin;
  std::size_t end;
};

// The six passes over range chunks, pushed one at a time. `Emit` receives each field as
// (begin, end).
template <class Emit>
class RangePasses {
 public:
  RangePasses(DelimPolicy dp, CondensePolicy cp, EndPolicy ip, EndPolicy fp, Emit emit)
      : dp_(dp), cp_(cp), ip_(ip), fp_(fp), emit_(std::move(emit)) {}

  void push(RangeChunk c) { condense(c); }

  void finish() {
    if (condensed_) blanks(*std::exchange(condensed_, std::nullopt));
    if (!started_)
      drop({false, 0, 0});
    else if (lastWasDelim_)
      drop({false, lastEnd_, lastEnd_});
    if (merging_) dropInitial(*std::exchange(merging_, std::nullopt));
  }

 private:
  static bool blank(RangeChunk c) { return !c.delim && c.begin == c.end; }

  void condense(RangeChunk c) {
    if (cp_ == Condense && c.delim) {
      if (condensed_)
        condensed_->end = c.end;
      else
        condensed_ = c;
      return;
    }
    if (condensed_) blanks(*std::exchange(condensed_, std::nullopt));
    blanks(c);
  }

  void blanks(RangeChunk c) {
    if (c.delim && (started_ ? lastWasDelim_ && cp_ != DropBlankFields : true))
      drop({false, c.begin, c.begin});
    started_ = true;
    lastWasDelim_ = c.delim;
    lastEnd_ = c.end;
    drop(c);
  }

  void drop(RangeChunk c) {
    if (dp_ == Drop && c.delim) return;
    merge(c);
  }

  // Holds the chunk that may still merge with the next one.
  void merge(RangeChunk c) {
    if (dp_ != KeepLeft && dp_ != KeepRight) {
      dropInitial(c);
      return;
    }
    const bool holdsDelim = dp_ == KeepLeft;  // KeepLeft holds a Delim, KeepRight a Text
    if (merging_ && c.delim != holdsDelim) {
      dropInitial({false, merging_->begin, c.end});
      merging_.reset();
      return;
    }
    if (merging_) dropInitial(*merging_);
    merging_.reset();
    if (c.delim == holdsDelim)
      merging_ = c;
    else
      dropInitial(c);
  }

  void dropInitial(RangeChunk c) {
    const bool first = !seenFirst_;
    seenFirst_ = true;
    if (first && ip_ == DropBlank && blank(c)) return;
    dropFinal(c);
  }

  // Holds back a blank field until something follows it; one that nothing follows is
  // the final blank.
  void dropFinal(RangeChunk c) {
    if (fp_ == KeepBlank) {
      emit_(c.begin, c.end);
      return;
    }
    if (heldBlank_) emit_(heldBlank_->begin, heldBlank_->end);
    heldBlank_.reset();
    if (blank(c))
      heldBlank_ = c;
    else
      emit_(c.begin, c.end);
  }

  DelimPolicy dp_;
  CondensePolicy cp_;
  EndPolicy ip_;
  EndPolicy fp_;
  Emit emit_;
  std::optional<RangeChunk> condensed_;
  bool started_ = false;
  bool lastWasDelim_ = false;
  std::size_t lastEnd_ = 0;
  std::optional<RangeChunk> merging_;
  bool seenFirst_ = false;
  std::optional<RangeChunk> heldBlank_;
};

// The leftmost match of `d` in xs[from, size), as a range; size when there is none.
// `xs` is a random-access sequence (a vector or a string view).
template <class T, class Seq>
std::pair<std::size_t, std::size_t> findDelim(const Delimiter<T>& d, const Seq& xs,
                                              std::size_t from) {
  const std::size_t n = xs.size();
  if (const std::vector<T>* lit = d.literal()) {
    const std::size_t k = lit->size();
    if constexpr (std::is_same_v<T, char>) {
      const std::string_view hay(xs.data(), n);
      const std::size_t at =
          k == 1 ? hay.find((*lit)[0], from) : hay.find(std::string_view(lit->data(), k), from);
      return at == std::string_view::npos ? std::pair{n, n} : std::pair{at, at + k};
    } else {
      auto it = std::search(xs.begin() + from, xs.end(), lit->begin(), lit->end());
      const std::size_t at = static_cast<std::size_t>(it - xs.begin());
      return at == n ? std::pair{n, n} : std::pair{at, at + k};
    }
  }
  const auto& tests = d.tests();
  const std::size_t k = tests.size();
  for (std::size_t at = from; at < n; ++at) {
    std::size_t j = 0;
    while (j < k && at + j < n && tests[j](xs[at + j])) ++j;
    if (j == k) return {at, at + k};
  }
  return {n, n};
}

// Splits xs under s, giving each field to emit(begin, end) in order.
template <class T, class Seq, class Emit>
void splitRanges(const Splitter<T>& s, const Seq& xs, Emit emit) {
  RangePasses<Emit> passes(s.delimPolicy, s.condensePolicy, s.initBlankPolicy, s.finalBlankPolicy,
                           std::move(emit));
  const std::size_t n = xs.size();
  if (s.delimiter.tests().empty()) {
    // The empty delimiter matches before every element (not after the last).
    for (std::size_t i = 0; i < n; ++i) {
      passes.push({true, i, i});
      passes.push({false, i, i + 1});
    }
  } else {
    std::size_t textStart = 0;
    while (textStart < n) {
      auto [b, e] = findDelim(s.delimiter, xs, textStart);
      if (b == n) break;
      if (b > textStart) passes.push({false, textStart, b});
      passes.push({true, b, e});
      textStart = e;
    }
    if (textStart < n) passes.push({false, textStart, n});
  }
  passes.finish();
}

}  // namespace Data::List::Split::Internals::detail
