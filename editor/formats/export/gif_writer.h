#pragma once
// Animated GIFs of a document: one full-canvas indexed frame per document frame (or
// per colour-cycle step when cycles are baked), the palette as colour tables, index 0
// transparent, looping forever.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/result.h"
#include "editor/formats/export/gif_lzw.h"

namespace dad {

struct BakedGifFrame {
  std::string frameId;
  int delayMs = 10;  // a positive multiple of 10
  std::vector<Color> colors;
};

struct ColorCycleBake {
  std::vector<BakedGifFrame> frames;
  long long totalMs = 0;
  bool capped = false;
};

inline constexpr long long kMaxBakedGifFrames = 4096;

// Nothing when no ramp cycles.
std::optional<ColorCycleBake> bakeColorCycles(const Document& doc);

struct GifOptions {
  double scale = 1;  // floored, at least 1
  std::optional<std::vector<std::string>> frameIds;
  bool bakeCycles = false;
};

// The file bytes, or why a GIF cannot hold the scaled canvas. Frames come in timeline
// order whatever order `frameIds` lists.
Result<std::vector<std::uint8_t>> encodeDocumentGif(const Document& doc, const GifOptions& options = {});

// A GIF89a that loops forever, written frame by frame: each frame covers the whole
// screen with transparent index 0 and restores to the background; the first frame's
// colours are the global table, every later frame's a local one.
class GifStream {
 public:
  GifStream(int width, int height) : width_(width), height_(height) {}
  // width x height indices; the delay as the file's hundredths (at least 1).
  void frame(const Pixels& pixels, const std::vector<Color>& colors, double delayMs);
  std::vector<std::uint8_t> finish();

 private:
  int width_, height_;
  std::vector<std::uint8_t> bytes_;
  LzwTables lzw_;
};

// [r, g, b] per colour, alpha dropped; at least two entries.
std::vector<std::array<std::uint8_t, 3>> gifPaletteTriples(const std::vector<Color>& colors);

}  // namespace dad
