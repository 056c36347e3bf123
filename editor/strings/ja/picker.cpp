/*
 * Registers the Japanese accessible names for the color picker, with separate wording for the
 * square in its HSV and OKHSL modes.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addPickerStrings(TableBuilder& t) {
  t.text("picker.modeAria", "カラーピッカーのモード");
  t.text("picker.squareAriaHsv", "彩度と明度");
  t.text("picker.squareAriaOkhsl", "彩度と明るさ");
  t.text("picker.hueAria", "色相");
  t.text("picker.hexAria", "16 進カラーコード");
  t.fn("picker.channelValueAria", 1, [](Args a) { return argText(a, 0) + " の値"; });
}

}  // namespace dad::strings::ja
