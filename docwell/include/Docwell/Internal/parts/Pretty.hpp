// Docwell/Internal/parts/Pretty.hpp: turning values into documents, the Pretty
// customisation point and its implementations for the standard types (part of
// module Docwell.Internal; include <Docwell/Internal.hpp>).
//
//   pretty(42)                                      // Text 2 "42"
//   pretty(std::string("a\nb"))                     // a, line, b
//   pretty(std::vector<int>{1, 2, 3})               // "[1, 2, 3]", aligned when broken
//   pretty(std::pair{1, true})                      // "(1, True)"
//
// A type T joins in by specialising Pretty<T> with
//
//   static Doc<Void> pretty(const T& x);
//   static Doc<Void> prettyList(const std::vector<T>& xs);   // optional
//
// Without pretty, a type with a text form (support::Show) prints through viaShow;
// without prettyList, a list prints in the list form of its elements' documents.
// The documents made here carry no annotation, so they serve every annotation type.
//
// The types: support::Unit ("()"), bool ("True", "False"), char32_t (a character;
// a list of them is plain text), the integers (decimal), mpz_class (decimal),
// float and double (the shortest digits that read back in the value's precision:
// fixed notation for 0.1 <= |x| < 10^7, otherwise one digit, a point, the rest and
// "e" with the exponent, as in 1.0e-2 and 1.2345e7; "NaN", "Infinity", a leading
// "-" for negative values), std::string and std::string_view (text, split at
// line feeds), the lazy texts support::LazyList<std::string> (chunks) and
// support::LazyList<char32_t> (joined, then as text), std::vector, std::optional (nothing when absent), std::pair and the
// three-element std::tuple.
#pragma once

#include <gmpxx.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Docwell/Internal/parts/Combinators.hpp"
#include "Docwell/Internal/parts/Instances.hpp"
#include "Docwell/Internal/parts/Sequences.hpp"
#include "Docwell/Internal/parts/Types.hpp"
#include "support/LazyList.hpp"
#include "support/Show.hpp"
#include "support/Unit.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Internal {

namespace core {
// Text split at every line feed, the pieces joined by line; the pieces after the
// first are split off as a layout reads them.
[[nodiscard]] DocRef prettyText(std::string text);
// The shared "()", "True" and "False".
[[nodiscard]] const DocRef& unitText();
[[nodiscard]] const DocRef& boolText(bool b);
}  // namespace core

// The document of a text: each line feed becomes line (a break, or a space where a
// group flattens it); each piece is Empty, a Char or a Text. Nothing else is special.
[[nodiscard]] inline Doc<Void> fromString(std::string text) {
  return Doc<Void>(core::prettyText(std::move(text)));
}

// The value's text form (support::show at precedence 0), split at its line feeds.
template <support::Showable T>
[[nodiscard]] Doc<Void> viaShow(const T& x) {
  return fromString(support::show(x));
}
// The value's text form as one piece, line feeds included.
template <support::Showable T>
[[nodiscard]] Doc<Void> unsafeViaShow(const T& x) {
  return unsafeTextWithoutNewlines(support::show(x));
}

// ---------------------------------------------------------------------------
// The customisation point
// ---------------------------------------------------------------------------

template <class T, class = void>
struct Pretty {};

template <class T>
concept HasOwnPretty = requires(const T& x) {
  { Pretty<T>::pretty(x) } -> std::convertible_to<Doc<Void>>;
};
template <class T>
concept HasOwnPrettyList = requires(const std::vector<T>& xs) {
  { Pretty<T>::prettyList(xs) } -> std::convertible_to<Doc<Void>>;
};
template <class T>
concept PrettyPrintable = HasOwnPretty<T> || support::Showable<T>;

template <PrettyPrintable T>
[[nodiscard]] Doc<Void> pretty(const T& x) {
  if constexpr (HasOwnPretty<T>)
    return Pretty<T>::pretty(x);
  else
    return viaShow(x);
}
// A string literal is text.
[[nodiscard]] inline Doc<Void> pretty(const char* text) { return fromString(text); }

// The list form of the documents that f makes of the elements.
template <class T, class F>
[[nodiscard]] Doc<Void> listFormWith(const std::vector<T>& xs, F f) {
  std::vector<Doc<Void>> docs;
  docs.reserve(xs.size());
  for (const T& x : xs) docs.push_back(f(x));
  return listForm<Void>(std::move(docs));
}

template <PrettyPrintable T>
[[nodiscard]] Doc<Void> prettyList(const std::vector<T>& xs) {
  if constexpr (HasOwnPrettyList<T>)
    return Pretty<T>::prettyList(xs);
  else
    return listFormWith(xs, [](const T& x) { return pretty(x); });
}

// ---------------------------------------------------------------------------
// Implementations
// ---------------------------------------------------------------------------

template <>
struct Pretty<support::Unit> {
  static Doc<Void> pretty(support::Unit) { return Doc<Void>(core::unitText()); }
};
template <>
struct Pretty<bool> {
  static Doc<Void> pretty(bool b) { return Doc<Void>(core::boolText(b)); }
};

// A line feed is line; a list of characters is their text.
template <>
struct Pretty<char32_t> {
  static Doc<Void> pretty(char32_t c) { return c == U'\n' ? line() : Char(c); }
  static Doc<Void> prettyList(const std::vector<char32_t>& cs) {
    std::string text;
    for (char32_t c : cs) support::appendUtf8(text, core::textCharacter(c));
    return fromString(std::move(text));
  }
};

template <support::TextIntegral T>
struct Pretty<T> {
  static Doc<Void> pretty(T x) { return unsafeViaShow(x); }
};
template <>
struct Pretty<mpz_class> {
  static Doc<Void> pretty(const mpz_class& x) { return unsafeTextWithoutNewlines(x.get_str(10)); }
};
template <>
struct Pretty<double> {
  static Doc<Void> pretty(double x) {
    std::string text;
    core::showDouble(text, 0, x);
    return unsafeTextWithoutNewlines(std::move(text));
  }
};
template <>
struct Pretty<float> {
  static Doc<Void> pretty(float x) {
    std::string text;
    core::showFloat(text, 0, x);
    return unsafeTextWithoutNewlines(std::move(text));
  }
};

template <>
struct Pretty<std::string> {
  static Doc<Void> pretty(const std::string& t) { return fromString(t); }
};
template <>
struct Pretty<std::string_view> {
  static Doc<Void> pretty(std::string_view t) { return fromString(std::string(t)); }
};

// Lazy text: the chunked text the renderers give (support::LazyList<std::string>, as
// renderLazy makes it) and a lazy list of characters. The chunks, or the characters,
// are first joined into one text, which then prints as a std::string does: the
// whole list is read, so an endless one never gives a document.
template <>
struct Pretty<support::LazyList<std::string>> {
  static Doc<Void> pretty(const support::LazyList<std::string>& chunks) {
    std::string text;
    for (const std::string& chunk : chunks) text += chunk;
    return fromString(std::move(text));
  }
};
template <>
struct Pretty<support::LazyList<char32_t>> {
  static Doc<Void> pretty(const support::LazyList<char32_t>& cs) {
    std::string text;
    for (const char32_t c : cs) support::appendUtf8(text, core::textCharacter(c));
    return fromString(std::move(text));
  }
};

// A list prints as its elements' type decides; a list of lists in the list form of
// the inner lists.
template <PrettyPrintable T>
struct Pretty<std::vector<T>> {
  static Doc<Void> pretty(const std::vector<T>& xs) { return Internal::prettyList(xs); }
  static Doc<Void> prettyList(const std::vector<std::vector<T>>& xss) {
    return listFormWith(xss, [](const std::vector<T>& xs) { return Internal::prettyList(xs); });
  }
};

// Nothing when absent; a list of optional values prints its present values.
template <PrettyPrintable T>
struct Pretty<std::optional<T>> {
  static Doc<Void> pretty(const std::optional<T>& x) {
    return x ? Internal::pretty(*x) : Doc<Void>(Empty());
  }
  static Doc<Void> prettyList(const std::vector<std::optional<T>>& xs) {
    std::vector<T> present;
    for (const auto& x : xs)
      if (x) present.push_back(*x);
    return Internal::prettyList(present);
  }
};

// Tuples: tupled of the components' documents, not aligned.
template <PrettyPrintable A, PrettyPrintable B>
struct Pretty<std::pair<A, B>> {
  static Doc<Void> pretty(const std::pair<A, B>& p) {
    return tupled<Void>({Internal::pretty(p.first), Internal::pretty(p.second)});
  }
};
template <PrettyPrintable A, PrettyPrintable B, PrettyPrintable C>
struct Pretty<std::tuple<A, B, C>> {
  static Doc<Void> pretty(const std::tuple<A, B, C>& t) {
    return tupled<Void>({Internal::pretty(std::get<0>(t)), Internal::pretty(std::get<1>(t)),
                         Internal::pretty(std::get<2>(t))});
  }
};

}  // namespace Docwell::Internal
