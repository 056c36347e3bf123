/*
 * Adds the Japanese labels and drag hints for resizing the side panel and the timeline, all as
 * fixed strings.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addAppStrings(TableBuilder& t) {
  t.text("app.panelResizeAria", "サイドパネルの幅を変更");
  t.text("app.panelResizeHint", "ドラッグでパネルの幅を変更");
  t.text("app.timelineResizeAria", "タイムラインの高さを変更");
  t.text("app.timelineResizeHint", "ドラッグでタイムラインの高さを変更 · ダブルクリックで元に戻す");
}

}  // namespace dad::strings::ja
