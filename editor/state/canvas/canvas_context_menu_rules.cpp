/*
 * Builds the right-click menus as rows from small tables of key, English text, command and action.
 * canvasContextMenu first rules out the clicks that open nothing, then picks one of three menus:
 * floating pixels, selection or plain canvas. The stage menu shares the paste and canvas-size rows
 * with the plain canvas menu. Nothing is kept between calls: the context, actions and labels
 * passed in decide the result.
 */
#include "editor/state/canvas/canvas_context_menu_rules.h"

namespace dad {
namespace {

using Rows = std::vector<ContextMenuItem>;

// One table line. The action is a pointer to a member, so a table names which callback to use and
// row() takes it from the actions object given. The views point at string literals, which outlive
// the table.
struct RowSpec {
  std::string_view key;
  std::string_view english;
  std::string_view command;  // "" for no shortcut hint
  std::function<void()> CanvasMenuActions::*action;
};

// The English text is used both when there is no string table and when the table has no entry for
// the key.
std::string labelOf(const MenuLabels& labels, std::string_view key, std::string_view english) {
  if (labels.text) {
    if (auto t = labels.text(key)) return *t;
  }
  return std::string(english);
}

ContextMenuItem row(const MenuLabels& labels, const CanvasMenuActions& actions, const RowSpec& spec) {
  auto item = ContextMenuItem::entry(labelOf(labels, spec.key, spec.english), actions.*spec.action);
  // Both tests are needed: rows without a command get no hint, and calling an empty kbd function
  // would throw.
  if (!spec.command.empty() && labels.kbd) item.kbd = labels.kbd(spec.command);
  return item;
}

void addRows(Rows& out, const MenuLabels& labels, const CanvasMenuActions& actions,
             std::initializer_list<RowSpec> specs) {
  for (const auto& spec : specs) out.push_back(row(labels, actions, spec));
}

using A = CanvasMenuActions;

// Adds exactly two rows, and both are present even when there is nothing to paste; they are then
// disabled instead of left out.
void addPasteRows(Rows& out, const CanvasMenuContext& ctx, const MenuLabels& labels,
                  const CanvasMenuActions& actions) {
  addRows(out, labels, actions,
          {{"menu.edit.paste", "Paste", "edit.paste", &A::onPaste},
           {"menu.edit.pasteImage", "Paste Image", "edit.pasteImage", &A::onPasteImage}});
  // Counted from the end because out may already hold other rows, as in the selection menu. Adding
  // a row to the table above shifts these offsets.
  out[out.size() - 2].disabled = !ctx.canPaste;
  out[out.size() - 1].disabled = !ctx.canPasteImage;
}

// Starts with a separator, so it has to follow other rows; both callers add the paste rows first.
void addCanvasRows(Rows& out, const MenuLabels& labels, const CanvasMenuActions& actions) {
  out.push_back(ContextMenuItem::separator());
  addRows(out, labels, actions,
          {{"menu.edit.canvasSize", "Canvas Size\u2026", "", &A::onOpenCanvasSize},
           {"menu.edit.resizeByDrag", "Resize Canvas by Drag", "", &A::onBeginCanvasResize}});
  out.push_back(ContextMenuItem::separator());
  addRows(out, labels, actions,
          {{"menu.edit.trimCanvas", "Trim to Content", "", &A::onTrimCanvas},
           {"menu.edit.centerContent", "Center Content", "", &A::onCenterContent}});
}

// The three kinds differ only in the label of the first row: all commit through onCommitFloating
// and end with the same cancel row. Any kind other than "move" and "copy", the empty one included,
// reads as a paste.
Rows floatingMenu(const std::string& kind, const MenuLabels& labels, const CanvasMenuActions& actions) {
  Rows out;
  if (kind == "move") {
    addRows(out, labels, actions, {{"canvas.commitMove", "Commit move", "", &A::onCommitFloating}});
  } else if (kind == "copy") {
    addRows(out, labels, actions, {{"canvas.commitCopy", "Commit copy", "", &A::onCommitFloating}});
  } else {
    addRows(out, labels, actions, {{"canvas.commitPaste", "Commit paste", "", &A::onCommitFloating}});
  }
  addRows(out, labels, actions, {{"dialog.common.cancel", "Cancel", "", &A::onCancelFloating}});
  return out;
}

Rows selectionMenu(const CanvasMenuContext& ctx, const MenuLabels& labels, const CanvasMenuActions& actions) {
  Rows out;
  addRows(out, labels, actions,
          {{"menu.edit.copy", "Copy", "edit.copy", &A::onCopy},
           {"menu.edit.cut", "Cut", "edit.cut", &A::onCut},
           {"menu.edit.layerViaCopy", "New Layer via Copy", "edit.layerViaCopy", &A::onLayerViaCopy},
           {"menu.edit.layerViaCut", "New Layer via Cut", "edit.layerViaCut", &A::onLayerViaCut},
           {"menu.edit.fill", "Fill with Foreground Color", "edit.fillSelection", &A::onFillSelection},
           {"common.delete", "Delete", "", &A::onDeleteSelection}});
  out.push_back(ContextMenuItem::separator());
  addRows(out, labels, actions,
          {{"menu.edit.trimLayerToSelection", "Trim Layer to Selection", "", &A::onTrimLayerToSelection},
           {"menu.edit.cropToSelection", "Crop to Selection", "", &A::onCropToSelection}});
  out.push_back(ContextMenuItem::separator());
  addRows(out, labels, actions,
          {{"slice.createFromSelection", "Create slice from selection", "", &A::onCreateSliceFromSelection},
           {"menu.edit.newBrush", "New Brush from Selection", "edit.newBrush", &A::onNewBrushFromSelection}});
  out.push_back(ContextMenuItem::separator());
  addPasteRows(out, ctx, labels, actions);
  out.push_back(ContextMenuItem::separator());
  addRows(out, labels, actions,
          {{"menu.select.invert", "Invert Selection", "edit.invertSelection", &A::onInvertSelection},
           {"canvas.deselect", "Deselect", "", &A::onClearSelection}});
  return out;
}

Rows canvasMenu(const CanvasMenuContext& ctx, const MenuLabels& labels, const CanvasMenuActions& actions) {
  Rows out;
  addPasteRows(out, ctx, labels, actions);
  addCanvasRows(out, labels, actions);
  out.push_back(ContextMenuItem::separator());
  addRows(out, labels, actions,
          {{"menu.view.pixelGrid", "Pixel Grid", "", &A::onToggleGrid},
           {"menu.view.onionSkin", "Onion Skin", "", &A::onToggleOnion}});
  // The check marks have to be set before the underlay rows are appended, since the positions
  // count from the end. With 11 rows so far, Pixel Grid is at index 9 and Onion Skin at 10.
  out[out.size() - 2].checked = ctx.showGrid;
  out[out.size() - 1].checked = ctx.showOnion;
  // The underlay block, separator included, appears only when the context carries an underlay
  // state.
  if (ctx.underlayMenu) {
    out.push_back(ContextMenuItem::separator());
    addRows(out, labels, actions,
            {{"canvas.underlayShow", "Show underlay", "", &A::onUnderlayToggle},
             {"canvas.underlayAdjust", "Position underlay\u2026", "", &A::onUnderlayAdjustStart},
             {"canvas.underlayToWindow", "Return underlay to a window", "", &A::onUnderlayToWindow},
             {"canvas.underlayRemove", "Remove underlay", "", &A::onUnderlayRemove}});
    // The first of the four rows just added: with 16 rows in all, index 12.
    out[out.size() - 4].checked = ctx.underlayMenu->visible;
  }
  return out;
}

}  // namespace

// The order of the tests matters. The refusals come first, so the warp tools open no menu even
// over floating pixels or a selection, and floating pixels win over the selection beneath them.
std::vector<ContextMenuItem> canvasContextMenu(const CanvasMenuContext& ctx,
                                               const CanvasMenuActions& actions,
                                               const MenuLabels& labels) {
  if (ctx.gestureJustCancelled) return {};
  const std::string& tool = ctx.currentTool;
  if (tool == "transform" || tool == "puppet" || tool == "mesh") return {};
  // With the pen set to use the right click for something other than the menu, Shift still opens
  // it, and so do floating pixels, which need their commit and cancel rows.
  if (tool == "pen" && ctx.penRightClick != "menu" && !ctx.shift && !ctx.floatingKind) return {};
  if (ctx.floatingKind) return floatingMenu(*ctx.floatingKind, labels, actions);
  if (ctx.cellInSelection) return selectionMenu(ctx, labels, actions);
  return canvasMenu(ctx, labels, actions);
}

// Reads only the two paste flags of the context: the tool, the selection and floating pixels
// change nothing here.
std::vector<ContextMenuItem> stageContextMenu(bool canvasResizeShown, const CanvasMenuContext& ctx,
                                              const CanvasMenuActions& actions,
                                              const MenuLabels& labels) {
  if (canvasResizeShown) return {};
  Rows out;
  addPasteRows(out, ctx, labels, actions);
  addCanvasRows(out, labels, actions);
  return out;
}

}  // namespace dad
