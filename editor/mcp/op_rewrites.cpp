/*
 * Turns an agent's op into one that no longer depends on the agent's defaults or on the state of
 * the GUI. prepareAgentOp passes a copy through the steps, each working on the result of the one
 * before, and the first failure ends the chain with its message. The steps change separate keys
 * (palette, mask and brush), so none undoes another. The selection and the brush library are read
 * from the host at the time of the call.
 */
#include "editor/mcp/op_rewrites.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// drawPolygon is left out on purpose: the op catalogue tells agents that the default does not
// apply to it. Keep the two in step, and the array size with the number of names.
constexpr std::array<std::string_view, 7> kRejectByDefault = {
    "drawPixels", "fill", "drawText", "drawShape", "drawIsoShape", "drawStroke", "drawGradient"};

// A missing or non-string "op" gives an empty name, which matches no rewrite, so such an op passes
// on unchanged.
std::string opName(const Json& op) {
  const Json* name = jsonMember(op, "op");
  return name != nullptr && name->is_string() ? name->get<std::string>() : std::string();
}

// Uses JavaScript truthiness, so selection:1 asks for the selection as selection:true does, while
// false or null does not.
bool asksForSelection(const Json& op) {
  const Json* mask = jsonMember(op, "mask");
  return mask != nullptr && mask->is_object() && jsTruthy(jsonMember(*mask, "selection"));
}

}  // namespace

// Only the presence of the key counts: a palette of any value, even null, is kept as the agent
// sent it.
Json defaultRejectPalette(const Json& op) {
  const std::string name = opName(op);
  bool drawing = false;
  for (std::string_view d : kRejectByDefault) drawing = drawing || d == name;
  if (!drawing || !op.is_object() || op.contains("palette")) return op;
  Json out = op;
  out["palette"] = "reject";
  return out;
}

// prepareAgentOp does not call this. With activeTarget false it leaves a selection mask in the op,
// so the caller has to make this check itself for a background document.
Result<> rejectSelectionMask(const Json& op) {
  if (asksForSelection(op))
    return fail(
        "mask:{selection:true} targets the GUI selection, which belongs to the ACTIVE document "
        "— pass an explicit mask ({rect}/{points}/{saved}) when targeting a background "
        "documentId");
  return {};
}

// A host without getSelection, no selection and a selection without points all fail alike; going
// on without a mask would let the op touch the whole cel.
Result<Json> resolveSelectionMask(const Json& op, const BridgeHost& host) {
  if (!asksForSelection(op)) return op;
  std::optional<SelectionMask> selection = host.getSelection ? host.getSelection() : std::nullopt;
  if (!selection || selection->points.empty())
    return fail("mask:{selection:true} but the user has no active selection in the GUI");
  Json points = Json::array();
  for (const PixelPoint& p : selection->points) points.push_back(Json{{"x", p.x}, {"y", p.y}});
  Json out = op;
  // Replaces the whole mask, so a rect given beside selection is dropped. Selected pixels (3,4)
  // and (3,5) become {points: [{x:3, y:4}, {x:3, y:5}]}.
  out["mask"] = Json{{"points", std::move(points)}};
  return out;
}

// Ops other than drawStroke and brushes of another kind come back unchanged. A pattern brush whose
// id is missing, not a string or not in the library is an error.
Result<Json> resolvePatternBrush(const Json& op, const BridgeHost& host) {
  if (opName(op) != "drawStroke") return op;
  const Json* brush = jsonMember(op, "brush");
  if (brush == nullptr || !brush->is_object()) return op;
  const Json* kind = jsonMember(*brush, "kind");
  if (kind == nullptr || *kind != "pattern") return op;
  const Json* brushId = jsonMember(*brush, "brushId");
  // Held in a local because found points into it; it has to live until the new brush is built.
  const std::vector<CustomBrush> library =
      host.getCustomBrushes ? host.getCustomBrushes() : std::vector<CustomBrush>{};
  const CustomBrush* found = nullptr;
  // The search does not stop at a match, so if two brushes shared an id the later one would be
  // used.
  for (const CustomBrush& b : library)
    if (brushId != nullptr && brushId->is_string() && b.id == brushId->get<std::string>())
      found = &b;
  if (found == nullptr)
    return fail("unknown brushId: " + jsPlainText(brushId) +
                " (see describe.brushes for the library)");
  Json cells = Json::array();
  for (const auto& cell : found->cells) cells.push_back(cell ? Json(*cell) : Json(nullptr));
  const Json* mode = jsonMember(*brush, "mode");
  Json out = op;
  // Builds the brush anew, so brushId does not reach the op language. A saved 2 x 1 brush with one
  // red and one empty cell becomes w:2, h:1, cells ["#ff0000", null], with mode "colors" unless
  // the agent gave one.
  out["brush"] = Json{{"kind", "custom"},
                      {"w", found->w},
                      {"h", found->h},
                      {"cells", std::move(cells)},
                      {"mode", mode != nullptr ? *mode : Json("colors")}};
  return out;
}

// For a drawStroke on the active document with a pattern brush, a selection mask and no palette,
// all three keys are rewritten. Each step must be given out rather than op, or the earlier changes
// would be lost.
Result<Json> prepareAgentOp(const Json& op, const BridgeHost& host, bool activeTarget) {
  Json out = defaultRejectPalette(op);
  if (activeTarget) out = TRY(resolveSelectionMask(out, host));
  return resolvePatternBrush(out, host);
}

}  // namespace dad
