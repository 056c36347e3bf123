#pragma once
// The ops on the document as a whole: slices, saved selections, the metadata, the wrap
// mode, and the canvas operations resizeCanvas and scaleDocument.

#include "editor/core/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

OpResult runAddSlice(OpContext& context, const OpJson& op);
OpResult runSetSlice(OpContext& context, const OpJson& op);
OpResult runDeleteSlice(OpContext& context, const OpJson& op);
OpResult runSaveSelection(OpContext& context, const OpJson& op);
OpResult runRenameSelection(OpContext& context, const OpJson& op);
OpResult runDeleteSelection(OpContext& context, const OpJson& op);
OpResult runSetDocMeta(OpContext& context, const OpJson& op);
OpResult runSetTileMode(OpContext& context, const OpJson& op);
OpResult runScaleDocument(OpContext& context, const OpJson& op);

// Resizes the context's canvas (a document, or a part's view) to width x height,
// moving the old top-left pixel to (offsetX, offsetY); one undo step.
OpResult runResizeCanvas(OpContext& context, const OpJson& op);

}  // namespace dad
