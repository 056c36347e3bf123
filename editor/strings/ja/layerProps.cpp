/*
 * Registers the Japanese title and name label for layer properties.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::ja {

void addLayerPropsStrings(TableBuilder& t) {
  t.text("layerProps.title", "レイヤーのプロパティ");
  t.text("layerProps.name", "名前");
}

}  // namespace dad::strings::ja
