// Data/List/Split/Internals/parts/Model.hpp: the vocabulary of splitting. A Delimiter
// (a sequence of element tests), the three policy types, the Splitter record that
// bundles a delimiter with four policies, the policy modifiers, and the Chunk type of
// the stream the engine produces before the policies are applied. Included through
// Data/List/Split/Internals.hpp.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/LazyList.hpp"
#include "support/Show.hpp"

namespace Data::List::Split::Internals {

template <class T>
using LazyList = support::LazyList<T>;

// ---------------------------------------------------------------------------------------
// Delimiters
//
// A delimiter of k tests matches a run of k consecutive elements when test i holds on
// element i of the run. No tests at all is the empty delimiter: it matches an empty run
// at every position. Copies share the tests. A delimiter has no equality and no text form
// (its tests are functions).
// ---------------------------------------------------------------------------------------

template <class T>
class Delimiter {
 public:
  using Test = std::function<bool(const T&)>;

  explicit Delimiter(std::vector<Test> tests)
      : tests_(std::make_shared<const std::vector<Test>>(std::move(tests))) {}

  [[nodiscard]] const std::vector<Test>& tests() const noexcept { return *tests_; }

  // The elements this delimiter matches when it was built from a sublist (null
  // otherwise). The eager engine searches for them directly instead of calling each
  // test; the tests and the elements always agree.
  [[nodiscard]] const std::vector<T>* literal() const noexcept { return literal_.get(); }

  // A delimiter that matches exactly the runs equal to `elements`.
  [[nodiscard]] static Delimiter sublist(
      std::vector<T> elements) requires std::equality_comparable<T> {
    auto shared = std::make_shared<const std::vector<T>>(std::move(elements));
    std::vector<Test> tests;
    tests.reserve(shared->size());
    for (std::size_t i = 0; i < shared->size(); ++i)
      tests.emplace_back([shared, i](const T& y) { return (*shared)[i] == y; });
    Delimiter d(std::move(tests));
    d.literal_ = std::move(shared);
    return d;
  }

 private:
  std::shared_ptr<const std::vector<Test>> tests_;
  std::shared_ptr<const std::vector<T>> literal_;
};

// ---------------------------------------------------------------------------------------
// Policies
//
// Enumerators are reachable unqualified (`Drop`, `Condense`, `KeepBlank`), as the
// modifiers and tables use them; the enums stay scoped, so no policy converts to an
// integer or to another policy type.
// ---------------------------------------------------------------------------------------

// What becomes of matched delimiters.
enum class DelimPolicy : unsigned char { Drop, Keep, KeepLeft, KeepRight };
// What becomes of adjacent delimiters.
enum class CondensePolicy : unsigned char { Condense, DropBlankFields, KeepBlankFields };
// What becomes of a blank field at one end of the output.
enum class EndPolicy : unsigned char { DropBlank, KeepBlank };

using enum DelimPolicy;
using enum CondensePolicy;
using enum EndPolicy;

// ---------------------------------------------------------------------------------------
// Splitter
// ---------------------------------------------------------------------------------------

// Everything a splitting operation is: the delimiter and four policies. A value; copies
// share the delimiter's tests, and every modifier returns a new splitter.
template <class T>
struct Splitter {
  Delimiter<T> delimiter;
  DelimPolicy delimPolicy;
  CondensePolicy condensePolicy;
  EndPolicy initBlankPolicy;
  EndPolicy finalBlankPolicy;
};

// The splitter that never matches (its one test is false for every element), keeping
// delimiters and blank fields. Built once per element type, on first use.
template <class T>
[[nodiscard]] const Splitter<T>& defaultSplitter() {
  static const Splitter<T> splitter{Delimiter<T>({[](const T&) { return false; }}), Keep,
                                    KeepBlankFields, KeepBlank, KeepBlank};
  return splitter;
}

// ---------------------------------------------------------------------------------------
// Policy modifiers: each returns a copy with the named fields replaced. They compose; a
// later modifier of a field overrides an earlier one.
// ---------------------------------------------------------------------------------------

namespace detail {
template <class T, class F>
Splitter<T> with(Splitter<T> s, F set) {
  set(s);
  return s;
}
}  // namespace detail

template <class T>
[[nodiscard]] Splitter<T> dropDelims(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.delimPolicy = Drop; });
}
template <class T>
[[nodiscard]] Splitter<T> keepDelimsL(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.delimPolicy = KeepLeft; });
}
template <class T>
[[nodiscard]] Splitter<T> keepDelimsR(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.delimPolicy = KeepRight; });
}
template <class T>
[[nodiscard]] Splitter<T> condense(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.condensePolicy = Condense; });
}
template <class T>
[[nodiscard]] Splitter<T> dropInnerBlanks(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.condensePolicy = DropBlankFields; });
}
template <class T>
[[nodiscard]] Splitter<T> dropInitBlank(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.initBlankPolicy = DropBlank; });
}
template <class T>
[[nodiscard]] Splitter<T> dropFinalBlank(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) { x.finalBlankPolicy = DropBlank; });
}
template <class T>
[[nodiscard]] Splitter<T> dropBlanks(Splitter<T> s) {
  return detail::with(std::move(s), [](Splitter<T>& x) {
    x.condensePolicy = Condense;
    x.initBlankPolicy = DropBlank;
    x.finalBlankPolicy = DropBlank;
  });
}

// ---------------------------------------------------------------------------------------
// Chunks
//
// The engine first cuts the input into a stream of chunks: `Delim` holds the elements
// of one matched delimiter (none for the empty delimiter, several delimiters' worth
// after condensing), `Text` a stretch between delimiters (none: a blank field). The
// elements are a lazy list, so a chunk can be handed on before its end is known.
// ---------------------------------------------------------------------------------------

enum class ChunkKind : unsigned char { Delim, Text };

template <class T>
struct Chunk {
  ChunkKind kind;
  LazyList<T> elements;
};

template <class T>
[[nodiscard]] Chunk<T> Delim(LazyList<T> elements) {
  return {ChunkKind::Delim, std::move(elements)};
}
template <class T>
[[nodiscard]] Chunk<T> Text(LazyList<T> elements) {
  return {ChunkKind::Text, std::move(elements)};
}

// The elements a chunk carries, for either kind.
template <class T>
[[nodiscard]] const LazyList<T>& fromElem(const Chunk<T>& c) noexcept {
  return c.elements;
}
template <class T>
[[nodiscard]] bool isDelim(const Chunk<T>& c) noexcept {
  return c.kind == ChunkKind::Delim;
}
template <class T>
[[nodiscard]] bool isText(const Chunk<T>& c) noexcept {
  return c.kind == ChunkKind::Text;
}

namespace detail {
// Element-by-element equality of two lazy lists; reads both up to the first
// difference (so it does not return on two equal endless lists).
template <class T>
bool listEqual(LazyList<T> a, LazyList<T> b) {
  for (;;) {
    auto* x = a.step();
    auto* y = b.step();
    if (!x || !y) return !x && !y;
    if (!(x->head == y->head)) return false;
    a = LazyList<T>(x->tail);  // copy first: the old cell may be the only owner
    b = LazyList<T>(y->tail);
  }
}
}  // namespace detail

// Same kind and equal elements (reads both element lists).
template <std::equality_comparable T>
[[nodiscard]] bool operator==(const Chunk<T>& a, const Chunk<T>& b) {
  return a.kind == b.kind && detail::listEqual(a.elements, b.elements);
}

}  // namespace Data::List::Split::Internals

// ---------------------------------------------------------------------------------------
// Text forms: a policy is its case name at every precedence; a chunk is "Delim xs" or
// "Text xs" with xs in the element type's list form (a quoted string for characters),
// in parentheses as a constructor argument.
// ---------------------------------------------------------------------------------------

namespace support {

template <>
struct Show<Data::List::Split::Internals::DelimPolicy> {
  static void showsPrec(std::string& out, int, Data::List::Split::Internals::DelimPolicy p) {
    static constexpr const char* names[] = {"Drop", "Keep", "KeepLeft", "KeepRight"};
    out.append(names[static_cast<int>(p)]);
  }
};

template <>
struct Show<Data::List::Split::Internals::CondensePolicy> {
  static void showsPrec(std::string& out, int, Data::List::Split::Internals::CondensePolicy p) {
    static constexpr const char* names[] = {"Condense", "DropBlankFields", "KeepBlankFields"};
    out.append(names[static_cast<int>(p)]);
  }
};

template <>
struct Show<Data::List::Split::Internals::EndPolicy> {
  static void showsPrec(std::string& out, int, Data::List::Split::Internals::EndPolicy p) {
    out.append(p == Data::List::Split::Internals::EndPolicy::DropBlank ? "DropBlank" : "KeepBlank");
  }
};

template <class T>
  requires Showable<T> || std::is_same_v<T, char>
struct Show<Data::List::Split::Internals::Chunk<T>> {
  static void showsPrec(std::string& out, int prec,
                        const Data::List::Split::Internals::Chunk<T>& c) {
    const char* name = isDelim(c) ? "Delim" : "Text";
    showUnaryWith(out, prec, name, [&](std::string& o, int) {
      if constexpr (std::is_same_v<T, char>) {
        // Bytes: the list form of a string.
        std::string bytes;
        for (char x : c.elements) bytes.push_back(x);
        support::showsPrec(o, 0, bytes);
      } else {
        showList<T>(o, c.elements);
      }
    });
  }
};

}  // namespace support
