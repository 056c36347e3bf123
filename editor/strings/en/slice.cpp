/*
 * Registers the English text for slices: creating them from a selection, renaming, exporting, and
 * showing their frames on the canvas.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addSliceStrings(TableBuilder& t) {
  t.text("slice.title", "Slices");
  t.text("slice.createFromSelection", "Create slice from selection");
  t.text("slice.rename", "Rename");
  t.text("slice.renameHint", "Double-click to rename");
  t.text("slice.exportAll", "Export all…");
  t.text("slice.exportOne", "Export this slice…");
  // This and the next entry name the two states of one export flag; switched off, a slice still
  // exists as metadata but yields no PNG.
  t.text("slice.flagOn", "Exported");
  t.text("slice.flagOff", "Metadata only (no PNG)");
  t.text("slice.offCanvas", "Off canvas — nothing to export");
  t.text("slice.noExportTargets", "No slice is marked for export");
  t.text("slice.noSelection", "Select an area first to make a slice");
  t.text("slice.geometryHint", "Drag or type to change");
  t.text("slice.overlayHide", "Hide slice frames and labels");
  t.text("slice.overlayShow", "Show slice frames and labels");
}

}  // namespace dad::strings::en
