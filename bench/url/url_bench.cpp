// Nanoseconds per URL parse over the generated corpus, without a base
// (absolute addresses) and with one (references relative to a page), beside a
// floor: copying each input into a string of its own, the least a parser that
// keeps the address must do.
//   url_bench [corpus folder]

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/url/url.h"

namespace {

std::vector<std::string> readLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Figure {
  double nsPerParse;
  std::size_t failures;
};

// Keeps the compiler from dropping a copy nobody reads.
void benchmarkSink(std::string& value) {
  asm volatile("" : : "r"(value.data()) : "memory");
}

// CPU time of this thread: on a shared machine wall time mostly measures the
// other processes.
double threadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The best of several rounds, so that a stray scheduling hiccup does not
// decide the figure.
Figure measure(const std::vector<std::string>& corpus, const vorn::url::Url* base) {
  constexpr int kRounds = 7;
  double best = 1e300;
  std::size_t failures = 0;
  std::size_t sink = 0;
  for (int round = 0; round < kRounds; ++round) {
    failures = 0;
    const double start = threadCpuNs();
    for (const std::string& input : corpus) {
      const auto url = vorn::url::Url::parse(input, base);
      if (url) {
        sink += url->record().path.size();
      } else {
        ++failures;
      }
    }
    best = std::min(best, (threadCpuNs() - start) / static_cast<double>(corpus.size()));
  }
  if (sink == 0) std::printf("(no paths)\n");
  return Figure{best, failures};
}

// The floor over the same inputs, measured like the parse.
double copyFloorNs(const std::vector<std::string>& corpus) {
  constexpr int kRounds = 7;
  double best = 1e300;
  std::size_t sink = 0;
  for (int round = 0; round < kRounds; ++round) {
    const double start = threadCpuNs();
    for (const std::string& input : corpus) {
      std::string copy(input.data(), input.size());
      benchmarkSink(copy);
      sink += copy.size();
    }
    best = std::min(best, (threadCpuNs() - start) / static_cast<double>(corpus.size()));
  }
  if (sink == 0) std::printf("(no inputs)\n");
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : VORN_URL_CORPUS_DIR;
  const auto absolute = readLines(folder + "/corpus_absolute.txt");
  const auto relative = readLines(folder + "/corpus_relative.txt");
  if (absolute.empty() || relative.empty()) {
    std::fprintf(stderr, "url_bench: no corpus in %s\n", folder.c_str());
    return 1;
  }
  const auto base = vorn::url::Url::parse("https://cloud.vorn.app/workspace/projects/view?tab=1");
  if (!base) return 1;
  const Figure without = measure(absolute, nullptr);
  const Figure with = measure(relative, &*base);
  std::printf("url parse without base: %.1f CPU ns/parse over %zu URLs (%zu refused)\n",
              without.nsPerParse, absolute.size(), without.failures);
  std::printf("url parse with base:    %.1f CPU ns/parse over %zu URLs (%zu refused)\n",
              with.nsPerParse, relative.size(), with.failures);
  std::printf("url floor (copy):       %.1f CPU ns/input over %zu URLs\n", copyFloorNs(absolute),
              absolute.size());
  return 0;
}
