// Importing pictures: a 2048 x 2048 photo (JPEG) quantised to 255 colours, split into
// its decoding and its quantisation, and a 200 x 200 GIF of 64 frames.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "editor/formats/import/image_import.h"
#include "editor/formats/import/imported_document.h"
#include "src/lib/heap_tuning.h"
#include "tests/formats/image_fixtures.h"

namespace {

// As the program runs: freed pages are kept for the next picture.
const bool kHeapTuned = (dad::keepFreedMemory(), true);

// Smooth gradients under a little noise: a photo's hundreds of thousands of colours.
dad::Pixels photo(int width, int height) {
  // Both sides are widened before multiplying, so the byte count is worked out in size_t, not int:
  // 2048 x 2048 x 4 is 16,777,216.
  dad::Pixels rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // A fixed seed gives the same noise, and so the same picture, on every run.
  std::uint32_t seed = 12345;
  const auto noise = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The top four bits give 0 to 15, so the noise runs from -8 to 7.
    return static_cast<int>(seed >> 28) - 8;
  };
  // Noise can push a value past either end: 0 - 8 would wrap to 248 in a byte, and 255 + 7 to 6.
  const auto channel = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At 2048 wide, x / 8 covers 0 to 255; each channel draws its own noise.
      rgba[i++] = channel(x / 8 + noise());
      rgba[i++] = channel(y / 8 + noise());
      rgba[i++] = channel((x + y) / 16 + noise());
      rgba[i++] = 255;
    }
  }
  return rgba;
}

const std::vector<std::uint8_t>& photoJpeg() {
  // Encoded on the first call only; later calls share the same bytes.
  static const std::vector<std::uint8_t> bytes = dad::fixtures::jpegOf(photo(2048, 2048), 2048, 2048, false, 90);
  return bytes;
}

void BM_ImportPhotoQuantised(benchmark::State& state) {
  for (auto _ : state) {
    dad::ImportResult r = dad::importImageFile(photoJpeg(), {.quantize = 255});
    // A failed import marks the run as an error, so its time is not taken for a result.
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ImportPhotoQuantised)->Unit(benchmark::kMillisecond);

void BM_DecodePhoto(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dad::decodeImage(photoJpeg()));
}
BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond);

void BM_QuantisePhoto(benchmark::State& state) {
  dad::ImportNode layer;
  layer.name = "Photo";
  // Decoded before the loop, so only the building is timed; copies of the layer share these pixels
  // through the pointer.
  layer.rgba = std::make_shared<const dad::Pixels>(dad::decodeImage(photoJpeg())->rgba);
  for (auto _ : state) {
    dad::ImportResult r = dad::buildImportedDocument(2048, 2048, {layer}, {.quantize = 255});
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_QuantisePhoto)->Unit(benchmark::kMillisecond);

void BM_ImportAnimatedGif(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count.
  static const std::vector<std::uint8_t> gif = dad::fixtures::gifOf(200, 200, 64);
  state.counters["file_bytes"] = static_cast<double>(gif.size());
  for (auto _ : state) {
    dad::ImportResult r = dad::importImageFile(gif);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ImportAnimatedGif)->Unit(benchmark::kMillisecond);

}  // namespace
