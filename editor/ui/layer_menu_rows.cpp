/*
 * Turns the abstract entries of the layer menu into rows that can be shown and clicked.
 * layerMenuInputOf() gathers from the editing state what the menu has to know, and layerMenuRows()
 * makes one row per entry, greying out those whose handler is not bound. A clicked row goes
 * through run(), which picks the target layer and passes the action to a part handler, a runner
 * callback or the layer actions. bound() and run() look part handlers up in the same table, so a
 * new part action has to be added there and to the switch in bound().
 */
#include "editor/ui/layer_menu_rows.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "editor/state/editing_state.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/ui/layer_panel.h"

namespace dad {

namespace {

using A = LayerMenuAction;
using IdHandler = std::function<void(const std::string&)> LayerPartHandlers::*;

// The part handlers that act on the one layer an entry names.
constexpr std::pair<A, IdHandler> kPartHandlers[] = {
    {A::EnterPart, &LayerPartHandlers::enter},           {A::FitPart, &LayerPartHandlers::fit},
    {A::DetachPart, &LayerPartHandlers::detach},         {A::BakePart, &LayerPartHandlers::bake},
    {A::PartSpriteSheet, &LayerPartHandlers::spriteSheet}, {A::PartExportQuv, &LayerPartHandlers::exportQuv},
};

// Answers the slot in r.parts, not a copy, and null when there are no part handlers or the action
// is not in the table. The slot may hold an empty function, so callers test it before the call.
const std::function<void(const std::string&)>* partHandler(const LayerMenuRunner& r, A action) {
  if (!r.parts) return nullptr;
  for (const auto& [a, member] : kPartHandlers)
    if (a == action) return &(r.parts->*member);
  return nullptr;
}

bool bound(const LayerMenuRunner& r, A action) {
  if (const auto* handler = partHandler(r, action)) return static_cast<bool>(*handler);
  switch (action) {
    // With part handlers present the table has already answered for these six, so they get here
    // only when r.parts is null.
    case A::EnterPart:
    case A::FitPart:
    case A::DetachPart:
    case A::BakePart:
    case A::PartSpriteSheet:
    case A::PartExportQuv: return false;
    case A::Properties: return static_cast<bool>(r.properties);
    case A::Rename: return static_cast<bool>(r.rename);
    case A::MakePart: return r.parts && r.parts->make;
    case A::PlacePart: return r.parts && r.parts->openPlace;
    // The remaining actions work on the editing state itself and need no handler.
    default: return true;
  }
}

// Says nothing when no layer was copied, so the notice cannot report a count of zero.
void copyLayers(const LayerMenuRunner& r, const std::vector<std::string>& ids) {
  const int n = copyLayersToClipboard(r.editing.frameActions(), ids);
  if (n > 0 && r.notice) r.notice(r.text("notice.layersCopied", {std::to_string(n)}), false);
}

void pasteLayers(const LayerMenuRunner& r, const std::string& id) {
  auto pasted = pasteLayersFromClipboard(r.editing.frameActions(), id);
  // Three outcomes: no result at all ends quietly, a result holding an error goes to opError, and
  // a result holding a value gives the counts for the notice.
  if (!pasted) return;
  if (!*pasted) {
    if (r.opError) r.opError(pasted->error());
    return;
  }
  if (r.notice)
    r.notice(r.text("notice.layersPasted", {std::to_string((*pasted)->count), std::to_string((*pasted)->framesAdded)}),
             false);
}

void run(const LayerMenuRunner& r, const LayerMenuEntry& entry) {
  const LayersStateView& editing = r.editing;
  LayerActions& actions = editing.layerActions();
  // Actions on a single layer take the last id of the entry, or the active layer when it names
  // none: ids {a, b, c} give c. Copy, Group, MakePart and Merge use the whole list instead.
  const std::string id = entry.ids.empty() ? editing.activeLayerId() : entry.ids.back();
  if (const auto* handler = partHandler(r, entry.action)) {
    // An unbound part action ends here without effect and does not go on to the switch.
    if (*handler) (*handler)(id);
    return;
  }
  switch (entry.action) {
    case A::Properties: if (r.properties) r.properties(id); break;
    case A::Rename: if (r.rename) r.rename(id); break;
    case A::Duplicate: duplicateLayer(actions, id); break;
    case A::Copy: copyLayers(r, entry.ids); break;
    case A::Paste: pasteLayers(r, id); break;
    case A::Ungroup: ungroupLayers(actions, id); break;
    case A::ToggleCollapsed: toggleLayerCollapsed(actions, id); break;
    case A::Group: groupLayers(actions, entry.ids); break;
    case A::MakePart: if (r.parts && r.parts->make) r.parts->make(entry.ids); break;
    case A::PlacePart: if (r.parts && r.parts->openPlace) r.parts->openPlace(); break;
    case A::Merge: mergeLayers(actions, entry.ids); break;
    case A::NewLayer: addLayer(actions); break;
    case A::NewGroup: addGroup(actions); break;
    case A::ToggleVisible: toggleLayerVisibility(actions, id); break;
    case A::ToggleSolo: editing.toggleSoloLayer(id); break;
    case A::ToggleLocked: toggleLayerLocked(actions, id); break;
    case A::ToggleAlphaLock: toggleLayerAlphaLocked(actions, id); break;
    case A::ToggleClipped: toggleLayerClipped(actions, id); break;
    case A::SetLabel:
      // An entry without a colour sends JSON null, the same value the properties dialog's none
      // button sends.
      setLayerLabel(actions, id, entry.labelColor ? OpJson(*entry.labelColor) : OpJson(nullptr));
      break;
    case A::Delete: deleteLayer(actions, id); break;
    default: break;
  }
}

}  // namespace

std::vector<ContextMenuItem> layerMenuRows(const LayerMenuRunner& runner, const std::vector<LayerMenuEntry>& entries) {
  std::vector<ContextMenuItem> items;
  for (const LayerMenuEntry& entry : entries) {
    switch (entry.kind) {
      case LayerMenuEntry::Kind::Separator: items.push_back(ContextMenuItem::separator()); continue;
      case LayerMenuEntry::Kind::Caption: items.push_back(ContextMenuItem::caption(entry.label)); continue;
      case LayerMenuEntry::Kind::Entry: break;
    }
    // The runner and the entry are captured by value, because the row runs long after this call
    // has returned. The runner's parts pointer is copied as a bare pointer, so what it points to
    // must outlive the menu.
    ContextMenuItem item = ContextMenuItem::entry(entry.label, [runner, entry] { run(runner, entry); });
    item.kbd = entry.kbd;
    item.checked = entry.checked;
    item.disabled = entry.disabled || !bound(runner, entry.action);
    item.danger = entry.danger;
    items.push_back(std::move(item));
  }
  return items;
}

LayerMenuInput layerMenuInputOf(const LayersStateView& editing, std::vector<std::string> selection, const std::string& rowId,
                                bool partHandlers, const std::function<std::string(std::string_view)>& shortcut) {
  const RenderSnapshot& snap = *editing.snapshot();
  const auto& clipboard = editing.frameActions().ctx.clipboard;
  // The clipboard may be empty or hold another kind of content; both leave the pointer null, and
  // the count of layers to paste becomes 0.
  const auto* layers = clipboard ? std::get_if<LayerClipboard>(&*clipboard) : nullptr;
  auto key = [&shortcut](std::string_view command) { return shortcut ? shortcut(command) : std::string(); };
  // The fields are filled by position, so this order has to match the declaration of
  // LayerMenuInput.
  return LayerMenuInput{snap.layers,
                        std::move(selection),
                        rowId,
                        editing.soloLayerId(),
                        layers ? static_cast<int>(layers->layers.size()) : 0,
                        partHandlers,
                        snap.clips && !snap.clips->empty(),
                        key("layer.merge"),
                        key("layer.alphaLock"),
                        key("layer.clip")};
}

}  // namespace dad
