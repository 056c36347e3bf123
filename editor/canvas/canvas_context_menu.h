#pragma once
// Opening the canvas's and the stage's right-click menus through the window's menu
// service. The event is taken either way, so the platform's own menu never shows.

#include "editor/state/canvas_menus.h"

class QContextMenuEvent;

namespace dad {

class ContextMenuService;

// Whether a menu opened.
bool openCanvasContextMenu(ContextMenuService& menus, QContextMenuEvent* event, const CanvasMenuContext& ctx,
                           const CanvasMenuActions& actions, const MenuLabels& labels);
bool openStageContextMenu(ContextMenuService& menus, QContextMenuEvent* event, bool canvasResizeShown,
                          const CanvasMenuContext& ctx, const CanvasMenuActions& actions,
                          const MenuLabels& labels);

}  // namespace dad
