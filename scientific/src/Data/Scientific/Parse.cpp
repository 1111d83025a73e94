// Reading decimal numbers from text, character by character.
//
// A number has at most two readings: without and with its exponent part; every other
// choice of the grammar is settled by the next character. Digit runs are read whole,
// a coefficient of up to 19 digits in a machine integer and a longer one by GMP's
// own (subquadratic) conversion of the digit text.
#include <algorithm>
#include <cstring>

#include "Data/Scientific.hpp"
#include "Data/Scientific/Utils.hpp"

namespace Data::Scientific {

namespace {

using Wide = __int128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsFrom(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// The coefficient written by the digits of s[intStart, intEnd) and s[fracStart, fracEnd).
Scientific makeNumber(std::string_view s, std::size_t intStart, std::size_t intEnd,
                      std::size_t fracStart, std::size_t fracEnd, bool negative,
                      std::int64_t exponent) {
  std::uint64_t m = 0;
  std::size_t significant = 0;  // digits after the leading zeros
  bool fits = true;
  const auto take = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && fits; ++i) {
      if (significant == 0 && s[i] == '0') continue;
      if (++significant > 19) fits = false;
      m = m * 10 + static_cast<std::uint64_t>(s[i] - '0');
    }
  };
  take(intStart, intEnd);
  take(fracStart, fracEnd);
  if (fits) {
    if (!negative) return Scientific(m, exponent);
    if (m <= static_cast<std::uint64_t>(INT64_MAX))
      return Scientific(-static_cast<std::int64_t>(m), exponent);
    return Scientific(mpz_class(-mpz_class(static_cast<unsigned long>(m))), exponent);
  }
  std::string digits;
  digits.reserve(intEnd - intStart + fracEnd - fracStart + 1);
  digits.append(s.substr(intStart, intEnd - intStart));
  digits.append(s.substr(fracStart, fracEnd - fracStart));
  mpz_class c;
  mpz_set_str(c.get_mpz_t(), digits.c_str(), 10);
  if (negative) mpz_neg(c.get_mpz_t(), c.get_mpz_t());
  return Scientific(std::move(c), exponent);
}

// The readings of scientificP: the first without an exponent part; the second, when
// there is one, with it. `count` is 0, 1 or 2.
struct Readings {
  Reading first, second;
  int count = 0;
};

Readings readNumber(std::string_view s) {
  Readings out;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !isDigit(s[i])) return out;
  const std::size_t intStart = i, intEnd = digitsFrom(s, i);
  std::size_t fracStart = intEnd, fracEnd = intEnd;
  if (intEnd + 1 < s.size() && s[intEnd] == '.' && isDigit(s[intEnd + 1])) {
    fracStart = intEnd + 1;
    fracEnd = digitsFrom(s, fracStart);
  }
  // A fraction longer than 2^63 digits cannot be in memory.
  const auto fractionExponent = -static_cast<std::int64_t>(fracEnd - fracStart);
  const std::size_t end = fracEnd;
  out.first = {makeNumber(s, intStart, intEnd, fracStart, fracEnd, negative, fractionExponent),
               s.substr(end)};
  out.count = 1;

  std::size_t j = end;
  if (j >= s.size() || (s[j] != 'e' && s[j] != 'E')) return out;
  ++j;
  bool negativeExponent = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
  if (j >= s.size() || !isDigit(s[j])) return out;
  const std::size_t expEnd = digitsFrom(s, j);
  // The written exponent plus the fraction's, in 128 bits. Past 2^64 the written
  // exponent is out of reach of any text in memory, so it is only kept above that.
  constexpr Wide beyond = Wide{1} << 65;
  Wide y = 0;
  for (std::size_t k = j; k < expEnd; ++k) y = std::min(y * 10 + (s[k] - '0'), beyond);
  const Wide total = static_cast<Wide>(fractionExponent) + (negativeExponent ? -y : y);
  const Scientific& number = out.first.first;
  if (total > INT64_MAX) {
    // Above the greatest exponent: the same value is the coefficient with zeros
    // appended at the greatest exponent. A shown number whose coefficient ended in
    // zeros comes back this way; the zeros are limited to the length of the text, so
    // a short text never builds a large coefficient.
    const Wide excess = total - INT64_MAX;
    if (excess > static_cast<Wide>(expEnd)) return out;
    out.second = {
        Scientific(number.coefficient() * Utils::pow10(static_cast<std::uint64_t>(excess)),
                   INT64_MAX),
        s.substr(expEnd)};
  } else if (total >= INT64_MIN) {
    const auto exponent = static_cast<std::int64_t>(total);
    out.second = {number.hasSmallCoefficient() ? Scientific(number.smallCoefficient(), exponent)
                                               : Scientific(number.bigCoefficient(), exponent),
                  s.substr(expEnd)};
  } else {
    // Below the least exponent: the same value is still representable when enough
    // of the written digits' trailing zeros can go, each raising the exponent by one.
    const Wide drop = Wide{INT64_MIN} - total;
    Wide dropped = 0;
    std::size_t fracKept = fracEnd, intKept = intEnd;
    while (dropped < drop && fracKept > fracStart && s[fracKept - 1] == '0') --fracKept, ++dropped;
    if (fracKept == fracStart)
      while (dropped < drop && intKept > intStart && s[intKept - 1] == '0') --intKept, ++dropped;
    if (dropped < drop) return out;
    out.second = {makeNumber(s, intStart, intKept, fracStart, fracKept, negative, INT64_MIN),
                  s.substr(expEnd)};
  }
  out.count = 2;
  return out;
}

bool isSpace(char c) { return support::textform_detail::isSpace(c); }

std::string_view skipSpace(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  return s.substr(i);
}

// Every reading of white space, the number and any number of parentheses around it,
// in order of the text consumed, least first.
void readParenthesised(std::string_view s, int depth, std::vector<Reading>& out) {
  s = skipSpace(s);
  const Readings bare = readNumber(s);
  if (bare.count >= 1) out.push_back(bare.first);
  if (bare.count == 2) out.push_back(bare.second);
  if (s.empty() || s[0] != '(' || depth >= support::maxParenDepth) return;
  std::vector<Reading> inner;
  readParenthesised(s.substr(1), depth + 1, inner);
  for (Reading& r : inner) {
    const std::string_view rest = skipSpace(r.second);
    if (!rest.empty() && rest[0] == ')') out.push_back({std::move(r.first), rest.substr(1)});
  }
}

}  // namespace

std::vector<Reading> scientificP(std::string_view text) {
  const Readings r = readNumber(text);
  std::vector<Reading> out;
  if (r.count >= 1) out.push_back(r.first);
  if (r.count == 2) out.push_back(r.second);
  return out;
}

std::vector<Reading> readsPrec(int, std::string_view text) {
  std::vector<Reading> out;
  readParenthesised(text, 0, out);
  return out;
}

std::optional<Scientific> readScientific(std::string_view text) {
  const std::string_view s = skipSpace(text);
  if (!s.empty() && s[0] != '(') {  // a bare number: only its longest reading can reach the end
    const Readings r = readNumber(s);
    if (r.count == 0) return std::nullopt;
    const Reading& longest = r.count == 2 ? r.second : r.first;
    if (!skipSpace(longest.second).empty()) return std::nullopt;
    return longest.first;
  }
  std::optional<Scientific> found;
  for (Reading& r : readsPrec(0, s)) {
    if (!skipSpace(r.second).empty()) continue;
    if (found) return std::nullopt;
    found = std::move(r.first);
  }
  return found;
}

}  // namespace Data::Scientific

std::optional<Data::Scientific::Scientific> support::Read<Data::Scientific::Scientific>::readPrec(
    Input& in, int prec) {
  return parens(in, prec, [](Input& i, int) -> std::optional<Data::Scientific::Scientific> {
    const std::string_view rest = i.rest();
    std::size_t space = 0;
    while (space < rest.size() && textform_detail::isSpace(rest[space])) ++space;
    const Data::Scientific::Readings r = Data::Scientific::readNumber(rest.substr(space));
    if (r.count == 0) return std::nullopt;
    const Data::Scientific::Reading& longest = r.count == 2 ? r.second : r.first;
    i.advance(rest.size() - longest.second.size());
    return longest.first;
  });
}
