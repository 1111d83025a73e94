// Benchmarks of glossbin: writing and reading a text beside the plain work it stands
// for: a big-endian length and a memcpy to write (with and without a hand-written
// UTF-8 validation loop); reading the length, a copy and the validation loop to read. Texts of
// ASCII and of mixed 1- to 4-byte characters, short and long.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Data/Serialize/Text.hpp"
#include "Ratios.hpp"

namespace {

namespace Text = Data::Serialize::Text;

std::string sample(bool mixed, std::size_t size) {
  const std::string unit = mixed ? "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 " : "plain ascii ";
  std::string out;
  while (out.size() + unit.size() <= size) out += unit;
  return out;
}

std::string sampleFor(const benchmark::State& state) {
  return sample(state.range(0) != 0, static_cast<std::size_t>(state.range(1)));
}

// A straightforward validator: the shape of each sequence, then its value's range.
bool validUtf8(const unsigned char* s, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((b & 0xE0) == 0xC0)
      len = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
      len = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
      len = 4, cp = b & 0x07;
    else
      return false;
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

void BM_PutOurs(benchmark::State& state) {
  const std::string text = sampleFor(state);
  for (auto _ : state) {
    support::Put out;
    Text::put(out, text);
    benchmark::DoNotOptimize(out.bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The length, big-endian, then the bytes, with two memcpy calls.
std::string framedCopy(const std::string& text) {
  std::string out(8 + text.size(), '\0');
  const std::uint64_t n = __builtin_bswap64(text.size());
  std::memcpy(out.data(), &n, 8);
  std::memcpy(out.data() + 8, text.data(), text.size());
  return out;
}

void BM_PutMemcpy(benchmark::State& state) {
  const std::string text = sampleFor(state);
  for (auto _ : state) benchmark::DoNotOptimize(framedCopy(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The same, refusing text that is not UTF-8 as put does.
void BM_PutMemcpyValidate(benchmark::State& state) {
  const std::string text = sampleFor(state);
  for (auto _ : state) {
    if (!validUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size()))
      state.SkipWithError("bad");
    benchmark::DoNotOptimize(framedCopy(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_GetOurs(benchmark::State& state) {
  const std::string bytes = Text::encode(sampleFor(state));
  for (auto _ : state) {
    support::Get in(bytes);
    benchmark::DoNotOptimize(Text::get(in));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_GetMemcpyValidate(benchmark::State& state) {
  const std::string bytes = Text::encode(sampleFor(state));
  for (auto _ : state) {
    std::uint64_t n;
    std::memcpy(&n, bytes.data(), 8);
    n = __builtin_bswap64(n);
    if (n > bytes.size() - 8) state.SkipWithError("short");
    std::string text(bytes.data() + 8, n);
    if (!validUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size()))
      state.SkipWithError("bad");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mixed", "bytes"});
  for (int mixed : {0, 1})
    for (int size : {64, 4096}) b->Args({mixed, size});
}

BENCHMARK(BM_PutOurs)->Name("Put/glossbin")->Apply(arguments);
BENCHMARK(BM_PutMemcpy)->Name("Put/memcpy")->Apply(arguments);
BENCHMARK(BM_PutMemcpyValidate)->Name("Put/memcpy_validate")->Apply(arguments);
BENCHMARK(BM_GetOurs)->Name("Get/glossbin")->Apply(arguments);
BENCHMARK(BM_GetMemcpyValidate)->Name("Get/memcpy_validate")->Apply(arguments);

}  // namespace

SUITE_BENCHMARK_MAIN("glossbin")
