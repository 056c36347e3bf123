#pragma once
// The free-transform frame over the canvas as a pointer target: which part of it lies
// under a point, the cursor there, and what a drag of a corner, an edge, a rotate zone,
// the body or the pivot reports. Points come in screen pixels measured from the
// canvas's top-left corner; geometry goes out in canvas units. The frame keeps only
// the drag in progress; its owner applies the changes and feeds them back.

#include <functional>
#include <optional>
#include <string>

#include "editor/state/selection/transform_box.h"

namespace dad {

// Sizes in screen pixels; they do not change with the zoom.
inline constexpr double kRotateZoneRadius = 24;
inline constexpr double kCornerHandleRadius = 6;
inline constexpr double kEdgeHandleSize = 9;
inline constexpr double kPivotZoneRadius = 9;
inline constexpr double kDormantClipMargin = 32;

struct TransformFrameView {
  Corners corners{};
  Point pivot{};
  double pixelSize = 1;
  double canvasWidth = 0;  // screen px
  double canvasHeight = 0;
  bool dormant = false;
  bool showHandles = true;
};

enum class FramePart { None, Rotate, Body, Edge, Corner, Pivot };

struct FrameHit {
  FramePart part = FramePart::None;
  int index = 0;  // the corner or edge for Rotate, Edge and Corner
  friend bool operator==(const FrameHit&, const FrameHit&) = default;
};

struct TransformFrameCallbacks {
  std::function<void(const Corners&)> onCornersChange;
  std::function<void(double x, double y)> onPivotChange;
  std::function<void()> onGestureStart;
  std::function<bool()> onActivate;  // dormant frames: whether the press goes on
  std::function<void()> onOutsideDown;
};

// The part on top under a screen point, in the reverse of the drawing order.
FrameHit hitTransformFrame(const TransformFrameView& view, Point screen);

// "ew-resize", "nwse-resize", "ns-resize" or "nesw-resize" for a direction on screen.
std::string cursorForAngle(double dx, double dy);

class TransformFrameDrag {
 public:
  // True when the frame takes the press (the canvas beneath must not see it); a press
  // on the background outside the box reports onOutsideDown and goes through.
  bool press(const TransformFrameView& view, Point screen, DragModifiers mods,
             const TransformFrameCallbacks& cb);
  void move(const TransformFrameView& view, Point screen, DragModifiers mods,
            const TransformFrameCallbacks& cb);
  // Pointer up or leaving the overlay.
  void release() { drag_.reset(); }
  bool active() const { return drag_.has_value(); }
  // The cursor for a point: the dragged part's while a drag runs.
  std::string cursor(const TransformFrameView& view, Point screen) const;

 private:
  struct Drag {
    FrameHit hit;
    Corners corners{};
    Point pivot{};
    Point start{};  // canvas units
    double startAngle = 0;
  };
  std::optional<Drag> drag_;
};

}  // namespace dad
