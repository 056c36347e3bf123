#include "editor/ops/op_registry.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace dad {

namespace {

constexpr auto Draw = OpFamily::Draw;
constexpr auto Warp = OpFamily::Warp;
constexpr auto Layer = OpFamily::Layer;
constexpr auto Terrain = OpFamily::Terrain;
constexpr auto Timeline = OpFamily::Timeline;
constexpr auto Pal = OpFamily::Palette;
constexpr auto Doc = OpFamily::Document;
constexpr auto Clip = OpFamily::Clip;

constexpr auto Scoped = OpScope::ClipId;
constexpr auto Into = OpScope::IntoClipId;
constexpr auto Whole = OpScope::Document;
constexpr auto Refused = OpScope::Refused;
constexpr auto AsResize = OpScope::AsResizeClip;

constexpr auto Step = OpUndo::Step;
constexpr auto Direct = OpUndo::Direct;

std::vector<OpSpec> buildRegistry() {
  return {
      {"drawPixels", {"layerId", "frameId", "pixels", "palette"}, Draw, Scoped, Step},
      {"fill",
       {"layerId", "frameId", "x", "y", "color", "palette", "mask", "sampleAllLayers", "symmetry",
        "dither", "wrap"},
       Draw, Scoped, Step},
      {"drawShape",
       {"layerId", "frameId", "shape", "x0", "y0", "x1", "y1", "filled", "outline", "color",
        "palette", "iso", "symmetry", "dither", "wrap"},
       Draw, Scoped, Step},
      {"drawPolygon",
       {"layerId", "frameId", "points", "filled", "color", "palette", "dither", "symmetry", "wrap"},
       Draw, Scoped, Step},
      {"drawIsoShape",
       {"layerId", "frameId", "shape", "x", "y", "size", "ratio", "faces", "edges", "chamfer",
        "color", "palette"},
       Draw, Scoped, Step},
      {"drawStroke",
       {"layerId", "frameId", "points", "brush", "color", "erase", "palette", "symmetry", "wrap"},
       Draw, Scoped, Step},
      {"drawText",
       {"layerId", "frameId", "text", "font", "x", "y", "scale", "color", "letterSpacing",
        "lineHeight", "palette", "mask"},
       Draw, Scoped, Step},
      {"drawGradient",
       {"layerId", "frameId", "shape", "from", "to", "source", "bands", "palette", "mask"}, Draw,
       Scoped, Step},
      {"mirrorHalf", {"layerId", "frameId", "direction", "symmetry"}, Draw, Scoped, Step},
      {"clearLayer", {"layerId", "frameId"}, Draw, Scoped, Step},
      {"translatePixels", {"layerId", "frameId", "dx", "dy", "mask", "wrap"}, Draw, Scoped, Step},
      {"flipPixels", {"layerId", "frameId", "axis", "mask"}, Draw, Scoped, Step},
      {"rotateLayer", {"layerId", "frameId", "degrees", "mask", "jitter"}, Draw, Scoped, Step},
      {"meshWarpLayer", {"layerId", "frameId", "mesh", "mask", "jitter"}, Warp, Scoped, Step},
      {"bezierMeshWarpLayer", {"layerId", "frameId", "mesh", "subdiv", "mask", "jitter"}, Warp,
       Scoped, Step},
      {"puppetWarpLayer", {"layerId", "frameId", "pins", "mask", "jitter"}, Warp, Scoped, Step},
      {"freeTransformLayer", {"layerId", "frameId", "corners", "srcCorners", "mask", "jitter"},
       Warp, Scoped, Step},
      {"addLayer", {"name", "kind", "parentId", "clipId", "intoClipId"}, Layer, Into, Step},
      {"duplicateLayer", {"layerId", "name"}, Layer, Scoped, Step},
      {"deleteLayer", {"layerId"}, Layer, Scoped, Step},
      {"moveLayer", {"layerId", "to", "parentId"}, Layer, Scoped, Step},
      {"setLayerVisible", {"layerId", "visible"}, Layer, Scoped, Direct},
      {"setLayerLocked", {"layerId", "locked"}, Layer, Scoped, Direct},
      {"setLayerAlphaLocked", {"layerId", "alphaLocked"}, Layer, Scoped, Direct},
      {"setLayerOpacity", {"layerId", "opacity"}, Layer, Scoped, Direct},
      {"setLayerClipped", {"layerId", "clipped"}, Layer, Scoped, Step},
      {"setLayerOutline", {"layerId", "outline"}, Layer, Scoped, Step},
      {"renameLayer", {"layerId", "name"}, Layer, Scoped, Direct},
      {"groupLayers", {"layerIds", "name"}, Layer, Scoped, Step},
      {"ungroupLayers", {"groupId"}, Layer, Scoped, Step},
      {"mergeLayers", {"layerIds", "name"}, Layer, Scoped, Step},
      {"setLayerLabel", {"layerId", "label"}, Layer, Scoped, Direct},
      {"setLayerCollapsed", {"groupId", "collapsed"}, Layer, Scoped, Direct},
      {"addTerrain", {"name", "tile", "baseLayerId", "baseX", "baseY", "cols", "rows"}, Terrain,
       Refused, Step},
      {"setTerrain",
       {"terrainId", "name", "tile", "baseLayerId", "baseX", "baseY", "cols", "rows"}, Terrain,
       Refused, Step},
      {"deleteTerrain", {"terrainId"}, Terrain, Refused, Step},
      {"paintTerrain", {"terrainId", "cells", "rect", "fill", "on", "mode"}, Terrain, Refused,
       Step},
      {"bakeTerrain", {"terrainId", "frameId", "name"}, Terrain, Refused, Step},
      {"saveDeformer", {"name", "params"}, Warp, Whole, Direct},
      {"deleteDeformer", {"deformerId"}, Warp, Whole, Direct},
      {"renameDeformer", {"deformerId", "name"}, Warp, Whole, Direct},
      {"duplicateDeformer", {"deformerId", "name"}, Warp, Whole, Direct},
      {"applyDeformer", {"layerId", "frameId", "deformerId", "params", "mask"}, Warp, Scoped,
       Step},
      {"applyDeformerTween", {"layerId", "frameId", "from", "to", "t", "mask"}, Warp, Scoped,
       Step},
      {"addFrame", {"afterFrameId", "durationMs"}, Timeline, Scoped, Step},
      {"duplicateFrame", {"frameId"}, Timeline, Scoped, Step},
      {"deleteFrame", {"frameId"}, Timeline, Scoped, Step},
      {"moveFrame", {"frameId", "to"}, Timeline, Scoped, Step},
      {"moveFrames", {"frameIds", "to"}, Timeline, Scoped, Step},
      {"copyFrames", {"frameIds", "to"}, Timeline, Scoped, Step},
      {"setFrameDuration", {"frameId", "durationMs"}, Timeline, Scoped, Direct},
      {"setFrameLayerOrder", {"frameId", "order"}, Timeline, Scoped, Step},
      {"moveCels", {"layerId", "frameIds", "targetLayerId", "targetFrameIndex"}, Timeline, Scoped,
       Step},
      {"copyCels", {"layerId", "frameIds", "targetLayerId", "targetFrameIndex"}, Timeline, Scoped,
       Step},
      {"clearCels", {"layerId", "frameIds"}, Timeline, Scoped, Step},
      {"linkCels", {"layerId", "frameIds", "sourceFrameId"}, Timeline, Scoped, Step},
      {"unlinkCels", {"layerId", "frameIds"}, Timeline, Scoped, Step},
      {"generateInbetweens", {"layerId", "baseFrameId", "params", "count", "mask"}, Timeline,
       Scoped, Step},
      {"addTweenSpan",
       {"layerId", "fromFrameId", "toFrameId", "deformerId", "params", "path", "wave", "easing"},
       Timeline, Refused, Step},
      {"setTweenSpan", {"tweenId", "deformerId", "params", "path", "wave", "easing"}, Timeline,
       Refused, Step},
      {"bakeTweenSpan", {"tweenId"}, Timeline, Refused, Step},
      {"addTag", {"name", "fromFrameId", "toFrameId", "direction"}, Timeline, Refused, Step},
      {"setTag", {"tagId", "name", "fromFrameId", "toFrameId", "direction"}, Timeline, Refused,
       Step},
      {"deleteTag", {"tagId"}, Timeline, Refused, Step},
      {"removeFrameFromTag", {"tagId", "frameId"}, Timeline, Refused, Step},
      {"setPaletteColor", {"index", "color"}, Pal, Whole, Step},
      {"addPaletteColor", {"color"}, Pal, Whole, Step},
      {"removePaletteColor", {"index", "onUsed"}, Pal, Whole, Step},
      {"movePaletteColor", {"from", "to"}, Pal, Whole, Step},
      {"importPalette", {"colors", "names"}, Pal, Whole, Step},
      {"setPaletteColorName", {"index", "name"}, Pal, Whole, Direct},
      {"placePaletteColor", {"index", "cell"}, Pal, Whole, Direct},
      {"sortPaletteColors", {"indices", "by"}, Pal, Whole, Direct},
      {"setPaletteGridCols", {"cols"}, Pal, Whole, Direct},
      {"setPaletteGridRows", {"rows"}, Pal, Whole, Direct},
      {"addVariant", {"name", "from"}, Pal, Whole, Direct},
      {"setVariant", {"variantId", "name", "order"}, Pal, Whole, Direct},
      {"deleteVariant", {"variantId"}, Pal, Whole, Direct},
      {"setVariantColor", {"variantId", "index", "color"}, Pal, Whole, Step},
      {"shiftVariantColors", {"variantId", "target", "dh", "ds", "dl"}, Pal, Whole, Step},
      {"addRamp", {"name", "indices"}, Pal, Whole, Direct},
      {"setRamp", {"rampId", "name", "indices"}, Pal, Whole, Direct},
      {"deleteRamp", {"rampId"}, Pal, Whole, Direct},
      {"setRampCycle", {"rampId", "cycle"}, Pal, Whole, Direct},
      {"shadePixels", {"layerId", "frameId", "points", "mask", "ramp", "step"}, Draw, Scoped,
       Step},
      {"addSlice", {"name", "x", "y", "w", "h", "export"}, Doc, Refused, Direct},
      {"setSlice", {"sliceId", "name", "x", "y", "w", "h", "export"}, Doc, Refused, Direct},
      {"deleteSlice", {"sliceId"}, Doc, Refused, Direct},
      {"saveSelection", {"name", "mask"}, Doc, Refused, Direct},
      {"renameSelection", {"selectionId", "name"}, Doc, Refused, Direct},
      {"deleteSelection", {"selectionId"}, Doc, Refused, Direct},
      {"setDocMeta", {"meta"}, Doc, Refused, Direct},
      {"setTileMode", {"tile"}, Doc, Refused, Direct},
      {"resizeCanvas", {"width", "height", "offsetX", "offsetY"}, Doc, AsResize, Step},
      {"scaleDocument", {"factor"}, Doc, Refused, Step},
      {"makeClip", {"layerIds", "fromFrameId", "toFrameId", "name"}, Clip, Scoped, Step},
      {"setPlacement",
       {"layerId", "fromFrameId", "toFrameId", "phase", "repeat", "x", "y", "path", "easing"},
       Clip, Scoped, Step},
      {"bakePlacement", {"layerId"}, Clip, Scoped, Step},
      {"detachClip", {"layerId", "name"}, Clip, Scoped, Step},
      {"resizeClip", {"clipId", "width", "height", "offsetX", "offsetY"}, Clip, Whole, Step},
      {"renameClip", {"clipId", "name"}, Clip, Whole, Step},
  };
}

struct Tables {
  std::vector<OpSpec> ops = buildRegistry();
  std::unordered_map<std::string_view, const OpSpec*> byName;
  Tables() {
    for (const auto& spec : ops) byName.emplace(spec.name, &spec);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

struct Hint {
  std::string_view op;
  std::string_view key;
  std::string_view text;
};

constexpr Hint kHints[] = {
    {"addFrame", "copyFrom", "to copy a frame's pixels use op 'duplicateFrame'"},
    {"addLayer", "copyFrom", "to copy a layer (pixels included) use op 'duplicateLayer'"},
    {"setPlacement", "width",
     "a placement has no size of its own \u2014 resize the part's paper with op 'resizeClip'"},
    {"setPlacement", "height",
     "a placement has no size of its own \u2014 resize the part's paper with op 'resizeClip'"},
    {"resizeCanvas", "factor",
     "resizeCanvas takes width/height; to scale the ARTWORK up use op 'scaleDocument'"},
    {"addPaletteColor", "name", "to name a slot use op 'setPaletteColorName'"},
    {"setFrameLayerOrder", "layerId",
     "setFrameLayerOrder takes the WHOLE stack: order:[layerId, \u2026] bottom\u2192top (or null "
     "to clear); to move one layer in the BASE order use op 'moveLayer'"},
    {"setFrameLayerOrder", "layerIds",
     "the parameter is 'order' \u2014 the whole layer-id stack bottom\u2192top"},
    {"paintTerrain", "pixels",
     "paintTerrain takes CELL coordinates: cells:[{x,y}] | rect:{x,y,w,h} | fill:{x,y}"},
    {"paintTerrain", "color",
     "a terrain has no color of its own \u2014 the colors come from its base block"},
    {"paintTerrain", "layerId",
     "paintTerrain targets a terrain (terrainId from quv_describe.terrains), not a layer"},
    {"paintTerrain", "frameId",
     "a terrain has one cell table for every frame \u2014 the base block is read per frame at "
     "display time"},
    {"addVariant", "colors",
     "to set a variant's colors use op 'setVariantColor' per slot, or 'shiftVariantColors'"},
    {"setVariantColor", "indices",
     "setVariantColor takes one slot; for a range use op 'shiftVariantColors' with "
     "target:{indices}"},
};

}  // namespace

const std::vector<OpSpec>& opRegistry() { return tables().ops; }

const OpSpec* findOpSpec(std::string_view name) {
  const auto& byName = tables().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

const std::vector<std::string_view>* opParameterKeys(std::string_view name) {
  const OpSpec* spec = findOpSpec(name);
  return spec ? &spec->keys : nullptr;
}

bool opAcceptsKey(const OpSpec& spec, std::string_view key) {
  return std::find(spec.keys.begin(), spec.keys.end(), key) != spec.keys.end();
}

std::vector<std::string_view> opsAcceptingKey(std::string_view key) {
  std::vector<std::string_view> out;
  for (const auto& spec : opRegistry())
    if (opAcceptsKey(spec, key)) out.push_back(spec.name);
  return out;
}

bool isClipScopableOp(std::string_view name) {
  const OpSpec* spec = findOpSpec(name);
  return spec && spec->scope == OpScope::ClipId;
}

std::optional<std::string_view> opParameterHint(std::string_view op, std::string_view key) {
  for (const auto& h : kHints)
    if (h.op == op && h.key == key) return h.text;
  return std::nullopt;
}

std::string_view opFamilyName(OpFamily family) {
  switch (family) {
    case OpFamily::Draw: return "runDrawOp";
    case OpFamily::Warp: return "runWarpOp";
    case OpFamily::Layer: return "runLayerOp";
    case OpFamily::Terrain: return "runTerrainOp";
    case OpFamily::Timeline: return "runTimelineOp";
    case OpFamily::Palette: return "runPaletteOp";
    case OpFamily::Document: return "runDocumentOp";
    case OpFamily::Clip: return "runClipOp";
  }
  return "";
}

}  // namespace dad
