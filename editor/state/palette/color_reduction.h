#pragma once
// The colours of an RGBA picture and their median-cut reduction, for importing a
// picture as a layer into a palette with few free slots. Both are the import's own
// (editor/formats/import); this keeps the shape the layer actions use.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/formats/import/import_palette.h"  // collectColors

namespace dad {

struct MedianCut {
  std::unordered_map<Color, Color> map;  // every input colour to its box's colour
  std::vector<Color> palette;            // the distinct box colours, first box first
};

// Splits the colours into at most n boxes along their widest channel, by pixel count;
// a box's colour is the count-weighted mean (alpha at least 1). counts[i] belongs to
// colors[i]; a missing count counts 1.
MedianCut medianCut(const std::vector<Color>& colors, const std::vector<std::int64_t>& counts,
                    int n);

}  // namespace dad
