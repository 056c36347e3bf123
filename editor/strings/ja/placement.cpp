/*
 * Adds the Japanese labels for a placed symbol instance: its position, path, repetition and
 * timing. The timing entries work as a set, with one text for a match, one for a mismatch and one
 * for the action that resolves it.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPlacementStrings(TableBuilder& t) {
  t.text("placement.title", "インスタンス");
  t.text("placement.part", "シンボル");
  t.text("placement.size", "サイズ");
  t.text("placement.phase", "開始位置");
  t.text("placement.repeat", "繰り返し");
  t.text("placement.repeatLoop", "ループ");
  t.text("placement.repeatCount", "回数");
  t.text("placement.position", "位置");
  t.text("placement.easing", "イージング");
  t.text("placement.path", "パス");
  t.text("placement.pathClear", "パスを消す");
  t.text("placement.pathEdit", "パスを描く");
  t.text("placement.pathRedraw", "パスを描き直す");
  t.text("placement.duration", "タイミング");
  t.text("placement.durationOk", "ステージのタイミングはシンボルと一致しています");
  // Opens with the same wording as timeline.placementMismatchHint, so reword both together.
  t.fn("placement.durationMismatch", 1, [](Args a) {
    return argText(a, 0) + " フレームでステージのタイミングがシンボルと違います";
  });
  t.text("placement.fit", "タイミングを合わせる");
  // The argument is a multiple of the symbol's length, not a frame count: 2 gives "シンボルの長さの 2 倍".
  t.fn("placement.cycles", 1,
       [](Args a) { return std::string("シンボルの長さの ") + argText(a, 0) + " 倍"; });
  t.text("placement.enter", "シンボルに入る");
}

}  // namespace dad::strings::ja
