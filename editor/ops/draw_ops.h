#pragma once
// The drawing ops' executors: each checks its parameters, resolves its colours under the
// op's palette policy and writes one new buffer through commitPixels.

#include "editor/core/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

OpResult runDrawPixels(OpContext& context, const OpJson& op);
OpResult runFill(OpContext& context, const OpJson& op);
OpResult runDrawShape(OpContext& context, const OpJson& op);
OpResult runDrawPolygon(OpContext& context, const OpJson& op);
OpResult runDrawIsoShape(OpContext& context, const OpJson& op);
OpResult runDrawStroke(OpContext& context, const OpJson& op);
OpResult runDrawText(OpContext& context, const OpJson& op);
OpResult runDrawGradient(OpContext& context, const OpJson& op);
OpResult runMirrorHalf(OpContext& context, const OpJson& op);
OpResult runClearLayer(OpContext& context, const OpJson& op);
OpResult runTranslatePixels(OpContext& context, const OpJson& op);
OpResult runFlipPixels(OpContext& context, const OpJson& op);
OpResult runRotateLayer(OpContext& context, const OpJson& op);
OpResult runShadePixels(OpContext& context, const OpJson& op);

}  // namespace dad
