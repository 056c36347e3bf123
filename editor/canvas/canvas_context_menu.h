#pragma once
// Opening the canvas's and the stage's right-click menus through the window's menu
// service. The event is taken either way, so the platform's own menu never shows.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/core/raster/raster_point.h"
#include "editor/state/canvas/canvas_context_menu_rules.h"

class QContextMenuEvent;

namespace dad {

class ContextMenuService;
class EditingState;

// The entries the editing state carries out itself: committing and cancelling floating
// pixels, the selection's clipboard and edit commands, paste. The frame adds the rest
// (dialogs, canvas size, onion skin, the underlay).
CanvasMenuActions editingMenuActions(EditingState& state);
// The menu rows the window's own actions carry out, by action name, so a row does
// what the same command does from the menu bar, refusal notices included.
struct CanvasMenuRoute {
  std::function<void()> CanvasMenuActions::*slot;
  std::string_view action;
};
const std::vector<CanvasMenuRoute>& canvasMenuRoutes();

// What decides the menu for a right click on `cell` (nothing off the document).
CanvasMenuContext canvasMenuContextFor(const EditingState& state, std::optional<PixelPoint> cell);

// Whether a menu opened. Entries without an action show disabled.
bool openCanvasContextMenu(ContextMenuService& menus, QContextMenuEvent* event, const CanvasMenuContext& ctx,
                           const CanvasMenuActions& actions, const MenuLabels& labels);
bool openStageContextMenu(ContextMenuService& menus, QContextMenuEvent* event, bool canvasResizeShown,
                          const CanvasMenuContext& ctx, const CanvasMenuActions& actions,
                          const MenuLabels& labels);

}  // namespace dad
