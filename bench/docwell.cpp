// Benchmarks of docwell: laying out and rendering a document of words (grouped vsep
// lines of hsep'd words, enclosed in a bracketed, comma-separated list) at width 80,
// beside building the same text with std::string appends; and renderString of a
// large laid-out stream. The layout runs at 1e4, 1e5 and 1e6 words, with the fitted
// cost per word, to show that it grows linearly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Ratios.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;

constexpr int wordsPerChunk = 8;

std::string word(std::int64_t i) {
  std::string w = "w";
  w += std::to_string(i);
  return w;
}

Doc<Void> vsep(std::vector<Doc<Void>> ds) {
  return concatWith([](const Doc<Void>& x, const Doc<Void>& y) { return x + line() + y; },
                    std::move(ds));
}

// [w0 w1 w2 w3 w4 w5 w6 w7
// , w8 ...]: each chunk is group(vsep [hsep 4 words, hsep 4 words]); it fits on a
// line, the whole list does not.
Doc<Void> document(std::int64_t words) {
  std::vector<Doc<Void>> chunks;
  for (std::int64_t c = 0; c < words / wordsPerChunk; ++c) {
    std::vector<Doc<Void>> halves;
    for (int h = 0; h < 2; ++h) {
      std::vector<Doc<Void>> ws;
      for (int w = 0; w < wordsPerChunk / 2; ++w)
        ws.push_back(unsafeTextWithoutNewlines(word(c * wordsPerChunk + h * 4 + w)));
      halves.push_back(hsep(std::move(ws)));
    }
    chunks.push_back(group(vsep(std::move(halves))));
  }
  return encloseSep<Void>(Char(U'['), Char(U']'), unsafeTextWithoutNewlines(", "),
                          std::move(chunks));
}

std::string appended(std::int64_t words) {
  std::string out;
  for (std::int64_t c = 0; c < words / wordsPerChunk; ++c) {
    out.append(c == 0 ? "[" : "\n, ");
    for (int w = 0; w < wordsPerChunk; ++w) {
      if (w) out.push_back(' ');
      out.append(word(c * wordsPerChunk + w));
    }
  }
  out.push_back(']');
  return out;
}

void BM_LayoutOurs(benchmark::State& state) {
  const Doc<Void> d = document(state.range(0));
  const std::size_t bytes = appended(state.range(0)).size();
  if (renderString(layoutPretty(defaultLayoutOptions(), d)) != appended(state.range(0))) {
    state.SkipWithError("the layout differs from the expected text");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(renderString(layoutPretty(defaultLayoutOptions(), d)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(state.range(0));
}

void BM_LayoutAppends(benchmark::State& state) {
  const std::size_t bytes = appended(state.range(0)).size();
  for (auto _ : state) benchmark::DoNotOptimize(appended(state.range(0)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LayoutOurs)
    ->Name("LayoutRender/docwell/words")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LayoutAppends)
    ->Name("LayoutRender/string_append/words")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

constexpr int wordsPerLine = 8;

// Line l, word w of the text: the words alternate between a text and a character.
SimpleDocStream<Void> stream(std::int64_t lines) {
  SimpleDocStream<Void> s = SEmpty();
  for (std::int64_t l = lines; l-- > 0;) {
    for (int w = wordsPerLine; w-- > 0;)
      s = w % 2 ? SChar(U'x', s) : SText(5, "words", SChar(U' ', s));
    s = SLine(4, s);
  }
  return s;
}

std::string appendedLines(std::int64_t lines) {
  std::string out;
  for (std::int64_t l = 0; l < lines; ++l) {
    out.append("\n    ");
    for (int w = 0; w < wordsPerLine; ++w) {
      if (w % 2)
        out.push_back('x');
      else
        out.append("words").push_back(' ');
    }
  }
  return out;
}

void BM_RenderOurs(benchmark::State& state) {
  const auto s = stream(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(renderString(s));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(appendedLines(state.range(0)).size()));
}

void BM_RenderAppends(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(appendedLines(state.range(0)));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(appendedLines(state.range(0)).size()));
}

BENCHMARK(BM_RenderOurs)->Name("RenderString/docwell/lines")->Arg(100)->Arg(10000);
BENCHMARK(BM_RenderAppends)->Name("RenderString/string_append/lines")->Arg(100)->Arg(10000);

}  // namespace

SUITE_BENCHMARK_MAIN("docwell")
