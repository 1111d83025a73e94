// support/Show.hpp: the precedence-aware writer of the written forms of values.
//
// show(x) gives the text a value would have if written as a literal in source:
// numbers, True/False, quoted characters and strings with their escapes, "()",
// tuples "(a,b)", lists "[a,b]", and "Nothing" / "Just x". A type joins in by
// specialising Show<T>; support/Read.hpp reads the same text back.
//
//   std::string s = support::show(std::pair{-5, std::optional<int>{3}});  // "(-5,Just 3)"
//   support::showsPrec(s, 11, -5);                                       // appends "(-5)"
//   support::show(std::string("\xce\xbb" "1"));                         // "\955\&1" in quotes
//
// Writers append to a caller's string instead of returning one, so a nested value
// is written in one pass without building and copying intermediate strings.
//
// Precedence: every writer takes the precedence of the context it is written into.
// 0 is the top level (and the inside of brackets, parentheses and commas); 11 is
// the argument of a constructor application. A writer parenthesises its text when
// the context binds tighter than the text does: "Just 5" needs parentheses above
// 10, "-5" above 6.
//
// Characters are Unicode code points (char32_t); strings are UTF-8 text in
// std::string. Bytes that are not valid UTF-8 are written as the numeric escape of
// the byte, so every string has a text form, though such a string reads back as
// the code points of those bytes rather than the bytes themselves.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/Unit.hpp"
#include "support/Utf8.hpp"

namespace support {

// The precedence of a constructor application ("Just 5"), and of its arguments.
inline constexpr int appPrec = 10;
inline constexpr int appArgPrec = 11;

// ---------------------------------------------------------------------------
// The customisation point
// ---------------------------------------------------------------------------

// Show<T> writes values of T. A specialisation provides
//
//   static void showsPrec(std::string& out, int prec, const T& x);
//
// which appends the text of x, as it must appear in a context of precedence prec,
// to out. The second parameter exists for constrained partial specialisations
// (std::enable_if_t<...>).
template <class T, class = void>
struct Show;

template <class T>
concept Showable = requires(std::string& out, int prec, const T& x) {
  Show<std::remove_cvref_t<T>>::showsPrec(out, prec, x);
};

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

// Appends the text of x in a context of precedence prec.
template <Showable T>
void showsPrec(std::string& out, int prec, const T& x) {
  Show<std::remove_cvref_t<T>>::showsPrec(out, prec, x);
}

// The text of x at the top level.
template <Showable T>
std::string show(const T& x) {
  std::string out;
  showsPrec(out, 0, x);
  return out;
}

// ---------------------------------------------------------------------------
// Combinators for writing instances
// ---------------------------------------------------------------------------

// Runs body(out), surrounded by parentheses when cond holds.
template <class F>
void showParen(std::string& out, bool cond, F&& body) {
  if (cond) out.push_back('(');
  body(out);
  if (cond) out.push_back(')');
}

// Writes "[a,b,c]" (no spaces; "[]" when empty), each element by
// elementWriter(out, element). The elements are in brackets, so a writer that
// takes a precedence should be given 0.
template <std::input_iterator It, std::sentinel_for<It> Sentinel, class F>
void showListWith(std::string& out, It first, Sentinel last, F&& elementWriter) {
  out.push_back('[');
  for (bool firstElement = true; first != last; ++first, firstElement = false) {
    if (!firstElement) out.push_back(',');
    elementWriter(out, *first);
  }
  out.push_back(']');
}

template <class Range, class F>
  requires requires(const Range& r) {
    std::begin(r);
    std::end(r);
  }
void showListWith(std::string& out, const Range& range, F&& elementWriter) {
  showListWith(out, std::begin(range), std::end(range), std::forward<F>(elementWriter));
}

// Writes the application of a one-argument constructor, "name arg", where
// argWriter(out, appArgPrec) writes the argument; parenthesised when prec > 10.
template <class F>
void showUnaryWith(std::string& out, int prec, std::string_view name, F&& argWriter) {
  showParen(out, prec > appPrec, [&](std::string& o) {
    o.append(name);
    o.push_back(' ');
    argWriter(o, appArgPrec);
  });
}

// ---------------------------------------------------------------------------
// Details shared with support/Read.hpp (not for use elsewhere)
// ---------------------------------------------------------------------------

namespace textform_detail {

// The names of the control characters 0..31 in escapes, indexed by code point.
// 7..13 have the one-letter escapes the writer prefers; the reader also accepts
// the long names (BEL, BS, HT, LF, VT, FF, CR), listed separately below.
inline constexpr std::string_view controlEscapes[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",   "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

inline void appendDecimal(std::string& out, unsigned long long n) {
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count != 0) out.push_back(digits[--count]);
}

// How the last thing written inside a literal ended, for the two places where the
// next character would otherwise be read as part of it: digits after a numeric
// escape, and 'H' after "\SO" (which would read as "\SOH").
enum class EscapeTail { None, Numeric, SO };

// Appends code point c as it appears inside a literal delimited by `quote`; the
// other quote character is written as itself.
inline EscapeTail appendLiteralChar(std::string& out, char32_t c, char quote) {
  if (c >= 128) {
    out.push_back('\\');
    appendDecimal(out, c);
    return EscapeTail::Numeric;
  }
  if (c == 127) {
    out.append("\\DEL");
    return EscapeTail::None;
  }
  if (c < 32) {
    out.push_back('\\');
    out.append(controlEscapes[c]);
    return c == 14 ? EscapeTail::SO : EscapeTail::None;
  }
  if (c == '\\' || c == static_cast<char32_t>(quote)) out.push_back('\\');
  out.push_back(static_cast<char>(c));
  return EscapeTail::None;
}

// Appends code point c inside a string literal whose last character ended as
// `tail` says, separating it with "\&" where it would otherwise extend that end.
inline EscapeTail appendStringChar(std::string& out, char32_t c, EscapeTail tail) {
  if ((tail == EscapeTail::Numeric && c >= '0' && c <= '9') || (tail == EscapeTail::SO && c == 'H'))
    out.append("\\&");
  return appendLiteralChar(out, c, '"');
}

}  // namespace textform_detail

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// The integer types that are numbers. The character types (char, wchar_t,
// char8_t, char16_t, char32_t) and bool are not: char32_t and bool have their own
// forms and the others have none. signed char and unsigned char are the 8-bit
// integers (std::int8_t, std::uint8_t) and are written as numbers.
template <class T>
concept TextIntegral = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                       !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                       !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// Decimal; a negative number binds like a prefix minus (precedence 6), so it is
// parenthesised in any tighter context: "-5" at 0..6, "(-5)" at 7 and above.
template <TextIntegral T>
struct Show<T> {
  static void showsPrec(std::string& out, int prec, T x) {
    if (x >= 0) {
      textform_detail::appendDecimal(out, static_cast<unsigned long long>(x));
      return;
    }
    // The magnitude is computed in unsigned arithmetic: -x overflows for the
    // minimum value of the type.
    const unsigned long long magnitude = 0ULL - static_cast<unsigned long long>(x);
    showParen(out, prec > 6, [&](std::string& o) {
      o.push_back('-');
      textform_detail::appendDecimal(o, magnitude);
    });
  }
};

// The standard text form of a floating value: the shortest decimal digits that read
// back as exactly x in x's own precision, in plain notation for 0.1 <= |x| < 10^7
// ("0.1", "12.345", "9999999.0") and in exponent notation otherwise ("9.0e-2",
// "1.0e7", "5.0e-324"); "0.0", "NaN" and "Infinity". A negative value, -0.0 included,
// has a leading minus and is parenthesised above precedence 6.
template <std::floating_point F>
void showsPrecFloating(std::string& out, int prec, F x) {
  if (std::isnan(x)) {
    out.append("NaN");
    return;
  }
  if (std::signbit(x)) {
    showParen(out, prec > 6, [x](std::string& o) {
      o.push_back('-');
      showsPrecFloating<F>(o, 0, -x);
    });
    return;
  }
  if (std::isinf(x)) {
    out.append("Infinity");
    return;
  }
  if (x == 0) {
    out.append("0.0");
    return;
  }
  // The shortest round-trip digits, as "d.ddde<sign><exponent>".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits.push_back(c);
  const long exponent = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10);
  if (x >= F(0.1) && x < F(1e7)) {
    if (exponent < 0) {
      out.append("0.");
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits);
      return;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out.append(digits);
      out.append(whole - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits, 0, whole);
      out.push_back('.');
      out.append(digits, whole);
    }
    return;
  }
  out.push_back(digits[0]);
  out.push_back('.');
  out.append(digits.size() > 1 ? std::string_view(digits).substr(1) : std::string_view("0"));
  out.push_back('e');
  out.append(std::to_string(exponent));
}

template <>
struct Show<bool> {
  static void showsPrec(std::string& out, int, bool x) { out.append(x ? "True" : "False"); }
};

// ---------------------------------------------------------------------------
// Characters and text
// ---------------------------------------------------------------------------

// A character literal: 'a', '\'', '\\', '"', control characters by name ('\NUL',
// '\n', '\DEL') and everything from 128 up as a decimal escape ('\955'). Values
// that are not Unicode scalar values (surrogates, above U+10FFFF) are written the
// same way; the reader accepts them back up to U+10FFFF.
template <>
struct Show<char32_t> {
  static void showsPrec(std::string& out, int, char32_t c) {
    out.push_back('\'');
    textform_detail::appendLiteralChar(out, c, '\'');
    out.push_back('\'');
  }
};

// A string literal: the escapes of a character literal, except that '"' is escaped
// and '\'' is not. "\&" (which stands for nothing) separates a numeric escape from a
// following digit ("\955\&1") and "\SO" from a following 'H' ("\SO\&H"), which
// would otherwise read as one longer escape.
template <>
struct Show<std::string> {
  static void showsPrec(std::string& out, int, const std::string& s) {
    using textform_detail::EscapeTail;
    out.push_back('"');
    EscapeTail tail = EscapeTail::None;
    for (std::size_t i = 0; i < s.size();) {
      const Utf8Step step = decodeUtf8(s, i);
      // For an invalid byte, the code point is the byte value.
      tail = textform_detail::appendStringChar(out, step.codePoint, tail);
      i += step.length;
    }
    out.push_back('"');
  }
};

template <>
struct Show<Unit> {
  static void showsPrec(std::string& out, int, Unit) { out.append("()"); }
};

// ---------------------------------------------------------------------------
// Tuples, lists, optional values
// ---------------------------------------------------------------------------

// "(a,b,...)": the components sit between commas, so each is written at 0.
template <Showable A, Showable B>
struct Show<std::pair<A, B>> {
  static void showsPrec(std::string& out, int, const std::pair<A, B>& p) {
    out.push_back('(');
    support::showsPrec(out, 0, p.first);
    out.push_back(',');
    support::showsPrec(out, 0, p.second);
    out.push_back(')');
  }
};

template <Showable... Ts>
  requires(sizeof...(Ts) >= 2)
struct Show<std::tuple<Ts...>> {
  static void showsPrec(std::string& out, int, const std::tuple<Ts...>& t) {
    out.push_back('(');
    std::apply(
        [&](const Ts&... xs) {
          bool first = true;
          ((out.append(first ? "" : ","), first = false, support::showsPrec(out, 0, xs)), ...);
        },
        t);
    out.push_back(')');
  }
};

// "[a,b,c]". A vector of characters is a list of character literals, not a string.
template <Showable T, class Allocator>
struct Show<std::vector<T, Allocator>> {
  static void showsPrec(std::string& out, int, const std::vector<T, Allocator>& v) {
    showListWith(out, v, [](std::string& o, const T& x) { support::showsPrec(o, 0, x); });
  }
};

// The list form a container whose text holds a bare list of its elements writes
// them in: a string literal of the characters for char32_t elements ("\"ab\""), "[a,b]"
// with each element at precedence 0 for every other type. (A std::vector<char32_t>
// on its own is a list of character literals.)
template <Showable E, class Range>
void showList(std::string& out, const Range& elements) {
  if constexpr (std::is_same_v<E, char32_t>) {
    out.push_back('"');
    textform_detail::EscapeTail tail = textform_detail::EscapeTail::None;
    for (char32_t c : elements) tail = textform_detail::appendStringChar(out, c, tail);
    out.push_back('"');
  } else {
    showListWith(out, elements, [](std::string& o, const E& x) { support::showsPrec(o, 0, x); });
  }
}

// "Nothing" or "Just x", x at the precedence of a constructor argument.
template <Showable T>
struct Show<std::optional<T>> {
  static void showsPrec(std::string& out, int prec, const std::optional<T>& m) {
    if (!m) {
      out.append("Nothing");
      return;
    }
    showUnaryWith(out, prec, "Just",
                  [&](std::string& o, int argPrec) { support::showsPrec(o, argPrec, *m); });
  }
};

}  // namespace support
