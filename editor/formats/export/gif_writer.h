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

// [r, g, b] per colour, alpha dropped; at least two entries.
std::vector<std::array<std::uint8_t, 3>> gifPaletteTriples(const std::vector<Color>& colors);

}  // namespace dad
