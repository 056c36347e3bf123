#pragma once
// From true-colour RGBA to palette indices: the colours of a set of buffers, the
// import palette (exact when they fit, else reduced by median cut), the index of each
// pixel, and the layer opacity an import may keep.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/core/raster/indexed_image.h"
#include "editor/formats/import/color_table.h"
#include "editor/formats/import/import_result.h"

namespace dad {

// Width x height x 4 bytes: red, green, blue, alpha, not premultiplied.
using RgbaSpan = std::span<const std::uint8_t>;

inline Color packedAt(RgbaSpan rgba, std::size_t pixel) {
  const std::uint8_t* p = rgba.data() + pixel * 4;
  return (Color{p[0]} << 24) | (Color{p[1]} << 16) | (Color{p[2]} << 8) | Color{p[3]};
}

// Distinct colours with alpha above 0, in the order first met, and their pixels.
struct ColorStats {
  std::vector<Color> colors;
  std::vector<std::uint32_t> counts;
  std::uint64_t opaquePixels = 0;
};

ColorStats collectColorStats(std::span<const RgbaSpan> buffers);
std::vector<Color> collectColors(std::span<const RgbaSpan> buffers);
ColorStats imageColorStats(RgbaSpan rgba);

struct ImportPalette {
  bool ok = false;
  int colorCount = 0;           // when not ok: the distinct colours found
  std::vector<Color> palette;   // index 0 transparent, then the chosen colours
  ColorTable toIndex;           // chosen colour -> index
  std::optional<ColorTable> remap;  // after quantisation: collected colour -> chosen colour
  ImportReport report;
  ColorTable pixelIndex;        // collected colour -> index, remap and toIndex in one
};

// Every colour but transparent index 0.
inline constexpr int kMaxImportColors = 255;

// Without `quantize` more than 255 colours fail; with it, more than min(quantize, 255)
// colours are reduced to that many.
ImportPalette buildImportPalette(std::span<const RgbaSpan> buffers, std::optional<int> quantize);

// One index per pixel: 0 for alpha 0 and for colours the palette does not know.
Pixels rgbaToIndices(RgbaSpan rgba, std::size_t pixelCount, const ImportPalette& palette);

// Below 0.1 becomes 0.1, noted in the report; above 1 becomes 1.
double clampImportOpacity(double opacity, const std::string& layerName, ImportReport& report);

}  // namespace dad
