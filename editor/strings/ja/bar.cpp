/*
 * Adds the Japanese names of the editing modes, from free transform and mesh to canvas size and
 * layer order, as fixed strings.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addBarStrings(TableBuilder& t) {
  t.text("bar.modeFreeTransform", "自由変形");
  t.text("bar.modeMesh", "メッシュ");
  t.text("bar.modeBezierMesh", "ベジェメッシュ");
  t.text("bar.modePuppet", "パペット");
  t.text("bar.modeUnderlay", "下絵");
  t.text("bar.modeWave", "波");
  t.text("bar.modePath", "パス");
  t.text("bar.modeResize", "キャンバスサイズ");
  t.text("bar.modeFrameOrder", "レイヤー順");
}

}  // namespace dad::strings::ja
