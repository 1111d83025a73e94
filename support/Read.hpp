// support/Read.hpp: the tokenizer and backtracking reader of the written forms of
// values, the inverse of support/Show.hpp.
//
// read<T>(text) turns the text show() writes back into a value, accepting what a
// person might write as well: white space between tokens, redundant parentheses,
// and every escape of character and string literals. A type joins in by
// specialising Read<T>.
//
//   auto v = support::read<std::vector<int>>(" [1, -2, (3)] ");  // {1, -2, 3}
//   auto r = support::readsPrec<int>(11, "(-5) rest");          // {-5, " rest"}
//   auto m = support::read<std::optional<int>>("Just -5");      // nullopt: "Just (-5)"
//
// The reader works on tokens, not characters: Input::lex() skips white space and
// reads one token. Readers try alternatives by copying the Input (a view and a
// position, cheap to copy) and restoring the copy when an alternative fails. The
// first alternative that succeeds wins; the forms read here are unambiguous, so
// that is the only parse.
//
// Precedence works as in the writer: a reader is given the precedence of its
// context and fails, unless parenthesised, where its unparenthesised text would not
// have been written there ("-5" and "Just 5" at 11).
//
// Bad input never crashes, never reads past the text and never recurses without
// bound: malformed tokens fail, and more than maxParenDepth nested parentheses fail.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/Show.hpp"
#include "support/Unit.hpp"
#include "support/Utf8.hpp"

namespace support {

// ---------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------

// The kinds of token. End is what lex() gives when only white space remains.
enum class TokenKind { Char, String, Punc, Ident, Symbol, Number, End };

// One token. `text` is the decoded content of a character or string literal (as
// UTF-8) and the source text of every other kind: a punctuation character, an
// identifier, a run of symbol characters, or a number as written ("12", "1.5e-3",
// "0x1F"). `codePoint` is the value of a character literal.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  char32_t codePoint = 0;

  friend bool operator==(const Token&, const Token&) = default;
};

namespace textform_detail {

inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isIdentStart(char c) { return isLetter(c) || c == '_'; }
inline bool isIdentChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '\''; }
inline bool isPunc(char c) {
  return std::string_view("(),;[]{}`").find(c) != std::string_view::npos;
}
inline bool isSymbolChar(char c) {
  return std::string_view("!#$%&*+./<=>?@\\^|-~:").find(c) != std::string_view::npos;
}

// The value of c as a digit in `base` (2..16), or -1.
inline int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The named escapes, besides the one-letter ones. "SO" is a prefix of "SOH"; the
// longest name that matches wins, which is why the writer puts "\&" between "\SO"
// and a following 'H'.
struct NamedEscape {
  std::string_view name;
  char32_t codePoint;
};
inline constexpr NamedEscape namedEscapes[] = {
    {"NUL", 0},  {"SOH", 1},  {"STX", 2},  {"ETX", 3},  {"EOT", 4},  {"ENQ", 5},  {"ACK", 6},
    {"BEL", 7},  {"BS", 8},   {"HT", 9},   {"LF", 10},  {"VT", 11},  {"FF", 12},  {"CR", 13},
    {"SO", 14},  {"SI", 15},  {"DLE", 16}, {"DC1", 17}, {"DC2", 18}, {"DC3", 19}, {"DC4", 20},
    {"NAK", 21}, {"SYN", 22}, {"ETB", 23}, {"CAN", 24}, {"EM", 25},  {"SUB", 26}, {"ESC", 27},
    {"FS", 28},  {"GS", 29},  {"RS", 30},  {"US", 31},  {"SP", 32},  {"DEL", 127}};

// What an escape stands for: a code point, or nothing ("\&" and string gaps).
enum class EscapeResult { Fail, CodePoint, Empty };

// Reads the escape whose backslash is at s[i-1]; advances i past it on success.
// Numeric escapes stop accumulating as soon as they pass U+10FFFF, so no digit
// string can overflow.
inline EscapeResult lexEscape(std::string_view s, std::size_t& i, char32_t& cp) {
  if (i >= s.size()) return EscapeResult::Fail;
  const char c = s[i];
  constexpr std::string_view oneLetter = "abfnrtv\\\"'";
  constexpr char32_t oneLetterValue[] = {7, 8, 12, 10, 13, 9, 11, '\\', '"', '\''};
  if (const std::size_t k = oneLetter.find(c); k != std::string_view::npos) {
    cp = oneLetterValue[k];
    ++i;
    return EscapeResult::CodePoint;
  }
  if (c == '&') {
    ++i;
    return EscapeResult::Empty;
  }
  if (c == '^') {  // "\^@" .. "\^_" are the control characters 0..31
    if (i + 1 < s.size() && s[i + 1] >= '@' && s[i + 1] <= '_') {
      cp = static_cast<char32_t>(s[i + 1] - '@');
      i += 2;
      return EscapeResult::CodePoint;
    }
    return EscapeResult::Fail;
  }
  if (isSpace(c)) {  // a gap: backslash, white space, backslash
    std::size_t j = i;
    while (j < s.size() && isSpace(s[j])) ++j;
    if (j >= s.size() || s[j] != '\\') return EscapeResult::Fail;
    i = j + 1;
    return EscapeResult::Empty;
  }
  int base = 10;
  std::size_t j = i;
  if (c == 'x')
    base = 16, ++j;
  else if (c == 'o')
    base = 8, ++j;
  if (j < s.size() && digitValue(s[j], base) >= 0) {
    std::uint32_t value = 0;
    for (; j < s.size() && digitValue(s[j], base) >= 0; ++j) {
      value = value * static_cast<std::uint32_t>(base) +
              static_cast<std::uint32_t>(digitValue(s[j], base));
      if (value > 0x10FFFF) return EscapeResult::Fail;
    }
    cp = value;
    i = j;
    return EscapeResult::CodePoint;
  }
  if (base != 10) return EscapeResult::Fail;
  const NamedEscape* best = nullptr;
  for (const NamedEscape& e : namedEscapes)
    if (s.substr(i, e.name.size()) == e.name && (!best || e.name.size() > best->name.size()))
      best = &e;
  if (!best) return EscapeResult::Fail;
  cp = best->codePoint;
  i += best->name.size();
  return EscapeResult::CodePoint;
}

// Each lexer below is called with s[i] the first character of its token and
// advances i past the token on success.

inline std::optional<Token> lexCharLiteral(std::string_view s, std::size_t& i) {
  std::size_t j = i + 1;
  if (j >= s.size() || s[j] == '\'') return std::nullopt;
  char32_t cp;
  if (s[j] == '\\') {
    ++j;
    if (lexEscape(s, j, cp) != EscapeResult::CodePoint) return std::nullopt;
  } else {
    const Utf8Step step = decodeUtf8(s, j);
    if (!step.valid) return std::nullopt;
    cp = step.codePoint;
    j += step.length;
  }
  if (j >= s.size() || s[j] != '\'') return std::nullopt;
  i = j + 1;
  Token t{TokenKind::Char, {}, cp};
  appendUtf8(t.text, cp);
  return t;
}

// A string holds UTF-8 text, so a surrogate (which has no UTF-8 form) is refused
// here although a character literal may hold one.
inline std::optional<Token> lexStringLiteral(std::string_view s, std::size_t& i) {
  Token t{TokenKind::String, {}, 0};
  for (std::size_t j = i + 1; j < s.size();) {
    if (s[j] == '"') {
      i = j + 1;
      return t;
    }
    if (s[j] == '\\') {
      ++j;
      char32_t cp;
      switch (lexEscape(s, j, cp)) {
        case EscapeResult::Fail: return std::nullopt;
        case EscapeResult::Empty: break;
        case EscapeResult::CodePoint:
          if (cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;
          appendUtf8(t.text, cp);
          break;
      }
      continue;
    }
    const Utf8Step step = decodeUtf8(s, j);
    if (!step.valid) return std::nullopt;
    t.text.append(s.substr(j, step.length));
    j += step.length;
  }
  return std::nullopt;  // unterminated
}

// Decimal digits with an optional fraction and exponent, or 0x/0o followed by hex
// or octal digits. A '.' or 'e' not followed by digits is not part of the number.
inline Token lexNumber(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  const auto digitsFrom = [&](std::size_t j, int base) {
    while (j < s.size() && digitValue(s[j], base) >= 0) ++j;
    return j;
  };
  if (s[i] == '0' && i + 2 < s.size()) {
    const char prefix = s[i + 1];
    const int base = (prefix == 'x' || prefix == 'X')   ? 16
                     : (prefix == 'o' || prefix == 'O') ? 8
                                                        : 0;
    if (base != 0 && digitValue(s[i + 2], base) >= 0) {
      i = digitsFrom(i + 2, base);
      return {TokenKind::Number, std::string(s.substr(start, i - start)), 0};
    }
  }
  i = digitsFrom(i, 10);
  if (i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1])) i = digitsFrom(i + 1, 10);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) i = digitsFrom(j, 10);
  }
  return {TokenKind::Number, std::string(s.substr(start, i - start)), 0};
}

// The integer a number token denotes, negated when `negative`; nullopt when the
// token has a fraction or an exponent or the value does not fit in T.
template <class T>
std::optional<T> integerFromNumber(std::string_view text, bool negative) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0') {
    if (text[1] == 'x' || text[1] == 'X')
      base = 16, text.remove_prefix(2);
    else if (text[1] == 'o' || text[1] == 'O')
      base = 8, text.remove_prefix(2);
  }
  constexpr unsigned long long maxMagnitude = std::numeric_limits<unsigned long long>::max();
  unsigned long long magnitude = 0;
  for (char c : text) {
    const int d = digitValue(c, base);
    if (d < 0) return std::nullopt;  // '.', 'e', or a sign of the exponent
    const auto ud = static_cast<unsigned long long>(d);
    if (magnitude > (maxMagnitude - ud) / static_cast<unsigned long long>(base))
      return std::nullopt;
    magnitude = magnitude * static_cast<unsigned long long>(base) + ud;
  }
  using U = std::make_unsigned_t<T>;
  constexpr auto maxT = static_cast<unsigned long long>(std::numeric_limits<T>::max());
  if (!negative) {
    if (magnitude > maxT) return std::nullopt;
    return static_cast<T>(magnitude);
  }
  if constexpr (std::is_unsigned_v<T>) {
    if (magnitude != 0) return std::nullopt;
    return T{0};
  } else {
    if (magnitude > maxT + 1) return std::nullopt;
    // Two's-complement negation in the unsigned type, then back: exact for every
    // value down to the minimum, whose magnitude T itself cannot hold.
    return static_cast<T>(static_cast<U>(U{0} - static_cast<U>(magnitude)));
  }
}

}  // namespace textform_detail

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// Nested parentheses beyond this depth fail instead of recursing further.
inline constexpr int maxParenDepth = 100;

// The text being read and the position reached in it. Copy it to save a point to
// come back to; assign the copy back to backtrack.
class Input {
 public:
  explicit Input(std::string_view text) noexcept : text_(text) {}

  // Skips white space and reads one token, advancing past it. A malformed token
  // (an unterminated or badly escaped literal, a character that starts no token)
  // is nullopt and leaves the position where it was. At the end of the text the
  // token is End, and the position does not move.
  std::optional<Token> lex() {
    std::size_t i = pos_;
    const std::string_view s = text_;
    while (i < s.size() && textform_detail::isSpace(s[i])) ++i;
    if (i == s.size()) return Token{TokenKind::End, {}, 0};
    const char c = s[i];
    std::optional<Token> token;
    if (c == '\'') {
      token = textform_detail::lexCharLiteral(s, i);
    } else if (c == '"') {
      token = textform_detail::lexStringLiteral(s, i);
    } else if (textform_detail::isPunc(c)) {
      token = Token{TokenKind::Punc, std::string(1, c), 0};
      ++i;
    } else if (textform_detail::isDigit(c)) {
      token = textform_detail::lexNumber(s, i);
    } else if (textform_detail::isIdentStart(c)) {
      const std::size_t start = i;
      while (i < s.size() && textform_detail::isIdentChar(s[i])) ++i;
      token = Token{TokenKind::Ident, std::string(s.substr(start, i - start)), 0};
    } else if (textform_detail::isSymbolChar(c)) {
      const std::size_t start = i;
      while (i < s.size() && textform_detail::isSymbolChar(s[i])) ++i;
      token = Token{TokenKind::Symbol, std::string(s.substr(start, i - start)), 0};
    }
    if (token) pos_ = i;
    return token;
  }

  // The unread text, from just after the last token read.
  std::string_view rest() const noexcept { return text_.substr(pos_); }
  // Moves past the next n characters of the unread text (at most all of it), for
  // readers of a type whose written form is read character by character.
  void advance(std::size_t n) noexcept {
    pos_ += n < text_.size() - pos_ ? n : text_.size() - pos_;
  }
  std::size_t position() const noexcept { return pos_; }

  // The nesting of parentheses opened by parens(); used by parens() alone.
  // enterParen() fails once maxParenDepth is reached.
  bool enterParen() noexcept {
    if (depth_ >= maxParenDepth) return false;
    ++depth_;
    return true;
  }
  void leaveParen() noexcept { --depth_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// ---------------------------------------------------------------------------
// The customisation point
// ---------------------------------------------------------------------------

// Read<T> reads values of T. A specialisation provides
//
//   static std::optional<T> readPrec(Input& in, int prec);
//
// which reads a T written in a context of precedence prec from `in`, advancing it
// past the tokens it used. When it fails it may leave `in` anywhere: the caller
// restores its saved copy. The free readPrec() below and every combinator in this
// file do that, so a failed call through them leaves `in` where it was.
template <class T, class = void>
struct Read;

template <class T>
concept Readable = requires(Input& in, int prec) {
  { Read<T>::readPrec(in, prec) } -> std::same_as<std::optional<T>>;
};

// Reads a T at precedence prec; on failure `in` is unchanged.
template <Readable T>
std::optional<T> readPrec(Input& in, int prec) {
  const Input saved = in;
  std::optional<T> x = Read<T>::readPrec(in, prec);
  if (!x) in = saved;
  return x;
}

// ---------------------------------------------------------------------------
// Combinators for writing instances
// ---------------------------------------------------------------------------

// A body is a callable body(Input&, int prec) returning std::optional<X>, such as
// readPrec<X>. Each combinator returns what its body returns, and leaves `in`
// unchanged when it fails.

// Whether the next token is exactly (kind, text); consumes it only if so.
inline bool expect(Input& in, TokenKind kind, std::string_view text) {
  const Input saved = in;
  std::optional<Token> t = in.lex();
  if (t && t->kind == kind && t->text == text) return true;
  in = saved;
  return false;
}

// body(in, prec), or body inside any number of parentheses. Inside parentheses
// the context is the top level again, so the body is read at precedence 0.
template <class F>
std::invoke_result_t<F&, Input&, int> parens(Input& in, int prec, F&& body) {
  const Input saved = in;
  if (auto x = body(in, prec)) return x;
  in = saved;
  if (!in.enterParen()) return std::nullopt;
  if (expect(in, TokenKind::Punc, "(")) {
    if (auto x = parens(in, 0, body); x && expect(in, TokenKind::Punc, ")")) {
      in.leaveParen();
      return x;
    }
  }
  in = saved;
  return std::nullopt;
}

// body(in, n) when the context precedence is at most n; fails otherwise. A form
// whose text binds with precedence n is guarded by this (a constructor
// application by n = 10), and parens() around it lifts the guard.
template <class F>
std::invoke_result_t<F&, Input&, int> guardPrec(Input& in, int n, int prec, F&& body) {
  if (prec > n) return std::nullopt;
  const Input saved = in;
  auto x = body(in, n);
  if (!x) in = saved;
  return x;
}

// "[a, b, c]", each element read by elementReader(in, 0); the whole list may be
// parenthesised. Returns the elements in order.
template <class F>
auto readListWith(Input& in, F&& elementReader)
    -> std::optional<std::vector<typename std::invoke_result_t<F&, Input&, int>::value_type>> {
  using T = typename std::invoke_result_t<F&, Input&, int>::value_type;
  return parens(in, 0, [&](Input& i, int) -> std::optional<std::vector<T>> {
    if (!expect(i, TokenKind::Punc, "[")) return std::nullopt;
    std::vector<T> elements;
    if (expect(i, TokenKind::Punc, "]")) return elements;
    do {
      std::optional<T> x = elementReader(i, 0);
      if (!x) return std::nullopt;
      elements.push_back(std::move(*x));
    } while (expect(i, TokenKind::Punc, ","));
    if (!expect(i, TokenKind::Punc, "]")) return std::nullopt;
    return elements;
  });
}

// "name arg", the application of a one-argument constructor: the identifier
// `name`, then the argument read by argReader(in, appArgPrec). Fails above
// precedence 10 unless parenthesised. Returns the argument.
template <class F>
std::invoke_result_t<F&, Input&, int> readUnaryWith(Input& in, int prec, std::string_view name,
                                                    F&& argReader) {
  return parens(in, prec, [&](Input& i, int p) {
    return guardPrec(i, appPrec, p, [&](Input& j, int) -> std::invoke_result_t<F&, Input&, int> {
      if (!expect(j, TokenKind::Ident, name)) return std::nullopt;
      return argReader(j, appArgPrec);
    });
  });
}

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

// Reads a T at precedence prec from the start of text (after white space).
// Returns the value and the unread rest, which starts right after the last token
// of the value; white space after it stays in the rest.
template <Readable T>
std::optional<std::pair<T, std::string_view>> readsPrec(int prec, std::string_view text) {
  Input in(text);
  std::optional<T> x = readPrec<T>(in, prec);
  if (!x) return std::nullopt;
  return std::pair<T, std::string_view>(std::move(*x), in.rest());
}

// Reads a T from the whole of text: only white space may surround it.
template <Readable T>
std::optional<T> read(std::string_view text) {
  Input in(text);
  std::optional<T> x = readPrec<T>(in, 0);
  if (!x) return std::nullopt;
  std::optional<Token> end = in.lex();
  if (!end || end->kind != TokenKind::End) return std::nullopt;
  return x;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// A number token without fraction or exponent ("42", "0x2A", "0o52"), or "-"
// followed by one. The minus binds with precedence 6, so "-5" is read only at
// 0..6 unless parenthesised. A value outside T fails rather than wrapping.
template <TextIntegral T>
struct Read<T> {
  static std::optional<T> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int p) -> std::optional<T> {
      std::optional<Token> t = i.lex();
      if (!t) return std::nullopt;
      if (t->kind == TokenKind::Number)
        return textform_detail::integerFromNumber<T>(t->text, false);
      if (t->kind != TokenKind::Symbol || t->text != "-" || p > 6) return std::nullopt;
      std::optional<Token> n = i.lex();
      if (!n || n->kind != TokenKind::Number) return std::nullopt;
      return textform_detail::integerFromNumber<T>(n->text, true);
    });
  }
};

template <>
struct Read<bool> {
  static std::optional<bool> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int) -> std::optional<bool> {
      if (expect(i, TokenKind::Ident, "True")) return true;
      if (expect(i, TokenKind::Ident, "False")) return false;
      return std::nullopt;
    });
  }
};

// ---------------------------------------------------------------------------
// Characters and text
// ---------------------------------------------------------------------------

template <>
struct Read<char32_t> {
  static std::optional<char32_t> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int) -> std::optional<char32_t> {
      std::optional<Token> t = i.lex();
      if (!t || t->kind != TokenKind::Char) return std::nullopt;
      return t->codePoint;
    });
  }
};

template <>
struct Read<std::string> {
  static std::optional<std::string> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int) -> std::optional<std::string> {
      std::optional<Token> t = i.lex();
      if (!t || t->kind != TokenKind::String) return std::nullopt;
      return std::move(t->text);
    });
  }
};

template <>
struct Read<Unit> {
  static std::optional<Unit> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int) -> std::optional<Unit> {
      if (expect(i, TokenKind::Punc, "(") && expect(i, TokenKind::Punc, ")")) return unit;
      return std::nullopt;
    });
  }
};

// ---------------------------------------------------------------------------
// Tuples, lists, optional values
// ---------------------------------------------------------------------------

template <Readable A, Readable B>
struct Read<std::pair<A, B>> {
  static std::optional<std::pair<A, B>> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int) -> std::optional<std::pair<A, B>> {
      if (!expect(i, TokenKind::Punc, "(")) return std::nullopt;
      std::optional<A> a = support::readPrec<A>(i, 0);
      if (!a || !expect(i, TokenKind::Punc, ",")) return std::nullopt;
      std::optional<B> b = support::readPrec<B>(i, 0);
      if (!b || !expect(i, TokenKind::Punc, ")")) return std::nullopt;
      return std::pair<A, B>(std::move(*a), std::move(*b));
    });
  }
};

template <Readable... Ts>
  requires(sizeof...(Ts) >= 2)
struct Read<std::tuple<Ts...>> {
  static std::optional<std::tuple<Ts...>> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int) -> std::optional<std::tuple<Ts...>> {
      std::tuple<std::optional<Ts>...> parts;
      // Components left to right, a comma before each but the first; && stops at
      // the first failure.
      const bool ok =
          expect(i, TokenKind::Punc, "(")&& [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((((I == 0) || expect(i, TokenKind::Punc, ",")) &&
                 (std::get<I>(parts) = support::readPrec<Ts>(i, 0)).has_value()) &&
                ...);
      }
      (std::index_sequence_for<Ts...>{}) && expect(i, TokenKind::Punc, ")");
      if (!ok) return std::nullopt;
      return std::apply(
          [](std::optional<Ts>&... xs) { return std::tuple<Ts...>(std::move(*xs)...); }, parts);
    });
  }
};

template <Readable T, class Allocator>
struct Read<std::vector<T, Allocator>> {
  static std::optional<std::vector<T, Allocator>> readPrec(Input& in, int) {
    auto elements = readListWith(in, support::readPrec<T>);
    if (!elements) return std::nullopt;
    if constexpr (std::is_same_v<std::vector<T>, std::vector<T, Allocator>>) {
      return elements;
    } else {
      return std::vector<T, Allocator>(std::make_move_iterator(elements->begin()),
                                       std::make_move_iterator(elements->end()));
    }
  }
};

// The list form that support::showList writes: "[a, b]", and for char32_t elements
// also a string literal, read as its code points. The whole may be parenthesised.
template <Readable E>
std::optional<std::vector<E>> readList(Input& in) {
  if constexpr (std::is_same_v<E, char32_t>) {
    if (std::optional<std::string> s = support::readPrec<std::string>(in, 0)) {
      std::vector<char32_t> cs;
      for (std::size_t i = 0; i < s->size();) {
        const Utf8Step step = decodeUtf8(*s, i);
        cs.push_back(step.codePoint);
        i += step.length;
      }
      return cs;
    }
  }
  return readListWith(in, support::readPrec<E>);
}

template <Readable T>
struct Read<std::optional<T>> {
  static std::optional<std::optional<T>> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int p) -> std::optional<std::optional<T>> {
      if (expect(i, TokenKind::Ident, "Nothing"))
        return std::optional<std::optional<T>>(std::in_place);
      if (std::optional<T> x = readUnaryWith(i, p, "Just", support::readPrec<T>))
        return std::optional<std::optional<T>>(std::in_place, std::move(*x));
      return std::nullopt;
    });
  }
};

}  // namespace support
