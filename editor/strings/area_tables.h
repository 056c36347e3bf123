/*
 * Declares one function per text area and language, with the same names in the same order under en
 * and ja. Each takes the caller's TableBuilder by reference and returns nothing, so the builder is
 * the only state they share and the entries left in it are the whole result. Building a language
 * means passing one builder to that namespace's functions. An area needs its line in both
 * namespaces and a definition in each, because a text missing from a language's table is answered
 * with its bare key.
 */
#pragma once
// The per-area halves of the string tables: each area has one file per language
// (en/<area>.cpp, ja/<area>.cpp) that adds its entries through the builder.

#include "editor/strings/string_table.h"

namespace dad::strings {

namespace en {
// The namespace alone tells the two languages apart, so a caller picks one by writing en:: or ja::
// before the name. A definition whose parameters differ from the line here becomes a separate
// overload, and the mismatch surfaces only when a call to the declared function fails to link.
void addMenuStrings(TableBuilder& t);
void addUpdateStrings(TableBuilder& t);
void addDialogStrings(TableBuilder& t);
void addSymmetryStrings(TableBuilder& t);
void addTileStrings(TableBuilder& t);
void addHintStrings(TableBuilder& t);
void addToolStrings(TableBuilder& t);
void addLassoFillStrings(TableBuilder& t);
void addNoticeStrings(TableBuilder& t);
void addCommonStrings(TableBuilder& t);
void addDeformStrings(TableBuilder& t);
void addTabStrings(TableBuilder& t);
void addFloatStrings(TableBuilder& t);
void addUnderlayStrings(TableBuilder& t);
void addCanvasStrings(TableBuilder& t);
void addResizeStrings(TableBuilder& t);
void addFrameOrderStrings(TableBuilder& t);
// Op, terrain and autotile errors are separate areas, matching the three separate error
// translators in WindowLanguage.
void addOpErrorStrings(TableBuilder& t);
void addTerrainErrorStrings(TableBuilder& t);
void addAutotileErrorStrings(TableBuilder& t);
void addBarStrings(TableBuilder& t);
void addAppStrings(TableBuilder& t);
void addKeymapStrings(TableBuilder& t);
void addTimelineStrings(TableBuilder& t);
void addOutlineStrings(TableBuilder& t);
void addLayerPropsStrings(TableBuilder& t);
void addPaletteStrings(TableBuilder& t);
void addPathStrings(TableBuilder& t);
void addWaveStrings(TableBuilder& t);
void addWarpStrings(TableBuilder& t);
void addPropsStrings(TableBuilder& t);
void addPanelFloatStrings(TableBuilder& t);
void addDockStrings(TableBuilder& t);
void addPickerStrings(TableBuilder& t);
void addSettingsStrings(TableBuilder& t);
void addTimelapseStrings(TableBuilder& t);
void addAgentStrings(TableBuilder& t);
void addDocStrings(TableBuilder& t);
void addLayersStrings(TableBuilder& t);
void addSelStrings(TableBuilder& t);
void addSliceStrings(TableBuilder& t);
void addPartStrings(TableBuilder& t);
void addPlacementStrings(TableBuilder& t);
void addSymbolStrings(TableBuilder& t);
}  // namespace en

namespace ja {
// Keep this list in step with the English one: the keys are the contract between the languages,
// while the texts and their word order are free to differ.
void addMenuStrings(TableBuilder& t);
void addUpdateStrings(TableBuilder& t);
void addDialogStrings(TableBuilder& t);
void addSymmetryStrings(TableBuilder& t);
void addTileStrings(TableBuilder& t);
void addHintStrings(TableBuilder& t);
void addToolStrings(TableBuilder& t);
void addLassoFillStrings(TableBuilder& t);
void addNoticeStrings(TableBuilder& t);
void addCommonStrings(TableBuilder& t);
void addDeformStrings(TableBuilder& t);
void addTabStrings(TableBuilder& t);
void addFloatStrings(TableBuilder& t);
void addUnderlayStrings(TableBuilder& t);
void addCanvasStrings(TableBuilder& t);
void addResizeStrings(TableBuilder& t);
void addFrameOrderStrings(TableBuilder& t);
void addOpErrorStrings(TableBuilder& t);
void addTerrainErrorStrings(TableBuilder& t);
void addAutotileErrorStrings(TableBuilder& t);
void addBarStrings(TableBuilder& t);
void addAppStrings(TableBuilder& t);
void addKeymapStrings(TableBuilder& t);
void addTimelineStrings(TableBuilder& t);
void addOutlineStrings(TableBuilder& t);
void addLayerPropsStrings(TableBuilder& t);
void addPaletteStrings(TableBuilder& t);
void addPathStrings(TableBuilder& t);
void addWaveStrings(TableBuilder& t);
void addWarpStrings(TableBuilder& t);
void addPropsStrings(TableBuilder& t);
void addPanelFloatStrings(TableBuilder& t);
void addDockStrings(TableBuilder& t);
void addPickerStrings(TableBuilder& t);
void addSettingsStrings(TableBuilder& t);
void addTimelapseStrings(TableBuilder& t);
void addAgentStrings(TableBuilder& t);
void addDocStrings(TableBuilder& t);
void addLayersStrings(TableBuilder& t);
void addSelStrings(TableBuilder& t);
void addSliceStrings(TableBuilder& t);
void addPartStrings(TableBuilder& t);
void addPlacementStrings(TableBuilder& t);
void addSymbolStrings(TableBuilder& t);
}  // namespace ja

}  // namespace dad::strings
