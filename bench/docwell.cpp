// Benchmarks of docwell: renderString of a large laid-out stream (lines of words,
// each line indented) beside building the same text with std::string appends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Docwell/Render/String.hpp"
#include "Ratios.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;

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

std::string appended(std::int64_t lines) {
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
                          static_cast<std::int64_t>(appended(state.range(0)).size()));
}

void BM_RenderAppends(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(appended(state.range(0)));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(appended(state.range(0)).size()));
}

BENCHMARK(BM_RenderOurs)->Name("RenderString/docwell/lines")->Arg(100)->Arg(10000);
BENCHMARK(BM_RenderAppends)->Name("RenderString/string_append/lines")->Arg(100)->Arg(10000);

}  // namespace

SUITE_BENCHMARK_MAIN("docwell")
