/*
 * Carries out what the user does to layers: adding, importing, moving, copying, grouping, deleting
 * and changing their looks. Simple changes are sent as one JSON op through runLayerOp, which then
 * updates the active layer and refreshes; changes of several parts are gathered in a Transaction
 * or StepBuilder so that they undo as one step. Moves within a parent follow the order shown in
 * the active frame, which may come from a frame's own layer order rather than the document's base
 * order. Live opacity and outline drags stay in LayerActions as drafts and reach the document only
 * with the closing call.
 */
#include "editor/state/layers/layer_actions.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/render/outline.h"
#include "editor/core/values/js_value.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/palette/color_reduction.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection_to_mask.h"
#include "editor/state/step_builder.h"

namespace dad {

namespace {

using ParentId = std::optional<std::string>;

Document& docOf(LayerActions& a) { return a.ctx.editor.doc(); }

void refresh(LayerActions& a) {
  if (a.ctx.refresh) a.ctx.refresh();
}

void finish(LayerActions& a, const std::optional<std::string>& active) {
  if (active) a.ctx.activeLayerId = active;
  refresh(a);
}

// Runs the op; on success makes the id it reports under `key` active (when given)
// and refreshes. A failed op changed nothing and its message is dropped.
bool runLayerOp(LayerActions& a, const OpJson& op, const char* key = nullptr) {
  OpResult result = applyOp(a.ctx.editor, op);
  if (!result.ok) return false;
  finish(a, key ? createdId(result, key) : std::nullopt);
  return true;
}

OpJson parentJson(const ParentId& parent) { return parent ? OpJson(*parent) : OpJson(nullptr); }

// Flags, opacity and names are the ops' direct changes: no undo step, but a failed
// transaction still takes them back.
void runDirectLayerOp(LayerActions& a, const char* name, const std::string& layerId,
                      const char* key, OpJson value) {
  runLayerOp(a, {{"op", name}, {"layerId", layerId}, {key, std::move(value)}});
}

// ---- new layers ---------------------------------------------------------------------------

std::string nextLayerName(LayerActions& a) {
  // The counter is raised to the number of layers first and is not lowered by deletions: with
  // counter 0 and 3 layers the name is "Layer 4", and after two are deleted the next is still
  // "Layer 5".
  a.ctx.layerCounter =
      std::max(a.ctx.layerCounter, static_cast<int>(documentLayers(docOf(a)).size())) + 1;
  return "Layer " + std::to_string(a.ctx.layerCounter);
}

LayerP newImageLayer(std::string name) {
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = std::move(name);
  return layer;
}

// Directly above the active layer in the list, or on top.
int insertionIndex(LayerActions& a) {
  const auto& layers = documentLayers(docOf(a));
  // The list runs from bottom to top, so with the active layer at index 1 of 4 the new one goes to
  // 2. An active id that is no longer in the list counts as none.
  int at = a.ctx.activeLayerId ? layerIndex(layers, *a.ctx.activeLayerId) : -1;
  return at < 0 ? static_cast<int>(layers.size()) : at + 1;
}

Command namedAddLayer(LayerP layer, std::vector<CelP> cels, int index) {
  Command command = addLayerCommand(std::move(layer), std::move(cels), index);
  command.name = "addLayer";
  return command;
}

// ---- moving several layers -----------------------------------------------------------------

// The anchor's position among the target parent's children in `layers`, the moving
// layer left out; -1 when the anchor is not one of them.
int siblingSlot(const std::vector<LayerP>& layers, const ParentId& parent,
                const std::string& anchorId, const std::string& movingId) {
  // Leaving the moving layer out gives the index it will have after the move: among A B C with A
  // moving, C is at slot 1, so "above C" is 2 and the result is B C A.
  int slot = 0;
  for (const LayerP& layer : layers) {
    if (layer->parentId != parent || layer->id == movingId) continue;
    if (layer->id == anchorId) return slot;
    ++slot;
  }
  return -1;
}

using IndexOf = std::function<int(const std::vector<LayerP>&)>;

struct MoveWalk {
  Transaction& tx;
  const std::string& frameId;
  const ParentId& target;

  bool run(const OpJson& op) { return applyOp(tx, op).ok; }
  bool frameOrdered() { return layerOrderSourceFrame(tx.doc(), frameId) != nullptr; }

  bool moveLayer(const std::string& id, int to) {
    return run({{"op", "moveLayer"}, {"layerId", id}, {"to", to}, {"parentId", parentJson(target)}});
  }

  // In the base order without a per-frame order, else in the source frame's order.
  bool place(const std::string& id, const IndexOf& indexOf) {
    const Document& doc = tx.doc();
    FrameP source = layerOrderSourceFrame(doc, frameId);
    if (!source) return moveLayer(id, indexOf(documentLayers(doc)));
    std::vector<LayerP> shown = layersForFrame(doc, frameId);
    auto order = orderWithSiblingMoved(shown, id, indexOf(shown));
    // No order back is taken as nothing to change, which counts as success so the walk goes on.
    if (!order) return true;
    return run({{"op", "setFrameLayerOrder"}, {"frameId", source->id}, {"order", *order}});
  }

  bool placeBeside(const std::string& id, const std::string& anchor, bool above) {
    IndexOf indexOf = [&](const std::vector<LayerP>& layers) {
      return siblingSlot(layers, target, anchor, id) + (above ? 1 : 0);
    };
    LayerP layer = findLayer(tx.doc(), id);
    if (!layer) return false;
    if (layer->parentId != target) {
      // The parent is changed first, with an index from the base order. When the frame shows its
      // own order, that index need not match the place on screen, so place runs afterwards against
      // the shown layers.
      if (!moveLayer(id, indexOf(documentLayers(tx.doc())))) return false;
      if (!frameOrdered()) return true;
    }
    return place(id, indexOf);
  }
};

bool insideSelection(const Document& doc, const std::string& parentId,
                     const std::vector<std::string>& selected) {
  auto chosen = [&](const std::string& id) {
    return std::find(selected.begin(), selected.end(), id) != selected.end();
  };
  // Moving a group into itself or into one of its descendants would tie the tree into a loop, so
  // both the target and its ancestors are checked. With group G selected and H inside it, H is
  // refused as a target because G is above it.
  if (chosen(parentId)) return true;
  for (const LayerP& up : ancestorLayers(doc, parentId))
    if (chosen(up->id)) return true;
  return false;
}

void moveLayerSelection(LayerActions& a, const std::string& layerId, int targetIndex,
                        const ParentId& target, const std::vector<std::string>& selectedIds) {
  const Document& doc = docOf(a);
  // Ids without a layer are dropped. The rest must come in bottom to top order, since the walk
  // puts those before the dragged layer below it and those after it above.
  std::vector<std::string> selected;
  for (const std::string& id : selectedIds)
    if (findLayer(doc, id)) selected.push_back(id);
  auto dragged = std::find(selected.begin(), selected.end(), layerId);
  if (dragged == selected.end()) return;
  if (target && insideSelection(doc, *target, selected)) return;
  auto k = static_cast<std::size_t>(dragged - selected.begin());

  Transaction tx(a.ctx.editor);
  MoveWalk walk{tx, a.ctx.activeFrameId, target};
  LayerP layer = findLayer(doc, layerId);
  // Only the dragged layer uses targetIndex. For A B C D dragged by C, C is placed first, then B
  // below C and A below B, then D above C, so the block keeps its order around the drop point.
  bool ok = layer->parentId == target
                ? walk.place(layerId, [&](const std::vector<LayerP>&) { return targetIndex; })
                : walk.moveLayer(layerId, targetIndex);
  for (std::size_t i = k; ok && i-- > 0;) ok = walk.placeBeside(selected[i], selected[i + 1], false);
  for (std::size_t i = k + 1; ok && i < selected.size(); ++i)
    ok = walk.placeBeside(selected[i], selected[i - 1], true);
  if (!ok || tx.empty()) return;  // the transaction undoes what it kept
  tx.commit("moveLayers");
  refresh(a);
}

// ---- outline -------------------------------------------------------------------------------

// The outline with the partial's fields laid over it; fields of the wrong kind are
// left as they were and the palette check then decides.
LayerOutline overlaid(LayerOutline outline, const OpJson& partial) {
  // The size bound comes before the cast, because turning a double too large for an int into one
  // is undefined.
  if (const OpJson* v = opField(partial, "color"); v && jsIsInteger(*v) && std::abs(v->get<double>()) < 1e6)
    outline.color = static_cast<int>(v->get<double>());
  if (const OpJson* v = opField(partial, "width"); v && jsIsInteger(*v) && std::abs(v->get<double>()) < 1e6)
    outline.width = static_cast<int>(v->get<double>());
  if (const OpJson* v = opField(partial, "shape"); v && v->is_string()) outline.shape = v->get<std::string>();
  if (const OpJson* v = opField(partial, "place"); v && v->is_string()) outline.place = v->get<std::string>();
  return outline;
}

// The pending drags as drafts over the layers they are on.
LayerDrafts layerDraftsOf(const LayerActions& a) {
  LayerDrafts drafts;
  // The drafts copy the shown values, so they stay valid after the pending record is reset. An
  // outline draft without a value shows the layer with none.
  if (a.outline)
    drafts.push_back({a.outline->layerId, [o = a.outline->shown](Layer& l) { l.outline = o; }});
  if (a.opacity)
    drafts.push_back({a.opacity->layerId, [v = a.opacity->shown](Layer& l) { l.opacity = v; }});
  return drafts;
}

void showLayerDrafts(LayerActions& a) {
  if (a.ctx.showDrafts) a.ctx.showDrafts(layerDraftsOf(a));
}

}  // namespace

// ---- new layers -------------------------------------------------------------------------------

void addLayer(LayerActions& a) {
  LayerP layer = newImageLayer(nextLayerName(a));
  recordCommand(a.ctx.editor, namedAddLayer(layer, {}, insertionIndex(a)));
  finish(a, layer->id);
}

void addGroup(LayerActions& a) {
  OpJson op = {{"op", "addLayer"}, {"kind", "group"}};
  // The group goes beside the active layer under the same parent, even when the active layer is
  // itself a group. At the top level no parentId is sent.
  if (a.ctx.activeLayerId)
    if (LayerP active = findLayer(docOf(a), *a.ctx.activeLayerId); active && active->parentId)
      op["parentId"] = *active->parentId;
  runLayerOp(a, op, "layerId");
}

void layerFromSelection(LayerActions& a, ViaMode mode) {
  const Document& doc = docOf(a);
  const std::string& frameId = a.ctx.activeFrameId;
  if (a.ctx.selection.empty() || !a.ctx.activeLayerId) return;
  const std::string sourceId = *a.ctx.activeLayerId;
  auto source = celImage(doc, sourceId, frameId);
  if (!source) return;
  auto mask = selectionToMask(a.ctx.selection, canvasWidth(doc), canvasHeight(doc));
  if (!mask) return;
  std::vector<int> cells;
  Pixels values;
  // Index 0 is transparent, so such cells are neither copied nor cut. Cells are counted row by
  // row: on a canvas 32 wide, point (5, 2) is cell 2 * 32 + 5 = 69.
  for (const PixelPoint& p : mask->points) {
    std::uint8_t v = source->at(p.x, p.y);
    if (v == 0) continue;
    cells.push_back(p.y * canvasWidth(doc) + p.x);
    values.push_back(v);
  }
  // Checked before nextLayerName, so a selection without painted pixels does not use up a number.
  if (cells.empty()) return;

  LayerP layer = newImageLayer(nextLayerName(a));
  PixelsPtr pixels = newPixels(canvasWidth(doc), canvasHeight(doc));
  for (std::size_t k = 0; k < cells.size(); ++k) (*pixels)[static_cast<std::size_t>(cells[k])] = values[k];
  Command add = namedAddLayer(layer, {newCel(layer->id, frameId, pixels)}, insertionIndex(a));

  // A locked cel may not lose pixels, so a cut from it becomes a copy.
  if (mode == ViaMode::Copy || (a.ctx.celLocked && a.ctx.celLocked(sourceId, frameId))) {
    recordCommand(a.ctx.editor, std::move(add));
  } else {
    StepBuilder step(a.ctx.editor);
    step.apply(std::move(add));
    // values are what the source held and the zeros what replaces them, so undo can put the pixels
    // back. Tweens follow after the pixels have changed, and recordAs joins everything into one
    // step.
    step.apply(pixelDeltaCommand(sourceId, frameId, cells, values, Pixels(values.size(), 0)));
    step.followTweens(sourceId, frameId);
    step.recordAs("layerViaCut");
  }
  finish(a, layer->id);
}

// Converts the RGBA image to palette indices and puts it centred in a new layer on the active
// frame. The answer holds the colour counts before and after only when the colours had to be
// reduced; an image size below 1 or too few bytes fails before anything changes.
Result<std::optional<Quantized>> importImageAsLayer(LayerActions& a,
                                                    std::span<const std::uint8_t> rgba, int width,
                                                    int height, const std::string& name, bool grow) {
  if (width < 1 || height < 1 || rgba.size() < pixelCount(width, height) * 4)
    return fail("the image holds no pixels");
  {
    const Document& doc = docOf(a);
    if (grow && (width > canvasWidth(doc) || height > canvasHeight(doc)) && a.ctx.resizeCanvas)
      a.ctx.resizeCanvas(std::max(canvasWidth(doc), width), std::max(canvasHeight(doc), height), 0, 0);
  }
  const Document& doc = docOf(a);
  auto colorAt = [&](std::size_t i) {
    return packRgba(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
  };
  const std::size_t count = pixelCount(width, height);

  std::span<const std::uint8_t> buffers[] = {rgba.first(count * 4)};
  std::vector<Color> distinct = collectColors(buffers);
  // The test is cautious: it counts the image's colours even if the palette already has them. With
  // 10 free slots, an image of 12 colours is reduced although 5 of them may be present.
  const int freeSlots = kMaxPaletteSize - static_cast<int>(doc.palette->colors.size());
  std::optional<MedianCut> reduction;
  std::optional<Quantized> quantized;
  if (static_cast<int>(distinct.size()) > freeSlots) {
    if (freeSlots <= 0) return fail("paletteFull");
    std::unordered_map<Color, std::int64_t> uses;
    for (std::size_t i = 0; i < count; ++i)
      if (rgba[4 * i + 3] != 0) ++uses[colorAt(i)];
    std::vector<std::int64_t> counts;
    for (Color c : distinct) counts.push_back(uses[c]);
    reduction = medianCut(distinct, counts, freeSlots);
    quantized = Quantized{static_cast<int>(distinct.size()), static_cast<int>(reduction->palette.size())};
  }

  // A working copy: the document's palette stays untouched until the step below. indexOf reuses
  // the first equal colour, adds a missing one at the end, and answers 0 for zero alpha, held in
  // the low byte, or -1 when the palette is full; neither 0 nor -1 is painted.
  std::vector<Color> colors = doc.palette->colors;
  auto indexOf = [&colors](Color c) -> int {
    if ((c & 0xff) == 0) return 0;
    auto found = std::find(colors.begin(), colors.end(), c);
    if (found != colors.end()) return static_cast<int>(found - colors.begin());
    if (colors.size() >= static_cast<std::size_t>(kMaxPaletteSize)) return -1;
    colors.push_back(c);
    return static_cast<int>(colors.size()) - 1;
  };

  PixelsPtr pixels = newPixels(canvasWidth(doc), canvasHeight(doc));
  MutableImageView target = viewOf(*pixels, canvasWidth(doc), canvasHeight(doc));
  // Floor keeps the rounding in one direction when the image is larger than the canvas: 16 and 21
  // give -2.5 and so -3, which drops columns 0 to 2 on the left and 19 and 20 on the right.
  const int left = static_cast<int>(std::floor((canvasWidth(doc) - width) / 2.0));
  const int top = static_cast<int>(std::floor((canvasHeight(doc) - height) / 2.0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int tx = left + x, ty = top + y;
      std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      // Pixels that are cut off are passed over before indexOf, so they add no colours to the
      // palette.
      if (!onCanvas(doc, tx, ty) || rgba[4 * i + 3] == 0) continue;
      Color c = colorAt(i);
      if (reduction) c = reduction->map.at(c);
      int index = indexOf(c);
      if (index > 0) target.at(tx, ty) = static_cast<std::uint8_t>(index);
    }
  }

  LayerP layer = newImageLayer(name);
  Command add = namedAddLayer(layer, {newCel(layer->id, a.ctx.activeFrameId, pixels)}, insertionIndex(a));
  // Colours are only appended, so an equal size means an unchanged palette. Otherwise the palette
  // grows before the layer that uses its new indices is added, both in one undo step.
  if (colors.size() == doc.palette->colors.size()) {
    recordCommand(a.ctx.editor, std::move(add));
  } else {
    StepBuilder step(a.ctx.editor);
    step.apply(setPaletteCommand(doc.palette->colors, colors));
    step.apply(std::move(add));
    step.recordAs("importImage");
  }
  finish(a, layer->id);
  return quantized;
}

// ---- structure -----------------------------------------------------------------------------------

void deleteLayer(LayerActions& a, const std::string& layerId) {
  const auto& layers = documentLayers(docOf(a));
  int index = layerIndex(layers, layerId);
  if (index < 0 || layers.size() <= 1) return;
  Transaction tx(a.ctx.editor);
  if (!applyOp(tx, {{"op", "deleteLayer"}, {"layerId", layerId}}).ok) return;
  tx.commit("deleteLayer");
  if (a.ctx.activeLayerId == layerId) {
    const auto& left = documentLayers(docOf(a));
    // The layer that moved into the freed index becomes active, or the top one: in A B C deleting
    // B picks C, and deleting C gives min(2, 1) and picks B.
    if (!left.empty())
      a.ctx.activeLayerId = left[std::min(static_cast<std::size_t>(index), left.size() - 1)]->id;
  }
  refresh(a);
}

void duplicateLayer(LayerActions& a, const std::string& layerId) {
  runLayerOp(a, {{"op", "duplicateLayer"}, {"layerId", layerId}}, "layerId");
}

void moveLayerTo(LayerActions& a, const std::string& layerId, int targetIndex,
                 const ParentId& targetParentId, const std::vector<std::string>& selectedIds) {
  if (selectedIds.size() >= 2) {
    moveLayerSelection(a, layerId, targetIndex, targetParentId, selectedIds);
    return;
  }
  const Document& doc = docOf(a);
  LayerP layer = findLayer(doc, layerId);
  FrameP source = layerOrderSourceFrame(doc, a.ctx.activeFrameId);
  // Within one parent, a frame with its own order gets only that order changed and the base order
  // stays. A change of parent goes through moveLayer instead.
  if (layer && source && layer->parentId == targetParentId) {
    auto order = orderWithSiblingMoved(layersForFrame(doc, a.ctx.activeFrameId), layerId, targetIndex);
    if (order) runLayerOp(a, {{"op", "setFrameLayerOrder"}, {"frameId", source->id}, {"order", *order}});
    return;
  }
  runLayerOp(a, {{"op", "moveLayer"},
                 {"layerId", layerId},
                 {"to", targetIndex},
                 {"parentId", parentJson(targetParentId)}});
}

bool setFrameLayerOrder(LayerActions& a, const std::string& frameId,
                        const std::vector<std::string>& order) {
  return runLayerOp(a, {{"op", "setFrameLayerOrder"}, {"frameId", frameId}, {"order", order}});
}

Result<> copyLayerTo(LayerActions& a, const std::string& layerId, int targetIndex,
                     const ParentId& targetParentId, const std::vector<std::string>& selectedIds) {
  // Copies are placed in the same sequence as in moveLayerSelection, but each stands beside the
  // previous copy, not beside an original: for A B C dragged by B, the copy of B goes to
  // targetIndex, that of A below it and that of C above it. Positions come from the base order,
  // and the active layer stays.
  std::vector<std::string> ids = selectedIds.size() >= 2 ? selectedIds : std::vector{layerId};
  auto at = std::find(ids.begin(), ids.end(), layerId);
  if (at == ids.end()) return fail("unknown layer: " + layerId);
  auto k = static_cast<std::size_t>(at - ids.begin());

  Transaction tx(a.ctx.editor);
  std::string error;
  // indexOf gets the layers and the copy being placed.
  using CopyIndexOf = std::function<int(const std::vector<LayerP>&, const std::string&)>;
  auto copyTo = [&](const std::string& id, const CopyIndexOf& indexOf) -> std::optional<std::string> {
    OpResult copied = applyOp(tx, {{"op", "duplicateLayer"}, {"layerId", id}});
    auto copyId = createdId(copied, "layerId");
    if (!copyId) {
      error = copied.ok ? "duplicateLayer made no layer" : copied.error;
      return std::nullopt;
    }
    OpResult moved = applyOp(tx, {{"op", "moveLayer"},
                                  {"layerId", *copyId},
                                  {"to", indexOf(documentLayers(tx.doc()), *copyId)},
                                  {"parentId", parentJson(targetParentId)}});
    if (!moved.ok) {
      error = moved.error;
      return std::nullopt;
    }
    return copyId;
  };
  auto beside = [&](const std::string& id, const std::string& anchor, bool above) {
    return copyTo(id, [&](const std::vector<LayerP>& layers, const std::string& moving) {
      return siblingSlot(layers, targetParentId, anchor, moving) + (above ? 1 : 0);
    });
  };

  auto first = copyTo(layerId, [&](const std::vector<LayerP>&, const std::string&) { return targetIndex; });
  // A failure here or in the loops returns before commit, so the transaction takes back the copies
  // already made.
  if (!first) return fail(error);
  std::string previous = *first;
  for (std::size_t i = k; i-- > 0;) {
    auto copy = beside(ids[i], previous, false);
    if (!copy) return fail(error);
    previous = *copy;
  }
  previous = *first;
  for (std::size_t i = k + 1; i < ids.size(); ++i) {
    auto copy = beside(ids[i], previous, true);
    if (!copy) return fail(error);
    previous = *copy;
  }
  tx.commit("copyLayerTo");
  refresh(a);
  return {};
}

void groupLayers(LayerActions& a, const std::vector<std::string>& layerIds) {
  if (layerIds.empty()) return;
  runLayerOp(a, {{"op", "groupLayers"}, {"layerIds", layerIds}}, "layerId");
}

void ungroupLayers(LayerActions& a, const std::string& groupId) {
  runLayerOp(a, {{"op", "ungroupLayers"}, {"groupId", groupId}});
}

void mergeLayers(LayerActions& a, const std::vector<std::string>& layerIds) {
  if (layerIds.empty()) return;
  runLayerOp(a, {{"op", "mergeLayers"}, {"layerIds", layerIds}}, "layerId");
}

// ---- flags and looks ----------------------------------------------------------------------------

void toggleLayerVisibility(LayerActions& a, const std::string& layerId) {
  if (LayerP layer = findLayer(docOf(a), layerId))
    runDirectLayerOp(a, "setLayerVisible", layerId, "visible", !layer->visible);
}

void toggleLayerLocked(LayerActions& a, const std::string& layerId) {
  if (LayerP layer = findLayer(docOf(a), layerId))
    runDirectLayerOp(a, "setLayerLocked", layerId, "locked", !layer->locked);
}

void toggleLayerAlphaLocked(LayerActions& a, const std::string& layerId) {
  LayerP layer = findLayer(docOf(a), layerId);
  if (!layer || layer->kind == LayerKind::Group) return;
  runDirectLayerOp(a, "setLayerAlphaLocked", layerId, "alphaLocked", !layer->alphaLocked);
}

void toggleLayerClipped(LayerActions& a, const std::string& layerId) {
  if (LayerP layer = findLayer(docOf(a), layerId))
    runLayerOp(a, {{"op", "setLayerClipped"}, {"layerId", layerId}, {"clipped", !layer->clipped}});
}

void toggleLayerCollapsed(LayerActions& a, const std::string& groupId) {
  if (LayerP group = findLayer(docOf(a), groupId))
    runLayerOp(a, {{"op", "setLayerCollapsed"}, {"groupId", groupId}, {"collapsed", !group->collapsed}});
}

// A drag calls this with live set, which only moves the draft, and ends with one call without it,
// which drops the draft and writes the document. Values are held to 0.1 to 1, so 0.05 counts as
// 0.1 and writes nothing when the layer is already there.
void setLayerOpacity(LayerActions& a, const std::string& layerId, double opacity, bool live) {
  LayerP layer = findLayer(docOf(a), layerId);
  if (!layer || !std::isfinite(opacity)) return;
  // The op clamps the same way.
  const double value = std::clamp(opacity, 0.1, 1.0);
  if (live) {
    a.opacity = PendingOpacity{layerId, value};
    showLayerDrafts(a);
    refresh(a);
    return;
  }
  const bool dropped = a.opacity && a.opacity->layerId == layerId;
  if (dropped) {
    a.opacity.reset();
    showLayerDrafts(a);
  }
  // An unchanged value must not move the revision.
  if (layer->opacity != value) {
    // runLayerOp has refreshed on success; the refresh below covers an unchanged value or a failed
    // op.
    if (runLayerOp(a, {{"op", "setLayerOpacity"}, {"layerId", layerId}, {"opacity", opacity}})) return;
  }
  if (dropped) refresh(a);  // the views drop the draft
}

// A null partial means no outline. Only this call's partial reaches the op at the end, not what
// the live calls gathered, so the closing call must carry the fields that are to stay.
void setLayerOutline(LayerActions& a, const std::string& layerId, const OpJson& partial, bool live) {
  LayerP layer = findLayer(docOf(a), layerId);
  if (!layer) return;
  const bool pending = a.outline && a.outline->layerId == layerId;
  if (live) {
    std::optional<LayerOutline> next;
    if (!partial.is_null()) {
      // Live partials build on the draft already shown: a colour followed by a width keeps both.
      // An invalid mix returns and leaves the last valid draft on view.
      const std::optional<LayerOutline>& shown = pending ? a.outline->shown : layer->outline;
      next = overlaid(shown.value_or(defaultLayerOutline()), partial);
      if (!isValidOutline(*next, static_cast<int>(docOf(a).palette->colors.size()))) return;
    }
    a.outline = PendingOutline{layerId, next};
    showLayerDrafts(a);
    refresh(a);
    return;
  }
  if (pending) {
    a.outline.reset();
    showLayerDrafts(a);
  }
  if (!runLayerOp(a, {{"op", "setLayerOutline"}, {"layerId", layerId}, {"outline", partial}}) && pending)
    refresh(a);  // the views drop the draft
}

void renameLayer(LayerActions& a, const std::string& layerId, const std::string& name) {
  runDirectLayerOp(a, "renameLayer", layerId, "name", name);
}

void setLayerLabel(LayerActions& a, const std::string& layerId, const OpJson& label) {
  runLayerOp(a, {{"op", "setLayerLabel"}, {"layerId", layerId}, {"label", label}});
}

void setActiveLayer(LayerActions& a, const std::string& layerId) {
  // The id is not checked; should it match no layer, insertionIndex falls back to the top.
  a.ctx.activeLayerId = layerId;
  refresh(a);
}

}  // namespace dad
