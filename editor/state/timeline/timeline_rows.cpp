/*
 * Turns the bottom-to-top layer list into top-first rows and works out where frames disagree about
 * them. rowPlan builds the reference rows with gridRows and records only the frames whose ids
 * differ; withOrderGaps reads that map to put gap columns between disagreeing neighbours, and
 * orderCurves pairs up two row lists. reorderIndex works on the layer list itself, not on rows.
 * Nothing is kept between calls.
 */
#include "editor/state/timeline/timeline_rows.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "editor/core/model/layer_order.h"

namespace dad {

// The layer tree top-first, as the layer panel lists it: a group above its children
// wherever it stands in the flat list. A layer whose parent is missing stands at the top.
std::vector<GridRow> gridRows(const std::vector<LayerP>& layers) {
  std::unordered_set<std::string> present;
  for (const LayerP& layer : layers) present.insert(layer->id);
  std::unordered_map<std::string, std::vector<const Layer*>> children;
  std::vector<const Layer*> top;
  // Walking backwards puts the top list and each child list in top-first order, which visit then
  // keeps.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const auto& parent = (*it)->parentId;
    (parent && present.contains(*parent) ? children[*parent] : top).push_back(it->get());
  }
  std::vector<GridRow> rows;
  std::unordered_set<std::string> emitted;  // a parent cycle shows each layer once
  auto visit = [&](auto& self, const std::vector<const Layer*>& level, int depth) -> void {
    for (const Layer* layer : level) {
      if (!emitted.insert(layer->id).second) continue;
      rows.push_back({layer->id, depth});
      // The collapsed layer keeps its own row; only what lies under it is left out.
      if (layer->collapsed) continue;
      if (auto found = children.find(layer->id); found != children.end()) self(self, found->second, depth + 1);
    }
  };
  visit(visit, top, 0);
  return rows;
}

namespace {

std::vector<std::string> idsOf(const std::vector<GridRow>& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const GridRow& row : rows) ids.push_back(row.id);
  return ids;
}

}  // namespace

// No frameRows and an empty map differ: the first says that orders play no part, the second that
// they do but the other frames all show the reference rows.
RowPlan rowPlan(const Document& doc, const std::string& referenceFrameId, bool editingOrder) {
  RowPlan plan;
  plan.rows = gridRows(layersForFrame(doc, referenceFrameId));
  if (!editingOrder && !hasFrameLayerOrders(doc)) return plan;
  const std::vector<std::string> reference = idsOf(plan.rows);
  FrameRows rows;
  for (const FrameP& frame : doc.frames) {
    if (frame->id == referenceFrameId) continue;
    std::vector<std::string> own = idsOf(gridRows(layersForFrame(doc, frame->id)));
    // Only ids are compared, so rows that differ just in depth count as equal.
    if (own != reference) rows.emplace(frame->id, std::move(own));
  }
  plan.frameRows = std::move(rows);
  return plan;
}

// The result refers into the map or to the caller's reference list, so neither may be a temporary
// or change while it is in use.
const std::vector<std::string>& rowsOfFrame(const FrameRows& rows, const std::string& frameId,
                                            const std::vector<std::string>& reference) {
  auto it = rows.find(frameId);
  return it == rows.end() ? reference : it->second;
}

std::vector<TimelineColumn> withOrderGaps(const std::vector<TimelineColumn>& columns,
                                          const std::vector<FrameView>& frames, const FrameRows& rows,
                                          std::optional<int> target) {
  // Frames without rows of their own show the reference rows: the same for all of them.
  const auto ownRows = [&](int frame) -> const std::vector<std::string>* {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) return nullptr;
    auto it = rows.find(frames[static_cast<std::size_t>(frame)].id);
    return it == rows.end() ? nullptr : &it->second;
  };
  const auto differ = [](const std::vector<std::string>* a, const std::vector<std::string>* b) {
    // Null stands for the reference rows. Two lists are compared by content; otherwise the
    // pointers decide, so null against a list differs and two nulls do not.
    return a && b ? *a != *b : a != b;
  };
  std::vector<TimelineColumn> out;
  out.reserve(columns.size() + 4);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const TimelineColumn& column = columns[c];
    if (c > 0) {
      // A folded column spans several frames, so the previous column's last frame is compared with
      // this one's first.
      const bool changes = differ(ownRows(columns[c - 1].last), ownRows(column.first));
      const bool atTarget = target && *target > 0 && *target >= column.first && *target <= column.last;
      if (changes || atTarget) {
        // The gap carries the first frame of the column after it; the orderGap flag is what lets
        // column lookups pass over it.
        TimelineColumn gap{column.first, column.first, std::nullopt};
        gap.orderGap = true;
        out.push_back(gap);
      }
    }
    out.push_back(column);
  }
  return out;
}

std::vector<OrderCurve> orderCurves(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<OrderCurve> curves;
  for (std::size_t to = 0; to < after.size(); ++to) {
    auto from = std::ranges::find(before, after[to]);
    // Before A, B, C and after C, A, D give the curves 2 to 0 and 0 to 1; D has none.
    if (from == before.end()) continue;
    curves.push_back({static_cast<int>(from - before.begin()), static_cast<int>(to)});
  }
  return curves;
}

FrameRange governedFrames(const std::vector<FrameView>& frames, int target) {
  const int count = static_cast<int>(frames.size());
  // With orders on frames 1 and 4 of 6, target 1 gives 1 to 3 and target 4 gives 4 to 5. The
  // target's own flag is not looked at, so it need not hold an order yet.
  int end = target;
  while (end + 1 < count && !frames[static_cast<std::size_t>(end + 1)].hasLayerOrder) ++end;
  return {target, end};
}

std::optional<int> reorderIndex(const std::vector<LayerP>& layers, const std::string& draggedId,
                                const std::string& targetId) {
  std::unordered_map<std::string, const Layer*> byId;
  for (const LayerP& layer : layers) byId.emplace(layer->id, layer.get());
  auto dragged = byId.find(draggedId);
  if (dragged == byId.end()) return std::nullopt;
  const std::optional<std::string>& parent = dragged->second->parentId;
  // The target itself, or the ancestor of it that is one of the dragged layer's siblings.
  std::optional<std::string> sibling = targetId;
  while (sibling) {
    auto found = byId.find(*sibling);
    if (found == byId.end()) return std::nullopt;
    if (found->second->parentId == parent) break;
    sibling = found->second->parentId;
  }
  // No sibling means the climb went past the top level without meeting the dragged layer's parent.
  // Ending at the dragged layer means the drop was on it or inside it.
  if (!sibling || *sibling == draggedId) return std::nullopt;
  int index = 0;
  for (const LayerP& layer : layers) {
    if (layer->parentId != parent) continue;
    // The dragged layer is counted too: with siblings A, B, C from the bottom, A dropped on C
    // gives 2, its place after being taken out and put back.
    if (layer->id == *sibling) return index;
    ++index;
  }
  return std::nullopt;
}

}  // namespace dad
