// Decimal text of numbers: the digit decomposition, half-to-even rounding of digit
// lists, the layouts of Exponent and Fixed notation, and the Show form. One layout
// routine serves formatScientific and both builders: it splits the text into pieces
// once, and running a layout only appends the pieces.
//
// Digits come from one conversion of the coefficient (std::to_chars for a machine
// coefficient, GMP's subquadratic mpz_get_str otherwise); trailing zeros are then
// stripped from the text, not divided out of the integer. Digit exponents are
// computed in 128 bits, so a number near the 64-bit exponent limits is written
// exactly.
#include <charconv>
#include <cstring>

#include "Data/Scientific.hpp"
#include "Data/Scientific/Utils.hpp"
#include "Data/Scientific/parts/Builder.hpp"

namespace Data::Scientific {

namespace {

using Wide = __int128;

// Raised by layOutDigits for Exponent notation without a decimals count when the digit text is
// empty. decompose leaves at least one digit, so only an empty list given to fmtAsExponent gets
// there.
constexpr const char* formatEmptyDigits = "formatScientific/doFmt/FFExponent: []";

// The longest text a layout may produce; see formatScientific.
constexpr std::uint64_t maxLength = Utils::maxComputedExponent;

// The argument is 128 bits wide so that callers can test sums such as k + e before casting them to
// 64 bits.
void checkLength(Wide n) {
  if (n > static_cast<Wide>(maxLength)) throw Overflow();
}

// Appends v in decimal: "-" before a negative value, no leading zeros.
void appendWide(std::string& out, Wide v) {
  // A 128-bit value has at most 39 digits, so 48 bytes also leave room for the sign.
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* p = end;
  // Negating in unsigned arithmetic keeps the least 128-bit value defined; -v would overflow for
  // it.
  unsigned __int128 m = v < 0
                            ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
                            : static_cast<unsigned __int128>(v);
  // The body runs once even for zero, which gives "0" and not an empty string.
  do {
    *--p = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  if (v < 0) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

// ---------------------------------------------------------------------------------------
// Digit text
// ---------------------------------------------------------------------------------------

void setDigits(detail::Rendering& r, std::string_view digits) {
  if (digits.size() <= detail::Rendering::smallCapacity) {
    std::memcpy(r.smallDigits_, digits.data(), digits.size());
    r.smallLength_ = static_cast<std::uint32_t>(digits.size());
    r.large_ = false;
  } else {
    r.largeDigits_.assign(digits);
    r.large_ = true;
  }
}

// Takes over the string's buffer only when the text is too long for the inline array; shorter text
// is copied inline.
void setDigits(detail::Rendering& r, std::string&& digits) {
  if (digits.size() <= detail::Rendering::smallCapacity)
    return setDigits(r, std::string_view(digits));
  r.largeDigits_ = std::move(digits);
  r.large_ = true;
}

// Stores the significant digits of |x| in r (no trailing zeros; "0" for zero) and
// returns the digit exponent.
Wide decompose(detail::Rendering& r, const Scientific& x) {
  // The digits d1 d2 ... and the returned exponent e stand for 0.d1d2... times 10^e. Coefficient
  // 1200 with exponent -1 gives "12" and -1 + 4 = 3, which is 0.12 * 10^3 = 120.
  const Wide e = x.base10Exponent();
  if (x.hasSmallCoefficient()) {
    const std::int64_t c = x.smallCoefficient();
    if (c == 0) {
      setDigits(r, std::string_view("0"));
      return 0;
    }
    // Unsigned negation also covers INT64_MIN, whose magnitude does not fit in a signed 64-bit
    // integer.
    const std::uint64_t m =
        c < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    char* first = r.smallDigits_;
    char* last = std::to_chars(first, first + detail::Rendering::smallCapacity, m).ptr;
    const auto total = static_cast<std::uint32_t>(last - first);
    // The loop needs no lower bound because the coefficient is not zero here, so some digit stops
    // it.
    std::uint32_t n = total;
    while (first[n - 1] == '0') --n;
    r.smallLength_ = n;
    r.large_ = false;
    // Uses total and not n: the stripped zeros still count towards the position of the decimal
    // point.
    return e + total;
  }
  const mpz_class& c = x.bigCoefficient();
  // mpz_sizeinbase leaves out the sign and the terminating NUL, hence the 2. In base 10 it may
  // also be one too large, so the real length is measured afterwards.
  std::string text(mpz_sizeinbase(c.get_mpz_t(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, c.get_mpz_t());
  text.resize(std::strlen(text.c_str()));
  if (text[0] == '-') text.erase(0, 1);
  const std::size_t total = text.size();
  std::size_t n = total;
  while (text[n - 1] == '0') --n;
  text.resize(n);
  setDigits(r, std::move(text));
  return e + static_cast<Wide>(total);
}

// ---------------------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------------------

// The digit list `zeros` '0' characters followed by `digits`, rounded to n digits half
// to even: the result is `zeros` '0' characters followed by `digits` again, and one
// digit longer than n when the rounding carried out of the top.
struct Rounded {
  // Set when a 1 was put in front of the whole list, so the caller must move the decimal point one
  // place to the right.
  bool carry = false;
  std::uint64_t zeros = 0;
  std::string digits;
};

// The digit at position n decides the rounding. With "995", no zeros and n = 2, the cut digit is a
// final 5 after an odd 9, so "99" goes up, becomes "00" and then "100" with carry set.
Rounded roundDigits(std::string_view digits, std::uint64_t zeros, std::uint64_t n) {
  Rounded out;
  const std::uint64_t length = zeros + digits.size();
  // Nothing is cut, so the list is padded to exactly n digits: "5" with n = 3 becomes "500".
  if (n >= length) {
    out.zeros = zeros;
    out.digits.reserve(static_cast<std::size_t>(n - zeros));
    out.digits.append(digits);
    out.digits.append(static_cast<std::size_t>(n - length), '0');
    return out;
  }
  // Reads the combined list by position without building the leading zeros, whose count may be
  // huge.
  const auto at = [&](std::uint64_t k) {
    return k < zeros ? '0' : digits[static_cast<std::size_t>(k - zeros)];
  };
  const char cut = at(n);
  bool up = cut > '5';
  if (cut == '5') {
    const std::size_t from = n + 1 > zeros ? static_cast<std::size_t>(n + 1 - zeros) : 0;
    // A non-zero digit after the 5 puts the value above half. With n = 0 there is no digit before
    // a final 5, and it rounds down, so 0.5 in Fixed with no decimals is "0".
    up = digits.find_first_not_of('0', from) != std::string_view::npos;
    if (!up) up = n > 0 && ((at(n - 1) - '0') & 1) != 0;  // a final 5: to the even neighbour
  }
  // Going up with n above 0 turns the last kept zero into 1: 0.006 to two decimals has two zeros
  // before "6" and becomes one zero before "1", that is 0.01.
  if (n <= zeros) {  // only zeros are kept
    if (!up) {
      out.zeros = n;
    } else if (n == 0) {
      out.carry = true;
      out.digits.assign(1, '1');
    } else {
      out.zeros = n - 1;
      out.digits.assign(1, '1');
    }
    return out;
  }
  out.zeros = zeros;
  out.digits.assign(digits.substr(0, static_cast<std::size_t>(n - zeros)));
  if (!up) return out;
  // Trailing nines turn to zeros until a smaller digit can take the increment: "199" becomes
  // "200".
  std::size_t i = out.digits.size();
  while (i > 0 && out.digits[i - 1] == '9') out.digits[--i] = '0';
  if (i > 0) {
    ++out.digits[i - 1];
  } else if (zeros > 0) {  // 0.0999 -> 0.1000: the carry lands on the last leading zero
    out.zeros = zeros - 1;
    out.digits.insert(out.digits.begin(), '1');
  } else {
    out.carry = true;
    out.digits.insert(out.digits.begin(), '1');
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------------------

struct Pieces {
  // The counters live in the Rendering, so the pieces of layOutDigits follow the sign that layOut
  // has already added.
  detail::Rendering& r;

  // There is no bounds check: the present layouts add at most six pieces, sign included, so one
  // with more must be checked against the capacity of pieces. The text pointer is stored, not
  // copied, and must outlive the Rendering.
  void add(detail::PieceKind kind, const char* text, std::uint64_t start, std::uint64_t length) {
    r.pieces[r.pieceCount++] = {kind, text, start, length};
    r.size += length;
  }
  void literal(const char* text) { add(detail::PieceKind::Literal, text, 0, std::strlen(text)); }
  // Stores a range that is looked up in r.digits() when the text is appended, so it must fit the
  // digit text finally stored.
  void digits(std::uint64_t start, std::uint64_t length) {
    if (length != 0) add(detail::PieceKind::Digits, nullptr, start, length);
  }
  void zeros(std::uint64_t count) {
    if (count != 0) add(detail::PieceKind::Zeros, nullptr, 0, count);
  }
  // Counts the characters without writing them: -12 starts at 2 for the sign and one digit, and
  // gains one for the 1 left after dividing by ten. A Rendering has one exponent field, so a
  // layout can hold one such piece.
  void exponent(Wide e) {
    r.exponent = e;
    std::uint64_t length = e < 0 ? 2 : 1;
    for (Wide m = e < 0 ? -(e / 10) : e / 10; m != 0; m /= 10) ++length;
    add(detail::PieceKind::Exponent, nullptr, 0, length);
  }
};

// The layout of a non-negative number with digit text D (already in r) and digit
// exponent e; `format` is Exponent or Fixed.
void layOutDigits(detail::Rendering& r, Wide e, FloatFormat format,
                  std::optional<std::int64_t> decimals, const char* emptyDigitsMessage) {
  Pieces p{r};
  // A view into r. The setDigits calls below replace that text, so d must not be read after them.
  const std::string_view d = r.digits();
  const std::uint64_t n = d.size();
  const bool isZero = d == "0";
  if (format == FloatFormat::Exponent) {
    if (!decimals) {
      if (n == 0) support::raiseAt(emptyDigitsMessage, "scientific", "Data.Scientific");
      if (isZero) return p.literal("0.0e0");
      p.digits(0, 1);
      if (n == 1) {
        p.literal(".0e");
      } else {
        p.literal(".");
        p.digits(1, n - 1);
        p.literal("e");
      }
      return p.exponent(e - 1);
    }
    // Exponent notation shows at least one decimal, so a request for 0 or fewer gives 1.
    const std::int64_t k = *decimals < 1 ? 1 : *decimals;
    checkLength(k);
    if (isZero) {
      p.literal("0.");
      p.zeros(static_cast<std::uint64_t>(k));
      return p.literal("e0");
    }
    Rounded rounded = roundDigits(d, 0, static_cast<std::uint64_t>(k) + 1);
    // After a carry the last digit is a surplus zero. 9.96 with one decimal rounds "996" to "100",
    // keeps "10" and raises the exponent, giving "1.0e1".
    if (rounded.carry) rounded.digits.pop_back();
    setDigits(r, std::move(rounded.digits));
    p.digits(0, 1);
    p.literal(".");
    p.digits(1, static_cast<std::uint64_t>(k));
    p.literal("e");
    return p.exponent(e - 1 + (rounded.carry ? 1 : 0));
  }

  if (!decimals) {
    // For 0.05 the digits are "5" and e is -1, so one zero goes between "0." and the digit.
    if (e <= 0) {
      checkLength(-e);
      p.literal("0.");
      p.zeros(static_cast<std::uint64_t>(-e));
      return p.digits(0, n);
    }
    checkLength(e);
    const auto whole = static_cast<std::uint64_t>(e);
    // The digits end before the decimal point: "12" with e = 4 becomes "1200.0". Otherwise the
    // point falls inside them, and "125" with e = 2 becomes "12.5".
    if (whole >= n) {
      p.digits(0, n);
      p.zeros(whole - n);
      return p.literal(".0");
    }
    p.digits(0, whole);
    p.literal(".");
    return p.digits(whole, n - whole);
  }
  const std::int64_t k = *decimals < 0 ? 0 : *decimals;
  if (e >= 0) {
    checkLength(k + e);
    // The first e digits form the whole part and k follow it. 99.96 with one decimal rounds "9996"
    // to "1000" with a carry, so whole grows from 2 to 3 and the text is "100.0".
    Rounded rounded = roundDigits(d, 0, static_cast<std::uint64_t>(k + e));
    const std::uint64_t whole = static_cast<std::uint64_t>(e) + (rounded.carry ? 1 : 0);
    const std::uint64_t total = rounded.digits.size();
    setDigits(r, std::move(rounded.digits));
    if (whole == 0)
      p.literal("0");
    else
      p.digits(0, whole);
    // With k = 0 no digits remain, and the point is left out too.
    if (total > whole) {
      p.literal(".");
      p.digits(whole, total - whole);
    }
    return;
  }
  checkLength(k);
  Rounded rounded = roundDigits(d, static_cast<std::uint64_t>(-e), static_cast<std::uint64_t>(k));
  const std::uint64_t total = rounded.digits.size();
  const std::uint64_t zeros = rounded.zeros;
  setDigits(r, std::move(rounded.digits));
  if (rounded.carry) {  // never with a leading zero to round, kept for completeness of the rule
    p.digits(0, 1);
    if (total > 1) {
      p.literal(".");
      p.digits(1, total - 1);
    }
    return;
  }
  p.literal("0");
  // This happens for k = 0, where the text is a plain "0".
  if (zeros + total == 0) return;
  p.literal(".");
  p.zeros(zeros);
  p.digits(0, total);
}

// Generic picks Fixed for e from 0 to 7, that is zero and magnitudes from 0.1 up to but not
// including 10^7. So 9999999 gives "9999999.0", 10^7 gives "1.0e7" and 0.05 gives "5.0e-2".
FloatFormat resolve(FloatFormat format, Wide e) {
  if (format != FloatFormat::Generic) return format;
  return e < 0 || e > 7 ? FloatFormat::Exponent : FloatFormat::Fixed;
}

// Trailing zeros in the list are kept, unlike in decompose, so fmtAsExponent shows {1, 0, 0} with
// e = 1 as "1.00e0".
std::string digitText(const std::vector<int>& digits) {
  std::string d;
  d.reserve(digits.size());
  for (int digit : digits) d.push_back(Utils::i2d(digit));
  return d;
}

std::string render(const detail::Rendering& r) {
  std::string out;
  r.appendTo(out);
  return out;
}

// The digit exponent can exceed 64 bits because the digit count is added to the stored exponent.
std::int64_t narrow(Wide e) {
  if (e < INT64_MIN || e > INT64_MAX) throw Overflow();
  return static_cast<std::int64_t>(e);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The shared layout and the builder
// ---------------------------------------------------------------------------------------

void detail::layOut(Rendering& r, FloatFormat format, std::optional<std::int64_t> decimals,
                    const Scientific& x, const char* emptyDigitsMessage) {
  r.pieceCount = 0;
  r.size = 0;
  Pieces p{r};
  // decompose drops the sign, and pieces are written in the order added, so the minus goes first.
  if (x.coefficientSign() < 0) p.literal("-");
  const Wide e = decompose(r, x);
  layOutDigits(r, e, resolve(format, e), decimals, emptyDigitsMessage);
}

void detail::Rendering::appendTo(std::string& out) const {
  out.reserve(out.size() + size);
  const std::string_view d = digits();
  for (int i = 0; i < pieceCount; ++i) {
    const Piece& piece = pieces[i];
    switch (piece.kind) {
      case PieceKind::Literal: out.append(piece.text, piece.length); break;
      case PieceKind::Digits: out.append(d.substr(piece.start, piece.length)); break;
      case PieceKind::Zeros: out.append(piece.length, '0'); break;
      case PieceKind::Exponent: appendWide(out, exponent); break;
    }
  }
}

void Builder::appendTo(std::string& out) const {
  for (const detail::Rendering& r : parts_) r.appendTo(out);
}

std::string Builder::toString() const {
  std::string out;
  appendTo(out);
  return out;
}

Builder& Builder::operator+=(const Builder& other) {
  // Copied first: `other` may be this builder.
  std::vector<detail::Rendering> more = other.parts_;
  parts_.insert(parts_.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
  return *this;
}

// ---------------------------------------------------------------------------------------
// Digits and notation
// ---------------------------------------------------------------------------------------

std::pair<std::vector<int>, std::int64_t> toDecimalDigits(const Scientific& x) {
  detail::Rendering r;
  const Wide e = decompose(r, x);
  const int sign = x.coefficientSign() < 0 ? -1 : 1;
  std::vector<int> digits;
  // Each digit carries the sign: -120 gives {-1, -2} and exponent 3.
  for (char c : r.digits()) digits.push_back(sign * (c - '0'));
  return {std::move(digits), x.coefficientSign() == 0 ? 0 : narrow(e)};
}

std::string fmtAsExponent(const std::vector<int>& digits, std::int64_t e) {
  detail::Rendering r;
  setDigits(r, digitText(digits));
  layOutDigits(r, e, FloatFormat::Exponent, std::nullopt, formatEmptyDigits);
  return render(r);
}

// {1, 2} with e = 3 gives "120.0". An empty list raises no error in this notation.
std::string fmtAsFixed(const std::vector<int>& digits, std::int64_t e) {
  detail::Rendering r;
  setDigits(r, digitText(digits));
  layOutDigits(r, e, FloatFormat::Fixed, std::nullopt, formatEmptyDigits);
  return render(r);
}

std::string formatScientific(FloatFormat format, std::optional<std::int64_t> decimals,
                             const Scientific& x) {
  detail::Rendering r;
  detail::layOut(r, format, decimals, x, formatEmptyDigits);
  return render(r);
}

void showsPrec(std::string& out, int prec, const Scientific& x) {
  detail::Rendering r;
  // The layout is finished before out is touched, so an Overflow thrown by it leaves no stray
  // parenthesis behind.
  detail::layOut(r, FloatFormat::Generic, std::nullopt, x, formatEmptyDigits);
  const bool parenthesised = prec > 6 && x.coefficientSign() < 0;
  if (parenthesised) out.push_back('(');
  r.appendTo(out);
  if (parenthesised) out.push_back(')');
}

std::string show(const Scientific& x) {
  std::string out;
  showsPrec(out, 0, x);
  return out;
}

}  // namespace Data::Scientific

namespace Data::Scientific::Utils {

// A negative n returns the list unchanged. Otherwise the result has n digits, or n + 1 with a
// leading 1 when the first member is 1: {9, 9, 5} with n = 2 gives {1, {1, 0, 0}}.
std::pair<int, std::vector<int>> roundTo(std::int64_t n, const std::vector<int>& digits) {
  if (n < 0) return {0, digits};
  // The list is padded up to n, so this limit also bounds the memory used.
  if (static_cast<std::uint64_t>(n) > maxLength) throw Overflow();
  std::string d;
  d.reserve(digits.size());
  for (int digit : digits) d.push_back(i2d(digit));
  const Rounded r = roundDigits(d, 0, static_cast<std::uint64_t>(n));
  std::vector<int> out;
  out.reserve(r.digits.size());
  for (char c : r.digits) out.push_back(c - '0');
  return {r.carry ? 1 : 0, std::move(out)};
}

}  // namespace Data::Scientific::Utils
