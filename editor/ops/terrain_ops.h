#pragma once
// The terrain ops' executors, each in two halves: parse<Op> checks the op against the
// document it will run on and answers typed parameters (or the failure), execute<Op>
// makes the change (failing only for a terrain or frame id it cannot find).

#include <string>
#include <variant>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/model/terrain.h"
#include "editor/ops/op_result.h"

namespace dad {

struct TerrainShapeValues {
  int tile = 16;
  std::string baseLayerId;
  int baseX = 0;
  int baseY = 0;
  int cols = 16;
  int rows = 16;
};

struct AddTerrainParams {
  std::string name;
  TerrainShapeValues shape;
};
std::variant<AddTerrainParams, OpResult> parseAddTerrain(const Document& doc, const OpJson& op);
OpResult executeAddTerrain(OpContext& context, const AddTerrainParams& params);

// The terrain's whole new name and shape (its cells follow a new grid size).
struct SetTerrainParams {
  std::string terrainId;
  std::string name;
  TerrainShapeValues shape;
};
std::variant<SetTerrainParams, OpResult> parseSetTerrain(const Document& doc, const OpJson& op);
OpResult executeSetTerrain(OpContext& context, const SetTerrainParams& params);

OpResult executeDeleteTerrain(OpContext& context, const std::string& terrainId);

struct PaintTerrainParams {
  std::string terrainId;
  std::vector<int> cells;  // cell indices, row by row
  bool on = true;
  TerrainPaintMode mode = TerrainPaintMode::Connect;
};
std::variant<PaintTerrainParams, OpResult> parsePaintTerrain(const Document& doc, const OpJson& op);
OpResult executePaintTerrain(OpContext& context, const PaintTerrainParams& params);

struct BakeTerrainParams {
  std::string terrainId;
  std::string frameId;
  std::string name;  // of the new layer
};
std::variant<BakeTerrainParams, OpResult> parseBakeTerrain(const Document& doc, const OpJson& op);
OpResult executeBakeTerrain(OpContext& context, const BakeTerrainParams& params);

OpResult runAddTerrain(OpContext& context, const OpJson& op);
OpResult runSetTerrain(OpContext& context, const OpJson& op);
OpResult runDeleteTerrain(OpContext& context, const OpJson& op);
OpResult runPaintTerrain(OpContext& context, const OpJson& op);
OpResult runBakeTerrain(OpContext& context, const OpJson& op);

}  // namespace dad
