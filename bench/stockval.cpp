// Benchmarks of stockval: the derived default of an aggregate beside the same value
// written out by hand, and beside value-initialisation (which gives different field
// values, shown only as the floor of building the struct at all).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "Data/Stockval.hpp"
#include "Ratios.hpp"

namespace {

struct Config {
  int retries;
  double scale;
  std::optional<int> timeout;
  std::vector<int> ports;
  std::string name;
  support::All healthy;
  support::Product<long> weight;
  std::pair<int, std::optional<double>> limits;
};

void BM_DefaultOurs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Stockval::def<Config>());
}

void BM_DefaultByHand(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(Config{0,
                                    0.0,
                                    std::nullopt,
                                    {},
                                    {},
                                    support::All{true},
                                    support::Product<long>{1},
                                    {0, std::nullopt}});
}

void BM_DefaultValueInit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Config{});
}

BENCHMARK(BM_DefaultOurs)->Name("Default/stockval/aggregate8");
BENCHMARK(BM_DefaultByHand)->Name("Default/by_hand/aggregate8");
BENCHMARK(BM_DefaultValueInit)->Name("Default/value_init/aggregate8");

}  // namespace

SUITE_BENCHMARK_MAIN("stockval")
