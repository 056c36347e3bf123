/*
 * Registers the English reasons for refused edits, many of which also name the step that clears
 * the way. Entries that quote a layer, tag, instance or symbol take its name as their only
 * argument.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addOpErrorStrings(TableBuilder& t) {
  t.format("opError.layerLocked", 1, "Layer \"{1}\" is locked — click the padlock to unlock it");
  t.format("opError.layerLockedByGroup", 1, "Layer \"{1}\" is locked by its parent group");
  t.text("opError.tweenDerived", "Tween-derived cels are locked — bake the span first");
  t.text("opError.placementLocked",
         "Instances cannot be drawn on — draw inside the symbol, or bake it first");
  t.format("opError.tagSplit", 1, "This move would split tag \"{1}\" — drop the block outside it");
  t.format("opError.placementChange", 1, "This would change what the instance \"{1}\" shows — bake it first");
  t.text("opError.tweenSpanChange", "This would change a tween span's frame sequence — bake the span first");
  // The number comes in as an argument, so the text need not change with the palette limit. It
  // speaks of opaque colors only.
  t.format("opError.paletteFull", 1, "The palette is full ({1} opaque colors) — remove a color first");
  t.format("opError.pasteIntoGroup", 1, "Cannot paste into a group: {1}");
  t.text("opError.insidePart", "This is not available inside a symbol — leave the symbol first");
  t.format("opError.partNameTaken", 1, "A symbol named “{1}” already exists");
}

}  // namespace dad::strings::en
