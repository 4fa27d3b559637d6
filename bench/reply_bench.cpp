// Decoding a "chkitems" reply of 10,000 items into its record, against the
// JSON parser's own parse of the same bytes into its document (the floor any
// decoder on top of it can reach). Prints the ratio decode / raw parse; the
// target is at most 1.5.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "game/base/packet_define.h"

namespace {

void BM_ReplyDecode(benchmark::State& state) {
  const std::string& text = bench_util::ItemsReply();
  for (auto _ : state) {
    auto r = PacketDefine::Decode<PacketDefine::AllItem>(text);
    if (!r.ok() || r.items.size() != 10000) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReplyDecode);

void BM_RawParse(benchmark::State& state) {
  bench_util::RawParse(state, bench_util::ItemsReply());
}
BENCHMARK(BM_RawParse);

}  // namespace

int main(int argc, char** argv) {
  return bench_util::RunWithRatio(argc, argv, "BM_ReplyDecode", "BM_RawParse", "reply ratio decode/raw-parse",
                                  1.5);
}
