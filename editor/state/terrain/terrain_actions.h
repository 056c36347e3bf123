#pragma once
// The terrain actions of the window: each runs one terrain op on the editing state (one
// undo step) and answers the op's English failure, which the frame translates. The PNG
// of a terrain is made here too, from the document's effective palette.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/result.h"
#include "editor/state/terrain/terrain_dialog_rules.h"
#include "editor/state/terrain/terrain_state_view.h"
#include "editor/state/terrain/terrain_view_rules.h"

namespace dad {

// The new terrain's id.
Result<std::string> createTerrain(TerrainStateView state, const TerrainForm& form);
Result<> applyTerrainForm(TerrainStateView state, const std::string& terrainId, const TerrainForm& form);
Result<> paintTerrain(TerrainStateView state, const std::string& terrainId, const TerrainPaintRequest& request);
// Bakes the terrain at the active frame; the new layer becomes the active one. Answers
// the terrain's name, or nothing when no drawn pixel of it falls on the canvas, in
// which case no layer is made.
Result<std::optional<std::string>> bakeTerrain(TerrainStateView state, const std::string& terrainId);
Result<> deleteTerrain(TerrainStateView state, const std::string& terrainId);

struct TerrainPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
// The assembled terrain at the frame in the palette's colours, index 0 transparent;
// with maxSide above 0 only its top-left part up to that size, for views of huge grids.
TerrainPicture terrainPicture(const Document& doc, const Terrain& terrain, const std::string& frameId,
                              int maxSide = 0);
// "{name}.png", characters a file name cannot hold replaced.
std::string terrainPngName(const Terrain& terrain);

}  // namespace dad
