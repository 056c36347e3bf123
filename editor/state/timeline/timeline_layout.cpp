/*
 * Answers the grid's geometry and row-range questions from the values passed in, keeping no state
 * between calls. Column lookup, reveal offset and edge speed are independent calculations. A layer
 * range is resolved in steps: pick the row list, find both ends in it, walk the rows between, and
 * open collapsed groups with a stack walk that feeds the same duplicate filter as the plain rows.
 */
#include "editor/state/timeline/timeline_layout.h"

#include <algorithm>
#include <unordered_set>

#include "editor/core/model/document.h"
#include "editor/core/model/layer_tree_index.h"
#include "editor/core/values/js_value.h"

namespace dad {
namespace {

std::optional<std::size_t> rowOf(const std::vector<std::string>& rows, const std::string& id) {
  const auto it = std::find(rows.begin(), rows.end(), id);
  if (it == rows.end()) return std::nullopt;
  return static_cast<std::size_t>(it - rows.begin());
}

// Every image layer inside the group, top first, nested groups opened on the way. A
// parent loop is walked once.
void addImageLayersIn(const LayerTreeIndex& index, const Layer& group,
                      const std::function<void(const std::string&)>& add) {
  std::unordered_set<const Layer*> opened;
  std::vector<const Layer*> stack{&group};
  while (!stack.empty()) {
    const Layer* layer = stack.back();
    stack.pop_back();
    if (layer->kind != LayerKind::Group) {
      add(layer->id);
      continue;
    }
    // A group met again, as in a parent loop, is dropped here; without this the stack would never
    // empty.
    if (!opened.insert(layer).second) continue;
    // Children come bottom first, so the top one is popped first.
    for (const Layer* child : index.children(layer->id)) stack.push_back(child);
  }
}

}  // namespace

int timelineColumnOf(int position, const std::function<bool(int)>& collapsed,
                     const std::vector<int>& extraPositions) {
  int columns = 0;
  for (int p = 0; p <= position; ++p) {
    const bool folded = collapsed(p);
    // The p == 0 test keeps collapsed from being asked about -1. With positions 1 and 2 collapsed,
    // position 2 lands in column 1 and position 3 in column 2.
    if (!folded || p == 0 || !collapsed(p - 1)) ++columns;
  }
  for (int extra : extraPositions)
    if (extra <= position && !collapsed(extra)) ++columns;
  return columns - 1;
}

std::optional<double> scrollToReveal(int column, double scrollOffset, double viewWidth, double leftInset,
                                     double columnWidth) {
  const double left = column * columnWidth;
  // The smallest offset at which the column's right edge fits. Column 5, width 20, inset 100 and
  // view 200 give needed 20 and left 100, so offsets from 20 to 100 need no scroll.
  const double needed = leftInset + (column + 1) * columnWidth - viewWidth;
  if (scrollOffset > left) return left;
  if (scrollOffset < needed) return std::max(needed, 0.0);
  return std::nullopt;
}

double edgeScrollSpeed(double pointer, double areaStart, double areaEnd, double maximum, double zone) {
  const auto speed = [&](double d) {
    // With maximum 20 and zone 32, a distance of 8 gives 15. Past the edge d is negative and the
    // cap holds the speed at 20.
    return std::max(1.0, std::min(maximum, jsRound(maximum * (zone - d) / zone)));
  };
  const double toStart = pointer - areaStart;
  const double toEnd = areaEnd - pointer;
  // Where both zones overlap in a narrow area, the nearer edge wins and a tie goes to the start.
  if (toStart < zone && toStart <= toEnd) return -speed(toStart);
  if (toEnd < zone) return speed(toEnd);
  return 0;
}

std::vector<std::string> layersInRange(const std::vector<LayerP>& layers,
                                       const std::vector<std::string>& rowOrder,
                                       const FrameRowOrders* perFrame, const std::string& frameId,
                                       const std::string& layerA, const std::string& layerB) {
  const std::vector<std::string>* rows = &rowOrder;
  if (perFrame) {
    if (const auto it = perFrame->find(frameId); it != perFrame->end()) rows = &it->second;
  }
  const std::optional<std::size_t> a = rowOf(*rows, layerA), b = rowOf(*rows, layerB);
  if (!a && !b) return {};
  const std::size_t from = std::min(a.value_or(*b), b.value_or(*a));
  const std::size_t to = std::max(a.value_or(*b), b.value_or(*a));

  const LayerTreeIndex index(layers);
  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  const auto add = [&](const std::string& id) {
    if (seen.insert(id).second) ids.push_back(id);
  };
  for (std::size_t row = from; row <= to; ++row) {
    const Layer* layer = index.find((*rows)[row]);
    if (!layer) continue;
    // An expanded group adds nothing itself, since its children have rows of their own.
    if (layer->kind != LayerKind::Group) add(layer->id);
    else if (layer->collapsed) addImageLayersIn(index, *layer, add);
  }
  return ids;
}

}  // namespace dad
