// How the screenshot's PNG is deflated, measured on its real rows: the maximal
// document's first frame (200x200, 64 layers) enlarged 5 times, as palette indices of
// the fewest bits a pixel, each row behind its filter byte. Arguments: the zlib level,
// the strategy (0 default, 1 filtered, 2 runs only) and the row filters (0 "none" on every
// row, 1 "up" on the rows that repeat the one above, as the encoder writes them). The
// anchor, timed in the same run, is zlib at its default level over the rows unfiltered:
// the floor the agents' screenshot is held against (BM_AgentScreenshotMaximal/2).

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench/bench_documents.h"
#include "editor/core/render/composite.h"

namespace {

constexpr int kFactor = 5;

struct Rows {
  std::vector<std::uint8_t> plain;  // every row unfiltered
  std::vector<std::uint8_t> up;     // the repeats filtered "up": zeros
};

Rows screenshotRows() {
  const dad::Document doc = dad::bench::maximalDocument(true);
  const dad::Pixels rgba = dad::flattenFrameRgba(doc, doc.frames.front()->id);
  const std::size_t w = static_cast<std::size_t>(doc.width), h = static_cast<std::size_t>(doc.height);
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices(w * h);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    std::uint32_t c;
    std::memcpy(&c, &rgba[i * 4], 4);
    std::size_t k = 0;
    while (k < colours.size() && colours[k] != c) ++k;
    if (k == colours.size()) colours.push_back(c);
    indices[i] = static_cast<std::uint8_t>(k);
  }
  const int depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
  const std::size_t wide = w * kFactor;
  const std::size_t rowBytes = (wide * static_cast<std::size_t>(depth) + 7) / 8;
  Rows rows;
  for (std::size_t y = 0; y < h * kFactor; ++y) {
    std::vector<std::uint8_t> row(rowBytes);
    for (std::size_t x = 0; x < wide; ++x) {
      const std::size_t bit = x * static_cast<std::size_t>(depth);
      row[bit / 8] |= static_cast<std::uint8_t>(indices[y / kFactor * w + x / kFactor] << (8 - depth - bit % 8));
    }
    rows.plain.push_back(0);
    rows.plain.insert(rows.plain.end(), row.begin(), row.end());
    const bool repeat = y % kFactor != 0;
    rows.up.push_back(repeat ? 2 : 0);
    if (repeat)
      rows.up.insert(rows.up.end(), rowBytes, 0);
    else
      rows.up.insert(rows.up.end(), row.begin(), row.end());
  }
  return rows;
}

// The deflated size, or 0 on failure.
std::size_t deflated(const std::vector<std::uint8_t>& in, int level, int strategy, std::vector<std::uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) return 0;
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  const std::size_t size = z.total_out;
  deflateEnd(&z);
  return done == Z_STREAM_END ? size : 0;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScreenshotDeflate(benchmark::State& state) {
  static const Rows rows = screenshotRows();
  const int level = static_cast<int>(state.range(0));
  const int strategy = state.range(1) == 0 ? Z_DEFAULT_STRATEGY : state.range(1) == 1 ? Z_FILTERED : Z_RLE;
  const std::vector<std::uint8_t>& in = state.range(2) == 0 ? rows.plain : rows.up;
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> anchorOut;
  std::size_t size = 0;
  std::size_t anchorSize = 0;
  double ms = 0;
  double anchorMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    size = deflated(in, level, strategy, out);
    ms += msSince(start);
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    anchorSize = deflated(rows.plain, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, anchorOut);
    anchorMs += msSince(start);
    state.ResumeTiming();
  }
  if (size == 0 || anchorSize == 0) return state.SkipWithError("deflate failed");
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["anchor_bytes"] = static_cast<double>(anchorSize);
  state.counters["x_anchor"] = ms / anchorMs;
}
BENCHMARK(BM_ScreenshotDeflate)
    ->ArgsProduct({{1, 2, 3, 4, 6, 9}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
