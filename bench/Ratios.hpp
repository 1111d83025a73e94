// bench/Ratios.hpp: a benchmark main that also prints, for every benchmark named
// "<Operation>/<subject>/<args...>", the ratio of the time of each of our subjects
// (the subject names that start with the library's name, e.g. "primitive_IO") to the
// times of the other subjects on the same operation and arguments.
//
//   BENCHMARK(...)->Name("Lookup/trelmap/int64/1000");
//   BENCHMARK(...)->Name("Lookup/unordered_map/int64/1000");
//   SUITE_BENCHMARK_MAIN("trelmap")   // prints  Lookup int64/1000: trelmap/unordered_map 1.23
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace suite_bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string subject) : subject_(std::move(subject)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // "Operation/subject/rest..." -> (Operation + rest, subject)
      std::string name = run.benchmark_name();
      auto first = name.find('/'), second = name.find('/', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      std::string op = name.substr(0, first) + " " + name.substr(second + 1);
      times_[op][name.substr(first + 1, second - first - 1)] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (time of ours / time of the other; below 1 is faster):\n");
    for (const auto& [op, bySubject] : times_) {
      for (const auto& [ours, time] : bySubject) {
        if (ours.rfind(subject_, 0) != 0) continue;
        for (const auto& [peer, t] : bySubject)
          if (peer != ours)
            std::printf("  %-40s %s/%s %.2f\n", op.c_str(), ours.c_str(), peer.c_str(), time / t);
      }
    }
  }

 private:
  std::string subject_;
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace suite_bench

#define SUITE_BENCHMARK_MAIN(subject)             \
  int main(int argc, char** argv) {               \
    benchmark::Initialize(&argc, argv);           \
    suite_bench::RatioReporter reporter(subject); \
    benchmark::RunSpecifiedBenchmarks(&reporter); \
    benchmark::Shutdown();                        \
    return 0;                                     \
  }
