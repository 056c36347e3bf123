/*
 * Adds the Japanese texts of the agent panel, covering setup problems, model choice, message
 * input, attachments and the notes on undo. Most are fixed strings; the path errors and the count
 * of hidden text take one argument through format, and the default model label is put together by
 * a function.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addAgentStrings(TableBuilder& t) {
  t.text("agent.title", "AIエージェント");
  t.text("agent.emptyDesc", "開いている絵への操作を、ふだんのことばで頼めます。");
  t.text("agent.exampleDarken", "全フレームでパレットを一段暗くして");
  t.text("agent.exampleLayers", "体のパーツごとにレイヤーを分けて整理して");
  t.text("agent.exampleExport", "このフォルダの .quv をすべて PNG に書き出して");
  t.text("agent.promise", "操作はこのエディタの中だけです。すべての変更は ⌘Z で取り消せます。");
  t.text("agent.enginePick", "エージェントを選ぶ");
  t.text("agent.nocliTitle", "Claude Code が見つかりません");
  // The pieces are joined as they stand, and one break falls inside the word 利用料. A space or line
  // break added there would show up in the middle of the word.
  t.text(
      "agent.nocliDesc",
      "このパネルは、ターミナルで動くコマンドライン版（CLI）の Claude Code を使います — Claude "
      "のデスクトップアプリとは別物です。まだ入れていなければ下のコマンドでインストールできます（利"
      "用料はお使いの Claude "
      "のプランに含まれます）。インストール済みなら、もう一度検出するかパスを指定してください。");
  t.text("agent.codexNocliTitle", "Codex が見つかりません");
  t.text(
      "agent.codexNocliDesc",
      "このパネルは、ターミナルで動くコマンドライン版（CLI）の Codex を使います — ChatGPT "
      "のデスクトップアプリとは別物です。まだ入れていなければ下のコマンドでインストールできます（利"
      "用料はお使いの ChatGPT "
      "のプランに含まれます）。インストール済みなら、もう一度検出するかパスを指定してください。");
  // This and the next two entries tell apart three failures of a configured path: nothing there, a
  // folder, and a file that cannot be run. Each puts the path itself in {1}.
  t.format("agent.pathMissing", 1, "{1} には何もありません — パスを確かめるか、もう一度検出してください。");
  t.format("agent.pathFolder", 1, "{1} はフォルダーで、プログラムではありません — プログラムのファイルそのもののパスを設定してください。");
  t.format("agent.pathNotProgram", 1, "{1} は実行できるプログラムではありません — プログラムのファイルのパスを設定するか、実行できるようにしてください。");
  t.format("agent.programTooMuchOutput", 1,
           "バージョンやログイン状態を尋ねたところ、{1} が大量に出力したため停止しました — "
           "エージェントのプログラムか確かめるか、別のパスを設定してください。");
  t.text("agent.redetect", "もう一度検出");
  t.text("agent.setPath", "パスを指定…");
  t.text("agent.openInstall", "インストール手順を開く");
  t.text("agent.pathSave", "保存");
  t.text("agent.nologinTitle", "一度ログインすると使えます");
  t.text("agent.nologinDesc",
         "ターミナルで一度ログインすれば、パネルはそのアカウントをそのまま使います。Dad Oderov "
         "が鍵を預かることはありません。");
  t.text("agent.recheck", "もう一度確認");
  t.text("agent.newConversation", "新しい会話（エージェントを選び直す）");
  t.text("agent.model", "モデル");
  // The argument goes between two fixed parts. Index 0 is the first argument, the one a pattern
  // would call {1}; starting from a std::string makes each + a string concatenation.
  t.fn("agent.modelDefault", 1,
       [](Args a) { return std::string("既定（") + argText(a, 0) + " の設定に従う）"; });
  t.text("agent.modelFable", "Fable 5 · 最も高性能、難しく長い作業向け");
  t.text("agent.modelOpus", "Opus 5 · 日々の複雑な作業に最適");
  t.text("agent.modelSonnet", "Sonnet 5 · 速さと性能のバランス型");
  t.text("agent.modelHaiku", "Haiku 4.5 · 最速、ちょっとした作業向け");
  t.text("agent.effort", "推論");
  t.text("agent.inputPlaceholder", "操作を頼む…");
  t.text("agent.inputRunning", "実行中は入力できません");
  t.text("agent.attach", "画像を添付");
  t.text("agent.attachRemove", "添付を外す");
  t.text("agent.attachedImage", "添付画像");
  t.text("agent.attachLimit", "添付できる画像は 4 枚までです");
  t.text("agent.showAll", "すべて表示");
  // {1} is the amount still hidden, not the full length: with 12 it says that 12 KB remain.
  t.format("agent.moreText", 1, "残り {1} KB — クリックですべて表示");
  t.text("agent.messageTooLong", "メッセージは 32 KB までです — 貼り付けの残りは入れませんでした");
  t.text("agent.attachNotFile", "添付できるのはファイルだけです — これはパイプ、デバイス、またはフォルダーです");
  t.text("agent.attachTooLarge", "添付できるのは 5MB までの画像です");
  t.text("agent.attachUnsupported", "添付できるのは PNG・JPEG・WebP・GIF です");
  t.text("agent.send", "送信");
  t.text("agent.stop", "停止");
  t.text("agent.captionUndo", "⌘Z 一回で元に戻せます");
  t.text("agent.captionProvenance", "エージェントによる編集として来歴に記録されます");
}

}  // namespace dad::strings::ja
