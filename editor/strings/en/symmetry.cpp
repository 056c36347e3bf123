/*
 * Registers the English names of the symmetry axes and of the off state.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addSymmetryStrings(TableBuilder& t) {
  // Flipping x swaps left and right, so the mirror line itself is vertical; mirror.y is the
  // converse.
  t.text("symmetry.mirror.x", "Vertical Axis");
  t.text("symmetry.mirror.y", "Horizontal Axis");
  t.text("symmetry.mirror.d", "Diagonal \\");
  t.text("symmetry.mirror.a", "Diagonal /");
  t.text("symmetry.label", "Symmetry");
  t.text("symmetry.none", "Off");
}

}  // namespace dad::strings::en
