#pragma once
// Terrains: grids of on/off cells with per-side cuts, drawn by assembling each on-cell
// from quadrants of a 2 x 3 tile base block on one image layer of the document.
//
// Cell byte: bit 0 (1) on; cuts towards up 2, right 4, down 8, left 16. A cut is kept
// on both sides of a pair. All functions here are pure: they never change their inputs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

// Neighbour bits of a tile mask.
inline constexpr int kMaskTl = 1;
inline constexpr int kMaskT = 2;
inline constexpr int kMaskTr = 4;
inline constexpr int kMaskL = 8;
inline constexpr int kMaskR = 16;
inline constexpr int kMaskBl = 32;
inline constexpr int kMaskB = 64;
inline constexpr int kMaskBr = 128;

inline constexpr std::uint8_t kTerrainOn = 1;
inline constexpr int kTerrainMaxGrid = 256;

// The base of a terrain as given by a caller: JSON values, so that values of the wrong
// type can be reported as they were written. A discarded value stands for "absent".
struct TerrainBaseInput {
  Json tile = Json(Json::value_t::discarded);
  Json baseLayerId = Json(Json::value_t::discarded);
  Json baseX = Json(Json::value_t::discarded);
  Json baseY = Json(Json::value_t::discarded);
};

TerrainBaseInput terrainBaseInput(const Terrain& terrain);

// An error text, or nothing when the base is usable. Does not look at the canvas.
std::optional<std::string> validateTerrainBase(const Document& doc, const TerrainBaseInput& base);
// cols, then rows: integers 1..256.
std::optional<std::string> validateTerrainGrid(const Json& cols, const Json& rows);
// The base check, then whether the whole 2t x 3t block lies on the canvas.
std::optional<std::string> validateTerrainPlacement(const Document& doc, const Terrain& terrain);

struct TerrainSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
TerrainSize terrainPixelSize(const Terrain& terrain);
bool isTerrainCellOn(std::uint8_t cell);
int countTerrainCells(const Pixels& cells);
int countTerrainCells(const Pixels* cells);

// ---- cells ------------------------------------------------------------------------

struct TerrainDirection {
  int dx = 0;
  int dy = 0;
  std::uint8_t cut = 0;   // this cell's cut bit towards the neighbour
  std::uint8_t back = 0;  // the neighbour's bit towards this cell
};
// up, right, down, left.
extern const TerrainDirection terrainDirections[4];

enum class TerrainPaintMode { Connect, Path };

// New cells with the indices painted on or off; indices outside the grid are ignored
// and repeated ones count once, in first-occurrence order.
Pixels paintTerrainCells(const Pixels& cells, int cols, int rows, const std::vector<int>& indices,
                         bool on, TerrainPaintMode mode = TerrainPaintMode::Connect);

struct TerrainGrid {
  int cols = 0;
  int rows = 0;
};
// A new grid with the overlapping top-left region copied; all zero when the old cells
// do not have the old size.
Pixels resizeTerrainCells(const Pixels& cells, TerrainGrid from, TerrainGrid to);

// Whether (x, y) joins its neighbour in direction d (index into terrainDirections).
bool terrainLinked(const Pixels& cells, int cols, int rows, int x, int y, int direction);
// The neighbour mask of a cell: its joined sides, and the corners closed all around.
int terrainCellMask(const Pixels& cells, int cols, int rows, int x, int y);

struct TerrainCut {
  int x = 0;
  int y = 0;
  int cut = 0;  // bits 1..4 of the cell byte
  friend bool operator==(const TerrainCut&, const TerrainCut&) = default;
};
// On-cells carrying any cut, row by row.
std::vector<TerrainCut> terrainCutEdges(const Pixels& cells, int cols, int rows);

// ---- quadrants and rendering ---------------------------------------------------------

enum class Quadrant { Tl, Tr, Bl, Br };
enum class QuadrantKind { Fill, Inner, EdgeV, EdgeH, Outer };

const char* quadrantKindName(QuadrantKind kind);
// The mask with corners kept only where both adjoining edges are set (low 8 bits).
int canonicalBlobMask(int mask);
QuadrantKind quadrantKind(int mask, Quadrant quadrant);

struct TerrainPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TerrainPoint&, const TerrainPoint&) = default;
};
// The base cell (in tiles from the block's corner) a quadrant of that kind copies.
TerrainPoint quadrantSourceCell(Quadrant quadrant, QuadrantKind kind);
// The canvas pixel of the top-left of the tile/2 square a quadrant copies.
TerrainPoint terrainQuadrantSource(const Terrain& terrain, int mask, Quadrant quadrant);

// The terrain image at a frame, terrainPixelSize large; all 0 for an invalid terrain.
Pixels renderTerrain(const Document& doc, const Terrain& terrain, const std::string& frameId);
// The top-left width x height region of the same image (pixels beyond the terrain 0),
// so callers that need only part of a large terrain never hold all of it.
Pixels renderTerrainRegion(const Document& doc, const Terrain& terrain, const std::string& frameId,
                           int width, int height);

}  // namespace dad
