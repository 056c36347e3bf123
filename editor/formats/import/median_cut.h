#pragma once
// Median cut: a list of colours reduced to at most n, each colour mapped to the
// count-weighted mean of the box it ends up in.

#include <cstdint>
#include <span>
#include <vector>

#include "editor/formats/import/color_table.h"

namespace dad {

struct WidestChannel {
  int channel = 0;  // 0 red, 1 green, 2 blue, 3 alpha
  int extent = 0;   // largest minus smallest value; 0 for an empty box
};

// The first of red, green, blue and alpha with the largest spread.
WidestChannel widestChannel(std::span<const Color> box);

struct MedianCutResult {
  ColorTable map;               // every input colour -> its chosen colour
  std::vector<Color> palette;   // the chosen colours, each once
};

// `counts` are pixels per colour, index-aligned; missing entries count 1.
MedianCutResult medianCut(std::span<const Color> colors, std::span<const std::uint32_t> counts, int n);

}  // namespace dad
