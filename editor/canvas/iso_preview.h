#pragma once
// The iso-shape tool's live preview: the solid the drag describes, checked as the draw
// operation checks it, each point filled in the colour of its face.

#include <optional>
#include <string>

#include "editor/core/values/js_value.h"
#include "editor/state/canvas/canvas_input.h"
#include "editor/state/canvas/canvas_mapping.h"

class QColor;
class QPainter;

namespace dad {

struct IsoPreviewColors {
  // Top, left and right faces; none draws the wire frame.
  std::optional<std::string> top, left, right;
  std::optional<std::string> edges;  // only over faces
};

class EditingState;
// The faces of the ramp holding the current colour, and the edges when the tool
// draws them.
IsoPreviewColors isoPreviewColorsFor(EditingState& state);

// The draw operation's parameters for the solid.
Json isoShapeParams(const IsoSolidDraw& solid);

// Nothing for a solid the operation would refuse; points off the document are skipped.
void paintIsoPreview(QPainter& painter, const CanvasMapping& m, const IsoSolidDraw& solid,
                     const IsoPreviewColors& colors, const QColor& current);

}  // namespace dad
