/*
 * Chooses what the transform properties panel describes and works out its fields. The first usable
 * source becomes the target, from which a key and a view of the five fields are derived without
 * changing anything. A free transform is described by measuring its corners as a box, the other
 * kinds by their whole-pixel bounds. A typed value goes back through the same box geometry and
 * comes out as new corners, which the caller has to apply.
 */
#include "editor/state/selection/transform_properties_panel_rules.h"

#include <cstdio>

#include "editor/state/selection_state.h"
#include "editor/state/warp/warp_session.h"

namespace dad {

namespace {

// Floating pixels whose cells are all empty don't count as a target, so the choice falls through
// to the armed frame.
bool anyPixel(const FloatingPixels& f) {
  for (const auto& row : f.pixels)
    for (const auto& cell : row)
      if (cell) return true;
  return false;
}

std::optional<Corners> cornersOf(const std::vector<Point>& points) {
  if (points.size() != 4) return std::nullopt;
  return Corners{points[0], points[1], points[2], points[3]};
}

std::string pointsText(const Corners& corners) {
  std::string out;
  char buffer[64];
  for (const Point& p : corners) {
    // %g keeps six significant digits, so smaller differences don't change the key. The point
    // (1.5, 2) is written as "1.5,2;".
    std::snprintf(buffer, sizeof buffer, "%g,%g;", p.x, p.y);
    out += buffer;
  }
  return out;
}

}  // namespace

std::optional<TransformTarget> transformTargetOf(const std::optional<WarpSession>& session,
                                                 const std::optional<FloatingPixels>& floating,
                                                 const std::optional<MaskRect>& armedFrame) {
  if (session && session->params.kind == "freeTransform") {
    // A session without exactly four corners falls through to the floating pixels instead of
    // ending the search.
    if (auto corners = cornersOf(session->params.corners)) {
      TransformTarget t;
      t.corners = *corners;
      // Source corners that are absent or not four in number stay empty; the target is still valid
      // but has no percent base.
      if (session->params.srcCorners) t.srcCorners = cornersOf(*session->params.srcCorners);
      t.pivot = session->pivot;
      return t;
    }
  }
  if (floating && anyPixel(*floating))
    return TransformTarget{TransformTargetKind::Floating, {}, std::nullopt, {},
                           {floating->x, floating->y, floating->width, floating->height}};
  if (armedFrame) return TransformTarget{TransformTargetKind::Armed, {}, std::nullopt, {}, *armedFrame};
  return std::nullopt;
}

std::string transformTargetKey(const TransformTarget& target) {
  switch (target.kind) {
    case TransformTargetKind::Transform:
      // With source corners present the current ones are left out, so dragging the box keeps the
      // key.
      return "transform:" + (target.srcCorners ? pointsText(*target.srcCorners) : pointsText(target.corners));
    case TransformTargetKind::Floating: {
      const MaskRect& b = target.bounds;
      // Only the size counts, so moving the pixels keeps the key: a 16 by 8 box gives
      // "floating:16x8" wherever it lies.
      return "floating:" + std::to_string(b.w) + "x" + std::to_string(b.h);
    }
    case TransformTargetKind::Armed: return "armed";
  }
  return "armed";
}

// The reference points into this view and must not outlive it.
const TransformFieldView& TransformPanelView::field(TransformField f) const {
  switch (f) {
    case TransformField::X: return x;
    case TransformField::Y: return y;
    case TransformField::W: return w;
    case TransformField::H: return h;
    case TransformField::Angle: return angle;
  }
  return x;
}

TransformPanelView transformPanelView(const TransformTarget& target) {
  TransformPanelView v;
  if (target.kind == TransformTargetKind::Transform) {
    const TransformBox box = cornersToBox(target.corners);
    // A distorted box has no single width, height or angle. Those three fields then show averaged
    // or top-side values, marked approximate and read-only, and the ratio lock is off; x and y
    // stay editable.
    const bool distorted = !isParallelogram(target.corners);
    std::optional<TransformBox> source;
    if (target.srcCorners) source = cornersToBox(*target.srcCorners);
    const std::string_view sized = distorted ? "props.skewedHint" : "props.sizeHint";
    const std::string_view turned = distorted ? "props.skewedHint" : "props.exprHint";
    v.x = {box.x, 0, std::nullopt, false, false, "props.exprHint"};
    v.y = {box.y, 0, std::nullopt, false, false, "props.exprHint"};
    v.w = {box.w, 0, source ? std::optional(source->w) : std::nullopt, distorted, distorted, sized};
    v.h = {box.h, 0, source ? std::optional(source->h) : std::nullopt, distorted, distorted, sized};
    v.angle = {box.angle, 1, std::nullopt, distorted, distorted, turned};
    v.lockEnabled = !distorted;
    return v;
  }
  const MaskRect& b = target.bounds;
  const std::string_view sized =
      target.kind == TransformTargetKind::Floating ? "props.floatSizeHint" : "props.armedSizeHint";
  v.x = {static_cast<double>(b.x), 0, std::nullopt, false, false, "props.exprHint"};
  v.y = {static_cast<double>(b.y), 0, std::nullopt, false, false, "props.exprHint"};
  // The base equals the value, so the current size stands for 100 percent.
  v.w = {static_cast<double>(b.w), 0, static_cast<double>(b.w), false, false, sized};
  v.h = {static_cast<double>(b.h), 0, static_cast<double>(b.h), false, false, sized};
  // Bounds carry no angle, so the field starts from 0.
  v.angle = {0, 1, std::nullopt, false, false, "props.angleStartHint"};
  return v;
}

// Just one edit is set, so the other values stay unless the lock ties width and height: doubling W
// with the lock on doubles H too. The target must be a free transform, as the other kinds leave
// their corners at zero.
Corners editedCorners(const TransformTarget& target, TransformField field, double value, bool lockRatio) {
  TransformBoxEdits edits;
  switch (field) {
    case TransformField::X: edits.x = value; break;
    case TransformField::Y: edits.y = value; break;
    case TransformField::W: edits.w = value; break;
    case TransformField::H: edits.h = value; break;
    case TransformField::Angle: edits.angle = value; break;
  }
  return setTransformBox(target.corners, edits, lockRatio, target.pivot);
}

}  // namespace dad
