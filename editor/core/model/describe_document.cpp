#include "editor/core/model/describe_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/model/record_json.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/model/terrain.h"
#include "editor/core/animation/tween_span.h"

namespace dad {

namespace {

using J = DescribeJson;

template <class T>
J orNull(const std::optional<T>& value) {
  return value ? J(*value) : J(nullptr);
}

// ---- copies of records ------------------------------------------------------------

J cycleJson(const RampCycle& cycle) {
  return J{{"enabled", cycle.enabled}, {"stepMs", cycle.stepMs}, {"direction", cycle.direction}};
}

J sliceJson(const Slice& slice) {
  return J{{"id", slice.id}, {"name", slice.name}, {"x", slice.x},     {"y", slice.y},
           {"w", slice.w},   {"h", slice.h},       {"export", slice.exported}};
}

// ---- palette --------------------------------------------------------------------

J colorTexts(const std::vector<Color>& colors) {
  J out = J::array();
  for (std::size_t i = 0; i < colors.size(); ++i)
    out.push_back(i == 0 ? std::string("transparent") : formatColor(colors[i]));
  return out;
}

const Palette& paletteOf(const Document& doc) {
  static const Palette kNoPalette;
  return doc.palette ? *doc.palette : kNoPalette;
}

J paletteNamesJson(const Palette& palette) {
  J out = J::array();
  for (const auto& name : paletteNames(palette)) out.push_back(orNull(name));
  return out;
}

J rampsJson(const Document& doc) {
  const auto& colors = paletteOf(doc).colors;
  J out = J::array();
  for (const auto& ramp : doc.ramps) {
    J texts = J::array();
    for (int index : ramp.indices) {
      const bool inside = index > 0 && static_cast<std::size_t>(index) < colors.size();
      texts.push_back(inside ? formatColor(colors[static_cast<std::size_t>(index)])
                             : std::string("transparent"));
    }
    out.push_back(J{{"id", ramp.id},
                    {"name", ramp.name},
                    {"indices", ramp.indices},
                    {"colors", std::move(texts)},
                    {"cycle", ramp.cycle ? cycleJson(*ramp.cycle) : J(nullptr)}});
  }
  return out;
}

J variantsJson(const Document& doc) {
  const Palette& palette = paletteOf(doc);
  J out = J::array();
  for (const auto& variant : paletteVariants(palette))
    out.push_back(J{{"id", variant.id},
                    {"name", variant.name},
                    {"colors", colorTexts(effectivePaletteColors(palette, &variant))}});
  return out;
}

// ---- frames and timing ------------------------------------------------------------

J framesJson(const Document& doc) {
  J out = J::array();
  for (const auto& frame : doc.frames)
    out.push_back(J{{"id", frame->id},
                    {"durationMs", frame->durationMs},
                    {"layerOrder", orNull(frame->layerOrder)}});
  return out;
}

J deformersJson(const Document& doc) {
  J out = J::array();
  for (const auto& d : doc.deformers)
    out.push_back(J{{"id", d.id}, {"name", d.name}, {"kind", d.params.kind}});
  return out;
}

J tweensJson(const Document& doc) {
  J out = J::array();
  for (const auto& span : doc.tweens) {
    auto ids = tweenFrameIds(doc, *span);
    const int from = ids.empty() ? -1 : frameIndex(doc, ids.front());
    const int to = from + static_cast<int>(ids.size()) - 1;
    if (!ids.empty()) ids.erase(ids.begin());
    const std::string kind = tweenKind(*span);
    J entry{{"id", span->id},
            {"layerId", span->layerId},
            {"from", from},
            {"to", to},
            {"frameIds", std::move(ids)},
            {"kind", kind},
            {"easing", span->easing}};
    if (kind == "path" && span->path) entry["path"] = tweenPathJson(*span->path);
    if (kind == "wave" && span->wave) entry["wave"] = waveJson(*span->wave);
    out.push_back(std::move(entry));
  }
  return out;
}

J tagsJson(const Document& doc) {
  J out = J::array();
  for (const auto& tag : doc.tags) {
    auto ids = frameRangeIds(*tag, doc.frames);
    const int from = ids.empty() ? -1 : frameIndex(doc, ids.front());
    const int to = ids.empty() ? -1 : frameIndex(doc, ids.back());
    out.push_back(J{{"id", tag->id},
                    {"name", tag->name},
                    {"from", from},
                    {"to", to},
                    {"frameIds", std::move(ids)},
                    {"direction", tag->direction},
                    {"color", tag->color}});
  }
  return out;
}

// ---- layers -----------------------------------------------------------------------

const char* layerKindName(LayerKind kind) {
  switch (kind) {
    case LayerKind::Group: return "group";
    case LayerKind::Clip: return "clip";
    case LayerKind::Image: break;
  }
  return "image";
}

J layerJson(const LayerStack& doc, const Layer& layer) {
  auto base = clipBaseLayer(doc, layer);
  const bool placed = layer.kind == LayerKind::Clip && layer.placement;
  return J{{"id", layer.id},
           {"name", layer.name},
           {"visible", layer.visible},
           {"effectiveVisible", isEffectivelyVisible(doc, layer)},
           {"kind", layerKindName(layer.kind)},
           {"parentId", orNull(layer.parentId)},
           {"collapsed", layer.collapsed},
           {"label", orNull(layer.label)},
           {"locked", layer.locked},
           {"effectiveLocked", isEffectivelyLocked(doc, layer)},
           {"alphaLocked", layer.alphaLocked},
           {"clipped", layer.clipped},
           {"clipBaseId", base ? J(base->id) : J(nullptr)},
           {"opacity", layer.opacity},
           {"outline", layer.outline ? outlineJson(*layer.outline) : J(nullptr)},
           {"placement", placed ? describePlacement(doc.frames, *layer.placement) : J(nullptr)}};
}

// ---- saved selections ---------------------------------------------------------------

J selectionsJson(const Document& doc) {
  const std::size_t cells = pixelCount(doc.width, doc.height);
  J out = J::array();
  for (const auto& sel : doc.selections) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < cells && i < sel.mask.size(); ++i)
      if (sel.mask[i]) ++count;
    const MaskRect b = maskBounds(viewOf(sel.mask, doc.width, doc.height));
    out.push_back(J{{"id", sel.id},
                    {"name", sel.name},
                    {"pixels", count},
                    {"bounds", J{{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}}}});
  }
  return out;
}

// ---- parts --------------------------------------------------------------------------

void addUsers(J& usedBy, const std::vector<LayerP>& layers, const std::string& clipId,
              const J& inClipId) {
  for (const auto& layer : layers)
    if (layer->kind == LayerKind::Clip && layer->placement && layer->placement->clipId == clipId)
      usedBy.push_back(J{{"layerId", layer->id}, {"inClipId", inClipId}});
}

J usedByJson(const Document& doc, const std::string& clipId) {
  J usedBy = J::array();
  addUsers(usedBy, doc.layers, clipId, J(nullptr));
  for (const auto& host : doc.clips) addUsers(usedBy, host->layers, clipId, J(host->id));
  return usedBy;
}

J clipJson(const Document& doc, const Clip& clip) {
  J frames = J::array();
  for (const auto& frame : clip.frames)
    frames.push_back(J{{"id", frame->id}, {"durationMs", frame->durationMs}});
  return J{{"id", clip.id},
           {"name", clip.name},
           {"width", clip.width},
           {"height", clip.height},
           {"frames", std::move(frames)},
           {"layers", describeLayers(clip)},
           {"links", celLinkGroups(clip)},
           {"usedBy", usedByJson(doc, clip.id)},
           {"exportMode", clip.exportMode.value_or("explode")}};
}

}  // namespace

DescribeJson describePlacement(const std::vector<FrameP>& frames, const Placement& placement) {
  const int a = frameIndexIn(frames, placement.fromFrameId);
  const int b = frameIndexIn(frames, placement.toFrameId);
  return J{{"clipId", placement.clipId},
           {"fromFrameId", placement.fromFrameId},
           {"toFrameId", placement.toFrameId},
           {"from", std::min(a, b)},
           {"to", std::max(a, b)},
           {"phase", placement.phase},
           {"repeat", placement.repeat ? J(*placement.repeat) : J("loop")},
           {"x", placement.x},
           {"y", placement.y},
           {"path", placement.path ? tweenPathJson(*placement.path) : J(nullptr)},
           {"easing", placement.easing}};
}

DescribeJson describeLayers(const LayerStack& doc) {
  J out = J::array();
  for (const auto& layer : doc.layers) out.push_back(layerJson(doc, *layer));
  return out;
}

DescribeJson celLinkGroups(const LayerStack& doc) {
  // One pass over the cels rather than a lookup per layer and frame: each layer's cels
  // as (image, frame position), sorted so that the frames of one image lie together.
  struct Shown {
    std::string_view image;
    std::size_t frame;
  };
  std::unordered_map<std::string_view, std::size_t> frameAt;
  for (std::size_t i = 0; i < doc.frames.size(); ++i) frameAt.emplace(doc.frames[i]->id, i);
  std::unordered_map<std::string_view, std::vector<Shown>> byLayer;
  for (const auto& [key, cel] : doc.cels) {
    if (!cel) continue;
    auto at = frameAt.find(cel->frameId);
    if (at != frameAt.end()) byLayer[cel->layerId].push_back({cel->imageId, at->second});
  }
  J out = J::array();
  for (const auto& layer : doc.layers) {
    auto it = byLayer.find(layer->id);
    if (it == byLayer.end() || it->second.size() < 2) continue;
    std::vector<Shown>& shown = it->second;
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
      return a.image != b.image ? a.image < b.image : a.frame < b.frame;
    });
    // Groups of two or more, in order of their first frame.
    std::vector<std::pair<std::size_t, std::size_t>> groups;  // first index, end index into shown
    for (std::size_t i = 0; i < shown.size();) {
      std::size_t end = i + 1;
      while (end < shown.size() && shown[end].image == shown[i].image) ++end;
      if (end - i >= 2) groups.emplace_back(i, end);
      i = end;
    }
    std::sort(groups.begin(), groups.end(),
              [&](const auto& a, const auto& b) { return shown[a.first].frame < shown[b.first].frame; });
    for (const auto& [from, to] : groups) {
      J frameIds = J::array();
      for (std::size_t k = from; k < to; ++k) frameIds.push_back(doc.frames[shown[k].frame]->id);
      out.push_back(J{{"layerId", layer->id}, {"frameIds", std::move(frameIds)}});
    }
  }
  return out;
}

DescribeJson describeTerrain(const Document& doc, const Terrain& terrain) {
  J out{{"id", terrain.id},
        {"name", terrain.name},
        {"tile", terrain.tile},
        {"baseLayerId", terrain.baseLayerId},
        {"baseX", terrain.baseX},
        {"baseY", terrain.baseY},
        {"cols", terrain.cols},
        {"rows", terrain.rows},
        {"cells", countTerrainCells(terrain.cells)}};
  if (auto error = validateTerrainPlacement(doc, terrain)) out["error"] = *error;
  return out;
}

DescribeJson describeClips(const Document& doc) {
  J out = J::array();
  for (const auto& clip : doc.clips) out.push_back(clipJson(doc, *clip));
  return out;
}

std::optional<std::string> clipDepthWarning(int depth) {
  if (depth <= kClipDepthWarnAbove) return std::nullopt;
  return "parts are nested " + std::to_string(depth) +
         " deep (over 8): allowed, but compositing may get slow";
}

DescribeJson describeClipSection(const Document& doc) {
  J out = J::object();
  if (doc.clips.empty()) return out;
  const int depth = clipNestingDepth(doc);
  out["clips"] = describeClips(doc);
  out["clipDepth"] = depth;
  if (auto warning = clipDepthWarning(depth)) out["clipDepthWarning"] = *warning;
  return out;
}

DocumentDescription describeDocument(const Document& doc) {
  const Palette& palette = paletteOf(doc);
  J out = J::object();
  out["width"] = doc.width;
  out["height"] = doc.height;
  out["palette"] = colorTexts(palette.colors);
  out["paletteNames"] = paletteNamesJson(palette);
  out["layers"] = describeLayers(doc);
  out["frames"] = framesJson(doc);
  out["deformers"] = deformersJson(doc);
  out["links"] = celLinkGroups(doc);
  out["tweens"] = tweensJson(doc);
  out["tags"] = tagsJson(doc);
  out["ramps"] = rampsJson(doc);
  out["variants"] = variantsJson(doc);
  J slices = J::array();
  for (const auto& slice : doc.slices) slices.push_back(sliceJson(slice));
  out["slices"] = std::move(slices);
  J terrains = J::array();
  for (const auto& terrain : doc.terrains) terrains.push_back(describeTerrain(doc, terrain));
  out["terrains"] = std::move(terrains);
  out["selections"] = selectionsJson(doc);
  out["meta"] = metaJson(doc.meta);
  if (doc.tile) out["tile"] = *doc.tile;
  if (doc.exports && !doc.exports->empty()) {
    J exports = J::array();
    for (const auto& recipe : *doc.exports) exports.push_back(exportRecipeJson(recipe));
    out["exports"] = std::move(exports);
  }
  J parts = describeClipSection(doc);
  for (auto& [key, value] : parts.items()) out[key] = std::move(value);
  return out;
}

}  // namespace dad
