#pragma once
// What the slice export prompt says before any file is chosen: the slices marked for
// export measured at scale 1, the collision that rules the export out, the slices left
// out for lying off the canvas, and the scales offered.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/window_text.h"

namespace dad {

struct SliceExportPrompt {
  std::string body;                    // the file count, or the collision
  std::optional<std::string> skipped;  // the off-canvas slices' line
  bool offerExport = false;            // false on a collision
};
SliceExportPrompt sliceExportPrompt(const Document& doc, const WindowText& text);

// One button per export scale: its value and "{n}x".
struct SliceScaleChoice {
  int scale = 1;
  std::string label;
};
std::vector<SliceScaleChoice> sliceScaleChoices();

}  // namespace dad
