#pragma once
// Plain frame and region renders for the PNG exports, and the plan of the slice
// PNGs: which slices are written, under which file names, with which rectangles.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The part of the rectangle on a width x height canvas; nullopt when nothing is left.
std::optional<PixelRect> clampRectToCanvas(const PixelRect& rect, int width, int height);

struct RenderedImage {
  int width = 0;
  int height = 0;
  Pixels rgba;  // width x height x 4, straight alpha
};

// The frame composited without layer opacity, cut to `rect` and enlarged by the
// integer `scale` (nearest neighbour). Pixels outside the canvas are transparent.
RenderedImage renderRegion(const Document& doc, const std::string& frameId, const PixelRect& rect,
                           int scale = 1);
RenderedImage renderFrame(const Document& doc, const std::string& frameId, int scale = 1);

// `pixels` RGBA pixels from `src` into `out`, each repeated `scale` times side by side.
void scalePixelRow(std::uint8_t* out, const std::uint8_t* src, std::size_t pixels, int scale);

struct SlicePngItem {
  Slice slice;
  std::string filename;
  PixelRect rect;
  friend bool operator==(const SlicePngItem&, const SlicePngItem&) = default;
};

struct SlicePngPlan {
  std::vector<SlicePngItem> items;
  std::vector<std::string> skipped;      // slice names wholly outside the canvas
  std::optional<std::string> collision;  // "{first} / {second} → {file}"; nothing planned
};

SlicePngPlan planSlicePngs(const Document& doc);

}  // namespace dad
