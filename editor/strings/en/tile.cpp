/*
 * Registers the English text for tiling: which layers the neighbour copies come from and which
 * axes wrap.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addTileStrings(TableBuilder& t) {
  t.text("tile.label", "Tile");
  t.text("tile.scopeAria", "Neighbour copy source");
  t.text("tile.scopeAll", "All");
  t.text("tile.scopeAllTitle", "Tile the composite of all visible layers");
  t.text("tile.scopeGroup", "Group");
  t.text("tile.scopeGroupTitle", "Tile only the active layer's group");
  t.text("tile.scopeLayer", "Layer");
  t.text("tile.scopeLayerTitle", "Tile only the active layer");
  // The suffix is the direction of wrapping, not of the seam: x joins the left and right edges, so
  // its seam runs vertically.
  t.text("tile.axis.x", "Wrap horizontally (left edge joins the right)");
  t.text("tile.axis.y", "Wrap vertically (top edge joins the bottom)");
}

}  // namespace dad::strings::en
