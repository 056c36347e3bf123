/*
 * Supplies the English wording for making, naming, placing and leaving symbols, adding it to the
 * table builder it is given.
 */
#include <string>

#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPartStrings(TableBuilder& t) {
  t.text("part.breadcrumbAria", "Symbol path");
  t.fn("part.leaveTo", 1, [](Args a) { return std::string("Back to “") + argText(a, 0) + "”"; });
  t.text("part.leaveHint", "Leave the symbol");
  t.text("part.makeAria", "Symbol name");
  t.text("part.makeTitle", "Make Symbol");
  // Argument 0 counts layers and argument 1 counts frames, each with its own singular and plural
  // noun, so 1 and 4 read "1 layer × 4 frames become a symbol; …".
  t.fn("part.makeBody", 2, [](Args a) {
    return counted(a, 0, "layer", "layers") + " × " + counted(a, 1, "frame", "frames") +
           " become a symbol; an instance layer takes their place.";
  });
  t.text("part.makeConfirm", "Make Symbol");
  t.text("part.nameLabel", "Name");
  t.text("part.defaultWord", "symbol");
  t.text("part.placeTitle", "Add Instance Layer");
  t.text("part.placeConfirm", "Add");
  t.text("part.listAria", "Symbols");
  t.text("part.usesNone", "unused");
  t.text("part.usesLabel", "uses");
  t.text("part.placeCycle", "Would contain itself");
}

}  // namespace dad::strings::en
