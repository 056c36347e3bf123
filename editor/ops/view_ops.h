#pragma once
// The two ops of the editor window on how a document is shown and drawn: the palette
// variant it shows and the drawing symmetry. Both change the document directly (no undo
// step, the revision rises). They are the window's own and stay out of the op table the
// agents see: applyOp answers "unknown op" for them.
//
//   setActiveVariant {variantId: id | null}        null shows the base colours
//   setSymmetry {symmetry: {ax2, by2, mirrors} | null}
//
// Keys and values are checked as the op table's ops check theirs, with the same
// messages. A part shows no symmetry of its own (the editing state keeps it while a
// part is open), so setSymmetry on a part's context only touches it.

#include <optional>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

OpResult applyViewOp(OpContext& context, const OpJson& op);

// The `symmetry` argument of an op for the value: null when there is none.
OpJson symmetryArgument(const std::optional<Symmetry>& symmetry);

}  // namespace dad
