#pragma once
// The accessible side of a painted swatch area: one child per swatch, named by its
// title, so a screen reader and the end-to-end tests find a colour by its name.

class QWidget;

namespace dad {

// Installs the factory that gives every SwatchArea this interface; once is enough.
void useSwatchAccessible();
// Tells assistive technology that the area's swatches changed.
void swatchesChanged(QWidget* area);

}  // namespace dad
