// Cost of one access decision (decision and gate) with the program's rules,
// for admitted and refused calls from local and remote pages, as repeated
// calls pay it (a kept decision) and as a page's first call does (its address
// parsed and the rules tested); and a floor:
// finding the command in a hash table of the admitted commands, the least a
// decision by command name costs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "bridge/access/access_check.h"
#include "build_config.h"

namespace {

const vorn::config::CapabilitySet& rules() {
  static const vorn::config::CapabilitySet set = [] {
    auto built = vorn::config::buildCapabilitySet();
    if (!built) {
      std::fprintf(stderr, "%s\n", built.error().c_str());
      std::abort();
    }
    return std::move(*built);
  }();
  return set;
}

void decide(benchmark::State& state, const char* cmd, const char* page, bool admitted) {
  vorn::bridge::AccessCheck check(rules());
  for (auto _ : state) {
    auto result = check.authorize(cmd, page, "main", "main");
    benchmark::DoNotOptimize(result);
    if (result.has_value() != admitted) {
      state.SkipWithError("unexpected decision");
      break;
    }
  }
}

// A fresh check for every call: nothing parsed or decided before.
void decideFirst(benchmark::State& state, const char* cmd, const char* page) {
  for (auto _ : state) {
    vorn::bridge::AccessCheck check(rules());
    auto result = check.authorize(cmd, page, "main", "main");
    benchmark::DoNotOptimize(result);
    if (!result.has_value()) {
      state.SkipWithError("unexpected decision");
      break;
    }
  }
}

void floorLookup(benchmark::State& state) {
  std::unordered_set<std::string> commands;
  for (const auto& [command, grants] : rules().allowed()) commands.insert(command);
  const std::string cmd = "plugin:window|is_focused";
  for (auto _ : state) {
    auto found = commands.find(cmd);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(floorLookup)->Name("floor_lookup");

BENCHMARK_CAPTURE(decide, local_admitted, "plugin:window|is_focused",
                  "kovra://localhost/index.html", true);
BENCHMARK_CAPTURE(decide, local_refused, "plugin:window|set_title", "kovra://localhost/index.html",
                  false);
BENCHMARK_CAPTURE(decide, remote_admitted, "plugin:window|is_focused",
                  "https://" VORN_CLOUD_HOST "/workspace/123?tab=files#top", true);
BENCHMARK_CAPTURE(decide, remote_refused_command, "plugin:window|set_title",
                  "https://" VORN_CLOUD_HOST "/workspace/123?tab=files#top", false);
BENCHMARK_CAPTURE(decide, remote_refused_origin, "plugin:window|is_focused",
                  "https://other.example/workspace/123", false);
BENCHMARK_CAPTURE(decideFirst, remote_admitted, "plugin:window|is_focused",
                  "https://" VORN_CLOUD_HOST "/workspace/123?tab=files#top");
BENCHMARK_CAPTURE(decide, loopback_admitted, "plugin:path|join", "http://127.0.0.1:5173/app", true);

}  // namespace

BENCHMARK_MAIN();
