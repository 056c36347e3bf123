/*
 * Adds the Japanese error messages for terrain tile input, each filled from numbered placeholders.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addTerrainErrorStrings(TableBuilder& t) {
  // An even size is required because each quarter piece is half a tile wide: 16 splits into 8, but
  // 15 would need 7.5.
  t.format("terrainError.oddTile", 1,
           "タイルサイズは偶数にしてください（{1}px） — 4 分割の 1 片はタイルの半分です");
  // {1} is the minimum allowed here, whereas in oddTile it is the rejected size.
  t.format("terrainError.smallTile", 1, "タイルサイズは {1}px 以上にしてください");
  t.format("terrainError.unknownBase", 1, "ベースレイヤーがもうありません: {1}");
  t.format("terrainError.baseNotImage", 1, "ベースは通常のレイヤーにしてください（「{1}」は使えません）");
  t.format("terrainError.baseOffCanvas", 2, "{1}x{2} のベースブロックがキャンバスに収まっていません");
}

}  // namespace dad::strings::ja
