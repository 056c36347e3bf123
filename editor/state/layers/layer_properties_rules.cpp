/*
 * Turns field texts, slider positions and clicks of the layer dialog and the outline editor into
 * values or partial edits, places the popover and the dialog, and decides which rows an animated
 * swap moves. The functions share no state. An empty optional or an empty list tells the caller
 * that there is nothing to send or animate.
 */
#include "editor/state/layers/layer_properties_rules.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "editor/core/model/record_json.h"
#include "editor/core/render/outline.h"
#include "editor/core/values/js_value.h"

namespace dad {

std::optional<std::string> renameFromField(std::string_view text, const std::string& current) {
  std::string name = jsTrim(text);
  if (name.empty() || name == current) return std::nullopt;
  return name;
}

std::optional<std::string> labelAfterClick(const std::optional<std::string>& current, const std::string& clicked) {
  if (current == clicked) return std::nullopt;
  return clicked;
}

// Opacity 0.456 gives 46; 0.05 rounds to 5 and is raised to 10, so the slider can show more than
// the layer's stored opacity.
int opacityPercent(double opacity) { return std::clamp(static_cast<int>(jsRound(opacity * 100)), 10, 100); }

double opacityAt(int percent) { return std::clamp(percent, 10, 100) / 100.0; }

const std::vector<OutlineChoice>& outlineShapeChoices() {
  static const std::vector<OutlineChoice> shapes = {
      {"square", "outline.shape.square"},
      {"circle", "outline.shape.circle"},
      {"horizontal", "outline.shape.horizontal"},
      {"vertical", "outline.shape.vertical"},
  };
  return shapes;
}

const std::vector<OutlineChoice>& outlinePlaceChoices() {
  static const std::vector<OutlineChoice> places = {
      {"outside", "outline.place.outside"},
      {"inside", "outline.place.inside"},
      {"both", "outline.place.both"},
  };
  return places;
}

OpJson outlineToggled(bool on) { return on ? outlineJson(defaultLayerOutline()) : OpJson(nullptr); }

std::optional<OpJson> outlineEdit(bool on, OutlineField field, const OpJson& value) {
  // Indexed by the enum's value, so the order must follow OutlineField: Ink picks "color", Place
  // picks "place".
  static const char* const names[] = {"color", "width", "shape", "place"};
  const char* name = names[static_cast<int>(field)];
  if (on) return OpJson{{name, value}};
  if (field != OutlineField::Ink) return std::nullopt;
  OpJson outline = outlineJson(defaultLayerOutline());
  outline["color"] = value;
  return outline;
}

PanelBox outlinePopoverBox(const PanelBox& anchor, int w, int h, int windowW, int windowH) {
  const int gap = 4;
  const int margin = 6;
  PanelBox box{anchor.x + anchor.w - w, anchor.y + anchor.h + gap, w, h};
  // With an anchor at y 150, 20 high, a popover 50 high and a window 200 high, 174 + 50 passes
  // 194, so y becomes 150 - 4 - 50 = 96.
  if (box.y + h > windowH - margin) box.y = anchor.y - gap - h;
  box.x = std::max(margin, std::min(box.x, windowW - margin - w));
  box.y = std::max(margin, std::min(box.y, windowH - margin - h));
  return box;
}

PanelBox keptInside(const PanelBox& box, int windowW, int windowH, int margin) {
  PanelBox out = box;
  // The far edge first: a dialog larger than the window keeps its top-left in view.
  out.x = std::max(margin, std::min(out.x, windowW - margin - box.w));
  out.y = std::max(margin, std::min(out.y, windowH - margin - box.h));
  return out;
}

std::vector<RowMove> rowSwapMoves(const std::vector<std::string>& previous, const std::vector<std::string>& next) {
  if (previous.size() != next.size() || previous == next) return {};
  std::unordered_map<std::string, int> before;
  for (std::size_t i = 0; i < previous.size(); ++i) before.emplace(previous[i], static_cast<int>(i));
  // A repeated id in the previous list leaves the map smaller than the list; its row would have no
  // single starting place, so nothing moves.
  if (before.size() != previous.size()) return {};
  std::vector<RowMove> moves;
  for (std::size_t i = 0; i < next.size(); ++i) {
    auto it = before.find(next[i]);
    if (it == before.end()) return {};
    // From a, b, c to b, a, c this yields b 1 to 0 and a 0 to 1; c keeps its place and is left
    // out.
    if (it->second != static_cast<int>(i)) moves.push_back({next[i], it->second, static_cast<int>(i)});
  }
  return moves;
}

bool rowSwapAllowed(const RowSwapGate& gate) {
  if (gate.durationMs <= 0 || gate.reducedMotion || gate.busy) return false;
  // The first swap has no earlier start and passes; later ones wait a full duration, so at 180 ms
  // a gap of 179 is refused and 180 passes.
  return !gate.msSinceLastStart || *gate.msSinceLastStart >= gate.durationMs;
}

}  // namespace dad
