#pragma once
// The small line glyphs of a layer row's controls (eye, lock, fold), drawn in the
// text colour; the layer panel's buttons and the timeline's name column share them.

#include <QColor>
#include <QPointF>

class QPainter;

namespace dad {

enum class RowGlyph { Eye, EyeOff, Solo, Lock, Unlock, FoldOpen, FoldClosed };

// Centred on `c`; the off states (a hidden eye, an open lock) are drawn faint.
void paintRowGlyph(QPainter& p, RowGlyph glyph, QPointF c, QColor ink);

}  // namespace dad
