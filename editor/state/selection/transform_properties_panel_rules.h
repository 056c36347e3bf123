#pragma once
// What the transform properties panel shows, without Qt: the target (a free-transform
// session, floating pixels, or the move tool's armed frame), its key for the properties
// switch, and for each field its value, percent base, tooltip and whether it is
// read-only; and the corners a typed value gives a free transform.

#include <optional>
#include <string>
#include <string_view>

#include "editor/core/model/selection_mask.h"
#include "editor/state/selection/transform_box.h"

namespace dad {

struct WarpSession;
struct FloatingPixels;

enum class TransformTargetKind { Transform, Floating, Armed };

struct TransformTarget {
  TransformTargetKind kind = TransformTargetKind::Transform;
  Corners corners{};
  std::optional<Corners> srcCorners;
  Point pivot;
  MaskRect bounds;  // floating and armed targets
};

// In this order: a free-transform session with four corners, floating pixels with pixels
// in them, the armed move frame.
std::optional<TransformTarget> transformTargetOf(const std::optional<WarpSession>& session,
                                                 const std::optional<FloatingPixels>& floating,
                                                 const std::optional<MaskRect>& armedFrame);
// A new target shows its properties again: the session's source corners, the floating
// pixels, or "armed".
std::string transformTargetKey(const TransformTarget& target);

enum class TransformField { X, Y, W, H, Angle };

struct TransformFieldView {
  double value = 0;
  int precision = 0;
  std::optional<double> percentBase;
  bool readOnly = false;
  bool approximate = false;
  std::string_view titleKey;
};

struct TransformPanelView {
  TransformFieldView x, y, w, h, angle;
  bool lockEnabled = true;
  const TransformFieldView& field(TransformField f) const;
};

TransformPanelView transformPanelView(const TransformTarget& target);

// The corners after one field of a free transform is set to `value`.
Corners editedCorners(const TransformTarget& target, TransformField field, double value, bool lockRatio);

}  // namespace dad
