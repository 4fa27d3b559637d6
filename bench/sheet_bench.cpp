// Sheet loading on the game's real path: a bundle written as the packer
// writes it is opened from disk, each sheet's entry read and its text decoded
// into typed rows. Measured against simdjson's raw parse of the same bytes
// (newline-delimited documents, nothing kept), repeated once per load in the
// same loop, both in CPU time of every thread of the process. Four sets: the
// seventeen sample sheets; 56 MB of generated texts and dialogue steps; 28 MB
// of generated item rows alone; 28 MB of generated texts alone. Each on the
// real path on one thread and on the loader's default threads, and the loader
// alone on text already in memory.
//
// Counters: ratio_cpu (our CPU time / the raw parse's), ms_wall (one load,
// wall time), MB (the set's text), peak_rss_MB.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/assets/bundle.h"
#include "engine/assets/zip_writer.h"
#include "game/content/content_paths.h"
#include "game/content/game.h"

namespace {

namespace fs = std::filesystem;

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
// About 28 MB of rows shaped like the items sheet: flags and small numbers.
const std::string& LargeItems() {
  static const std::string text = [] {
    std::string s;
    s.reserve(30u << 20);
    for (int k = 0; s.size() < (28u << 20); ++k) {
      auto flag = [&](int bit) { return (k >> bit) & 1 ? "true" : "false"; };
      s += "{\"pkey\":" + std::to_string(2010010 + k * 10) + ",\"IsMission\":" + flag(0) +
           ",\"IsFood\":" + flag(1) + ",\"IsGift\":" + flag(2) + ",\"IsMaterial\":" + flag(3) +
           ",\"IsAttribute\":" + flag(4) + ",\"ClothesType\":" + std::to_string(k % 5) +
           ",\"PointGood\":" + std::to_string(k % 300) + ",\"PointHungry\":" + std::to_string(k % 40) + "}\n";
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

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A set of sheets: the rows they merge into, their texts, and a bundle file
// holding them where the packer puts them ("sheet/<file>").
struct SheetSet {
  std::vector<SheetInterface*> sheets;
  std::vector<std::string> texts;
  std::string bundle;
  size_t bytes = 0;
};

// The bundle files written, removed at exit.
std::vector<std::string>& WrittenBundles() {
  static std::vector<std::string> paths;
  return paths;
}

std::string WriteBundle(const std::string& name, const SheetSet& set) {
  lantern::ZipWriter zip;
  for (size_t i = 0; i < set.sheets.size(); ++i)
    zip.Add(std::string(lantern::kBundleAssetRoot) + SheetAssetName(set.sheets[i]->GetName()), set.texts[i]);
  std::string path =
      (fs::temp_directory_path() / ("sheet_bench_" + std::to_string(::getpid()) + "_" + name)).string();
  std::string error = zip.WriteFile(path);
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  WrittenBundles().push_back(path);
  return path;
}

SheetSet& SampleSet() {
  static SheetSet set = [] {
    fs::path dir = fs::path(LANTERN_SOURCE_DIR) / "assets/sheets";
    if (const char* s = std::getenv("LANTERN_SOURCE_DIR")) dir = fs::path(s) / "assets/sheets";
    SheetSet s;
    for (auto* sheet : Game::StartupSheets()) {
      s.sheets.push_back(sheet);
      s.texts.push_back(ReadText(dir / sheet->GetName()));
      s.bytes += s.texts.back().size();
    }
    s.bundle = WriteBundle("sample", s);
    return s;
  }();
  return set;
}

SheetLocalizationData largeLocalization;
SheetDialogueChapter largeDialogue("Dialoguech_bench.json");
SheetItemsData largeItems;

SheetSet MakeSet(const std::string& name, std::vector<SheetInterface*> sheets,
                 std::vector<std::string> texts) {
  SheetSet s;
  s.sheets = std::move(sheets);
  s.texts = std::move(texts);
  for (auto& t : s.texts) s.bytes += t.size();
  s.bundle = WriteBundle(name, s);
  return s;
}
SheetSet& LargeSet() {
  static SheetSet set =
      MakeSet("large", {&largeLocalization, &largeDialogue}, {LargeLocalization(), LargeDialogue()});
  return set;
}
SheetSet& ItemsSet() {
  static SheetSet set = MakeSet("items", {&largeItems}, {LargeItems()});
  return set;
}
SheetSet& TextSet() {
  static SheetSet set = MakeSet("text", {&largeLocalization}, {LargeLocalization()});
  return set;
}

enum Set { kSample = 0, kLarge = 1, kItems = 2, kText = 3 };
SheetSet& SetOf(int64_t set) {
  switch (set) {
    case kLarge: return LargeSet();
    case kItems: return ItemsSet();
    case kText: return TextSet();
    default: return SampleSet();
  }
}

// CPU seconds of every thread of the process.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// simdjson's parse of every document of the texts, as a fresh load would
// meet them (padded copies made outside the timed part).
struct RawParser {
  explicit RawParser(const SheetSet& set) {
    for (auto& t : set.texts) padded.emplace_back(t);
  }
  void Run() {
    size_t n = 0;
    for (auto& p : padded) {
      simdjson::dom::document_stream docs;
      if (parser.parse_many(p).get(docs)) continue;
      for (auto doc : docs) {
        simdjson::dom::element e;
        if (!doc.get(e)) ++n;
      }
    }
    benchmark::DoNotOptimize(n);
  }
  simdjson::dom::parser parser;
  std::vector<simdjson::padded_string> padded;
};

double PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

enum Path { kBundle = 0, kMemory = 1 };

// Args: set (0 sample, 1 large, 2 items, 3 text), path (0 bundle, 1 memory),
// threads (1, or 0 for the loader's default).
void BM_Sheets(benchmark::State& state) {
  SheetSet& set = SetOf(state.range(0));
  const bool fromBundle = state.range(1) == kBundle;
  const bool oneThread = state.range(2) == 1;
  for (auto* s : set.sheets) s->Clear();
  largeLocalization.minPartBytes = largeDialogue.minPartBytes = largeItems.minPartBytes =
      oneThread ? std::numeric_limits<size_t>::max() : size_t(4) << 20;
  RawParser raw(set);
  double rawCpu = 0, ourCpu = 0, ourWall = 0;
  int64_t iters = 0;
  for (auto _ : state) {
    for (auto* s : set.sheets) s->Clear();  // a fresh start: empty sheets
    double c0 = ProcessCpuSeconds();
    raw.Run();
    double c1 = ProcessCpuSeconds(), w1 = WallSeconds();
    if (fromBundle) {
      auto opened = lantern::Bundle::Open(set.bundle);
      if (!opened.ok()) {
        state.SkipWithError(opened.error.c_str());
        break;
      }
      for (auto* s : set.sheets) {
        auto text = opened.bundle->LoadText(SheetAssetName(s->GetName()));
        if (!text) {
          state.SkipWithError("a sheet is missing from the bundle");
          break;
        }
        s->Merge(text->text());
      }
      opened.bundle->Unload(true);
    } else {
      for (size_t i = 0; i < set.sheets.size(); ++i) set.sheets[i]->Merge(set.texts[i]);
    }
    double c2 = ProcessCpuSeconds(), w2 = WallSeconds();
    rawCpu += c1 - c0;
    ourCpu += c2 - c1;
    ourWall += w2 - w1;
    ++iters;
  }
  state.SetBytesProcessed(static_cast<int64_t>(set.bytes) * iters);
  state.counters["MB"] = static_cast<double>(set.bytes) / (1 << 20);
  state.counters["ratio_cpu"] = rawCpu > 0 ? ourCpu / rawCpu : 0;
  state.counters["ms_wall"] = iters ? ourWall / static_cast<double>(iters) * 1e3 : 0;
  state.counters["peak_rss_MB"] = PeakRssMb();
  for (auto* s : set.sheets) s->Clear();
}
// Grouped by set: the real path on one thread first, the figure the target
// is for.
void SheetArgs(benchmark::internal::Benchmark* b) {
  b->Args({kSample, kBundle, 1})->Args({kSample, kMemory, 1});
  for (int set : {kLarge, kItems, kText}) {
    for (int path : {kBundle, kMemory}) b->Args({set, path, 1})->Args({set, path, 0});
  }
}
BENCHMARK(BM_Sheets)
    ->ArgNames({"set", "memory", "threads"})
    ->Apply(SheetArgs)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  for (auto& path : WrittenBundles()) fs::remove(path, ec);
  return 0;
}
