// Round trips per second through the request pipeline (builder, envelope,
// request sequence, the per-frame curl pump, reply head, handler) against a
// local server, next to the same form post made with libcurl alone on a
// kept-alive connection; prints the pipeline's share of the bare rate.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/http/form.h"
#include "engine/http/http_client.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "game/base/define.h"
#include "game/base/system_data.h"
#include "game/net/game_http.h"
#include "game/net/packet.h"
#include "game/net/post_http.h"
#include "tests/local_http_server.h"

namespace {

constexpr const char* kReply = R"({"error_code":"200","error_msg":"","rnd_code":918273,"items":[]})";

testing_http::LocalHttpServer& Server() {
  static testing_http::LocalHttpServer server(
      [](const httplib::Request&, httplib::Response& res) { res.set_content(kReply, "application/json"); });
  return server;
}

void Envelope() {
  SystemData::Cert_Code = "5821";
  SystemData::DeviceUDID = "bench-device-0001";
  Define::Project::server = Server().base_url();
}

void BM_Pipeline(benchmark::State& state) {
  Envelope();
  auto& engine = lantern::Engine::Get();
  engine.ResetForTest();
  lantern::http::HttpClient client;
  Game::InstallHttpTransport(client);
  // Frames run back to back; between them the loop sleeps in the network
  // poll (at most 1 ms) instead of spinning, as a paced frame loop would.
  auto wait_hook = engine.AddHook(lantern::Phase::Early, [&client] { client.Wait(1); });
  auto* sender =
      lantern::World::Get().CreateScene("Base")->CreateRoot("Sender")->AddComponent<lantern::Component>();
  size_t handled = 0;
  for (auto _ : state) {
    auto seq = sender->StartSequence(
        Game::PostHttp(Packet::GetAllItem([&](const std::string& body) { handled += body.size() > 0; })),
        "bench");
    engine.RunUntil([&] { return seq.done(); }, 10'000'000);
  }
  if (handled != size_t(state.iterations())) state.SkipWithError("a reply did not reach its handler");
  state.SetItemsProcessed(state.iterations());
  engine.ResetForTest();
  Game::PostHttpImpl = nullptr;
}

// The engine's HTTP client on its own, without the game's sequence: tells
// the client's share of the pipeline's cost from the game's.
void BM_EngineClient(benchmark::State& state) {
  Envelope();
  PacketA p = Packet::GetAllItem({});
  lantern::http::Form form;
  for (const auto& [name, value] : p.form) form.Add(name, value);
  const std::string url = Define::Project::server + p.gateway;
  lantern::http::HttpClient client;
  for (auto _ : state) {
    auto ex = client.PostForm(url, form);
    while (!ex->done()) client.Wait(1);
    if (ex->result() != lantern::http::Result::Success) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

size_t Discard(char*, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(static_cast<size_t>(size * n), '\0');
  return size * n;
}

void BM_CurlAlone(benchmark::State& state) {
  Envelope();
  // The same form the pipeline sends.
  PacketA p = Packet::GetAllItem({});
  lantern::http::Form form;
  for (const auto& [name, value] : p.form) form.Add(name, value);
  const std::string body = form.Encode();
  const std::string url = Define::Project::server + p.gateway;

  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  headers = curl_slist_append(headers, "Expect:");
  std::string reply;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  for (auto _ : state) {
    reply.clear();
    if (curl_easy_perform(easy) != CURLE_OK || reply.empty()) {
      state.SkipWithError("curl exchange failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

// Alternating runs, compared by their medians: the machine's load drifts.
BENCHMARK(BM_Pipeline)->UseRealTime()->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_EngineClient)->UseRealTime()->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_CurlAlone)->UseRealTime()->MinTime(0.5)->Repetitions(5);

// Keeps each benchmark's median rate (round trips per second of real time)
// for the ratio printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  RateReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("items_per_second");
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && it != r.counters.end())
        rates[r.run_name.function_name] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  lantern::Log::SetStderr(false);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto rate = [&](const char* name) {
    auto it = reporter.rates.find(name);
    return it == reporter.rates.end() ? 0.0 : it->second;
  };
  const double pipeline = rate("BM_Pipeline"), client = rate("BM_EngineClient"), curl = rate("BM_CurlAlone");
  if (pipeline > 0 && curl > 0) {
    std::printf("\npipeline %.0f round trips/s, engine client alone %.0f, libcurl alone %.0f\n", pipeline,
                client, curl);
    std::printf("ratio pipeline / libcurl alone: %.2f (target >= 0.80)\n", pipeline / curl);
  }
  benchmark::Shutdown();
  return 0;
}
