/*
 * Holds the single table of ops: for each one its name, accepted parameter keys, family, clip
 * scope, undo mode and the function that runs it. The table and a name index over it are built
 * together on first use and then stay unchanged, so the lookups hand out pointers and views into
 * them. Key checks, scope questions and the lists in error messages are answered from these rows.
 * A second, separate table maps particular wrong op and key pairs to advice.
 */
#include "editor/ops/op_registry.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "editor/ops/document_ops.h"
#include "editor/ops/draw_ops.h"
#include "editor/ops/layer_support.h"
#include "editor/ops/palette_ops.h"
#include "editor/ops/part_ops.h"
#include "editor/ops/terrain_ops.h"
#include "editor/ops/timeline_support.h"
#include "editor/ops/warp_ops.h"

namespace dad {

namespace {

// These aliases keep the table rows short. The family is set per row and does not follow from
// position: shadePixels stands among the palette rows but is Draw.
constexpr auto Draw = OpFamily::Draw;
// Warp mixes two kinds of row: those that change a layer's pixels are Scoped and Step, while those
// that save, delete, rename or duplicate a deformer are Whole and Direct.
constexpr auto Warp = OpFamily::Warp;
constexpr auto Layer = OpFamily::Layer;
constexpr auto Terrain = OpFamily::Terrain;
// Within Timeline, the frame and cel rows are Scoped, but the tween span and tag rows are Refused,
// so the family alone does not tell whether an op can be scoped to a clip.
constexpr auto Timeline = OpFamily::Timeline;
constexpr auto Pal = OpFamily::Palette;
constexpr auto Doc = OpFamily::Document;
constexpr auto Clip = OpFamily::Clip;

// The one scope for which isClipScopableOp answers true. Rows such as drawPixels do not list
// clipId among their keys, so opAcceptsKey says no to it for them.
constexpr auto Scoped = OpScope::ClipId;
// Used by addLayer alone, whose row lists both clipId and intoClipId as ordinary parameters.
constexpr auto Into = OpScope::IntoClipId;
// Used by the palette rows, the saved deformers, and resizeClip and renameClip, which name their
// clip through a clipId parameter of their own.
constexpr auto Whole = OpScope::Document;
constexpr auto Refused = OpScope::Refused;
// Used by resizeCanvas alone. Its parameters are those of resizeClip without the clipId.
constexpr auto AsResize = OpScope::AsResizeClip;

// Chosen row by row, not by kind of change: renameLayer is Direct, while renameClip is Step. Check
// the row itself before relying on either.
constexpr auto Step = OpUndo::Step;
constexpr auto Direct = OpUndo::Direct;

// Each row gives name, keys, family, scope, undo mode and runner, in that order. The order of the
// keys is visible to users, because validateOpKeys prints them as they stand after "Accepted:",
// and the order of the rows is the order in which opsAcceptingKey lists ops. A parameter added to
// a runner must be added to its row as well, or the key check refuses it. In the Layer family the
// Direct rows are exactly those whose runner is wrapped in layerStep, so change the two together.
std::vector<OpSpec> buildRegistry() {
  return {
      {"drawPixels", {"layerId", "frameId", "pixels", "palette"}, Draw, Scoped, Step, runDrawPixels},
      {"fill",
       {"layerId", "frameId", "x", "y", "color", "palette", "mask", "sampleAllLayers", "symmetry",
        "dither", "wrap"},
       Draw, Scoped, Step, runFill},
      {"drawShape",
       {"layerId", "frameId", "shape", "x0", "y0", "x1", "y1", "filled", "outline", "color",
        "palette", "iso", "symmetry", "dither", "wrap"},
       Draw, Scoped, Step, runDrawShape},
      {"drawPolygon",
       {"layerId", "frameId", "points", "filled", "color", "palette", "dither", "symmetry", "wrap"},
       Draw, Scoped, Step, runDrawPolygon},
      {"drawIsoShape",
       {"layerId", "frameId", "shape", "x", "y", "size", "ratio", "faces", "edges", "chamfer",
        "color", "palette"},
       Draw, Scoped, Step, runDrawIsoShape},
      {"drawStroke",
       {"layerId", "frameId", "points", "brush", "color", "erase", "palette", "symmetry", "wrap"},
       Draw, Scoped, Step, runDrawStroke},
      {"drawText",
       {"layerId", "frameId", "text", "font", "x", "y", "scale", "color", "letterSpacing",
        "lineHeight", "palette", "mask"},
       Draw, Scoped, Step, runDrawText},
      {"drawGradient",
       {"layerId", "frameId", "shape", "from", "to", "source", "bands", "palette", "mask"}, Draw,
       Scoped, Step, runDrawGradient},
      {"mirrorHalf", {"layerId", "frameId", "direction", "symmetry"}, Draw, Scoped, Step, runMirrorHalf},
      {"clearLayer", {"layerId", "frameId"}, Draw, Scoped, Step, runClearLayer},
      {"translatePixels", {"layerId", "frameId", "dx", "dy", "mask", "wrap"}, Draw, Scoped, Step, runTranslatePixels},
      {"flipPixels", {"layerId", "frameId", "axis", "mask"}, Draw, Scoped, Step, runFlipPixels},
      {"rotateLayer", {"layerId", "frameId", "degrees", "mask", "jitter"}, Draw, Scoped, Step, runRotateLayer},
      {"meshWarpLayer", {"layerId", "frameId", "mesh", "mask", "jitter"}, Warp, Scoped, Step, runMeshWarpLayer},
      {"bezierMeshWarpLayer", {"layerId", "frameId", "mesh", "subdiv", "mask", "jitter"}, Warp,
       Scoped, Step, runBezierMeshWarpLayer},
      {"puppetWarpLayer", {"layerId", "frameId", "pins", "mask", "jitter"}, Warp, Scoped, Step, runPuppetWarpLayer},
      {"freeTransformLayer", {"layerId", "frameId", "corners", "srcCorners", "mask", "jitter"},
       Warp, Scoped, Step, runFreeTransformLayer},
      {"addLayer", {"name", "kind", "parentId", "clipId", "intoClipId"}, Layer, Into, Step, runAddLayer},
      {"duplicateLayer", {"layerId", "name"}, Layer, Scoped, Step, runDuplicateLayer},
      {"deleteLayer", {"layerId"}, Layer, Scoped, Step, runDeleteLayer},
      {"moveLayer", {"layerId", "to", "parentId"}, Layer, Scoped, Step, runMoveLayer},
      {"setLayerVisible", {"layerId", "visible"}, Layer, Scoped, Direct, layerStep<runSetLayerVisible>},
      {"setLayerLocked", {"layerId", "locked"}, Layer, Scoped, Direct, layerStep<runSetLayerLocked>},
      {"setLayerAlphaLocked", {"layerId", "alphaLocked"}, Layer, Scoped, Direct, layerStep<runSetLayerAlphaLocked>},
      {"setLayerOpacity", {"layerId", "opacity"}, Layer, Scoped, Direct, layerStep<runSetLayerOpacity>},
      {"setLayerClipped", {"layerId", "clipped"}, Layer, Scoped, Step, runSetLayerClipped},
      {"setLayerOutline", {"layerId", "outline"}, Layer, Scoped, Step, runSetLayerOutline},
      {"renameLayer", {"layerId", "name"}, Layer, Scoped, Direct, layerStep<runRenameLayer>},
      {"groupLayers", {"layerIds", "name"}, Layer, Scoped, Step, runGroupLayers},
      {"ungroupLayers", {"groupId"}, Layer, Scoped, Step, runUngroupLayers},
      {"mergeLayers", {"layerIds", "name"}, Layer, Scoped, Step, runMergeLayers},
      {"setLayerLabel", {"layerId", "label"}, Layer, Scoped, Direct, layerStep<runSetLayerLabel>},
      {"setLayerCollapsed", {"groupId", "collapsed"}, Layer, Scoped, Direct, layerStep<runSetLayerCollapsed>},
      {"addTerrain", {"name", "tile", "baseLayerId", "baseX", "baseY", "cols", "rows"}, Terrain,
       Refused, Step, runAddTerrain},
      {"setTerrain",
       {"terrainId", "name", "tile", "baseLayerId", "baseX", "baseY", "cols", "rows"}, Terrain,
       Refused, Step, runSetTerrain},
      {"deleteTerrain", {"terrainId"}, Terrain, Refused, Step, runDeleteTerrain},
      {"paintTerrain", {"terrainId", "cells", "rect", "fill", "on", "mode"}, Terrain, Refused,
       Step, runPaintTerrain},
      {"bakeTerrain", {"terrainId", "frameId", "name"}, Terrain, Refused, Step, runBakeTerrain},
      {"saveDeformer", {"name", "params"}, Warp, Whole, Direct, runSaveDeformer},
      {"deleteDeformer", {"deformerId"}, Warp, Whole, Direct, runDeleteDeformer},
      {"renameDeformer", {"deformerId", "name"}, Warp, Whole, Direct, runRenameDeformer},
      {"duplicateDeformer", {"deformerId", "name"}, Warp, Whole, Direct, runDuplicateDeformer},
      {"applyDeformer", {"layerId", "frameId", "deformerId", "params", "mask"}, Warp, Scoped,
       Step, runApplyDeformer},
      {"applyDeformerTween", {"layerId", "frameId", "from", "to", "t", "mask"}, Warp, Scoped,
       Step, runApplyDeformerTween},
      {"addFrame", {"afterFrameId", "durationMs"}, Timeline, Scoped, Step, timeline::runAddFrame},
      {"duplicateFrame", {"frameId"}, Timeline, Scoped, Step, timeline::runDuplicateFrame},
      {"deleteFrame", {"frameId"}, Timeline, Scoped, Step, timeline::runDeleteFrame},
      {"moveFrame", {"frameId", "to"}, Timeline, Scoped, Step, timeline::runMoveFrame},
      {"moveFrames", {"frameIds", "to"}, Timeline, Scoped, Step, timeline::runMoveFrames},
      {"copyFrames", {"frameIds", "to"}, Timeline, Scoped, Step, timeline::runCopyFrames},
      {"setFrameDuration", {"frameId", "durationMs"}, Timeline, Scoped, Direct, timeline::runSetFrameDuration},
      {"setFrameLayerOrder", {"frameId", "order"}, Timeline, Scoped, Step, timeline::runSetFrameLayerOrder},
      {"moveCels", {"layerId", "frameIds", "targetLayerId", "targetFrameIndex"}, Timeline, Scoped,
       Step, timeline::runMoveCels},
      {"copyCels", {"layerId", "frameIds", "targetLayerId", "targetFrameIndex"}, Timeline, Scoped,
       Step, timeline::runCopyCels},
      {"clearCels", {"layerId", "frameIds"}, Timeline, Scoped, Step, timeline::runClearCels},
      {"linkCels", {"layerId", "frameIds", "sourceFrameId"}, Timeline, Scoped, Step, timeline::runLinkCels},
      {"unlinkCels", {"layerId", "frameIds"}, Timeline, Scoped, Step, timeline::runUnlinkCels},
      {"generateInbetweens", {"layerId", "baseFrameId", "params", "count", "mask"}, Timeline,
       Scoped, Step, timeline::runGenerateInbetweens},
      {"addTweenSpan",
       {"layerId", "fromFrameId", "toFrameId", "deformerId", "params", "path", "wave", "easing"},
       Timeline, Refused, Step, timeline::runAddTweenSpan},
      {"setTweenSpan", {"tweenId", "deformerId", "params", "path", "wave", "easing"}, Timeline,
       Refused, Step, timeline::runSetTweenSpan},
      {"bakeTweenSpan", {"tweenId"}, Timeline, Refused, Step, timeline::runBakeTweenSpan},
      {"addTag", {"name", "fromFrameId", "toFrameId", "direction"}, Timeline, Refused, Step, timeline::runAddTag},
      {"setTag", {"tagId", "name", "fromFrameId", "toFrameId", "direction"}, Timeline, Refused,
       Step, timeline::runSetTag},
      {"deleteTag", {"tagId"}, Timeline, Refused, Step, timeline::runDeleteTag},
      {"removeFrameFromTag", {"tagId", "frameId"}, Timeline, Refused, Step, timeline::runRemoveFrameFromTag},
      {"setPaletteColor", {"index", "color"}, Pal, Whole, Step, runSetPaletteColor},
      {"addPaletteColor", {"color"}, Pal, Whole, Step, runAddPaletteColor},
      {"removePaletteColor", {"index", "onUsed"}, Pal, Whole, Step, runRemovePaletteColor},
      {"movePaletteColor", {"from", "to"}, Pal, Whole, Step, runMovePaletteColor},
      {"importPalette", {"colors", "names"}, Pal, Whole, Step, runImportPalette},
      {"setPaletteColorName", {"index", "name"}, Pal, Whole, Direct, runSetPaletteColorName},
      {"placePaletteColor", {"index", "cell"}, Pal, Whole, Direct, runPlacePaletteColor},
      {"sortPaletteColors", {"indices", "by"}, Pal, Whole, Direct, runSortPaletteColors},
      {"setPaletteGridCols", {"cols"}, Pal, Whole, Direct, runSetPaletteGridCols},
      {"setPaletteGridRows", {"rows"}, Pal, Whole, Direct, runSetPaletteGridRows},
      {"addVariant", {"name", "from"}, Pal, Whole, Direct, runAddVariant},
      {"setVariant", {"variantId", "name", "order"}, Pal, Whole, Direct, runSetVariant},
      {"deleteVariant", {"variantId"}, Pal, Whole, Direct, runDeleteVariant},
      {"setVariantColor", {"variantId", "index", "color"}, Pal, Whole, Step, runSetVariantColor},
      {"shiftVariantColors", {"variantId", "target", "dh", "ds", "dl"}, Pal, Whole, Step, runShiftVariantColors},
      {"addRamp", {"name", "indices"}, Pal, Whole, Direct, runAddRamp},
      {"setRamp", {"rampId", "name", "indices"}, Pal, Whole, Direct, runSetRamp},
      {"deleteRamp", {"rampId"}, Pal, Whole, Direct, runDeleteRamp},
      {"setRampCycle", {"rampId", "cycle"}, Pal, Whole, Direct, runSetRampCycle},
      {"shadePixels", {"layerId", "frameId", "points", "mask", "ramp", "step"}, Draw, Scoped,
       Step, runShadePixels},
      {"addSlice", {"name", "x", "y", "w", "h", "export"}, Doc, Refused, Direct, runAddSlice},
      {"setSlice", {"sliceId", "name", "x", "y", "w", "h", "export"}, Doc, Refused, Direct, runSetSlice},
      {"deleteSlice", {"sliceId"}, Doc, Refused, Direct, runDeleteSlice},
      {"saveSelection", {"name", "mask"}, Doc, Refused, Direct, runSaveSelection},
      {"renameSelection", {"selectionId", "name"}, Doc, Refused, Direct, runRenameSelection},
      {"deleteSelection", {"selectionId"}, Doc, Refused, Direct, runDeleteSelection},
      {"setDocMeta", {"meta"}, Doc, Refused, Direct, runSetDocMeta},
      {"setTileMode", {"tile"}, Doc, Refused, Direct, runSetTileMode},
      {"resizeCanvas", {"width", "height", "offsetX", "offsetY"}, Doc, AsResize, Step, runResizeCanvas},
      {"scaleDocument", {"factor"}, Doc, Refused, Step, runScaleDocument},
      {"makeClip", {"layerIds", "fromFrameId", "toFrameId", "name"}, Clip, Scoped, Step, runMakeClip},
      {"setPlacement",
       {"layerId", "fromFrameId", "toFrameId", "phase", "repeat", "x", "y", "path", "easing"},
       Clip, Scoped, Step, runSetPlacement},
      {"bakePlacement", {"layerId"}, Clip, Scoped, Step, runBakePlacement},
      {"detachClip", {"layerId", "name"}, Clip, Scoped, Step, runDetachClip},
      {"resizeClip", {"clipId", "width", "height", "offsetX", "offsetY"}, Clip, Whole, Step, runResizeClip},
      {"renameClip", {"clipId", "name"}, Clip, Whole, Step, runRenameClip},
  };
}

// The index points into the vector beside it, so the vector must not grow or be reordered after
// construction. A copy of this struct would have an index that still points into the original's
// rows.
struct Tables {
  // Declared before the index and filled by its initialiser, so the rows exist by the time the
  // constructor body walks them.
  std::vector<OpSpec> ops = buildRegistry();
  // The keys are views and own no text; they rely on the names in the rows staying alive.
  std::unordered_map<std::string_view, const OpSpec*> byName;
  Tables() {
    // emplace keeps the first entry for a name. A second row with the same name would still appear
    // in opRegistry but could not be found by name.
    for (const auto& spec : ops) byName.emplace(spec.name, &spec);
  }
};

const Tables& tables() {
  // Built on the first call, once even if several threads arrive together. This also lets static
  // initialisers in other source files look up ops without depending on the order in which files
  // are initialised.
  static const Tables t;
  return t;
}

// Advice for one wrong key on one op. The same key can have different advice elsewhere: copyFrom
// points to duplicateFrame on addFrame and to duplicateLayer on addLayer.
struct Hint {
  std::string_view op;
  std::string_view key;
  std::string_view text;
};

// validateOpKeys looks here only after the op has turned the key down, so an entry for a key that
// the op's row lists would not be shown by it. For example, resizeCanvas does not list factor, so
// that key reaches its hint about scaleDocument. If a row later gains a key named here, the hint
// becomes dead and should go.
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

// The reference stays valid until the program shuts down, and the rows keep the order of the
// table.
const std::vector<OpSpec>& opRegistry() { return tables().ops; }

// The match is exact and case-sensitive, and null means there is no such op. The pointer leads
// into the static table, so callers may keep it but do not own it.
const OpSpec* findOpSpec(std::string_view name) {
  const auto& byName = tables().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

// Null means an unknown op, which keeps that case apart from a known op with an empty key list.
const std::vector<std::string_view>* opParameterKeys(std::string_view name) {
  const OpSpec* spec = findOpSpec(name);
  return spec ? &spec->keys : nullptr;
}

// A linear scan is enough for lists this short. The "op" key is in no row, so a caller walking a
// whole op object must skip it first, as validateOpKeys does.
bool opAcceptsKey(const OpSpec& spec, std::string_view key) {
  return std::find(spec.keys.begin(), spec.keys.end(), key) != spec.keys.end();
}

// Scans the whole table and returns names in row order: "tile" gives addTerrain, setTerrain and
// setTileMode. The result is empty for a key that no op takes.
std::vector<std::string_view> opsAcceptingKey(std::string_view key) {
  std::vector<std::string_view> out;
  for (const auto& spec : opRegistry())
    if (opAcceptsKey(spec, key)) out.push_back(spec.name);
  return out;
}

bool isClipScopableOp(std::string_view name) {
  const OpSpec* spec = findOpSpec(name);
  // An unknown name gives false, and so do addLayer and resizeCanvas, whose scopes are handled as
  // separate values from ClipId.
  return spec && spec->scope == OpScope::ClipId;
}

// Both the op and the key must match, and the first match wins. The returned view points at a
// string literal, so it stays valid after the call.
std::optional<std::string_view> opParameterHint(std::string_view op, std::string_view key) {
  for (const auto& h : kHints)
    if (h.op == op && h.key == key) return h.text;
  return std::nullopt;
}

// The strings are runner-style names, not the enumerator names: Document gives "runDocumentOp" and
// Palette gives "runPaletteOp".
std::string_view opFamilyName(OpFamily family) {
  // There is no default case, so compilers that check switches over enums can warn when a new
  // family is left out.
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
  // Reached only for a value that none of the cases covers.
  return "";
}

}  // namespace dad
