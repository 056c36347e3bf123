/*
 * Flattens a document into the lists that a render snapshot carries, resolving references on the
 * way: frame ids become positions, clip ids become names, and palette entries become colour texts.
 * The list builders return fresh values and leave the document alone, while the palette step
 * writes into a snapshot given by the caller. That step takes the effective palette ready-made, so
 * ramp colours and the displayed palette come from the same list.
 */
#include "editor/state/canvas/snapshot_lists.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>

#include "editor/core/animation/placement_timing.h"
#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/layer_order.h"
#include "editor/state/document_reads.h"

namespace dad {

// The layer must have a placement, as it is dereferenced unchecked. A missing clip still gives a
// view, named "?" and with 0 frames, and a missing end frame leaves from and to at their defaults.
PlacementView placementView(const Document& doc, const Layer& layer) {
  const Placement& p = *layer.placement;
  PlacementView v;
  v.clipId = p.clipId;
  ClipP clip = findClip(doc, p.clipId);
  v.clipName = clip ? clip->name : "?";
  int a = frameIndex(doc, p.fromFrameId), b = frameIndex(doc, p.toFrameId);
  if (a >= 0 && b >= 0) {
    // The ends may be stored in either order, so a placement from frame 5 to frame 2 is shown as
    // 2..5.
    v.from = std::min(a, b);
    v.to = std::max(a, b);
  }
  v.phase = p.phase;
  v.repeat = p.repeat;
  v.x = p.x;
  v.y = p.y;
  v.easing = p.easing;
  v.hasPath = p.path.has_value();
  v.clipFrames = clip ? static_cast<int>(partFrames(*clip).size()) : 0;
  v.durationMismatch = static_cast<int>(placementDurationMismatches(doc, layer).size());
  return v;
}

namespace {

// The layers that have a lower sibling that is not clipped itself (`canClip` of each),
// in one pass over the document's order, where asking each layer would walk the stack
// once per layer.
std::unordered_set<std::string> layersThatCanClip(const Document& doc) {
  std::unordered_set<std::string> out;
  std::unordered_set<std::string> parentsWithBase;
  // Stands in for the parent id of root layers, so they are grouped as siblings like any others.
  // The explicit length keeps the leading NUL; built from the bare literal, the string would end
  // there and be empty.
  static const std::string top = std::string("\0top", 4);
  for (const LayerP& layer : doc.layers) {
    const std::string& parent = layer->parentId ? *layer->parentId : top;
    // Testing before inserting keeps a layer from counting as its own base. For siblings A, B and
    // C, with only B clipped, A is left out, while B and C can both clip because A lies below
    // them.
    if (parentsWithBase.contains(parent)) out.insert(layer->id);
    if (!layer->clipped) parentsWithBase.insert(parent);
  }
  return out;
}

LayerView layerView(const Document& doc, const Layer& layer, bool clips) {
  LayerView v;
  v.id = layer.id;
  v.name = layer.name;
  v.visible = layer.visible;
  v.opacity = layer.opacity;
  if (layer.kind == LayerKind::Group) v.kind = "group";
  // The placement test guards the dereference in placementView; a clip layer without one keeps the
  // view's default kind.
  if (layer.kind == LayerKind::Clip && layer.placement) {
    v.kind = "clip";
    v.placement = placementView(doc, layer);
  }
  v.parentId = layer.parentId;
  v.collapsed = layer.collapsed;
  v.label = layer.label;
  v.locked = layer.locked;
  v.alphaLocked = layer.alphaLocked;
  v.clipped = layer.clipped;
  v.canClip = clips;
  v.outline = layer.outline;
  return v;
}

}  // namespace

std::vector<LayerView> layerViews(const Document& doc, const std::string& frameId) {
  const bool known = findFrame(doc, frameId) != nullptr;
  std::vector<LayerP> ordered = known ? layersForFrame(doc, frameId) : documentLayers(doc);
  std::vector<LayerView> out;
  out.reserve(ordered.size());
  // Built from the document's own layer order, so canClip is the same for each frame even where
  // the frame reorders its layers.
  const std::unordered_set<std::string> clippable = layersThatCanClip(doc);
  for (const LayerP& layer : ordered) out.push_back(layerView(doc, *layer, clippable.contains(layer->id)));
  return out;
}

std::optional<LayerOrderRule> layerOrderRule(const Document& doc, const std::string& frameId) {
  FrameP source = layerOrderSourceFrame(doc, frameId);
  if (!source) return std::nullopt;
  auto moved = movedLayerIds(documentLayers(doc), layersForFrame(doc, frameId));
  // An order that leaves the layers where the base order has them counts as no rule.
  if (moved.empty()) return std::nullopt;
  return LayerOrderRule{frameIndex(doc, source->id), std::move(moved)};
}

std::vector<FrameView> frameViews(const Document& doc) {
  std::vector<FrameView> out;
  out.reserve(documentFrames(doc).size());
  for (const FrameP& f : documentFrames(doc)) out.push_back({f->id, f->durationMs, f->layerOrder.has_value()});
  return out;
}

std::vector<DeformerView> deformerViews(const Document& doc) {
  std::vector<DeformerView> out;
  for (const Deformer& d : doc.deformers) out.push_back({d.id, d.name, d.params.kind});
  return out;
}

std::vector<TweenView> tweenViews(const Document& doc) {
  std::vector<TweenView> out;
  for (const TweenSpanP& span : doc.tweens) {
    auto frameIds = tweenFrameIds(doc, *span);
    if (frameIds.empty()) continue;
    out.push_back({span->id, span->layerId, std::move(frameIds), span->easing, tweenKind(*span)});
  }
  return out;
}

std::vector<TagView> tagViews(const Document& doc) {
  std::vector<TagView> out;
  for (const FrameTagP& tag : doc.tags) {
    int a = frameIndex(doc, tag->fromFrameId), b = frameIndex(doc, tag->toFrameId);
    if (a < 0 || b < 0) continue;
    out.push_back({tag->id, tag->name, std::min(a, b), std::max(a, b), tag->direction, tag->color});
  }
  return out;
}

CelLinks celLinks(const Document& doc) {
  // The keys are views of the ids held by the frames, layers and cels, so those objects must stay
  // unchanged while the maps are in use.
  std::unordered_map<std::string_view, int> frameAt;
  // The number of entries so far serves as the frame's position, which relies on frame ids being
  // unique.
  for (const FrameP& f : documentFrames(doc)) frameAt.emplace(f->id, static_cast<int>(frameAt.size()));
  // Per layer: image id -> the frames showing it, found in one pass over the cels.
  std::unordered_map<std::string_view, std::map<std::string_view, std::vector<int>>> byLayer;
  for (const auto& [key, cel] : documentCels(doc)) {
    auto at = frameAt.find(cel->frameId);
    // Cels of unknown frames are dropped here, so each stored position can index the frame list
    // when the keys are built below.
    if (at == frameAt.end()) continue;
    byLayer[cel->layerId][cel->imageId].push_back(at->second);
  }
  CelLinks out;
  int next = 0;
  for (const LayerP& layer : documentLayers(doc)) {
    auto it = byLayer.find(layer->id);
    if (it == byLayer.end()) continue;
    std::vector<std::vector<int>> groups;
    for (auto& [image, frames] : it->second) {
      // An image shown in a single frame is not linked and uses up no label.
      if (frames.size() < 2) continue;
      // Sorting puts the earliest frame at the front, which the ordering of the groups below
      // compares.
      std::sort(frames.begin(), frames.end());
      groups.push_back(frames);
    }
    // The map yields groups by image id; reordering them by first frame makes the numbering follow
    // the timeline instead.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    for (const auto& group : groups) {
      // The counter runs on across layers, so a label names one group in the whole document. A
      // layer linking frames {0, 2} and {1, 3} takes g0 and g1, and the next layer's first group
      // gets g2.
      const std::string label = "g" + std::to_string(next++);
      for (int f : group) out.emplace(celKey(layer->id, documentFrames(doc)[static_cast<std::size_t>(f)]->id), label);
    }
    byLayer.erase(it);  // a repeated layer id groups once
  }
  return out;
}

PaletteHex effectivePaletteHex(const Document& doc) {
  const Palette& palette = *doc.palette;
  std::vector<Color> colors = effectivePaletteColors(palette, activeVariant(palette));
  PaletteHex out;
  out.reserve(colors.size());
  // Entry 0 is written as transparent whatever colour is stored there.
  for (std::size_t i = 0; i < colors.size(); ++i) out.push_back(i == 0 ? "transparent" : formatColor(colors[i]));
  return out;
}

// Variants and ramps are appended and the active id is set only when a variant is active, so the
// snapshot should arrive with those fields empty. The hex list must not be null if a ramp uses an
// index above 0.
void fillPaletteLists(RenderSnapshot& snap, const Document& doc, const PaletteHexP& hex) {
  const Palette& palette = *doc.palette;
  const PaletteVariant* active = activeVariant(palette);
  snap.palette = hex;
  snap.paletteBase.clear();
  for (std::size_t i = 0; i < palette.colors.size(); ++i)
    snap.paletteBase.push_back(i == 0 ? "transparent" : formatColor(palette.colors[i]));
  snap.paletteOverrides.assign(palette.colors.size(), false);
  if (active) {
    auto overrides = variantOverrides(palette, *active);
    // Starts at 1, so the transparent entry is not marked as overridden.
    for (std::size_t i = 1; i < overrides.size(); ++i) snap.paletteOverrides[i] = overrides[i].has_value();
  }
  for (const PaletteVariant& v : paletteVariants(palette))
    snap.variants.push_back({v.id, v.name, countVariantOverrides(palette, v)});
  if (active) snap.activeVariantId = active->id;
  snap.paletteNames = paletteNames(palette);
  snap.palettePositions = palettePositions(palette);
  snap.paletteGridCols = paletteGridCols(palette);
  snap.paletteGridRows = palette.gridRows;
  for (const Ramp& ramp : doc.ramps) {
    RampView view{ramp.id, ramp.name, ramp.indices, {}, ramp.cycle};
    for (int i : ramp.indices) {
      // Index 0 and indices outside the palette show as transparent: with 16 colours, 3 reads
      // entry 3, while -1 and 16 do not read the list.
      const bool shown = i > 0 && static_cast<std::size_t>(i) < hex->size();
      view.colors.push_back(shown ? (*hex)[static_cast<std::size_t>(i)] : "transparent");
    }
    snap.ramps.push_back(std::move(view));
  }
}

}  // namespace dad
