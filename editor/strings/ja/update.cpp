/*
 * Adds the Japanese texts for the update states, failures and buttons, fixed ones except for the
 * line that names the version.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::ja {

void addUpdateStrings(TableBuilder& t) {
  t.text("update.title", "アップデート");
  t.text("update.checking", "アップデートを確認しています…");
  t.text("update.upToDate", "最新のバージョンです。");
  t.text("update.unreachable",
         "アップデートサービスに接続できませんでした。接続を確認して、あとでもう一度お試しください。");
  t.text("update.noService", "このビルドにはアップデートサービスがありません（リリース鍵なしでビルドされています）。");
  // The version replaces {1}. Pass it as a text: as a number, 1.10 would print as 1.1.
  t.format("update.available", 1, "バージョン {1} が利用できます。");
  t.text("update.notes", "新機能");
  t.text("update.downloading", "ダウンロード中…");
  t.text("update.installing", "インストール中…");
  t.text("update.readyToRestart", "インストールしました。再起動すると新しいバージョンになります。");
  t.text("update.failed", "アップデートに失敗しました。");
  t.text("update.install", "インストール");
  t.text("update.restart", "再起動");
  t.text("update.later", "あとで");
  t.text("update.close", "閉じる");
}

}  // namespace dad::strings::ja
