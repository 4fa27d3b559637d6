// Sheet loading: the seventeen sample sheets and a generated set of more
// than 50 MB of sheet text, each merged into typed rows, against simdjson's
// raw parse of the same bytes (newline-delimited documents, nothing kept).
// Reports MB/s, the ratio of our time to the raw parse, and peak memory.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/content/game.h"

namespace {

namespace fs = std::filesystem;

struct SheetText {
  SheetInterface* sheet;
  std::string text;
};

std::vector<SheetText> SampleSheets() {
  fs::path dir = fs::path(LANTERN_SOURCE_DIR) / "assets/sheets";
  if (const char* s = std::getenv("LANTERN_SOURCE_DIR")) dir = fs::path(s) / "assets/sheets";
  std::vector<SheetText> out;
  for (auto* sheet : Game::StartupSheets()) {
    std::ifstream in(dir / sheet->GetName(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    out.push_back({sheet, ss.str()});
  }
  return out;
}

// About 56 MB of rows shaped like the two largest sheet kinds: texts in
// three languages and dialogue steps with choices.
const std::string& LargeLocalization() {
  static const std::string text = [] {
    std::string s;
    s.reserve(30u << 20);
    for (int k = 0; s.size() < (28u << 20); ++k) {
      s += "{\"pkey\":" + std::to_string(9200000 + k) + ",\"zh_CHT\":\"今天也請多指教，<player>。這是第" +
           std::to_string(k) + "句。\",\"zh_CHS\":\"今天也请多指教，<player>。这是第" + std::to_string(k) +
           "句。\",\"en_US\":\"Good morning, <Gil>. This is line " + std::to_string(k) + ".\\nSee you.\"}\n";
    }
    return s;
  }();
  return text;
}
const std::string& LargeDialogue() {
  static const std::string text = [] {
    std::string s;
    s.reserve(30u << 20);
    for (int k = 0; s.size() < (28u << 20); ++k) {
      int key = 1000000000 + k;
      s += "{\"pkey\":" + std::to_string(key) + ",\"StageID\":" + std::to_string(1000010 + k / 1000) +
           ",\"Command\":" + std::to_string(k % 7 == 0 ? 11 : 10) + ",\"Scene\":" + std::to_string(k % 12) +
           ",\"RoleID\":" + std::to_string(k % 6) + ",\"Avatar\":0,\"Face\":" + std::to_string(k % 3) +
           ",\"Dialogue_zh_TW\":\"門外倒著一個陌生的男人，第" + std::to_string(k) +
           "句。\",\"NextpKey\":0,\"ChoseIDArray\":[" + std::to_string(key + 1) + "," +
           std::to_string(key + 2) + "]}\n";
    }
    return s;
  }();
  return text;
}

double RawParseSeconds(const std::string& text) {
  static simdjson::dom::parser parser;
  simdjson::padded_string padded(text);
  auto start = std::chrono::steady_clock::now();
  simdjson::dom::document_stream docs;
  if (parser.parse_many(padded).get(docs)) return 0;
  size_t n = 0;
  for (auto doc : docs) {
    simdjson::dom::element e;
    if (!doc.get(e)) ++n;
  }
  benchmark::DoNotOptimize(n);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// Runs `load` per iteration and reports throughput and the ratio to the
// raw parse of the same bytes, measured in the same run.
template <class Load>
void Measure(benchmark::State& state, size_t bytes, double rawSeconds, Load load) {
  double ours = 0;
  int64_t iters = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    load();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++iters;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * iters);
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["ratio_to_simdjson"] = rawSeconds > 0 ? (ours / static_cast<double>(iters)) / rawSeconds : 0;
  state.counters["peak_rss_MB"] = PeakRssMb();
}

void BM_SampleSheets(benchmark::State& state) {
  auto sheets = SampleSheets();
  std::string all;
  for (auto& s : sheets) all += s.text;
  double raw = RawParseSeconds(all);
  Measure(state, all.size(), raw, [&] {
    Game::Reset();
    for (auto& s : sheets) s.sheet->Merge(s.text);
    benchmark::DoNotOptimize(Game::sheetLocalization.Count());
  });
}
BENCHMARK(BM_SampleSheets)->Unit(benchmark::kMillisecond);

void BM_LargeSheets(benchmark::State& state) {
  const std::string& loc = LargeLocalization();
  const std::string& dlg = LargeDialogue();
  double raw = RawParseSeconds(loc) + RawParseSeconds(dlg);
  Measure(state, loc.size() + dlg.size(), raw, [&] {
    SheetLocalizationData a;
    SheetDialogueChapter b("Dialoguech_bench.json");
    a.Merge(loc);
    b.Merge(dlg);
    benchmark::DoNotOptimize(a.Count() + b.Count());
  });
}
BENCHMARK(BM_LargeSheets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RawParseLarge(benchmark::State& state) {
  const std::string& loc = LargeLocalization();
  const std::string& dlg = LargeDialogue();
  for (auto _ : state) benchmark::DoNotOptimize(RawParseSeconds(loc) + RawParseSeconds(dlg));
  state.SetBytesProcessed(static_cast<int64_t>(loc.size() + dlg.size()) * state.iterations());
}
BENCHMARK(BM_RawParseLarge)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
