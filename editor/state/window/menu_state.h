#pragma once
// The flags that enable, tick and shape the menu entries, worked out from what the
// frame knows at each refresh.

#include <optional>

namespace dad {

struct MenuState {
  bool canUndo = false;
  bool canRedo = false;
  bool undoToggleMode = false;  // the undo key toggles to the last state
  bool canCopy = false;
  bool hasSelection = false;  // a non-empty selection
  bool canPaste = false;
  bool canPasteImage = false;
  bool canDeselect = false;       // a selection or floating pixels
  bool canSaveSelection = false;  // a selection
  bool hasVariants = false;
  bool canRepeatExport = false;
  bool showGrid = false;
  bool showBaseGrid = false;
  bool hasBaseSize = false;
  bool showIsoGuide = false;
  bool isoSnap = false;
  bool symmetryOn = false;
  bool tileOn = false;
  bool focusOn = false;
  bool stageClear = false;
  bool showOnion = false;
  std::optional<bool> underlayVisible;  // none while no underlay is placed
  bool showSlices = false;
  bool colorUsageOn = false;
  bool canZoomIn = false;
  bool canZoomOut = false;
  bool canAnimate = false;

  bool operator==(const MenuState&) const = default;
};

// What the frame reads off the editing state, the settings and the view.
struct MenuStateInput {
  bool canUndo = false;
  bool canRedo = false;
  bool undoToggleMode = false;  // the setting undo.toggleMode
  bool canCopy = false;
  int selectionSize = 0;  // selected cells
  bool floating = false;  // floating pixels exist
  bool canPaste = false;  // the editor's clipboard can be pasted
  bool clipboardHasImage = false;
  int variantCount = 0;  // palette variants
  bool exportedThisRun = false;  // the tab ran a recipe since the program started
  int recipeCount = 0;           // recipes the document keeps
  bool showGrid = false;
  bool showBaseGrid = false;
  bool hasBaseSize = false;
  bool showIsoGuide = false;
  bool isoSnap = false;
  bool symmetryOn = false;
  bool tileOn = false;
  bool focusOn = false;
  bool stageClear = false;  // the setting stage.transparent
  bool showOnion = false;
  std::optional<bool> underlayVisible;
  bool showSlices = false;  // the setting slice.overlay
  bool colorUsageOn = false;
  double zoom = 1;
  int frameCount = 1;
};

MenuState menuStateFrom(const MenuStateInput& in);

}  // namespace dad
