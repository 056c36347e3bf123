#pragma once
// The timeline grid's six drags without a window, as the canvas's gestures are in
// `CanvasInput`: what each holds from its press and how it follows the pointer. The grid
// hands them the pointer in its viewport's pixels with what it measured of itself, and
// runs what they answer through the timeline's actions.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/state/layers/layer_panel_rules.h"
#include "editor/state/timeline/timeline_cells_rules.h"
#include "editor/state/timeline/timeline_view_rules.h"

namespace dad {

// A pointer position in the grid's viewport, in pixels.
struct GridPoint {
  int x = 0;
  int y = 0;
};

// Frames dragged by their header: the loop range's, or the active frame alone.
struct FrameDrag {
  int from = 0;
  int to = 0;
  int press = 0;
  GridPoint start;
  bool active = false;
  bool copy = false;
  std::optional<int> gap;
};

// A tag's band moved whole, or one of its edges.
struct TagDrag {
  enum class Edge { Move, From, To };
  int tag = 0;
  Edge edge = Edge::Move;
  GridPoint start;
  bool active = false;
  std::optional<int> gap;  // a move's drop gap
  int from = 0;            // an edge drag's range so far
  int to = 0;
};

// A layer row dragged up or down (in the name column, or in the cells of the frames
// whose order is being edited).
struct RowDrag {
  std::string layerId;
  GridPoint start;
  bool active = false;
  bool reorderOnly = false;
  int overRow = -1;
  DropZone zone = DropZone::Above;
  bool copy = false;
};

// A part placement's band moved whole or by one end.
struct BandDrag {
  std::string layerId;
  BandEdge edge = BandEdge::Move;
  int from0 = 0;
  int to0 = 0;
  int grab = 0;
  int from = 0;
  int to = 0;
};

// A press on the opacity badge: a drag sets the opacity, a click opens its popover.
struct OpacityDrag {
  std::string layerId;
  int startX = 0;
  double start = 1;
  bool moved = false;
};

// The cel range's cels dragged to another place.
struct CelDrag {
  GridCelRange range;
  int press = 0;
  GridPoint start;
  bool active = false;
  bool copy = false;
  int overRow = -1;
  int overStart = -1;
  bool blocked = false;
};

// ---- following the pointer and letting go -----------------------------------------------------

// Frames follow along the header once 4 px from the press: the gap nearest `frameX` (the
// frame area's x, scrolled in) that they may drop at. False while the drag has not started.
bool followFrameDrag(FrameDrag& drag, GridPoint pos, double frameX, bool copy,
                     const std::vector<TimelineColumn>& columns, int frameCount, const std::vector<TagView>& tags);
// A release drops the frames at the gap, or, when the drag never started, makes the
// pressed frame active; a drag to no allowed gap does neither.
struct FrameDragEnd {
  std::optional<int> dropAt;
  std::optional<int> select;
};
FrameDragEnd endFrameDrag(const FrameDrag& drag);

// A tag's band follows once 4 px from the press: a move takes the nearest gap its frames
// may drop at, an edge the nearest frame centre (a collapsed column offers its first and
// last frame), never past the tag's other end.
bool followTagDrag(TagDrag& drag, GridPoint pos, double frameX, const TagView& tag,
                   const std::vector<TimelineColumn>& columns, int frameCount, const std::vector<TagView>& tags);
// A click expands a collapsed tag or makes the tag the loop range; a move drops the tag's
// frames at its gap; an edge sets the tag's new range when it changed.
struct TagDragEnd {
  enum class Kind { None, Expand, Loop, Drop, Range };
  Kind kind = Kind::None;
  int from = 0;  // the frames looped, dropped or the new range
  int to = 0;
  int gap = 0;
};
TagDragEnd endTagDrag(const TagDrag& drag, const TagView& tag, bool collapsed);

// A row follows once 4 px up or down from the press: the row under `rowsY` (the pointer's
// y from the first row's top, scrolled in; clamped to the rows) and the zone within it,
// always above when the drag only reorders, and copying only when it may.
bool followRowDrag(RowDrag& drag, GridPoint pos, int rowsY, int rowCount, const std::function<bool(int row)>& isGroup,
                   bool copy);

// A band follows the frame under the pointer; true when a whole move left the grabbed
// frame, which ends the cel range and the other gestures.
bool followBandDrag(BandDrag& drag, int frame, int frameCount);
// The band's new frames, none when they are the ones it started with.
std::optional<FrameRange> endBandDrag(const BandDrag& drag);

// The opacity to show while the badge is dragged, none until it moved 3 px.
std::optional<double> followOpacityDrag(OpacityDrag& drag, int x);
// The opacity a release at x sets, none for a click (which opens the popover).
std::optional<double> endOpacityDrag(const OpacityDrag& drag, int x);

// Cels follow once 4 px from the press: the row under the pointer and the frame their
// first cel would land on, from the column's first frame.
bool followCelDrag(CelDrag& drag, GridPoint pos, int row, int columnFirstFrame, bool copy);

}  // namespace dad
