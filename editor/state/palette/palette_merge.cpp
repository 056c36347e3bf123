/*
 * Merges the colours that copied pixels use into a document's palette and rewrites the pixels to
 * match. The used indices are collected first, then each used colour is found or appended, which
 * yields an index map and a grown colour list; remapPixels then applies the map. The document is
 * only read here, so a caller must store the grown list along with the remapped pixels, or the new
 * indices would point past its palette.
 */
#include "editor/state/palette/palette_merge.h"

#include <algorithm>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"

namespace dad {

namespace {

// Null buffers are skipped, and a pixel is one byte, so it cannot index past the 256 flags.
std::array<bool, 256> usedIndices(const std::vector<const Pixels*>& buffers) {
  std::array<bool, 256> used{};
  for (const Pixels* buffer : buffers)
    if (buffer)
      for (std::uint8_t v : *buffer) used[v] = true;
  return used;
}

bool transparent(Color c) { return (c & 0xFF) == 0; }

}  // namespace

std::vector<std::string> paletteHexList(const Document& doc) {
  std::vector<std::string> out;
  if (!doc.palette) return out;
  const auto& colors = doc.palette->colors;
  for (std::size_t i = 0; i < colors.size(); ++i)
    out.push_back(i == 0 ? "transparent" : formatColor(colors[i]));
  return out;
}

ColorMerge mergeUsedColors(const std::vector<Color>& base, const std::vector<Color>& source,
                           const std::vector<const Pixels*>& buffers) {
  const auto used = usedIndices(buffers);
  ColorMerge out{{{}, base}, {}};
  auto& colors = out.merge.colorsAfter;
  // Slot 0 stands for transparent and must exist: the search below starts at begin() + 1, which
  // needs at least one entry.
  if (colors.empty()) colors.push_back(0);
  const std::size_t end = std::min<std::size_t>(source.size(), kMaxPaletteSize);
  for (std::size_t i = 1; i < end; ++i) {
    if (!used[i] || transparent(source[i])) continue;
    // Only the first 256 entries are indices a pixel can hold.
    const auto reachable = colors.begin() + static_cast<std::ptrdiff_t>(
                                                std::min<std::size_t>(colors.size(), kMaxPaletteSize));
    // Starting from base {0, red} with source {0, blue, red}, both used, blue is appended as 2 and
    // red is found at 1, so map[1] = 2 and map[2] = 1. A colour the source lists twice finds its
    // first copy and adds nothing.
    auto found = std::find(colors.begin() + 1, reachable, source[i]);
    if (found == reachable) {
      if (colors.size() >= static_cast<std::size_t>(kMaxPaletteSize)) {
        out.missing.push_back(static_cast<int>(i));
        // Goes on instead of stopping, since a later colour may already be in the full list and
        // still map.
        continue;
      }
      colors.push_back(source[i]);
      found = colors.end() - 1;
    }
    out.merge.map[i] = static_cast<std::uint8_t>(found - colors.begin());
  }
  return out;
}

Result<PaletteMerge> mergeClipboardPalette(const Document& doc,
                                           const std::vector<std::string>& colors,
                                           const std::vector<const Pixels*>& buffers) {
  std::vector<Color> source;
  for (std::size_t i = 0; i < colors.size(); ++i) source.push_back(i == 0 ? 0 : parseColor(colors[i]));
  ColorMerge merged =
      mergeUsedColors(doc.palette ? doc.palette->colors : std::vector<Color>{0}, source, buffers);
  // One colour without room fails the whole merge; its map entry is still 0, so its pixels would
  // turn transparent.
  if (!merged.missing.empty()) return fail("palette is full (255 opaque colors): remove a color first");
  return std::move(merged.merge);
}

Pixels remapPixels(const Pixels& source, int sourceWidth, int sourceHeight, int width, int height,
                   const PaletteMap& map) {
  Pixels out(pixelCount(width, height), 0);
  if (out.empty() || pixelCount(sourceWidth, sourceHeight) == 0) return out;
  const auto w = static_cast<std::size_t>(std::min(sourceWidth, width));
  const auto h = static_cast<std::size_t>(std::min(sourceHeight, height));
  const auto from = static_cast<std::size_t>(sourceWidth);
  const auto to = static_cast<std::size_t>(width);
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t at = y * from + x;
      // Rows are stepped by each buffer's own width, so the overlap keeps its shape when the
      // widths differ.
      if (at < source.size()) out[y * to + x] = map[source[at]];
    }
  return out;
}

}  // namespace dad
