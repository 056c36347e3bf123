/*
 * Turns positions in a terrain view into cells and collects them into a stroke, rectangle or fill
 * request, which paintTerrainOp writes as a single op. A stroke joins each new cell to the
 * previous one by a line and keeps no cell twice; strokePreviewCells computes the painted cells
 * from that same stroke without running an op. The remaining functions store the paint mode and
 * work out the view's window size, place, frame and labels.
 */
#include "editor/state/terrain/terrain_view_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/state/canvas/float_list.h"

namespace dad {

TerrainPaintMode readTerrainPaintMode(const KeyValueStore& store) {
  const auto stored = readStored(store, kTerrainPaintModeKey);
  // A missing or unknown text reads as Connect.
  return stored && *stored == "path" ? TerrainPaintMode::Path : TerrainPaintMode::Connect;
}

void storeTerrainPaintMode(KeyValueStore& store, TerrainPaintMode mode) {
  writeStored(store, kTerrainPaintModeKey, terrainPaintModeName(mode));
}

const char* terrainPaintModeName(TerrainPaintMode mode) {
  return mode == TerrainPaintMode::Path ? "path" : "connect";
}

bool terrainToolJoins(TerrainTool tool) { return tool == TerrainTool::Pen || tool == TerrainTool::Rect; }

std::optional<TerrainCellPos> terrainCellAt(const Terrain& terrain, double px, double py, double zoom) {
  // Tile 16 at zoom 2 makes a cell 32 wide, so px 70 falls in column 2.
  const double cell = terrain.tile * zoom;
  if (cell <= 0 || px < 0 || py < 0) return std::nullopt;
  const double x = std::floor(px / cell), y = std::floor(py / cell);
  // Compared before the casts, so a far-off position never reaches int.
  if (x >= terrain.cols || y >= terrain.rows) return std::nullopt;
  return TerrainCellPos{static_cast<int>(x), static_cast<int>(y)};
}

// Bresenham's line with both ends included. Both ifs can hold in one pass, which makes a diagonal
// step: (0,0) to (3,1) gives (0,0), (1,0), (2,1), (3,1).
std::vector<TerrainCellPos> terrainCellLine(TerrainCellPos a, TerrainCellPos b) {
  std::vector<TerrainCellPos> out;
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  TerrainCellPos c = a;
  for (;;) {
    out.push_back(c);
    if (c == b) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      c.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      c.y += sy;
    }
  }
  return out;
}

bool TerrainStroke::take(TerrainCellPos c) {
  // A linear search lets the list keep the order of drawing while holding each cell once.
  if (std::find(cells_.begin(), cells_.end(), c) != cells_.end()) return false;
  cells_.push_back(c);
  return true;
}

bool TerrainStroke::add(int x, int y) {
  // A cell off the grid leaves last_ alone, so the next cell inside is joined to the last one that
  // was inside.
  if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return false;
  const TerrainCellPos c{x, y};
  // In the loop below take must stand left of the ||; the other way round, the first new cell
  // would stop the rest of the line from being taken.
  bool grew = false;
  if (!last_) grew = take(c);
  else
    for (const TerrainCellPos& step : terrainCellLine(*last_, c)) grew = take(step) || grew;
  // Moves on even when no cell was new, so the next line starts at the latest position.
  last_ = c;
  return grew;
}

std::vector<int> TerrainStroke::indices() const {
  std::vector<int> out;
  out.reserve(cells_.size());
  // Row by row: cell (2, 3) in a grid of 10 columns is index 32.
  for (const TerrainCellPos& c : cells_) out.push_back(c.y * cols_ + c.x);
  return out;
}

TerrainRect terrainRectBetween(TerrainCellPos a, TerrainCellPos b) {
  // Both corners belong to the rectangle, hence the + 1: (5,2) and (3,2) give x 3, y 2, width 3,
  // height 1.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1};
}

TerrainCellPos clampTerrainCell(const Terrain& terrain, int x, int y) {
  // The inner max keeps the upper bound from falling below 0 on an empty grid, which std::clamp
  // does not allow.
  return {std::clamp(x, 0, std::max(0, terrain.cols - 1)), std::clamp(y, 0, std::max(0, terrain.rows - 1))};
}

TerrainPaintRequest strokeRequest(const TerrainStroke& stroke, TerrainTool tool, TerrainPaintMode mode) {
  TerrainPaintRequest r;
  r.cells = stroke.cells();
  r.on = tool != TerrainTool::Eraser;
  // For other tools the mode stays unset, and paintTerrainOp then leaves it out of the op.
  if (tool == TerrainTool::Pen) r.mode = mode;
  return r;
}

TerrainPaintRequest rectRequest(TerrainRect rect, TerrainPaintMode mode) {
  TerrainPaintRequest r;
  r.rect = rect;
  r.mode = mode;
  return r;
}

TerrainPaintRequest fillRequest(TerrainCellPos cell) {
  TerrainPaintRequest r;
  r.fill = cell;
  return r;
}

Json paintTerrainOp(const std::string& terrainId, const TerrainPaintRequest& request) {
  Json op = {{"op", "paintTerrain"}, {"terrainId", terrainId}};
  // A rectangle wins over a fill, and cells are written only when both are absent, so an empty
  // stroke gives an empty array.
  if (request.rect) {
    op["rect"] = {{"x", request.rect->x}, {"y", request.rect->y}, {"w", request.rect->w}, {"h", request.rect->h}};
  } else if (request.fill) {
    op["fill"] = {{"x", request.fill->x}, {"y", request.fill->y}};
  } else {
    Json cells = Json::array();
    for (const TerrainCellPos& c : request.cells) cells.push_back({{"x", c.x}, {"y", c.y}});
    op["cells"] = std::move(cells);
  }
  op["on"] = request.on;
  if (request.mode) op["mode"] = terrainPaintModeName(*request.mode);
  return op;
}

Pixels strokePreviewCells(const Terrain& terrain, const TerrainStroke& stroke, TerrainTool tool,
                          TerrainPaintMode mode) {
  // The on flag and the pen's mode follow strokeRequest, so preview and op agree on them; a mode
  // is required here, so other tools pass Connect.
  const bool on = tool != TerrainTool::Eraser;
  return paintTerrainCells(terrain.cells, terrain.cols, terrain.rows, stroke.indices(), on,
                           tool == TerrainTool::Pen ? mode : TerrainPaintMode::Connect);
}

double terrainWindowWidth(const Terrain& terrain, double zoom) {
  return std::max(168.0, static_cast<double>(terrainPixelSize(terrain).width) * zoom + 2);
}

TerrainWindowPlace terrainWindowPlace(const Terrain& terrain, double stageW) {
  const TerrainSize size = terrainPixelSize(terrain);
  // Caps the 64-bit sides before narrowing, so a huge terrain cannot wrap to a negative int.
  const auto clampSide = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, 1 << 30)); };
  TerrainWindowPlace place;
  place.zoom = previewZoomFor(clampSide(size.width), clampSide(size.height));
  // Leaves 24 free at the right: a stage of 800 and a terrain 256 wide at zoom 2 give x = 264. A
  // terrain too wide for that starts at 0.
  place.x = std::max(0.0, stageW - static_cast<double>(size.width) * place.zoom - 24);
  place.y = 16;
  return place;
}

std::string terrainViewFrame(const Document& doc, bool activeTab, const std::string& activeFrameId) {
  // The active frame counts only if this document has it; otherwise the first frame is used, or an
  // empty id when there are none.
  if (activeTab && findFrame(doc, activeFrameId)) return activeFrameId;
  return doc.frames.empty() ? std::string() : doc.frames.front()->id;
}

bool terrainCellBordersShown(const Terrain& terrain, double zoom, double dpr) {
  // Measured in device pixels: tile 4 at zoom 0.5 shows borders at dpr 2 but not at dpr 1.
  return terrain.tile * zoom * dpr >= 4;
}

TerrainFooterText terrainFooterText(const Document& doc, const Terrain& terrain) {
  TerrainFooterText out;
  out.info = {std::to_string(terrain.cols), std::to_string(terrain.rows), std::to_string(terrain.tile)};
  // A base layer that no longer exists is shown as "?", while baseTitle still carries its id.
  const LayerP layer = findLayer(doc, terrain.baseLayerId);
  out.base = {layer ? layer->name : std::string("?"), std::to_string(terrain.baseX), std::to_string(terrain.baseY)};
  out.baseTitle = terrain.baseLayerId;
  return out;
}

// The pointer looks into the document's own list, so it must not be kept across a change to the
// terrains.
const Terrain* terrainById(const Document& doc, const std::string& terrainId) {
  for (const Terrain& t : doc.terrains)
    if (t.id == terrainId) return &t;
  return nullptr;
}

}  // namespace dad
