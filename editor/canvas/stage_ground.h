#pragma once
// The stage around the artboard: its ground with a faint square grid, or clear when
// the see-through stage is on, and the cue that a file dragged over the window will
// open on drop.

#include <QPainter>
#include <QRegion>

namespace dad {

inline constexpr int kStageGridStep = 16;

// `ground` is the stage's own colour; the grid is fixed to the view.
void paintStageGround(QPainter& painter, const QRegion& area, const QColor& ground, bool clear);
// Over the whole view.
void paintDropCue(QPainter& painter, const QRect& view);

}  // namespace dad
