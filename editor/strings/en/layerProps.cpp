/*
 * Registers the two English labels used for layer properties.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addLayerPropsStrings(TableBuilder& t) {
  t.text("layerProps.title", "Layer properties");
  t.text("layerProps.name", "Name");
}

}  // namespace dad::strings::en
