#pragma once
// The text tool's draft, one for the whole window: the options bar and the canvas's text
// box both edit it, the canvas previews it, and a stamp draws exactly what was previewed.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/raster/raster_point.h"
#include "editor/state/tools/tool_operations.h"

namespace dad {

inline TextStamp initialTextDraft() { return {"", "k5x7", 1, 0, std::nullopt}; }

struct TextPreview {
  std::vector<PixelPoint> points;    // relative to the text block's top-left cell
  int width = 0;                     // the block in document pixels
  int height = 0;
  std::vector<std::string> missing;  // characters the font lacks, first use first, as UTF-8
  // The cells the points reach (a glyph may draw past its advance); empty without points.
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
};

// The draft laid out with missing characters drawn as boxes; none for an empty text or
// an unknown font.
std::optional<TextPreview> textPreviewOf(const TextStamp& draft);

}  // namespace dad
