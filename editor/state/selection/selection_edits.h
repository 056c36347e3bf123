#pragma once
// The selection and the pixels in motion: making and combining the selection, the
// window's own pixel clipboard, the selection edits (cut, delete, fill, trim), the move
// tool's lift of pixels out of their layers, copy drags, pastes, and committing or
// cancelling the floating pixels they leave. Every pixel write is one undo step; a
// lift is not one until it is committed.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/raster/raster_point.h"
#include "editor/state/action_ops.h"
#include "editor/state/tools/custom_brushes.h"
#include "editor/state/edit_feedback.h"
#include "editor/state/named_values.h"
#include "editor/state/selection_state.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/state/tools/tool_options.h"

namespace dad {

// What the selection edits read and change of the editing state; every member is read
// when an operation runs, never captured.
struct SelectionContext {
  OpContext& editor;
  SelectionState& state;
  std::optional<std::string>& activeLayerId;  // a pick on the canvas sets it
  const std::string& activeFrameId;
  const std::vector<std::string>& selectedLayerIds;
  const ToolId& tool;
  std::function<void(ToolId)> setTool;
  const ToolOptions& options;
  // Stores a new saved brush and points the pen at it.
  std::function<void(CustomBrush)> addCustomBrush;
  // The two colours as colour texts, already resolved under the active variant.
  std::function<std::string()> drawingColor;
  std::function<std::string()> secondDrawingColor;
  const std::optional<std::string>& tile;    // wrap mode: x, y, both, or none
  std::function<bool()> warpOpen;  // a warp session is open
  // The move tool shows its frame around what it would take (moveFrameBounds).
  std::function<bool()> warpShowsMoveFrame;
  EditFeedback feedback;
  Refresh refresh;  // rebuilds the render snapshot
};

struct SelectionEdits {
  SelectionContext ctx;
};

enum class EditResult { Ok, Noop, None, Locked, Hidden, PaletteFull };
inline constexpr std::array<NamedValue<EditResult>, 6> editResultNames = {{
    {EditResult::Ok, "ok"},
    {EditResult::Noop, "noop"},
    {EditResult::None, "none"},
    {EditResult::Locked, "locked"},
    {EditResult::Hidden, "hidden"},
    {EditResult::PaletteFull, "paletteFull"},
}};

enum class BrushResult { Ok, TooLarge, NoSelection, Empty };
inline constexpr std::array<NamedValue<BrushResult>, 4> brushResultNames = {{
    {BrushResult::Ok, "ok"},
    {BrushResult::TooLarge, "too-large"},
    {BrushResult::NoSelection, "no-selection"},
    {BrushResult::Empty, "empty"},
}};

// ---- making the selection ------------------------------------------------------------
// A made set joins the current selection by the mode; an empty made set leaves the
// selection as it was.

bool hasSelection(const SelectionEdits& s);
// An empty set is no selection.
void setSelection(SelectionEdits& s, Selection selection);
void clearSelection(SelectionEdits& s);
void setSelectionMode(SelectionEdits& s, SelectionMode mode);
// Every pixel, row by row, in place of the selection.
void selectAll(SelectionEdits& s);
// The cel's non-transparent pixels.
void selectCelOpaque(SelectionEdits& s, const std::string& layerId, const std::string& frameId,
                     SelectionMode mode);
// The magic wand: the pixels of the index at (x, y), 4-connected across wrapped edges
// or anywhere, of the active cel or of the frame's composite (the stored wand options).
void selectSimilarAt(SelectionEdits& s, int x, int y, SelectionMode mode);
// The wand with every palette colour within the tolerance, joined to the selection the
// first preview call found; commit keeps the result, cancel brings that selection back.
void previewSimilar(SelectionEdits& s, int x, int y, SelectionMode mode, double tolerance);
void commitSimilarPreview(SelectionEdits& s);
void cancelSimilarPreview(SelectionEdits& s);
// The active cel's pixels of that index; answers how many there are.
int selectPaletteIndex(SelectionEdits& s, int index, SelectionMode mode);
// Every pixel not selected, row by row.
void invertSelection(SelectionEdits& s);
// The selection mirrored inside its own bounds on the canvas (axis "x" mirrors columns,
// any other rows), as a masked flip moves the pixels it holds.
void mirrorSelection(SelectionEdits& s, std::string_view axis);

// ---- clipboard and selection edits ---------------------------------------------------

bool canCopy(const SelectionEdits& s);
bool canPaste(const SelectionEdits& s);
// Ok, Noop or None.
EditResult copySelection(SelectionEdits& s);
EditResult cutSelection(SelectionEdits& s);
EditResult deleteSelection(SelectionEdits& s);
// The selection (all of the canvas without one) in the drawing colour, or the second.
EditResult fillSelection(SelectionEdits& s);
EditResult fillSelectionBg(SelectionEdits& s);
// Clears the active cel outside the selection.
EditResult trimLayerToSelection(SelectionEdits& s);

// ---- floating pixels -------------------------------------------------------------------

// The clipboard as floating pixels, kept on the canvas; earlier floating pixels are
// committed first.
void paste(SelectionEdits& s);
void setFloatingPos(SelectionEdits& s, int x, int y);
void nudgeFloating(SelectionEdits& s, int dx, int dy);
// Mirrors the floating pixels inside their box; false when nothing floats.
bool flipFloating(SelectionEdits& s, std::string_view axis);
void commitFloating(SelectionEdits& s);
void cancelFloating(SelectionEdits& s);
// Lifts the selected pixels (all without a selection) out of the layers the move tool
// takes; pick first makes the topmost layer under (x, y) active. scope: the stored
// move scope when absent, all layers when true, the active ones when false. Answers
// the floating box's corner, or nothing when nothing was lifted.
std::optional<PixelPoint> beginMove(SelectionEdits& s, int x, int y, bool pick,
                                    std::optional<bool> scope = std::nullopt);
// Floating copies of the active cel's selected pixels; the document is not changed.
std::optional<PixelPoint> beginCopyDrag(SelectionEdits& s);
// Answers whether the move tool is armed; in auto scope (or forced) the layer under
// (x, y) becomes active, and none there disarms.
bool armMoveTarget(SelectionEdits& s, int x, int y, bool force);
void disarmMoveTarget(SelectionEdits& s);

// A saved brush of the floating pixels, or of the selected pixels as the canvas shows
// them; at most 64 a side.
BrushResult createBrushFromSelection(SelectionEdits& s);

}  // namespace dad
