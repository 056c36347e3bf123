#pragma once
// The motion-path editor over the canvas: the sampled path with a tick at each
// in-between frame and a diamond at each point. A press on the canvas adds a point, a
// press on a point drags it, a right press takes the last point off. Positions are
// whole canvas pixels.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/canvas/canvas_mapping.h"

class QMouseEvent;
class QPainter;

namespace dad {

inline constexpr double kPathPointSize = 10;  // the diamond's width, screen pixels
inline constexpr double kPathTickRadius = 2;

struct PathOverlayInput {
  std::vector<Point> points;
  bool smooth = true;
  bool closed = false;
  std::string easing = "linear";
  int steps = 0;
  friend bool operator==(const PathOverlayInput&, const PathOverlayInput&) = default;
};

// The whole canvas pixel under a screen position from the canvas's top-left, halves up.
Point pathPointAt(double x, double y, int pixelSize);
// The topmost point whose diamond holds the screen position, or none.
std::optional<int> pathPointHit(const std::vector<Point>& points, int pixelSize, double x, double y);
// Where the in-between frames fall, in canvas pixels: none with fewer than two points.
std::vector<Point> pathTicks(const PathOverlayInput& path);

class PathOverlay {
 public:
  std::function<void(double x, double y)> onAddPoint;
  std::function<void(int index, double x, double y)> onMovePoint;
  std::function<void()> onRemoveLast;

  // A press, move or release in stage coordinates; true when taken.
  bool pointer(QMouseEvent* event, const CanvasMapping& m, const PathOverlayInput& path);
  void paint(QPainter& p, const CanvasMapping& m, const PathOverlayInput& path) const;
  bool dragging() const { return drag_.has_value(); }
  void cancel() { drag_.reset(); }

 private:
  std::optional<int> drag_;
};

}  // namespace dad
