/*
 * Adds the messages for an autotile base that is missing, off the canvas, not 2:3 or of odd tile
 * size.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addAutotileErrorStrings(TableBuilder& t) {
  t.format("autotileError.unknownSlice", 1, "No such slice: {1}");
  t.format("autotileError.sliceOffCanvas", 1,
           "Slice \"{1}\" hangs off the canvas — the whole 2:3 block has to be inside it");
  t.format("autotileError.ratio", 2, "The base has to be 2:3 (it is {1}×{2})");
  // A 15px tile would need quadrants of 7.5px, which whole pixels cannot give.
  t.format("autotileError.oddTile", 1,
           "The tile size is odd ({1}px) — a quadrant is t/2, so it has to be even");
}

}  // namespace dad::strings::en
