// Benchmarks of exact decimal numbers beside GMP rationals (mpq_class) and double on
// a corpus shaped like the numbers of JSON documents: small integers, values with 2
// to 6 decimals, and a few 30-digit values. Each benchmark runs one operation over
// every adjacent pair of the corpus: compare, hashWithSalt, + and *. A second corpus
// of number texts that fit a double (integers, decimals, exponent forms) is parsed
// and written back in the Generic notation, beside std::from_chars + std::to_chars.
#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <charconv>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Data/Scientific.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Ratios.hpp"
#include "support/Hashable.hpp"

namespace {

using Data::Scientific::Scientific;

// Times exact decimals, GMP rationals and doubles on identical inputs. The vectors run in
// parallel: one index holds the same number in three forms, so rows that differ only in type do
// the same work. The fixed-seed inputs come from corpus and texts, each built once on first use.
// registerAll binds every operation to overPairs or overTexts, which own the timed loops, and it
// runs during static initialisation, so the rows exist before main starts.
struct Corpus {
  std::vector<Scientific> scientific;
  std::vector<mpq_class> rational;
  std::vector<double> floating;
};

// 1024 numbers: 60% small integers, 37% with 2-6 decimals, 3% with 30 digits.
const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    // The fixed seed repeats the same corpus in every run. Each draw advances the generator, so
    // adding or removing one changes all the numbers after it.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1024; ++i) {
      const int kind = static_cast<int>(rng() % 100);
      mpz_class coefficient;
      std::int64_t exponent = 0;
      if (kind < 60) {
        // The cast comes before the subtraction because the generator's result is unsigned and
        // would wrap below zero. The range is -1000 to 1000.
        coefficient = static_cast<long>(rng() % 2001) - 1000;
      } else if (kind < 97) {
        // The value is coefficient times ten to the exponent: 12345 with exponent -2 is 123.45.
        // The exponent runs from -2 to -6.
        exponent = -static_cast<std::int64_t>(2 + rng() % 5);
        coefficient = static_cast<long>(rng() % 100000000) - 50000000;
      } else {
        // A first digit of 1 to 9 rules out leading zeros, so the coefficient really has 30
        // digits. With an exponent down to -19, at least 11 of them stay before the point.
        std::string digits = std::to_string(1 + rng() % 9);
        while (digits.size() < 30) digits += static_cast<char>('0' + rng() % 10);
        coefficient = mpz_class(digits, 10);
        exponent = -static_cast<std::int64_t>(rng() % 20);
      }
      const Scientific s(coefficient, exponent);
      out.scientific.push_back(s);
      out.rational.push_back(Data::Scientific::toRational(s));
      // Parsing text such as 12345e-2 rounds once, straight from the decimal value. Numbers with
      // no exact double are therefore only approximated in the double rows.
      out.floating.push_back(std::stod(coefficient.get_str() + "e" + std::to_string(exponent)));
    }
    return out;
  }();
  return c;
}

template <class T, class Op>
void overPairs(benchmark::State& state, const std::vector<T>& xs, Op op) {
  const std::size_t n = xs.size();
  for (auto _ : state) {
    // The mask replaces a modulo and needs a power-of-two size. With 1024 elements, index 1023
    // pairs with 1024 & 1023 = 0, so each element is the left operand once per pass.
    for (std::size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(op(xs[i], xs[(i + 1) & (n - 1)]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// A rational hashes its canonical numerator and denominator limbs.
std::int64_t hashRational(std::int64_t salt, const mpq_class& q) {
  mpz_srcptr num = mpq_numref(q.get_mpq_t()), den = mpq_denref(q.get_mpq_t());
  std::int64_t h = support::hashBytes(salt, mpz_limbs_read(num), mpz_size(num) * sizeof(mp_limb_t));
  // The limbs hold only the magnitude, so the sign is mixed in separately; otherwise 3/4 and -3/4
  // would hash alike. The denominator of a canonical rational is positive and needs no such step.
  h = support::mixHash(h, static_cast<std::int64_t>(mpz_sgn(num)));
  return support::hashBytes(h, mpz_limbs_read(den), mpz_size(den) * sizeof(mp_limb_t));
}

// 1024 number texts as JSON writes them, each within double precision (at most 17
// significant digits): integers, fixed decimals and exponent forms.
const std::vector<std::string>& texts() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> out;
    std::mt19937_64 rng(9);
    auto digits = [&](int n) {
      std::string d = std::to_string(1 + rng() % 9);
      while (static_cast<int>(d.size()) < n) d += static_cast<char>('0' + rng() % 10);
      return d;
    };
    for (int i = 0; i < 1024; ++i) {
      const int kind = static_cast<int>(rng() % 100);
      std::string sign = rng() % 4 == 0 ? "-" : "";
      if (kind < 40) {
        out.push_back(sign + digits(1 + static_cast<int>(rng() % 6)));
      } else if (kind < 80) {
        const std::string d = digits(2 + static_cast<int>(rng() % 10));
        // The split point lies between 1 and size - 1, leaving a digit on both sides: 12345 split
        // at 2 becomes 12.345.
        const std::size_t point = 1 + rng() % (d.size() - 1);
        out.push_back(sign + d.substr(0, point) + "." + d.substr(point));
      } else {
        const std::string d = digits(1 + static_cast<int>(rng() % 17));
        std::string text = sign + d.substr(0, 1);
        // Appends the digits from index 1 on. A single digit gets no point, giving 7e12 rather
        // than 7.e12.
        if (d.size() > 1) text.append(".").append(d, 1);
        // Exponents run from -300 to 299. With one nonzero digit before the point, every value
        // stays inside the normal range of a double, so from_chars does not report a range error.
        text.append("e").append(std::to_string(static_cast<int>(rng() % 600) - 300));
        out.push_back(std::move(text));
      }
    }
    return out;
  }();
  return t;
}

template <class Op>
void overTexts(benchmark::State& state, Op op) {
  const std::vector<std::string>& t = texts();
  std::string out;
  for (auto _ : state) {
    for (const std::string& text : t) {
      // The append rows add to whatever out holds, so it must be emptied for each text. Clearing a
      // std::string keeps its capacity in practice, so the buffer is reused.
      out.clear();
      op(text, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

void registerAll() {
  // The lambdas below keep this reference and run after registerAll has returned, which works
  // because the corpus is a static object.
  const Corpus& c = corpus();
  auto add = [](const std::string& name, auto fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn);
  };

  add("Compare/scientific/json", [&c](benchmark::State& s) {
    overPairs(s, c.scientific, [](const Scientific& a, const Scientific& b) {
      return Data::Scientific::compare(a, b) < 0;
    });
  });
  add("Compare/mpq/json", [&c](benchmark::State& s) {
    overPairs(s, c.rational, [](const mpq_class& a, const mpq_class& b) { return cmp(a, b) < 0; });
  });
  add("Compare/double/json", [&c](benchmark::State& s) {
    overPairs(s, c.floating, [](double a, double b) { return a < b; });
  });

  // Only the first number of each pair is hashed. The exact types start from salt 17, while
  // std::hash in the double row takes none.
  add("HashWithSalt/scientific/json", [&c](benchmark::State& s) {
    overPairs(s, c.scientific, [](const Scientific& a, const Scientific&) {
      return Data::Scientific::hashWithSalt(17, a);
    });
  });
  add("HashWithSalt/mpq/json", [&c](benchmark::State& s) {
    overPairs(s, c.rational,
              [](const mpq_class& a, const mpq_class&) { return hashRational(17, a); });
  });
  add("HashWithSalt/double/json", [&c](benchmark::State& s) {
    overPairs(s, c.floating, [](double a, double) { return std::hash<double>()(a); });
  });

  add("Add/scientific/json", [&c](benchmark::State& s) {
    overPairs(s, c.scientific, [](const Scientific& a, const Scientific& b) { return a + b; });
  });
  // In gmpxx a + b is an unevaluated expression. Converting it to mpq_class makes the addition
  // happen inside the timed call; the product below needs the same.
  add("Add/mpq/json", [&c](benchmark::State& s) {
    overPairs(s, c.rational,
              [](const mpq_class& a, const mpq_class& b) { return mpq_class(a + b); });
  });
  add("Add/double/json", [&c](benchmark::State& s) {
    overPairs(s, c.floating, [](double a, double b) { return a + b; });
  });

  add("Multiply/scientific/json", [&c](benchmark::State& s) {
    overPairs(s, c.scientific, [](const Scientific& a, const Scientific& b) { return a * b; });
  });
  add("Multiply/mpq/json", [&c](benchmark::State& s) {
    overPairs(s, c.rational,
              [](const mpq_class& a, const mpq_class& b) { return mpq_class(a * b); });
  });
  add("Multiply/double/json", [&c](benchmark::State& s) {
    overPairs(s, c.floating, [](double a, double b) { return a * b; });
  });

  using Data::Scientific::FloatFormat;
  // The parse result is dereferenced directly, so every text in the corpus has to be one that
  // readScientific accepts.
  add("ParseFormat/scientific/json", [](benchmark::State& s) {
    overTexts(s, [](const std::string& text, std::string& out) {
      out = Data::Scientific::formatScientific(FloatFormat::Generic, std::nullopt,
                                               *Data::Scientific::readScientific(text));
    });
  });
  // x is set only when parsing succeeds, which the corpus ranges ensure. The shortest form of a
  // double takes at most 24 characters, so 32 suffice; to_chars writes no terminator, hence the
  // end pointer.
  add("ParseFormat/charconv/json", [](benchmark::State& s) {
    overTexts(s, [](const std::string& text, std::string& out) {
      double x;
      std::from_chars(text.data(), text.data() + text.size(), x);
      char buffer[32];
      out.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
    });
  });
  // Writes into the caller's buffer through appendTo, where the ParseFormat row assigns a finished
  // string.
  add("ParseAppend/scientific/json", [](benchmark::State& s) {
    overTexts(s, [](const std::string& text, std::string& out) {
      Data::Text::Lazy::Builder::Scientific::scientificBuilder(
          *Data::Scientific::readScientific(text))
          .appendTo(out);
    });
  });
  add("ParseAppend/charconv/json", [](benchmark::State& s) {
    overTexts(s, [](const std::string& text, std::string& out) {
      double x;
      std::from_chars(text.data(), text.data() + text.size(), x);
      char buffer[32];
      out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
    });
  });
}

// The comma expression exists to run registerAll while this constant is initialised. It also
// builds the number corpus at startup, whichever rows are then selected.
const bool registered = (registerAll(), true);

}  // namespace

SUITE_BENCHMARK_MAIN("scientific")
