/*
 * Works out the terrain dialog's values from the document and the typed text, changing neither. A
 * form starts from the edited terrain or a fitting slice, the typed texts are filtered and read
 * back as clamped numbers, and the finished form becomes the JSON of an add or a set op. The pixel
 * check and the warning are separate calls: the caller passes the result of the first into the
 * second.
 */
#include "editor/state/terrain/terrain_dialog_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

bool isImageLayer(const LayerP& layer) { return layer && layer->kind == LayerKind::Image; }

// Number(text) for text made only of digits and "-": NaN unless it is an optional
// minus and digits; the empty text is 0.
std::optional<double> terrainNumberOf(std::string_view text) {
  if (text.empty()) return 0.0;
  std::size_t at = text[0] == '-' ? 1 : 0;
  // A lone minus has no digits, so it is not a number.
  if (at == text.size()) return std::nullopt;
  for (std::size_t i = at; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  return std::stod(std::string(text));
}

std::string keepChars(std::string_view typed, bool minus) {
  std::string out;
  for (const char c : typed)
    if (std::isdigit(static_cast<unsigned char>(c)) || (minus && c == '-')) out += c;
  return out;
}

int clampedInt(double value, double lo, double hi) { return static_cast<int>(std::clamp(value, lo, hi)); }

}  // namespace

std::string defaultTerrainName(const Document& doc) {
  return "Terrain " + std::to_string(doc.terrains.size() + 1);
}

std::vector<LayerP> terrainBaseLayers(const Document& doc) {
  std::vector<LayerP> out;
  for (const LayerP& layer : doc.layers)
    if (isImageLayer(layer)) out.push_back(layer);
  return out;
}

TerrainForm initialTerrainForm(const Document& doc, const std::string& activeLayerId, const Terrain* editing) {
  TerrainForm form;
  if (editing) {
    form = {editing->name, editing->tile, editing->baseLayerId, editing->baseX, editing->baseY, editing->cols,
            editing->rows};
  } else {
    form.name = defaultTerrainName(doc);
    for (const Slice& s : doc.slices) {
      // Cross-multiplying tests the 2:3 shape without rounding. A 32 x 48 slice passes (96 = 96)
      // and gives tile 16; a 10 x 15 one has the ratio but an odd half width of 5, so it is passed
      // over.
      if (s.w * 3 != s.h * 2 || (s.w / 2) % 2 != 0 || s.w % 2 != 0) continue;
      form.tile = s.w / 2;
      form.baseX = s.x;
      form.baseY = s.y;
      break;
    }
  }
  // Covers all three sources of the tile: a 4 x 6 slice gives 2, which is raised to 4, and an
  // edited terrain's tile is held to the same range.
  form.tile = std::clamp(form.tile, kTerrainMinTile, kTerrainMaxTile);
  const auto usable = [&doc](const std::string& id) { return !id.empty() && isImageLayer(findLayer(doc, id)); };
  // True for a new form, whose layer is still empty, and for an edited terrain whose layer is gone
  // or is not an image. The active layer is tried first, then the first image layer, else the id
  // stays empty.
  if (!usable(form.baseLayerId)) {
    const auto layers = terrainBaseLayers(doc);
    form.baseLayerId = usable(activeLayerId) ? activeLayerId : layers.empty() ? std::string() : layers.front()->id;
  }
  return form;
}

std::string keepPositionText(std::string_view typed) { return keepChars(typed, true); }
std::string keepGridText(std::string_view typed) { return keepChars(typed, false); }

int basePositionValue(std::string_view text) {
  const auto n = terrainNumberOf(text);
  if (!n) return 0;
  // Far beyond any canvas; kept in int's range.
  return clampedInt(jsRound(*n), -1e9, 1e9);
}

int gridCountValue(std::string_view text) {
  // Filtering again drops any minus, so "-12" reads as 12; text without digits becomes empty,
  // reads as 0 and gives 16.
  const auto n = terrainNumberOf(keepGridText(text));
  if (!n || *n == 0) return 16;
  return clampedInt(jsRound(*n), 1, kTerrainMaxGrid);
}

TerrainFormWarning terrainFormWarning(const TerrainForm& form, int canvasW, int canvasH, bool hasPixels) {
  // The wide type keeps the sums below from overflowing int. With tile 16 at (10, 0) the canvas
  // must be at least 42 wide and 48 high.
  const long long t = form.tile;
  const bool fits = form.baseX >= 0 && form.baseY >= 0 && form.baseX + 2 * t <= canvasW && form.baseY + 3 * t <= canvasH;
  if (!fits) return TerrainFormWarning::OffCanvas;
  // Without a base layer there is nothing to look for, so the pixel warning is left out.
  if (!form.baseLayerId.empty() && !hasPixels) return TerrainFormWarning::NoPixels;
  return TerrainFormWarning::None;
}

bool hasBasePixels(const Document& doc, const std::string& layerId, const std::string& frameId, int x, int y,
                   int tile) {
  const CelP cel = getCel(doc, layerId, frameId);
  if (!cel || !cel->pixels || tile <= 0) return false;
  // The block is cut to the canvas, end excluded: x = -8 with tile 16 scans columns 0 to 23. A
  // block wholly outside leaves an empty range and answers false.
  const long long x0 = std::max(0, x), y0 = std::max(0, y);
  const long long x1 = std::min<long long>(doc.width, static_cast<long long>(x) + 2LL * tile);
  const long long y1 = std::min<long long>(doc.height, static_cast<long long>(y) + 3LL * tile);
  const Pixels& px = *cel->pixels;
  for (long long row = y0; row < y1; ++row)
    for (long long col = x0; col < x1; ++col) {
      const auto at = static_cast<std::size_t>(row * doc.width + col);
      // The size check guards against a pixel buffer shorter than the canvas.
      if (at < px.size() && px[at] != 0) return true;
    }
  return false;
}

TerrainForm submittedTerrainForm(TerrainForm form, const std::string& defaultName) {
  form.name = jsTrim(form.name);
  if (form.name.empty()) form.name = defaultName;
  return form;
}

namespace {

// Shared by both ops so they carry the same fields. All of them are written, so a set op also
// sends the values the user left unchanged.
void putShape(Json& op, const TerrainForm& form) {
  op["name"] = form.name;
  op["tile"] = form.tile;
  op["baseLayerId"] = form.baseLayerId;
  op["baseX"] = form.baseX;
  op["baseY"] = form.baseY;
  op["cols"] = form.cols;
  op["rows"] = form.rows;
}

}  // namespace

Json addTerrainOp(const TerrainForm& form) {
  Json op = {{"op", "addTerrain"}};
  putShape(op, form);
  return op;
}

Json setTerrainOp(const std::string& terrainId, const TerrainForm& form) {
  Json op = {{"op", "setTerrain"}, {"terrainId", terrainId}};
  putShape(op, form);
  return op;
}

}  // namespace dad
