#pragma once
// Whole-buffer operations on RGBA pixels: nearest-neighbour resampling and
// source-over compositing of one buffer onto another.

#include <cstdint>
#include <span>

#include "editor/core/raster/indexed_image.h"

namespace dad {

// A true-colour picture: width x height x 4 bytes, straight alpha, row by row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  Pixels rgba;
};

// Each destination pixel takes the source pixel under its centre.
Pixels resampleNearest(std::span<const std::uint8_t> rgba, int width, int height, int newWidth, int newHeight);

// The source blended over the destination in place, pixel by pixel (equal sizes).
void compositeOver(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source);

}  // namespace dad
