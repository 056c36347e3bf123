/*
 * Registers the English text of the transform fields and of the palette and properties tabs.
 * Several hints spell out the input syntax of the number fields, so they have to change together
 * with whatever reads those fields.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPropsStrings(TableBuilder& t) {
  t.text("props.title", "Transform");
  t.text("props.tabPalette", "Palette");
  t.text("props.tabProperties", "Properties");
  t.text("props.tabsAria", "Palette or properties");
  t.text("props.tabPaletteHint", "Show the palette");
  t.text("props.tabPropertiesHint", "Show the properties of the current target");
  t.text("props.x", "X");
  t.text("props.y", "Y");
  t.text("props.w", "W");
  t.text("props.h", "H");
  t.text("props.angle", "∠");
  t.text("props.lockRatio", "Lock aspect ratio");
  t.text("props.groupPosition", "Position");
  t.text("props.groupSize", "Size");
  t.text("props.groupRotation", "Rotation");
  t.text("props.exprHint", "+10 / -3 / *2 for relative, 150% for ratio");
  t.text("props.exprHelp", "Input syntax");
  t.text("props.sizeHint", "+10 / *2 for relative, 150% is relative to the original");
  // The percentage here is taken from the current size, while props.sizeHint takes it from the
  // original, so the hints are not interchangeable. On a float now 40 wide, 150% means 60 whatever
  // its original width was.
  t.text("props.floatSizeHint",
         "Type to scale (commits the float and starts a transform), 150% of the current size");
  t.text("props.skewedHint",
         "Width, height and angle are read-only on a distorted frame (averaged)");
  t.text("props.armedSizeHint",
         "Type to scale (starts a transform session), 150% of the current size");
  t.text("props.angleStartHint", "Type to rotate (starts a transform session)");
}

}  // namespace dad::strings::en
