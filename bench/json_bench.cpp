// Decoding a reply with 10,000 items through the record binding, against
// simdjson parsing the same bytes into its own DOM (the floor any binding on
// top of it can reach). Prints the ratio binding / raw parse; the target is
// at most 1.5.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

#include "bench/bench_util.h"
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

}  // namespace bench_json

static void BM_BindingDecode(benchmark::State& state) {
  const std::string& text = bench_util::ItemsReply();
  for (auto _ : state) {
    auto r = lantern::json::Decode<bench_json::AllItem>(text);
    if (!r.ok || r.value.items.size() != 10000) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BindingDecode);

static void BM_SimdjsonRawParse(benchmark::State& state) {
  bench_util::RawParse(state, bench_util::ItemsReply());
}
BENCHMARK(BM_SimdjsonRawParse);

int main(int argc, char** argv) {
  return bench_util::RunWithRatio(argc, argv, "BM_BindingDecode", "BM_SimdjsonRawParse",
                                  "json ratio binding/raw-parse", 1.5);
}
