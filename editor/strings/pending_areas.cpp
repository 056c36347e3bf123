// Empty adders for the areas whose tables are written on another branch; this file
// goes away when those tables arrive.
#include "editor/strings/area_tables.h"

namespace dad::strings {
namespace en {
// The area list in string_table.cpp takes the address of each adder, so even an area without texts
// needs a definition for the program to link. An empty adder leaves its area's keys out of the
// table, and lookup then shows the key itself in place of a text.
void addTimelineStrings(TableBuilder&) {}
void addOutlineStrings(TableBuilder&) {}
void addLayerPropsStrings(TableBuilder&) {}
void addPaletteStrings(TableBuilder&) {}
void addPathStrings(TableBuilder&) {}
void addWaveStrings(TableBuilder&) {}
void addWarpStrings(TableBuilder&) {}
void addPropsStrings(TableBuilder&) {}
void addPanelFloatStrings(TableBuilder&) {}
void addDockStrings(TableBuilder&) {}
void addPickerStrings(TableBuilder&) {}
void addSettingsStrings(TableBuilder&) {}
void addTimelapseStrings(TableBuilder&) {}
void addAgentStrings(TableBuilder&) {}
void addDocStrings(TableBuilder&) {}
void addLayersStrings(TableBuilder&) {}
void addSelStrings(TableBuilder&) {}
void addSliceStrings(TableBuilder&) {}
void addPartStrings(TableBuilder&) {}
void addPlacementStrings(TableBuilder&) {}
void addSymbolStrings(TableBuilder&) {}
}  // namespace en
namespace ja {
// The Japanese side needs its own set, because the area list pairs an English and a Japanese adder
// for each area. When an area gets its real adder, its empty one has to go, as a program may
// define such a function only once.
void addTimelineStrings(TableBuilder&) {}
void addOutlineStrings(TableBuilder&) {}
void addLayerPropsStrings(TableBuilder&) {}
void addPaletteStrings(TableBuilder&) {}
void addPathStrings(TableBuilder&) {}
void addWaveStrings(TableBuilder&) {}
void addWarpStrings(TableBuilder&) {}
void addPropsStrings(TableBuilder&) {}
void addPanelFloatStrings(TableBuilder&) {}
void addDockStrings(TableBuilder&) {}
void addPickerStrings(TableBuilder&) {}
void addSettingsStrings(TableBuilder&) {}
void addTimelapseStrings(TableBuilder&) {}
void addAgentStrings(TableBuilder&) {}
void addDocStrings(TableBuilder&) {}
void addLayersStrings(TableBuilder&) {}
void addSelStrings(TableBuilder&) {}
void addSliceStrings(TableBuilder&) {}
void addPartStrings(TableBuilder&) {}
void addPlacementStrings(TableBuilder&) {}
void addSymbolStrings(TableBuilder&) {}
}  // namespace ja
}  // namespace dad::strings
