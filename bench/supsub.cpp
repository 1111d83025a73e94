// Benchmarks of supsub: looking characters up in the superscript table beside a hash
// map and a search of the (key, replacement) pairs; rendering markup in a UTF-8 text
// (whole and on demand) beside a loop that maps every character through a table and
// writes its UTF-8, which is the work of rendering without the markup.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "Data/Char/Supsub.hpp"
#include "Ratios.hpp"
#include "support/Utf8.hpp"

namespace {

using namespace Data::Char::Supsub;

// Printable ASCII, every key among it.
std::u32string asciiText() {
  std::u32string out;
  for (int i = 0; i < 4096; ++i) out.push_back(char32_t(0x20 + (i * 37) % 95));
  return out;
}

void BM_LookupOurs(benchmark::State& state) {
  const std::u32string text = asciiText();
  for (auto _ : state)
    for (char32_t c : text) benchmark::DoNotOptimize(superscript(c));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_LookupHashMap(benchmark::State& state) {
  const std::u32string text = asciiText();
  std::unordered_map<char32_t, char32_t> table;
  for (const TableEntry& e : superscriptTable()) table.emplace(e.key, e.replacement);
  for (auto _ : state) {
    for (char32_t c : text) {
      auto found = table.find(c);
      benchmark::DoNotOptimize(found == table.end() ? c : found->second);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_LookupPairSearch(benchmark::State& state) {
  const std::u32string text = asciiText();
  const std::span<const TableEntry> pairs = superscriptTable();
  for (auto _ : state) {
    for (char32_t c : text) {
      char32_t r = c;
      for (const TableEntry& e : pairs) {
        if (e.key == c) {
          r = e.replacement;
          break;
        }
      }
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Formulas with markup: single characters and groups, about 4 KiB.
std::string markupText() {
  std::string out;
  while (out.size() < 4096) out += "x^2 + y_{i+1} = e^{(n-1)} H_2O ";
  return out;
}

void BM_FormatWhole(benchmark::State& state) {
  const std::string text = markupText();
  for (auto _ : state) benchmark::DoNotOptimize(formatSupsub(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_FormatOnDemand(benchmark::State& state) {
  const std::string bytes = markupText();
  const std::u32string text(bytes.begin(), bytes.end());
  for (auto _ : state) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : formatSupsub(std::u32string_view(text))) support::appendUtf8(out, c);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Every character through a 128-entry table, then written as UTF-8: no markup.
void BM_FormatTableLoop(benchmark::State& state) {
  const std::string text = markupText();
  char32_t table[128];
  for (char32_t c = 0; c < 128; ++c) table[c] = c;
  for (const TableEntry& e : superscriptTable()) table[e.key] = e.replacement;
  for (auto _ : state) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) support::appendUtf8(out, table[static_cast<unsigned char>(c) & 0x7F]);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_LookupOurs)->Name("Lookup/supsub/4096");
BENCHMARK(BM_LookupHashMap)->Name("Lookup/unordered_map/4096");
BENCHMARK(BM_LookupPairSearch)->Name("Lookup/pair_search/4096");
BENCHMARK(BM_FormatWhole)->Name("Format/supsub/4096");
BENCHMARK(BM_FormatOnDemand)->Name("Format/supsub_on_demand/4096");
BENCHMARK(BM_FormatTableLoop)->Name("Format/table_loop/4096");

}  // namespace

SUITE_BENCHMARK_MAIN("supsub")
