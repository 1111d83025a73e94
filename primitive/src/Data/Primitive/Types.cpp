// The text form of the floating element types: the shortest digits that read back,
// laid out in plain or exponent notation by the magnitude.
#include "Data/Primitive/Types.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Data::Primitive::Types {

namespace {

// Writes the non-negative, non-NaN x.
template <class F>
void writeMagnitude(std::string& out, F x) {
  if (std::isinf(x)) {
    out.append("Infinity");
    return;
  }
  if (x == 0) {
    out.append("0.0");
    return;
  }
  // The shortest round-trip digits, as "d.ddde<sign><exponent>".
  char text[64];
  const char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  std::string digits;
  const char* p = text;
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  const bool negativeExponent = p + 1 != end && p[1] == '-';
  int exponent = 0;
  for (p += 2; p < end; ++p) exponent = 10 * exponent + (*p - '0');
  // x = 0.d1d2...dn * 10^e.
  const int e = (negativeExponent ? -exponent : exponent) + 1;
  const int n = static_cast<int>(digits.size());
  if (e == 0) {
    out.append("0.").append(digits);
  } else if (e >= 1 && e <= 7) {
    out.append(digits, 0, static_cast<std::size_t>(std::min(e, n)));
    if (e > n) out.append(static_cast<std::size_t>(e - n), '0');
    out.push_back('.');
    if (e < n)
      out.append(digits, static_cast<std::size_t>(e));
    else
      out.push_back('0');
  } else {
    out.push_back(digits[0]);
    out.push_back('.');
    if (n > 1)
      out.append(digits, 1);
    else
      out.push_back('0');
    out.push_back('e');
    out.append(std::to_string(e - 1));
  }
}

template <class F>
void writeFloating(std::string& out, int prec, F x) {
  if (std::isnan(x)) {
    out.append("NaN");
    return;
  }
  if (!std::signbit(x)) {
    writeMagnitude(out, x);
    return;
  }
  support::showParen(out, prec > 6, [&](std::string& o) {
    o.push_back('-');
    writeMagnitude(o, -x);
  });
}

}  // namespace

void showsPrecFloating(std::string& out, int prec, double x) { writeFloating(out, prec, x); }
void showsPrecFloating(std::string& out, int prec, float x) { writeFloating(out, prec, x); }

}  // namespace Data::Primitive::Types
