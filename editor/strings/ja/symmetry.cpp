/*
 * Adds the Japanese names of the four mirror axes and the symmetry switch.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addSymmetryStrings(TableBuilder& t) {
  t.text("symmetry.mirror.x", "縦軸");
  t.text("symmetry.mirror.y", "横軸");
  // The doubled backslash is a C++ escape; the label shows one.
  t.text("symmetry.mirror.d", "斜め \\");
  t.text("symmetry.mirror.a", "斜め /");
  t.text("symmetry.label", "対称");
  t.text("symmetry.none", "オフ");
}

}  // namespace dad::strings::ja
