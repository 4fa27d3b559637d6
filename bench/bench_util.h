// Shared pieces of the decode benchmarks: the 10,000-item reply they decode,
// the raw parse they are measured against, and a main that runs every benchmark and prints the ratio of two
// of them.
#pragma once

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_util {

// A "chkitems" reply with 10,000 items.
inline const std::string& ItemsReply() {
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

// The floor any decoder on top of the JSON parser can reach: the parser's own
// parse of `text` into its document, after the same copy into a padded buffer
// that a decode makes.
inline void RawParse(benchmark::State& state, const std::string& text) {
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Keeps the fastest repetition of each benchmark (the least disturbed by other
// work on the machine) so a ratio can be printed at the end.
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

// Runs the benchmarks (five repetitions unless the command line says
// otherwise) and prints "<label>: <top/bottom> (target <= <target>)".
inline int RunWithRatio(int argc, char** argv, const char* top, const char* bottom, const char* label,
                        double target) {
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5";
  args.insert(args.begin() + 1, reps.data());
  argc = int(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto a = reporter.times.find(top);
  auto b = reporter.times.find(bottom);
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
    std::printf("%s: %.2f (target <= %.1f)\n", label, a->second / b->second, target);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_util
