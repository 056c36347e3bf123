#pragma once
// The warp handles over the canvas: puppet pins, and the mesh (plain or Bezier) with
// its anchors, handles and the selected anchors; and the mesh editor's own gestures:
// selecting anchors (shift-click, marquee) and moving them together, splitting an edge
// into a new grid line and deleting a line (alt), each previewed while hovered. The
// painter's origin is the canvas's pixel area.

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/warp/warp_session_view.h"

class QMouseEvent;
class QPainter;

namespace dad {

inline constexpr double kPinDotRadius = 2.5;
inline constexpr double kPinHandleRadius = 6;
inline constexpr double kMeshAnchorRadius = 5;
inline constexpr double kMeshHandleRadius = 4;

void paintPuppetPins(QPainter& p, int pixelSize, const std::vector<PuppetPin>& pins);
void paintMesh(QPainter& p, int pixelSize, const MeshData& mesh, const std::set<int>& selected);
void paintMeshAnchors(QPainter& p, int pixelSize, const MeshData& mesh, const std::set<int>& selected);

inline constexpr double kMeshEdgeZone = 10;  // the press zone's width along an edge, screen px

// `h` edge j*cols + i runs from anchor (i, j) to (i+1, j); `v` edge j*(cols+1) + i from
// (i, j) to (i, j+1).
struct MeshEdge {
  bool horizontal = true;
  int index = 0;
  friend bool operator==(const MeshEdge&, const MeshEdge&) = default;
};
struct MeshEdgeHover {
  MeshEdge edge;
  double t = 0;  // the pointer's fraction along the edge
  friend bool operator==(const MeshEdgeHover&, const MeshEdgeHover&) = default;
};

// Whether the mesh's sizes agree; whether it is a well-formed Bezier mesh.
bool meshWellFormed(const MeshData& mesh);
bool meshIsBezier(const MeshData& mesh);
// The nearest edge whose zone holds the point (canvas pixels; P screen pixels each), and
// the fraction along it: the best of 33 samples on a curve, the clamped projection on a
// straight edge.
std::optional<MeshEdgeHover> meshEdgeAt(const MeshData& mesh, int pixelSize, Point at);
// The line a press on the edge would delete (`deleting`, inner lines only) or create
// (at t), as polylines in canvas pixels.
std::vector<std::vector<Point>> meshLinePreview(const MeshData& mesh, const MeshEdgeHover& hover, bool deleting);
// The anchors inside the box spanned by two points, edges included.
std::set<int> anchorsInBox(const MeshData& mesh, Point a, Point b);

class MeshOverlay {
 public:
  std::function<void()> onGestureStart;
  std::function<void(const std::vector<std::pair<int, Point>>& moves)> onMoveAnchors;
  std::function<void(MeshEdge edge, bool h1, double x, double y)> onMoveHandle;
  std::function<void(MeshEdge edge, double t)> onSplitEdge;
  std::function<void(MeshEdge edge)> onDeleteLine;

  // A press, move or release in stage coordinates; true when taken.
  bool pointer(QMouseEvent* event, const CanvasMapping& m, const MeshData& mesh);
  // What the layer under it does not draw: the line preview, the selection and the
  // marquee (stage coordinates).
  void paint(QPainter& p, const CanvasMapping& m, const MeshData& mesh) const;
  const std::set<int>& selection() const { return selection_; }
  const std::optional<MeshEdgeHover>& hover() const { return hover_; }
  bool dragging() const { return drag_.has_value() || marquee_.has_value(); }
  // Whether what it shows changed since the last call.
  bool takeChange();
  void cancel();
  // A mesh of another grid empties the selection.
  void syncGrid(const MeshData& mesh);

 private:
  bool press(QMouseEvent* event, const CanvasMapping& m, const MeshData& mesh);

  struct Drag {
    std::optional<MeshEdge> handleEdge;  // a Bezier handle, else anchors
    bool h1 = true;
    std::vector<std::pair<int, Point>> anchors;  // where the dragged anchors were
    Point from;                                  // the press, canvas pixels
  };
  struct Marquee {
    Point from, to;  // canvas pixels
    bool additive = false;
  };
  std::set<int> selection_;
  std::optional<MeshEdgeHover> hover_;
  bool hoverAlt_ = false;
  std::optional<Drag> drag_;
  std::optional<Marquee> marquee_;
  int cols_ = -1, rows_ = -1;
  bool changed_ = false;
};

}  // namespace dad
