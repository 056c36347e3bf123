/*
 * Derives the menu flags from one snapshot of the editor's state, without keeping anything between
 * calls; most flags are copied, the rest come from counts and the zoom.
 */
#include "editor/state/window/menu_state.h"

namespace dad {

namespace {
constexpr double kMenuMinZoom = 1;
constexpr double kMenuMaxZoom = 40;
}  // namespace

MenuState menuStateFrom(const MenuStateInput& in) {
  const bool selection = in.selectionSize > 0;
  MenuState s;
  s.canUndo = in.canUndo;
  s.canRedo = in.canRedo;
  s.undoToggleMode = in.undoToggleMode;
  s.canCopy = in.canCopy;
  s.hasSelection = selection;
  s.canPaste = in.canPaste;
  s.canPasteImage = in.clipboardHasImage;
  // Floating pixels can be deselected even when no cell is selected, whereas saving a selection
  // needs selected cells.
  s.canDeselect = selection || in.floating;
  s.canSaveSelection = selection;
  s.hasVariants = in.variantCount > 0;
  s.canRepeatExport = in.exportedThisRun || in.recipeCount > 0;
  s.showGrid = in.showGrid;
  s.showBaseGrid = in.showBaseGrid;
  s.hasBaseSize = in.hasBaseSize;
  s.showIsoGuide = in.showIsoGuide;
  s.isoSnap = in.isoSnap;
  s.symmetryOn = in.symmetryOn;
  s.tileOn = in.tileOn;
  s.focusOn = in.focusOn;
  s.stageClear = in.stageClear;
  s.showOnion = in.showOnion;
  s.underlayVisible = in.underlayVisible;
  s.showSlices = in.showSlices;
  s.colorUsageOn = in.colorUsageOn;
  // Both limits are strict: at zoom 40 only zooming out is offered, at 1 only zooming in.
  s.canZoomIn = in.zoom < kMenuMaxZoom;
  s.canZoomOut = in.zoom > kMenuMinZoom;
  s.canAnimate = in.frameCount > 1;
  return s;
}

}  // namespace dad
