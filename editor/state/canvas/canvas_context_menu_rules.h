#pragma once
// The right-click menus of the canvas and of the stage around it: which one opens for
// a click, and its rows. Labels come from the string table (English fallback), the
// shortcut hints from the keymap's display text of a command.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/context_menu_item.h"
#include "editor/strings/ui_text.h"

namespace dad {

struct CanvasMenuActions {
  std::function<void()> onCommitFloating, onCancelFloating;
  std::function<void()> onCopy, onCut, onLayerViaCopy, onLayerViaCut, onFillSelection,
      onDeleteSelection, onTrimLayerToSelection, onCropToSelection, onCreateSliceFromSelection,
      onNewBrushFromSelection, onInvertSelection, onClearSelection;
  std::function<void()> onPaste, onPasteImage, onOpenCanvasSize, onBeginCanvasResize,
      onTrimCanvas, onCenterContent, onToggleGrid, onToggleOnion;
  std::function<void()> onUnderlayToggle, onUnderlayAdjustStart, onUnderlayToWindow,
      onUnderlayRemove;
};

struct UnderlayMenuState {
  bool visible = true;
};

struct CanvasMenuContext {
  bool gestureJustCancelled = false;  // a right press just cancelled a gesture
  std::string currentTool;
  std::string penRightClick = "menu";  // the setting pen.rightClick
  bool shift = false;
  // The floating pixels' kind ("move", "copy", "" for a paste), when they exist.
  std::optional<std::string> floatingKind;
  bool cellInSelection = false;
  bool canPaste = false;
  bool canPasteImage = false;
  bool showGrid = true;
  bool showOnion = false;
  std::optional<UnderlayMenuState> underlayMenu;  // a placed underlay
};

struct MenuLabels {
  UiText text;                                         // may be empty
  std::function<std::string(std::string_view)> kbd;    // command id -> hint; may be empty
};

// Empty when no menu opens for the click.
std::vector<ContextMenuItem> canvasContextMenu(const CanvasMenuContext& ctx,
                                               const CanvasMenuActions& actions,
                                               const MenuLabels& labels);
// Empty while a canvas-resize drag is shown.
std::vector<ContextMenuItem> stageContextMenu(bool canvasResizeShown, const CanvasMenuContext& ctx,
                                              const CanvasMenuActions& actions,
                                              const MenuLabels& labels);

}  // namespace dad
