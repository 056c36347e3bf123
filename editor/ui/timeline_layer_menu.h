#pragma once
// The layer panel's menu model in the timeline: its entries turned into menu rows that
// run through the editing state's layer actions and the frame's part handlers, for the
// name column's menu and the placement entries of the cel menu.

#include <functional>
#include <string>
#include <vector>

#include "editor/state/context_menu_item.h"
#include "editor/state/layers/layer_menu.h"

namespace dad {

class TimelineView;

// What the name column does itself: rename a row in place, open its properties.
struct LayerRowActions {
  std::function<void(const std::string& layerId)> rename;
  std::function<void(const std::string& layerId)> properties;
};

// One row per entry; an entry the timeline cannot run (a part handler the frame did
// not bind, a row action it was not given) is disabled.
std::vector<ContextMenuItem> layerMenuItems(TimelineView& view, const std::vector<LayerMenuEntry>& entries,
                                            const LayerRowActions& row = {});

// The layer menu of a row: the row joins the selection (alone unless it is already in
// it) and becomes active first.
std::vector<LayerMenuEntry> layerMenuOfRow(TimelineView& view, const std::string& rowId);

}  // namespace dad
