/*
 * Registers the English text for saving, renaming and loading selections.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addSelStrings(TableBuilder& t) {
  t.text("sel.title", "Selections");
  t.text("sel.save", "Save selection");
  t.text("sel.saveHint", "Name and keep the current selection");
  t.text("sel.noSelection", "Nothing is selected");
  t.text("sel.rename", "Rename");
  t.text("sel.renameHint", "Double-click to rename");
  // Packs the modifier keys for three of the load modes into one hint, while the four labels below
  // name one mode each; a change of modifiers has to be repeated here.
  t.text("sel.load", "Load (⇧ add · ⌥ subtract · ⇧⌥ intersect)");
  t.text("sel.loadReplace", "Load");
  t.text("sel.loadAdd", "Add to selection");
  t.text("sel.loadSubtract", "Subtract from selection");
  t.text("sel.loadIntersect", "Intersect with selection");
  t.text("sel.stale", "Does not fit the canvas any more");
}

}  // namespace dad::strings::en
