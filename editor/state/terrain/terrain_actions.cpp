/*
 * Turns terrain requests into ops run through one helper, which makes a failed op an error that
 * TRY hands up to the caller. Baking first draws the terrain to see whether anything would land on
 * the canvas, then runs the op and activates the layer it reports. Pictures need no op: they
 * render the terrain to palette indices and convert those to RGBA bytes.
 */
#include "editor/state/terrain/terrain_actions.h"

#include <algorithm>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/core/values/file_naming.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/action_ops.h"
#include "editor/state/layers/layer_actions.h"

namespace dad {
namespace {

Result<OpResult> run(TerrainStateView state, const Json& op) {
  OpResult result = state.runOp(op);
  if (!result.ok) return fail(result.error);
  return result;
}

bool drawsOnCanvas(const Document& doc, const Terrain& terrain, const std::string& frameId) {
  // Renders an area of the canvas's size from the terrain's top-left corner; a single index other
  // than 0 is enough.
  const Pixels onCanvas = renderTerrainRegion(doc, terrain, frameId, doc.width, doc.height);
  return std::ranges::any_of(onCanvas, [](std::uint8_t index) { return index != 0; });
}

}  // namespace

Result<std::string> createTerrain(TerrainStateView state, const TerrainForm& form) {
  const OpResult result = TRY(run(state, addTerrainOp(form)));
  // An op that succeeds but reports no id is still a failure here, as there is nothing to answer.
  auto id = createdId(result, "terrainId");
  if (!id) return fail("addTerrain answered no terrain");
  return *id;
}

Result<> applyTerrainForm(TerrainStateView state, const std::string& terrainId, const TerrainForm& form) {
  TRY(run(state, setTerrainOp(terrainId, form)));
  return {};
}

Result<> paintTerrain(TerrainStateView state, const std::string& terrainId, const TerrainPaintRequest& request) {
  TRY(run(state, paintTerrainOp(terrainId, request)));
  return {};
}

Result<std::optional<std::string>> bakeTerrain(TerrainStateView state, const std::string& terrainId) {
  const Document& doc = state.doc();
  const Terrain* terrain = terrainById(doc, terrainId);
  // Copied now, because the op may change the document that the terrain pointer looks into. An
  // unknown id skips the drawing check below and is left for the op to judge.
  const std::string name = terrain ? terrain->name : std::string();
  // The op would add an empty layer: the cells painted lie off the canvas, or draw nothing.
  if (terrain && !drawsOnCanvas(doc, *terrain, state.activeFrameId())) return std::optional<std::string>();
  const OpResult result =
      TRY(run(state, Json{{"op", "bakeTerrain"}, {"terrainId", terrainId}, {"frameId", state.activeFrameId()}}));
  if (auto layerId = createdId(result, "layerId")) setActiveLayer(state.layerActions(), *layerId);
  return std::optional<std::string>(name);
}

Result<> deleteTerrain(TerrainStateView state, const std::string& terrainId) {
  TRY(run(state, Json{{"op", "deleteTerrain"}, {"terrainId", terrainId}}));
  return {};
}

TerrainPicture terrainPicture(const Document& doc, const Terrain& terrain, const std::string& frameId,
                              int maxSide) {
  const TerrainSize size = terrainPixelSize(terrain);
  TerrainPicture out;
  if (size.width <= 0 || size.height <= 0) return out;
  // Each side is limited on its own, so this crops and does not scale: with maxSide 512, a 1024 x
  // 300 terrain gives a 512 x 300 picture.
  const bool cut = maxSide > 0 && (size.width > maxSide || size.height > maxSide);
  out.width = static_cast<int>(cut ? std::min<std::int64_t>(size.width, maxSide) : size.width);
  out.height = static_cast<int>(cut ? std::min<std::int64_t>(size.height, maxSide) : size.height);
  const Pixels indices =
      cut ? renderTerrainRegion(doc, terrain, frameId, out.width, out.height) : renderTerrain(doc, terrain, frameId);
  // The loop below trusts one index per pixel, so a render of another size gives an empty picture.
  if (indices.size() != static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height)) return {};
  const std::vector<Color> colors =
      doc.palette ? effectivePaletteColors(*doc.palette, activeVariant(*doc.palette)) : std::vector<Color>{};
  // Starting from zeros leaves every pixel the loop skips transparent: index 0, indices past the
  // palette's end, and the whole picture when there is no palette.
  out.rgba.assign(indices.size() * 4, 0);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const int index = indices[i];
    if (index == 0 || index >= static_cast<int>(colors.size())) continue;
    const Rgba c = unpackRgba(colors[static_cast<std::size_t>(index)]);
    out.rgba[i * 4] = static_cast<std::uint8_t>(c.r);
    out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(c.g);
    out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(c.b);
    out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(c.a);
  }
  return out;
}

std::string terrainPngName(const Terrain& terrain) { return sanitizeFileName(terrain.name) + ".png"; }

}  // namespace dad
