// Decimal numbers: the value, normalisation, comparison, hashing, arithmetic, the
// rational and repeating-decimal conversions, and the binary encoding.
//
// Coefficients that fit a machine integer take the machine paths below and never
// touch GMP; the general paths read every coefficient as a GMP integer (a small one
// through a read-only view over a stack limb, so without allocating). Exponent sums
// and differences, digit positions and normal exponents are computed in 128 bits, so
// no step overflows; a result that does not fit its 64-bit field raises Overflow.
#include "Data/Scientific.hpp"

#include <climits>
#include <map>
#include <string>

namespace Data::Scientific {

namespace {

using Wide = __int128;
using Utils::cachedPow10;
using Utils::magnitudeOf;
using Utils::maxExpt;
using Utils::pow10u64;

// The largest k with 10^k <= a, for a > 0.
int ilog10(std::uint64_t a) noexcept {
  int k = 0;
  while (k < 19 && a >= pow10u64[k + 1]) ++k;
  return k;
}

// A read-only GMP integer over a machine integer: no allocation. Not copyable (the
// integer points into the object).
class MpzView {
 public:
  explicit MpzView(std::int64_t v) noexcept : limb_(magnitudeOf(v)) {
    mpz_roinit_n(z_, &limb_, v < 0 ? -1 : v > 0 ? 1 : 0);
  }
  MpzView(const MpzView&) = delete;
  MpzView& operator=(const MpzView&) = delete;
  mpz_srcptr get() const noexcept { return z_; }

 private:
  mp_limb_t limb_;
  mpz_t z_;
};

// The coefficient of x as a GMP integer; `view` must outlive the result.
struct CoefficientRef {
  explicit CoefficientRef(const Scientific& x) noexcept
      : view(x.hasSmallCoefficient() ? x.smallCoefficient() : 0),
        ptr(x.hasSmallCoefficient() ? view.get() : x.bigCoefficient().get_mpz_t()) {}
  MpzView view;
  mpz_srcptr ptr;
};

// 10^e without the computation limit, for powers no larger than a number already in
// memory (cutting a coefficient to another's length, counting its digits).
const mpz_class& powerWithin(std::uint64_t e, mpz_class& scratch) {
  if (e < static_cast<std::uint64_t>(maxExpt)) return cachedPow10(static_cast<std::int64_t>(e));
  mpz_ui_pow_ui(scratch.get_mpz_t(), 10, e);
  return scratch;
}

// The largest k with 10^k <= |a|, for a != 0.
std::uint64_t ilog10(mpz_srcptr a) {
  if (mpz_size(a) == 1) return static_cast<std::uint64_t>(ilog10(mpz_getlimbn(a, 0)));
  const std::uint64_t s = mpz_sizeinbase(a, 10);  // the digit count, or one more
  mpz_class scratch;
  return mpz_cmpabs(a, powerWithin(s - 1, scratch).get_mpz_t()) < 0 ? s - 2 : s - 1;
}

std::int64_t checkedExponent(Wide e) {
  if (e < INT64_MIN || e > INT64_MAX) throw Overflow();
  return static_cast<std::int64_t>(e);
}

// ---------------------------------------------------------------------------------------
// Normal forms
// ---------------------------------------------------------------------------------------

struct SmallNormal {
  std::int64_t c;
  Wide e;
};

// c is never INT64_MIN (a small coefficient never is).
SmallNormal normalSmall(std::int64_t c, std::int64_t e) noexcept {
  if (c == 0) return {0, 0};
  Wide we = e;
  if (c % 10 != 0) return {c, we};  // the common case: one test
  while (c % 10000 == 0) c /= 10000, we += 4;
  while (c % 10 == 0) c /= 10, we += 1;
  return {c, we};
}

struct BigNormal {
  mpz_class c;
  Wide e;
};

// Strips whole groups of 19 zeros first, then single zeros: the same result as
// stripping one zero at a time, with fewer big divisions.
BigNormal normalBig(mpz_srcptr c, std::int64_t e) {
  if (mpz_sgn(c) == 0) return {mpz_class(0), 0};
  BigNormal n{mpz_class(c), e};
  mpz_ptr z = n.c.get_mpz_t();
  while (mpz_divisible_ui_p(z, pow10u64[19])) mpz_divexact_ui(z, z, pow10u64[19]), n.e += 19;
  while (mpz_divisible_ui_p(z, 10)) mpz_divexact_ui(z, z, 10), n.e += 1;
  return n;
}

BigNormal normalAny(const Scientific& x) {
  CoefficientRef c(x);
  return normalBig(c.ptr, x.base10Exponent());
}

// ---------------------------------------------------------------------------------------
// Ordering
// ---------------------------------------------------------------------------------------

constexpr auto less = std::strong_ordering::less;
constexpr auto greater = std::strong_ordering::greater;
constexpr auto equal = std::strong_ordering::equal;

// |a| x 10^ea against |b| x 10^eb, both coefficients non-zero, in any stored form.
// The position of the leading digit does not depend on trailing zeros, so it settles
// the order whenever it differs; on a tie the longer coefficient is cut to the
// shorter one's length, and if the cut values agree the digits cut off decide (all
// zeros: equal).
std::strong_ordering compareMagnitudes(mpz_srcptr a, Wide ea, mpz_srcptr b, Wide eb) {
  const Wide la = static_cast<Wide>(ilog10(a)), lb = static_cast<Wide>(ilog10(b));
  const Wide pa = la + ea, pb = lb + eb;
  if (pa != pb) return pa < pb ? less : greater;
  const Wide d = la - lb;
  if (d == 0) return mpz_cmpabs(a, b) <=> 0;
  mpz_class scratch, cut, rest;
  const bool aLonger = d > 0;
  const mpz_class& p = powerWithin(static_cast<std::uint64_t>(aLonger ? d : -d), scratch);
  mpz_tdiv_qr(cut.get_mpz_t(), rest.get_mpz_t(), aLonger ? a : b, p.get_mpz_t());
  const int c = aLonger ? mpz_cmpabs(cut.get_mpz_t(), b) : mpz_cmpabs(a, cut.get_mpz_t());
  if (c != 0) return c <=> 0;
  if (sgn(rest) == 0) return equal;
  return aLonger ? greater : less;
}

// Machine coefficients need neither normalisation nor digit counts: the signs settle
// most pairs; with equal exponents the coefficients are in the numbers' order; an
// exponent gap of at most 18 is closed exactly in 128 bits; and a larger gap always
// decides by itself, since a machine coefficient has at most 19 digits, so the
// leading digit of the operand with the larger exponent lies higher.
std::strong_ordering compareSmall(std::int64_t c1, std::int64_t e1, std::int64_t c2,
                                  std::int64_t e2) noexcept {
  const int s1 = (c1 > 0) - (c1 < 0), s2 = (c2 > 0) - (c2 < 0);
  if (s1 != s2 || s1 == 0) return s1 <=> s2;
  if (e1 == e2) return c1 <=> c2;
  if (e1 > e2) {
    const std::uint64_t d = static_cast<std::uint64_t>(e1) - static_cast<std::uint64_t>(e2);
    if (d <= 18)
      return static_cast<Wide>(c1) * static_cast<Wide>(pow10u64[d]) <=> static_cast<Wide>(c2);
    return s1 > 0 ? greater : less;
  }
  const std::uint64_t d = static_cast<std::uint64_t>(e2) - static_cast<std::uint64_t>(e1);
  if (d <= 18)
    return static_cast<Wide>(c1) <=> static_cast<Wide>(c2) * static_cast<Wide>(pow10u64[d]);
  return s1 > 0 ? less : greater;
}

std::strong_ordering compareBig(const Scientific& x, const Scientific& y) {
  const int sx = x.coefficientSign(), sy = y.coefficientSign();
  if (sx != sy || sx == 0) return sx <=> sy;
  CoefficientRef a(x), b(y);
  if (x.base10Exponent() == y.base10Exponent()) return mpz_cmp(a.ptr, b.ptr) <=> 0;
  const std::strong_ordering m =
      compareMagnitudes(a.ptr, x.base10Exponent(), b.ptr, y.base10Exponent());
  return sx > 0 ? m : 0 <=> m;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The value
// ---------------------------------------------------------------------------------------

void Scientific::setCoefficient(mpz_class&& c) {
  if (mpz_fits_slong_p(c.get_mpz_t())) {
    const long v = mpz_get_si(c.get_mpz_t());
    if (v != LONG_MIN) {
      small_ = v;
      return;
    }
  }
  big_ = support::makeRef<const detail::BigCoefficient>(std::move(c));
}

Scientific::Scientific(const mpz_class& coefficient, std::int64_t exponent)
    : Scientific(mpz_class(coefficient), exponent) {}

Scientific::Scientific(mpz_class&& coefficient, std::int64_t exponent) : exponent_(exponent) {
  setCoefficient(std::move(coefficient));
}

mpz_class Scientific::coefficient() const {
  return big_ ? big_->value : mpz_class(static_cast<long>(small_));
}

// ---------------------------------------------------------------------------------------
// Normalisation
// ---------------------------------------------------------------------------------------

Scientific normalize(const Scientific& x) {
  if (x.hasSmallCoefficient()) {
    const SmallNormal n = normalSmall(x.smallCoefficient(), x.base10Exponent());
    return Scientific(n.c, checkedExponent(n.e));
  }
  BigNormal n = normalAny(x);
  return Scientific(std::move(n.c), checkedExponent(n.e));
}

std::pair<mpz_class, std::int64_t> normalizePositive(const mpz_class& c, std::int64_t e) {
  BigNormal n = normalBig(c.get_mpz_t(), e);
  return {std::move(n.c), checkedExponent(n.e)};
}

bool isInteger(const Scientific& x) {
  if (x.base10Exponent() >= 0) return true;
  if (x.hasSmallCoefficient()) return normalSmall(x.smallCoefficient(), x.base10Exponent()).e >= 0;
  return normalAny(x).e >= 0;
}

// ---------------------------------------------------------------------------------------
// Equality and ordering
// ---------------------------------------------------------------------------------------

bool operator==(const Scientific& x, const Scientific& y) { return compare(x, y) == 0; }

std::strong_ordering compare(const Scientific& x, const Scientific& y) {
  if (x.hasSmallCoefficient() && y.hasSmallCoefficient())
    return compareSmall(x.smallCoefficient(), x.base10Exponent(), y.smallCoefficient(),
                        y.base10Exponent());
  return compareBig(x, y);
}

std::strong_ordering compare(const mpz_class& c1, std::int64_t e1, const mpz_class& c2,
                             std::int64_t e2) {
  return compare(Scientific(c1, e1), Scientific(c2, e2));
}

// ---------------------------------------------------------------------------------------
// Hashing
// ---------------------------------------------------------------------------------------

std::int64_t hashWithSalt(std::int64_t salt, const Scientific& x) {
  // A normal exponent beyond 64 bits is mixed in as its low 64 bits.
  if (x.hasSmallCoefficient()) {
    const SmallNormal n = normalSmall(x.smallCoefficient(), x.base10Exponent());
    return support::mixHash(support::mixHash(salt, n.c), static_cast<std::uint64_t>(n.e));
  }
  const BigNormal n = normalAny(x);
  mpz_srcptr c = n.c.get_mpz_t();
  std::int64_t h;
  if (mpz_fits_slong_p(c)) {
    h = support::mixHash(salt, static_cast<std::int64_t>(mpz_get_si(c)));
  } else {
    const std::size_t words = mpz_size(c);
    std::string bytes(8 * words, '\0');
    std::size_t written = 0;
    // |c| as 64-bit words, least significant first, each word little-endian.
    mpz_export(bytes.data(), &written, -1, 8, -1, 0, c);
    h = support::hashBytes(salt, bytes.data(), bytes.size());
    h = support::mixHash(h, static_cast<std::uint64_t>(written));
    if (mpz_sgn(c) < 0)
      h = static_cast<std::int64_t>(std::uint64_t{0} - static_cast<std::uint64_t>(h));
  }
  return support::mixHash(h, static_cast<std::uint64_t>(n.e));
}

// ---------------------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------------------

namespace {

// x + y, or x - y: the operand with the larger exponent is scaled down to the other's.
Scientific addOrSubtract(const Scientific& x, const Scientific& y, bool subtract) {
  const std::int64_t e1 = x.base10Exponent(), e2 = y.base10Exponent();
  const bool firstScaled = e1 >= e2;
  const std::uint64_t d = firstScaled
                              ? static_cast<std::uint64_t>(e1) - static_cast<std::uint64_t>(e2)
                              : static_cast<std::uint64_t>(e2) - static_cast<std::uint64_t>(e1);
  const std::int64_t e = firstScaled ? e2 : e1;
  if (x.hasSmallCoefficient() && y.hasSmallCoefficient() && d <= 18) {
    std::int64_t c1 = x.smallCoefficient(), c2 = y.smallCoefficient();
    if (subtract) c2 = -c2;  // never overflows: a small coefficient is not INT64_MIN
    std::int64_t& scaled = firstScaled ? c1 : c2;
    std::int64_t sum;
    if (!__builtin_mul_overflow(scaled, static_cast<std::int64_t>(pow10u64[d]), &scaled) &&
        !__builtin_add_overflow(c1, c2, &sum))
      return Scientific(sum, e);
  }
  CoefficientRef a(x), b(y);
  mpz_class scratch, r;
  const mpz_class& p = Utils::pow10(d, scratch);
  if (firstScaled) {
    mpz_mul(r.get_mpz_t(), a.ptr, p.get_mpz_t());
    (subtract ? mpz_sub : mpz_add)(r.get_mpz_t(), r.get_mpz_t(), b.ptr);
  } else {
    mpz_mul(r.get_mpz_t(), b.ptr, p.get_mpz_t());
    (subtract ? mpz_sub : mpz_add)(r.get_mpz_t(), a.ptr, r.get_mpz_t());
  }
  return Scientific(std::move(r), e);
}

}  // namespace

Scientific operator+(const Scientific& x, const Scientific& y) {
  return addOrSubtract(x, y, false);
}
Scientific operator-(const Scientific& x, const Scientific& y) { return addOrSubtract(x, y, true); }

Scientific operator*(const Scientific& x, const Scientific& y) {
  std::int64_t e;
  if (__builtin_add_overflow(x.base10Exponent(), y.base10Exponent(), &e)) throw Overflow();
  if (x.hasSmallCoefficient() && y.hasSmallCoefficient()) {
    std::int64_t c;
    if (!__builtin_mul_overflow(x.smallCoefficient(), y.smallCoefficient(), &c))
      return Scientific(c, e);
  }
  CoefficientRef a(x), b(y);
  mpz_class r;
  mpz_mul(r.get_mpz_t(), a.ptr, b.ptr);
  return Scientific(std::move(r), e);
}

Scientific negate(const Scientific& x) {
  if (x.hasSmallCoefficient()) return Scientific(-x.smallCoefficient(), x.base10Exponent());
  return Scientific(mpz_class(-x.bigCoefficient()), x.base10Exponent());
}

Scientific abs(const Scientific& x) { return x.coefficientSign() < 0 ? negate(x) : x; }

Scientific signum(const Scientific& x) { return Scientific(std::int64_t{x.coefficientSign()}, 0); }

mpq_class toRational(const Scientific& x) {
  CoefficientRef c(x);
  const std::int64_t e = x.base10Exponent();
  mpq_class q;
  mpz_class scratch;
  if (e >= 0) {
    mpz_mul(q.get_num_mpz_t(), c.ptr,
            Utils::pow10(static_cast<std::uint64_t>(e), scratch).get_mpz_t());
    return q;  // the denominator is 1
  }
  mpz_set(q.get_num_mpz_t(), c.ptr);
  mpz_set(q.get_den_mpz_t(),
          Utils::pow10(std::uint64_t{0} - static_cast<std::uint64_t>(e), scratch).get_mpz_t());
  q.canonicalize();
  return q;
}

// ---------------------------------------------------------------------------------------
// Rationals and repeating decimals
// ---------------------------------------------------------------------------------------

namespace {

// n/d with d > 0 and n >= 0, and whether the input was negative.
struct Division {
  mpz_class n, d;
  bool negative;
};

Division prepare(const mpz_class& numerator, const mpz_class& denominator) {
  const int sd = sgn(denominator);
  if (sd == 0) throw DivideByZero();
  Division v{numerator, denominator, false};
  if (sd < 0) v.n = -v.n, v.d = -v.d;
  v.negative = sgn(v.n) < 0;
  if (v.negative) v.n = -v.n;
  return v;
}

// The long division with repetend detection; limit is tested only when given.
LimitedResult longDivision(const mpz_class& numerator, const mpz_class& denominator,
                           std::optional<std::int64_t> limit) {
  Division v = prepare(numerator, denominator);
  mpz_class c = 0, q;
  std::int64_t e = 0;
  std::map<mpz_class, std::int64_t> seen;  // remainder -> exponent where it was recorded
  auto finish = [&](Repetend start) {
    Scientific s(std::move(c), e);
    return LimitedResult::Right({v.negative ? negate(s) : s, start});
  };
  for (;;) {
    if (sgn(v.n) == 0) return finish(std::nullopt);
    if (auto it = seen.find(v.n); it != seen.end()) return finish(-it->second);
    if (limit && static_cast<Wide>(e) <= -static_cast<Wide>(*limit)) {
      mpq_class rest;
      mpz_class scratch;
      mpz_set(rest.get_num_mpz_t(), v.n.get_mpz_t());
      mpz_mul(rest.get_den_mpz_t(), v.d.get_mpz_t(),
              Utils::pow10(std::uint64_t{0} - static_cast<std::uint64_t>(e), scratch).get_mpz_t());
      rest.canonicalize();
      Scientific s(std::move(c), e);
      if (v.negative) return LimitedResult::Left({negate(s), mpq_class(-rest)});
      return LimitedResult::Left({s, rest});
    }
    if (v.n < v.d) {
      seen.emplace(v.n, e);
      c *= 10;
      e -= 1;
      v.n *= 10;
    } else {
      mpz_tdiv_qr(q.get_mpz_t(), v.n.get_mpz_t(), v.n.get_mpz_t(), v.d.get_mpz_t());
      c += q;
    }
  }
}

WithRepetend unlimited(const mpz_class& numerator, const mpz_class& denominator) {
  return longDivision(numerator, denominator, std::nullopt).right();
}

}  // namespace

WithRepetend fromRationalRepetendUnlimited(const mpq_class& q) {
  return unlimited(q.get_num(), q.get_den());
}
WithRepetend fromRationalRepetendUnlimited(const mpz_class& numerator,
                                           const mpz_class& denominator) {
  return unlimited(numerator, denominator);
}

LimitedResult fromRationalRepetendLimited(std::int64_t limit, const mpq_class& q) {
  return longDivision(q.get_num(), q.get_den(), limit);
}
LimitedResult fromRationalRepetendLimited(std::int64_t limit, const mpz_class& numerator,
                                          const mpz_class& denominator) {
  return longDivision(numerator, denominator, limit);
}

LimitedResult fromRationalRepetend(std::optional<std::int64_t> limit, const mpq_class& q) {
  return longDivision(q.get_num(), q.get_den(), limit);
}
LimitedResult fromRationalRepetend(std::optional<std::int64_t> limit, const mpz_class& numerator,
                                   const mpz_class& denominator) {
  return longDivision(numerator, denominator, limit);
}

Scientific unsafeFromRational(const mpz_class& numerator, const mpz_class& denominator) {
  Division v = prepare(numerator, denominator);
  // The expansion terminates exactly when the reduced denominator has no prime factor
  // but 2 and 5; anything else would divide for ever.
  mpz_class reduced;
  mpz_gcd(reduced.get_mpz_t(), v.n.get_mpz_t(), v.d.get_mpz_t());
  mpz_divexact(reduced.get_mpz_t(), v.d.get_mpz_t(), reduced.get_mpz_t());
  mpz_fdiv_q_2exp(reduced.get_mpz_t(), reduced.get_mpz_t(), mpz_scan1(reduced.get_mpz_t(), 0));
  mpz_class five = 5;
  mpz_remove(reduced.get_mpz_t(), reduced.get_mpz_t(), five.get_mpz_t());
  if (reduced != 1) raiseRepetendFailure();
  // A terminating expansion: the long division ends without meeting a repetend.
  return unlimited(numerator, denominator).first;
}
Scientific unsafeFromRational(const mpq_class& q) {
  return unsafeFromRational(q.get_num(), q.get_den());
}

mpq_class toRationalRepetend(const Scientific& x, std::int64_t repetendStart) {
  if (repetendStart < 0)
    support::raiseAt("toRationalRepetend: Negative repetend index!", "scientific",
                     "Data.Scientific");
  const Wide fractionalDigits = -static_cast<Wide>(x.base10Exponent());
  if (repetendStart >= fractionalDigits)
    support::raiseAt(
        "toRationalRepetend: Repetend index >= than number of digits in the fractional part!",
        "scientific", "Data.Scientific");
  const auto period = static_cast<std::uint64_t>(fractionalDigits - repetendStart);
  mpz_class scratch, a, b;
  const mpz_class& m = Utils::pow10(period, scratch);
  CoefficientRef c(x);
  mpz_tdiv_qr(a.get_mpz_t(), b.get_mpz_t(), c.ptr, m.get_mpz_t());
  // (a + b / (m - 1)) / 10^k = (a (m - 1) + b) / ((m - 1) 10^k)
  const mpz_class nines = m - 1;
  mpq_class q;
  q.get_num() = a * nines + b;
  mpz_class shiftScratch;
  q.get_den() = nines * Utils::pow10(static_cast<std::uint64_t>(repetendStart), shiftScratch);
  q.canonicalize();
  return q;
}

const support::FatalError& repetendFailure() {
  static const support::FatalError failure(repetendFailureMessage);
  return failure;
}

void raiseRepetendFailure() { throw repetendFailure(); }

Scientific fromRational(const mpq_class& q) {
  WithRepetend r = unlimited(q.get_num(), q.get_den());
  if (r.second) raiseRepetendFailure();
  return std::move(r.first);
}

Scientific operator/(const Scientific& x, const Scientific& y) {
  if (y.coefficientSign() == 0) throw RatioZeroDenominator();
  CoefficientRef a(x), b(y);
  mpq_class q;
  mpz_set(q.get_num_mpz_t(), a.ptr);
  mpz_set(q.get_den_mpz_t(), b.ptr);
  q.canonicalize();
  const Wide shift = static_cast<Wide>(x.base10Exponent()) - y.base10Exponent();
  mpz_class scratch;
  if (shift < 0) {
    q.get_den() *= Utils::pow10(static_cast<std::uint64_t>(-shift), scratch);
  } else {
    q.get_num() *= Utils::pow10(static_cast<std::uint64_t>(shift), scratch);
  }
  q.canonicalize();
  return fromRational(q);
}

Scientific recip(const Scientific& x) {
  if (x.coefficientSign() == 0) throw RatioZeroDenominator();
  mpq_class q = toRational(x);
  mpq_inv(q.get_mpq_t(), q.get_mpq_t());
  return fromRational(q);
}

// ---------------------------------------------------------------------------------------
// Binary encoding
// ---------------------------------------------------------------------------------------

namespace {

void putMagnitudeBytes(support::Put& out, int sign, std::string_view bytes) {
  out.putWord8(1);
  out.putWord8(sign > 0 ? 0x01 : 0xFF);
  out.putInt64be(static_cast<std::int64_t>(bytes.size()));
  out.putByteString(bytes);
}

void putInteger(support::Put& out, std::int64_t v) {
  if (INT32_MIN <= v && v <= INT32_MAX) {
    out.putWord8(0);
    out.putInt32be(static_cast<std::int32_t>(v));
    return;
  }
  char bytes[8];
  std::size_t n = 0;
  for (std::uint64_t m = magnitudeOf(v); m != 0; m >>= 8) bytes[n++] = static_cast<char>(m & 0xFF);
  putMagnitudeBytes(out, v > 0 ? 1 : -1, std::string_view(bytes, n));
}

void putInteger(support::Put& out, const mpz_class& v) {
  std::string bytes((mpz_sizeinbase(v.get_mpz_t(), 2) + 7) / 8, '\0');
  std::size_t n = 0;
  mpz_export(bytes.data(), &n, -1, 1, 0, 0, v.get_mpz_t());  // |v|, least significant byte first
  bytes.resize(n);
  putMagnitudeBytes(out, sgn(v), bytes);
}

// One decoded integer field: `small` when it fits a machine integer other than
// INT64_MIN, otherwise `big`.
struct DecodedInteger {
  bool isSmall = true;
  std::int64_t small = 0;
  mpz_class big;
};

DecodedInteger getInteger(support::Get& in) {
  DecodedInteger r;
  if (in.getWord8() == 0) {
    r.small = in.getInt32be();
    return r;
  }
  const bool negative = in.getWord8() != 0x01;
  const std::string_view bytes =
      in.getByteString(in.getInt64be());  // checked before anything is built
  std::size_t significant = bytes.size();
  while (significant > 0 && bytes[significant - 1] == 0) --significant;
  if (significant <= 8) {
    std::uint64_t m = 0;
    for (std::size_t i = significant; i-- > 0;) m = (m << 8) | static_cast<unsigned char>(bytes[i]);
    if (m <= static_cast<std::uint64_t>(INT64_MAX)) {
      r.small = negative ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
      return r;
    }
  }
  r.isSmall = false;
  mpz_import(r.big.get_mpz_t(), significant, -1, 1, 0, 0, bytes.data());
  if (negative) mpz_neg(r.big.get_mpz_t(), r.big.get_mpz_t());
  return r;
}

}  // namespace

void put(support::Put& out, const Scientific& x) {
  if (x.hasSmallCoefficient())
    putInteger(out, x.smallCoefficient());
  else
    putInteger(out, x.bigCoefficient());
  putInteger(out, x.base10Exponent());
}

Scientific get(support::Get& in) {
  DecodedInteger c = getInteger(in);
  const DecodedInteger e = getInteger(in);
  std::int64_t exponent = e.small;
  if (!e.isSmall) {
    if (!mpz_fits_slong_p(e.big.get_mpz_t()))
      support::Get::fail("Data.Scientific: exponent out of range");
    exponent = mpz_get_si(e.big.get_mpz_t());
  }
  if (c.isSmall) return Scientific(c.small, exponent);
  return Scientific(std::move(c.big), exponent);
}

void putList(support::Put& out, const std::vector<Scientific>& xs) {
  support::putList<Scientific>(out, xs);
}

std::vector<Scientific> getList(support::Get& in) { return support::getList<Scientific>(in); }

}  // namespace Data::Scientific
