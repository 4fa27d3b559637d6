// Decoding a reply with 10,000 items through the record binding, against
// simdjson parsing the same bytes into its own DOM (the floor any binding on
// top of it can reach). Prints the ratio binding / raw parse; the target is
// at most 1.5.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/json/record.h"

namespace bench_json {
struct Item {
  int32_t item_id = 0;
  int32_t nums = 0;
};
LANTERN_JSON_FIELDS(Item, item_id, nums)

struct AllItem {
  std::string error_code;
  std::string error_msg;
  int32_t rnd_code = 0;
  std::vector<Item> items;
};
LANTERN_JSON_FIELDS(AllItem, error_code, error_msg, rnd_code, items)

const std::string& Reply() {
  static const std::string text = [] {
    std::string s = R"({"error_code":"200","error_msg":"","rnd_code":48213,"items":[)";
    for (int i = 0; i < 10000; ++i) {
      if (i) s += ',';
      s += R"({"item_id":)" + std::to_string(2010000 + i) + R"(,"nums":)" +
           std::to_string((i * 7919) % 1000) + "}";
    }
    return s + "]}";
  }();
  return text;
}
}  // namespace bench_json

static void BM_BindingDecode(benchmark::State& state) {
  const std::string& text = bench_json::Reply();
  for (auto _ : state) {
    auto r = lantern::json::Decode<bench_json::AllItem>(text);
    if (!r.ok || r.value.items.size() != 10000) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BindingDecode);

static void BM_SimdjsonRawParse(benchmark::State& state) {
  const std::string& text = bench_json::Reply();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    // The same copy into a padded buffer that the binding makes.
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonRawParse);

namespace {
// Keeps the fastest repetition of each benchmark (the least disturbed by other
// work on the machine) so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      auto [it, fresh] = times.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
      if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};
}  // namespace

int main(int argc, char** argv) {
  // Five repetitions by default (a flag given on the command line wins).
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5";
  args.insert(args.begin() + 1, reps.data());
  argc = int(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto a = reporter.times.find("BM_BindingDecode");
  auto b = reporter.times.find("BM_SimdjsonRawParse");
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
    std::printf("json ratio binding/raw-parse: %.2f (target <= 1.5)\n", a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
