/*
 * Registers the fixed labels of the outline settings, from the switch to shape and place.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addOutlineStrings(TableBuilder& t) {
  t.text("outline.title", "Outline");
  t.text("outline.on", "On");
  t.text("outline.off", "Off");
  t.text("outline.color", "Color");
  t.text("outline.width", "Width");
  t.text("outline.shape", "Shape");
  t.text("outline.place", "Place");
  // Diagonals count among 8 neighbors, so one pixel grown twice fills 5×5 = 25 pixels. The
  // 4-neighbor shape below skips them and reaches 13, a diamond.
  t.text("outline.shape.square", "Square (8-neighbor, grows as a square)");
  t.text("outline.shape.circle", "Round (4-neighbor, grows as a diamond)");
  t.text("outline.shape.horizontal", "Horizontal only");
  t.text("outline.shape.vertical", "Vertical only");
  t.text("outline.place.outside", "Outside");
  t.text("outline.place.inside", "Inside");
  t.text("outline.place.both", "Both");
}

}  // namespace dad::strings::en
