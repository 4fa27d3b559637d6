// Decoding a "chkitems" reply of 10,000 items into its record, against the
// JSON parser's own parse of the same bytes into its document (the floor any
// decoder on top of it can reach). Prints the ratio decode / raw parse; the
// target is at most 1.5.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/net/packet_define.h"

namespace {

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

void BM_ReplyDecode(benchmark::State& state) {
  const std::string& text = Reply();
  for (auto _ : state) {
    auto r = PacketDefine::Decode<PacketDefine::AllItem>(text);
    if (!r.ok() || r.items.size() != 10000) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplyDecode);

void BM_RawParse(benchmark::State& state) {
  const std::string& text = Reply();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    // The same copy into a padded buffer that a decode makes.
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RawParse);

// Keeps the fastest repetition of each benchmark (the least disturbed by other
// work on the machine) for the ratio printed at the end.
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
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5";
  args.insert(args.begin() + 1, reps.data());
  argc = int(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto a = reporter.times.find("BM_ReplyDecode");
  auto b = reporter.times.find("BM_RawParse");
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
    std::printf("reply ratio decode/raw-parse: %.2f (target <= 1.5)\n", a->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
