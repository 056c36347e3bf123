/*
 * Registers the English labels and hints for a path's two switches, smoothing through its points
 * and closing the loop.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPathStrings(TableBuilder& t) {
  t.text("path.smooth", "Smooth");
  t.text("path.smoothHint", "Curve the path through its points (off: straight segments)");
  t.text("path.closed", "Closed");
  t.text("path.closedHint", "Close the loop: the path returns from the last point to the first");
}

}  // namespace dad::strings::en
