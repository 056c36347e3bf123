/*
 * Turns a change in one of the placement panel's controls into a setPlacement op, or into nothing
 * when the placement already has that value. Nothing is applied here. Numeric edits are clamped
 * where a range exists and then pass through intChange, which rounds and compares them.
 */
#include "editor/state/parts/placement_panel_rules.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"

namespace dad {
namespace {

Json fieldOp(const std::string& layerId, std::string_view key, Json value) {
  Json op = {{"op", "setPlacement"}, {"layerId", layerId}};
  op[std::string(key)] = std::move(value);
  return op;
}

// Comparing after rounding keeps tiny changes from making an op: with 1 set, a wanted 1.4 rounds
// to 1 and gives none.
std::optional<Json> intChange(const std::string& layerId, std::string_view key, int now, double wanted) {
  if (!std::isfinite(wanted)) return std::nullopt;
  const double next = jsRound(wanted);
  if (next == now) return std::nullopt;
  return fieldOp(layerId, key, next);
}

}  // namespace

FieldRange placementPhaseRange(int clipFrames) { return {0, std::max(0, clipFrames - 1)}; }

std::optional<Json> placementEditOp(const std::string& layerId, const PlacementView& now, const PlacementEdit& edit) {
  using K = PlacementEdit::Kind;
  switch (edit.kind) {
    case K::Phase:
      return intChange(layerId, "phase", now.phase, placementPhaseRange(now.clipFrames).clamp(edit.number));
    case K::Loop:
      // A placement without a repeat count is one that loops, so there is nothing to change.
      if (!now.repeat) return std::nullopt;
      return fieldOp(layerId, "repeat", "loop");
    case K::Count:
      if (now.repeat) return std::nullopt;
      return fieldOp(layerId, "repeat", 1);
    case K::CountValue:
      // While looping, 0 stands in for the count. It lies below the range, so a typed 1 still
      // differs and yields an op.
      return intChange(layerId, "repeat", now.repeat.value_or(0), kPlacementRepeatRange.clamp(edit.number));
    case K::X: return intChange(layerId, "x", now.x, edit.number);
    case K::Y: return intChange(layerId, "y", now.y, edit.number);
    case K::Easing:
      if (edit.easing == now.easing) return std::nullopt;
      return fieldOp(layerId, "easing", edit.easing);
    case K::ClearPath:
      if (!now.hasPath) return std::nullopt;
      return fieldOp(layerId, "path", nullptr);
  }
  return std::nullopt;
}

std::optional<double> typedPlacementNumber(std::string_view text) {
  // Blank text is turned away before parsing, so an emptied field never counts as a number.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  const double value = numberFromText(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

bool placementPathEnabled(const PlacementView& view) { return view.from >= 0 && view.to > view.from; }

std::optional<double> placementCycles(const PlacementView& view) {
  if (view.clipFrames <= 0 || view.from < 0 || view.to < 0) return std::nullopt;
  // Both ends count, hence the + 1. Frames 0 to 3 over a 3-frame part give 400 / 3, rounded to
  // 133, so 1.33.
  return jsRound((view.to - view.from + 1) * 100.0 / view.clipFrames) / 100;
}

}  // namespace dad
