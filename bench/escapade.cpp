// Benchmarks of escapade: building an SGR sequence (setSGRCode) beside snprintf of the
// same bytes into a buffer, and writing it to a buffered stdio handle (hSetSGR) beside
// fprintf. Two command lists: bold red (two short parameters) and true-colour
// foreground and background (ten parameters, the channels converted from floats).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Ratios.hpp"
#include "System/Console/ANSI.hpp"

namespace {

namespace ansi = System::Console::ANSI;

std::vector<ansi::SGR> commands(bool trueColour) {
  if (!trueColour)
    return {ansi::SetIntensity{ansi::IntensityBold},
            ansi::SetStandardColor{ansi::LayerForeground, ansi::BrightnessStandard,
                                   ansi::AnsiColor::Red}};
  return {ansi::SetTrueColor{ansi::LayerForeground, ansi::sRGB(1.0f, 0.5f, 0.25f)},
          ansi::SetTrueColor{ansi::LayerBackground, ansi::sRGB(0.1f, 0.2f, 0.3f)}};
}

// The same bytes by hand, the channels rounded as the library does.
int channel(float x) {
  return static_cast<int>(std::nearbyint((x < 0 ? 0 : x > 1 ? 1 : x) * 255.0));
}

int printSgr(char* buf, std::size_t size, bool trueColour) {
  if (!trueColour) return std::snprintf(buf, size, "\x1b[%d;%dm", 1, 30 + 1);
  return std::snprintf(buf, size, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", channel(1.0f), channel(0.5f),
                       channel(0.25f), channel(0.1f), channel(0.2f), channel(0.3f));
}

void BM_BuildOurs(benchmark::State& state) {
  const auto cmds = commands(state.range(0) != 0);
  char buf[64];
  for (auto _ : state) {
    const std::string s = ansi::setSGRCode(cmds);
    std::memcpy(buf, s.data(), s.size());
    benchmark::DoNotOptimize(buf);
  }
}

void BM_BuildSnprintf(benchmark::State& state) {
  const bool trueColour = state.range(0) != 0;
  char buf[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(printSgr(buf, sizeof buf, trueColour));
    benchmark::DoNotOptimize(buf);
  }
}

std::FILE* sink() {
  static std::FILE* null = [] {
    std::FILE* f = std::fopen("/dev/null", "w");
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    return f;
  }();
  return null;
}

void BM_WriteOurs(benchmark::State& state) {
  const auto cmds = commands(state.range(0) != 0);
  std::FILE* out = sink();
  for (auto _ : state) ansi::hSetSGR(out, cmds);
}

void BM_WriteFprintf(benchmark::State& state) {
  std::FILE* out = sink();
  if (state.range(0) == 0) {
    for (auto _ : state) benchmark::DoNotOptimize(std::fprintf(out, "\x1b[%d;%dm", 1, 30 + 1));
  } else {
    for (auto _ : state)
      benchmark::DoNotOptimize(std::fprintf(out, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", channel(1.0f),
                                            channel(0.5f), channel(0.25f), channel(0.1f),
                                            channel(0.2f), channel(0.3f)));
  }
}

void arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"truecolour"});
  b->Arg(0)->Arg(1);
}

BENCHMARK(BM_BuildOurs)->Name("Build/escapade")->Apply(arguments);
BENCHMARK(BM_BuildSnprintf)->Name("Build/snprintf")->Apply(arguments);
BENCHMARK(BM_WriteOurs)->Name("Write/escapade")->Apply(arguments);
BENCHMARK(BM_WriteFprintf)->Name("Write/fprintf")->Apply(arguments);

}  // namespace

SUITE_BENCHMARK_MAIN("escapade")
