/*
 * Registers the English messages for an unusable terrain base or tile size. Placeholders count
 * from 1, so baseOffCanvas with 32 and 48 starts "The 32x48 base block".
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addTerrainErrorStrings(TableBuilder& t) {
  // An odd size has no whole half: 15 would need quadrants of 7.5 pixels.
  t.format("terrainError.oddTile", 1, "The tile size must be even ({1}px) — a quadrant is half a tile");
  t.format("terrainError.smallTile", 1, "The tile size must be at least {1}px");
  t.format("terrainError.unknownBase", 1, "The base layer no longer exists: {1}");
  t.format("terrainError.baseNotImage", 1, "The base must be an ordinary layer (\"{1}\" cannot be one)");
  t.format("terrainError.baseOffCanvas", 2, "The {1}x{2} base block is not fully on the canvas");
}

}  // namespace dad::strings::en
