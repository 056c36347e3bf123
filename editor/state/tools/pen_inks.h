#pragma once
// The colours one pen or eraser sample writes: the index of the drawing colour or of
// the colour brush's cells, and the pen's inks (dither, shade, blend) that choose the
// index pixel by pixel. Colours are found in the palette or added to it at once.

#include <array>
#include <optional>
#include <vector>

#include "editor/core/colour/dither.h"
#include "editor/core/colour/palette_types.h"
#include "editor/core/model/document.h"
#include "editor/core/raster/brush.h"
#include "editor/state/tools/pen_stroke.h"

namespace dad {

enum class SampleInk { Solid, Dither, Shade, Blend };

// A ramp as the shade ink walks it.
struct ShadeRamp {
  std::vector<int> indices;
  std::array<int, 256> positionOf{};  // the first position of each index, -1 when absent
  int step = 1;                       // the step toward lighter
};

struct SampleColors {
  SampleInk ink = SampleInk::Solid;
  int index = 0;                  // the base index
  std::vector<int> brushIndices;  // a colour brush's index per brush offset
  DitherTile tile;
  std::optional<int> second;  // the dither's other index; none leaves those pixels
  ShadeRamp ramp;
  bool toLight = false;
  Color blend = 0;
  std::array<int, 256> blendIndexOf{};  // by old index: -2 not yet made, -1 palette full
};

// What the sample draws with, or nothing when a colour it needs does not fit into a
// full palette (the sample then draws nothing). `colorBrush`: the offsets carry colours.
std::optional<SampleColors> sampleColors(Document& doc, const StrokeContext& ctx,
                                         const BrushOffsets& offsets, bool erase, bool alt,
                                         bool colorBrush);

// The index to write over `old` at canvas pixel (x, y) from base index `base`, or
// nothing to leave the pixel. `changed`: the stroke already changed this pixel.
std::optional<int> inkedIndex(SampleColors& colors, InkNotes& notes, Palette& palette, int base,
                              int old, int x, int y, bool changed);

}  // namespace dad
