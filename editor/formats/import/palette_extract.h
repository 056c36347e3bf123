#pragma once
// A palette taken from a picture: its colours, or their median cut, dark to light.

#include <string>
#include <vector>

#include "editor/formats/import/import_palette.h"

namespace dad {

// 0.2126 R + 0.7152 G + 0.0722 B on 0..255 channels, no gamma.
double luminance(Color c);

// floor(n) kept within 1..255 colours, as colour texts sorted by luminance.
std::vector<std::string> extractPalette(const ColorStats& stats, double n);

}  // namespace dad
