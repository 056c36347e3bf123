#include "editor/canvas/canvas_context_menu.h"

#include <QContextMenuEvent>

#include "editor/ui/context_menu.h"

namespace dad {
namespace {

bool openRows(ContextMenuService& menus, QContextMenuEvent* event, std::vector<ContextMenuItem> rows) {
  event->accept();
  const bool any = !rows.empty();
  menus.open(event, std::move(rows));
  return any;
}

}  // namespace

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
