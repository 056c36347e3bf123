/*
 * Adds the Japanese labels and hints for the wave effect: its direction, amplitude, wavelength,
 * cycles and fixed edge. They are all fixed texts, so the ranges in the hints must be kept in step
 * with the controls by hand.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addWaveStrings(TableBuilder& t) {
  t.text("wave.axisX", "横");
  // The axis is the direction of movement, not of the wave's travel: X shifts rows sideways, Y
  // shifts columns up and down.
  t.text("wave.axisXHint", "横に揺らす（行が左右にずれる）");
  t.text("wave.axisY", "縦");
  t.text("wave.axisYHint", "縦に揺らす（列が上下にずれる）");
  t.text("wave.amplitude", "振幅");
  t.text("wave.amplitudeHint", "ピクセルが動く幅（1〜64 px）");
  t.text("wave.amplitudeDown", "振幅を小さく");
  t.text("wave.amplitudeUp", "振幅を大きく");
  t.text("wave.wavelength", "波長");
  t.text("wave.wavelengthHint", "波ひとつの長さ（2〜512 px）");
  t.text("wave.wavelengthDown", "波長を短く");
  t.text("wave.wavelengthUp", "波長を長く");
  t.text("wave.cycles", "周期");
  t.text("wave.cyclesHint", "1 ループで通り過ぎる波の数（1〜8）");
  t.text("wave.cyclesDown", "周期を減らす");
  t.text("wave.cyclesUp", "周期を増やす");
  t.text("wave.anchorLabel", "固定");
  t.text("wave.anchorNone", "なし");
  t.text("wave.anchorNoneHint", "固定なし — 全体が揺れます");
  t.text("wave.anchorHint", "この端を動かさず、離れるほど大きく揺らします");
  t.text("wave.anchorTop", "上");
  t.text("wave.anchorBottom", "下");
  t.text("wave.anchorLeft", "左");
  t.text("wave.anchorRight", "右");
}

}  // namespace dad::strings::ja
