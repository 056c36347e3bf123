#pragma once
// What the layer ops share: reading their parameters, the layer list seen as a tree
// (children by parent, rebuilding the flat list from it), the cels and spans of a set
// of layers, and the layer ops' executors.
//
// The flat list keeps every group before its descendants, contiguously and depth
// first, so structural changes are made on the tree and the list is rebuilt from it.

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

// ---- parameters ----------------------------------------------------------------------

// The parameter, or null when the key is absent.
const OpJson* layerOpField(const OpJson& op, const char* key);
// Present and not null.
const OpJson* layerOpGiven(const OpJson& op, const char* key);
// The parameter as message text ("undefined" when absent).
std::string layerOpText(const OpJson& op, const char* key);
// The layer a parameter names; only a text can name one.
LayerP layerNamedBy(const Document& doc, const OpJson* id);
// A name parameter as stored: a text as it is, anything else as its plain text.
std::string nameText(const OpJson& value);

// ---- the tree ---------------------------------------------------------------------------

// The parent key of top-level layers.
inline const std::string rootParentKey;

std::string parentKeyOf(const Layer& layer);

// Parent key -> ids of the children in list order.
using ChildIds = std::unordered_map<std::string, std::vector<std::string>>;
ChildIds childIdsByParent(const std::vector<LayerP>& layers);

std::unordered_map<std::string, LayerP> layersById(const std::vector<LayerP>& layers);

// Fields laid over a layer's copy while the list is rebuilt.
struct LayerOverride {
  std::optional<std::optional<std::string>> parentId;
};
using LayerOverrides = std::unordered_map<std::string, LayerOverride>;

// The flat list walked from the top level depth first, each layer followed by its
// children, every record a copy with its override applied. Ids missing from `byId`
// and layers whose parent is never reached are left out; each id is emitted once.
std::vector<LayerP> collectSubtree(const std::unordered_map<std::string, LayerP>& byId,
                                   const ChildIds& children, const LayerOverrides& overrides = {});

// The layer followed by its descendants, in list order.
std::vector<LayerP> subtreeOf(const Document& doc, const Layer& layer);
std::unordered_set<std::string> layerIdSet(const std::vector<LayerP>& layers);

// ---- cels and spans -----------------------------------------------------------------

// The cels of the layers, in cel-map order.
std::vector<CelP> celsOfLayers(const Document& doc, const std::unordered_set<std::string>& ids);
// One removeTweenSpanCommand per span on the layers, each keeping its own position for undo.
std::vector<Command> removeSpansCommands(const Document& doc,
                                         const std::unordered_set<std::string>& ids);

// ---- typed forms of the per-layer ops ---------------------------------------------------
// parse<Op> checks the op against the document and answers its parameters or the
// failure; execute<Op> makes the change ("unknown layer: {id}" for an id it cannot find).
// The direct ones change the record in place; setLayerClipped and setLayerOutline make
// their layer step.

struct LayerFlagParams {
  std::string layerId;  // the group for setLayerCollapsed
  bool value = false;
};
OpResult executeSetLayerVisible(OpContext& ctx, const LayerFlagParams& params);
OpResult executeSetLayerLocked(OpContext& ctx, const LayerFlagParams& params);
OpResult executeSetLayerAlphaLocked(OpContext& ctx, const LayerFlagParams& params);
std::variant<LayerFlagParams, OpResult> parseSetLayerCollapsed(const Document& doc, const OpJson& op);
OpResult executeSetLayerCollapsed(OpContext& ctx, const LayerFlagParams& params);
std::variant<LayerFlagParams, OpResult> parseSetLayerClipped(const Document& doc, const OpJson& op);
OpResult executeSetLayerClipped(OpContext& ctx, const LayerFlagParams& params);

struct LayerOpacityParams {
  std::string layerId;
  double opacity = 1;  // kept within 0.1..1 on execute
};
std::variant<LayerOpacityParams, OpResult> parseSetLayerOpacity(const Document& doc, const OpJson& op);
OpResult executeSetLayerOpacity(OpContext& ctx, const LayerOpacityParams& params);

struct RenameLayerParams {
  std::string layerId;
  std::string name;
};
std::variant<RenameLayerParams, OpResult> parseRenameLayer(const Document& doc, const OpJson& op);
OpResult executeRenameLayer(OpContext& ctx, const RenameLayerParams& params);

struct LayerLabelParams {
  std::string layerId;
  std::optional<std::string> label;  // one of the fixed label colours; nothing clears it
};
std::variant<LayerLabelParams, OpResult> parseSetLayerLabel(const Document& doc, const OpJson& op);
OpResult executeSetLayerLabel(OpContext& ctx, const LayerLabelParams& params);

struct LayerOutlineParams {
  std::string layerId;
  std::optional<LayerOutline> outline;  // nothing removes it
};
std::variant<LayerOutlineParams, OpResult> parseSetLayerOutline(const Document& doc, const OpJson& op);
OpResult executeSetLayerOutline(OpContext& ctx, const LayerOutlineParams& params);

// ---- typed forms of the tree ops ----------------------------------------------------------
// Each execute records its change with the frames' own layer orders re-normalised, as
// one step named after the op.

struct AddLayerParams {
  LayerKind kind = LayerKind::Image;
  std::optional<std::string> parentId;  // a group; nothing: the top level
  std::optional<std::string> clipId;    // the part a placement layer shows
  std::optional<std::string> name;      // nothing: the part's name, or "Layer {n}" / "Group {n}"
};
// The check that a part would not contain itself needs the view the op runs in, so
// execute makes it.
std::variant<AddLayerParams, OpResult> parseAddLayer(const Document& doc, const OpJson& op);
OpResult executeAddLayer(OpContext& ctx, const AddLayerParams& params);

struct DuplicateLayerParams {
  std::string layerId;
  std::optional<std::string> name;  // nothing: "{name} copy"
};
std::variant<DuplicateLayerParams, OpResult> parseDuplicateLayer(const Document& doc,
                                                                 const OpJson& op);
OpResult executeDuplicateLayer(OpContext& ctx, const DuplicateLayerParams& params);

std::variant<std::string, OpResult> parseDeleteLayer(const Document& doc, const OpJson& op);
OpResult executeDeleteLayer(OpContext& ctx, const std::string& layerId);

struct MoveLayerParams {
  std::string layerId;
  // Nothing: the parent stays; an empty inner value: the top level.
  std::optional<std::optional<std::string>> parentId;
  double to = 0;  // position among the new siblings: fraction dropped, clamped
};
std::variant<MoveLayerParams, OpResult> parseMoveLayer(const Document& doc, const OpJson& op);
OpResult executeMoveLayer(OpContext& ctx, const MoveLayerParams& params);

struct GroupLayersParams {
  std::vector<std::string> layerIds;  // siblings
  std::optional<std::string> name;    // nothing: "Group"
};
std::variant<GroupLayersParams, OpResult> parseGroupLayers(const Document& doc, const OpJson& op);
OpResult executeGroupLayers(OpContext& ctx, const GroupLayersParams& params);

std::variant<std::string, OpResult> parseUngroupLayers(const Document& doc, const OpJson& op);
OpResult executeUngroupLayers(OpContext& ctx, const std::string& groupId);

struct MergeLayersParams {
  std::vector<std::string> layerIds;  // siblings in list order; the last is the top
  std::optional<std::string> name;    // nothing: the top layer's name
};
std::variant<MergeLayersParams, OpResult> parseMergeLayers(const Document& doc, const OpJson& op);
OpResult executeMergeLayers(OpContext& ctx, const MergeLayersParams& params);

// ---- executors ------------------------------------------------------------------------
// Each checks its parameters, then applies at most one command through the context.

OpResult runAddLayer(OpContext& ctx, const OpJson& op);
OpResult runDuplicateLayer(OpContext& ctx, const OpJson& op);
OpResult runDeleteLayer(OpContext& ctx, const OpJson& op);
OpResult runMoveLayer(OpContext& ctx, const OpJson& op);
OpResult runGroupLayers(OpContext& ctx, const OpJson& op);
OpResult runUngroupLayers(OpContext& ctx, const OpJson& op);
OpResult runMergeLayers(OpContext& ctx, const OpJson& op);
OpResult runSetLayerVisible(OpContext& ctx, const OpJson& op);
OpResult runSetLayerLocked(OpContext& ctx, const OpJson& op);
OpResult runSetLayerAlphaLocked(OpContext& ctx, const OpJson& op);
OpResult runSetLayerOpacity(OpContext& ctx, const OpJson& op);
OpResult runRenameLayer(OpContext& ctx, const OpJson& op);
OpResult runSetLayerLabel(OpContext& ctx, const OpJson& op);
OpResult runSetLayerCollapsed(OpContext& ctx, const OpJson& op);
OpResult runSetLayerClipped(OpContext& ctx, const OpJson& op);
OpResult runSetLayerOutline(OpContext& ctx, const OpJson& op);

using LayerExecutor = OpResult (*)(OpContext& ctx, const OpJson& op);

// Runs `run` (OpContext& -> OpResult) so that the one command it records is recorded
// together with the re-normalising of every frame's own layer order, as one step named
// `name`. Direct changes pass on as they are; a failure takes back what it applied.
template <class Run>
OpResult asLayerStep(OpContext& ctx, const std::string& name, Run run) {
  Transaction tx(ctx);
  OpResult result = run(static_cast<OpContext&>(tx));
  if (!result.ok) return result;
  if (tx.steps() > 0) tx.apply(syncFrameLayerOrdersCommand());
  tx.commit(name);
  return result;
}

// Runs a layer executor so that the one command it records is recorded together with
// the re-normalising of every frame's own layer order, as one step named after the op.
// Direct changes pass on as they are.
OpResult runAsLayerStep(OpContext& ctx, const OpJson& op, LayerExecutor run);

// The executor of the op table's row for a layer op.
template <LayerExecutor Run>
OpResult layerStep(OpContext& ctx, const OpJson& op) {
  return runAsLayerStep(ctx, op, Run);
}

}  // namespace dad
