#pragma once
// The size badge beside a dragged selection or floating pixels: the size, and the
// offset from where floating pixels were lifted, in a small dark label that never
// takes the pointer.

#include <QPainter>
#include <QRectF>

#include "editor/state/canvas/size_badge.h"

namespace dad {

// `anchor` and `viewport` in the painter's coordinates; answers where the badge went.
QRectF paintSizeBadge(QPainter& painter, const QRectF& anchor, const BadgeText& text, const QRectF& viewport,
                    double opacity);

}  // namespace dad
