#pragma once
// The terrain dialog's rules without a window: the form's first values, what its typed
// fields read as, the warnings that never block, and the op the form becomes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "editor/core/model/terrain.h"
#include "editor/core/values/json.h"

namespace dad {

enum class TerrainDialogMode { Open, Create, Edit };

struct TerrainForm {
  std::string name;
  int tile = 16;
  std::string baseLayerId;  // "" when the document has no image layer
  int baseX = 0;
  int baseY = 0;
  int cols = 16;
  int rows = 16;
  friend bool operator==(const TerrainForm&, const TerrainForm&) = default;
};

inline constexpr int kTerrainMinTile = 4;
inline constexpr int kTerrainMaxTile = 96;

// "Terrain {n}", n = terrain count + 1.
std::string defaultTerrainName(const Document& doc);
// The terrain's own values when editing one, else from the first 2:3 slice with an
// even half width, the active layer when it is an image layer, a 16 x 16 grid.
TerrainForm initialTerrainForm(const Document& doc, const std::string& activeLayerId, const Terrain* editing);
// Only image layers can hold a base block; in the document's order.
std::vector<LayerP> terrainBaseLayers(const Document& doc);

// What the position fields keep of typed text (digits and "-") and read it as:
// the rounded number, 0 when it is not one.
std::string keepPositionText(std::string_view typed);
int basePositionValue(std::string_view text);
// The grid fields keep digits; 1..256, 16 when not a number or 0.
std::string keepGridText(std::string_view typed);
int gridCountValue(std::string_view text);

enum class TerrainFormWarning { None, OffCanvas, NoPixels };
// The block (x, y, 2t, 3t) off the canvas first, then a base layer with no pixel there.
TerrainFormWarning terrainFormWarning(const TerrainForm& form, int canvasW, int canvasH, bool hasPixels);
// Whether the layer's cel at the frame has a pixel other than 0 in the 2t x 3t block
// from (x, y), clipped to the canvas.
bool hasBasePixels(const Document& doc, const std::string& layerId, const std::string& frameId, int x, int y,
                   int tile);

// The form as it is handed on: the name trimmed, or the default when blank.
TerrainForm submittedTerrainForm(TerrainForm form, const std::string& defaultName);
// addTerrain with the form, or setTerrain of the terrain with it.
Json addTerrainOp(const TerrainForm& form);
Json setTerrainOp(const std::string& terrainId, const TerrainForm& form);

}  // namespace dad
