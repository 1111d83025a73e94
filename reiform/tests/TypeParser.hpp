// reiform/tests/TypeParser.hpp: a test-side reader of the constructor-syntax text of
// types, so fixtures can be written as text ("AppT (ConT T) (VarT a)") and the text
// form can be checked by reading it back.
//
// Names are read from their name text: "a" is plain, "a_12" fresh (unique 12),
// "M.a" qualified. The name text of a global name is the same as that of a
// qualified one, so a dotted name is looked up in the table of global names the
// caller passes and is qualified only when the table does not have it.
#pragma once

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype/Syntax.hpp"
#include "support/Read.hpp"

namespace reiform_test {

using namespace Language::Haskell::TH::Datatype::Syntax;

// Reads constructor-syntax text by recursive descent: `whole` asks `type` for one type, `type`
// deals with brackets and precedence, and `form` reads the arguments of the named constructor by
// calling `type` again. All the readers share one cursor, `pos_`, which moves forward and is not
// put back on failure. A failure is an empty optional that callers pass straight up, so a parser
// object is good for a single parse.
class TypeParser {
 public:
  // The text is held as a view, so its characters must outlive the parser; the table of names is
  // owned.
  TypeParser(std::string_view text, std::vector<Name> globals)
      : text_(text), globals_(std::move(globals)) {}

  // The type that is the whole text, or nothing.
  std::optional<Type> whole() {
    std::optional<Type> t = type(0);
    skip();
    // Trailing blanks are allowed, anything else is not: "StarT StarT" reads one type, stops at
    // position 6 of 11 and is refused.
    if (!t || pos_ != text_.size()) return std::nullopt;
    return t;
  }

 private:
  using Binders = std::vector<TyVarBndrSpec>;

  void skip() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // Leaves the character in place when it does not match, so callers can use it to probe for an
  // optional bracket or comma. Leading blanks are consumed either way.
  bool eat(char c) {
    skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A run of characters up to a blank, a bracket or a comma.
  std::string word() {
    // The result is empty at a bracket, a comma or the end; `name` refuses that and `form` finds
    // no constructor for it. Operators such as + or GHC.TypeNats.+ come out whole, because only
    // blanks, brackets and commas end a word.
    skip();
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view(" ()[],").find(text_[pos_]) == std::string_view::npos)
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  std::optional<Name> name() {
    std::string w = word();
    if (w.empty()) return std::nullopt;
    // Module prefix: segments that start with a capital and end with '.'.
    std::size_t occStart = 0;
    // For GHC.Types.Int, occStart moves from 0 to 4 and then 10; the last segment has no dot after
    // it, so the loop stops and Int is the base name.
    for (std::size_t i = 0; i < w.size();) {
      if (!std::isupper(static_cast<unsigned char>(w[i]))) break;
      std::size_t j = i;
      while (j < w.size() && (std::isalnum(static_cast<unsigned char>(w[j])) || w[j] == '_')) ++j;
      // A dot counts as a separator only if something follows it. "M.." therefore splits into
      // module M and operator ".", while "M." has no prefix and stays plain.
      if (j + 1 >= w.size() || w[j] != '.') break;
      occStart = i = j + 1;
    }
    if (occStart > 0) {
      // The table is searched in order by shown text, so of two globals that show alike the first
      // is returned.
      for (const Name& g : globals_)
        if (showName(g) == w) return g;
      // The module excludes its final dot, hence occStart - 1. Dotted names leave here, so "M.a_1"
      // is qualified with base a_1 and never fresh.
      return Name::qualified(w.substr(0, occStart - 1), w.substr(occStart));
    }
    // Splits at the last underscore, and only if there is text before it and nothing but digits
    // after it: "x_12" is fresh x with unique 12, while "_1", "a_" and "a_b" are plain.
    if (const auto u = w.rfind('_'); u != std::string::npos && u > 0 && u + 1 < w.size() &&
                                     w.find_first_not_of("0123456789", u + 1) == std::string::npos)
      return Name::fresh(w.substr(0, u), std::stoull(w.substr(u + 1)));
    return Name::plain(w);
  }

  template <class T>
  std::optional<T> literal() {
    skip();
    // Precedence 11 makes a negative number need its brackets, as the shown form writes them:
    // "(-1)" reads and "-1" does not.
    auto r = support::readsPrec<T>(11, text_.substr(pos_));
    if (!r) return std::nullopt;
    // The reader returns the unread rest, so the new position is the full length less the length
    // of that rest.
    pos_ = text_.size() - r->second.size();
    return r->first;
  }

  template <class T, class F>
  std::optional<std::vector<T>> list(F&& element) {
    if (!eat('[')) return std::nullopt;
    std::vector<T> out;
    if (eat(']')) return out;
    // An element must follow every comma, so a trailing comma before the closing bracket is
    // refused. The empty list has already been handled.
    do {
      std::optional<T> x = element();
      if (!x) return std::nullopt;
      out.push_back(std::move(*x));
    } while (eat(','));
    if (!eat(']')) return std::nullopt;
    return out;
  }

  template <class Flag>
  std::optional<Flag> flag() {
    // The flag's type decides the syntax: a unit flag is written (), a specificity by its
    // constructor name.
    if constexpr (std::is_same_v<Flag, Unit>) {
      if (eat('(') && eat(')')) return unit;
      return std::nullopt;
    } else {
      const std::string w = word();
      if (w == "SpecifiedSpec") return SpecifiedSpec;
      if (w == "InferredSpec") return InferredSpec;
      return std::nullopt;
    }
  }

  template <class Flag>
  std::optional<TyVarBndr<Flag>> binder() {
    // Brackets around a binder are optional and may be nested, since the inner call accepts them
    // again.
    if (eat('(')) {
      auto b = binder<Flag>();
      if (!b || !eat(')')) return std::nullopt;
      return b;
    }
    const std::string con = word();
    // Both shapes continue with a name and a flag, so these are read before the constructor is
    // checked; only KindedTV goes on to a kind.
    auto n = name();
    auto f = flag<Flag>();
    if (!n || !f) return std::nullopt;
    if (con == "PlainTV") return PlainTV<Flag>{*n, *f};
    if (con != "KindedTV") return std::nullopt;
    auto k = type(11);
    if (!k) return std::nullopt;
    return KindedTV<Flag>{*n, *f, *k};
  }

  std::optional<Type> type(int prec) {
    // Inside brackets the precedence starts again at 0, so any type may stand there.
    if (eat('(')) {
      std::optional<Type> t = type(0);
      if (!t || !eat(')')) return std::nullopt;
      return t;
    }
    const std::size_t start = pos_;
    const std::string con = word();
    std::optional<Type> t = form(con);
    // A constructor with arguments needs parentheses at 11.
    if (t && prec > 10 && pos_ != start && hasArguments(con)) return std::nullopt;
    return t;
  }

  // Has to name the same constructors that `form` builds without arguments. One left out would
  // still read on its own but be refused as an unbracketed argument.
  static bool hasArguments(const std::string& con) {
    for (std::string_view nullary : {"ArrowT", "MulArrowT", "EqualityT", "ListT", "PromotedNilT",
                                     "PromotedConsT", "StarT", "ConstraintT", "WildCardT"})
      if (con == nullary) return false;
    return true;
  }

  std::optional<Type> form(const std::string& con) {
    // Arguments are read at 11 and so need brackets when they have arguments themselves. List
    // elements are read at 0, because commas and the list's own brackets already delimit them.
    auto arg = [&] { return type(11); };
    auto types = [&] { return list<Type>([&] { return type(0); }); };
    if (con == "ForallT") {
      auto bs = list<TyVarBndrSpec>([&] { return binder<Specificity>(); });
      // Each part is read only if the one before succeeded; otherwise the empty result carries
      // down to the single check below. The other forms with several parts chain in the same way.
      auto cx = bs ? types() : std::nullopt;
      auto body = cx ? arg() : std::nullopt;
      if (!body) return std::nullopt;
      return ForallT{*bs, *cx, *body};
    }
    if (con == "ForallVisT") {
      auto bs = list<TyVarBndrUnit>([&] { return binder<Unit>(); });
      auto body = bs ? arg() : std::nullopt;
      if (!body) return std::nullopt;
      return ForallVisT{*bs, *body};
    }
    if (con == "AppT" || con == "AppKindT" || con == "SigT") {
      auto a = arg();
      auto b = a ? arg() : std::nullopt;
      if (!b) return std::nullopt;
      if (con == "AppT") return AppT{*a, *b};
      if (con == "AppKindT") return AppKindT{*a, *b};
      return SigT{*a, *b};
    }
    if (con == "VarT" || con == "ConT" || con == "PromotedT") {
      auto n = name();
      if (!n) return std::nullopt;
      if (con == "VarT") return VarT{*n};
      if (con == "ConT") return ConT{*n};
      return PromotedT{*n};
    }
    if (con == "InfixT" || con == "UInfixT" || con == "PromotedInfixT" ||
        con == "PromotedUInfixT") {
      auto l = arg();
      // The operator stands between its operands as a bare name, without VarT or ConT around it.
      auto n = l ? name() : std::nullopt;
      auto r = n ? arg() : std::nullopt;
      if (!r) return std::nullopt;
      if (con == "InfixT") return InfixT{*l, *n, *r};
      if (con == "UInfixT") return UInfixT{*l, *n, *r};
      if (con == "PromotedInfixT") return PromotedInfixT{*l, *n, *r};
      return PromotedUInfixT{*l, *n, *r};
    }
    if (con == "ParensT") {
      auto t = arg();
      if (!t) return std::nullopt;
      return ParensT{*t};
    }
    if (con == "TupleT" || con == "UnboxedTupleT" || con == "UnboxedSumT" ||
        con == "PromotedTupleT") {
      auto n = literal<int>();
      if (!n) return std::nullopt;
      if (con == "TupleT") return TupleT{*n};
      if (con == "UnboxedTupleT") return UnboxedTupleT{*n};
      if (con == "UnboxedSumT") return UnboxedSumT{*n};
      return PromotedTupleT{*n};
    }
    if (con == "LitT") {
      auto l = tyLit();
      if (!l) return std::nullopt;
      return LitT{*l};
    }
    if (con == "ImplicitParamT") {
      auto s = literal<std::string>();
      auto t = s ? arg() : std::nullopt;
      if (!t) return std::nullopt;
      return ImplicitParamT{*s, *t};
    }
    if (con == "ArrowT") return ArrowT{};
    if (con == "MulArrowT") return MulArrowT{};
    if (con == "EqualityT") return EqualityT{};
    if (con == "ListT") return ListT{};
    if (con == "PromotedNilT") return PromotedNilT{};
    if (con == "PromotedConsT") return PromotedConsT{};
    if (con == "StarT") return StarT{};
    if (con == "ConstraintT") return ConstraintT{};
    if (con == "WildCardT") return WildCardT{};
    return std::nullopt;
  }

  std::optional<TyLit> tyLit() {
    // Unlike those of a type, these brackets are required, because a literal always has an
    // argument: LitT (NumTyLit 3).
    if (!eat('(')) return std::nullopt;
    const std::string con = word();
    std::optional<TyLit> l;
    if (con == "NumTyLit") {
      const std::string digits = word();
      // Checked first because mpz_class throws on text that is not a number, whereas malformed
      // input here must give an empty result. The number may be of any length.
      if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
        l = NumTyLit{mpz_class(digits)};
    } else if (con == "StrTyLit") {
      // Goes through `literal` and not `word`, which would stop at a blank or bracket inside the
      // quotes.
      if (auto s = literal<std::string>()) l = StrTyLit{*s};
    } else if (con == "CharTyLit") {
      if (auto c = literal<char32_t>()) l = CharTyLit{*c};
    }
    // One exit for an unknown constructor, an unreadable value and a missing closing bracket.
    if (!l || !eat(')')) return std::nullopt;
    return l;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Name> globals_;
};

// The type the text writes, or nothing when the text is not one.
inline std::optional<Type> parseType(std::string_view text, std::vector<Name> globals = {}) {
  return TypeParser(text, std::move(globals)).whole();
}

}  // namespace reiform_test

// Test failures show types in their constructor syntax.
namespace Language::Haskell::TH::Datatype::Syntax {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of the
// syntax types and not in reiform_test.
inline void PrintTo(const Type& t, std::ostream* os) { *os << support::show(t); }
}  // namespace Language::Haskell::TH::Datatype::Syntax
