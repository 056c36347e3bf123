/*
 * Follows the pointer through the timeline's drags and works out what a release means. The caller
 * fills a drag struct at the press, passes it to its follow function on each move, and on release
 * reads the struct or asks the matching end function. Frame, tag, row and cel drags wait for a
 * start distance, opacity has its own, and a band follows at once. Once set, the started flag
 * stays set, so returning to the press point does not turn a drag back into a click.
 */
#include "editor/state/timeline/timeline_drag.h"

#include <algorithm>
#include <cstdlib>

#include "editor/state/timeline/timeline_name_rules.h"

namespace dad {

bool followFrameDrag(FrameDrag& drag, GridPoint pos, double frameX, bool copy,
                     const std::vector<TimelineColumn>& columns, int frameCount, const std::vector<TagView>& tags) {
  if (!drag.active && std::abs(pos.x - drag.start.x) >= kDragStartDistance) drag.active = true;
  if (!drag.active) return false;
  drag.copy = copy;
  // Recomputed on each move, so a pointer far from any allowed gap can clear an earlier one.
  drag.gap = nearestGap(frameX, columns, frameCount, drag.from, drag.to, tags);
  return true;
}

FrameDragEnd endFrameDrag(const FrameDrag& drag) {
  if (!drag.active) return {std::nullopt, drag.press};
  return {drag.gap, std::nullopt};
}

bool followTagDrag(TagDrag& drag, GridPoint pos, double frameX, const TagView& tag,
                   const std::vector<TimelineColumn>& columns, int frameCount, const std::vector<TagView>& tags) {
  if (!drag.active && std::abs(pos.x - drag.start.x) >= kDragStartDistance) drag.active = true;
  if (!drag.active) return false;
  if (drag.edge == TagDrag::Edge::Move) {
    drag.gap = nearestGap(frameX, columns, frameCount, tag.from, tag.to, tags);
    return true;
  }
  // The clamp keeps a pointer outside the frame area on the first or last column. It needs at
  // least one column.
  const int column = std::clamp(static_cast<int>(frameX) / kFrameColumnWidth, 0, static_cast<int>(columns.size()) - 1);
  const TimelineColumn& c = columns[static_cast<std::size_t>(column)];
  const double within = frameX - column * kFrameColumnWidth;
  const int frame = within < kFrameColumnWidth / 2.0 ? c.first : c.last;
  // Only the dragged edge is written. endTagDrag compares both ends with the tag, so the press
  // must have filled `from` and `to` with the tag's range.
  if (drag.edge == TagDrag::Edge::From) drag.from = std::min(frame, tag.to);
  if (drag.edge == TagDrag::Edge::To) drag.to = std::max(frame, tag.from);
  return true;
}

TagDragEnd endTagDrag(const TagDrag& drag, const TagView& tag, bool collapsed) {
  using Kind = TagDragEnd::Kind;
  if (!drag.active) return collapsed ? TagDragEnd{Kind::Expand} : TagDragEnd{Kind::Loop, tag.from, tag.to};
  // A move without an allowed gap ends as Kind::None.
  if (drag.edge == TagDrag::Edge::Move)
    return drag.gap ? TagDragEnd{Kind::Drop, tag.from, tag.to, *drag.gap} : TagDragEnd{};
  if (drag.from == tag.from && drag.to == tag.to) return {};
  return {Kind::Range, drag.from, drag.to};
}

bool followRowDrag(RowDrag& drag, GridPoint pos, int rowsY, int rowCount, const std::function<bool(int row)>& isGroup,
                   bool copy) {
  if (!drag.active && std::abs(pos.y - drag.start.y) >= kDragStartDistance) drag.active = true;
  if (!drag.active) return false;
  drag.overRow = std::clamp(rowsY / kLayerRowHeight, 0, rowCount - 1);
  // The row is clamped but the pointer is not, so this falls below 0 above the first row and
  // reaches 1 or more below the last. The double keeps the fraction that an integer division would
  // drop.
  const double within = (rowsY - drag.overRow * kLayerRowHeight) / double{kLayerRowHeight};
  drag.zone = drag.reorderOnly ? DropZone::Above : dropZoneAt(isGroup(drag.overRow), within);
  drag.copy = copy && !drag.reorderOnly;
  return true;
}

bool followBandDrag(BandDrag& drag, int frame, int frameCount) {
  // Computed from the frames at the press, not from the last move, so clamped moves leave no
  // offset behind. Band 2 to 4 grabbed at 3 and dragged to 5 becomes 4 to 6 if the timeline has
  // room.
  const FrameRange range = bandDragRange(drag.edge, drag.from0, drag.to0, drag.grab, frame, frameCount);
  drag.from = range.start;
  drag.to = range.end;
  return drag.edge == BandEdge::Move && frame != drag.grab;
}

std::optional<FrameRange> endBandDrag(const BandDrag& drag) {
  // A band brought back to where it started counts as unchanged.
  if (drag.from == drag.from0 && drag.to == drag.to0) return std::nullopt;
  return FrameRange{drag.from, drag.to};
}

std::optional<double> followOpacityDrag(OpacityDrag& drag, int x) {
  const int dx = x - drag.startX;
  if (!drag.moved && std::abs(dx) < kOpacityDragStart) return std::nullopt;
  drag.moved = true;
  // Start value and total distance are used, so the result does not depend on how many moves came
  // between.
  return draggedOpacity(drag.start, dx);
}

std::optional<double> endOpacityDrag(const OpacityDrag& drag, int x) {
  if (!drag.moved) return std::nullopt;
  // Uses the release position, which may differ from that of the last move.
  return draggedOpacity(drag.start, x - drag.startX);
}

bool followCelDrag(CelDrag& drag, GridPoint pos, int row, int columnFirstFrame, bool copy) {
  // Across and down add up, so 2 px each way count as 4.
  if (!drag.active && std::abs(pos.x - drag.start.x) + std::abs(pos.y - drag.start.y) >= kDragStartDistance)
    drag.active = true;
  if (!drag.active) return false;
  drag.copy = copy;
  drag.overRow = row;
  // `blocked` is not updated here; the caller has to set it for the new row.
  drag.overStart = celDropStart(columnFirstFrame, drag.press, drag.range.start);
  return true;
}

}  // namespace dad
