// Data/Jsonglow/parts/Value.hpp: the JSON value model of Data/Jsonglow.hpp: `Value`
// with its six kinds, the scalar texts the writer reuses, and the `ToJSON`
// customisation point. Include Data/Jsonglow.hpp, not this file.
//
//   Value v = Value::Object({{"b", toJSON(1)}, {"a", Value::Array({Value::Bool(true),
//   Value::Null()})}}); v.asObject()[0].key;                 // "a": members come in ascending key
//   order std::string t; encodeString(t, "tab\there");   // "\"tab\\there\""
//
// A Value is immutable and copying one shares its object or array node. Numbers are
// exact decimals (Data::Scientific::Scientific) kept as stored: 1.50 stays (150, -2).
// Strings and keys are valid UTF-8; building one from anything else throws
// support::FatalError. An object holds each key once and delivers its members in
// ascending byte order of the keys (for UTF-8, code-point order); given a key twice,
// it keeps the value given last.
//
// Nothing here recurses per nesting level: destroying, comparing and writing a value
// nested a million levels deep takes constant stack.
#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Data/Scientific.hpp"
#include "support/BlockLayout.hpp"
#include "support/Ref.hpp"

namespace Data::Jsonglow {

class Value;
struct Member;

namespace detail {

// The shared part of an object or array node. Teardown is iterative: the last owner
// of a node takes it apart and puts the nodes its children held on a work list, so no
// destructor recurses into a child; `teardownNext` threads that list through the
// nodes when no memory is left for it.
struct Node : support::RefCounted {
  enum class Shape : std::uint8_t { Object, Array };
  Node(Shape s, bool carvedBlock) noexcept : shape(s), carved(carvedBlock) {}
  const Shape shape;
  // Whether the node's block was carved from one of the reader's shared chunks
  // rather than allocated on its own.
  const bool carved;
  mutable const Node* teardownNext = nullptr;
};

void destroyNode(const Node* root) noexcept;
// Frees the block of a node already destroyed, carved or not.
void freeBlock(void* block, bool carved) noexcept;

// An object's or array's node and its items, in one block.
template <class Item>
struct Body;
using ObjectNode = Body<Member>;
using ArrayNode = Body<Value>;

// Throws the FatalError naming the operation and the offset of the first ill-formed
// UTF-8 sequence in `text`.
[[noreturn]] void raiseInvalidUtf8(const char* operation, std::string_view text);

// Builds strings and objects from text the reader has already checked as UTF-8
// (defined in the library's sources only).
struct TrustedBuild;

// What opens Value's constructor for building an alternative in place: only
// TrustedBuild makes one.
class BuildKey {
  friend struct TrustedBuild;
  BuildKey() = default;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------
// The value
//
// Built with the static functions named after the six kinds (`Value::Object`,
// `Value::Array`, `Value::String`, `Value::Number`, `Value::Bool`, `Value::Null`); a
// default Value is null, and so is a Value that was moved from. Reading a value as a
// kind it is not throws support::FatalError "Data.Jsonglow.Value.as<Kind>: not a <kind>".
// ---------------------------------------------------------------------------------------

class Value {
 public:
  enum class Kind : std::uint8_t { Object, Array, String, Number, Bool, Null };

  Value() noexcept : rep_(std::in_place_index<5>) {}
  Value(const Value&) = default;
  Value(Value&& other) noexcept;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&& other) noexcept;
  ~Value();

  // Members in any order; a repeated key keeps the value given last. Throws on a key
  // that is not valid UTF-8.
  [[nodiscard]] static Value Object(std::vector<Member> members);
  [[nodiscard]] static Value Object(std::initializer_list<Member> members);
  [[nodiscard]] static Value Array(std::vector<Value> elements);
  [[nodiscard]] static Value Array(std::initializer_list<Value> elements);
  // Throws on text that is not valid UTF-8.
  [[nodiscard]] static Value String(std::string text);
  [[nodiscard]] static Value Number(Data::Scientific::Scientific x) noexcept;
  [[nodiscard]] static Value Bool(bool b) noexcept;
  [[nodiscard]] static Value Null() noexcept { return Value(); }

  [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(rep_.index()); }

  // Members in ascending key order, each key once.
  [[nodiscard]] std::span<const Member> asObject() const;
  [[nodiscard]] std::span<const Value> asArray() const;
  [[nodiscard]] const std::string& asString() const;
  [[nodiscard]] const Data::Scientific::Scientific& asNumber() const;
  [[nodiscard]] bool asBool() const;

  // Same kind and same contents: numbers by numeric value (1.0 == 1), objects member
  // by member. Iterative, whatever the depth.
  friend bool operator==(const Value& a, const Value& b);

  // For the library's own reader: the alternative I built from `args`, unchecked.
  template <std::size_t I, class... Args>
  Value(detail::BuildKey, std::in_place_index_t<I> i, Args&&... args)
      : rep_(i, std::forward<Args>(args)...) {}

  // The node of a non-empty object or array, for the writer and the teardown.
  [[nodiscard]] const detail::Node* node() const noexcept;

 private:
  friend struct detail::TrustedBuild;
  // Empty objects and arrays hold no node.
  using Rep =
      std::variant<support::Ref<const detail::ObjectNode>, support::Ref<const detail::ArrayNode>,
                   std::string, Data::Scientific::Scientific, bool, std::monostate>;
  Rep rep_;
};

// A key and its value.
struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

namespace detail {

// The node, then `count` items in one block: a block of its own, or one the reader
// carved from a shared chunk. Built by allocate (or carvedAt) and emplace, in order;
// only moves go in, so building never throws once the block is there.
template <class Item>
struct Body final : Node {
  using Layout = support::SlotsAfter<Body, Item>;

  // A node with room for `capacity` items and none yet, in a block of its own.
  [[nodiscard]] static Body* allocate(std::size_t capacity) {
    void* raw = ::operator new(bytes(capacity));
    return new (raw) Body(false);
  }
  // The same in a block of bytes(capacity) bytes carved from a chunk.
  [[nodiscard]] static Body* carvedAt(void* block) noexcept { return new (block) Body(true); }
  [[nodiscard]] static std::size_t bytes(std::size_t capacity) {
    return Layout::bytes(static_cast<std::int64_t>(capacity));
  }
  template <class... Args>
  void emplace(Args&&... args) noexcept {
    new (Layout::of(this) + count) Item{std::forward<Args>(args)...};
    ++count;
  }
  [[nodiscard]] std::span<const Item> items() const noexcept {
    return {Layout::of(const_cast<Body*>(this)), count};
  }
  [[nodiscard]] std::span<Item> items() noexcept { return {Layout::of(this), count}; }
  // Hands each item to `last` just before destroying it, then frees the block.
  template <class Last>
  static void free(Body* b, Last last) noexcept {
    for (Item& x : b->items()) {
      last(x);
      x.~Item();
    }
    const bool carved = b->carved;
    b->~Body();
    freeBlock(b, carved);
  }
  static void destroyRef(const Body* p) noexcept { destroyNode(p); }

  std::size_t count = 0;

 private:
  explicit Body(bool carved) noexcept
      : Node(std::is_same_v<Item, Member> ? Shape::Object : Shape::Array, carved) {}
};

}  // namespace detail

// The special members sit here, where the node types are complete.
inline Value::~Value() = default;
inline Value::Value(Value&& other) noexcept : rep_(std::move(other.rep_)) {
  other.rep_.emplace<5>();
}
inline Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    rep_ = std::move(other.rep_);
    other.rep_.emplace<5>();
  }
  return *this;
}
inline Value Value::Number(Data::Scientific::Scientific x) noexcept {
  Value v;
  v.rep_.emplace<3>(std::move(x));
  return v;
}
inline Value Value::Bool(bool b) noexcept {
  Value v;
  v.rep_.emplace<4>(b);
  return v;
}

inline Value Value::Object(std::initializer_list<Member> members) {
  return Object(std::vector<Member>(members));
}
inline Value Value::Array(std::initializer_list<Value> elements) {
  return Array(std::vector<Value>(elements));
}

inline const detail::Node* Value::node() const noexcept {
  if (const auto* o = std::get_if<0>(&rep_)) return o->get();
  if (const auto* a = std::get_if<1>(&rep_)) return a->get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Scalar texts
//
// The model's own texts for the scalars, which the writer uses unchanged:
// - null, true, false: the three words below;
// - a string: `"`, the text, `"`, where `"` is written \", `\` is \\, U+000A \n,
//   U+000D \r, U+0009 \t, every other character below U+0020 \u00XX with lower-case
//   hex digits (U+0008 is \u0008, U+001F is \u001f), and everything else ("/", U+007F,
//   U+2028 and all non-ASCII characters) as its own UTF-8 bytes;
// - a number, its plain text: when the stored exponent is >= 0, the decimal digits of
//   the integer coefficient x 10^exponent ((15, 2) is 1500, any zero is 0); otherwise
//   the Generic notation of Data::Scientific::formatScientific without a count of
//   decimals ((15, -1) is 1.5, (5, -2) is 5.0e-2).
// ---------------------------------------------------------------------------------------

inline constexpr std::string_view nullText = "null";
inline constexpr std::string_view trueText = "true";
inline constexpr std::string_view falseText = "false";

// Appends the quoted text; `text` is taken to be valid UTF-8, as every Value string is.
void encodeString(std::string& out, std::string_view text);
// Appends the plain number text. An integer whose digits would pass
// Data::Scientific::Utils::maxComputedExponent raises Data::Scientific::Overflow.
void encodeNumber(std::string& out, const Data::Scientific::Scientific& x);

// ---------------------------------------------------------------------------------------
// Conversion: ToJSON
//
// ToJSON<T> is the customisation point: a specialisation has a static
// `Value toJSON(const T&)`. Instances: Value itself; bool; the integer types (not the
// character types); float, double and long double (the shortest digits that read back
// as the same number; a NaN or an infinity has no JSON number and becomes null);
// Data::Scientific::Scientific; std::string, std::string_view, C strings (valid UTF-8,
// or FatalError); std::optional<T> (null when empty); std::vector<T> (an array);
// std::map<std::string, T> (an object).
// ---------------------------------------------------------------------------------------

template <class T>
struct ToJSON;

template <class T>
concept HasToJSON = requires(const T& x) {
  { ToJSON<T>::toJSON(x) } -> std::convertible_to<Value>;
};

template <class T>
  requires HasToJSON<T>
[[nodiscard]] Value toJSON(const T& x) { return ToJSON<T>::toJSON(x); }

template <>
struct ToJSON<Value> {
  [[nodiscard]] static Value toJSON(const Value& v) { return v; }
};

template <>
struct ToJSON<bool> {
  [[nodiscard]] static Value toJSON(bool b) { return Value::Bool(b); }
};

namespace detail {
template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, signed char> ||
    std::same_as<T, unsigned char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;
}  // namespace detail

template <std::integral T>
  requires(!std::same_as<T, bool> && !detail::CharacterType<T>)
struct ToJSON<T> {
  [[nodiscard]] static Value toJSON(T i) {
    return Value::Number(Data::Scientific::Scientific(i, 0));
  }
};

template <std::floating_point T>
struct ToJSON<T> {
  [[nodiscard]] static Value toJSON(T x) {
    if (!std::isfinite(x)) return Value::Null();
    return Value::Number(Data::Scientific::fromFloatDigits(x));
  }
};

template <>
struct ToJSON<Data::Scientific::Scientific> {
  [[nodiscard]] static Value toJSON(const Data::Scientific::Scientific& x) {
    return Value::Number(x);
  }
};

template <>
struct ToJSON<std::string> {
  [[nodiscard]] static Value toJSON(const std::string& s) { return Value::String(s); }
};

template <>
struct ToJSON<std::string_view> {
  [[nodiscard]] static Value toJSON(std::string_view s) { return Value::String(std::string(s)); }
};

template <>
struct ToJSON<const char*> {
  [[nodiscard]] static Value toJSON(const char* s) { return Value::String(std::string(s)); }
};

template <std::size_t N>
struct ToJSON<char[N]> {
  [[nodiscard]] static Value toJSON(const char (&s)[N]) {
    return Value::String(std::string(std::string_view(s)));
  }
};

template <HasToJSON T>
struct ToJSON<std::optional<T>> {
  [[nodiscard]] static Value toJSON(const std::optional<T>& x) {
    return x ? ToJSON<T>::toJSON(*x) : Value::Null();
  }
};

template <HasToJSON T>
struct ToJSON<std::vector<T>> {
  [[nodiscard]] static Value toJSON(const std::vector<T>& xs) {
    std::vector<Value> elements;
    elements.reserve(xs.size());
    for (const T& x : xs) elements.push_back(ToJSON<T>::toJSON(x));
    return Value::Array(std::move(elements));
  }
};

template <HasToJSON T, class Compare, class Alloc>
struct ToJSON<std::map<std::string, T, Compare, Alloc>> {
  [[nodiscard]] static Value toJSON(const std::map<std::string, T, Compare, Alloc>& m) {
    std::vector<Member> members;
    members.reserve(m.size());
    for (const auto& [k, v] : m) members.push_back(Member{k, ToJSON<T>::toJSON(v)});
    return Value::Object(std::move(members));
  }
};

}  // namespace Data::Jsonglow
