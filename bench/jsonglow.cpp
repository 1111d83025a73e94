// Benchmarks of the indented JSON writer beside nlohmann::json's dump(4) and
// RapidJSON's PrettyWriter: each writes the same generated document of about 10 MB
// (records of objects, arrays, strings, integers and decimals) with four-space
// indentation into a fresh string. Throughput is counted in bytes of our output.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Ratios.hpp"

namespace {

using Data::Jsonglow::Member;
using Data::Jsonglow::Value;

// ---------------------------------------------------------------------------
// The document: one description, built into each library's own value type
// ---------------------------------------------------------------------------

struct Record {
  std::int64_t id;
  std::string name;
  std::vector<std::string> tags;
  std::int64_t cents;  // a decimal with two places: cents / 100
  bool active;
  std::int64_t x;
  std::int64_t milli;  // a decimal with three places: milli / 1000
  std::vector<std::int64_t> list;
};

std::vector<Record> makeRecords(std::size_t n) {
  std::mt19937_64 rng(7);
  auto word = [&rng] {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ\"\\\xc3\xa9";
    std::string w;
    for (int i = 4 + static_cast<int>(rng() % 12); i > 0; --i) {
      const std::size_t k = rng() % (sizeof letters - 3);
      if (k == sizeof letters - 4)
        w += "\xc3\xa9";
      else
        w += letters[k];
    }
    return w;
  };
  std::vector<Record> rs;
  for (std::size_t i = 0; i < n; ++i) {
    Record r;
    r.id = static_cast<std::int64_t>(i) * 7919;
    r.name = word();
    for (int t = static_cast<int>(rng() % 4); t > 0; --t) r.tags.push_back(word());
    r.cents = static_cast<std::int64_t>(rng() % 10000000) + 10;
    r.active = rng() % 2 == 0;
    r.x = static_cast<std::int64_t>(rng() % 2000000) - 1000000;
    r.milli = static_cast<std::int64_t>(rng() % 100000000) + 100;
    for (int t = static_cast<int>(rng() % 6); t > 0; --t)
      r.list.push_back(static_cast<std::int64_t>(rng() % 100000));
    rs.push_back(std::move(r));
  }
  return rs;
}

Value toValue(const std::vector<Record>& rs) {
  using Data::Scientific::scientific;
  std::vector<Value> items;
  for (const Record& r : rs) {
    std::vector<Value> tags, list;
    for (const auto& t : r.tags) tags.push_back(Value::String(t));
    for (auto l : r.list) list.push_back(Value::Number(scientific(l, 0)));
    items.push_back(Value::Object({
        {"id", Value::Number(scientific(r.id, 0))},
        {"name", Value::String(r.name)},
        {"tags", Value::Array(std::move(tags))},
        {"score", Value::Number(scientific(r.cents, -2))},
        {"active", Value::Bool(r.active)},
        {"nested", Value::Object({{"x", Value::Number(scientific(r.x, 0))},
                                  {"y", Value::Number(scientific(r.milli, -3))},
                                  {"list", Value::Array(std::move(list))}})},
        {"note", Value::Null()},
    }));
  }
  return Value::Array(std::move(items));
}

nlohmann::json toNlohmann(const std::vector<Record>& rs) {
  nlohmann::json items = nlohmann::json::array();
  for (const Record& r : rs) {
    nlohmann::json o;
    o["id"] = r.id;
    o["name"] = r.name;
    o["tags"] = r.tags;
    o["score"] = static_cast<double>(r.cents) / 100;
    o["active"] = r.active;
    o["nested"] = {{"x", r.x}, {"y", static_cast<double>(r.milli) / 1000}, {"list", r.list}};
    o["note"] = nullptr;
    items.push_back(std::move(o));
  }
  return items;
}

void toRapid(const std::vector<Record>& rs, rapidjson::Document& d) {
  auto& a = d.GetAllocator();
  d.SetArray();
  for (const Record& r : rs) {
    rapidjson::Value o(rapidjson::kObjectType), tags(rapidjson::kArrayType),
        list(rapidjson::kArrayType), nested(rapidjson::kObjectType);
    for (const auto& t : r.tags)
      tags.PushBack(rapidjson::Value(t.c_str(), static_cast<rapidjson::SizeType>(t.size()), a), a);
    for (auto l : r.list) list.PushBack(rapidjson::Value(static_cast<int64_t>(l)), a);
    // Members in ascending key order, as the other two write them.
    o.AddMember("active", rapidjson::Value(r.active), a);
    o.AddMember("id", rapidjson::Value(static_cast<int64_t>(r.id)), a);
    o.AddMember(
        "name",
        rapidjson::Value(r.name.c_str(), static_cast<rapidjson::SizeType>(r.name.size()), a), a);
    nested.AddMember("list", list, a);
    nested.AddMember("x", rapidjson::Value(static_cast<int64_t>(r.x)), a);
    nested.AddMember("y", rapidjson::Value(static_cast<double>(r.milli) / 1000), a);
    o.AddMember("nested", nested, a);
    o.AddMember("note", rapidjson::Value(), a);
    o.AddMember("score", rapidjson::Value(static_cast<double>(r.cents) / 100), a);
    o.AddMember("tags", tags, a);
    d.PushBack(o, a);
  }
}

struct Document {
  Document()
      : records(makeRecords(recordCount)), value(toValue(records)), nlohmann(toNlohmann(records)) {
    toRapid(records, rapid);
    outputBytes = static_cast<std::int64_t>(Data::Jsonglow::encodePretty(value).size());
  }
  // Chosen so that the indented text is about 10 MB.
  static constexpr std::size_t recordCount = 29000;
  std::vector<Record> records;
  Value value;
  nlohmann::json nlohmann;
  rapidjson::Document rapid;
  std::int64_t outputBytes;
};

const Document& document() {
  static const Document d;
  return d;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void BM_Jsonglow(benchmark::State& state) {
  const Document& d = document();
  for (auto _ : state) {
    std::string out = Data::Jsonglow::encodePretty(d.value);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * d.outputBytes);
}

void BM_Nlohmann(benchmark::State& state) {
  const Document& d = document();
  for (auto _ : state) {
    std::string out = d.nlohmann.dump(4);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * d.outputBytes);
}

void BM_Rapid(benchmark::State& state) {
  const Document& d = document();
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    d.rapid.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(state.iterations() * d.outputBytes);
}

BENCHMARK(BM_Jsonglow)->Name("PrettyPrint/jsonglow/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann)->Name("PrettyPrint/nlohmann/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rapid)->Name("PrettyPrint/rapidjson/10MB")->Unit(benchmark::kMillisecond);

}  // namespace

SUITE_BENCHMARK_MAIN("jsonglow")
