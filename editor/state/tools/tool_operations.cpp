/*
 * Turns the tool settings held in the context into JSON ops and runs them on the document. The
 * drawing operations ask drawRefused whether the active cel can be drawn on, build the op with the
 * matching builder and pass it to runDrawOp, which refreshes when pixels changed. The builders run
 * nothing themselves, and they leave an optional key out when the setting behind it is off.
 * Flipping, half mirroring and clearing do not ask drawRefused; a flip returns its error to the
 * caller in the outcome.
 */
#include "editor/state/tools/tool_operations.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/view_ops.h"
#include "editor/state/cel_block.h"
#include "editor/state/document_reads.h"
#include "editor/state/tools/iso_faces.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

namespace {

// Without an active layer the id is an empty string, so the op still has its layerId key.
std::string activeLayer(const ToolOpContext& ctx) { return ctx.activeLayerId.value_or(""); }

// {op, layerId, frameId} of the active cel.
OpJson celOp(const ToolOpContext& ctx, const char* name) {
  return {{"op", name}, {"layerId", activeLayer(ctx)}, {"frameId", ctx.activeFrameId}};
}

OpJson pointJson(int x, int y) { return {{"x", x}, {"y", y}}; }

void putSymmetry(const ToolOpContext& ctx, OpJson& op) {
  if (ctx.symmetry) op["symmetry"] = symmetryArgument(ctx.symmetry);
}

// Used by the fill, shape and polygon ops; mirrorHalf takes the symmetry alone and so calls
// putSymmetry directly.
void putSymmetryAndWrap(const ToolOpContext& ctx, OpJson& op) {
  putSymmetry(ctx, op);
  if (ctx.tile) op["wrap"] = *ctx.tile;
}

void putMask(const ToolOpContext& ctx, OpJson& op) {
  // When the selection yields no mask the key is absent, which differs from sending an empty mask.
  if (auto mask = selectionMaskJson(ctx)) op["mask"] = std::move(*mask);
}

OpJson ditherJson(const ToolOpContext& ctx) {
  const InkSettings& inks = ctx.options.inks;
  // The pattern's other cells take the second drawing colour or stay "transparent", depending on
  // the ink's background setting.
  return {{"pattern", inks.pattern},
          {"bg", inks.ditherBg == DitherBg::Bg ? ctx.secondDrawingColor() : "transparent"}};
}

// The preset the current tool draws with: the polyline's segments are lines.
std::optional<ShapePreset> currentShapePreset(ToolId tool) {
  // A polyline segment thus gets {"line", false}, and being unfilled it receives neither outline
  // nor dither in drawShapeOp.
  return shapeToolPreset(tool == ToolId::Polyline ? ToolId::Line : tool);
}

OpJson isoSizeJson(const IsoSolid& solid) {
  // A cube is measured by width, depth and height, while the other solids use a diameter and a
  // height; the keys sent must fit the shape.
  if (solid.shape == IsoShapeKind::Cube) {
    return {{"w", solid.size.w}, {"d", solid.size.d}, {"h", solid.size.h}};
  }
  return {{"dia", solid.size.dia}, {"h", solid.size.h}};
}

OpJson facesJson(const IsoFaceColors& faces) {
  return {{"top", faces.top}, {"left", faces.left}, {"right", faces.right}};
}

// The ramp source when the option asks for one and the active ramp can run a gradient.
std::optional<OpJson> rampSource(const ToolOpContext& ctx) {
  const GradientOptions& opts = ctx.options.gradient;
  if (opts.source != GradientSource::Ramp || !ctx.activeRampId) return std::nullopt;
  const auto& ramps = ctx.editor.doc().ramps;
  auto ramp = std::find_if(ramps.begin(), ramps.end(),
                           [&](const Ramp& r) { return r.id == *ctx.activeRampId; });
  // The active id may name a ramp that is not in the document, and a gradient needs at least two
  // colours. Either case returns nothing, and gradientSource then uses the two drawing colours.
  if (ramp == ramps.end() || ramp->indices.size() < 2) return std::nullopt;
  OpJson source = {{"kind", "ramp"}, {"rampId", ramp->id}};
  // A ramp is reversed by a flag in the op, whereas the colour source has no such flag and swaps
  // its two ends instead.
  if (opts.reverse) source["reverse"] = true;
  return source;
}

OpJson gradientSource(const ToolOpContext& ctx) {
  if (auto ramp = rampSource(ctx)) return *ramp;
  std::string fg = ctx.drawingColor();
  std::string bg = ctx.secondDrawingColor();
  if (ctx.options.gradient.reverse) std::swap(fg, bg);
  return {{"kind", "colors"}, {"fg", fg}, {"bg", bg}};
}

// Whether the active cel refuses drawing; then the feedback has said why.
bool drawRefused(const ToolOpContext& ctx) {
  auto code = drawBlockOf(ctx.editor.doc(), activeLayer(ctx), ctx.activeFrameId);
  if (!code) return false;
  // The feedback callback may be unset; the drawing is refused all the same.
  if (ctx.feedback) ctx.feedback(*code, std::nullopt);
  return true;
}

// Rebuilds only when pixels changed.
OpResult runDrawOp(const ToolOpContext& ctx, const OpJson& op) {
  OpResult result = applyOp(ctx.editor, op);
  // A failed op is not reported here: the result goes back to the caller, and the view is not
  // refreshed.
  if (result.ok && result.changed > 0 && ctx.refresh) ctx.refresh();
  return result;
}

// The same three palette positions read from two palettes. The preview shows the variant's
// colours, while the op gets the base ones.
struct IsoFaceSets {
  IsoFaceColors view;  // under the active variant
  IsoFaceColors base;  // what the op is given
};

std::optional<std::string> colorTextAt(const std::vector<std::string>& colors, int index) {
  // The sign is tested first, because a negative index cast to size_t would become a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= colors.size()) return std::nullopt;
  return colors[static_cast<std::size_t>(index)];
}

std::optional<IsoFaceColors> faceColorsIn(const std::vector<std::string>& colors,
                                          const IsoFaceIndices& faces) {
  auto top = colorTextAt(colors, faces.top);
  auto left = colorTextAt(colors, faces.left);
  auto right = colorTextAt(colors, faces.right);
  // The faces come as a full set or not at all; one index outside the palette drops all three.
  if (!top || !left || !right) return std::nullopt;
  return IsoFaceColors{*top, *left, *right};
}

std::optional<IsoFaceSets> isoFaceSets(const ToolOpContext& ctx) {
  const std::string color = ctx.drawingColor();
  if (color == "transparent" || !ctx.snapshot || !ctx.snapshot->palette) return std::nullopt;
  const RenderSnapshot& snap = *ctx.snapshot;
  std::vector<Color> base;
  for (const std::string& text : snap.paletteBase) base.push_back(parseColor(text));
  // Parsed colours are compared rather than texts, so two spellings of one colour match. If the
  // palette holds the colour twice, the first position is used.
  auto found = std::find(base.begin(), base.end(), parseColor(color));
  if (found == base.end()) return std::nullopt;
  std::vector<Ramp> ramps;
  for (const RampView& r : snap.ramps) ramps.push_back({r.id, r.name, r.indices, std::nullopt});
  // From here on the work is done with palette positions. If the drawing colour sits at position
  // 4, then 4 goes in, and the positions that come back for top, left and right are looked up in
  // both palettes below.
  auto indices = isoFacesFromRamp(ramps, base, static_cast<int>(found - base.begin()));
  if (!indices) return std::nullopt;
  auto view = faceColorsIn(*snap.palette, *indices);
  auto baseFaces = faceColorsIn(snap.paletteBase, *indices);
  if (!view || !baseFaces) return std::nullopt;
  return IsoFaceSets{*view, *baseFaces};
}

}  // namespace

// ---- the op each tool runs ----------------------------------------------------------

std::optional<OpJson> selectionMaskJson(const ToolOpContext& ctx) {
  const Document& doc = ctx.editor.doc();
  // The mask is built for the whole canvas from the current selection, and its points are sent as
  // document cells.
  auto mask = selectionToMask(ctx.selection.selection, canvasWidth(doc), canvasHeight(doc));
  if (!mask) return std::nullopt;
  return maskPointsJson(mask->points);
}

OpJson fillOp(const ToolOpContext& ctx, int x, int y) {
  OpJson op = celOp(ctx, "fill");
  op["x"] = x;
  op["y"] = y;
  op["color"] = ctx.drawingColor();
  putMask(ctx, op);
  op["sampleAllLayers"] = ctx.options.fillSampleAllLayers;
  putSymmetryAndWrap(ctx, op);
  // The dither belongs to the fill's own ink setting; the shape ink is a separate one, read in
  // drawShapeOp.
  if (ctx.options.inks.inks.fill == Ink::Dither) op["dither"] = ditherJson(ctx);
  return op;
}

OpJson drawTextOp(const ToolOpContext& ctx, int x, int y, const TextStamp& stamp) {
  OpJson op = celOp(ctx, "drawText");
  op["text"] = stamp.text;
  op["font"] = stamp.font;
  op["x"] = x;
  op["y"] = y;
  op["scale"] = stamp.scale;
  op["letterSpacing"] = stamp.letterSpacing;
  // An unset line height is left out of the op instead of being sent as a number, as textPreviewOf
  // also passes it on unset.
  if (stamp.lineHeight) op["lineHeight"] = *stamp.lineHeight;
  op["color"] = ctx.drawingColor();
  putMask(ctx, op);
  return op;
}

std::optional<OpJson> drawShapeOp(const ToolOpContext& ctx, int x0, int y0, int x1, int y1,
                                  const std::optional<std::vector<int>>& iso) {
  // The preset comes from the current tool, so with a tool that draws no shape there is no op to
  // build.
  auto preset = currentShapePreset(ctx.currentTool);
  if (!preset) return std::nullopt;
  OpJson op = celOp(ctx, "drawShape");
  op["shape"] = preset->shape;
  op["filled"] = preset->filled;
  op["x0"] = x0;
  op["y0"] = y0;
  op["x1"] = x1;
  op["y1"] = y1;
  op["color"] = ctx.drawingColor();
  // An outline needs an inside to differ from: a filled rectangle gets the drawing colour within
  // and the second colour around it, a plain rectangle just the drawing colour.
  if (preset->filled && ctx.options.shapeOutline) op["outline"] = ctx.secondDrawingColor();
  if (iso) op["iso"] = *iso;
  putSymmetryAndWrap(ctx, op);
  if (preset->filled && ctx.options.inks.inks.shape == Ink::Dither) op["dither"] = ditherJson(ctx);
  return op;
}

OpJson drawPolygonOp(const ToolOpContext& ctx, const std::vector<PixelPoint>& points, bool filled) {
  OpJson op = celOp(ctx, "drawPolygon");
  OpJson list = OpJson::array();
  // The points keep the order they were given in, since that order defines the polygon's edges.
  for (const PixelPoint& p : points) list.push_back(pointJson(p.x, p.y));
  op["points"] = std::move(list);
  op["filled"] = filled;
  op["color"] = ctx.drawingColor();
  putSymmetryAndWrap(ctx, op);
  return op;
}

OpJson drawIsoShapeOp(const ToolOpContext& ctx, const IsoSolid& solid,
                      const std::optional<IsoFaceColors>& faces) {
  OpJson op = celOp(ctx, "drawIsoShape");
  op["shape"] = nameIn(isoShapeKindNames, solid.shape);
  op["x"] = solid.x;
  op["y"] = solid.y;
  op["size"] = isoSizeJson(solid);
  // Two numbers in braces become a JSON array, [across, rise], not an object.
  op["ratio"] = {solid.ratio.across, solid.ratio.rise};
  // Edges are sent along with faces or not at all. Without faces the op still carries the plain
  // drawing colour set below.
  if (faces) {
    op["faces"] = facesJson(*faces);
    if (ctx.options.isoShapeEdges) op["edges"] = ctx.secondDrawingColor();
  }
  if (solid.chamfer != 0) op["chamfer"] = solid.chamfer;
  op["color"] = ctx.drawingColor();
  return op;
}

OpJson drawGradientOp(const ToolOpContext& ctx, int x0, int y0, int x1, int y1) {
  OpJson op = celOp(ctx, "drawGradient");
  op["shape"] = "linear";
  op["from"] = pointJson(x0, y0);
  op["to"] = pointJson(x1, y1);
  op["source"] = gradientSource(ctx);
  if (ctx.options.gradient.bands) op["bands"] = true;
  putMask(ctx, op);
  return op;
}

// ---- the operations -----------------------------------------------------------------

void fill(ToolOperations& t, int x, int y) {
  // The check comes before the op is built, so a refused press gives its feedback and changes
  // nothing.
  if (drawRefused(t.ctx)) return;
  runDrawOp(t.ctx, fillOp(t.ctx, x, y));
}

OpResult stampText(ToolOperations& t, int x, int y, const TextStamp& stamp) {
  // Empty text is tested first, so stamping nothing on a blocked cel gives no feedback.
  if (stamp.text.empty() || drawRefused(t.ctx)) {
    OpResult nothing;
    nothing.ok = true;  // nothing to stamp, or already refused with the edit feedback
    return nothing;
  }
  return runDrawOp(t.ctx, drawTextOp(t.ctx, x, y, stamp));
}

void drawShape(ToolOperations& t, int x0, int y0, int x1, int y1,
               const std::optional<std::vector<int>>& iso) {
  auto op = drawShapeOp(t.ctx, x0, y0, x1, y1, iso);
  // The op is tested before the cel, so a tool without a shape preset returns silently, even on a
  // blocked cel.
  if (!op || drawRefused(t.ctx)) return;
  runDrawOp(t.ctx, *op);
}

void drawPolygon(ToolOperations& t, const std::vector<PixelPoint>& points, bool filled) {
  if (drawRefused(t.ctx)) return;
  runDrawOp(t.ctx, drawPolygonOp(t.ctx, points, filled));
}

void drawIsoShape(ToolOperations& t, const IsoSolid& solid) {
  if (drawRefused(t.ctx)) return;
  // The faces are worked out before the op runs, because the refresh inside runDrawOp may change
  // what the context shows.
  auto faces = isoFaceSets(t.ctx);
  std::optional<IsoFaceColors> base;
  if (faces) base = faces->base;
  OpResult result = runDrawOp(t.ctx, drawIsoShapeOp(t.ctx, solid, base));
  // The solid has been drawn without shaded faces; the notice waits until pixels really changed,
  // so a failed or empty draw does not raise it.
  if (result.ok && result.changed > 0 && !faces && t.ctx.feedback) {
    t.ctx.feedback("isoNoRamp", std::nullopt);
  }
}

void drawGradient(ToolOperations& t, int x0, int y0, int x1, int y1) {
  if (drawRefused(t.ctx)) return;
  runDrawOp(t.ctx, drawGradientOp(t.ctx, x0, y0, x1, y1));
}

std::optional<IsoFaceColors> isoFaces(const ToolOperations& t) {
  auto faces = isoFaceSets(t.ctx);
  if (!faces) return std::nullopt;
  // The preview wants the colours under the active variant, whereas drawIsoShape sends the base
  // set from the same lookup.
  return faces->view;
}

OpResult mirrorHalf(ToolOperations& t, const std::string& direction) {
  OpJson op = celOp(t.ctx, "mirrorHalf");
  op["direction"] = direction;
  putSymmetry(t.ctx, op);
  // This goes through runActionOp and returns its result, so the caller can react to a failure.
  return runActionOp(t.ctx.editor, t.ctx.refresh, op);
}

namespace {

OpJson flipOp(const std::string& layerId, const std::string& frameId, const std::string& axis,
              const std::optional<OpJson>& mask) {
  OpJson op = {{"op", "flipPixels"}, {"layerId", layerId}, {"frameId", frameId}, {"axis", axis}};
  if (mask) op["mask"] = *mask;
  return op;
}

FlipOutcome flipRange(ToolOperations& t, const std::string& axis, const CelRange& range,
                      const std::optional<OpJson>& mask) {
  std::vector<OpJson> ops;
  // A cel must be flipped just once: a second flip on the same axis would put its pixels back.
  for (const CelRef& cel : uniqueCels(t.ctx.editor.doc(), range.layerIds, range.frameIds))
    ops.push_back(flipOp(cel.layerId, cel.frameId, axis, mask));
  if (ops.empty()) return {};
  // All flips go in as one batch, and an error is returned with a count of 0 instead of a partial
  // sum.
  TransactionResult result = applyOps(t.ctx.editor, ops);
  if (!result.ok) return {result.error, 0};
  std::int64_t changed = 0;
  // Three cels changing 12, 0 and 5 pixels give 17 and a single refresh; a sum of 0 gives none.
  for (const OpResult& r : result.results) changed += r.changed;
  if (changed > 0 && t.ctx.refresh) t.ctx.refresh();
  return {std::nullopt, changed};
}

}  // namespace

FlipOutcome flipPixels(ToolOperations& t, const std::string& axis,
                       const std::optional<CelRange>& range) {
  // The mask is built once and shared, so with a range the same selected area is flipped in each
  // of its cels.
  const std::optional<OpJson> mask = selectionMaskJson(t.ctx);
  if (range) return flipRange(t, axis, *range, mask);
  OpResult result =
      runDrawOp(t.ctx, flipOp(activeLayer(t.ctx), t.ctx.activeFrameId, axis, mask));
  if (!result.ok) return {result.error, 0};
  return {std::nullopt, result.changed};
}

void clearCanvas(ToolOperations& t) {
  // The op names just the active cel and carries no mask, so the selection does not limit what is
  // cleared.
  runActionOp(t.ctx.editor, t.ctx.refresh, celOp(t.ctx, "clearLayer"));
}

}  // namespace dad
