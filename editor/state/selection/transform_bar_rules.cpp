/*
 * Works out the scale and rotation readout of a transform by comparing its current corners with
 * its source corners, and picks the label key for a transform kind.
 */
#include "editor/state/selection/transform_bar_rules.h"

#include <cmath>
#include <numbers>

#include "editor/core/values/js_value.h"

namespace dad {

std::optional<TransformReadout> transformScaleAngle(const DeformerParams& params) {
  if (params.corners.size() < 4 || !params.srcCorners || params.srcCorners->size() < 4) return std::nullopt;
  const auto& c = params.corners;
  const auto& s = *params.srcCorners;
  const auto length = [](const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); };
  // Corners 0 to 1 span the width and 0 to 3 the height; other edges of a warped shape are not
  // measured. A source side of zero length gives no readout, as it would be divided by.
  const double srcW = length(s[0], s[1]), srcH = length(s[0], s[3]);
  if (srcW <= 0 || srcH <= 0) return std::nullopt;
  TransformReadout r;
  r.widthPercent = static_cast<int>(jsRound(length(c[0], c[1]) / srcW * 100));
  r.heightPercent = static_cast<int>(jsRound(length(c[0], c[3]) / srcH * 100));
  double turn = std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) - std::atan2(s[1].y - s[0].y, s[1].x - s[0].x);
  // Brings the difference into -180 to 180 degrees: from -170 to 170 is 340, shown as -20.
  turn = std::remainder(turn, 2 * std::numbers::pi);
  r.degrees = jsRound(turn * 180 / std::numbers::pi * 10) / 10;
  if (r.degrees == 0) r.degrees = 0;  // no "-0"
  return r;
}

std::string_view transformModeKey(std::string_view kind) {
  if (kind == "puppet") return "bar.modePuppet";
  if (kind == "mesh") return "bar.modeMesh";
  if (kind == "bezierMesh") return "bar.modeBezierMesh";
  return "bar.modeFreeTransform";
}

}  // namespace dad
