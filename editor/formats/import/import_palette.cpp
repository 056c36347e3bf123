// Collecting colours, choosing the import palette and mapping pixels to it.

#include "editor/formats/import/import_palette.h"

#include <algorithm>
#include <cmath>

#include "editor/formats/import/median_cut.h"

namespace dad {

// `colors` and `counts` run in parallel, and `where` maps a colour to its position in both.
ColorStats collectColorStats(std::span<const RgbaSpan> buffers) {
  ColorStats stats;
  ColorTable where(1024);
  for (RgbaSpan rgba : buffers) {
    const std::size_t pixels = rgba.size() / 4;
    // 0 is no kept colour, as those have alpha above 0, so the first visible pixel of a buffer is
    // always looked up.
    Color previous = 0;
    std::uint32_t previousAt = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
      if (rgba[i * 4 + 3] == 0) continue;
      const Color c = packedAt(rgba, i);
      ++stats.opaquePixels;
      // Pixel art repeats its colours in runs: the last one is the likeliest next.
      if (c != previous) {
        auto [at, fresh] = where.insert(c, static_cast<std::uint32_t>(stats.colors.size()));
        if (fresh) {
          stats.colors.push_back(c);
          stats.counts.push_back(0);
        }
        previous = c;
        // The position is copied, not the pointer: a later insert may grow the table and move its
        // values.
        previousAt = *at;
      }
      ++stats.counts[previousAt];
    }
  }
  return stats;
}

std::vector<Color> collectColors(std::span<const RgbaSpan> buffers) {
  return collectColorStats(buffers).colors;
}

ColorStats imageColorStats(RgbaSpan rgba) { return collectColorStats(std::span<const RgbaSpan>(&rgba, 1)); }

ImportPalette buildImportPalette(std::span<const RgbaSpan> buffers, std::optional<int> quantize) {
  ImportPalette out;
  ColorStats stats = collectColorStats(buffers);
  const int found = static_cast<int>(std::min<std::size_t>(stats.colors.size(), 0x7fffffff));
  std::vector<Color> chosen;
  if (found > kMaxImportColors || (quantize && found > *quantize)) {
    // A target of 0 stands for no reduction allowed, and a `quantize` below 1 ends the same way.
    // With 300 colours, no `quantize` fails with colorCount 300, 400 gives a target of 255, and 16
    // a target of 16.
    const int target = quantize ? std::min(*quantize, kMaxImportColors) : 0;
    if (target < 1) {
      out.colorCount = found;
      return out;
    }
    MedianCutResult cut = medianCut(stats.colors, stats.counts, target);
    out.remap = std::move(cut.map);
    chosen = std::move(cut.palette);
    out.report.push_back({.kind = "quantized", .fromColors = found, .toColors = static_cast<int>(chosen.size())});
  } else {
    chosen = std::move(stats.colors);
  }
  out.palette.push_back(0);
  for (Color c : chosen) {
    // The size before the push is the index of the new colour, so the first chosen one gets 1. A
    // colour chosen twice is not new the second time and adds no entry.
    if (out.toIndex.insert(c, static_cast<std::uint32_t>(out.palette.size())).second) out.palette.push_back(c);
  }
  // One lookup per pixel later on: each collected colour straight to its index.
  if (out.remap) {
    // stats.colors is still whole here: it is moved away only when nothing was reduced, and then
    // `remap` is empty.
    for (std::size_t i = 0; i < stats.colors.size(); ++i) {
      const Color c = stats.colors[i];
      const std::uint32_t* mapped = out.remap->find(c);
      const std::uint32_t* index = out.toIndex.find(mapped ? *mapped : c);
      out.pixelIndex.set(c, index ? *index : 0);
    }
  } else {
    // Without a reduction the collected colours are the chosen ones, so the same table serves
    // both.
    out.pixelIndex = out.toIndex;
  }
  out.ok = true;
  return out;
}

Pixels rgbaToIndices(RgbaSpan rgba, std::size_t pixelCount, const ImportPalette& palette) {
  // Starts as all transparent, so pixels past the end of a short buffer stay 0; bytes beyond
  // pixelCount are ignored.
  Pixels out(pixelCount, 0);
  const std::size_t n = std::min(pixelCount, rgba.size() / 4);
  Color previous = 0;
  std::uint8_t previousIndex = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (rgba[i * 4 + 3] == 0) continue;
    const Color c = packedAt(rgba, i);
    // A run of one colour costs a single lookup. Starting from 0 is sound because no visible pixel
    // packs to 0.
    if (c != previous) {
      previous = c;
      const std::uint32_t* index = palette.pixelIndex.find(c);
      if (!index) {
        // A colour the palette was not built from: remap, then the palette's own index.
        const std::uint32_t* mapped = palette.remap ? palette.remap->find(c) : nullptr;
        index = palette.toIndex.find(mapped ? *mapped : c);
      }
      previousIndex = static_cast<std::uint8_t>(index ? *index : 0);
    }
    out[i] = previousIndex;
  }
  return out;
}

double clampImportOpacity(double opacity, const std::string& layerName, ImportReport& report) {
  // Tested first because comparisons with NaN are false: it would pass the check below and come
  // out of std::min unchanged.
  if (std::isnan(opacity)) return 1;
  if (opacity < 0.1) {
    report.push_back({.kind = "clampedOpacity", .name = layerName, .from = opacity});
    return 0.1;
  }
  return std::min(opacity, 1.0);
}

}  // namespace dad
