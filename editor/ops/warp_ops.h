#pragma once
// The warp family's executors, and the deformer argument shared by the ops that warp
// with a saved deformer or params given inline (applyDeformer, applyDeformerTween and
// the tween span ops).

#include <string>
#include <variant>

#include "editor/core/document.h"
#include "editor/core/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

// The params an op names: a saved deformer's params as stored (not checked again), or
// the inline params once they pass the deformer checks, or the message. Each argument
// counts as given when it is truthy; pass null for an absent one.
std::variant<DeformerParams, std::string> resolveDeformerParams(const Document& doc,
                                                                const OpJson* deformerId,
                                                                const OpJson* params);

OpResult runMeshWarpLayer(OpContext& context, const OpJson& op);
OpResult runBezierMeshWarpLayer(OpContext& context, const OpJson& op);
OpResult runPuppetWarpLayer(OpContext& context, const OpJson& op);
OpResult runFreeTransformLayer(OpContext& context, const OpJson& op);
OpResult runSaveDeformer(OpContext& context, const OpJson& op);
OpResult runDeleteDeformer(OpContext& context, const OpJson& op);
OpResult runRenameDeformer(OpContext& context, const OpJson& op);
OpResult runDuplicateDeformer(OpContext& context, const OpJson& op);
OpResult runApplyDeformer(OpContext& context, const OpJson& op);
OpResult runApplyDeformerTween(OpContext& context, const OpJson& op);

}  // namespace dad
