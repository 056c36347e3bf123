#pragma once
// Icons drawn cell by cell rather than taken from the icon set.

#include <QColor>
#include <QIcon>

namespace dad {

// The gradient tool's glyph in the colour, centred in a square icon of `size` pixels.
QIcon gradientIcon(const QColor& color, int size);

}  // namespace dad
