#pragma once
// The canvas's hook for what is drawn over the pixels and the canvas's own marks:
// guides, iso helpers, transform handles and the other editing overlays. The canvas
// calls paintOverlays last in every paint pass, with the painter in stage coordinates
// (no transform) and clipped to the exposed area.

#include <QRect>

#include "editor/state/canvas_input.h"
#include "editor/state/canvas_mapping.h"

class QPainter;

namespace dad {

class EditingState;

struct CanvasOverlayContext {
  const CanvasMapping& mapping;
  EditingState& state;
  const CanvasInput& input;  // the gestures in progress
  QRect exposed;             // stage coordinates
  double antsPhase = 0;      // 0..8, advancing while something marches
};

void paintOverlays(QPainter& painter, const CanvasOverlayContext& context);

}  // namespace dad
