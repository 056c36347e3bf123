// Merging layers: the selected layers and their descendants become one image layer
// whose cels are the indexed composite of that set, frame by frame.

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/command.h"
#include "editor/core/render/composite.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/render/layer_pixels.h"
#include "editor/ops/layer_support.h"
#include "editor/ops/run_parsed.h"

namespace dad {

namespace {

// When error is non-empty the check failed and selected is empty; callers test error first.
struct MergeSelection {
  std::vector<LayerP> selected;  // in list order
  std::string error;
};

MergeSelection checkSelection(const Document& doc, const OpJson& op) {
  const OpJson* ids = layerOpField(op, "layerIds");
  if (!ids || !ids->is_array() || ids->empty()) return {{}, "no layers to merge"};
  // Ids are compared as raw JSON before any lookup, so a repeated unknown id is reported as a
  // duplicate, not as unknown.
  for (std::size_t i = 0; i < ids->size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if ((*ids)[i] == (*ids)[j]) return {{}, "duplicate layer in selection"};
  MergeSelection out;
  for (const auto& id : *ids) {
    LayerP l = layerNamedBy(doc, &id);
    if (!l) return {{}, "unknown layer: " + jsPlainText(&id)};
    out.selected.push_back(std::move(l));
  }
  const auto& parent = out.selected.front()->parentId;
  for (const auto& l : out.selected)
    if (l->parentId != parent) return {{}, "can only merge layers at the same level"};
  // A lone group passes because its descendants supply the layers to merge; a lone layer of
  // another kind has nothing to merge with.
  if (out.selected.size() == 1 && out.selected.front()->kind != LayerKind::Group)
    return {{}, "select two or more layers (or one group) to merge"};
  // The op may name layers in any order. Sorting by document position makes the last entry the
  // topmost in list order, which executeMergeLayers relies on when it takes back().
  std::sort(out.selected.begin(), out.selected.end(), [&](const LayerP& a, const LayerP& b) {
    return layerIndex(doc.layers, a->id) < layerIndex(doc.layers, b->id);
  });
  return out;
}

// The layers of the selection and all their descendants, in list order.
std::vector<LayerP> mergedSet(const Document& doc, const std::vector<LayerP>& selected) {
  // Ids are gathered first and the document's list is walked afterwards, so the result follows
  // list order whatever order the subtrees were visited in.
  std::unordered_set<std::string> ids;
  for (const auto& l : selected)
    for (const auto& m : subtreeOf(doc, *l)) ids.insert(m->id);
  std::vector<LayerP> out;
  for (const auto& l : doc.layers)
    if (ids.count(l->id)) out.push_back(l);
  return out;
}

// What decides a frame's merged image when it depends on nothing but the set's own
// images: their image ids, and the frame's own layer order.
std::string linkKey(const Document& doc, const std::vector<LayerP>& images, const std::string& frameId) {
  // A layer without a cel still adds its newline, so positions stay distinct: with two layers and
  // only the second holding image "i7", the key is "\ni7\n|", while only the first gives
  // "i7\n\n|".
  std::string key;
  for (const auto& l : images) {
    CelP cel = getCel(doc, l->id, frameId);
    key += cel ? cel->imageId : std::string();
    key += '\n';
  }
  key += '|';
  if (auto order = effectiveLayerOrder(doc, frameId))
    for (const auto& id : *order) key += id + '\n';
  return key;
}

// Builds at most one cel per frame for the new layer. Frames with equal link keys share one image
// id and pixel buffer, so they stay linked after the merge.
std::vector<CelP> mergedCels(const Document& doc, const std::vector<LayerP>& set, const std::string& layerId) {
  const auto ids = layerIdSet(set);
  std::vector<LayerP> images;
  bool placements = false;
  bool clipping = false;
  for (const auto& l : set) {
    if (l->kind == LayerKind::Clip) placements = true;
    if (l->kind != LayerKind::Group) images.push_back(l);
    if (isInClippingChain(doc, *l)) clipping = true;
  }
  // A Clip layer or a clipping chain makes the composite depend on more than linkKey records, so
  // equal keys would not prove equal pictures and every such frame is flattened separately.
  const bool linkable = !placements && !clipping;
  std::unordered_map<std::string, std::optional<CelImage>> byKey;
  std::vector<CelP> out;
  for (const auto& frame : doc.frames) {
    const bool hasCel = std::any_of(images.begin(), images.end(),
                                    [&](const LayerP& l) { return getCel(doc, l->id, frame->id) != nullptr; });
    // With a Clip layer in the set, missing cels don't prove the frame is blank, so it is still
    // flattened.
    if (!placements && !hasCel) continue;
    std::string key;
    if (linkable) {
      key = linkKey(doc, images, frame->id);
      if (auto it = byKey.find(key); it != byKey.end()) {
        // An empty optional records a composite already found blank: the frame gets no cel and is
        // not flattened again.
        if (it->second)
          out.push_back(std::make_shared<Cel>(Cel{layerId, frame->id, it->second->imageId, it->second->pixels}));
        continue;
      }
    }
    Pixels pixels = flattenIndexed(doc, frame->id, &ids);
    std::optional<CelImage> image;
    // Index 0 counts as empty, so an all-zero composite yields no image and no cel.
    if (std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v != 0; }))
      image = CelImage{newId("image"), std::make_shared<Pixels>(std::move(pixels))};
    if (image) out.push_back(std::make_shared<Cel>(Cel{layerId, frame->id, image->imageId, image->pixels}));
    // This must come after the cel is pushed, because image is moved from here.
    if (linkable) byKey.emplace(std::move(key), std::move(image));
  }
  return out;
}

}  // namespace

std::variant<MergeLayersParams, OpResult> parseMergeLayers(const Document& doc, const OpJson& op) {
  MergeSelection selection = checkSelection(doc, op);
  if (!selection.error.empty()) return opError(selection.error);
  MergeLayersParams params;
  for (const auto& l : selection.selected) params.layerIds.push_back(l->id);
  if (const OpJson* name = layerOpGiven(op, "name")) params.name = nameText(*name);
  return params;
}

// Looks the ids up again and returns an error before applying anything if one is gone. The ids
// must be in list order, as parseMergeLayers leaves them.
OpResult executeMergeLayers(OpContext& outer, const MergeLayersParams& params) {
  return asLayerStep(outer, "mergeLayers", [&params](OpContext& ctx) {
    const Document& doc = ctx.doc();
    std::vector<LayerP> selected;
    for (const auto& id : params.layerIds) {
      LayerP l = findLayer(doc, id);
      if (!l) return opError("unknown layer: " + id);
      selected.push_back(std::move(l));
    }
    if (selected.empty()) return opError("no layers to merge");
    const LayerP top = selected.back();

    // Only the name, label and parent come from the top layer; every other field keeps the Layer
    // default.
    auto merged = std::make_shared<Layer>();
    merged->id = newId("layer");
    merged->name = params.name.value_or(top->name);
    merged->label = top->label;
    merged->parentId = top->parentId;

    const std::vector<LayerP> set = mergedSet(doc, selected);
    const auto setIds = layerIdSet(set);
    ChildIds children = childIdsByParent(doc.layers);
    auto& siblings = children[parentKeyOf(*top)];
    std::vector<std::string> rest;
    // The new layer takes the top layer's slot and the other merged siblings drop out: merging a
    // and c in a, b, c, d gives b, new, d.
    for (const auto& id : siblings) {
      if (id == top->id) rest.push_back(merged->id);
      else if (!setIds.count(id)) rest.push_back(id);
    }
    siblings = std::move(rest);
    auto byId = layersById(doc.layers);
    byId.emplace(merged->id, merged);

    // All commands are built from the document as it stands before the merge, then applied as one
    // composite, so mergedCels still sees the old layers and cels.
    std::vector<Command> commands = removeSpansCommands(doc, setIds);
    commands.push_back(setLayersCommand(doc.layers, collectSubtree(byId, children), "mergeLayers"));
    commands.push_back(replaceCelsCommand(celsOfLayers(doc, setIds), mergedCels(doc, set, merged->id), "mergeLayers"));
    ctx.apply(compositeCommand(std::move(commands), "mergeLayers"));
    return opSuccess().with("layerId", merged->id);
  });
}

OpResult runMergeLayers(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseMergeLayers, executeMergeLayers);
}

}  // namespace dad
