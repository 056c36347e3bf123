#pragma once
// The timeline grid's six drags without a window, as the canvas's gestures are in
// `CanvasInput`: what each holds from its press and how it follows the pointer. The grid
// hands them the pointer in its viewport's pixels with what it measured of itself, and
// runs what they answer through the timeline's actions.

#include <optional>
#include <string>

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

}  // namespace dad
