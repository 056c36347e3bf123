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
#include "editor/ops/apply_op.h"
#include "editor/ops/layer_support.h"

namespace dad {

namespace {

// Shares the document and part scope of the outer context; keeps the command back.
class HoldingContext : public OpContext {
 public:
  explicit HoldingContext(OpContext& outer) : outer_(outer) {}
  Document& doc() override { return outer_.doc(); }
  void apply(Command command) override { held_.push_back(std::move(command)); }
  void touch() override { outer_.touch(); }
  std::optional<std::string> clipId() const override { return outer_.clipId(); }
  std::vector<Command>& held() { return held_; }

 private:
  OpContext& outer_;
  std::vector<Command> held_;
};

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

OpResult setFlag(OpContext& ctx, const OpJson& op, const char* key, bool Layer::*flag) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  (*layer).*flag = jsTruthy(layerOpField(op, key));
  return opSuccess();
}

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
  layer->opacity = std::min(1.0, std::max(0.1, value->get<double>()));
  return opSuccess();
}

OpResult runRenameLayer(OpContext& ctx, const OpJson& op) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* name = layerOpField(op, "name");
  layer->name = name ? nameText(*name) : "undefined";
  return opSuccess();
}

OpResult runSetLayerLabel(OpContext& ctx, const OpJson& op) {
  LayerP layer = layerNamedBy(ctx.doc(), layerOpField(op, "layerId"));
  if (!layer) return unknownLayer(op, "layerId");
  const OpJson* label = layerOpGiven(op, "label");
  if (!label) {
    layer->label.reset();
    return opSuccess();
  }
  const bool known = label->is_string() &&
                     std::find(labelColorValues.begin(), labelColorValues.end(),
                               label->get_ref<const std::string&>()) != labelColorValues.end();
  if (!known) return opError("label not in the fixed set: " + jsPlainText(label));
  layer->label = label->get<std::string>();
  return opSuccess();
}

OpResult runSetLayerCollapsed(OpContext& ctx, const OpJson& op) {
  LayerP group = layerNamedBy(ctx.doc(), layerOpField(op, "groupId"));
  if (!group) return unknownLayer(op, "groupId");
  if (group->kind != LayerKind::Group) return opError("not a group: " + layerOpText(op, "groupId"));
  group->collapsed = jsTruthy(layerOpField(op, "collapsed"));
  return opSuccess();
}

// ---- clipping and outline, recorded -------------------------------------------------------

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

using LayerExecutor = OpResult (*)(OpContext&, const OpJson&);

const std::unordered_map<std::string_view, LayerExecutor>& layerExecutors() {
  static const std::unordered_map<std::string_view, LayerExecutor> table = {
      {"addLayer", runAddLayer},
      {"duplicateLayer", runDuplicateLayer},
      {"deleteLayer", runDeleteLayer},
      {"moveLayer", runMoveLayer},
      {"setLayerVisible", runSetLayerVisible},
      {"setLayerLocked", runSetLayerLocked},
      {"setLayerAlphaLocked", runSetLayerAlphaLocked},
      {"setLayerOpacity", runSetLayerOpacity},
      {"setLayerClipped", runSetLayerClipped},
      {"setLayerOutline", runSetLayerOutline},
      {"renameLayer", runRenameLayer},
      {"groupLayers", runGroupLayers},
      {"ungroupLayers", runUngroupLayers},
      {"mergeLayers", runMergeLayers},
      {"setLayerLabel", runSetLayerLabel},
      {"setLayerCollapsed", runSetLayerCollapsed},
  };
  return table;
}

}  // namespace

OpResult runLayerOp(OpContext& ctx, const OpJson& op) {
  const OpJson* nameField = layerOpField(op, "op");
  const std::string name = nameField && nameField->is_string() ? nameField->get<std::string>() : "";
  auto it = layerExecutors().find(name);
  if (it == layerExecutors().end()) return opError("unknown op: " + jsPlainText(nameField));
  HoldingContext holding(ctx);
  OpResult result = it->second(holding, op);
  if (!result.ok || holding.held().empty()) return result;
  std::vector<Command> step = std::move(holding.held());
  step.push_back(syncFrameLayerOrdersCommand());
  ctx.apply(compositeCommand(std::move(step), name));
  return result;
}

DAD_REGISTER_OP_FAMILY(OpFamily::Layer, runLayerOp);

}  // namespace dad
