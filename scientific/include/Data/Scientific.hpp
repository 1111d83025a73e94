// Data/Scientific.hpp: exact decimal numbers, an arbitrary-precision coefficient
// times ten to a signed 64-bit exponent, with normalisation, equality, ordering,
// hashing, exact arithmetic, rational conversion with repeating decimals, the binary
// encoding, conversion to bounded integers and floating point, rounding to integers,
// the decimal text forms and reading them back. Page: docs/scientific.md.
//
//   using namespace Data::Scientific;
//   Scientific x = scientific(15, -1) + scientific(3, 0);   // stored as 45 x 10^-1
//   auto [n, start] = fromRationalRepetendUnlimited(mpq_class(1, 6));  // 16e-2, from 1
//   formatScientific(FloatFormat::Fixed, 2, *readScientific("2.675"));  // "2.68"
//
// The byte-builder and text-builder renderings of the same text are in
// Data/ByteString/Builder/Scientific.hpp and Data/Text/Lazy/Builder/Scientific.hpp.
//
// Values are immutable and are not kept normalised: 1.5 may be stored as (15, -1)
// or (150, -2), and arithmetic keeps the stored forms its rules give. Equality,
// ordering and hashing look at the number (the normalised form), never at the stored
// fields; coefficient() and base10Exponent() return exactly what is stored.
//
// Representation: a coefficient that fits a machine integer is kept in one, so
// comparison, hashing, normalisation and the arithmetic of small numbers do not touch
// GMP; larger coefficients live in a shared, immutable mpz_class. Copying a value
// shares it. The representation is invisible: both kinds behave alike everywhere.
//
// Integers and rationals are GMP's mpz_class and mpq_class. An mpq_class argument
// is read through its numerator and denominator, so a non-canonical one (negative or
// zero denominator) is handled as the two-integer forms handle it.
//
// Errors: misuse with a fixed message (a repetend index out of range, a repeating
// result of an exact division, the digits of a NaN) throws support::FatalError with
// exactly that message.
// Arithmetic that has no result throws the ArithException family of
// Data/Scientific/Utils.hpp (DivideByZero, RatioZeroDenominator, Overflow), types of
// their own because they are outcomes of computing, which callers catch apart from
// misuse. Malformed binary input throws support::DecodeError.
//
// Names keep their given spelling (fromRationalRepetendUnlimited, base10Exponent).
// `compare` returns std::strong_ordering; `==` and `<=>` are the operators. A name
// with a trailing prime would take the suffix `Strict` where it marks evaluation and
// a descriptive suffix otherwise; a trailing `#` would become `Raw`; a keyword gains
// a trailing underscore (none of these occur in this module yet). Conversions whose
// result type the caller chooses take it as a template argument
// (toBoundedInteger<std::int8_t>, toRealFloat<double>, floor<mpz_class>). The
// parser's list of results is a std::vector of (number, unread text) pairs.
#pragma once

#include <gmpxx.h>

#include <climits>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Scientific/Utils.hpp"
#include "support/Binary.hpp"
#include "support/Either.hpp"
#include "support/FatalError.hpp"
#include "support/Hashable.hpp"
#include "support/Read.hpp"
#include "support/Ref.hpp"
#include "support/Show.hpp"

namespace Data::Scientific {

namespace detail {

struct BigCoefficient final : support::RefCounted {
  explicit BigCoefficient(mpz_class v) : value(std::move(v)) {}
  const mpz_class value;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------
// The value
//
// coefficient x 10^base10Exponent. A default-constructed value is 0 x 10^0.
// ---------------------------------------------------------------------------------------

class Scientific {
 public:
  constexpr Scientific() noexcept = default;
  // Any integer type, unsigned ones beyond the signed range included, is taken at its
  // exact value.
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Scientific(I coefficient, std::int64_t exponent) : exponent_(exponent) {
    if constexpr (std::is_signed_v<I>)
      setCoefficient(static_cast<std::int64_t>(coefficient));
    else if (static_cast<std::uint64_t>(coefficient) <= static_cast<std::uint64_t>(INT64_MAX))
      setCoefficient(static_cast<std::int64_t>(coefficient));
    else
      setCoefficient(mpz_class(static_cast<unsigned long>(coefficient)));
  }
  Scientific(const mpz_class& coefficient, std::int64_t exponent);
  Scientific(mpz_class&& coefficient, std::int64_t exponent);

  // The stored fields.
  [[nodiscard]] mpz_class coefficient() const;
  [[nodiscard]] std::int64_t base10Exponent() const noexcept { return exponent_; }

  // The machine-integer representation, for fast paths: when hasSmallCoefficient(),
  // smallCoefficient() is the coefficient (never INT64_MIN); otherwise
  // bigCoefficient() is, and it does not fit a machine integer.
  [[nodiscard]] bool hasSmallCoefficient() const noexcept { return !big_; }
  [[nodiscard]] std::int64_t smallCoefficient() const noexcept { return small_; }
  [[nodiscard]] const mpz_class& bigCoefficient() const noexcept { return big_->value; }
  // -1, 0 or 1.
  [[nodiscard]] int coefficientSign() const noexcept {
    return big_ ? sgn(big_->value) : (small_ > 0) - (small_ < 0);
  }

 private:
  // Inline: readers build most values from machine integers.
  void setCoefficient(std::int64_t c) {
    if (c == INT64_MIN) [[unlikely]]
      setCoefficient(mpz_class(static_cast<long>(c)));
    else
      small_ = c;
  }
  void setCoefficient(mpz_class&& c);

  std::int64_t small_ = 0;
  support::Ref<const detail::BigCoefficient> big_;
  std::int64_t exponent_ = 0;
};

// ---------------------------------------------------------------------------------------
// Construction and access
//
// Nothing here normalises: scientific(1000, 0) and fromInteger(1000) keep (1000, 0).
// ---------------------------------------------------------------------------------------

[[nodiscard]] inline Scientific scientific(const mpz_class& coefficient, std::int64_t exponent) {
  return {coefficient, exponent};
}
template <std::integral I>
[[nodiscard]] Scientific scientific(I coefficient, std::int64_t exponent) {
  return Scientific(coefficient, exponent);
}
[[nodiscard]] inline mpz_class coefficient(const Scientific& x) { return x.coefficient(); }
[[nodiscard]] inline std::int64_t base10Exponent(const Scientific& x) noexcept {
  return x.base10Exponent();
}
[[nodiscard]] inline Scientific fromInteger(const mpz_class& i) { return {i, 0}; }
template <std::integral I>
[[nodiscard]] Scientific fromInteger(I i) {
  return Scientific(i, 0);
}

// ---------------------------------------------------------------------------------------
// Normalisation
//
// The normal form moves every trailing decimal zero of the coefficient into the
// exponent; zero becomes (0, 0). Raises Overflow when the normal exponent would leave
// the signed 64-bit range (as for (10, 2^63 - 1)); equality, ordering and hashing
// never raise it, since they work with a wider exponent internally.
// ---------------------------------------------------------------------------------------

[[nodiscard]] Scientific normalize(const Scientific& x);

// The zero-stripping of normalize for a non-zero coefficient of either sign (the
// caller must not pass 0). Raises Overflow as normalize does.
[[nodiscard]] std::pair<mpz_class, std::int64_t> normalizePositive(const mpz_class& c,
                                                                   std::int64_t e);

// Whether the value is a whole number; isFloating is always its negation.
[[nodiscard]] bool isInteger(const Scientific& x);
[[nodiscard]] inline bool isFloating(const Scientific& x) { return !isInteger(x); }

// ---------------------------------------------------------------------------------------
// Equality and ordering
//
// Exact comparison of the numbers: every zero equals every other zero, and (1, 0)
// equals (10, -1). The order is settled by the position of the leading digit where
// those differ; only on a tie is one coefficient cut to the other's length by one
// division by a cached power of ten. Never raises.
// ---------------------------------------------------------------------------------------

[[nodiscard]] bool operator==(const Scientific& x, const Scientific& y);
[[nodiscard]] std::strong_ordering compare(const Scientific& x, const Scientific& y);
[[nodiscard]] inline std::strong_ordering operator<=>(const Scientific& x, const Scientific& y) {
  return compare(x, y);
}

// compare of c1 x 10^e1 with c2 x 10^e2, from the fields given apart.
[[nodiscard]] std::strong_ordering compare(const mpz_class& c1, std::int64_t e1,
                                           const mpz_class& c2, std::int64_t e2);

// The argument chosen as it was passed, not normalised: max gives x when x > y and y
// otherwise (so y on a tie), min gives y when x > y and x otherwise.
[[nodiscard]] inline Scientific max(const Scientific& x, const Scientific& y) {
  return compare(x, y) > 0 ? x : y;
}
[[nodiscard]] inline Scientific min(const Scientific& x, const Scientific& y) {
  return compare(x, y) > 0 ? y : x;
}

// ---------------------------------------------------------------------------------------
// Hashing
//
// On the normal form (c, e): a coefficient in the signed 64-bit range is mixed into
// the salt as one integer; a larger one as its magnitude's little-endian bytes, padded
// to whole 64-bit words, hashed by support::hashBytes with the salt, then the word
// count mixed in and the hash negated for a negative coefficient. The exponent is
// mixed in last. Equal values hash alike whatever their stored form.
// ---------------------------------------------------------------------------------------

[[nodiscard]] std::int64_t hashWithSalt(std::int64_t salt, const Scientific& x);
[[nodiscard]] inline std::int64_t hash(const Scientific& x) {
  return hashWithSalt(support::defaultSalt, x);
}

// ---------------------------------------------------------------------------------------
// Arithmetic
//
// Exact, not normalised. + and - align on the smaller exponent, scaling only the
// operand with the larger one by 10^(difference); * multiplies coefficients and adds
// exponents. Overflow is raised when a result's exponent leaves the signed 64-bit
// range or an alignment needs a power of ten beyond Utils::maxComputedExponent.
// ---------------------------------------------------------------------------------------

[[nodiscard]] Scientific operator+(const Scientific& x, const Scientific& y);
[[nodiscard]] Scientific operator-(const Scientific& x, const Scientific& y);
[[nodiscard]] Scientific operator*(const Scientific& x, const Scientific& y);
[[nodiscard]] Scientific negate(const Scientific& x);
[[nodiscard]] inline Scientific operator-(const Scientific& x) { return negate(x); }
[[nodiscard]] Scientific abs(const Scientific& x);
// (1, 0), (-1, 0) or (0, 0) by the coefficient's sign; the exponent is not looked at.
[[nodiscard]] Scientific signum(const Scientific& x);

// The exact value c x 10^e as a rational in lowest terms.
[[nodiscard]] mpq_class toRational(const Scientific& x);

// ---------------------------------------------------------------------------------------
// Rationals and repeating decimals
//
// Long division turns n/d into a decimal. A terminating expansion converts exactly; a
// repeating one stops when a remainder comes back, and reports the repetend start k:
// of the fractional digits of the result (the last -e digits of |c|, zero-padded),
// digits k and on are exactly one period of the repeating block. So 1/6 gives
// 16 x 10^-2 with start 1 (0.1 then 6 repeated). Results are not normalised: 100/1
// is (100, 0).
//
// A zero denominator raises DivideByZero before anything else is looked at. A
// negative denominator is first moved to the numerator.
//
// The limited form stops once `limit` fractional digit positions are open and a
// further digit would be needed: Left (the number so far, the rest of the rational),
// where number + rest is exactly the input; otherwise Right as the unlimited form.
// A limit of 0 or below stops at once on every non-zero input. A returning remainder
// wins over a reached limit.
// ---------------------------------------------------------------------------------------

using Repetend = std::optional<std::int64_t>;
using WithRepetend = std::pair<Scientific, Repetend>;
using Truncated = std::pair<Scientific, mpq_class>;
using LimitedResult = support::Either<Truncated, WithRepetend>;

[[nodiscard]] WithRepetend fromRationalRepetendUnlimited(const mpq_class& q);
[[nodiscard]] WithRepetend fromRationalRepetendUnlimited(const mpz_class& numerator,
                                                         const mpz_class& denominator);

[[nodiscard]] LimitedResult fromRationalRepetendLimited(std::int64_t limit, const mpq_class& q);
[[nodiscard]] LimitedResult fromRationalRepetendLimited(std::int64_t limit,
                                                        const mpz_class& numerator,
                                                        const mpz_class& denominator);

// No limit: Right of the unlimited form; a limit: the limited form.
[[nodiscard]] LimitedResult fromRationalRepetend(std::optional<std::int64_t> limit,
                                                 const mpq_class& q);
[[nodiscard]] LimitedResult fromRationalRepetend(std::optional<std::int64_t> limit,
                                                 const mpz_class& numerator,
                                                 const mpz_class& denominator);

// For a rational whose decimal expansion terminates (in lowest terms, a denominator
// with no prime factor but 2 and 5). Any other rational raises the repetend failure
// at once instead of dividing for ever.
[[nodiscard]] Scientific unsafeFromRational(const mpq_class& q);
[[nodiscard]] Scientific unsafeFromRational(const mpz_class& numerator,
                                            const mpz_class& denominator);

// The exact rational of c x 10^e whose fractional digits from index k on repeat for
// ever: (a + b / (10^p - 1)) / 10^k with p = -e - k and a, b the truncated quotient
// and remainder of c by 10^p. Raises FatalError
// "toRationalRepetend: Negative repetend index!" for k < 0 and
// "toRationalRepetend: Repetend index >= than number of digits in the fractional part!"
// for k >= -e.
[[nodiscard]] mpq_class toRationalRepetend(const Scientific& x, std::int64_t repetendStart);

// The failure of an exact fractional operation whose result repeats for ever. The
// value is made once, on first use, and shared by every operation that raises it
// (conversions elsewhere that meet a repetend raise the same).
inline constexpr const char* repetendFailureMessage =
    "fromRational has been applied to a repeating decimal which can't be represented as a "
    "Scientific! "
    "It's better to avoid performing fractional operations on Scientifics and convert them to "
    "other "
    "fractional types like Double as early as possible.";
[[nodiscard]] const support::FatalError& repetendFailure();
[[noreturn]] void raiseRepetendFailure();

// The exact decimal of q; the repetend failure when it repeats.
[[nodiscard]] Scientific fromRational(const mpq_class& q);
// x / y exactly: RatioZeroDenominator when y is zero, the repetend failure when the
// quotient repeats.
[[nodiscard]] Scientific operator/(const Scientific& x, const Scientific& y);
// 1 / x exactly, with the failures of `/`.
[[nodiscard]] Scientific recip(const Scientific& x);

// ---------------------------------------------------------------------------------------
// Binary encoding
//
// A value is its coefficient's integer field followed by its exponent's, in stored
// form. An integer field is 00 and four big-endian bytes for a value in the signed
// 32-bit range; otherwise 01, a sign byte (01 positive, FF negative), the count n of
// magnitude bytes as a signed 64-bit big-endian integer, and the magnitude in n bytes,
// least significant first. A list is its count (signed 64-bit big-endian) and the
// values in order.
//
// The reader also accepts any non-zero tag for the long form, any sign byte other
// than 01 as negative, and zero high bytes. It fails with DecodeError
// "not enough bytes" when the input ends inside a field (a count larger than the
// input left, or negative, fails before anything is allocated), and with
// "Data.Scientific: exponent out of range" when the exponent does not fit 64 bits.
// ---------------------------------------------------------------------------------------

void put(support::Put& out, const Scientific& x);
[[nodiscard]] Scientific get(support::Get& in);
void putList(support::Put& out, const std::vector<Scientific>& xs);
[[nodiscard]] std::vector<Scientific> getList(support::Get& in);

// ---------------------------------------------------------------------------------------
// Bounded integers
//
// toBoundedInteger<T>(x) is x as the integer type T when x is a whole number inside
// T's range, and empty otherwise: it never rounds and never wraps. Zero with any
// exponent is 0. A number whose exponent alone puts it beyond every machine range
// (1e1000000000) is rejected without building any power of ten.
// ---------------------------------------------------------------------------------------

namespace detail {
// The exact value of x when it is a whole number of magnitude below 2^100; empty
// when it is fractional or larger.
[[nodiscard]] std::optional<__int128> integralValue(const Scientific& x);
}  // namespace detail

template <std::integral T>
  requires(!std::same_as<T, bool>)
[[nodiscard]] std::optional<T> toBoundedInteger(const Scientific& x) {
  const std::optional<__int128> v = detail::integralValue(x);
  if (!v || *v < static_cast<__int128>(std::numeric_limits<T>::min()) ||
      *v > static_cast<__int128>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(*v);
}

// ---------------------------------------------------------------------------------------
// Floating point
//
// toBoundedRealFloat<F>(x) converts to float, double or long double, rounding the
// exact value to nearest with ties to even, through the subnormals to zero and up to
// infinity. Left means the exponent alone put x beyond F's range (an exponent above
// 324 and above F's largest decimal exponent: Left of +-infinity; an exponent below
// -324 and below F's smallest, with the coefficient's digits too few to lift it back:
// Left of +-0, zero carrying the sign of x); Right holds the converted value, which
// can itself be infinite or zero. Zero with any exponent is Right +0.
// toRealFloat<F> is the value of either side.
//
// fromFloatDigits(v) is the Scientific with the shortest decimal digits that read
// back as v in v's own precision (so 0.1f gives 1e-1, while 0.1f widened to double
// gives 10000000149011612e-17), not normalised: 100.0 gives (1, 2). Both zeros give
// (0, 0). A NaN or an infinity has no digits and raises support::FatalError
// "Data.Scientific.fromFloatDigits: not a finite number".
// ---------------------------------------------------------------------------------------

template <class F>
concept RealFloat =
    std::same_as<F, float> || std::same_as<F, double> || std::same_as<F, long double>;

template <RealFloat F>
[[nodiscard]] support::Either<F, F> toBoundedRealFloat(const Scientific& x);
template <RealFloat F>
F toRealFloat(const Scientific& x) {
  const support::Either<F, F> r = toBoundedRealFloat<F>(x);
  return r.isLeft() ? r.left() : r.right();
}
template <RealFloat F>
[[nodiscard]] Scientific fromFloatDigits(F v);

extern template support::Either<float, float> toBoundedRealFloat<float>(const Scientific&);
extern template support::Either<double, double> toBoundedRealFloat<double>(const Scientific&);
extern template support::Either<long double, long double> toBoundedRealFloat<long double>(
    const Scientific&);
extern template Scientific fromFloatDigits<float>(float);
extern template Scientific fromFloatDigits<double>(double);
extern template Scientific fromFloatDigits<long double>(long double);

// ---------------------------------------------------------------------------------------
// Rounding to integers
//
// truncate, round (halves to the even neighbour), ceiling and floor give T, which is
// a machine integer type or mpz_class; properFraction gives the integer part in T
// and the fractional part as a Scientific of the sign of x. A machine result that
// does not fit wraps around modulo 2^N, as T's own arithmetic would: truncate<int64_t>
// of 1e20 is 7766279631452241920; for a positive exponent the power of ten is formed
// modulo 2^N, never as a big integer. mpz_class results are exact; a power beyond
// Utils::maxComputedExponent raises Overflow. A number certainly below 0.1 in
// magnitude with an exponent below -324 is answered without dividing.
//
// floatingOrInteger<F, I>(x) is Right of x in I when x is a whole number (wrapping as
// above) and Left of toRealFloat<F> otherwise.
// ---------------------------------------------------------------------------------------

template <class T>
concept IntegralTarget = (std::integral<T> && !std::same_as<T, bool>) || std::same_as<T, mpz_class>;

namespace detail {
enum class Rounding { Truncate, Round, Ceiling, Floor };
// The rounded integer, exact, and modulo 2^64.
[[nodiscard]] mpz_class roundExact(const Scientific& x, Rounding mode);
[[nodiscard]] std::uint64_t roundWrapped(const Scientific& x, Rounding mode);
// x - truncate(x), exactly, in the stored scale of x (0e0 for an exponent >= 0).
[[nodiscard]] Scientific fractionalPart(const Scientific& x);

template <IntegralTarget T>
T rounded(const Scientific& x, Rounding mode) {
  if constexpr (std::same_as<T, mpz_class>)
    return roundExact(x, mode);
  else
    return static_cast<T>(roundWrapped(x, mode));
}
}  // namespace detail

template <IntegralTarget T>
[[nodiscard]] std::pair<T, Scientific> properFraction(const Scientific& x) {
  return {detail::rounded<T>(x, detail::Rounding::Truncate), detail::fractionalPart(x)};
}
template <IntegralTarget T>
T truncate(const Scientific& x) {
  return detail::rounded<T>(x, detail::Rounding::Truncate);
}
template <IntegralTarget T>
T round(const Scientific& x) {
  return detail::rounded<T>(x, detail::Rounding::Round);
}
template <IntegralTarget T>
T ceiling(const Scientific& x) {
  return detail::rounded<T>(x, detail::Rounding::Ceiling);
}
template <IntegralTarget T>
T floor(const Scientific& x) {
  return detail::rounded<T>(x, detail::Rounding::Floor);
}

template <RealFloat F, IntegralTarget I>
[[nodiscard]] support::Either<F, I> floatingOrInteger(const Scientific& x) {
  if (isInteger(x)) return support::Either<F, I>::Right(truncate<I>(x));
  return support::Either<F, I>::Left(toRealFloat<F>(x));
}

// ---------------------------------------------------------------------------------------
// Decimal digits and notation
//
// toDecimalDigits(x) of a non-negative x is its significant digits, most significant
// first and without trailing zeros, and the digit exponent e with x = 0.d1d2... x 10^e:
// 12.345 gives ([1,2,3,4,5], 2) and zero ([0], 0). A negative x gives the digits of
// its magnitude negated. Raises Overflow when e does not fit 64 bits.
//
// formatScientific(format, decimals, x): Exponent writes d.ddd, "e" and the exponent
// (no plus sign, no leading zeros); Fixed writes positional digits; Generic is Fixed
// for a digit exponent from 0 to 7 (zero, and 0.1 <= |x| < 10^7) and Exponent
// otherwise, judged before any rounding. Without a count of decimals every
// significant digit is written, with at least one digit after the point ("5.0e0",
// "120.0"); with a count, the digits after the point are exactly that many (at least
// 1 in Exponent, at least 0 in Fixed, where 0 writes no point), rounded half to even.
// A negative number is "-" before the text of its magnitude, even when that rounds
// to zero ("-0.00"). A text longer than Utils::maxComputedExponent characters (Fixed
// notation of 1e1000000000, or a count of decimals that large) raises Overflow
// instead of exhausting memory; very large exponents are written exactly.
//
// show(x) is the Generic form; showsPrec puts a negative number in parentheses at a
// precedence above 6. support::show and lists of values ("[-1.5,2.0]") work through
// the support::Show specialisation below.
//
// fmtAsExponent and fmtAsFixed are the two shortest forms of a digit decomposition.
// ---------------------------------------------------------------------------------------

enum class FloatFormat { Exponent, Fixed, Generic };

[[nodiscard]] std::pair<std::vector<int>, std::int64_t> toDecimalDigits(const Scientific& x);
[[nodiscard]] std::string fmtAsExponent(const std::vector<int>& digits, std::int64_t e);
[[nodiscard]] std::string fmtAsFixed(const std::vector<int>& digits, std::int64_t e);
[[nodiscard]] std::string formatScientific(FloatFormat format, std::optional<std::int64_t> decimals,
                                           const Scientific& x);
void showsPrec(std::string& out, int prec, const Scientific& x);
[[nodiscard]] std::string show(const Scientific& x);

// ---------------------------------------------------------------------------------------
// Parsing
//
// scientificP(text) reads a number at the very start of text: an optional sign, one
// or more digits, optionally "." and one or more digits, and optionally "e" or "E", an
// optional sign and one or more digits. It gives every reading with the text left
// after it, shortest first: "3.0e2" gives (30e-1, "e2") and then (30e1, ""). The
// number is kept as written, not normalised ("1.500" is 1500e-3). A "." or exponent
// marker without the digits it needs stays in the rest ("5." gives only (5e0, ".")).
// The exponent of the exponent reading is the written one less the number of
// fraction digits, summed in wider arithmetic, so a shown number reads back
// ("1.2345e9223372036854775811" is 12345e9223372036854775807). Where that sum leaves
// the 64-bit range but the value has a form with a 64-bit exponent, the reading takes
// that form: below the least exponent, as many of the written digits' trailing zeros
// as needed are dropped ("1.0e-9223372036854775808" is 1e-9223372036854775808);
// above the greatest, zeros are appended to the coefficient, at most as many as the
// text has characters ("1e9223372036854775808" is 10e9223372036854775807). Otherwise
// there is no exponent reading (never a wrapped-around one). No white space or
// parentheses are read;
// nothing is read from text that does not start with a sign or digit.
//
// readsPrec(prec, text) also skips white space before the number and accepts any
// number of parentheses around it (white space allowed before each); the precedence
// is ignored, so "-1" needs no parentheses anywhere. readScientific(text) is the one
// reading of readsPrec that leaves only white space, or nothing when there is not
// exactly one. Inside larger written forms (support::read of a list "[1, 2.5e1]", a
// pair, an optional) the support::Read specialisation below takes the longest
// reading, the only one a following token can continue.
// ---------------------------------------------------------------------------------------

using Reading = std::pair<Scientific, std::string_view>;

[[nodiscard]] std::vector<Reading> scientificP(std::string_view text);
[[nodiscard]] std::vector<Reading> readsPrec(int prec, std::string_view text);
[[nodiscard]] std::optional<Scientific> readScientific(std::string_view text);

}  // namespace Data::Scientific

template <>
struct support::Hash<Data::Scientific::Scientific> {
  [[nodiscard]] static std::int64_t hashWithSalt(std::int64_t salt,
                                                 const Data::Scientific::Scientific& x) {
    return Data::Scientific::hashWithSalt(salt, x);
  }
};

// Equal numbers hash alike in the standard unordered containers too.
template <>
struct std::hash<Data::Scientific::Scientific> : support::StdHash<Data::Scientific::Scientific> {};

template <>
struct support::Show<Data::Scientific::Scientific> {
  static void showsPrec(std::string& out, int prec, const Data::Scientific::Scientific& x) {
    Data::Scientific::showsPrec(out, prec, x);
  }
};

template <>
struct support::Read<Data::Scientific::Scientific> {
  [[nodiscard]] static std::optional<Data::Scientific::Scientific> readPrec(Input& in, int prec);
};

template <>
struct support::Binary<Data::Scientific::Scientific> {
  static void put(Put& out, const Data::Scientific::Scientific& x) {
    Data::Scientific::put(out, x);
  }
  [[nodiscard]] static Data::Scientific::Scientific get(Get& in) {
    return Data::Scientific::get(in);
  }
};
