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
//
// The "Steady" rows time a user's loop instead: one library alone parses the text,
// prints it into a fresh string and drops both, again and again, in a process of its
// own started for that row, with the allocator as the system sets it (this program
// itself keeps freed memory, see heapKept). Each row is the minimum over the
// repetitions after one warm-up, of the whole loop (SteadyParsePrint) or of one of
// its phases (SteadyParse, SteadyPrint, SteadyDrop), on arrays of the four files
// that pass 1 MB and 11 MB.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Ratios.hpp"

namespace {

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

// Each input by name: every file on its own; "10MB", the array of all files repeated
// until it passes 10 MB; and "1MB" and "11MB", arrays of the files taken one after
// another, round and round, until they pass 1 MB and 11 MB.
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
    for (const auto& [name, bytes] : {std::pair{"1MB", 1'000'000}, std::pair{"11MB", 11'000'000}}) {
      std::string array = "[";
      for (std::size_t i = 0; array.size() < static_cast<std::size_t>(bytes); ++i) {
        if (i > 0) array += ",\n";
        array += m[fileNames[i % std::size(fileNames)]];
      }
      m[name] = array + "]";
    }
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
  // The print of the steady loop, into a fresh output the loop drops.
  using Out = std::string;
  static void printTo(const Doc& d, Out& out) { out = Data::Jsonglow::encodePretty(d); }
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
  using Out = rapidjson::StringBuffer;
  static void printTo(const Doc& d, Out& out) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
    d->Accept(writer);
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

// ---------------------------------------------------------------------------
// The steady loop, each library in a process of its own
// ---------------------------------------------------------------------------

// The environment variable that makes this program run one steady loop instead of
// the benchmarks: "<library> <input>".
constexpr const char* steadyJob = "JSONGLOW_BENCH_STEADY";

// The least time of each phase, and of the whole, over the repetitions of one loop:
// at least five after the warm-up, and as many more as fit in two seconds.
struct SteadyTimes {
  double parse = std::numeric_limits<double>::infinity(), print = parse, drop = parse,
         whole = parse;
};

template <class Lib>
SteadyTimes steadyLoop(const std::string& t) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  SteadyTimes best;
  const auto begun = Clock::now();
  for (int i = 0; i <= 5 || seconds(begun, Clock::now()) < 2; ++i) {  // the first warms up
    const auto start = Clock::now();
    std::optional<typename Lib::Doc> doc(Lib::parse(t));
    const auto parsed = Clock::now();
    std::optional<typename Lib::Out> out(std::in_place);
    Lib::printTo(*doc, *out);
    benchmark::DoNotOptimize(&*out);
    const auto printed = Clock::now();
    doc.reset();
    out.reset();
    const auto dropped = Clock::now();
    if (i == 0) continue;
    best.parse = std::min(best.parse, seconds(start, parsed));
    best.print = std::min(best.print, seconds(parsed, printed));
    best.drop = std::min(best.drop, seconds(printed, dropped));
    best.whole = std::min(best.whole, seconds(start, dropped));
  }
  return best;
}

// Runs the job this process was started for and ends it, writing the four times.
void runSteadyJob(const char* job) {
  char lib[32], input[32];
  if (std::sscanf(job, "%31s %31s", lib, input) != 2) std::_Exit(2);
  const std::string& t = text(input);
  const SteadyTimes r =
      std::string(lib) == "jsonglow" ? steadyLoop<Jsonglow>(t) : steadyLoop<Rapid>(t);
  std::printf("%.9f %.9f %.9f %.9f\n", r.parse, r.print, r.drop, r.whole);
  std::fflush(stdout);
  std::_Exit(0);
}

// The times of one library's loop, from a process started for it (once per library
// and input; the rows of its phases share them).
const SteadyTimes& steadyTimes(const std::string& lib, const std::string& input) {
  static std::map<std::string, SteadyTimes> done;
  const std::string key = lib + " " + input;
  if (auto it = done.find(key); it != done.end()) return it->second;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw std::runtime_error("cannot find this program's path");
  self[n] = '\0';
  const std::string command = std::string(steadyJob) + "='" + key + "' '" + self + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) throw std::runtime_error("cannot start " + command);
  SteadyTimes r;
  const int read = std::fscanf(child, "%lf %lf %lf %lf", &r.parse, &r.print, &r.drop, &r.whole);
  if (pclose(child) != 0 || read != 4) throw std::runtime_error("the loop failed: " + command);
  return done.emplace(key, r).first->second;
}

enum class Phase { Parse, Print, Drop, Whole };

void BM_Steady(benchmark::State& state, Phase phase, const std::string& lib,
               const std::string& input) {
  const SteadyTimes& r = steadyTimes(lib, input);
  const double t = phase == Phase::Parse   ? r.parse
                   : phase == Phase::Print ? r.print
                   : phase == Phase::Drop  ? r.drop
                                           : r.whole;
  for (auto _ : state) state.SetIterationTime(t);
}

// Memory freed between iterations stays in this process (glibc's allocator would
// otherwise hand blocks of a few megabytes back to the system and get them again as
// fresh pages, whose faults cost more on this virtual machine than the parsing or
// printing). The same for all three libraries; without it the times of the 10 MB
// document vary several-fold from run to run.
const bool heapKept = [] {
  if (const char* job = std::getenv(steadyJob)) runSteadyJob(job);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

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
      benchmark::RegisterBenchmark(("Paired " + std::string(name) + "/" + input).c_str(), BM_Paired,
                                   w, input)
          ->Unit(benchmark::kMillisecond)
          ->MinWarmUpTime(0.2)
          ->MinTime(2);
  for (const char* input : {"1MB", "11MB"})
    for (const char* lib : {"jsonglow", "rapidjson"})
      for (auto [name, phase] :
           {std::pair{"SteadyParsePrint", Phase::Whole}, std::pair{"SteadyParse", Phase::Parse},
            std::pair{"SteadyPrint", Phase::Print}, std::pair{"SteadyDrop", Phase::Drop}})
        benchmark::RegisterBenchmark((std::string(name) + "/" + lib + "/" + input).c_str(),
                                     BM_Steady, phase, std::string(lib), std::string(input))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
  return true;
}();

}  // namespace

SUITE_BENCHMARK_MAIN("jsonglow")
