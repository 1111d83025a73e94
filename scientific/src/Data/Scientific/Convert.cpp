// Conversions of decimal numbers to machine and big integers and to binary floating
// point, and from floating point by shortest digits.
//
// Floating conversion rounds the exact rational to nearest, ties to even, with its
// own short routine: one quotient of about p + 1 bits and a remainder test, in the
// exponent range of the target (subnormals and overflow included). Numbers whose
// coefficient and power of ten are both exact in the target take one floating
// multiplication or division, which IEEE arithmetic rounds correctly.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Data/Scientific.hpp"
#include "Data/Scientific/Utils.hpp"

namespace Data::Scientific {

namespace {

using Wide = __int128;
using Utils::magnitudeOf;
using Utils::pow10u64;
using UWide = unsigned __int128;

// The number of decimal digits of |x|'s coefficient, exactly (1 for zero).
std::uint64_t digitCount(const Scientific& x) {
  if (x.hasSmallCoefficient()) {
    const std::uint64_t m = magnitudeOf(x.smallCoefficient());
    std::uint64_t k = 1;
    while (k < 20 && m >= pow10u64[k]) ++k;
    return k;
  }
  mpz_srcptr c = x.bigCoefficient().get_mpz_t();
  const std::uint64_t s = mpz_sizeinbase(c, 10);  // the digit count, or one more
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, s - 1);
  return mpz_cmpabs(c, p.get_mpz_t()) < 0 ? s - 1 : s;
}

// The low 64 bits of z in two's complement.
std::uint64_t low64(mpz_srcptr z) noexcept {
  const std::uint64_t m = mpz_size(z) == 0 ? 0 : static_cast<std::uint64_t>(mpz_getlimbn(z, 0));
  return mpz_sgn(z) < 0 ? std::uint64_t{0} - m : m;
}

std::uint64_t low64(const Scientific& x) noexcept {
  return x.hasSmallCoefficient() ? static_cast<std::uint64_t>(x.smallCoefficient())
                                 : low64(x.bigCoefficient().get_mpz_t());
}

// 10^e modulo 2^64: 0 from e = 64 on, since 2^e divides 10^e.
std::uint64_t pow10Wrapped(std::int64_t e) noexcept {
  if (e >= 64) return 0;
  std::uint64_t p = 1;
  for (std::int64_t i = 0; i < e; ++i) p *= 10;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Bounded integers
// ---------------------------------------------------------------------------------------

std::optional<__int128> detail::integralValue(const Scientific& x) {
  constexpr UWide limit = UWide{1} << 100;
  const int sign = x.coefficientSign();
  if (sign == 0) return 0;
  Wide e = x.base10Exponent();
  UWide m;
  if (x.hasSmallCoefficient()) {
    std::uint64_t c = magnitudeOf(x.smallCoefficient());
    while (e < 0 && c % 10 == 0) c /= 10, ++e;
    if (e < 0) return std::nullopt;
    m = c;
  } else {
    mpz_class c = abs(x.bigCoefficient());
    if (e < 0) {
      // A whole number needs -e trailing zeros, and dividing them out leaves fewer than
      // 100 bits only when the coefficient has fewer than 100 + 4 (-e) bits.
      const UWide fractionDigits = static_cast<UWide>(-e);
      if (mpz_sizeinbase(c.get_mpz_t(), 2) > 100 + 4 * fractionDigits) return std::nullopt;
      mpz_class scratch;
      const mpz_class& p = Utils::pow10(static_cast<std::uint64_t>(fractionDigits), scratch);
      if (!mpz_divisible_p(c.get_mpz_t(), p.get_mpz_t())) return std::nullopt;
      mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), p.get_mpz_t());
      e = 0;
    }
    if (mpz_sizeinbase(c.get_mpz_t(), 2) > 100) return std::nullopt;
    m = 0;
    for (std::size_t i = mpz_size(c.get_mpz_t()); i-- > 0;)
      m = (m << 64) |
          static_cast<std::uint64_t>(mpz_getlimbn(c.get_mpz_t(), static_cast<mp_size_t>(i)));
  }
  // Every coefficient here is at least 1, so an exponent above 30 is beyond 2^100.
  if (e > 30) return std::nullopt;
  for (Wide i = 0; i < e; ++i) {
    m *= 10;
    if (m >= limit) return std::nullopt;
  }
  if (m >= limit) return std::nullopt;
  return sign < 0 ? -static_cast<Wide>(m) : static_cast<Wide>(m);
}

// ---------------------------------------------------------------------------------------
// Floating point
// ---------------------------------------------------------------------------------------

namespace {

// n / d (both positive) rounded to nearest in F, ties to even; +infinity when it
// rounds beyond F's largest value, 0 when it rounds below half its smallest.
template <class F>
F roundRational(const mpz_class& n, const mpz_class& d) {
  using L = std::numeric_limits<F>;
  constexpr long p = L::digits;
  constexpr long minQuantum = L::min_exponent - L::digits;  // the exponent of the least subnormal
  const long b = static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), 2)) -
                 static_cast<long>(mpz_sizeinbase(d.get_mpz_t(), 2));
  // n / d lies in (2^(b-1), 2^(b+1)): the binary exponent is b, or b - 1 when n < d 2^b.
  mpz_class t;
  int below;
  if (b >= 0) {
    mpz_mul_2exp(t.get_mpz_t(), d.get_mpz_t(), static_cast<mp_bitcnt_t>(b));
    below = mpz_cmp(n.get_mpz_t(), t.get_mpz_t()) < 0;
  } else {
    mpz_mul_2exp(t.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(-b));
    below = mpz_cmp(t.get_mpz_t(), d.get_mpz_t()) < 0;
  }
  const long exponent = below ? b - 1 : b;
  if (exponent >= L::max_exponent) return L::infinity();
  long q = exponent - (p - 1);
  if (q < minQuantum) q = minQuantum;
  // m = floor(n / (d 2^q)) and the remainder, against den = d 2^q (or n 2^-q over d).
  mpz_class num, den, m, r;
  if (q >= 0) {
    mpz_mul_2exp(den.get_mpz_t(), d.get_mpz_t(), static_cast<mp_bitcnt_t>(q));
    mpz_tdiv_qr(m.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), den.get_mpz_t());
  } else {
    mpz_mul_2exp(num.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(-q));
    den = d;
    mpz_tdiv_qr(m.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  }
  mpz_mul_2exp(r.get_mpz_t(), r.get_mpz_t(), 1);
  const int half = mpz_cmp(r.get_mpz_t(), den.get_mpz_t());
  if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t()))) m += 1;
  if (mpz_sizeinbase(m.get_mpz_t(), 2) > static_cast<std::size_t>(p)) {  // rounded up to 2^p
    mpz_tdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), 1);
    ++q;
  }
  if (mpz_sgn(m.get_mpz_t()) == 0) return F(0);
  if (static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2)) + q > L::max_exponent)
    return L::infinity();
  const auto mantissa = static_cast<std::uint64_t>(mpz_getlimbn(m.get_mpz_t(), 0));
  return std::ldexp(static_cast<F>(mantissa), static_cast<int>(q));
}

// The largest power of ten exact in F (5^k below 2^digits), for the one-operation path.
template <class F>
constexpr int exactPowers() {
  if constexpr (std::is_same_v<F, double>)
    return 22;
  else if constexpr (std::is_same_v<F, float>)
    return 10;
  else
    return 27;
}

template <class F>
F exactConversion(const Scientific& x) {
  const std::int64_t e = x.base10Exponent();
  constexpr std::uint64_t exactInteger =
      std::uint64_t{1} << (std::numeric_limits<F>::digits < 64 ? std::numeric_limits<F>::digits
                                                               : 63);
  F magnitude;
  if (x.hasSmallCoefficient() && magnitudeOf(x.smallCoefficient()) <= exactInteger &&
      e >= -exactPowers<F>() && e <= exactPowers<F>()) {
    F power = 1;
    for (std::int64_t i = 0, k = e < 0 ? -e : e; i < k; ++i) power *= 10;
    const F c = static_cast<F>(magnitudeOf(x.smallCoefficient()));
    magnitude = e < 0 ? c / power : c * power;
  } else {
    mpz_class n = x.hasSmallCoefficient()
                      ? mpz_class(static_cast<unsigned long>(magnitudeOf(x.smallCoefficient())))
                      : mpz_class(abs(x.bigCoefficient()));
    mpz_class scratch;
    if (e >= 0) {
      n *= Utils::pow10(static_cast<std::uint64_t>(e), scratch);
      magnitude = roundRational<F>(n, mpz_class(1));
    } else {
      magnitude = roundRational<F>(
          n, Utils::pow10(std::uint64_t{0} - static_cast<std::uint64_t>(e), scratch));
    }
  }
  return x.coefficientSign() < 0 ? -magnitude : magnitude;
}

// The decimal exponent limits of F: above `high` every non-zero number is beyond
// F's largest value, and below `low` (with the coefficient's digits counted in) below
// its smallest.
struct Limits {
  std::int64_t high, low;
};

template <class F>
const Limits& limitsOf() {
  static const Limits limits = [] {
    using L = std::numeric_limits<F>;
    const double lambda = std::log(2.0) / std::log(10.0);
    return Limits{static_cast<std::int64_t>(std::ceil(L::max_exponent * lambda)),
                  static_cast<std::int64_t>(std::floor(L::min_exponent * lambda) -
                                            std::ceil(L::digits * lambda))};
  }();
  return limits;
}

}  // namespace

template <RealFloat F>
support::Either<F, F> toBoundedRealFloat(const Scientific& x) {
  using Result = support::Either<F, F>;
  const int sign = x.coefficientSign();
  if (sign == 0) return Result::Right(F(0));
  const std::int64_t e = x.base10Exponent();
  const Limits& limits = limitsOf<F>();
  if (e > Utils::maxExpt) {
    if (e > limits.high) {
      const F inf = std::numeric_limits<F>::infinity();
      return Result::Left(sign > 0 ? inf : -inf);
    }
  } else if (e < -Utils::maxExpt && e < limits.low) {
    const Wide d = static_cast<Wide>(digitCount(x)) - 1;
    if (e + d < limits.low) return Result::Left(sign > 0 ? F(0) : -F(0));
  }
  return Result::Right(exactConversion<F>(x));
}

template <RealFloat F>
Scientific fromFloatDigits(F v) {
  if (!std::isfinite(v))
    support::raiseAt("Data.Scientific.fromFloatDigits: not a finite number", "scientific",
                     "Data.Scientific");
  if (v == 0) return Scientific();
  // The shortest digits that read back as v: "d.ddde[+-]x".
  char text[64];
  const char* end =
      std::to_chars(text, text + sizeof text, v < 0 ? -v : v, std::chars_format::scientific).ptr;
  const char* mark =
      static_cast<const char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
  std::string digits;
  for (const char* p = text; p != mark; ++p)
    if (*p != '.') digits.push_back(*p);
  long exponent = 0;
  const char* from = mark + 1;
  if (*from == '+') ++from;
  std::from_chars(from, end, exponent);
  exponent -= static_cast<long>(digits.size()) - 1;
  mpz_class c(digits, 10);
  if (v < 0) c = -c;
  return Scientific(std::move(c), exponent);
}

template support::Either<float, float> toBoundedRealFloat<float>(const Scientific&);
template support::Either<double, double> toBoundedRealFloat<double>(const Scientific&);
template support::Either<long double, long double> toBoundedRealFloat<long double>(
    const Scientific&);
template Scientific fromFloatDigits<float>(float);
template Scientific fromFloatDigits<double>(double);
template Scientific fromFloatDigits<long double>(long double);

// ---------------------------------------------------------------------------------------
// Rounding to integers
// ---------------------------------------------------------------------------------------

namespace {

using detail::Rounding;

// |x| < 0.1 is certain and the exponent is below -324: no division is needed.
bool isTiny(const Scientific& x) {
  const std::int64_t e = x.base10Exponent();
  if (e >= -Utils::maxExpt) return false;
  return static_cast<Wide>(e) < -static_cast<Wide>(digitCount(x));
}

// The rounded value of a tiny number: 0, or 1 / -1 for ceiling / floor.
int tinyResult(const Scientific& x, Rounding mode) {
  const int sign = x.coefficientSign();
  if (mode == Rounding::Ceiling && sign > 0) return 1;
  if (mode == Rounding::Floor && sign < 0) return -1;
  return 0;
}

// Quotient and remainder by 10^-e (e < 0, not tiny), truncating; the result of mode.
struct Division {
  mpz_class q, r, m;
};

Division divide(const Scientific& x) {
  Division v;
  mpz_class scratch;
  v.m = Utils::pow10(std::uint64_t{0} - static_cast<std::uint64_t>(x.base10Exponent()), scratch);
  const mpz_class c = x.coefficient();
  mpz_tdiv_qr(v.q.get_mpz_t(), v.r.get_mpz_t(), c.get_mpz_t(), v.m.get_mpz_t());
  return v;
}

template <class Int>
Int adjust(Int q, int remainderSign, int halfComparison, bool qOdd, Rounding mode) {
  switch (mode) {
    case Rounding::Truncate: return q;
    case Rounding::Ceiling: return remainderSign > 0 ? Int(q + 1) : q;
    case Rounding::Floor: return remainderSign < 0 ? Int(q - 1) : q;
    case Rounding::Round: break;
  }
  const Int other = remainderSign < 0 ? Int(q - 1) : Int(q + 1);
  if (halfComparison < 0) return q;
  if (halfComparison > 0) return other;
  return qOdd ? other : q;
}

// The small path: a machine coefficient and an exponent from -18 to -1.
bool smallDivision(const Scientific& x) {
  return x.hasSmallCoefficient() && x.base10Exponent() < 0 && x.base10Exponent() >= -18;
}

std::int64_t roundSmall(const Scientific& x, Rounding mode) {
  const std::int64_t c = x.smallCoefficient();
  const auto m = static_cast<std::int64_t>(pow10u64[-x.base10Exponent()]);
  const std::int64_t q = c / m, r = c % m;
  const std::uint64_t twice = 2 * magnitudeOf(r);
  const int half = twice < static_cast<std::uint64_t>(m)   ? -1
                   : twice > static_cast<std::uint64_t>(m) ? 1
                                                           : 0;
  return adjust<std::int64_t>(q, (r > 0) - (r < 0), half, (q & 1) != 0, mode);
}

mpz_class roundNegativeExponent(const Scientific& x, Rounding mode) {
  if (smallDivision(x)) return mpz_class(static_cast<long>(roundSmall(x, mode)));
  if (isTiny(x)) return mpz_class(tinyResult(x, mode));
  Division v = divide(x);
  mpz_class twice = abs(v.r) * 2;
  const int half = cmp(twice, v.m);
  return adjust<mpz_class>(v.q, sgn(v.r),
                           half < 0   ? -1
                           : half > 0 ? 1
                                      : 0,
                           mpz_odd_p(v.q.get_mpz_t()) != 0, mode);
}

}  // namespace

mpz_class detail::roundExact(const Scientific& x, Rounding mode) {
  const std::int64_t e = x.base10Exponent();
  if (e < 0) return roundNegativeExponent(x, mode);
  mpz_class scratch;
  return x.coefficient() * Utils::pow10(static_cast<std::uint64_t>(e), scratch);
}

std::uint64_t detail::roundWrapped(const Scientific& x, Rounding mode) {
  const std::int64_t e = x.base10Exponent();
  if (e >= 0) return low64(x) * pow10Wrapped(e);
  if (smallDivision(x)) return static_cast<std::uint64_t>(roundSmall(x, mode));
  return low64(roundNegativeExponent(x, mode).get_mpz_t());
}

Scientific detail::fractionalPart(const Scientific& x) {
  const std::int64_t e = x.base10Exponent();
  if (e >= 0) return Scientific();
  if (smallDivision(x))
    return Scientific(x.smallCoefficient() % static_cast<std::int64_t>(pow10u64[-e]), e);
  if (isTiny(x)) return x;
  return Scientific(std::move(divide(x).r), e);
}

}  // namespace Data::Scientific
