/*
 * Registers the Japanese text for document tabs. Entries with a variable part use format
 * templates, where {1} is the first argument, unlike the zero-based argText index.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addTabStrings(TableBuilder& t) {
  t.text("tab.close", "閉じる");
  t.text("tab.closeOthers", "ほかのタブを閉じる");
  t.text("tab.closeRight", "右側のタブを閉じる");
  t.text("tab.openFloat", "フロートで開く");
  t.text("tab.listAria", "開いているファイル");
  t.format("tab.dragHint", 1, "{1}（下にドラッグでフロート）");
  t.text("tab.renameAria", "タブの名前を変更");
  t.text("tab.dirtyAria", "未保存の変更あり");
  t.format("tab.closeTabAria", 1, "{1} を閉じる");
}

}  // namespace dad::strings::ja
