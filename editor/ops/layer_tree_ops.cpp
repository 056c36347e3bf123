// The layer ops that change the tree: adding, copying, deleting, moving, grouping and
// ungrouping layers. Each parses everything first; its execute applies one command,
// recorded with the frames' own layer orders re-normalised as one step.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/values/result.h"
#include "editor/ops/layer_support.h"
#include "editor/ops/op_result_fields.h"

namespace dad {

namespace {

OpResult unknownTreeLayer(const OpJson& op, const char* key) {
  return opError("unknown layer: " + layerOpText(op, key));
}

// Ops that create a layer answer with its id, so the caller can address the new layer.
OpResult withLayerId(const std::string& id) { return opSuccess().with("layerId", id); }

// The group a parent parameter names, or the message that refuses it.
Result<> checkParent(const Document& doc, const OpJson& op, LayerP& group) {
  // `group` is an out parameter and may be null or hold a layer of another kind after a failure,
  // so callers use it just on success.
  group = layerNamedBy(doc, layerOpField(op, "parentId"));
  if (!group) return fail("unknown parent: " + layerOpText(op, "parentId"));
  if (group->kind != LayerKind::Group) return fail("parent is not a group: " + layerOpText(op, "parentId"));
  return {};
}

// Index just past the layer's subtree.
int endOfSubtree(const Document& doc, const Layer& layer) {
  // Relies on the flat list keeping a layer and its descendants contiguous. A layer at index 2
  // with 3 descendants gives 2 + 3 + 1 = 6, the place where an insert lands right after the
  // subtree. The layer has to be in the document.
  return layerIndex(doc.layers, layer.id) + static_cast<int>(descendantLayers(doc, layer.id).size()) + 1;
}

// Sets just a fresh id and the name. Callers fill in kind and parent before the record goes into a
// command.
LayerP newLayerRecord(std::string name) {
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = std::move(name);
  return layer;
}

// ---- addLayer -----------------------------------------------------------------------------

LayerKind requestedKind(const OpJson& op) {
  // Falls back to an image layer for an absent kind, a value that is not text, or any text other
  // than "group" and "clip".
  const OpJson* kind = layerOpField(op, "kind");
  if (kind && kind->is_string()) {
    if (*kind == "group") return LayerKind::Group;
    if (*kind == "clip") return LayerKind::Clip;
  }
  return LayerKind::Image;
}

// The part a placement would show, or the message that refuses it (the cycle check
// needs the view the op runs in, so it is made on execute).
Result<> checkPlacedPart(const Document& doc, const OpJson& op, ClipP& part) {
  const OpJson* clipId = layerOpGiven(op, "clipId");
  // An absent, null or empty clipId gets the message that explains the parameter. A value of
  // another type, such as a number, passes this test and is reported as an unknown clip below.
  if (!clipId || (clipId->is_string() && clipId->get_ref<const std::string&>().empty()))
    return fail("addLayer kind:'clip' needs clipId \u2014 the part to place (quv_describe.clips[].id)");
  part = clipId->is_string() ? findClip(doc, clipId->get<std::string>()) : nullptr;
  if (!part) return fail("unknown clip: " + jsPlainText(clipId));
  return {};
}

// Declared ahead because executeAddLayer calls it before its definition further down.
OpResult addLayerTo(OpContext& ctx, const AddLayerParams& params);

template <class Params>
OpResult treeFailedOr(std::variant<Params, OpResult>& parsed,
                  OpResult (*execute)(OpContext&, const Params&), OpContext& ctx) {
  if (auto* e = std::get_if<OpResult>(&parsed)) return *e;
  return execute(ctx, std::get<Params>(parsed));
}

}  // namespace

std::variant<AddLayerParams, OpResult> parseAddLayer(const Document& doc, const OpJson& op) {
  AddLayerParams params;
  params.kind = requestedKind(op);
  // Tested with layerOpField, so an explicit null parentId is refused as an unknown parent;
  // leaving the key out is what puts the layer at the top level.
  if (layerOpField(op, "parentId")) {
    LayerP parent;
    if (auto message = checkParent(doc, op, parent); !message) return opError(message.error());
    params.parentId = parent->id;
  }
  // clipId is required for a placement and refused for the other kinds, where it would otherwise
  // be ignored silently. An explicit null clipId on those kinds passes as absent.
  if (params.kind == LayerKind::Clip) {
    ClipP part;
    if (auto message = checkPlacedPart(doc, op, part); !message) return opError(message.error());
    params.clipId = part->id;
  } else if (layerOpGiven(op, "clipId")) {
    return opError(
        "clipId on addLayer names the part to PLACE (kind:'clip'); to add a layer INSIDE a part pass "
        "intoClipId");
  }
  if (const OpJson* given = layerOpGiven(op, "name")) params.name = nameText(*given);
  return params;
}

OpResult executeAddLayer(OpContext& ctx, const AddLayerParams& params) {
  return asLayerStep(ctx, "addLayer", [&params](OpContext& step) {
    return addLayerTo(step, params);
  });
}

OpResult runAddLayer(OpContext& ctx, const OpJson& op) {
  auto parsed = parseAddLayer(ctx.doc(), op);
  return treeFailedOr(parsed, executeAddLayer, ctx);
}

namespace {

OpResult addLayerTo(OpContext& ctx, const AddLayerParams& params) {
  const Document& doc = ctx.doc();
  const LayerKind kind = params.kind;
  LayerP parent;
  // The ids are looked up again in the document of the running step, since the params hold ids and
  // not records.
  if (params.parentId) {
    parent = findLayer(doc, *params.parentId);
    if (!parent) return opError("unknown parent: " + *params.parentId);
  }
  ClipP part;
  if (kind == LayerKind::Clip) {
    part = params.clipId ? findClip(doc, *params.clipId) : nullptr;
    if (!part) return opError("unknown clip: " + params.clipId.value_or("undefined"));
    // The check needs the part the op runs in, which the context knows and parseAddLayer is not
    // given.
    if (clipReaches(doc, ctx.clipId(), part->id))
      return opError("cannot place part \"" + part->name + "\" here: it would contain itself (cycle)");
  }

  // A given name wins, then the placed part's name, then a numbered default. The number is the
  // count of all layers plus one, so in a document with 4 layers a new group is called "Group 5"
  // even if it is the first group. Names are therefore no substitute for ids.
  std::string name;
  if (params.name) name = *params.name;
  else if (part) name = part->name;
  else name = (kind == LayerKind::Group ? "Group " : "Layer ") + std::to_string(doc.layers.size() + 1);

  LayerP layer = newLayerRecord(std::move(name));
  layer->kind = kind;
  if (part) {
    Placement placement;
    placement.clipId = part->id;
    // A new placement covers the first to the last frame. Without frames, front() and back() must
    // not be called, so the range keeps its default values.
    if (!doc.frames.empty()) {
      placement.fromFrameId = doc.frames.front()->id;
      placement.toFrameId = doc.frames.back()->id;
    }
    layer->placement = std::move(placement);
  }
  // A top-level layer goes to the end of the list. Under a parent it goes just past the parent's
  // subtree and so becomes the last child: with the parent at index 1 and 2 descendants, the index
  // is 4.
  int index = static_cast<int>(doc.layers.size());
  if (parent) {
    layer->parentId = parent->id;
    index = endOfSubtree(doc, *parent);
  }
  ctx.apply(addLayerCommand(layer, {}, index));
  return withLayerId(layer->id);
}

OpResult unknownLayerId(const std::string& id) { return opError("unknown layer: " + id); }

}  // namespace

// ---- duplicateLayer -------------------------------------------------------------------------

std::variant<DuplicateLayerParams, OpResult> parseDuplicateLayer(const Document& doc,
                                                                 const OpJson& op) {
  LayerP source = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!source) return unknownTreeLayer(op, "layerId");
  // A null name counts as absent, and the executor then derives the name from the source.
  const OpJson* name = layerOpGiven(op, "name");
  return DuplicateLayerParams{source->id, name ? std::optional(nameText(*name)) : std::nullopt};
}

OpResult executeDuplicateLayer(OpContext& outer, const DuplicateLayerParams& params) {
  return asLayerStep(outer, "duplicateLayer", [&params](OpContext& ctx) {
    const Document& doc = ctx.doc();
    LayerP source = findLayer(doc, params.layerId);
    if (!source) return unknownLayerId(params.layerId);

    // The source comes first and parents come before their children. The loop below depends on
    // that order: newIds.at throws if a parent has not been copied yet.
    const std::vector<LayerP> subtree = subtreeOf(doc, *source);
    std::unordered_map<std::string, std::string> newIds;
    std::vector<LayerP> copies;
    for (const auto& l : subtree) {
      auto copy = std::make_shared<Layer>(*l);
      copy->id = newId("layer");
      if (copy->placement) copy->placement = clonePlacement(*copy->placement);
      // The source's copy keeps its parent and so becomes a sibling of the source. Deeper copies
      // are pointed at the copied parent: for group A holding B, the new B sits in the new A.
      if (l != source && l->parentId) copy->parentId = newIds.at(*l->parentId);
      newIds.emplace(l->id, copy->id);
      copies.push_back(std::move(copy));
    }
    // Just the top copy is renamed, for example "Sky" to "Sky copy"; copied descendants keep their
    // names.
    copies.front()->name = params.name.value_or(source->name + " copy");

    // One new image per source image, so cels linked in the source stay linked in the copy.
    std::unordered_map<std::string, CelImage> images;
    std::unordered_set<std::string> copiedLayers;
    for (const auto& l : subtree)
      if (l->kind != LayerKind::Group) copiedLayers.insert(l->id);
    std::vector<CelP> cels;
    for (const CelP& cel : celsOfLayers(doc, copiedLayers)) {
      // try_emplace reports `fresh` the first time an image id is met, and the pixels are cloned
      // just then. Two cels that share one image id thus share one new image, separate from the
      // source's. Null pixels stay null.
      auto [it, fresh] = images.try_emplace(cel->imageId);
      if (fresh)
        it->second = {newId("image"), cel->pixels ? std::make_shared<Pixels>(*cel->pixels) : nullptr};
      // The copy stays in the same frame and changes its layer and image. newIds.at finds the
      // layer because the cels were collected from layers of this subtree.
      cels.push_back(std::make_shared<Cel>(
          Cel{newIds.at(cel->layerId), cel->frameId, it->second.imageId, it->second.pixels}));
    }
    // Read before the next line moves `copies` away. The insert index is just past the source's
    // subtree, so the copy follows the source directly.
    const std::string topId = copies.front()->id;
    ctx.apply(addLayersCommand(std::move(copies), std::move(cels), endOfSubtree(doc, *source)));
    return withLayerId(topId);
  });
}

OpResult runDuplicateLayer(OpContext& ctx, const OpJson& op) {
  auto parsed = parseDuplicateLayer(ctx.doc(), op);
  return treeFailedOr(parsed, executeDuplicateLayer, ctx);
}

// ---- deleteLayer ------------------------------------------------------------------------------

std::variant<std::string, OpResult> parseDeleteLayer(const Document& doc, const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownTreeLayer(op, "layerId");
  // Refused when the subtree is the whole list, so at least one record is left. With 3 layers in
  // all, a group holding the other two cannot be deleted.
  if (subtreeOf(doc, *layer).size() >= doc.layers.size())
    return opError("cannot delete the last image layer");
  return layer->id;
}

OpResult executeDeleteLayer(OpContext& outer, const std::string& layerId) {
  return asLayerStep(outer, "deleteLayer", [&layerId](OpContext& ctx) {
    const Document& doc = ctx.doc();
    LayerP layer = findLayer(doc, layerId);
    if (!layer) return unknownLayerId(layerId);
    const std::vector<LayerP> subtree = subtreeOf(doc, *layer);
    // Repeated from parsing, because the executor can be called with a bare id.
    if (subtree.size() >= doc.layers.size()) return opError("cannot delete the last image layer");

    const auto ids = layerIdSet(subtree);
    // Spans go first in the command list. All the commands are built from the same unchanged
    // document before any of them is applied.
    std::vector<Command> commands = removeSpansCommands(doc, ids);
    // A layer without descendants uses one command that carries its record, index and cels. A
    // larger subtree is removed by swapping in the list of kept layers and taking out the cels
    // with a second command.
    if (subtree.size() == 1) {
      commands.push_back(deleteLayerCommand(layer, layerIndex(doc.layers, layer->id), celsOfLayers(doc, ids)));
    } else {
      std::vector<LayerP> kept;
      for (const auto& l : doc.layers)
        if (!ids.count(l->id)) kept.push_back(l);
      commands.push_back(setLayersCommand(doc.layers, kept, "deleteLayer"));
      commands.push_back(removeCelsCommand(celsOfLayers(doc, ids)));
    }
    // Wraps the commands in a composite if there are several, so the context receives one command.
    // A single layer without spans gives one command, which is passed on bare.
    ctx.apply(commands.size() == 1 ? std::move(commands.front())
                                   : compositeCommand(std::move(commands), "deleteLayer"));
    return opSuccess();
  });
}

OpResult runDeleteLayer(OpContext& ctx, const OpJson& op) {
  auto parsed = parseDeleteLayer(ctx.doc(), op);
  if (auto* e = std::get_if<OpResult>(&parsed)) return *e;
  return executeDeleteLayer(ctx, std::get<std::string>(parsed));
}

// ---- moveLayer ---------------------------------------------------------------------------------

namespace {

// `to` as a position among `count` siblings: fraction dropped, clamped.
std::size_t siblingPosition(double to, std::size_t count) {
  // With 5 siblings, 2.7 gives 2, 9 gives 5 and -1 gives 0. The negated comparison also sends NaN
  // to 0. The cast comes after the upper bound test because converting a double that does not fit
  // the integer type is undefined.
  const double v = std::trunc(to);
  if (!(v > 0)) return 0;
  return v >= static_cast<double>(count) ? count : static_cast<std::size_t>(v);
}

}  // namespace

std::variant<MoveLayerParams, OpResult> parseMoveLayer(const Document& doc, const OpJson& op) {
  LayerP layer = layerNamedBy(doc, layerOpField(op, "layerId"));
  if (!layer) return unknownTreeLayer(op, "layerId");
  MoveLayerParams params{layer->id, std::nullopt, 0};
  // Three cases are told apart: an absent key leaves the outer optional empty and keeps the
  // parent, null sets it with an empty inner value for the top level, and an id names the new
  // group.
  if (const OpJson* parentField = layerOpField(op, "parentId")) {
    params.parentId.emplace();
    if (!parentField->is_null()) {
      LayerP group;
      if (auto message = checkParent(doc, op, group); !message) return opError(message.error());
      // The set holds the layer as well as its descendants. Without this check the moved branch
      // would hang from itself, and collectSubtree would drop it because the walk from the top
      // level could not reach it.
      if (layerIdSet(subtreeOf(doc, *layer)).count(group->id)) return opError("cannot move a layer into itself");
      params.parentId = group->id;
    }
  }
  // Not checked: anything but a finite number moves to the first position.
  const OpJson* to = layerOpField(op, "to");
  if (to && jsIsFiniteNumber(*to)) params.to = to->get<double>();
  return params;
}

OpResult executeMoveLayer(OpContext& outer, const MoveLayerParams& params) {
  return asLayerStep(outer, "moveLayer", [&params](OpContext& ctx) {
    const Document& doc = ctx.doc();
    LayerP layer = findLayer(doc, params.layerId);
    if (!layer) return unknownLayerId(params.layerId);
    const std::optional<std::string> target = params.parentId ? *params.parentId : layer->parentId;

    ChildIds children = childIdsByParent(doc.layers);
    // The layer is taken out before its new position is worked out, so `to` counts the siblings
    // without it. Moving A to 1 among A, B, C leaves B, C and gives B, A, C. This also holds when
    // `from` and `into` are the same list.
    auto& from = children[parentKeyOf(*layer)];
    from.erase(std::remove(from.begin(), from.end(), layer->id), from.end());
    auto& into = children[target ? *target : rootParentKey];
    into.insert(into.begin() + static_cast<std::ptrdiff_t>(siblingPosition(params.to, into.size())),
                layer->id);
    // The override is set even if the parent stays the same. An empty target still fills the outer
    // optional, so the copy's parent is cleared for the top level.
    LayerOverrides overrides{{layer->id, LayerOverride{target}}};
    ctx.apply(setLayersCommand(doc.layers, collectSubtree(layersById(doc.layers), children, overrides),
                               "moveLayer"));
    return opSuccess();
  });
}

OpResult runMoveLayer(OpContext& ctx, const OpJson& op) {
  auto parsed = parseMoveLayer(ctx.doc(), op);
  return treeFailedOr(parsed, executeMoveLayer, ctx);
}

// ---- groupLayers and ungroupLayers ---------------------------------------------------------------

namespace {

// The selected layers of a layerIds parameter, in the order given; nothing is refused here.
std::vector<LayerP> selectedLayers(const Document& doc, const OpJson* ids, bool& unknown) {
  // An id that names no layer sets `unknown` and is skipped, and the caller decides what to do. An
  // id given twice appears twice.
  std::vector<LayerP> out;
  unknown = false;
  if (!ids || !ids->is_array()) return out;
  for (const auto& id : *ids) {
    LayerP l = layerNamedBy(doc, &id);
    if (!l) unknown = true;
    else out.push_back(std::move(l));
  }
  return out;
}

// Two layers without a parent compare equal, so top-level layers can be grouped together. An empty
// list gives true, and front() is not reached then.
bool sameParent(const std::vector<LayerP>& layers) {
  return std::all_of(layers.begin(), layers.end(),
                     [&](const LayerP& l) { return l->parentId == layers.front()->parentId; });
}

}  // namespace

std::variant<GroupLayersParams, OpResult> parseGroupLayers(const Document& doc, const OpJson& op) {
  const OpJson* idsField = layerOpField(op, "layerIds");
  // The empty case is refused here, since sameParent would accept it.
  if (!idsField || !idsField->is_array() || idsField->empty()) return opError("no layers to group");
  bool unknown = false;
  std::vector<LayerP> selected = selectedLayers(doc, idsField, unknown);
  if (unknown) return opError("unknown layer in selection");
  if (!sameParent(selected)) return opError("can only group layers at the same level");
  GroupLayersParams params;
  for (const auto& l : selected) params.layerIds.push_back(l->id);
  if (const OpJson* name = layerOpGiven(op, "name")) params.name = nameText(*name);
  return params;
}

OpResult executeGroupLayers(OpContext& outer, const GroupLayersParams& params) {
  return asLayerStep(outer, "groupLayers", [&params](OpContext& ctx) {
    const Document& doc = ctx.doc();
    std::vector<LayerP> selected;
    for (const auto& id : params.layerIds) {
      LayerP l = findLayer(doc, id);
      if (!l) return opError("unknown layer in selection");
      selected.push_back(std::move(l));
    }
    // These checks repeat the ones made in parsing for callers that build the params themselves;
    // the code below needs front() to exist.
    if (selected.empty()) return opError("no layers to group");
    if (!sameParent(selected)) return opError("can only group layers at the same level");

    LayerP group = newLayerRecord(params.name.value_or("Group"));
    group->kind = LayerKind::Group;
    group->parentId = selected.front()->parentId;

    // As a set, it absorbs an id selected twice, so a layer enters the group once.
    const auto chosen = layerIdSet(selected);
    ChildIds children = childIdsByParent(doc.layers);
    // `siblings` and `members` are both references into the map, and the second lookup inserts an
    // entry. That is allowed because unordered_map keeps references to its elements valid when it
    // grows.
    auto& siblings = children[parentKeyOf(*group)];
    std::vector<std::string> rest;
    std::vector<std::string>& members = children[group->id];
    LayerOverrides overrides;
    // Walks the siblings in list order, so the order of the selection does not matter. For A, B,
    // C, D with D and B selected, the level becomes A, group, C and the group holds B, D.
    // Descendants of the chosen layers follow along, since their entries in `children` are
    // untouched.
    for (const auto& id : siblings) {
      if (!chosen.count(id)) {
        rest.push_back(id);
        continue;
      }
      // An empty `members` marks the first chosen sibling, and the group takes its place.
      if (members.empty()) rest.push_back(group->id);
      members.push_back(id);
      overrides[id].parentId = group->id;
    }
    // Assigned after the loop, because the loop still iterates over `siblings`.
    siblings = std::move(rest);
    auto byId = layersById(doc.layers);
    // The group is not in the document yet. Without this entry collectSubtree would skip its id
    // and lose the members under it.
    byId.emplace(group->id, group);
    ctx.apply(setLayersCommand(doc.layers, collectSubtree(byId, children, overrides), "groupLayers"));
    return withLayerId(group->id);
  });
}

OpResult runGroupLayers(OpContext& ctx, const OpJson& op) {
  auto parsed = parseGroupLayers(ctx.doc(), op);
  return treeFailedOr(parsed, executeGroupLayers, ctx);
}

std::variant<std::string, OpResult> parseUngroupLayers(const Document& doc, const OpJson& op) {
  LayerP group = layerNamedBy(doc, layerOpField(op, "groupId"));
  if (!group) return unknownTreeLayer(op, "groupId");
  if (group->kind != LayerKind::Group) return opError("not a group: " + layerOpText(op, "groupId"));
  return group->id;
}

OpResult executeUngroupLayers(OpContext& outer, const std::string& groupId) {
  return asLayerStep(outer, "ungroupLayers", [&groupId](OpContext& ctx) {
    const Document& doc = ctx.doc();
    LayerP group = findLayer(doc, groupId);
    if (!group) return unknownLayerId(groupId);
    if (group->kind != LayerKind::Group) return opError("not a group: " + groupId);

    ChildIds children = childIdsByParent(doc.layers);
    // A copy, because the group's entry is erased below while the ids are still needed for the
    // overrides. For an empty group the lookup yields an empty list.
    const std::vector<std::string> members = children[group->id];
    auto& siblings = children[parentKeyOf(*group)];
    if (auto at = std::find(siblings.begin(), siblings.end(), group->id); at != siblings.end()) {
      // erase returns the position after the removed group, and the members are inserted there in
      // their order. A, G, D with B and C inside G becomes A, B, C, D; an empty group just
      // disappears.
      at = siblings.erase(at);
      siblings.insert(at, members.begin(), members.end());
    }
    children.erase(group->id);
    LayerOverrides overrides;
    // The members take over the group's parent. If the group was at the top level the inner
    // optional is empty, which clears their parent.
    for (const auto& id : members) overrides[id].parentId = group->parentId;
    auto byId = layersById(doc.layers);
    // The group is now gone from the child lists and from the records, so the rebuilt list leaves
    // it out.
    byId.erase(group->id);
    ctx.apply(setLayersCommand(doc.layers, collectSubtree(byId, children, overrides), "ungroupLayers"));
    return opSuccess();
  });
}

OpResult runUngroupLayers(OpContext& ctx, const OpJson& op) {
  auto parsed = parseUngroupLayers(ctx.doc(), op);
  if (auto* e = std::get_if<OpResult>(&parsed)) return *e;
  return executeUngroupLayers(ctx, std::get<std::string>(parsed));
}

}  // namespace dad
