#pragma once
// The slice export prompt: how many PNG files the marked slices make (or the name
// collision that stops them), the scale to write them at, the slices left out for lying
// off the canvas, and Choose Folder beside Cancel, which has the focus.

#include <functional>
#include <memory>

#include "editor/core/model/document.h"
#include "editor/state/window_text.h"

class QWidget;

namespace dad {

class ScrimDialog;

struct SliceExportProps {
  std::shared_ptr<const Document> doc;
  int scale = 1;                            // pressed when the prompt opens
  std::function<void(int scale)> onScale;   // each change of the scale
  std::function<void(int scale)> onExport;  // after the prompt closed
};

ScrimDialog* openSliceExportPrompt(QWidget* window, const WindowText& text, SliceExportProps props);

}  // namespace dad
