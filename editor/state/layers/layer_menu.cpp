/*
 * Builds the right-click menu of a layer row as a list of plain entries, each with its action and
 * the layer ids meant for it. layerMenu looks the row up, works out once which layers may be
 * grouped together, and passes that set to the entries for grouping, making a part and merging, so
 * the three agree. Entries are appended in menu order, and conditions on the row or the input
 * decide whether some are left out, greyed or checked. Nothing is run or changed here; a row id
 * missing from the layers gives an empty menu.
 */
#include "editor/state/layers/layer_menu.h"

#include <algorithm>

#include "editor/state/layers/layer_panel_rules.h"

namespace dad {
namespace {

using Entry = LayerMenuEntry;
using Action = LayerMenuAction;

Entry entry(Action action, std::string label, std::vector<std::string> ids = {}) {
  Entry e;
  e.action = action;
  e.label = std::move(label);
  e.ids = std::move(ids);
  return e;
}

Entry separator() {
  Entry e;
  e.kind = Entry::Kind::Separator;
  return e;
}

const LayerView* menuViewOf(const std::vector<LayerView>& layers, const std::string& id) {
  for (const LayerView& l : layers)
    if (l.id == id) return &l;
  return nullptr;
}

// The climb starts at the parent, so the layer's own lock does not count. The guard stops it after
// layers.size() + 1 steps, so a loop in the parent links cannot hang the menu.
bool lockedAbove(const std::vector<LayerView>& layers, const LayerView& layer) {
  const LayerView* at = layer.parentId ? menuViewOf(layers, *layer.parentId) : nullptr;
  for (std::size_t guard = 0; at && guard <= layers.size(); ++guard) {
    if (at->locked) return true;
    at = at->parentId ? menuViewOf(layers, *at->parentId) : nullptr;
  }
  return false;
}

void addPartEntries(std::vector<Entry>& out, const LayerMenuInput& in, const LayerView& row,
                    const std::optional<std::vector<std::string>>& groupable, const WindowText& text) {
  out.push_back(separator());
  // This adds nothing for a row that is not a placement; the entries below are still offered to
  // it.
  for (Entry& e : placementMenuEntries(row, text)) out.push_back(std::move(e));
  Entry make = entry(Action::MakePart, text("menu.makePart", {}), groupable.value_or(std::vector<std::string>{}));
  // No value means the layers do not share one parent. The entry then stays visible but greyed,
  // with no ids.
  make.disabled = !groupable;
  out.push_back(make);
  if (in.hasParts) out.push_back(entry(Action::PlacePart, text("menu.placePart", {})));
}

// The first case that fits wins: a groupable set of two or more merges as a set, even when the
// clicked row is a group; a group alone merges its content; any other row merges with the sibling
// under it. A selection spread over several parents has no groupable set, so the merge falls back
// to the clicked row.
Entry mergeEntry(const LayerMenuInput& in, const LayerView& row,
                 const std::optional<std::vector<std::string>>& groupable, const WindowText& text) {
  Entry e;
  if (groupable && groupable->size() >= 2) {
    e = entry(Action::Merge, text("timeline.mergeLayers", {std::to_string(groupable->size())}), *groupable);
  } else if (row.kind == "group") {
    e = entry(Action::Merge, text("timeline.mergeGroup", {}), {row.id});
  } else {
    // The ids go bottom first: with siblings a, b, c from the bottom up, the menu on b carries {a,
    // b}. The bottom sibling has nothing under it, so its entry is greyed.
    auto below = siblingBelow(in.layers, row.id);
    e = entry(Action::Merge, text("timeline.mergeDown", {}));
    if (below)
      e.ids = {*below, row.id};
    else
      e.disabled = true;
  }
  e.kbd = in.mergeKbd;
  return e;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<LabelColor>& labelColors() {
  static const std::vector<LabelColor> table = {
      {"red", "timeline.labelRed", "#E5484D"},       {"orange", "timeline.labelOrange", "#F76B15"},
      {"yellow", "timeline.labelYellow", "#FFC53D"}, {"green", "timeline.labelGreen", "#30A46C"},
      {"blue", "timeline.labelBlue", "#3E63DD"},     {"violet", "timeline.labelViolet", "#8E4EC6"},
      {"gray", "timeline.labelGray", "#8B8D98"},
  };
  return table;
}

std::vector<LayerMenuEntry> placementMenuEntries(const LayerView& row, const WindowText& text) {
  std::vector<Entry> out;
  if (!row.placement) return out;
  const std::vector<std::string> self{row.id};
  out.push_back(entry(Action::EnterPart, text("menu.enterPart", {}), self));
  Entry fit = entry(Action::FitPart, text("menu.fitPartDuration", {}), self);
  // With a mismatch of 0 there is no timing to adjust.
  fit.disabled = row.placement->durationMismatch == 0;
  out.push_back(fit);
  out.push_back(entry(Action::DetachPart, text("menu.detachPart", {}), self));
  out.push_back(entry(Action::BakePart, text("menu.bakePlacement", {}), self));
  out.push_back(entry(Action::PartSpriteSheet, text("menu.partSpriteSheet", {}), self));
  out.push_back(entry(Action::PartExportQuv, text("menu.partExportQuv", {}), self));
  return out;
}

std::vector<std::string> selectionForMenu(const std::vector<std::string>& selected, const std::string& rowId) {
  if (std::find(selected.begin(), selected.end(), rowId) != selected.end()) return selected;
  return {rowId};
}

std::vector<LayerMenuEntry> layerMenu(const LayerMenuInput& in, const WindowText& text) {
  const LayerView* found = menuViewOf(in.layers, in.rowId);
  if (!found) return {};
  const LayerView& row = *found;
  const std::vector<std::string> self{row.id};
  const bool inSelection = in.selected.size() >= 2 &&
                           std::find(in.selected.begin(), in.selected.end(), row.id) != in.selected.end();
  const auto groupable = groupableSet(in.layers, in.selected, row.id);
  const bool group = row.kind == "group";
  std::vector<Entry> out;

  out.push_back(entry(Action::Properties, text("timeline.layerProps", {}), self));
  out.push_back(entry(Action::Rename, text("common.rename", {}), self));
  out.push_back(separator());
  out.push_back(entry(Action::Duplicate, text("timeline.duplicateLayer", {}), self));
  if (inSelection) {
    // Ids are gathered in layer order, not in the order they were selected, and a selected id that
    // is no longer a layer drops out of both the list and the count. Selecting c, then a, among a,
    // b, c gives {a, c} and a count of 2.
    std::vector<std::string> ids;
    for (const LayerView& l : in.layers)
      if (std::find(in.selected.begin(), in.selected.end(), l.id) != in.selected.end()) ids.push_back(l.id);
    out.push_back(entry(Action::Copy, text("timeline.copyLayers", {std::to_string(ids.size())}), ids));
  } else {
    out.push_back(entry(Action::Copy, text("timeline.copyLayer", {}), self));
  }
  if (in.clipboardLayers > 0)
    out.push_back(entry(Action::Paste, text("timeline.pasteLayers", {std::to_string(in.clipboardLayers)}), self));
  if (group) {
    out.push_back(entry(Action::Ungroup, text("timeline.ungroup", {}), self));
    out.push_back(entry(Action::ToggleCollapsed, text(groupToggleKey(row.collapsed), {}), self));
  } else {
    Entry g = entry(Action::Group, text("timeline.groupLayers", {}), groupable.value_or(std::vector<std::string>{}));
    g.disabled = !groupable;
    out.push_back(g);
  }
  if (in.partHandlers) addPartEntries(out, in, row, groupable, text);
  out.push_back(mergeEntry(in, row, groupable, text));
  out.push_back(entry(Action::NewLayer, text("timeline.newLayer", {})));
  out.push_back(entry(Action::NewGroup, text("timeline.newGroup", {})));

  out.push_back(separator());
  Entry visible = entry(Action::ToggleVisible, text("timeline.layerVisible", {}), self);
  visible.checked = row.visible;
  out.push_back(visible);
  Entry solo = entry(Action::ToggleSolo, text("timeline.layerSolo", {}), self);
  solo.kbd = text("timeline.layerSoloKbd", {});
  solo.checked = in.soloId == row.id;
  out.push_back(solo);
  // A lock inherited from a group shows as checked but greyed, since toggling this row could not
  // lift it. A row with its own lock stays switchable even inside a locked group.
  const bool byGroup = !row.locked && lockedAbove(in.layers, row);
  Entry locked = entry(Action::ToggleLocked, text("timeline.layerLocked", {}), self);
  locked.checked = row.locked || byGroup;
  locked.disabled = byGroup;
  out.push_back(locked);
  if (!group) {
    Entry alpha = entry(Action::ToggleAlphaLock, text("timeline.layerAlphaLocked", {}), self);
    alpha.checked = row.alphaLocked;
    alpha.kbd = in.alphaLockKbd;
    out.push_back(alpha);
  }
  // A layer that is already clipped keeps the entry even when it could not be clipped now, so the
  // clip can still be switched off.
  if (row.canClip || row.clipped) {
    Entry clip = entry(Action::ToggleClipped, text("timeline.layerClipped", {}), self);
    clip.checked = row.clipped;
    clip.kbd = in.clipKbd;
    out.push_back(clip);
  }

  Entry caption;
  caption.kind = Entry::Kind::Caption;
  caption.label = text("timeline.layerLabel", {});
  out.push_back(caption);
  for (const LabelColor& color : labelColors()) {
    Entry swatch = entry(Action::SetLabel, text(color.nameKey, {}), self);
    const bool current = row.label == std::string(color.hex);
    swatch.checked = current;
    // The swatch of the current colour carries no labelColor, which means clear, so choosing it
    // again removes the label.
    if (!current) swatch.labelColor = color.hex;
    out.push_back(swatch);
  }
  out.push_back(entry(Action::SetLabel, text("timeline.labelNone", {}), self));

  out.push_back(separator());
  Entry del = entry(Action::Delete, text("timeline.deleteLayer", {}), self);
  del.danger = true;
  // The last remaining layer cannot be deleted.
  del.disabled = in.layers.size() <= 1;
  out.push_back(del);
  return out;
}

}  // namespace dad
