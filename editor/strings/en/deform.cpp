/*
 * Adds the deformer list's texts: the kinds, the actions on an entry and their hints.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addDeformStrings(TableBuilder& t) {
  t.text("deform.title", "Deformers");
  t.text("deform.kindRotate", "Rotate");
  t.text("deform.kindBezier", "Bézier");
  t.text("deform.kindFreeTransform", "Free Transform");
  t.text("deform.openSession", "Open in session");
  t.text("deform.openSessionHint", "Open in session (adjust before baking)");
  // Gives the reason a Rotate entry cannot use deform.openSession, unlike a command that merely
  // lacks a hint.
  t.text("deform.rotateNoSession", "Rotate deformers cannot be edited in a session");
  t.text("deform.apply", "Apply to active layer");
  t.text("deform.renameHint", "Double-click to rename");
}

}  // namespace dad::strings::en
