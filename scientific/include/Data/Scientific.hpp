// Data/Scientific.hpp: exact decimal numbers, an arbitrary-precision coefficient
// times ten to a signed 64-bit exponent, with normalisation, equality, ordering,
// hashing, exact arithmetic, rational conversion with repeating decimals, and the
// binary encoding.
//
//   using namespace Data::Scientific;
//   Scientific x = scientific(15, -1) + scientific(3, 0);   // stored as 45 x 10^-1
//   auto [n, start] = fromRationalRepetendUnlimited(mpq_class(1, 6));  // 16e-2, from 1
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
// result of an exact division) throws support::FatalError with exactly that message.
// Arithmetic that has no result throws the ArithException family of
// Data/Scientific/Utils.hpp (DivideByZero, RatioZeroDenominator, Overflow), types of
// their own because they are outcomes of computing, which callers catch apart from
// misuse. Malformed binary input throws support::DecodeError.
//
// Names keep their given spelling (fromRationalRepetendUnlimited, base10Exponent).
// `compare` returns std::strong_ordering; `==` and `<=>` are the operators. A name
// with a trailing prime would take the suffix `Strict` where it marks evaluation and
// a descriptive suffix otherwise; a trailing `#` would become `Raw`; a keyword gains
// a trailing underscore (none of these occur in this module yet).
#pragma once

#include <gmpxx.h>

#include <climits>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <optional>
#include <utility>
#include <vector>

#include "Data/Scientific/Utils.hpp"
#include "support/Binary.hpp"
#include "support/Either.hpp"
#include "support/FatalError.hpp"
#include "support/Hashable.hpp"
#include "support/Ref.hpp"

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
  mpz_class coefficient() const;
  std::int64_t base10Exponent() const noexcept { return exponent_; }

  // The machine-integer representation, for fast paths: when hasSmallCoefficient(),
  // smallCoefficient() is the coefficient (never INT64_MIN); otherwise
  // bigCoefficient() is, and it does not fit a machine integer.
  bool hasSmallCoefficient() const noexcept { return !big_; }
  std::int64_t smallCoefficient() const noexcept { return small_; }
  const mpz_class& bigCoefficient() const noexcept { return big_->value; }
  // -1, 0 or 1.
  int coefficientSign() const noexcept { return big_ ? sgn(big_->value) : (small_ > 0) - (small_ < 0); }

 private:
  void setCoefficient(std::int64_t c);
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

inline Scientific scientific(const mpz_class& coefficient, std::int64_t exponent) { return {coefficient, exponent}; }
template <std::integral I>
Scientific scientific(I coefficient, std::int64_t exponent) {
  return Scientific(coefficient, exponent);
}
inline mpz_class coefficient(const Scientific& x) { return x.coefficient(); }
inline std::int64_t base10Exponent(const Scientific& x) noexcept { return x.base10Exponent(); }
inline Scientific fromInteger(const mpz_class& i) { return {i, 0}; }
template <std::integral I>
Scientific fromInteger(I i) {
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

Scientific normalize(const Scientific& x);

// The zero-stripping of normalize for a non-zero coefficient of either sign (the
// caller must not pass 0). Raises Overflow as normalize does.
std::pair<mpz_class, std::int64_t> normalizePositive(const mpz_class& c, std::int64_t e);

// Whether the value is a whole number; isFloating is always its negation.
bool isInteger(const Scientific& x);
inline bool isFloating(const Scientific& x) { return !isInteger(x); }

// ---------------------------------------------------------------------------------------
// Equality and ordering
//
// Exact comparison of the numbers: every zero equals every other zero, and (1, 0)
// equals (10, -1). The order is settled by the position of the leading digit where
// those differ; only on a tie is one coefficient cut to the other's length by one
// division by a cached power of ten. Never raises.
// ---------------------------------------------------------------------------------------

bool operator==(const Scientific& x, const Scientific& y);
std::strong_ordering compare(const Scientific& x, const Scientific& y);
inline std::strong_ordering operator<=>(const Scientific& x, const Scientific& y) { return compare(x, y); }

// compare of c1 x 10^e1 with c2 x 10^e2, from the fields given apart.
std::strong_ordering compare(const mpz_class& c1, std::int64_t e1, const mpz_class& c2, std::int64_t e2);

// The argument chosen as it was passed, not normalised: max gives x when x > y and y
// otherwise (so y on a tie), min gives y when x > y and x otherwise.
inline Scientific max(const Scientific& x, const Scientific& y) { return compare(x, y) > 0 ? x : y; }
inline Scientific min(const Scientific& x, const Scientific& y) { return compare(x, y) > 0 ? y : x; }

// ---------------------------------------------------------------------------------------
// Hashing
//
// On the normal form (c, e): a coefficient in the signed 64-bit range is mixed into
// the salt as one integer; a larger one as its magnitude's little-endian bytes, padded
// to whole 64-bit words, hashed by support::hashBytes with the salt, then the word
// count mixed in and the hash negated for a negative coefficient. The exponent is
// mixed in last. Equal values hash alike whatever their stored form.
// ---------------------------------------------------------------------------------------

std::int64_t hashWithSalt(std::int64_t salt, const Scientific& x);
inline std::int64_t hash(const Scientific& x) { return hashWithSalt(support::defaultSalt, x); }

// ---------------------------------------------------------------------------------------
// Arithmetic
//
// Exact, not normalised. + and - align on the smaller exponent, scaling only the
// operand with the larger one by 10^(difference); * multiplies coefficients and adds
// exponents. Overflow is raised when a result's exponent leaves the signed 64-bit
// range or an alignment needs a power of ten beyond Utils::maxComputedExponent.
// ---------------------------------------------------------------------------------------

Scientific operator+(const Scientific& x, const Scientific& y);
Scientific operator-(const Scientific& x, const Scientific& y);
Scientific operator*(const Scientific& x, const Scientific& y);
Scientific negate(const Scientific& x);
inline Scientific operator-(const Scientific& x) { return negate(x); }
Scientific abs(const Scientific& x);
// (1, 0), (-1, 0) or (0, 0) by the coefficient's sign; the exponent is not looked at.
Scientific signum(const Scientific& x);

// The exact value c x 10^e as a rational in lowest terms.
mpq_class toRational(const Scientific& x);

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

WithRepetend fromRationalRepetendUnlimited(const mpq_class& q);
WithRepetend fromRationalRepetendUnlimited(const mpz_class& numerator, const mpz_class& denominator);

LimitedResult fromRationalRepetendLimited(std::int64_t limit, const mpq_class& q);
LimitedResult fromRationalRepetendLimited(std::int64_t limit, const mpz_class& numerator,
                                          const mpz_class& denominator);

// No limit: Right of the unlimited form; a limit: the limited form.
LimitedResult fromRationalRepetend(std::optional<std::int64_t> limit, const mpq_class& q);
LimitedResult fromRationalRepetend(std::optional<std::int64_t> limit, const mpz_class& numerator,
                                   const mpz_class& denominator);

// For a rational whose decimal expansion terminates (in lowest terms, a denominator
// with no prime factor but 2 and 5). Any other rational raises the repetend failure
// at once instead of dividing for ever.
Scientific unsafeFromRational(const mpq_class& q);
Scientific unsafeFromRational(const mpz_class& numerator, const mpz_class& denominator);

// The exact rational of c x 10^e whose fractional digits from index k on repeat for
// ever: (a + b / (10^p - 1)) / 10^k with p = -e - k and a, b the truncated quotient
// and remainder of c by 10^p. Raises FatalError
// "toRationalRepetend: Negative repetend index!" for k < 0 and
// "toRationalRepetend: Repetend index >= than number of digits in the fractional part!"
// for k >= -e.
mpq_class toRationalRepetend(const Scientific& x, std::int64_t repetendStart);

// The failure of an exact fractional operation whose result repeats for ever. The
// value is made once, on first use, and shared by every operation that raises it
// (conversions elsewhere that meet a repetend raise the same).
inline constexpr const char* repetendFailureMessage =
    "fromRational has been applied to a repeating decimal which can't be represented as a Scientific! "
    "It's better to avoid performing fractional operations on Scientifics and convert them to other "
    "fractional types like Double as early as possible.";
const support::FatalError& repetendFailure();
[[noreturn]] void raiseRepetendFailure();

// The exact decimal of q; the repetend failure when it repeats.
Scientific fromRational(const mpq_class& q);
// x / y exactly: RatioZeroDenominator when y is zero, the repetend failure when the
// quotient repeats.
Scientific operator/(const Scientific& x, const Scientific& y);
// 1 / x exactly, with the failures of `/`.
Scientific recip(const Scientific& x);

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
Scientific get(support::Get& in);
void putList(support::Put& out, const std::vector<Scientific>& xs);
std::vector<Scientific> getList(support::Get& in);

}  // namespace Data::Scientific

template <>
struct support::Hash<Data::Scientific::Scientific> {
  static std::int64_t hashWithSalt(std::int64_t salt, const Data::Scientific::Scientific& x) {
    return Data::Scientific::hashWithSalt(salt, x);
  }
};

template <>
struct support::Binary<Data::Scientific::Scientific> {
  static void put(Put& out, const Data::Scientific::Scientific& x) { Data::Scientific::put(out, x); }
  static Data::Scientific::Scientific get(Get& in) { return Data::Scientific::get(in); }
};
