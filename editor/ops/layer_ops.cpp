// The layer ops: the family's runner, and the ops that change one layer's own fields
// (visibility, locks, opacity, clipping, outline, name, label, collapsed state).
//
// The runner holds back the command an executor produces and applies it together with
// the re-normalising of the frames' own layer orders, so each op is one undo step.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/labels.h"
#include "editor/core/render/outline.h"
#include "editor/ops/layer_support.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

namespace {

OpResult unknownLayer(const OpJson& op, const char* key) {
  return opError("unknown layer: " + layerOpText(op, key));
}

// The layer list with one record replaced by an edited copy.
std::vector<LayerP> withLayerEdited(const Document& doc, const std::string& id,
                                    const std::function<void(Layer&)>& edit) {
  // Records whose id does not match go into the new list as the same shared pointers; the matching
  // one is cloned before `edit` runs on it. The document's own record therefore stays as it was,
  // which matters because the recorded ops hand both the old and the new list to setLayersCommand.
  // An id that matches nothing gives back an equal list, so callers look the layer up first.
  std::vector<LayerP> out;
  out.reserve(doc.layers.size());
  for (const auto& l : doc.layers) {
    if (l->id != id) {
      out.push_back(l);
      continue;
    }
    auto copy = std::make_shared<Layer>(*l);
    edit(*copy);
    out.push_back(std::move(copy));
  }
  return out;
}

// ---- flags set directly --------------------------------------------------------------

// Replaces the layer record with an edited copy, as a direct command named after the op:
// the record itself may be held by undo steps.
template <class Edit>
OpResult editLayerDirectly(OpContext& ctx, const char* opName, const std::string& layerId, Edit edit) {
  // The lookup is repeated although parsing has made it, because the execute functions are
  // declared in the header and can be called with an id that no parse has checked. For an unknown
  // id nothing is applied.
  if (!findLayer(ctx.doc(), layerId)) return opError("unknown layer: " + layerId);
  ctx.apply(directLayerEditCommand(opName, layerId, std::move(edit)));
  return opSuccess();
}

// Serves the visible, locked and alpha-locked ops, which differ in the key that holds the value.
// The value goes through jsTruthy, so one that is not a boolean is converted instead of refused.
std::variant<LayerFlagParams, OpResult> parseFlag(const Document& doc, const OpJson& op,
                                                  const char* key) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  return LayerFlagParams{layer->id, jsTruthy(layerOpField(op, key))};
}

// The executor is a template argument, so a run function names just its executor and its key. A
// failed parse is returned before the executor is reached.
template <OpResult (*Execute)(OpContext&, const LayerFlagParams&)>
OpResult runFlag(OpContext& ctx, const OpJson& op, const char* key) {
  auto params = parseFlag(ctx.doc(), op, key);
  if (auto* e = std::get_if<OpResult>(&params)) return *e;
  return Execute(ctx, std::get<LayerFlagParams>(params));
}

// Params is deduced from the parsed variant and from the executor's signature, so pairing a parse
// result with an executor for another params type does not compile. A parse failure is returned as
// it is, without calling the executor.
template <class Params>
OpResult failedOr(std::variant<Params, OpResult>& parsed,
                  OpResult (*execute)(OpContext&, const Params&), OpContext& ctx) {
  if (auto* e = std::get_if<OpResult>(&parsed)) return *e;
  return execute(ctx, std::get<Params>(parsed));
}

}  // namespace

// The value is captured by copy because the edit is handed on to a command, while `p` is just a
// reference to the caller's params.
OpResult executeSetLayerVisible(OpContext& ctx, const LayerFlagParams& p) {
  return editLayerDirectly(ctx, "setLayerVisible", p.layerId, [v = p.value](Layer& l) { l.visible = v; });
}
OpResult executeSetLayerLocked(OpContext& ctx, const LayerFlagParams& p) {
  return editLayerDirectly(ctx, "setLayerLocked", p.layerId, [v = p.value](Layer& l) { l.locked = v; });
}
OpResult executeSetLayerAlphaLocked(OpContext& ctx, const LayerFlagParams& p) {
  return editLayerDirectly(ctx, "setLayerAlphaLocked", p.layerId,
                          [v = p.value](Layer& l) { l.alphaLocked = v; });
}

OpResult runSetLayerVisible(OpContext& ctx, const OpJson& op) {
  return runFlag<executeSetLayerVisible>(ctx, op, "visible");
}
OpResult runSetLayerLocked(OpContext& ctx, const OpJson& op) {
  return runFlag<executeSetLayerLocked>(ctx, op, "locked");
}
OpResult runSetLayerAlphaLocked(OpContext& ctx, const OpJson& op) {
  return runFlag<executeSetLayerAlphaLocked>(ctx, op, "alphaLocked");
}

std::variant<LayerOpacityParams, OpResult> parseSetLayerOpacity(const Document& doc,
                                                                const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* value = layerOpField(op, "opacity");
  // A value that is no number would store no usable opacity.
  if (!value || !jsIsFiniteNumber(*value)) return opError("opacity must be a number");
  // The number is passed on unclamped; executeSetLayerOpacity applies the limits, so callers that
  // skip parsing get them too.
  return LayerOpacityParams{layer->id, value->get<double>()};
}

OpResult executeSetLayerOpacity(OpContext& ctx, const LayerOpacityParams& p) {
  // Clamps to 0.1..1: 0 is stored as 0.1, 0.45 stays and 3 becomes 1. With the arguments in this
  // order a NaN ends as 0.1, since std::max returns its first argument when the comparison is
  // false.
  const double opacity = std::min(1.0, std::max(0.1, p.opacity));
  return editLayerDirectly(ctx, "setLayerOpacity", p.layerId, [opacity](Layer& l) { l.opacity = opacity; });
}

OpResult runSetLayerOpacity(OpContext& ctx, const OpJson& op) {
  auto parsed = parseSetLayerOpacity(ctx.doc(), op);
  return failedOr(parsed, executeSetLayerOpacity, ctx);
}

std::variant<RenameLayerParams, OpResult> parseRenameLayer(const Document& doc, const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  // Read with layerOpField, so an explicit null counts as a given name and is stored as its plain
  // text. An absent key stores "undefined", and an empty text is accepted as it is.
  const OpJson* name = layerOpField(op, "name");
  return RenameLayerParams{layer->id, name ? nameText(*name) : "undefined"};
}

OpResult executeRenameLayer(OpContext& ctx, const RenameLayerParams& p) {
  return editLayerDirectly(ctx, "renameLayer", p.layerId, [text = p.name](Layer& l) { l.name = text; });
}

OpResult runRenameLayer(OpContext& ctx, const OpJson& op) {
  auto parsed = parseRenameLayer(ctx.doc(), op);
  return failedOr(parsed, executeRenameLayer, ctx);
}

std::variant<LayerLabelParams, OpResult> parseSetLayerLabel(const Document& doc, const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  // An absent label and an explicit null both give an empty optional, which the executor writes
  // over the old label to clear it.
  const OpJson* label = layerOpGiven(op, "label");
  if (!label) return LayerLabelParams{layer->id, std::nullopt};
  // is_string has to come first because get_ref throws on a value of another type. The match is
  // exact, so a label in different letter case is refused.
  const bool known = label->is_string() &&
                     std::find(labelColorValues.begin(), labelColorValues.end(),
                               label->get_ref<const std::string&>()) != labelColorValues.end();
  if (!known) return opError("label not in the fixed set: " + jsPlainText(label));
  return LayerLabelParams{layer->id, label->get<std::string>()};
}

OpResult executeSetLayerLabel(OpContext& ctx, const LayerLabelParams& p) {
  return editLayerDirectly(ctx, "setLayerLabel", p.layerId, [label = p.label](Layer& l) { l.label = label; });
}

OpResult runSetLayerLabel(OpContext& ctx, const OpJson& op) {
  auto parsed = parseSetLayerLabel(ctx.doc(), op);
  return failedOr(parsed, executeSetLayerLabel, ctx);
}

// Reuses LayerFlagParams with the group's id in layerId. The kind is checked here and not in
// executeSetLayerCollapsed, so a direct caller of the executor has to pass a group's id.
std::variant<LayerFlagParams, OpResult> parseSetLayerCollapsed(const Document& doc,
                                                               const OpJson& op) {
  LayerP group = layerNamedBy(doc, layerOpField(op, "groupId"));
  if (!group) return unknownLayer(op, "groupId");
  if (group->kind != LayerKind::Group) return opError("not a group: " + layerOpText(op, "groupId"));
  return LayerFlagParams{group->id, jsTruthy(layerOpField(op, "collapsed"))};
}

OpResult executeSetLayerCollapsed(OpContext& ctx, const LayerFlagParams& p) {
  return editLayerDirectly(ctx, "setLayerCollapsed", p.layerId,
                          [v = p.value](Layer& l) { l.collapsed = v; });
}

OpResult runSetLayerCollapsed(OpContext& ctx, const OpJson& op) {
  auto parsed = parseSetLayerCollapsed(ctx.doc(), op);
  return failedOr(parsed, executeSetLayerCollapsed, ctx);
}

// ---- clipping and outline, recorded -------------------------------------------------------

std::variant<LayerFlagParams, OpResult> parseSetLayerClipped(const Document& doc, const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const bool clipped = jsTruthy(layerOpField(op, "clipped"));
  // canClip is asked just when clipping is switched on, so a layer can be unclipped even if
  // nothing below it could be clipped to.
  if (clipped && !canClip(doc, *layer)) return opError("no layer below to clip to: " + layer->name);
  return LayerFlagParams{layer->id, clipped};
}

OpResult executeSetLayerClipped(OpContext& ctx, const LayerFlagParams& p) {
  return asLayerStep(ctx, "setLayerClipped", [&p](OpContext& step) {
    const Document& doc = step.doc();
    LayerP layer = findLayer(doc, p.layerId);
    if (!layer) return opError("unknown layer: " + p.layerId);
    // An unchanged value succeeds without applying a command. asLayerStep then counts no steps and
    // adds no re-normalising command either.
    if (layer->clipped == p.value) return opSuccess();
    step.apply(setLayersCommand(
        doc.layers, withLayerEdited(doc, layer->id, [v = p.value](Layer& l) { l.clipped = v; }),
        "setLayerClipped"));
    return opSuccess();
  });
}

OpResult runSetLayerClipped(OpContext& ctx, const OpJson& op) {
  auto parsed = parseSetLayerClipped(ctx.doc(), op);
  return failedOr(parsed, executeSetLayerClipped, ctx);
}

namespace {

// Builds the choice lists of the outline error message: the names a, b and c become "a|b|c", and
// an empty list gives an empty text.
std::string joined(const auto& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += '|';
    out += n;
  }
  return out;
}

// The type test guards get_ref, which throws on a value that is not a string.
bool isOneOf(const OpJson& v, const auto& names) {
  return v.is_string() && std::find(names.begin(), names.end(), v.get_ref<const std::string&>()) != names.end();
}

// The current outline (or the default) with the given fields laid over it; nothing
// when a given field is out of range.
std::optional<LayerOutline> outlineFrom(const OpJson& given, LayerOutline outline, int paletteSize) {
  // `outline` is a by-value copy, so fields already written are simply dropped when a later one is
  // refused. Keys not given keep their value: color 3 and width 2 with {"color": 5} become color 5
  // and width 2. A value that is not an object changes no field.
  if (given.is_object()) {
    if (auto it = given.find("color"); it != given.end()) {
      auto v = toIntChecked(*it);
      if (!v) return std::nullopt;
      outline.color = *v;
    }
    if (auto it = given.find("width"); it != given.end()) {
      auto v = toIntChecked(*it);
      if (!v) return std::nullopt;
      outline.width = *v;
    }
    if (auto it = given.find("shape"); it != given.end()) {
      if (!isOneOf(*it, outlineShapes)) return std::nullopt;
      outline.shape = it->get<std::string>();
    }
    if (auto it = given.find("place"); it != given.end()) {
      if (!isOneOf(*it, outlinePlaces)) return std::nullopt;
      outline.place = it->get<std::string>();
    }
  }
  // The range check covers the merged outline, including fields the op did not give. A kept color
  // that no longer fits the palette is therefore refused as well.
  if (!isValidOutline(outline, paletteSize)) return std::nullopt;
  return outline;
}

}  // namespace

std::variant<LayerOutlineParams, OpResult> parseSetLayerOutline(const Document& doc,
                                                                const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* given = layerOpField(op, "outline");
  std::optional<LayerOutline> outline;
  // Three cases meet here. An explicit null skips the block and leaves the optional empty, which
  // removes the outline. An absent key is treated like an empty object and yields the current
  // outline, or the default if the layer has none. Anything else is laid over that same base.
  if (!given || !given->is_null()) {
    const int paletteSize = static_cast<int>(doc.palette->colors.size());
    outline = outlineFrom(given ? *given : OpJson::object(), layer->outline.value_or(defaultLayerOutline()),
                          paletteSize);
    // The message gives the highest color as the palette size less one: with 16 palette entries it
    // reads 1..15.
    if (!outline)
      return opError("invalid outline: color must be 1.." + std::to_string(paletteSize - 1) +
                     ", width 1.." + std::to_string(kMaxOutlineWidth) + ", shape one of " +
                     joined(outlineShapes) + ", place one of " + joined(outlinePlaces));
  }
  return LayerOutlineParams{layer->id, outline};
}

OpResult executeSetLayerOutline(OpContext& ctx, const LayerOutlineParams& p) {
  return asLayerStep(ctx, "setLayerOutline", [&p](OpContext& step) {
    const Document& doc = step.doc();
    if (!findLayer(doc, p.layerId)) return opError("unknown layer: " + p.layerId);
    // Unlike clipping, there is no test for an unchanged outline, so setting the same one again
    // still records a step.
    step.apply(setLayersCommand(
        doc.layers, withLayerEdited(doc, p.layerId, [&p](Layer& l) { l.outline = p.outline; }),
        "setLayerOutline"));
    return opSuccess();
  });
}

OpResult runSetLayerOutline(OpContext& ctx, const OpJson& op) {
  auto parsed = parseSetLayerOutline(ctx.doc(), op);
  return failedOr(parsed, executeSetLayerOutline, ctx);
}

// ---- the runner ------------------------------------------------------------------------------

OpResult runAsLayerStep(OpContext& ctx, const OpJson& op, LayerExecutor run) {
  // The step takes its name from the op's own "op" field. The clipping and outline executors open
  // a layer step themselves, so when one of them is run through here its step nests inside this
  // one.
  return asLayerStep(ctx, layerOpText(op, "op"), [&](OpContext& step) { return run(step, op); });
}

}  // namespace dad
