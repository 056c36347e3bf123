// The terrain ops: add, change, delete and paint the terrains of a document, and bake
// one into a new image layer.
//
// Every executor checks all of its parameters before it changes anything. Changes to
// the terrain list go through one setTerrainsCommand named after the op, which keeps
// copies of the whole list before and after; baking records one addLayerCommand.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/terrain.h"
#include "editor/ops/terrain_ops.h"
#include "editor/ops/run_parsed.h"

namespace dad {

namespace {

// Stands in for cols and rows separately, so an addTerrain that gives only cols 32 makes a 32x16
// grid.
constexpr int kDefaultGrid = 16;

const OpJson* terrainField(const OpJson& record, const char* key) { return opField(record, key); }

// Absent and null both mean "not given".
const OpJson* terrainGiven(const OpJson& record, const char* key) { return opGiven(record, key); }

// A missing field becomes a discarded JSON value, which is distinct from an explicit null, so the
// shape checks receive every field and can still tell the two apart.
OpJson valueOrAbsent(const OpJson* v) {
  return v ? *v : OpJson(OpJson::value_t::discarded);
}


// ---- names and lookup -------------------------------------------------------------------

using NameOrError = std::variant<std::string, OpResult>;

// Callers fetch the name with terrainField rather than terrainGiven, so it does not get the "null
// means not given" treatment of the other optional fields. The fallback is returned untouched,
// without trimming. Uniqueness is not checked; terrains are addressed by id.
NameOrError normalizeTerrainName(const OpJson* value, const std::string& fallback) {
  if (!value) return fallback;
  if (!value->is_string()) {
    return opError("terrain name must be a string, got: " + jsTypeOf(value));
  }
  std::string name = jsTrim(value->get_ref<const std::string&>());
  if (name.empty()) return opError("terrain name must not be empty");
  return name;
}

// Linear search that answers the first match. A missing id, an id that is not a string and an id
// nobody has all give -1, so callers need one test only.
int terrainIndex(const Document& doc, const OpJson* id) {
  if (!id || !id->is_string()) return -1;
  const std::string& text = id->get_ref<const std::string&>();
  for (std::size_t i = 0; i < doc.terrains.size(); ++i) {
    if (doc.terrains[i].id == text) return static_cast<int>(i);
  }
  return -1;
}

using IndexOrError = std::variant<int, OpResult>;

// The answer is a position in doc.terrains, valid only until that list changes. That is why the
// parsers hand the executors an id instead of this index.
IndexOrError findTerrain(const Document& doc, const OpJson& op) {
  const OpJson* id = terrainField(op, "terrainId");
  int index = terrainIndex(doc, id);
  if (index < 0) return opError("unknown terrain: " + jsPlainText(id));
  return index;
}

OpResult terrainResult(std::int64_t changed, const std::string& terrainId) {
  return opSuccess(changed).with("terrainId", terrainId);
}

// The list before the change is read from the document here, so callers must not have altered the
// document yet, and `after` must be the complete new list rather than just the terrain that
// changed.
void replaceTerrains(OpContext& ctx, std::vector<Terrain> after, const char* opName) {
  ctx.apply(setTerrainsCommand(ctx.doc().terrains, std::move(after), opName));
}

// ---- the base and the grid ------------------------------------------------------------------

// The base and grid of a terrain as JSON values, checked together in the op's order.
struct TerrainShape {
  // Kept as raw JSON so that values from the op and values already stored in a terrain can be
  // mixed and then pass through the same checks.
  TerrainBaseInput base;
  OpJson cols;
  OpJson rows;
};

// The grid is looked at only once the base has passed, so an op with both wrong reports the base
// error.
std::optional<std::string> shapeError(const Document& doc, const TerrainShape& shape) {
  if (auto e = validateTerrainBase(doc, shape.base)) return e;
  return validateTerrainGrid(shape.cols, shape.rows);
}

// Only called once the shape has passed its checks.
TerrainShapeValues shapeValues(const TerrainShape& shape) {
  // Each conversion is dereferenced without a test, so calling this on an unchecked shape would
  // read an empty optional. The values are positional and must follow the field order of
  // TerrainShapeValues.
  return {*toIntChecked(shape.base.tile), shape.base.baseLayerId.get<std::string>(),
          *toIntChecked(shape.base.baseX), *toIntChecked(shape.base.baseY),
          *toIntChecked(shape.cols), *toIntChecked(shape.rows)};
}

// Leaves `cells` alone. Whoever changes cols or rows through this must also bring the cells to
// cols * rows entries.
void applyShape(Terrain& terrain, const TerrainShapeValues& shape) {
  terrain.tile = shape.tile;
  terrain.baseLayerId = shape.baseLayerId;
  terrain.baseX = shape.baseX;
  terrain.baseY = shape.baseY;
  terrain.cols = shape.cols;
  terrain.rows = shape.rows;
}

// Wraps the id as a JSON string so the executors share the parsers' lookup and its -1 answer.
int terrainIndexOf(const Document& doc, const std::string& id) {
  const OpJson text = id;
  return terrainIndex(doc, &text);
}

OpResult unknownTerrainId(const std::string& id) { return opError("unknown terrain: " + id); }

// ---- addTerrain, setTerrain, deleteTerrain -----------------------------------------------------

}  // namespace

std::variant<AddTerrainParams, OpResult> parseAddTerrain(const Document& doc, const OpJson& op) {
  TerrainShape shape;
  shape.base.tile = valueOrAbsent(terrainField(op, "tile"));
  shape.base.baseLayerId = valueOrAbsent(terrainField(op, "baseLayerId"));
  shape.base.baseX = valueOrAbsent(terrainField(op, "baseX"));
  shape.base.baseY = valueOrAbsent(terrainField(op, "baseY"));
  const OpJson* cols = terrainGiven(op, "cols");
  const OpJson* rows = terrainGiven(op, "rows");
  shape.cols = cols ? *cols : OpJson(kDefaultGrid);
  shape.rows = rows ? *rows : OpJson(kDefaultGrid);
  // Shape errors take precedence over name errors here; parseSetTerrain checks the name first.
  if (auto e = shapeError(doc, shape)) return opError(*e);
  // Numbered by the current count: with three terrains in the document the next default is
  // "Terrain 4".
  const std::string fallback = "Terrain " + std::to_string(doc.terrains.size() + 1);
  auto name = normalizeTerrainName(terrainField(op, "name"), fallback);
  if (auto* e = std::get_if<OpResult>(&name)) return *e;
  return AddTerrainParams{std::get<std::string>(std::move(name)), shapeValues(shape)};
}

OpResult runAddTerrain(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddTerrain, executeAddTerrain);
}

OpResult executeAddTerrain(OpContext& ctx, const AddTerrainParams& params) {
  const Document& doc = ctx.doc();
  Terrain terrain;
  terrain.id = newId("terrain");
  terrain.name = params.name;
  applyShape(terrain, params.shape);
  // One zeroed cell per grid square. Both factors are widened before multiplying so the product is
  // not computed in int.
  terrain.cells.assign(static_cast<std::size_t>(terrain.cols) * static_cast<std::size_t>(terrain.rows),
                       0);
  std::vector<Terrain> after = doc.terrains;
  // Pushed as a copy because terrain.id is still needed for the result.
  after.push_back(terrain);
  replaceTerrains(ctx, std::move(after), "addTerrain");
  return terrainResult(0, terrain.id);
}

namespace {

// The terrain's own value unless the op gives one (null counts as not given).
OpJson replaced(const OpJson& op, const char* key, OpJson current) {
  const OpJson* v = terrainGiven(op, key);
  return v ? *v : std::move(current);
}

}  // namespace

// Fields the op leaves out are filled from the terrain as it stands, and the merged shape is then
// checked as a whole. Changing only `tile` therefore also rechecks the old base position and grid
// against the new tile size.
std::variant<SetTerrainParams, OpResult> parseSetTerrain(const Document& doc, const OpJson& op) {
  auto found = findTerrain(doc, op);
  if (auto* e = std::get_if<OpResult>(&found)) return *e;
  const int index = std::get<int>(found);
  const Terrain& old = doc.terrains[static_cast<std::size_t>(index)];

  TerrainShape shape;
  shape.base.tile = replaced(op, "tile", old.tile);
  shape.base.baseLayerId = replaced(op, "baseLayerId", old.baseLayerId);
  shape.base.baseX = replaced(op, "baseX", old.baseX);
  shape.base.baseY = replaced(op, "baseY", old.baseY);
  shape.cols = replaced(op, "cols", old.cols);
  shape.rows = replaced(op, "rows", old.rows);
  auto name = normalizeTerrainName(terrainField(op, "name"), old.name);
  if (auto* e = std::get_if<OpResult>(&name)) return *e;
  if (auto e = shapeError(doc, shape)) return opError(*e);
  return SetTerrainParams{old.id, std::get<std::string>(std::move(name)), shapeValues(shape)};
}

OpResult runSetTerrain(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetTerrain, executeSetTerrain);
}

OpResult executeSetTerrain(OpContext& ctx, const SetTerrainParams& params) {
  const Document& doc = ctx.doc();
  // Looked up again because this executor takes an id and can be called without the parser having
  // run on this document.
  const int index = terrainIndexOf(doc, params.terrainId);
  if (index < 0) return unknownTerrainId(params.terrainId);
  const Terrain& old = doc.terrains[static_cast<std::size_t>(index)];
  Terrain next = old;
  next.name = params.name;
  applyShape(next, params.shape);
  // Has to come after applyShape, which sets the new size but not the cells. The old cells are
  // passed with their old dimensions because a flat array does not tell where its rows end.
  if (next.cols != old.cols || next.rows != old.rows) {
    next.cells = resizeTerrainCells(old.cells, {old.cols, old.rows}, {next.cols, next.rows});
  }
  // Compares the whole terrain, so an op that restates the current values succeeds without
  // recording a command.
  if (next == old) return terrainResult(0, old.id);
  std::vector<Terrain> after = doc.terrains;
  after[static_cast<std::size_t>(index)] = std::move(next);
  replaceTerrains(ctx, std::move(after), "setTerrain");
  return terrainResult(0, old.id);
}

OpResult runDeleteTerrain(OpContext& ctx, const OpJson& op) {
  auto found = findTerrain(ctx.doc(), op);
  if (auto* e = std::get_if<OpResult>(&found)) return *e;
  // The id passed on is a reference into the terrain list. That works because the executor reads
  // it only for the lookup and its error message, before the list is replaced.
  return executeDeleteTerrain(ctx, ctx.doc().terrains[static_cast<std::size_t>(std::get<int>(found))].id);
}

OpResult executeDeleteTerrain(OpContext& ctx, const std::string& terrainId) {
  const Document& doc = ctx.doc();
  const int index = terrainIndexOf(doc, terrainId);
  if (index < 0) return unknownTerrainId(terrainId);
  std::vector<Terrain> after = doc.terrains;
  after.erase(after.begin() + index);
  replaceTerrains(ctx, std::move(after), "deleteTerrain");
  // Unlike the other terrain ops, the result carries no terrainId, since the terrain is gone.
  return opSuccess();
}

namespace {

// ---- paintTerrain -------------------------------------------------------------------------------

using CellsOrError = std::variant<std::vector<int>, OpResult>;

// These strings are both the op's field names and the keys paintedCells dispatches on; its last
// branch takes whatever is neither "cells" nor "rect" as a fill.
const char* const kPaintSources[3] = {"cells", "rect", "fill"};

// Takes the raw JSON so the message shows the coordinates as the op gave them, such as (16, 3) on
// a 16x16 grid.
std::string outOfBounds(const OpJson* x, const OpJson* y, const Terrain& t) {
  return "terrain cell out of bounds: (" + jsPlainText(x) + ", " + jsPlainText(y) +
         ") \u2014 the grid is " + std::to_string(t.cols) + "x" + std::to_string(t.rows);
}

// A true answer also means the field exists, which is what lets callers dereference it afterwards
// without a null test.
bool integerField(const OpJson& record, const char* key) {
  const OpJson* v = terrainField(record, key);
  return v && jsIsInteger(*v);
}

// Compares as doubles so that a coordinate too large for int is rejected before anything narrows
// it. The upper bounds are exclusive.
bool onGrid(const Terrain& t, double x, double y) {
  return x >= 0 && y >= 0 && x < t.cols && y < t.rows;
}

// Row by row: on a grid 16 wide, cell (3, 2) is index 2 * 16 + 3 = 35. Callers must have checked
// the bounds first.
int indexOf(const Terrain& t, int x, int y) { return y * t.cols + x; }

// All or nothing: the first malformed or outside cell fails the whole list. Order and duplicates
// are kept as given.
CellsOrError listedCells(const Terrain& t, const OpJson& list) {
  if (!list.is_array() || list.empty()) {
    return opError("paintTerrain cells must be a non-empty array of {x,y}");
  }
  std::vector<int> out;
  for (const OpJson& cell : list) {
    if (!cell.is_object() || !integerField(cell, "x") || !integerField(cell, "y")) {
      return opError("invalid terrain cell: " + jsJsonText(&cell));
    }
    const OpJson* x = terrainField(cell, "x");
    const OpJson* y = terrainField(cell, "y");
    if (!onGrid(t, x->get<double>(), y->get<double>())) return opError(outOfBounds(x, y, t));
    out.push_back(indexOf(t, x->get<int>(), y->get<int>()));
  }
  return out;
}

// A rect is clipped to the grid, whereas a listed cell outside it is an error. On a 16x16 grid, x
// -2, y 14, w 5, h 4 covers columns 0 to 2 and rows 14 to 15, giving indices 224, 225, 226, 240,
// 241, 242.
CellsOrError rectCells(const Terrain& t, const OpJson& rect) {
  for (const char* key : {"x", "y", "w", "h"}) {
    if (!integerField(rect, key)) return opError("invalid terrain rect: " + jsJsonText(&rect));
  }
  // The sums stay in double so x + w cannot overflow int; once clamped to the grid, the edges fit
  // an int again.
  const double x = rect["x"].get<double>();
  const double y = rect["y"].get<double>();
  const double x0 = std::max(0.0, x);
  const double y0 = std::max(0.0, y);
  const double x1 = std::min<double>(t.cols, x + rect["w"].get<double>());
  const double y1 = std::min<double>(t.rows, y + rect["h"].get<double>());
  // A zero or negative width or height also ends here, not only a rect lying wholly outside.
  if (x1 <= x0 || y1 <= y0) {
    return opError("terrain rect does not intersect the grid (" + std::to_string(t.cols) + "x" +
                   std::to_string(t.rows) + ")");
  }
  std::vector<int> out;
  for (int cy = static_cast<int>(y0); cy < static_cast<int>(y1); ++cy) {
    for (int cx = static_cast<int>(x0); cx < static_cast<int>(x1); ++cx) out.push_back(indexOf(t, cx, cy));
  }
  return out;
}

// The 4-connected region of cells sharing the origin's state, in the order a stack
// visits them (right, left, lower, upper neighbours pushed in that order).
std::vector<int> floodRegion(const Terrain& t, int x, int y) {
  // Read once at the origin; the region is every connected cell that agrees with it. Needs the
  // origin on the grid and cols * rows cells, both of which fillCells checks.
  const bool state = isTerrainCellOn(t.cells[static_cast<std::size_t>(indexOf(t, x, y))]);
  std::vector<bool> seen(t.cells.size(), false);
  std::vector<int> out;
  std::vector<std::pair<int, int>> stack{{x, y}};
  constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    stack.pop_back();
    const auto i = static_cast<std::size_t>(indexOf(t, cx, cy));
    // Cells are marked when popped, not when pushed, so one can be waiting on the stack twice. On
    // a uniform 2x2 grid from (0, 0), cell (1, 0) is pushed by the origin and again by (1, 1); the
    // output is 0, 2, 3, 1 and the leftover entry is dropped here.
    if (seen[i]) continue;
    seen[i] = true;
    out.push_back(static_cast<int>(i));
    for (const auto& s : kSteps) {
      const int nx = cx + s[0];
      const int ny = cy + s[1];
      if (!onGrid(t, nx, ny)) continue;
      const auto n = static_cast<std::size_t>(indexOf(t, nx, ny));
      if (!seen[n] && isTerrainCellOn(t.cells[n]) == state) stack.push_back({nx, ny});
    }
  }
  return out;
}

CellsOrError fillCells(const Terrain& t, const OpJson& fill, bool on) {
  if (!integerField(fill, "x") || !integerField(fill, "y")) {
    return opError("invalid terrain fill origin: " + jsJsonText(&fill));
  }
  const OpJson* x = terrainField(fill, "x");
  const OpJson* y = terrainField(fill, "y");
  if (!onGrid(t, x->get<double>(), y->get<double>())) return opError(outOfBounds(x, y, t));
  const int ox = x->get<int>();
  const int oy = y->get<int>();
  // Cells that do not match the grid are never painted; do not read past them.
  if (t.cells.size() != static_cast<std::size_t>(t.cols) * static_cast<std::size_t>(t.rows)) {
    return std::vector<int>{};
  }
  // The origin already has the wanted state, so there is nothing to fill. This is an empty
  // success, not an error.
  if (isTerrainCellOn(t.cells[static_cast<std::size_t>(indexOf(t, ox, oy))]) == on) {
    return std::vector<int>{};
  }
  return floodRegion(t, ox, oy);
}

CellsOrError paintedCells(const Terrain& t, const OpJson& op, const char* source, bool on) {
  // Dereferenced without a test because parsePaintTerrain only passes a source it found in the op.
  const OpJson& value = *terrainField(op, source);
  // A source that is present but falsy, such as false, paints nothing and does not fail.
  if (!jsTruthy(&value)) return std::vector<int>{};
  const std::string key = source;
  if (key == "cells") return listedCells(t, value);
  if (key == "rect") return rectCells(t, value);
  return fillCells(t, value, on);
}

// Counts differing positions. Buffers of different lengths are not compared element by element;
// the longer length is the answer, so 256 against 0 gives 256.
std::int64_t changedBytes(const Pixels& before, const Pixels& after) {
  if (before.size() != after.size()) return static_cast<std::int64_t>(std::max(before.size(), after.size()));
  std::int64_t n = 0;
  for (std::size_t i = 0; i < before.size(); ++i) n += before[i] != after[i] ? 1 : 0;
  return n;
}

}  // namespace

std::variant<PaintTerrainParams, OpResult> parsePaintTerrain(const Document& doc,
                                                             const OpJson& op) {
  auto found = findTerrain(doc, op);
  if (auto* e = std::get_if<OpResult>(&found)) return *e;
  const int index = std::get<int>(found);
  const Terrain& terrain = doc.terrains[static_cast<std::size_t>(index)];

  const char* source = nullptr;
  int sources = 0;
  for (const char* key : kPaintSources) {
    if (terrainField(op, key)) {
      source = key;
      ++sources;
    }
  }
  // Counted by presence, before any value is looked at, so a source with a falsy value still
  // conflicts with a second one.
  if (sources != 1) {
    return opError("paintTerrain needs exactly one of cells, rect or fill (all in CELL coordinates)");
  }
  const OpJson* onValue = terrainGiven(op, "on");
  // Not type-checked: without `on` the op paints, and any other value is taken by its truthiness,
  // so 1 turns cells on.
  const bool on = onValue ? jsTruthy(onValue) : true;
  const OpJson* modeValue = terrainGiven(op, "mode");
  TerrainPaintMode mode = TerrainPaintMode::Connect;
  if (modeValue) {
    const bool known = modeValue->is_string() && (*modeValue == "connect" || *modeValue == "path");
    if (!known) {
      return opError("paintTerrain mode must be 'connect' or 'path' (got " + jsJsonText(modeValue) +
                     ")");
    }
    if (*modeValue == "path") mode = TerrainPaintMode::Path;
  }
  // Must follow the reading of `on`, because a fill compares its origin with that state.
  auto cells = paintedCells(terrain, op, source, on);
  if (auto* e = std::get_if<OpResult>(&cells)) return *e;
  return PaintTerrainParams{terrain.id, std::get<std::vector<int>>(std::move(cells)), on, mode};
}

OpResult runPaintTerrain(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parsePaintTerrain, executePaintTerrain);
}

OpResult executePaintTerrain(OpContext& ctx, const PaintTerrainParams& params) {
  const Document& doc = ctx.doc();
  const int index = terrainIndexOf(doc, params.terrainId);
  if (index < 0) return unknownTerrainId(params.terrainId);
  const Terrain& terrain = doc.terrains[static_cast<std::size_t>(index)];
  Pixels next = paintTerrainCells(terrain.cells, terrain.cols, terrain.rows, params.cells,
                                  params.on, params.mode);
  // Measured by comparing the cells before and after rather than by params.cells.size(), so listed
  // cells that keep their value are not counted.
  const std::int64_t changed = changedBytes(terrain.cells, next);
  // Copied because `terrain` refers into the list that replaceTerrains is about to replace.
  const std::string id = terrain.id;
  // With no byte changed, no command is recorded.
  if (changed == 0) return terrainResult(0, id);
  std::vector<Terrain> after = doc.terrains;
  after[static_cast<std::size_t>(index)].cells = std::move(next);
  replaceTerrains(ctx, std::move(after), "paintTerrain");
  return terrainResult(changed, id);
}

namespace {

// ---- bakeTerrain ---------------------------------------------------------------------------------

}  // namespace

std::variant<BakeTerrainParams, OpResult> parseBakeTerrain(const Document& doc, const OpJson& op) {
  auto found = findTerrain(doc, op);
  if (auto* e = std::get_if<OpResult>(&found)) return *e;
  const Terrain terrain = doc.terrains[static_cast<std::size_t>(std::get<int>(found))];

  const OpJson* frameId = terrainGiven(op, "frameId");
  FrameP frame;
  // A frameId that is given but is not a string leaves the frame null and fails below; it does not
  // fall back to the first frame. The fallback applies only when the id is absent or null, and a
  // document without frames then fails in the same place.
  if (frameId) frame = frameId->is_string() ? findFrame(doc, frameId->get<std::string>()) : nullptr;
  else if (!doc.frames.empty()) frame = doc.frames.front();
  if (!frame) return opError("unknown frame: " + jsPlainText(frameId));
  // An unnamed bake gives the new layer the terrain's own name.
  auto name = normalizeTerrainName(terrainField(op, "name"), terrain.name);
  if (auto* e = std::get_if<OpResult>(&name)) return *e;
  return BakeTerrainParams{terrain.id, frame->id, std::get<std::string>(std::move(name))};
}

OpResult runBakeTerrain(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseBakeTerrain, executeBakeTerrain);
}

OpResult executeBakeTerrain(OpContext& ctx, const BakeTerrainParams& params) {
  const Document& doc = ctx.doc();
  const int index = terrainIndexOf(doc, params.terrainId);
  if (index < 0) return unknownTerrainId(params.terrainId);
  // A copy, so the terrain's id can still be read for the result after the command has been
  // applied.
  const Terrain terrain = doc.terrains[static_cast<std::size_t>(index)];
  FrameP frame = findFrame(doc, params.frameId);
  if (!frame) return opError("unknown frame: " + params.frameId);

  // Only the part that falls on the canvas is ever rendered.
  Pixels image = renderTerrainRegion(doc, terrain, frame->id, doc.width, doc.height);
  PixelsPtr pixels = newPixels(doc.width, doc.height);
  std::int64_t written = 0;
  for (std::size_t i = 0; i < image.size() && i < pixels->size(); ++i) {
    // Zero entries are neither copied nor counted, so `written` is the number of non-zero pixels
    // and becomes the op's reported change.
    if (image[i] == 0) continue;
    (*pixels)[i] = image[i];
    ++written;
  }

  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = params.name;
  std::vector<CelP> cels;
  // A render with no non-zero pixel still adds the layer, but without a cel on the frame.
  if (written > 0) cels.push_back(newCel(layer->id, frame->id, pixels));
  // The insert position is the current layer count, which puts the new layer after all existing
  // ones. Nothing in the document changes before this call, so the earlier returns leave it as it
  // was.
  ctx.apply(addLayerCommand(layer, std::move(cels), static_cast<int>(doc.layers.size())));
  return opSuccess(written)
      .with("layerId", layer->id)
      .with("terrainId", terrain.id)
      .with("frameId", frame->id);
}

namespace {

}  // namespace

}  // namespace dad
