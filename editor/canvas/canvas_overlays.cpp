/*
 * Supplies paintOverlays with an empty body, so it draws nothing.
 */
#include "editor/canvas/canvas_overlays.h"

namespace dad {

void paintOverlays(QPainter&, const CanvasOverlayContext&) {}

}  // namespace dad
