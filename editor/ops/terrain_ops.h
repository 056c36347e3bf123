#pragma once
// The terrain ops' executors.

#include "editor/core/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

OpResult runAddTerrain(OpContext& context, const OpJson& op);
OpResult runSetTerrain(OpContext& context, const OpJson& op);
OpResult runDeleteTerrain(OpContext& context, const OpJson& op);
OpResult runPaintTerrain(OpContext& context, const OpJson& op);
OpResult runBakeTerrain(OpContext& context, const OpJson& op);

}  // namespace dad
