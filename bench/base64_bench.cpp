// Decoding the base64 image texts of the maximal document (200x200, 64 layers x 64
// frames, every other layer's cels linked), as the document reader does: each image's
// text alone. Printed in GB/s of text beside the anchor, a copy of the same texts in the
// same run. The target is 1 GB/s or more.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_documents.h"
#include "editor/core/values/base64.h"

namespace {

std::vector<std::string> imageTexts() {
  const dad::Document doc = dad::bench::maximalDocument(true);
  std::set<const dad::Pixels*> seen;
  std::vector<std::string> texts;
  for (const auto& [key, cel] : doc.cels) {
    if (!cel->pixels || !seen.insert(cel->pixels.get()).second) continue;
    texts.push_back(dad::base64Encode(cel->pixels->data(), cel->pixels->size()));
  }
  return texts;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Base64DecodeImages(benchmark::State& state) {
  const std::vector<std::string> texts = imageTexts();
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  std::string copy;
  double decoding = 0;
  double copying = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
      auto decoded = dad::base64DecodeForgiving(text);
      if (!decoded) state.SkipWithError("not base64");
      benchmark::DoNotOptimize(decoded->data());
    }
    decoding += secondsSince(start);
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
      copy.assign(text);
      benchmark::DoNotOptimize(copy.data());
    }
    copying += secondsSince(start);
    state.ResumeTiming();
  }
  const double total = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e9;
  state.counters["GB_per_s"] = total / decoding;
  state.counters["anchor_copy_GB_per_s"] = total / copying;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Base64DecodeImages)->Unit(benchmark::kMillisecond);

}  // namespace
