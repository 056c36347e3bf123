/*
 * Registers the Japanese labels for tiled display: which layers are repeated around the canvas,
 * and which edges join. The x axis connects left to right and the y axis connects top to bottom.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addTileStrings(TableBuilder& t) {
  t.text("tile.label", "タイル");
  t.text("tile.scopeAria", "周囲に映す元");
  t.text("tile.scopeAll", "すべて");
  t.text("tile.scopeAllTitle", "表示中の全レイヤーの合成をタイル表示");
  t.text("tile.scopeGroup", "グループ");
  t.text("tile.scopeGroupTitle", "アクティブレイヤーのグループだけをタイル表示");
  t.text("tile.scopeLayer", "レイヤー");
  t.text("tile.scopeLayerTitle", "アクティブレイヤーだけをタイル表示");
  t.text("tile.axis.x", "横につなげる（左端と右端がつながります）");
  t.text("tile.axis.y", "縦につなげる（上端と下端がつながります）");
}

}  // namespace dad::strings::ja
