#include "editor/ui/timeline_layer_menu.h"

#include <utility>

#include "editor/state/editing_state.h"
#include "editor/state/frame_actions.h"
#include "editor/state/layer_actions.h"
#include "editor/ui/timeline_view.h"

namespace dad::ui {

namespace {

using A = LayerMenuAction;
using IdHandler = std::function<void(const std::string&)> LayerPartHandlers::*;

// The part handlers that act on the one layer an entry names.
constexpr std::pair<A, IdHandler> kPartHandlers[] = {
    {A::EnterPart, &LayerPartHandlers::enter},           {A::FitPart, &LayerPartHandlers::fit},
    {A::DetachPart, &LayerPartHandlers::detach},         {A::BakePart, &LayerPartHandlers::bake},
    {A::PartSpriteSheet, &LayerPartHandlers::spriteSheet}, {A::PartExportQuv, &LayerPartHandlers::exportQuv},
};

const std::function<void(const std::string&)>* partHandler(const TimelineView& view, A action) {
  const auto& parts = view.partHooks().layer;
  if (!parts) return nullptr;
  for (const auto& [a, member] : kPartHandlers)
    if (a == action) return &((*parts).*member);
  return nullptr;
}

bool bound(const TimelineView& view, const LayerRowActions& row, A action) {
  const auto& parts = view.partHooks().layer;
  if (const auto* handler = partHandler(view, action)) return static_cast<bool>(*handler);
  switch (action) {
    case A::Properties: return static_cast<bool>(row.properties);
    case A::Rename: return static_cast<bool>(row.rename);
    case A::MakePart: return parts && parts->make;
    case A::PlacePart: return parts && parts->openPlace;
    default: return true;
  }
}

void copyLayers(TimelineView& view, const std::vector<std::string>& ids) {
  const int n = copyLayersToClipboard(view.deps().editing.frameActions(), ids);
  if (n > 0) view.deps().showNotice(view.text("notice.layersCopied", {std::to_string(n)}), NoticeKind::Info);
}

void pasteLayers(TimelineView& view, const std::string& id) {
  auto pasted = pasteLayersFromClipboard(view.deps().editing.frameActions(), id);
  if (!pasted) return;
  if (!*pasted) {
    view.deps().showOpError(pasted->error());
    return;
  }
  view.deps().showNotice(view.text("notice.layersPasted", {std::to_string((*pasted)->count),
                                                           std::to_string((*pasted)->framesAdded)}),
                         NoticeKind::Info);
}

void run(TimelineView& view, const LayerMenuEntry& entry, const LayerRowActions& row) {
  EditingState& editing = view.deps().editing;
  LayerActions& actions = editing.layerActions();
  const std::string id = entry.ids.empty() ? editing.activeLayerId() : entry.ids.back();
  if (const auto* handler = partHandler(view, entry.action)) {
    if (*handler) (*handler)(id);
    return;
  }
  const auto& parts = view.partHooks().layer;
  switch (entry.action) {
    case A::Properties: if (row.properties) row.properties(id); break;
    case A::Rename: if (row.rename) row.rename(id); break;
    case A::Duplicate: duplicateLayer(actions, id); break;
    case A::Copy: copyLayers(view, entry.ids); break;
    case A::Paste: pasteLayers(view, id); break;
    case A::Ungroup: ungroupLayers(actions, id); break;
    case A::ToggleCollapsed: toggleLayerCollapsed(actions, id); break;
    case A::Group: groupLayers(actions, entry.ids); break;
    case A::MakePart: if (parts && parts->make) parts->make(entry.ids); break;
    case A::PlacePart: if (parts && parts->openPlace) parts->openPlace(); break;
    case A::Merge: mergeLayers(actions, entry.ids); break;
    case A::NewLayer: addLayer(actions); break;
    case A::NewGroup: addGroup(actions); break;
    case A::ToggleVisible: toggleLayerVisibility(actions, id); break;
    case A::ToggleSolo: editing.toggleSoloLayer(id); break;
    case A::ToggleLocked: toggleLayerLocked(actions, id); break;
    case A::ToggleAlphaLock: toggleLayerAlphaLocked(actions, id); break;
    case A::ToggleClipped: toggleLayerClipped(actions, id); break;
    case A::SetLabel:
      setLayerLabel(actions, id, entry.labelColor ? OpJson(*entry.labelColor) : OpJson(nullptr));
      break;
    case A::Delete: deleteLayer(actions, id); break;
    default: break;
  }
}

}  // namespace

std::vector<ContextMenuItem> layerMenuItems(TimelineView& view, const std::vector<LayerMenuEntry>& entries,
                                            const LayerRowActions& row) {
  std::vector<ContextMenuItem> items;
  for (const LayerMenuEntry& entry : entries) {
    switch (entry.kind) {
      case LayerMenuEntry::Kind::Separator: items.push_back(ContextMenuItem::separator()); continue;
      case LayerMenuEntry::Kind::Caption: items.push_back(ContextMenuItem::caption(entry.label)); continue;
      case LayerMenuEntry::Kind::Entry: break;
    }
    ContextMenuItem item = ContextMenuItem::entry(entry.label, [&view, entry, row] { run(view, entry, row); });
    item.kbd = entry.kbd;
    item.checked = entry.checked;
    item.disabled = entry.disabled || !bound(view, row, entry.action);
    item.danger = entry.danger;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<LayerMenuEntry> layerMenuOfRow(TimelineView& view, const std::string& rowId) {
  EditingState& editing = view.deps().editing;
  std::vector<std::string> selection = selectionForMenu(editing.selectedLayerIds(), rowId);
  editing.setSelectedLayerIds(selection);
  setActiveLayer(editing.layerActions(), rowId);
  const RenderSnapshotP snap = editing.snapshot();
  const auto& clipboard = editing.frameActions().ctx.clipboard;
  const auto* layers = clipboard ? std::get_if<LayerClipboard>(&*clipboard) : nullptr;
  auto shortcut = [&view](std::string_view command) {
    return view.deps().shortcut ? view.deps().shortcut(command) : std::string();
  };
  const LayerMenuInput in{snap->layers,
                          std::move(selection),
                          rowId,
                          editing.soloLayerId(),
                          layers ? static_cast<int>(layers->layers.size()) : 0,
                          view.partHooks().layer.has_value(),
                          snap->clips && !snap->clips->empty(),
                          shortcut("layer.merge"),
                          shortcut("layer.alphaLock"),
                          shortcut("layer.clip")};
  return layerMenu(in, [&view](std::string_view key, const std::vector<std::string>& args) {
    return view.text(key, args);
  });
}

}  // namespace dad::ui
