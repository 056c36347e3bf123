#pragma once
// The layer menu's entries as menu rows that run through the editing state's layer
// actions and the frame's part handlers: one runner for the layer panel's menu, the
// timeline's name column and the placement entries of its cel menu.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/context_menu_item.h"
#include "editor/state/window_text.h"
#include "editor/state/layers/layer_menu.h"
#include "editor/state/layers/layers_state_view.h"

namespace dad {

struct LayerPartHandlers;

// Where the rows run: an entry whose handler is missing (part handlers, renaming in
// place, the properties) is disabled.
struct LayerMenuRunner {
  LayersStateView editing;
  const LayerPartHandlers* parts = nullptr;
  std::function<void(const std::string& layerId)> rename;
  std::function<void(const std::string& layerId)> properties;
  WindowText text;
  std::function<void(const std::string& text, bool error)> notice;
  std::function<void(std::string_view message)> opError;
};

std::vector<ContextMenuItem> layerMenuRows(const LayerMenuRunner& runner, const std::vector<LayerMenuEntry>& entries);

// What the layer menu of a row shows, the row and the selection taken as they are.
LayerMenuInput layerMenuInputOf(const LayersStateView& editing, std::vector<std::string> selection, const std::string& rowId,
                                bool partHandlers, const std::function<std::string(std::string_view)>& shortcut);

}  // namespace dad
