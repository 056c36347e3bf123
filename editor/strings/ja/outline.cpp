/*
 * Registers the Japanese labels for the outline's switch, colour, width, shape and position.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addOutlineStrings(TableBuilder& t) {
  t.text("outline.title", "アウトライン");
  t.text("outline.on", "オン");
  t.text("outline.off", "オフ");
  t.text("outline.color", "色");
  t.text("outline.width", "太さ");
  t.text("outline.shape", "形");
  t.text("outline.place", "位置");
  // Square grows over 8 neighbours, diagonals included; circle uses only the 4 edge neighbours,
  // which is why its text speaks of a diamond.
  t.text("outline.shape.square", "四角（8 近傍、四角く広がる）");
  t.text("outline.shape.circle", "丸（4 近傍、ひし形に広がる）");
  t.text("outline.shape.horizontal", "横方向のみ");
  t.text("outline.shape.vertical", "縦方向のみ");
  t.text("outline.place.outside", "外側");
  t.text("outline.place.inside", "内側");
  t.text("outline.place.both", "両側");
}

}  // namespace dad::strings::ja
