// Benchmarks of jsonglow's reader and indented writer beside RapidJSON and
// nlohmann::json, on the JSON files in bench/data (a shop catalogue, a map of routes
// made of many short arrays of numbers, a social feed with escaped text, a dependency
// lock file; bench/data/make_data.py writes them) and on a document of about 10 MB
// that holds them all, several times over, in one array.
//
// Three operations for each text: Parse (text to each library's own value), Print
// (that value to indented text, four spaces) and ParsePrint (both in a row); and the
// same three again with jsonglow and RapidJSON timed in turn ("Paired"). The
// peers run as they are by default: RapidJSON keeps numbers as doubles, does not
// check UTF-8 and keeps members in the order read; nlohmann keeps doubles and sorts
// keys. jsonglow checks UTF-8, keeps every number exactly and writes sorted keys.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Ratios.hpp"

namespace {

// Memory freed between iterations stays in the process (glibc's allocator would
// otherwise hand blocks of a few megabytes back to the system and get them again as
// fresh pages, whose faults cost more on this virtual machine than the parsing or
// printing). The same for all three libraries; without it the times of the 10 MB
// document vary several-fold from run to run.
const bool heapKept = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

// ---------------------------------------------------------------------------
// The texts
// ---------------------------------------------------------------------------

const char* const fileNames[] = {"catalogue", "routes", "feed", "lockfile"};

std::string readFile(const std::string& name) {
  std::string path(__FILE__);
  path = path.substr(0, path.find_last_of('/') + 1) + "data/" + name + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each input by name: every file on its own, and "10MB", the array of all files
// repeated until it passes 10 MB.
const std::map<std::string, std::string>& texts() {
  static const std::map<std::string, std::string> all = [] {
    std::map<std::string, std::string> m;
    for (const char* f : fileNames) m[f] = readFile(f);
    std::string doc = "[";
    while (doc.size() < 10'000'000)
      for (const char* f : fileNames) {
        if (doc.size() > 1) doc += ",\n";
        doc += m[f];
      }
    doc += "]";
    m["10MB"] = std::move(doc);
    return m;
  }();
  return all;
}

const std::string& text(const std::string& name) { return texts().at(name); }

// ---------------------------------------------------------------------------
// The three libraries, one adapter each
// ---------------------------------------------------------------------------

struct Jsonglow {
  using Doc = Data::Jsonglow::Value;
  static Doc parse(const std::string& t) { return Data::Jsonglow::parse(t); }
  static std::size_t print(const Doc& d) {
    std::string out = Data::Jsonglow::encodePretty(d);
    benchmark::DoNotOptimize(out.data());
    return out.size();
  }
};

struct Rapid {
  using Doc = std::unique_ptr<rapidjson::Document>;
  static Doc parse(const std::string& t) {
    auto d = std::make_unique<rapidjson::Document>();
    d->Parse(t.data(), t.size());
    if (d->HasParseError()) throw std::runtime_error("RapidJSON refused the text");
    return d;
  }
  static std::size_t print(const Doc& d) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    d->Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
    return buffer.GetSize();
  }
};

struct Nlohmann {
  using Doc = nlohmann::json;
  static Doc parse(const std::string& t) { return nlohmann::json::parse(t); }
  static std::size_t print(const Doc& d) {
    std::string out = d.dump(4);
    benchmark::DoNotOptimize(out.data());
    return out.size();
  }
};

template <class Lib>
void BM_Parse(benchmark::State& state, const std::string& input) {
  const std::string& t = text(input);
  for (auto _ : state) {
    typename Lib::Doc d = Lib::parse(t);
    benchmark::DoNotOptimize(&d);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

template <class Lib>
void BM_Print(benchmark::State& state, const std::string& input) {
  const std::string& t = text(input);
  const typename Lib::Doc d = Lib::parse(t);
  for (auto _ : state) benchmark::DoNotOptimize(Lib::print(d));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

template <class Lib>
void BM_ParsePrint(benchmark::State& state, const std::string& input) {
  const std::string& t = text(input);
  for (auto _ : state) benchmark::DoNotOptimize(Lib::print(Lib::parse(t)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

// jsonglow and RapidJSON in turn within each iteration, each timed on its own, the
// order swapped every iteration. This machine's speed drifts by up to 2x over seconds,
// so times taken side by side give a steadier ratio than the runs above, which time
// each library seconds apart. The counter is the ratio of the two summed times; the
// iteration time is the pair's.
enum class Work { Parse, Print, ParsePrint };

template <class Lib>
double timeOnce(Work w, const std::string& t, const typename Lib::Doc& d) {
  const auto start = std::chrono::steady_clock::now();
  switch (w) {
    case Work::Parse: {
      typename Lib::Doc fresh = Lib::parse(t);
      benchmark::DoNotOptimize(&fresh);
      break;
    }
    case Work::Print: benchmark::DoNotOptimize(Lib::print(d)); break;
    case Work::ParsePrint: benchmark::DoNotOptimize(Lib::print(Lib::parse(t))); break;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Paired(benchmark::State& state, Work w, const std::string& input) {
  const std::string& t = text(input);
  const Jsonglow::Doc ours = Jsonglow::parse(t);
  const Rapid::Doc theirs = Rapid::parse(t);
  double oursTotal = 0, theirsTotal = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) {
      oursTotal += timeOnce<Jsonglow>(w, t, ours);
      theirsTotal += timeOnce<Rapid>(w, t, theirs);
    } else {
      theirsTotal += timeOnce<Rapid>(w, t, theirs);
      oursTotal += timeOnce<Jsonglow>(w, t, ours);
    }
    oursFirst = !oursFirst;
  }
  state.counters["jsonglow/rapidjson"] = oursTotal / theirsTotal;
}

template <class Lib>
void registerLibrary(const char* lib, const std::string& input) {
  const std::string suffix = std::string("/") + lib + "/" + input;
  benchmark::RegisterBenchmark(("Parse" + suffix).c_str(), BM_Parse<Lib>, input)
      ->Unit(benchmark::kMillisecond)
      ->MinWarmUpTime(0.2);
  benchmark::RegisterBenchmark(("Print" + suffix).c_str(), BM_Print<Lib>, input)
      ->Unit(benchmark::kMillisecond)
      ->MinWarmUpTime(0.2);
  benchmark::RegisterBenchmark(("ParsePrint" + suffix).c_str(), BM_ParsePrint<Lib>, input)
      ->Unit(benchmark::kMillisecond)
      ->MinWarmUpTime(0.2);
}

const bool registered = [] {
  std::vector<std::string> inputs{"10MB"};
  for (const char* f : fileNames) inputs.emplace_back(f);
  for (const std::string& input : inputs) {
    registerLibrary<Jsonglow>("jsonglow", input);
    registerLibrary<Rapid>("rapidjson", input);
    registerLibrary<Nlohmann>("nlohmann", input);
  }
  for (const std::string& input : inputs)
    for (auto [name, w] : {std::pair{"Parse", Work::Parse}, std::pair{"Print", Work::Print},
                           std::pair{"ParsePrint", Work::ParsePrint}})
      benchmark::RegisterBenchmark(("Paired " + std::string(name) + "/" + input).c_str(),
                                   BM_Paired, w, input)
          ->Unit(benchmark::kMillisecond)
          ->MinWarmUpTime(0.2)
          ->MinTime(2);
  return true;
}();

}  // namespace

SUITE_BENCHMARK_MAIN("jsonglow")
