/*
 * Adds the Japanese messages for a base block that cannot be expanded into autotiles.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addAutotileErrorStrings(TableBuilder& t) {
  t.format("autotileError.unknownSlice", 1, "スライスがありません: {1}");
  t.format("autotileError.sliceOffCanvas", 1,
           "スライス「{1}」がキャンバスからはみ出しています — 2:3 のブロック全体が中に収まる必要があります");
  // The arguments are the actual width and height: 32×48 would satisfy 2:3, 32×32 would not.
  t.format("autotileError.ratio", 2, "ベースは 2:3 にしてください（現在 {1}×{2}）");
  // Here t is the tile size: 16 gives quarters of 8px, while 15 would give 7.5.
  t.format("autotileError.oddTile", 1,
           "タイルサイズが奇数です（{1}px） — 4 分割の 1 片は t/2 なので偶数にしてください");
}

}  // namespace dad::strings::ja
