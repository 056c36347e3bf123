/*
 * Checks, edits and draws terrains, which are grids of on/off cells rendered from a small block of
 * base tiles. Each cell byte holds an on bit and four cut bits that separate it from a neighbour
 * that is also on. Painting maintains those bits, terrainLinked reads them, and terrainCellMask
 * gathers the links into a mask of sides and corners. Rendering splits each cell into four
 * quadrants, picks a source square for each from the mask and copies it. Validators return an
 * error text, or nullopt when all is well, and drawing goes ahead only after they pass.
 */
#include "editor/core/model/terrain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

using ojson = Json;

std::string jsonOf(const ojson& v) { return jsJsonText(&v); }

// Whole numbers that also fit the int fields of a terrain record.
std::optional<int> intValue(const ojson& v) {
  if (!jsIsInteger(v)) return std::nullopt;
  return toIntChecked(v);
}

bool insideGrid(int cols, int rows, int x, int y) {
  return x >= 0 && y >= 0 && x < cols && y < rows;
}

// Whether the cell array matches the grid it is said to hold.
bool cellsFit(const Pixels& cells, int cols, int rows) {
  return cols > 0 && rows > 0 &&
         cells.size() == static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
}

std::size_t cellIndex(int cols, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x);
}

std::optional<std::string> gridAxisError(const char* axis, const ojson& v) {
  auto n = intValue(v);
  if (n && *n >= 1 && *n <= kTerrainMaxGrid) return std::nullopt;
  return std::string(axis) + " must be an integer 1..256 (got " + jsonOf(v) + ")";
}

// The mask bits of the two sides and the corner that touch a quadrant, and the quadrant's place
// within the tile in half-tile steps.
struct QuadrantInfo {
  int vertical = 0;
  int horizontal = 0;
  int diagonal = 0;
  int dx = 0;
  int dy = 0;
};

// Indexed by the value of Quadrant, so the rows must stay in that enum's order; kSourceCells
// depends on the same order.
constexpr QuadrantInfo kQuadrants[4] = {
    {kMaskT, kMaskL, kMaskTl, 0, 0},
    {kMaskT, kMaskR, kMaskTr, 1, 0},
    {kMaskB, kMaskL, kMaskBl, 0, 1},
    {kMaskB, kMaskR, kMaskBr, 1, 1},
};

// [quadrant][kind], kinds in the order fill, inner, edgeV, edgeH, outer.
constexpr TerrainPoint kSourceCells[4][5] = {
    {{1, 2}, {1, 0}, {0, 2}, {1, 1}, {0, 1}},
    {{0, 2}, {1, 0}, {1, 2}, {0, 1}, {1, 1}},
    {{1, 1}, {1, 0}, {0, 1}, {1, 2}, {0, 2}},
    {{0, 1}, {1, 0}, {1, 1}, {0, 2}, {1, 2}},
};

const QuadrantInfo& quadrantInfo(Quadrant q) { return kQuadrants[static_cast<int>(q)]; }

constexpr Quadrant kAllQuadrants[4] = {Quadrant::Tl, Quadrant::Tr, Quadrant::Bl, Quadrant::Br};

// A corner of the cell mask: its two sides, and the links around it that close it.
struct CornerRule {
  int bit = 0;
  int vertical = 0;    // direction index of the vertical side (up or down)
  int horizontal = 0;  // direction index of the horizontal side (left or right)
};

// Positions in terrainDirections and kSideBits; all three must keep the order up, right, down,
// left.
constexpr int kUp = 0;
constexpr int kRight = 1;
constexpr int kDown = 2;
constexpr int kLeft = 3;
constexpr int kSideBits[4] = {kMaskT, kMaskR, kMaskB, kMaskL};

constexpr CornerRule kCorners[4] = {
    {kMaskTl, kUp, kLeft},
    {kMaskTr, kUp, kRight},
    {kMaskBl, kDown, kLeft},
    {kMaskBr, kDown, kRight},
};

}  // namespace

// Each entry holds a step, the cut bit in the cell itself and the bit for the same border in the
// neighbour. The last is the cut bit of the opposite direction: right has 4 and 16, left has 16
// and 4.
const TerrainDirection terrainDirections[4] = {
    {0, -1, 2, 8},
    {1, 0, 4, 16},
    {0, 1, 8, 2},
    {-1, 0, 16, 4},
};

// ---- validation ----------------------------------------------------------------------

TerrainBaseInput terrainBaseInput(const Terrain& terrain) {
  // Puts a stored terrain into the loosely typed input form, so validateTerrainBase can serve both
  // raw input and finished records.
  TerrainBaseInput base;
  base.tile = terrain.tile;
  base.baseLayerId = terrain.baseLayerId;
  base.baseX = terrain.baseX;
  base.baseY = terrain.baseY;
  return base;
}

std::optional<std::string> validateTerrainBase(const Document& doc, const TerrainBaseInput& base) {
  auto tile = intValue(base.tile);
  if (!tile || *tile < 4) {
    return "the tile size must be an integer >= 4px (got " + jsonOf(base.tile) + ")";
  }
  // Drawing copies squares of half a tile, and an odd size would leave a gap: a tile of 5 has
  // halves of 2, which cover only 4 of its 5 columns.
  if (*tile % 2 != 0) {
    return "the tile size must be even (got " + std::to_string(*tile) +
           "px) \u2014 a quadrant is t/2";
  }
  if (!intValue(base.baseX) || !intValue(base.baseY)) {
    return "the base position must be integers (got " + jsonOf(base.baseX) + ", " +
           jsonOf(base.baseY) + ")";
  }
  LayerP layer = base.baseLayerId.is_string()
                     ? findLayer(doc, base.baseLayerId.get_ref<const std::string&>())
                     : nullptr;
  // An id that is not a string ends up here too, since it leaves the layer null.
  if (!layer) return "unknown base layer: " + jsPlainText(&base.baseLayerId);
  if (layer->kind == LayerKind::Group) {
    return "the base layer must be an image layer: " + layer->name;
  }
  return std::nullopt;
}

std::optional<std::string> validateTerrainGrid(const ojson& cols, const ojson& rows) {
  if (auto e = gridAxisError("cols", cols)) return e;
  return gridAxisError("rows", rows);
}

std::optional<std::string> validateTerrainPlacement(const Document& doc, const Terrain& terrain) {
  if (auto e = validateTerrainBase(doc, terrainBaseInput(terrain))) return e;
  // Widened to 64 bits so that the sums below cannot overflow for large tiles or positions.
  const std::int64_t t = terrain.tile;
  const std::int64_t x = terrain.baseX;
  const std::int64_t y = terrain.baseY;
  // The source cells span two tiles across and three down, so a tile of 16 at (0, 0) needs a
  // canvas of at least 32 x 48. Rendering reads the base without further bounds checks and relies
  // on this one.
  const bool inside = x >= 0 && y >= 0 && x + 2 * t <= doc.width && y + 3 * t <= doc.height;
  if (inside) return std::nullopt;
  return "the " + std::to_string(2 * t) + "x" + std::to_string(3 * t) + " base block at (" +
         std::to_string(x) + ", " + std::to_string(y) + ") is not fully on the canvas";
}

TerrainSize terrainPixelSize(const Terrain& terrain) {
  return {static_cast<std::int64_t>(terrain.cols) * terrain.tile,
          static_cast<std::int64_t>(terrain.rows) * terrain.tile};
}

bool isTerrainCellOn(std::uint8_t cell) { return (cell & kTerrainOn) != 0; }

int countTerrainCells(const Pixels& cells) {
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), isTerrainCellOn));
}

int countTerrainCells(const Pixels* cells) { return cells ? countTerrainCells(*cells) : 0; }

// ---- cells ---------------------------------------------------------------------------

Pixels paintTerrainCells(const Pixels& cells, int cols, int rows, const std::vector<int>& indices,
                         bool on, TerrainPaintMode mode) {
  Pixels out = cells;
  if (!cellsFit(cells, cols, rows)) return out;
  const int count = cols * rows;
  // Has two uses: it drops repeated indices here, and in the main loop it tells whether a
  // neighbour belongs to the same stroke.
  std::vector<bool> painted(static_cast<std::size_t>(count), false);
  std::vector<int> order;
  for (int index : indices) {
    if (index < 0 || index >= count || painted[static_cast<std::size_t>(index)]) continue;
    painted[static_cast<std::size_t>(index)] = true;
    order.push_back(index);
  }
  for (int index : order) {
    const int x = index % cols;
    const int y = index / cols;
    std::uint8_t& cell = out[static_cast<std::size_t>(index)];
    // Turning a cell on keeps its old cut bits for now, and the loop over the directions settles
    // each of them. Turning it off clears them all at once.
    if (on) cell = static_cast<std::uint8_t>(cell | kTerrainOn);
    else cell = 0;
    for (const TerrainDirection& d : terrainDirections) {
      const int nx = x + d.dx;
      const int ny = y + d.dy;
      const bool inGrid = insideGrid(cols, rows, nx, ny);
      std::uint8_t* neighbour = inGrid ? &out[cellIndex(cols, nx, ny)] : nullptr;
      if (!on) {
        // Also removes the neighbour's cut towards this cell, so no cut is left pointing at a cell
        // that is off.
        if (neighbour) *neighbour = static_cast<std::uint8_t>(*neighbour & ~d.back);
        continue;
      }
      // No cut is kept against the grid's edge or an off cell. A neighbour later in the stroke may
      // still be off at this point; on its own turn it finds this cell on and painted, and joins
      // it.
      if (!neighbour || !isTerrainCellOn(*neighbour)) {
        cell = static_cast<std::uint8_t>(cell & ~d.cut);
      } else if (mode == TerrainPaintMode::Connect || painted[cellIndex(cols, nx, ny)]) {
        cell = static_cast<std::uint8_t>(cell & ~d.cut);
        *neighbour = static_cast<std::uint8_t>(*neighbour & ~d.back);
      } else {
        // Outside Connect mode, a cell that was on before the stroke is cut off from it, with both
        // sides marked. Painting cells 0 and 1 of a 3 x 1 grid whose cell 2 is on joins 0 and 1,
        // then sets bit 4 in cell 1 and bit 16 in cell 2.
        cell = static_cast<std::uint8_t>(cell | d.cut);
        *neighbour = static_cast<std::uint8_t>(*neighbour | d.back);
      }
    }
  }
  return out;
}

Pixels resizeTerrainCells(const Pixels& cells, TerrainGrid from, TerrainGrid to) {
  if (to.cols <= 0 || to.rows <= 0) return {};
  Pixels out(static_cast<std::size_t>(to.cols) * static_cast<std::size_t>(to.rows), 0);
  // If the old array does not match its stated grid, nothing is carried over and the new grid is
  // blank.
  if (!cellsFit(cells, from.cols, from.rows)) return out;
  const int w = std::min(from.cols, to.cols);
  const int h = std::min(from.rows, to.rows);
  for (int y = 0; y < h; ++y) {
    // Cells keep their column and row, so the top-left part survives. The row lengths differ,
    // which is why each side needs its own index. Whole bytes are copied, cut bits included.
    for (int x = 0; x < w; ++x) out[cellIndex(to.cols, x, y)] = cells[cellIndex(from.cols, x, y)];
  }
  return out;
}

bool terrainLinked(const Pixels& cells, int cols, int rows, int x, int y, int direction) {
  if (direction < 0 || direction > 3 || !cellsFit(cells, cols, rows)) return false;
  const TerrainDirection& d = terrainDirections[direction];
  if (!insideGrid(cols, rows, x, y) || !insideGrid(cols, rows, x + d.dx, y + d.dy)) return false;
  const std::uint8_t cell = cells[cellIndex(cols, x, y)];
  const std::uint8_t neighbour = cells[cellIndex(cols, x + d.dx, y + d.dy)];
  if (!isTerrainCellOn(cell) || !isTerrainCellOn(neighbour)) return false;
  // Reads only this cell's cut bit, which is enough because painting sets and clears both sides of
  // a border together.
  return (cell & d.cut) == 0;
}

int terrainCellMask(const Pixels& cells, int cols, int rows, int x, int y) {
  bool side[4];
  int mask = 0;
  for (int d = 0; d < 4; ++d) {
    side[d] = terrainLinked(cells, cols, rows, x, y, d);
    if (side[d]) mask |= kSideBits[d];
  }
  for (const CornerRule& c : kCorners) {
    if (!side[c.vertical] || !side[c.horizontal]) continue;
    const TerrainDirection& v = terrainDirections[c.vertical];
    const TerrainDirection& h = terrainDirections[c.horizontal];
    // A corner counts only if the links run all the way round the 2 x 2 block. For the top-left
    // corner, the cell above must link left and the cell to the left must link up; a cut on either
    // border leaves the corner open even when all four cells are on.
    const bool closed = terrainLinked(cells, cols, rows, x + v.dx, y + v.dy, c.horizontal) &&
                        terrainLinked(cells, cols, rows, x + h.dx, y + h.dy, c.vertical);
    if (closed) mask |= c.bit;
  }
  return mask;
}

std::vector<TerrainCut> terrainCutEdges(const Pixels& cells, int cols, int rows) {
  std::vector<TerrainCut> out;
  if (!cellsFit(cells, cols, rows)) return out;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const std::uint8_t cell = cells[cellIndex(cols, x, y)];
      // 0x1E is 2 + 4 + 8 + 16, the cut bits of all four directions. A border marked on both sides
      // is reported twice, once from each cell.
      const int cut = cell & 0x1E;
      if (isTerrainCellOn(cell) && cut != 0) out.push_back({x, y, cut});
    }
  }
  return out;
}

// ---- quadrants and rendering -------------------------------------------------------------

const char* quadrantKindName(QuadrantKind kind) {
  static constexpr const char* kNames[5] = {"fill", "inner", "edgeV", "edgeH", "outer"};
  return kNames[static_cast<int>(kind)];
}

int canonicalBlobMask(int mask) {
  mask &= 0xFF;
  int out = mask & (kMaskT | kMaskL | kMaskR | kMaskB);
  for (const QuadrantInfo& q : kQuadrants) {
    // A corner bit is kept only along with both of its sides, so masks that would draw the same
    // become equal: top plus top-left without left reduces to top alone.
    const bool keep = (mask & q.diagonal) && (mask & q.vertical) && (mask & q.horizontal);
    if (keep) out |= q.diagonal;
  }
  return out;
}

QuadrantKind quadrantKind(int mask, Quadrant quadrant) {
  const int m = canonicalBlobMask(mask);
  const QuadrantInfo& q = quadrantInfo(quadrant);
  const bool v = (m & q.vertical) != 0;
  const bool h = (m & q.horizontal) != 0;
  // For the top-left quadrant, top and left with the corner give Fill, and without it Inner. Top
  // alone gives EdgeV, left alone EdgeH, and neither gives Outer.
  if (v && h) return (m & q.diagonal) ? QuadrantKind::Fill : QuadrantKind::Inner;
  if (v) return QuadrantKind::EdgeV;
  if (h) return QuadrantKind::EdgeH;
  return QuadrantKind::Outer;
}

TerrainPoint quadrantSourceCell(Quadrant quadrant, QuadrantKind kind) {
  return kSourceCells[static_cast<int>(quadrant)][static_cast<int>(kind)];
}

TerrainPoint terrainQuadrantSource(const Terrain& terrain, int mask, Quadrant quadrant) {
  const TerrainPoint cell = quadrantSourceCell(quadrant, quadrantKind(mask, quadrant));
  const QuadrantInfo& q = quadrantInfo(quadrant);
  const int t = terrain.tile;
  const int half = t / 2;
  // The source square sits in the same half of its base tile as the quadrant does in the drawn
  // cell. With tile 16, base (0, 0) and an empty mask, the top-right quadrant is Outer, its source
  // cell is (1, 1), and the square starts at (24, 16).
  return {terrain.baseX + cell.x * t + q.dx * half, terrain.baseY + cell.y * t + q.dy * half};
}

namespace {

// The base layer's cel pixels when the terrain can be drawn at that frame, else null.
const Pixels* terrainSource(const Document& doc, const Terrain& terrain,
                            const std::string& frameId) {
  if (validateTerrainPlacement(doc, terrain)) return nullptr;
  if (!cellsFit(terrain.cells, terrain.cols, terrain.rows)) return nullptr;
  CelP cel = getCel(doc, terrain.baseLayerId, frameId);
  if (!cel || !cel->pixels) return nullptr;
  // copyQuadrant finds source pixels through the document's width, so a buffer of another size
  // would be read at wrong places or past its end.
  if (cel->pixels->size() != pixelCount(doc.width, doc.height)) return nullptr;
  return cel->pixels.get();
}

// Copies one quadrant square of the base into the output, cut to the output's size.
void copyQuadrant(const Pixels& src, int srcWidth, TerrainPoint from, Pixels& out,
                  std::int64_t outWidth, std::int64_t outHeight, std::int64_t toX,
                  std::int64_t toY, int half) {
  // Only the output side is bounded here; the source square must already lie on the canvas, which
  // terrainSource has ensured. Positions only grow, so the first one past the edge ends the loop.
  for (int j = 0; j < half; ++j) {
    const std::int64_t oy = toY + j;
    if (oy >= outHeight) break;
    for (int i = 0; i < half; ++i) {
      const std::int64_t ox = toX + i;
      if (ox >= outWidth) break;
      const std::size_t s = static_cast<std::size_t>(from.y + j) * static_cast<std::size_t>(srcWidth) +
                            static_cast<std::size_t>(from.x + i);
      out[static_cast<std::size_t>(oy * outWidth + ox)] = src[s];
    }
  }
}

Pixels renderTerrainSized(const Document& doc, const Terrain& terrain, const std::string& frameId,
                          std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return {};
  Pixels out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const Pixels* src = terrainSource(doc, terrain, frameId);
  // A terrain that cannot be drawn gives a blank image of the requested size, not an empty buffer.
  // This return must come before the divisions below, because only a validated tile is known not
  // to be 0.
  if (!src) return out;
  const int t = terrain.tile;
  const int half = t / 2;
  // Rounds up so that a partly visible column is still drawn: width 40 with tile 16 gives (40 +
  // 15) / 16 = 3 columns, the last one cut by copyQuadrant.
  const int cols = static_cast<int>(std::min<std::int64_t>(terrain.cols, (width + t - 1) / t));
  const int rows = static_cast<int>(std::min<std::int64_t>(terrain.rows, (height + t - 1) / t));
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      if (!isTerrainCellOn(terrain.cells[cellIndex(terrain.cols, x, y)])) continue;
      // The mask is taken from the whole grid, not just the visible part, so a cell at the edge of
      // a region keeps its links to cells beyond it.
      const int mask = terrainCellMask(terrain.cells, terrain.cols, terrain.rows, x, y);
      for (Quadrant q : kAllQuadrants) {
        const QuadrantInfo& info = quadrantInfo(q);
        const std::int64_t toX = static_cast<std::int64_t>(x) * t + info.dx * half;
        const std::int64_t toY = static_cast<std::int64_t>(y) * t + info.dy * half;
        copyQuadrant(*src, doc.width, terrainQuadrantSource(terrain, mask, q), out, width, height,
                     toX, toY, half);
      }
    }
  }
  return out;
}

}  // namespace

Pixels renderTerrain(const Document& doc, const Terrain& terrain, const std::string& frameId) {
  const TerrainSize size = terrainPixelSize(terrain);
  return renderTerrainSized(doc, terrain, frameId, size.width, size.height);
}

Pixels renderTerrainRegion(const Document& doc, const Terrain& terrain, const std::string& frameId,
                           int width, int height) {
  // Draws from the grid's top-left corner: a region smaller than the terrain crops it, and a
  // larger one leaves the rest at 0.
  return renderTerrainSized(doc, terrain, frameId, width, height);
}

}  // namespace dad
