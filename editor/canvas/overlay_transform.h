#pragma once
// The geometry-editing frames over the canvas: the free-transform frame (or the move
// tool's dormant frame), the canvas-resize frame with its shades, and the zoom tool's
// marquee. The painter's origin is the canvas's pixel area.

#include <QColor>

#include "editor/state/canvas/navigation_gesture.h"
#include "editor/state/canvas/resize_frame.h"
#include "editor/state/selection/transform_frame.h"

class QPainter;

namespace dad {

void paintTransformFrame(QPainter& p, const TransformFrameView& view);
void paintResizeFrame(QPainter& p, int pixelSize, const ResizeDraft& draft, double canvasW, double canvasH);
// In the painter's coordinates (the stage's, for the navigation overlay).
void paintZoomMarquee(QPainter& p, const MarqueeRect& rect);

}  // namespace dad
