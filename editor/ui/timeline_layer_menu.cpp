/*
 * Turns layer menu entries into rows bound to the view's layer actions, text lookup and notices,
 * and prepares selection and active layer before the entries for a row are built.
 */
#include "editor/ui/timeline_layer_menu.h"

#include <utility>

#include "editor/state/layers/layer_actions.h"
#include "editor/ui/layer_menu_rows.h"
#include "editor/ui/timeline_view.h"

namespace dad {

std::vector<ContextMenuItem> layerMenuItems(TimelineView& view, const std::vector<LayerMenuEntry>& entries,
                                            const LayerRowActions& row) {
  // A reference into the view's hooks, so the runner gets a pointer to the bound handlers, or null
  // when there are none. The callbacks hold the view by reference, so it must outlive them.
  const auto& parts = view.partHooks().layer;
  const LayerMenuRunner runner{
      view.deps().editing.layers(),
      parts ? &*parts : nullptr,
      row.rename,
      row.properties,
      [&view](std::string_view key, const std::vector<std::string>& args) { return view.text(key, args); },
      [&view](const std::string& text, bool error) {
        view.deps().showNotice(text, error ? NoticeKind::Error : NoticeKind::Info);
      },
      [&view](std::string_view message) { view.deps().showOpError(message); }};
  return layerMenuRows(runner, entries);
}

std::vector<LayerMenuEntry> layerMenuOfRow(TimelineView& view, const std::string& rowId) {
  const TimelineStateView& editing = view.deps().editing;
  std::vector<std::string> selection = selectionForMenu(editing.selectedLayerIds(), rowId);
  // Selection and active layer are set before the input is built, so editing.layers() is asked
  // only after both changes.
  editing.setSelectedLayerIds(selection);
  setActiveLayer(editing.layerActions(), rowId);
  const LayerMenuInput in = layerMenuInputOf(editing.layers(), std::move(selection), rowId, view.partHooks().layer.has_value(),
                                             view.deps().shortcut);
  return layerMenu(in, [&view](std::string_view key, const std::vector<std::string>& args) {
    return view.text(key, args);
  });
}

}  // namespace dad
