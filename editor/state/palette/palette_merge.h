#pragma once
// Bringing pixels from another palette into a document's: the colours the pixels use
// are found in the document's palette or appended to it, and the pixels are rewritten
// through the resulting index map. Pastes and part imports both go through here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/core/model/document.h"
#include "editor/core/values/result.h"

namespace dad {

// Source index -> document index, for every index a pixel can hold.
using PaletteMap = std::array<std::uint8_t, 256>;

struct PaletteMerge {
  PaletteMap map{};  // unused and transparent indices stay 0
  std::vector<Color> colorsAfter;
};

struct ColorMerge {
  PaletteMerge merge;
  std::vector<int> missing;  // used source indices that found no room, in order
};

// "transparent" for index 0, the colour text for the others.
std::vector<std::string> paletteHexList(const Document& doc);

// Every source index some buffer uses, from 1 up to the source list's end (at most
// 256): alpha 0 maps to 0; any other colour to the first entry from 1 on of the grown
// base list with exactly that colour, appended while the list holds fewer than 256.
ColorMerge mergeUsedColors(const std::vector<Color>& base, const std::vector<Color>& source,
                           const std::vector<const Pixels*>& buffers);

// The merge of copied colour texts into the document's palette, or "palette is full
// (255 opaque colors): remove a color first".
Result<PaletteMerge> mergeClipboardPalette(const Document& doc,
                                           const std::vector<std::string>& colors,
                                           const std::vector<const Pixels*>& buffers);

// A width x height buffer holding the source's top-left overlap through the map, 0
// elsewhere; a source buffer short of its size reads as 0 past its end.
Pixels remapPixels(const Pixels& source, int sourceWidth, int sourceHeight, int width, int height,
                   const PaletteMap& map);

}  // namespace dad
