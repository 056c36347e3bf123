#include "editor/state/timeline/timeline_rows.h"

#include <algorithm>

#include "editor/core/model/layer_order.h"

namespace dad {

std::vector<GridRow> gridRows(const std::vector<LayerP>& layers) {
  std::unordered_map<std::string, const Layer*> byId;
  for (const LayerP& layer : layers) byId.emplace(layer->id, layer.get());
  std::vector<GridRow> rows;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    int depth = 0;
    bool folded = false;
    for (auto parent = (*it)->parentId; parent;) {
      auto found = byId.find(*parent);
      if (found == byId.end()) break;
      ++depth;
      folded = folded || found->second->collapsed;
      parent = found->second->parentId;
    }
    if (!folded) rows.push_back({(*it)->id, depth});
  }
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

RowPlan rowPlan(const Document& doc, const std::string& referenceFrameId, bool editingOrder) {
  RowPlan plan;
  plan.rows = gridRows(layersForFrame(doc, referenceFrameId));
  if (!editingOrder && !hasFrameLayerOrders(doc)) return plan;
  const std::vector<std::string> reference = idsOf(plan.rows);
  FrameRows rows;
  for (const FrameP& frame : doc.frames) {
    if (frame->id == referenceFrameId) continue;
    std::vector<std::string> own = idsOf(gridRows(layersForFrame(doc, frame->id)));
    if (own != reference) rows.emplace(frame->id, std::move(own));
  }
  plan.frameRows = std::move(rows);
  return plan;
}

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
    return a && b ? *a != *b : a != b;
  };
  std::vector<TimelineColumn> out;
  out.reserve(columns.size() + 4);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const TimelineColumn& column = columns[c];
    if (c > 0) {
      const bool changes = differ(ownRows(columns[c - 1].last), ownRows(column.first));
      const bool atTarget = target && *target > 0 && *target >= column.first && *target <= column.last;
      if (changes || atTarget) {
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
    if (from == before.end()) continue;
    curves.push_back({static_cast<int>(from - before.begin()), static_cast<int>(to)});
  }
  return curves;
}

FrameRange governedFrames(const std::vector<FrameView>& frames, int target) {
  const int count = static_cast<int>(frames.size());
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
  if (!sibling || *sibling == draggedId) return std::nullopt;
  int index = 0;
  for (const LayerP& layer : layers) {
    if (layer->parentId != parent) continue;
    if (layer->id == *sibling) return index;
    ++index;
  }
  return std::nullopt;
}

}  // namespace dad
