#pragma once
// The warp family's executors, and the deformer argument shared by the ops that warp
// with a saved deformer or params given inline (applyDeformer, applyDeformerTween and
// the tween span ops).

#include <optional>
#include <string>
#include <variant>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_result.h"

namespace dad {

// The params an op names: a saved deformer's params as stored (not checked again), or
// the inline params once they pass the deformer checks, or the message. Each argument
// counts as given when it is truthy; pass null for an absent one.
Result<DeformerParams> resolveDeformerParams(const Document& doc,
                                             const OpJson* deformerId,
                                             const OpJson* params);

// The typed forms. The pixel warps' parameters are checked against the document they
// will run on (their target, a saved deformer they name, the mask), then executed.
struct PixelWarpParams {
  DrawTarget target;
  DeformerParams params;
  std::optional<Mask> mask;
};
OpResult executePixelWarp(OpContext& context, const PixelWarpParams& params);

struct SaveDeformerParams {
  DeformerParams params;
  std::optional<std::string> name;  // nothing: "Deformer {count + 1}"
};
Result<SaveDeformerParams> parseSaveDeformer(const OpJson& op);
OpResult executeSaveDeformer(OpContext& context, const SaveDeformerParams& params);

// deleteDeformer, renameDeformer (name required) and duplicateDeformer (nothing:
// "{source} copy"). Execute answers "unknown deformer: {id}" for an id it cannot find.
struct DeformerEditParams {
  std::string deformerId;
  std::optional<std::string> name;
};
Result<DeformerEditParams> parseDeformerEdit(const Document& doc,
                                             const OpJson& op,
                                             bool nameRequired);
OpResult executeDeleteDeformer(OpContext& context, const DeformerEditParams& params);
OpResult executeRenameDeformer(OpContext& context, const DeformerEditParams& params);
OpResult executeDuplicateDeformer(OpContext& context, const DeformerEditParams& params);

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
