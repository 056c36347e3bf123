#pragma once
// What the bar of a running transform session shows: its mode and, for a free
// transform, the box's scale and turn against its source corners.

#include <optional>
#include <string_view>

#include "editor/core/model/document.h"

namespace dad {

struct TransformReadout {
  int widthPercent = 100;
  int heightPercent = 100;
  double degrees = 0;  // one decimal
};

// From the corners (top-left, top-right, bottom-right, bottom-left) and the source
// corners; nothing without both or for a collapsed source.
std::optional<TransformReadout> transformScaleAngle(const DeformerParams& params);

// The bar's mode key for the session's kind.
std::string_view transformModeKey(std::string_view kind);

}  // namespace dad
