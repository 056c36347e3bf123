#pragma once
// The palette panel's rules: which index is current, the grid's shown rows and the
// tray, what a Cmd/Ctrl or Shift click does to the multi-selection, where a drag of
// swatches lands, what the hex field and the opacity slider set, the indices a delete
// takes, and the colour-cycle speed and its snap values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/colour/palette_types.h"

namespace dad {

using PalettePositions = std::vector<std::optional<Cell>>;  // by index, 0 unused

// The first index above 0 whose colour text equals the colour, letter case ignored.
std::optional<int> currentPaletteIndex(const std::vector<std::string>& palette, std::string_view color);

// The grid rows when set, else min(256, max(4, lowest used row + 2)).
int shownPaletteRows(const PalettePositions& positions, std::optional<int> gridRows);
// The widest used column and lowest used row, -1 without placed colours.
Cell usedPaletteExtent(const PalettePositions& positions);
// Every index above 0 without a position, in index order.
std::vector<int> paletteTray(const PalettePositions& positions, int paletteSize);
// The index placed at the cell, if any.
std::optional<int> indexAtCell(const PalettePositions& positions, Cell cell);

struct SwatchSelection {
  std::vector<int> indices;  // in the order they were added
  std::optional<int> anchor;
  friend bool operator==(const SwatchSelection&, const SwatchSelection&) = default;
};

// Cmd/Ctrl: toggles the index (an empty selection with another anchor takes both).
SwatchSelection toggledSelection(const SwatchSelection& selection, int index, int paletteSize);
// Shift: the run from the anchor (or the current index, or the clicked one) to the
// clicked index, placed colours by the rectangle, tray colours by tray order; nothing
// when the two are not both placed or both in the tray (the click then acts plainly).
std::optional<std::vector<int>> shiftRange(const SwatchSelection& selection, std::optional<int> current,
                                           int clicked, const PalettePositions& positions,
                                           int paletteSize);
// The indices that leave the palette drop out.
SwatchSelection prunedSelection(const SwatchSelection& selection, int paletteSize);

// What a drop of dragged swatches does.
struct PaletteMove {
  int index = 0;
  std::optional<Cell> cell;  // none: back to the tray
  friend bool operator==(const PaletteMove&, const PaletteMove&) = default;
};
struct DropPlan {
  bool blocked = false;           // the drop-blocked notice, nothing moves
  std::vector<PaletteMove> moves;  // unplacings first, then placings; empty: nothing to do
  std::vector<Cell> targets;       // the highlighted cells
};
// `target` none is the tray. `pressed` is the swatch the drag started on.
DropPlan paletteDropPlan(const std::vector<int>& dragged, int pressed, std::optional<Cell> target,
                         const PalettePositions& positions, int cols, std::optional<int> gridRows);
// What a press on a swatch drags: the selection when the swatch is in one of two or more.
std::vector<int> draggedIndices(const SwatchSelection& selection, int pressed);
inline constexpr int kDragThreshold = 4;  // |dx| + |dy| in px

// Delete: duplicates and index 0 dropped, first-seen order kept.
std::vector<int> deletableIndices(const std::vector<int>& indices);

// The hex field's entry applied to the value: 6 hex digits keep the value's alpha, 8
// set it; anything else gives nothing (the field reverts).
std::optional<std::string> hexFieldApply(std::string_view entry, std::string_view value);
// The hex field's text: the colour without "#", upper case.
std::string hexFieldText(std::string_view value);

// Opacity in percent as the slider shows it, and the colour a slider value sets.
int opacityPercent(std::string_view color);
std::string colorWithOpacity(std::string_view color, int percent);

// The colours of a paste not yet in the palette, letter case ignored.
int newColorCount(const std::vector<std::string>& palette, const std::vector<std::string>& colors);

// The cycle dialog's speed as saved: 100 when blank or 0, else rounded into 20..60000.
int cycleStepMs(std::optional<double> value);
// For every distinct frame duration d: round(d/4), round(d/2), d and 2d within
// 20..60000, the four smallest distinct ones.
std::vector<int> cycleSnapOptions(const std::vector<double>& durations);

}  // namespace dad
