#pragma once
// What the placement panel offers for a placed part: the ranges of its steppers, the
// setPlacement op each control's change runs (none when the value stays), whether a
// path can be drawn, and how many times the part plays over the placement's range.

#include <optional>
#include <string>
#include <string_view>

#include "editor/core/values/json.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/canvas/session_bar_rules.h"

namespace dad {

// The phase runs over the part's frames, 0 … 0 for a part without any.
FieldRange placementPhaseRange(int clipFrames);
inline constexpr FieldRange kPlacementRepeatRange{1, 999};

struct PlacementEdit {
  enum class Kind { Phase, Loop, Count, CountValue, X, Y, Easing, ClearPath };
  Kind kind = Kind::Phase;
  double number = 0;   // Phase, CountValue, X, Y: rounded, and kept in range where there is one
  std::string easing;  // Easing
};

// The op for the placement layer, carrying only the field that changes.
std::optional<Json> placementEditOp(const std::string& layerId, const PlacementView& now, const PlacementEdit& edit);

// A typed number; none for a blank text or one that is no finite number.
std::optional<double> typedPlacementNumber(std::string_view text);

// A path needs a range over at least two frames.
bool placementPathEnabled(const PlacementView& view);

// The range's length over the part's frame count, to two decimals; none without frames
// or with a range end missing.
std::optional<double> placementCycles(const PlacementView& view);

}  // namespace dad
