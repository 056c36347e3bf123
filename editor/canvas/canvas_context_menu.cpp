/*
 * Connects the canvas context menus to the editing state. Selection edits are wrapped as menu
 * callbacks, and the tool, floating selection, given cell and paste state are read into a context.
 * Both open functions build rows from context, actions and labels, then pass them through one
 * shared helper that shows them. The callbacks hold a reference to the state, so it must outlive
 * them.
 */
#include "editor/canvas/canvas_context_menu.h"

#include <algorithm>

#include <QContextMenuEvent>

#include "editor/state/editing_state.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/ui/context_menu.h"

namespace dad {
namespace {

bool openRows(ContextMenuService& menus, QContextMenuEvent* event, std::vector<ContextMenuItem> rows) {
  event->accept();
  for (auto& row : rows) {
    // An entry without a callback is shown greyed out instead of doing nothing when chosen; rows
    // of other kinds are left as they are.
    if (row.kind == ContextMenuItem::Kind::Entry && !row.onSelect) row.disabled = true;
  }
  // Read before rows is moved away. The event is accepted and open is called even when there are
  // no rows; only the return value tells.
  const bool any = !rows.empty();
  menus.open(event, std::move(rows));
  return any;
}

template <class Edit>
std::function<void()> edit(EditingState& state, Edit e) {
  // e is copied because the parameter is gone by the time the row is chosen. Its result is
  // dropped.
  return [&state, e] { state.editSelection([&](SelectionEdits& s) { (void)e(s); }); };
}

}  // namespace

CanvasMenuActions editingMenuActions(EditingState& state) {
  // Members such as onLayerViaCopy, onCropToSelection and onToggleGrid are not set here; the
  // caller has to supply them.
  CanvasMenuActions a;
  a.onCommitFloating = edit(state, [](SelectionEdits& s) { commitFloating(s); return 0; });
  a.onCancelFloating = edit(state, [](SelectionEdits& s) { cancelFloating(s); return 0; });
  a.onCopy = edit(state, [](SelectionEdits& s) { return copySelection(s); });
  a.onCut = edit(state, [](SelectionEdits& s) { return cutSelection(s); });
  a.onFillSelection = edit(state, [](SelectionEdits& s) { return fillSelection(s); });
  a.onDeleteSelection = edit(state, [](SelectionEdits& s) { return deleteSelection(s); });
  a.onTrimLayerToSelection = edit(state, [](SelectionEdits& s) { return trimLayerToSelection(s); });
  a.onNewBrushFromSelection = edit(state, [](SelectionEdits& s) { return createBrushFromSelection(s); });
  a.onPaste = edit(state, [](SelectionEdits& s) { paste(s); return 0; });
  a.onInvertSelection = edit(state, [](SelectionEdits& s) { invertSelection(s); return 0; });
  a.onClearSelection = edit(state, [](SelectionEdits& s) { clearSelection(s); return 0; });
  // Slices go through the state's slice actions, not through editSelection.
  a.onCreateSliceFromSelection = [&state] { (void)addSliceFromSelection(state.sliceActions()); };
  return a;
}

const std::vector<CanvasMenuRoute>& canvasMenuRoutes() {
  using A = CanvasMenuActions;
  // The text is not always the member's name: onClearSelection goes by "onDeselect" and
  // onOpenCanvasSize by "onCanvasSize". Commit, cancel and delete have no route.
  static const std::vector<CanvasMenuRoute> routes = {
      {&A::onCopy, "onCopy"},
      {&A::onCut, "onCut"},
      {&A::onLayerViaCopy, "onLayerViaCopy"},
      {&A::onLayerViaCut, "onLayerViaCut"},
      {&A::onFillSelection, "onFillSelection"},
      {&A::onTrimLayerToSelection, "onTrimLayerToSelection"},
      {&A::onCropToSelection, "onCropToSelection"},
      {&A::onCreateSliceFromSelection, "onCreateSlice"},
      {&A::onNewBrushFromSelection, "onNewBrush"},
      {&A::onPaste, "onPaste"},
      {&A::onPasteImage, "onPasteImage"},
      {&A::onInvertSelection, "onInvertSelection"},
      {&A::onClearSelection, "onDeselect"},
      {&A::onOpenCanvasSize, "onCanvasSize"},
      {&A::onBeginCanvasResize, "onResizeByDrag"},
      {&A::onTrimCanvas, "onTrimCanvas"},
      {&A::onCenterContent, "onCenterContent"},
      {&A::onToggleGrid, "onToggleGrid"},
      {&A::onToggleOnion, "onToggleOnion"},
  };
  return routes;
}

CanvasMenuContext canvasMenuContextFor(const EditingState& state, std::optional<PixelPoint> cell) {
  CanvasMenuContext ctx;
  ctx.currentTool = std::string(toolName(state.currentTool()));
  const SelectionState& sel = state.selectionState();
  // Without a floating selection the field keeps its default; a kind other than Move or Copy gives
  // empty text.
  if (sel.floating) {
    ctx.floatingKind = sel.floating->kind == FloatingKind::Move   ? "move"
                       : sel.floating->kind == FloatingKind::Copy ? "copy"
                                                                  : "";
  }
  if (cell) {
    // Cells are compared as "x,y" text, so cell (3, 7) is looked up as "3,7"; the format must
    // match the selection's entries exactly.
    const std::string key = std::to_string(cell->x) + "," + std::to_string(cell->y);
    ctx.cellInSelection = std::find(sel.selection.begin(), sel.selection.end(), key) != sel.selection.end();
  }
  ctx.canPaste = canPaste(state.selectionEdits());
  return ctx;
}

bool openCanvasContextMenu(ContextMenuService& menus, QContextMenuEvent* event, const CanvasMenuContext& ctx,
                           const CanvasMenuActions& actions, const MenuLabels& labels) {
  return openRows(menus, event, canvasContextMenu(ctx, actions, labels));
}

bool openStageContextMenu(ContextMenuService& menus, QContextMenuEvent* event, bool canvasResizeShown,
                          const CanvasMenuContext& ctx, const CanvasMenuActions& actions,
                          const MenuLabels& labels) {
  return openRows(menus, event, stageContextMenu(canvasResizeShown, ctx, actions, labels));
}

}  // namespace dad
