/*
 * Works out what the layer panel shows and what clicks, drags and steps in it mean, without
 * changing any layer. The functions take the layers as a flat list, with siblings bottom to top
 * and nesting given by parent ids, while layerPanelRows turns that into rows from top to bottom. A
 * drag goes through dropZoneAt for the zone and resolveLayerDrop for the parent and index;
 * stepLayerDrop picks a neighbour and uses the same resolver, so both obey the same refusals.
 * Results are returned as values, and an empty optional means that the move or set is not
 * possible.
 */
#include "editor/state/layers/layer_panel_rules.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace dad {
namespace {

using Views = std::vector<LayerView>;

// The pointer refers into the given list, so it is valid only while that list lives unchanged.
const LayerView* panelViewOf(const Views& layers, const std::string& id) {
  for (const LayerView& l : layers)
    if (l.id == id) return &l;
  return nullptr;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether `ancestorId` is `id` itself or one of its ancestors.
bool isSelfOrAncestor(const Views& layers, const std::string& ancestorId, const std::string& id) {
  const LayerView* at = panelViewOf(layers, id);
  // The guard bounds the climb, so a loop in the parent links ends with false instead of running
  // forever.
  for (int guard = 0; at && guard <= static_cast<int>(layers.size()); ++guard) {
    if (at->id == ancestorId) return true;
    at = at->parentId ? panelViewOf(layers, *at->parentId) : nullptr;
  }
  return false;
}

// The search starts at the parent and skips the id itself, so a selected layer does not count as
// its own ancestor.
bool hasAncestorIn(const Views& layers, const std::string& id, const std::vector<std::string>& ids) {
  const LayerView* self = panelViewOf(layers, id);
  if (!self || !self->parentId) return false;
  for (const std::string& other : ids)
    if (other != id && isSelfOrAncestor(layers, other, *self->parentId)) return true;
  return false;
}

bool lockedAncestor(const Views& layers, const LayerView& layer) {
  const LayerView* at = layer.parentId ? panelViewOf(layers, *layer.parentId) : nullptr;
  for (int guard = 0; at && guard <= static_cast<int>(layers.size()); ++guard) {
    if (at->locked) return true;
    at = at->parentId ? panelViewOf(layers, *at->parentId) : nullptr;
  }
  return false;
}

// Children of the parent, bottom to top.
std::vector<std::string> siblingsOf(const Views& layers, const std::optional<std::string>& parentId) {
  std::vector<std::string> out;
  for (const LayerView& l : layers)
    if (l.parentId == parentId) out.push_back(l.id);
  return out;
}

// Gives the place of id as if skip had already been taken out of the list. In a, b, c, d with b
// skipped, c is at 1 instead of 2. An id that is not in the list gives -1.
int indexWithout(const std::vector<std::string>& ids, const std::string& id, const std::string& skip) {
  int index = 0;
  for (const std::string& other : ids) {
    if (other == id) return index;
    if (other != skip) ++index;
  }
  return -1;
}

int indexOf(const std::vector<std::string>& ids, const std::string& id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

// The selection when it holds two or more layers including the dragged one, minus
// layers under a selected ancestor; else the dragged layer alone. Bottom to top.
std::vector<std::string> movingSet(const Views& layers, const std::vector<std::string>& selected,
                                   const std::string& draggedId) {
  if (selected.size() < 2 || !contains(selected, draggedId)) return {draggedId};
  std::vector<std::string> out;
  for (const LayerView& l : layers)
    if (contains(selected, l.id) && !hasAncestorIn(layers, l.id, selected)) out.push_back(l.id);
  return out;
}

// Finds the member of the moving set that stands for the dragged layer. movingSet drops a layer
// whose group is selected too, so dragging child c with its group G also selected moves {G}, and
// the climb from c answers G.
std::string anchorOf(const Views& layers, const std::vector<std::string>& moving, const std::string& draggedId) {
  if (contains(moving, draggedId)) return draggedId;
  std::string anchor = draggedId;
  const LayerView* at = panelViewOf(layers, draggedId);
  for (int guard = 0; at && guard <= static_cast<int>(layers.size()); ++guard) {
    if (contains(moving, at->id)) anchor = at->id;
    at = at->parentId ? panelViewOf(layers, *at->parentId) : nullptr;
  }
  return anchor;
}

}  // namespace

// The result is a half-open range of row indexes, widened by the overscan at both ends and clamped
// to 0..count. The end is rounded up so that a partly visible row is included: from top 0, a view
// two rows and one pixel high needs three rows before the overscan.
LayerRowSpan layerRowsInView(int top, int height, int count) {
  const int first = top / kLayerPanelRowHeight - kLayerPanelRowOverscan;
  const int last = (top + std::max(0, height) + kLayerPanelRowHeight - 1) / kLayerPanelRowHeight + kLayerPanelRowOverscan;
  return {std::clamp(first, 0, count), std::clamp(last, 0, count)};
}

int layerRowAt(int y, int count) {
  // Checked before dividing, because integer division rounds toward zero and would put a y just
  // above the panel in row 0.
  if (y < 0) return -1;
  const int index = y / kLayerPanelRowHeight;
  return index < count ? index : -1;
}

// Walks the tree depth first with an explicit stack, so the children of an open group follow it
// directly, one level deeper. For a, G, b at the top level from the bottom up and c inside G, the
// rows are b, G, c, a. Layers under a collapsed group, or whose parent is not in the list, get no
// row.
std::vector<LayerPanelRow> layerPanelRows(const Views& layers, const std::string& activeId,
                                          const std::vector<std::string>& selected,
                                          const std::optional<std::string>& soloId,
                                          const std::optional<LayerOrderRule>& rule) {
  std::unordered_map<std::string, std::vector<const LayerView*>> children;
  // The key for layers without a parent starts with a zero character to keep it apart from
  // ordinary ids. The explicit length is needed because the constructor would otherwise stop at
  // that character.
  static const std::string top = std::string("\0top", 4);
  for (const LayerView& l : layers) children[l.parentId ? *l.parentId : top].push_back(&l);

  std::vector<LayerPanelRow> rows;
  std::unordered_set<std::string> emitted;
  std::vector<std::pair<const LayerView*, int>> stack;
  auto push = [&](const std::string& parent, int depth) {
    auto it = children.find(parent);
    if (it == children.end()) return;
    for (const LayerView* c : it->second) stack.emplace_back(c, depth);  // the top pops first
  };
  push(top, 0);
  while (!stack.empty()) {
    // The pair is copied out, since pop_back destroys the element and a later push may move the
    // stack's storage.
    auto [l, depth] = stack.back();
    stack.pop_back();
    // An id gets one row at most, so a repeated id cannot show twice or list its children again.
    if (!emitted.insert(l->id).second) continue;
    LayerPanelRow row;
    row.id = l->id;
    row.name = l->name;
    row.depth = depth;
    row.group = l->kind == "group";
    row.placement = l->kind == "clip";
    row.collapsed = l->collapsed;
    row.visible = l->visible;
    row.solo = soloId == l->id;
    // The layer's own lock goes before an inherited one, which decides whether the title offers to
    // unlock or names the group's lock.
    row.lock = l->locked ? RowLock::Locked : lockedAncestor(layers, *l) ? RowLock::ByGroup : RowLock::Open;
    row.active = l->id == activeId;
    row.selected = contains(selected, l->id);
    row.moved = rule && contains(rule->movedLayerIds, l->id);
    row.label = l->label;
    if (l->placement) row.clipName = l->placement->clipName;
    const bool open = row.group && !l->collapsed;
    rows.push_back(std::move(row));
    if (open) push(l->id, depth + 1);
  }
  return rows;
}

// Solo goes first: a soloed row gets the solo title whether or not the layer is visible.
const char* visibilityTitleKey(const LayerPanelRow& row) {
  if (row.solo) return "timeline.soloBadge";
  return row.visible ? "timeline.layerHide" : "timeline.layerShow";
}

const char* lockTitleKey(const LayerPanelRow& row) {
  switch (row.lock) {
    case RowLock::ByGroup: return "timeline.layerLockedInherited";
    case RowLock::Locked: return "timeline.layerUnlock";
    case RowLock::Open: break;
  }
  return "timeline.layerLock";
}

const char* groupToggleKey(bool collapsed) {
  return collapsed ? "timeline.expandGroup" : "timeline.collapseGroup";
}

// Shift is tested before ctrl, so it wins when both are held. Shift takes the range between the
// active and the clicked row if both are shown and share a parent; otherwise the click selects the
// clicked row alone. Ctrl adds or removes the clicked row and keeps the rest of the selection.
ClickSelection clickSelection(const Views& layers, const std::vector<LayerPanelRow>& rows,
                              const std::vector<std::string>& selected, const std::string& activeId,
                              const std::string& clickedId, ClickModifiers mods) {
  if (mods.shift) {
    const LayerView* active = panelViewOf(layers, activeId);
    const LayerView* clicked = panelViewOf(layers, clickedId);
    auto at = [&](const std::string& id) {
      return std::find_if(rows.begin(), rows.end(), [&](const LayerPanelRow& r) { return r.id == id; });
    };
    if (active && clicked && active->parentId == clicked->parentId && at(activeId) != rows.end() &&
        at(clickedId) != rows.end()) {
      auto from = at(activeId);
      auto to = at(clickedId);
      // The clicked row may be above the active one, and the loop needs the upper end first.
      if (to < from) std::swap(from, to);
      ClickSelection out;
      for (auto it = from; it <= to; ++it) {
        const LayerView* l = panelViewOf(layers, it->id);
        // Rows of other parents between the two ends are left out. With rows b, G, c, a and c
        // inside G, a range from b to a selects b, G, a.
        if (l && l->parentId == clicked->parentId) out.selected.push_back(it->id);
      }
      // A range of two or more does not ask for the clicked layer to become active, so the active
      // layer can remain the fixed end of the next range.
      out.activate = out.selected.size() <= 1;
      return out;
    }
    return {{clickedId}, true};
  }
  if (mods.ctrl) {
    std::vector<std::string> next = selected;
    if (contains(next, clickedId))
      std::erase(next, clickedId);
    else
      next.push_back(clickedId);
    return {next, true};
  }
  return {{clickedId}, true};
}

// r is the height within the row, from 0 at its top to 1 at its bottom. A group keeps its middle
// half for dropping into it: 0.6 means Into on a group but Below on another layer.
DropZone dropZoneAt(bool group, double r) {
  if (group) return r < 0.25 ? DropZone::Above : r > 0.75 ? DropZone::Below : DropZone::Into;
  return r < 0.5 ? DropZone::Above : DropZone::Below;
}

// The index counts siblings from the bottom. For a move it is the place after the anchor has been
// taken out: with a, b, c, d, dropping a above c gives 2, hence b, c, a, d. A copy leaves a where
// it is, so the same drop gives 3. Other moving siblings still count, as only the anchor is
// skipped.
std::optional<LayerDrop> resolveLayerDrop(const Views& layers, const std::vector<std::string>& selected,
                                          const std::string& draggedId, const std::string& targetId,
                                          DropZone zone, bool reorderOnly, bool copy) {
  const LayerView* target = panelViewOf(layers, targetId);
  if (!target || !panelViewOf(layers, draggedId) || draggedId == targetId) return std::nullopt;
  std::vector<std::string> moving = movingSet(layers, selected, draggedId);
  if (contains(moving, targetId)) return std::nullopt;
  const std::string anchor = anchorOf(layers, moving, draggedId);
  const LayerView* anchorView = panelViewOf(layers, anchor);
  const std::string skip = copy && !reorderOnly ? std::string() : anchor;
  LayerDrop drop;
  drop.anchor = anchor;

  if (reorderOnly) {
    if (!anchorView || anchorView->parentId != target->parentId) return std::nullopt;
    // A pure reorder cannot change parents, so selected layers from elsewhere stay behind. The
    // lookup cannot fail here, because the moving ids were taken from the layers or checked above.
    std::erase_if(moving, [&](const std::string& id) { return panelViewOf(layers, id)->parentId != anchorView->parentId; });
    drop.parentId = target->parentId;
    // A reorder takes the target's present slot as the index; the zone and the copy flag play no
    // part.
    drop.index = indexOf(siblingsOf(layers, target->parentId), targetId);
    if (moving.size() >= 2) drop.ids = moving;
    return drop;
  }

  if (zone == DropZone::Into) {
    if (target->kind != "group") return std::nullopt;
    // A group cannot go into itself or into a group nested inside it.
    for (const std::string& id : moving)
      if (isSelfOrAncestor(layers, id, targetId)) return std::nullopt;
    // The drop lands on top of the group's children. Moving b within a group that holds a, b, c
    // gives index 2, since b itself is not counted.
    int count = 0;
    for (const std::string& id : siblingsOf(layers, targetId))
      if (id != skip) ++count;
    drop.index = count;
    drop.parentId = targetId;
  } else {
    // A place beside a layer inside a moving group would move the group into itself.
    for (const std::string& id : moving)
      if (target->parentId && isSelfOrAncestor(layers, id, *target->parentId)) return std::nullopt;
    drop.parentId = target->parentId;
    drop.index = indexWithout(siblingsOf(layers, target->parentId), targetId, skip) + (zone == DropZone::Above ? 1 : 0);
  }
  // ids is filled only for two or more layers; when it is empty, the anchor moves alone.
  if (moving.size() >= 2) drop.ids = moving;
  return drop;
}

// Layers that the order does not name share the position past its end, and the stable sort keeps
// their relative order there. The order c, a applied to a, b, c, d gives c, a, b, d.
std::vector<LayerView> layersInOrder(const Views& layers, const std::vector<std::string>& order) {
  auto place = [&](const LayerView& l) {
    const auto at = std::find(order.begin(), order.end(), l.id);
    return at - order.begin();
  };
  Views out = layers;
  std::stable_sort(out.begin(), out.end(), [&](const LayerView& a, const LayerView& b) { return place(a) < place(b); });
  return out;
}

// Siblings run bottom to top, so up means the next higher index. The step becomes a drop beside
// that neighbour, which gives no result when the neighbour is part of the moving selection.
std::optional<LayerDrop> stepLayerDrop(const Views& layers, const std::vector<std::string>& selected,
                                       const std::string& layerId, bool up, bool reorderOnly, bool copy) {
  const LayerView* layer = panelViewOf(layers, layerId);
  if (!layer) return std::nullopt;
  const std::vector<std::string> siblings = siblingsOf(layers, layer->parentId);
  const int at = indexOf(siblings, layerId);
  const int next = at + (up ? 1 : -1);
  const DropZone zone = up ? DropZone::Above : DropZone::Below;
  if (next >= 0 && next < static_cast<int>(siblings.size()))
    return resolveLayerDrop(layers, selected, layerId, siblings[static_cast<std::size_t>(next)], zone, reorderOnly,
                            copy);
  // Past the last sibling the layer leaves its group and lands beside it, above when going up and
  // below when going down. At the top level, or when only reordering, there is nowhere further to
  // go.
  if (!layer->parentId || reorderOnly) return std::nullopt;
  return resolveLayerDrop(layers, selected, layerId, *layer->parentId, zone, false, copy);
}

std::optional<std::vector<std::string>> groupableSet(const Views& layers, const std::vector<std::string>& selected,
                                                     const std::string& rowId) {
  const bool many = selected.size() >= 2 && contains(selected, rowId);
  std::vector<std::string> out;
  // The outer optional is empty until a first layer is seen; the inner one is empty for the top
  // level. Both are needed to tell "no parent yet" from "no parent".
  std::optional<std::optional<std::string>> parent;
  for (const LayerView& l : layers) {
    if (many ? !contains(selected, l.id) : l.id != rowId) continue;
    // One differing parent rules out the whole set, so a group selected together with its own
    // child cannot be grouped.
    if (parent && *parent != l.parentId) return std::nullopt;
    parent = l.parentId;
    out.push_back(l.id);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> siblingBelow(const Views& layers, const std::string& layerId) {
  const LayerView* layer = panelViewOf(layers, layerId);
  if (!layer) return std::nullopt;
  const std::vector<std::string> siblings = siblingsOf(layers, layer->parentId);
  const int at = indexOf(siblings, layerId);
  // Covers both the bottom sibling at 0 and a missing one at -1.
  if (at <= 0) return std::nullopt;
  return siblings[static_cast<std::size_t>(at - 1)];
}

// Everything except groups counts, placements included.
int imageLayerCount(const Views& layers) {
  return static_cast<int>(std::count_if(layers.begin(), layers.end(), [](const LayerView& l) { return l.kind != "group"; }));
}

}  // namespace dad
