#pragma once
// The timeline grid's rows when frames stack their layers differently: the rows of the
// reference frame, each frame's own rows where they differ, the order-gap columns put
// between frames whose rows differ, the curves such a gap draws, and where a row
// dragged in the frame-order editor lands among its siblings.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/timeline/timeline_view_rules.h"

namespace dad {

// One row: a layer inside no collapsed group, top first.
struct GridRow {
  std::string id;
  int depth = 0;
  friend bool operator==(const GridRow&, const GridRow&) = default;
};
// The tree top first, children of collapsed groups left out (layers bottom to top).
std::vector<GridRow> gridRows(const std::vector<LayerP>& layers);

// Layer ids of each frame's rows (top first), kept only for frames whose rows differ
// from the reference frame's.
using FrameRows = std::unordered_map<std::string, std::vector<std::string>>;

struct RowPlan {
  std::vector<GridRow> rows;  // the reference frame's
  // None when no frame has an order of its own and no order is being edited.
  std::optional<FrameRows> frameRows;
};
// `doc` carries the order being edited, if any; the reference frame is the edited
// frame while an order is edited, else the active frame.
RowPlan rowPlan(const Document& doc, const std::string& referenceFrameId, bool editingOrder);

// The rows a frame shows: its own when it has some, else the reference rows.
const std::vector<std::string>& rowsOfFrame(const FrameRows& rows, const std::string& frameId,
                                            const std::vector<std::string>& reference);

// An order-gap column goes before every column whose first frame's rows differ from the
// previous frame's, and before the edited frame unless it is the first.
std::vector<TimelineColumn> withOrderGaps(const std::vector<TimelineColumn>& columns,
                                          const std::vector<FrameView>& frames, const FrameRows& rows,
                                          std::optional<int> target);

// One curve of an order gap: a layer's row before the gap and after it.
struct OrderCurve {
  int from = 0;
  int to = 0;
  friend bool operator==(const OrderCurve&, const OrderCurve&) = default;
};
// A curve for each layer of the rows after the gap that the rows before it hold too.
std::vector<OrderCurve> orderCurves(const std::vector<std::string>& before, const std::vector<std::string>& after);

// The frames the order of `target` governs: itself up to the next frame with an order.
FrameRange governedFrames(const std::vector<FrameView>& frames, int target);

// Where the dragged layer goes among its siblings (counted from the bottom) when dropped
// on the row of `targetId`: the place of the sibling that is or holds the target; none
// when the target lies outside the dragged layer's parent or the layer would not move.
// `layers` bottom to top, in the order being edited.
std::optional<int> reorderIndex(const std::vector<LayerP>& layers, const std::string& draggedId,
                                const std::string& targetId);

}  // namespace dad
