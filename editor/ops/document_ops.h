#pragma once
// The ops on the document as a whole: slices, saved selections, the metadata, the wrap
// mode, and the canvas operations resizeCanvas and scaleDocument.

#include "editor/core/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

// Dispatches one of the document ops by its name.
OpResult runDocumentOp(OpContext& context, const OpJson& op);

// Resizes the context's canvas (a document, or a part's view) to width x height,
// moving the old top-left pixel to (offsetX, offsetY); one undo step.
OpResult runResizeCanvas(OpContext& context, const OpJson& op);

}  // namespace dad
