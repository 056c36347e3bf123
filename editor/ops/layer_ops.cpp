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

#include "editor/core/command.h"
#include "editor/core/document.h"
#include "editor/core/js_value.h"
#include "editor/core/labels.h"
#include "editor/core/outline.h"
#include "editor/ops/layer_support.h"

namespace dad {

namespace {

OpResult unknownLayer(const OpJson& op, const char* key) {
  return opError("unknown layer: " + layerOpText(op, key));
}

// The layer list with one record replaced by an edited copy.
std::vector<LayerP> withLayerEdited(const Document& doc, const std::string& id,
                                    const std::function<void(Layer&)>& edit) {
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

// ---- flags set in place --------------------------------------------------------------

// Edits the layer record in place as a direct command named after the op.
template <class Edit>
void editLayerInPlace(OpContext& ctx, const OpJson& op, const std::string& layerId, Edit edit) {
  ctx.apply(directEditCommand<Layer>(
      layerOpText(op, "op"), [layerId](Document& d) { return findLayer(d, layerId).get(); },
      std::move(edit)));
}

OpResult setFlag(OpContext& ctx, const OpJson& op, const char* key, bool Layer::*flag) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const bool value = jsTruthy(layerOpField(op, key));
  editLayerInPlace(ctx, op, layer->id, [flag, value](Layer& l) { l.*flag = value; });
  return opSuccess();
}

}  // namespace

OpResult runSetLayerVisible(OpContext& ctx, const OpJson& op) {
  return setFlag(ctx, op, "visible", &Layer::visible);
}


OpResult runSetLayerLocked(OpContext& ctx, const OpJson& op) {
  return setFlag(ctx, op, "locked", &Layer::locked);
}


OpResult runSetLayerAlphaLocked(OpContext& ctx, const OpJson& op) {
  return setFlag(ctx, op, "alphaLocked", &Layer::alphaLocked);
}

OpResult runSetLayerOpacity(OpContext& ctx, const OpJson& op) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* value = layerOpField(op, "opacity");
  // A value that is no number would store no usable opacity.
  if (!value || !jsIsFiniteNumber(*value)) return opError("opacity must be a number");
  const double opacity = std::min(1.0, std::max(0.1, value->get<double>()));
  editLayerInPlace(ctx, op, layer->id, [opacity](Layer& l) { l.opacity = opacity; });
  return opSuccess();
}

OpResult runRenameLayer(OpContext& ctx, const OpJson& op) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* name = layerOpField(op, "name");
  std::string text = name ? nameText(*name) : "undefined";
  editLayerInPlace(ctx, op, layer->id, [text](Layer& l) { l.name = text; });
  return opSuccess();
}

OpResult runSetLayerLabel(OpContext& ctx, const OpJson& op) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* label = layerOpGiven(op, "label");
  if (!label) {
    editLayerInPlace(ctx, op, layer->id, [](Layer& l) { l.label.reset(); });
    return opSuccess();
  }
  const bool known = label->is_string() &&
                     std::find(labelColorValues.begin(), labelColorValues.end(),
                               label->get_ref<const std::string&>()) != labelColorValues.end();
  if (!known) return opError("label not in the fixed set: " + jsPlainText(label));
  std::string text = label->get<std::string>();
  editLayerInPlace(ctx, op, layer->id, [text](Layer& l) { l.label = text; });
  return opSuccess();
}

OpResult runSetLayerCollapsed(OpContext& ctx, const OpJson& op) {
  LayerP group = layerNamedBy(ctx.doc(), layerOpField(op, "groupId"));
  if (!group) return unknownLayer(op, "groupId");
  if (group->kind != LayerKind::Group) return opError("not a group: " + layerOpText(op, "groupId"));
  const bool collapsed = jsTruthy(layerOpField(op, "collapsed"));
  editLayerInPlace(ctx, op, group->id, [collapsed](Layer& l) { l.collapsed = collapsed; });
  return opSuccess();
}

namespace {

// ---- clipping and outline, recorded -------------------------------------------------------

}  // namespace

OpResult runSetLayerClipped(OpContext& ctx, const OpJson& op) {
  const Document& doc = ctx.doc();
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const bool clipped = jsTruthy(layerOpField(op, "clipped"));
  if (clipped && !canClip(doc, *layer)) return opError("no layer below to clip to: " + layer->name);
  if (layer->clipped == clipped) return opSuccess();
  ctx.apply(setLayersCommand(
      doc.layers, withLayerEdited(doc, layer->id, [clipped](Layer& l) { l.clipped = clipped; }),
      "setLayerClipped"));
  return opSuccess();
}

namespace {

std::string joined(const auto& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += '|';
    out += n;
  }
  return out;
}

bool isOneOf(const OpJson& v, const auto& names) {
  return v.is_string() && std::find(names.begin(), names.end(), v.get_ref<const std::string&>()) != names.end();
}

// The current outline (or the default) with the given fields laid over it; nothing
// when a given field is out of range.
std::optional<LayerOutline> outlineFrom(const OpJson& given, LayerOutline outline, int paletteSize) {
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
  if (!isValidOutline(outline, paletteSize)) return std::nullopt;
  return outline;
}

}  // namespace

OpResult runSetLayerOutline(OpContext& ctx, const OpJson& op) {
  const Document& doc = ctx.doc();
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* given = layerOpField(op, "outline");
  std::optional<LayerOutline> outline;
  if (!given || !given->is_null()) {
    const int paletteSize = static_cast<int>(doc.palette->colors.size());
    outline = outlineFrom(given ? *given : OpJson::object(), layer->outline.value_or(defaultLayerOutline()),
                          paletteSize);
    if (!outline)
      return opError("invalid outline: color must be 1.." + std::to_string(paletteSize - 1) +
                     ", width 1.." + std::to_string(kMaxOutlineWidth) + ", shape one of " +
                     joined(outlineShapes) + ", place one of " + joined(outlinePlaces));
  }
  ctx.apply(setLayersCommand(
      doc.layers, withLayerEdited(doc, layer->id, [&outline](Layer& l) { l.outline = outline; }),
      "setLayerOutline"));
  return opSuccess();
}

// ---- the runner ------------------------------------------------------------------------------

OpResult runAsLayerStep(OpContext& ctx, const OpJson& op, LayerExecutor run) {
  Transaction tx(ctx);
  OpResult result = run(tx, op);
  if (!result.ok) return result;
  if (tx.steps() > 0) tx.apply(syncFrameLayerOrdersCommand());
  tx.commit(layerOpText(op, "op"));
  return result;
}

}  // namespace dad
