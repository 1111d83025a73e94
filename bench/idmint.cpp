// Benchmarks of UUIDs beside the system UUID library (libuuid): parsing, printing and
// random generation of 1e6 UUIDs per iteration. Parsing reads canonical texts of mixed
// case; printing writes lower-case text into a caller's buffer (toChars, the peer's
// uuid_unparse_lower) and into a fresh std::string (toASCIIBytes); random values come
// from the operating system (nextRandom, uuid_generate_random) and from a caller's
// std::mt19937_64 (uniformM).
#include <benchmark/benchmark.h>
#include <uuid/uuid.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Data/Idmint/Internal.hpp"
#include "Ratios.hpp"

namespace {

using namespace Data::Idmint::Internal;

// Both the corpus size and the number of UUIDs each random benchmark draws per iteration; the 1e6
// in the benchmark names is plain text and has to be changed along with it.
constexpr int count = 1000000;

// Index i means the same UUID in all three vectors, so both libraries work on equal input in the
// same order.
struct Corpus {
  std::vector<UUID> uuids;
  std::vector<std::array<unsigned char, 16>> raw;  // the same UUIDs as the peer holds them
  std::vector<std::array<char, 37>> texts;         // their texts, NUL-terminated for the peer
};

// Built on the first call and then shared. The benchmarks call it before their timed loop, so the
// building is not measured, and the fixed seed repeats the same values on every run.
const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    std::mt19937_64 rng(22);
    out.raw.resize(count);
    for (int i = 0; i < count; ++i) {
      const UUID u(rng(), rng());
      out.uuids.push_back(u);
      const auto bytes = toList(u);
      std::memcpy(out.raw[static_cast<std::size_t>(i)].data(), bytes.data(), 16);
      // Zero-filling leaves a NUL at index 36, after the 36 characters, where uuid_parse needs the
      // text to end.
      std::array<char, 37> text{};
      toChars(text.data(), u);
      // Odd entries become upper case, giving the mix of cases; toupper leaves digits, hyphens and
      // the NUL as they are.
      if (i % 2)
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out.texts.push_back(text);
    }
    return out;
  }();
  return c;
}

// Called after the timed loop, when iterations() is final: 5 iterations report 5,000,000 items.
void perUUID(benchmark::State& s) {
  s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations()) * count);
}

void registerAll() {
  // The body is a generic parameter because each lambda has its own type. Names need two slashes
  // for the ratios: "Parse/idmint/1e6" is filed as operation "Parse 1e6", subject "idmint".
  const auto add = [](const char* name, auto body) {
    benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond);
  };

  add("Parse/idmint/1e6", [](benchmark::State& s) {
    const Corpus& c = corpus();
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (const auto& text : c.texts)
        sum += fromASCIIBytes(std::string_view(text.data(), 36))->low();
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });
  add("Parse/libuuid/1e6", [](benchmark::State& s) {
    const Corpus& c = corpus();
    for (auto _ : s) {
      std::uint64_t sum = 0;
      uuid_t out;
      for (const auto& text : c.texts) {
        // The status is ignored because every text was printed from a valid UUID; summing a byte
        // of the result keeps the parse in use.
        uuid_parse(text.data(), out);
        sum += out[15];
      }
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });

  add("Print/idmint_toChars/1e6", [](benchmark::State& s) {
    const Corpus& c = corpus();
    char buffer[37] = {};
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (const UUID& u : c.uuids) {
        toChars(buffer, u);
        // Makes the whole buffer count as used; the sum alone reads just the last character, at
        // index 35.
        benchmark::DoNotOptimize(buffer);
        sum += static_cast<unsigned char>(buffer[35]);
      }
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });
  add("Print/idmint_toASCIIBytes/1e6", [](benchmark::State& s) {
    const Corpus& c = corpus();
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (const UUID& u : c.uuids) sum += static_cast<unsigned char>(toASCIIBytes(u)[35]);
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });
  add("Print/libuuid/1e6", [](benchmark::State& s) {
    const Corpus& c = corpus();
    char buffer[37] = {};
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (const auto& u : c.raw) {
        uuid_unparse_lower(u.data(), buffer);
        benchmark::DoNotOptimize(buffer);
        sum += static_cast<unsigned char>(buffer[35]);
      }
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });

  add("Random/idmint_nextRandom/1e6", [](benchmark::State& s) {
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (int i = 0; i < count; ++i) sum += nextRandom().low();
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });
  add("Random/idmint_uniformM_mt19937_64/1e6", [](benchmark::State& s) {
    // Seeded outside the loop, so seeding is not timed and later iterations continue the sequence.
    std::mt19937_64 gen(1);
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (int i = 0; i < count; ++i) sum += uniformM(gen).low();
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });
  add("Random/libuuid/1e6", [](benchmark::State& s) {
    uuid_t out;
    for (auto _ : s) {
      std::uint64_t sum = 0;
      for (int i = 0; i < count; ++i) {
        uuid_generate_random(out);
        sum += out[15];
      }
      benchmark::DoNotOptimize(sum);
    }
    perUUID(s);
  });
}

// Initialising this constant registers the benchmarks before main runs them.
const bool registered = (registerAll(), true);

}  // namespace

SUITE_BENCHMARK_MAIN("idmint")
