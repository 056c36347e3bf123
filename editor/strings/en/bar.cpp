/*
 * Adds the mode names for the bar; two read differently from their keys, modeResize as Canvas Size
 * and modeFrameOrder as Layer Order.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addBarStrings(TableBuilder& t) {
  t.text("bar.modeFreeTransform", "Free Transform");
  t.text("bar.modeMesh", "Mesh");
  t.text("bar.modeBezierMesh", "Bézier Mesh");
  t.text("bar.modePuppet", "Puppet");
  t.text("bar.modeUnderlay", "Underlay");
  t.text("bar.modeWave", "Wave");
  t.text("bar.modePath", "Path");
  t.text("bar.modeResize", "Canvas Size");
  t.text("bar.modeFrameOrder", "Layer Order");
}

}  // namespace dad::strings::en
