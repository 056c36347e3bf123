/*
 * Registers the English accessibility labels of the color picker; the square needs two, because
 * its second axis is value in HSV but lightness in OKHSL.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addPickerStrings(TableBuilder& t) {
  t.text("picker.modeAria", "Color picker mode");
  t.text("picker.squareAriaHsv", "Saturation and value");
  t.text("picker.squareAriaOkhsl", "Saturation and lightness");
  t.text("picker.hueAria", "Hue");
  t.text("picker.hexAria", "Hex color code");
  t.fn("picker.channelValueAria", 1, [](Args a) { return argText(a, 0) + " value"; });
}

}  // namespace dad::strings::en
