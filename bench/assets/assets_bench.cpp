// Requests per second through the app content handler, decompression
// included, and the parts it is made of.

#include <benchmark/benchmark.h>

#include <string>

#include "bridge/content/app_content_handler.h"
#include "bridge/content/app_scheme.h"
#include "config/packaged_assets.h"
#include "fakes/fake_shell.h"

namespace {

using namespace vorn;

const config::PackagedAssets& assets() {
  static const config::PackagedAssets table = config::buildPackagedAssets();
  return table;
}

// The lookup alone: one brotli decompression of the placeholder.
void BM_AssetLookup(benchmark::State& state) {
  for (auto _ : state) {
    auto page = assets().get("/index.html");
    benchmark::DoNotOptimize(page);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssetLookup);

// The whole answer for one address: path, lookup, re-encoding, content type.
void BM_AnswerRequest(benchmark::State& state, const char* uri) {
  for (auto _ : state) {
    auto response = bridge::answerAppRequest(uri, "https://cloud.vorn.app", assets());
    benchmark::DoNotOptimize(response);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_AnswerRequest, index, "kovra://localhost/index.html");
// Three misses before the fallback: four lookups, one decompression.
BENCHMARK_CAPTURE(BM_AnswerRequest, fallback, "kovra://localhost/does/not/exist.js");

// Through the handler function with a shell that runs worker tasks inline:
// request hand-over, the task and the responder included.
void BM_Handler(benchmark::State& state) {
  testing::FakeShell shell;
  auto handler = bridge::makeAppContentHandler(shell, assets(), "https://cloud.vorn.app");
  std::size_t bytes = 0;
  for (auto _ : state) {
    shell::SchemeRequest request;
    request.method = "GET";
    request.uri = "kovra://localhost/index.html";
    handler(std::move(request), shell::SchemeResponder([&bytes](shell::SchemeResponse response) {
              bytes += response.body.size();
            }));
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Handler);

}  // namespace

BENCHMARK_MAIN();
