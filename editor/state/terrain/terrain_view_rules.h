#pragma once
// The terrain view window's rules without a window: its tools and the remembered
// joining choice, the cells a pointer stroke crosses, the paint requests that become
// one paintTerrain op each, where the window opens and how wide it is, the frame it
// shows and its footer's texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/terrain.h"
#include "editor/core/values/json.h"
#include "editor/host/key_value_store.h"

namespace dad {

enum class TerrainTool { Pen, Eraser, Rect, Bucket };

inline constexpr std::string_view kTerrainPaintModeKey = "dadoderov:terrainPaintMode";

// Anything stored but "path" reads as connect.
TerrainPaintMode readTerrainPaintMode(const KeyValueStore& store);
void storeTerrainPaintMode(KeyValueStore& store, TerrainPaintMode mode);
const char* terrainPaintModeName(TerrainPaintMode mode);
// Only the pen and the rectangle join cells by the chosen mode.
bool terrainToolJoins(TerrainTool tool);

struct TerrainCellPos {
  int x = 0;
  int y = 0;
  friend bool operator==(const TerrainCellPos&, const TerrainCellPos&) = default;
};

// The cell under a point of the picture (zoom screen px per terrain pixel), or nothing
// outside the grid.
std::optional<TerrainCellPos> terrainCellAt(const Terrain& terrain, double px, double py, double zoom);
// The cells of a line from a to b, both ends included, in order.
std::vector<TerrainCellPos> terrainCellLine(TerrainCellPos a, TerrainCellPos b);

// The cells a pen or eraser stroke crossed, each once, in order. A pointer outside the
// grid adds nothing; coming back in joins the last cell inside to the new one.
class TerrainStroke {
 public:
  TerrainStroke(int cols, int rows) : cols_(cols), rows_(rows) {}
  // The pointer's cell, which may lie outside the grid; whether the stroke grew.
  bool add(int x, int y);
  const std::vector<TerrainCellPos>& cells() const { return cells_; }
  // Row-by-row indices, as paintTerrainCells takes them.
  std::vector<int> indices() const;

 private:
  bool take(TerrainCellPos c);
  int cols_;
  int rows_;
  std::optional<TerrainCellPos> last_;
  std::vector<TerrainCellPos> cells_;
};

struct TerrainRect {
  int x = 0;
  int y = 0;
  int w = 1;
  int h = 1;
  friend bool operator==(const TerrainRect&, const TerrainRect&) = default;
};
// The rectangle spanned by two cells, either corner first.
TerrainRect terrainRectBetween(TerrainCellPos a, TerrainCellPos b);
// A cell kept within the grid (for the far corner of a rectangle drag).
TerrainCellPos clampTerrainCell(const Terrain& terrain, int x, int y);

// {cells, on, mode?}, {rect, on, mode} or {fill, on}.
struct TerrainPaintRequest {
  std::vector<TerrainCellPos> cells;
  std::optional<TerrainRect> rect;
  std::optional<TerrainCellPos> fill;
  bool on = true;
  std::optional<TerrainPaintMode> mode;
};
TerrainPaintRequest strokeRequest(const TerrainStroke& stroke, TerrainTool tool, TerrainPaintMode mode);
TerrainPaintRequest rectRequest(TerrainRect rect, TerrainPaintMode mode);
TerrainPaintRequest fillRequest(TerrainCellPos cell);
Json paintTerrainOp(const std::string& terrainId, const TerrainPaintRequest& request);
// The cells as they look while the stroke runs: the stroke painted over the terrain's.
Pixels strokePreviewCells(const Terrain& terrain, const TerrainStroke& stroke, TerrainTool tool,
                          TerrainPaintMode mode);

// ---- the window ----------------------------------------------------------------------

inline constexpr double kMaxTerrainFloatZoom = 8;

// max(168, terrain width x zoom + 2).
double terrainWindowWidth(const Terrain& terrain, double zoom);
struct TerrainWindowPlace {
  double x = 0;
  double y = 16;
  double zoom = 1;
};
// A new view: previewZoomFor the terrain's size, at the stage's right, 16 down.
TerrainWindowPlace terrainWindowPlace(const Terrain& terrain, double stageW);
// The active frame when the view's tab is active and has it, else the first frame.
std::string terrainViewFrame(const Document& doc, bool activeTab, const std::string& activeFrameId);
// The cell size in device pixels at which cell borders are drawn.
bool terrainCellBordersShown(const Terrain& terrain, double zoom, double dpr);

struct TerrainFooterText {
  std::vector<std::string> info;  // cols, rows, tile
  std::vector<std::string> base;  // layer name ("?" when it is gone), x, y
  std::string baseTitle;          // the layer's id
};
TerrainFooterText terrainFooterText(const Document& doc, const Terrain& terrain);

// Where the canvas marks the base block of a terrain whose view is open.
struct TerrainBaseMark {
  int tile = 0;
  int baseX = 0;
  int baseY = 0;
  friend bool operator==(const TerrainBaseMark&, const TerrainBaseMark&) = default;
};

const Terrain* terrainById(const Document& doc, const std::string& terrainId);

}  // namespace dad
