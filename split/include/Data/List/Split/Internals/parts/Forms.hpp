// Data/List/Split/Internals/parts/Forms.hpp: the three forms of input every operation
// accepts, and `split` for the two eager ones.
//
//   support::LazyList<T>   on demand, possibly endless; fields are lazy lists
//   std::vector<T>         finite, read at once; fields are vectors
//   std::string_view       finite bytes (std::string and literals too); fields are strings
//
// The traits below tell each operation, written once, what element type and what kind
// of sublist argument a form has. Included through Data/List/Split/Internals.hpp.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Data/List/Split/Internals/parts/Eager.hpp"
#include "Data/List/Split/Internals/parts/Model.hpp"

namespace Data::List::Split::Internals {

// Element type, sublist argument and window type of each input form.
template <class In>
struct InputForm;
template <class T>
struct InputForm<LazyList<T>> {
  using Element = T;
  using Sublist = std::vector<T>;
};
template <class T>
struct InputForm<std::vector<T>> {
  using Element = T;
  using Sublist = std::vector<T>;
  using View = std::span<const T>;
};
template <>
struct InputForm<std::string_view> {
  using Element = char;
  using Sublist = std::string_view;
  using View = std::string_view;
};
template <>
struct InputForm<std::string> : InputForm<std::string_view> {};
template <std::size_t N>
struct InputForm<char[N]> : InputForm<std::string_view> {};

template <class In>
concept SplitInput = requires {
  typename InputForm<In>::Element;
};
// A finite input held in memory.
template <class In>
concept EagerInput = requires {
  typename InputForm<In>::View;
};

template <SplitInput In>
using ElementOf = typename InputForm<In>::Element;
template <SplitInput In>
using SublistOf = typename InputForm<In>::Sublist;

// The fields of a vector under `s`, all at once.
template <class T>
[[nodiscard]] std::vector<std::vector<T>> split(const Splitter<T>& s, const std::vector<T>& xs) {
  std::vector<std::vector<T>> fields;
  detail::splitRanges(s, xs, [&](std::size_t b, std::size_t e) {
    fields.emplace_back(xs.begin() + static_cast<std::ptrdiff_t>(b),
                        xs.begin() + static_cast<std::ptrdiff_t>(e));
  });
  return fields;
}

// The fields of a byte string under `s`, all at once.
[[nodiscard]] std::vector<std::string> split(const Splitter<char>& s, std::string_view xs);

namespace detail {
// The elements of a sublist argument: a vector, or anything that is a string view.
template <class T>
std::vector<T> elementsOf(const std::vector<T>& v) {
  return v;
}
inline std::vector<char> elementsOf(std::string_view s) { return {s.begin(), s.end()}; }
}  // namespace detail

// A vector of elements, or text (which gives a splitter over bytes). A braced list is
// refused here, so `{0}` cannot turn into a null string by accident; write
// `std::vector{0}`.
template <class S>
concept ElementList = requires(const S& s) {
  detail::elementsOf(s);
};
template <ElementList S>
using ElementOfList = typename decltype(detail::elementsOf(std::declval<const S&>()))::value_type;

}  // namespace Data::List::Split::Internals
