// Data/Char/Supsub.hpp: Unicode superscript and subscript characters, and a small
// markup rendered into them. Page: docs/supsub.md.
//
//   using namespace Data::Char::Supsub;
//   superscript(U'2');              // U'²'
//   formatSupsub("x^2 + H_2O");     // "x² + H₂O" (UTF-8 in, UTF-8 out)
//
// Characters: `superscript` and `subscript` give a character's replacement from the
// superscript table (58 keys: digits, + - = ( ), the small letters but q, and the
// capitals A B D E G H I J K L M N O P R T U W) or the subscript table (23 keys: digits,
// + - = ( ), and a e i o r u v x); a character that is not a key comes back unchanged.
// The tables themselves are `superscriptTable()` and `subscriptTable()`, in key order.
// The minus signs are U+207B and U+208B, whose compatibility form is U+2212 MINUS
// SIGN rather than the ASCII hyphen-minus they replace.
//
// Markup, read left to right:
//   ^c or _c      the one character c, whatever it is, in superscript or subscript
//   ^{...}        every character up to the first '}' (no nesting, nothing inside is
//   _{...}        markup), in superscript or subscript; the braces are dropped
//   ^ or _ last   copied unchanged
// A group without its closing '}' throws support::FatalError with the message
// "formatSupsub: unclosed brace group".
//
// Two forms of formatSupsub:
//   - formatSupsub(std::string_view utf8) -> std::string: the whole text at once;
//     an unclosed group throws and nothing is returned. Bytes that are not valid
//     UTF-8 are carried through as they are.
//   - formatSupsub(range or iterator pair of char32_t) -> FormatSupsub: a lazy,
//     single-pass range of char32_t. Each output character is computed when the
//     iterator reaches it, so the input may be unbounded (a generator, a cycling
//     iterator). Reaching an unclosed group (begin() or ++ onto it) throws, after
//     every character before it was delivered; doing so again throws again. To find
//     the closing brace a forward input is scanned ahead without copying; a
//     single-pass input has the group's characters buffered. A group on unbounded
//     input that never closes is scanned forever, as nothing before its end can be
//     delivered.
// Costs: a lookup is one comparison and one table load; formatting is linear in the
// input, with no allocation except the buffered groups of a single-pass input.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "support/FatalError.hpp"

namespace Data::Char::Supsub {

// ---------------------------------------------------------------------------------------
// Tables
//
// Each table pairs, position by position, an ASCII key string with its replacements,
// stopping at the end of the shorter string.
// ---------------------------------------------------------------------------------------

struct TableEntry {
  char32_t key;
  char32_t replacement;
  friend bool operator==(const TableEntry&, const TableEntry&) = default;
};

namespace detail {

inline constexpr std::string_view superscriptKeys =
    "0123456789+-=()abcdefghijklmnoprstuvwxyzABDEGHIJKLMNOPRTUW";
inline constexpr std::u32string_view superscriptReplacements =
    U"⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ᵃᵇᶜᵈᵉᶠᵍʰⁱʲᵏˡᵐⁿᵒᵖʳˢᵗᵘᵛʷˣʸᶻᴬᴮᴰᴱᴳᴴᴵᴶᴷᴸᴹᴺᴼᴾᴿᵀᵁᵂ";
inline constexpr std::string_view subscriptKeys = "0123456789+-=()aeioruvx";
inline constexpr std::u32string_view subscriptReplacements = U"₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑᵢₒᵣᵤᵥₓ";

template <std::size_t N>
constexpr std::array<TableEntry, N> pairUp(std::string_view keys,
                                           std::u32string_view replacements) {
  std::array<TableEntry, N> out{};
  for (std::size_t i = 0; i < N && i < keys.size() && i < replacements.size(); ++i)
    out[i] = {static_cast<char32_t>(keys[i]), replacements[i]};
  return out;
}

inline constexpr std::size_t superscriptSize =
    std::min(superscriptKeys.size(), superscriptReplacements.size());
inline constexpr std::size_t subscriptSize =
    std::min(subscriptKeys.size(), subscriptReplacements.size());
inline constexpr auto superscriptPairs =
    pairUp<superscriptSize>(superscriptKeys, superscriptReplacements);
inline constexpr auto subscriptPairs = pairUp<subscriptSize>(subscriptKeys, subscriptReplacements);
static_assert(superscriptSize == 58 && subscriptSize == 23);

// Every key is ASCII, so a lookup is an index into a 128-entry table that maps each
// ASCII character to its replacement (or to itself). Built from the pairs with the
// first pair for a key winning, which is what a search from the front finds.
template <std::size_t N>
constexpr std::array<char32_t, 128> directTable(const std::array<TableEntry, N>& pairs) {
  std::array<char32_t, 128> out{};
  std::array<bool, 128> seen{};
  for (char32_t c = 0; c < 128; ++c) out[c] = c;
  for (const TableEntry& e : pairs) {
    if (!seen[e.key]) out[e.key] = e.replacement;
    seen[e.key] = true;
  }
  return out;
}

inline constexpr auto superscriptDirect = directTable(superscriptPairs);
inline constexpr auto subscriptDirect = directTable(subscriptPairs);

}  // namespace detail

// The tables, in key order.
[[nodiscard]] std::span<const TableEntry> superscriptTable() noexcept;
[[nodiscard]] std::span<const TableEntry> subscriptTable() noexcept;

// ---------------------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------------------

[[nodiscard]] constexpr char32_t superscript(char32_t c) noexcept {
  return c < 128 ? detail::superscriptDirect[c] : c;
}

[[nodiscard]] constexpr char32_t subscript(char32_t c) noexcept {
  return c < 128 ? detail::subscriptDirect[c] : c;
}

// ---------------------------------------------------------------------------------------
// Markup, on demand
// ---------------------------------------------------------------------------------------

inline constexpr const char* unclosedBraceGroup = "formatSupsub: unclosed brace group";

// The rendered markup of [first, last), as a single-pass range of char32_t whose end
// iterator is a default-constructed iterator. The input must outlive the range.
template <std::input_iterator I, std::sentinel_for<I> S>
  requires std::convertible_to < std::iter_value_t<I>,
char32_t > class FormatSupsub {
  static constexpr bool forward = std::forward_iterator<I>;
  using Lookup = char32_t (*)(char32_t) noexcept;

  // The reading position and what is left of the group being rendered.
  struct State {
    I pos;
    S last;
    Lookup group = nullptr;  // set while inside a brace group
    // Forward input: the group runs to groupEnd (the '}'); single-pass input: the
    // group's characters are buffered, and groupNext indexes them.
    std::conditional_t<forward, I, std::u32string> groupRest{};
    std::size_t groupNext = 0;
  };

 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::input_iterator_tag;
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;
    using reference = char32_t;
    using pointer = void;

    iterator() = default;  // the end

    char32_t operator*() const noexcept { return current_; }
    iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    friend bool operator==(const iterator& a, const iterator& b) noexcept {
      return a.done() == b.done();
    }

   private:
    friend class FormatSupsub;
    explicit iterator(State state) : state_(std::move(state)) { advance(); }

    bool done() const noexcept { return !state_.has_value(); }

    // Moves to the next output character, or to the end. Reaching an unclosed group
    // throws, and so does every later attempt to move on.
    void advance() {
      if (failed_) throw support::FatalError(unclosedBraceGroup);
      State& s = *state_;
      for (;;) {
        if (s.group) {
          if (std::optional<char32_t> c = nextInGroup(s)) {
            current_ = s.group(*c);
            return;
          }
          s.group = nullptr;
        }
        if (s.pos == s.last) {
          state_.reset();
          return;
        }
        const char32_t c = static_cast<char32_t>(*s.pos);
        ++s.pos;
        if (c != U'^' && c != U'_') {
          current_ = c;
          return;
        }
        const Lookup lookup = c == U'^' ? &superscript : &subscript;
        if (s.pos == s.last) {
          current_ = c;
          return;
        }
        const char32_t next = static_cast<char32_t>(*s.pos);
        ++s.pos;
        if (next != U'{') {
          current_ = lookup(next);
          return;
        }
        openGroup(s);
        s.group = lookup;
      }
    }

    // After "^{" or "_{": finds the closing brace (or throws) and sets up the group.
    void openGroup(State& s) {
      if constexpr (forward) {
        I scan = s.pos;
        while (scan != s.last && static_cast<char32_t>(*scan) != U'}') ++scan;
        if (scan == s.last) fail();
        s.groupRest = scan;
      } else {
        s.groupRest.clear();
        s.groupNext = 0;
        for (;;) {
          if (s.pos == s.last) fail();
          const char32_t c = static_cast<char32_t>(*s.pos);
          ++s.pos;
          if (c == U'}') break;
          s.groupRest.push_back(c);
        }
      }
    }

    // The next character of the open group, or nothing once it is used up (the '}'
    // is then behind the reading position).
    static std::optional<char32_t> nextInGroup(State& s) {
      if constexpr (forward) {
        if (s.pos == s.groupRest) {
          ++s.pos;
          return std::nullopt;
        }
        const char32_t c = static_cast<char32_t>(*s.pos);
        ++s.pos;
        return c;
      } else {
        if (s.groupNext == s.groupRest.size()) return std::nullopt;
        return s.groupRest[s.groupNext++];
      }
    }

    [[noreturn]] void fail() {
      failed_ = true;
      throw support::FatalError(unclosedBraceGroup);
    }

    std::optional<State> state_;
    char32_t current_ = 0;
    bool failed_ = false;
  };

  FormatSupsub(I first, S last) : first_(std::move(first)), last_(std::move(last)) {}

  // Renders up to the first output character (throwing if that is an unclosed group).
  // Single-pass: call once.
  [[nodiscard]] iterator begin() { return iterator(State{std::move(first_), last_}); }
  [[nodiscard]] iterator end() const noexcept { return iterator(); }

 private:
  I first_;
  S last_;
};

template <std::input_iterator I, std::sentinel_for<I> S>
  requires std::convertible_to < std::iter_value_t<I>,
char32_t > [[nodiscard]] FormatSupsub<I, S> formatSupsub(I first, S last) {
  return FormatSupsub<I, S>(std::move(first), std::move(last));
}

// A range of char32_t the result may refer to after the call (an lvalue, or a view
// such as std::u32string_view). A string literal converts to std::u32string_view (the
// overload below), so its terminating zero is not part of the input.
template <std::ranges::input_range R>
  requires std::ranges::borrowed_range<R> &&
      (!std::is_array_v<std::remove_cvref_t<R>>)&&std::same_as<
          std::remove_cv_t<std::ranges::range_value_t<R>>,
          char32_t> [[nodiscard]] auto formatSupsub(R&& text) {
    return formatSupsub(std::ranges::begin(text), std::ranges::end(text));
  }

  [[nodiscard]] inline FormatSupsub<const char32_t*, const char32_t*> formatSupsub(
      std::u32string_view text) {
    return {text.data(), text.data() + text.size()};
  }

  // The whole UTF-8 text rendered at once; throws on an unclosed group.
  [[nodiscard]] std::string formatSupsub(std::string_view utf8);

}  // namespace Data::Char::Supsub
