/*
 * Copies the document's deformers into display rows, in document order.
 */
#include "editor/state/warp/deformer_list_panel_rules.h"

#include "editor/state/warp/deformer_library.h"

namespace dad {

std::vector<DeformerRow> deformerRows(const Document& doc) {
  std::vector<DeformerRow> rows;
  for (const Deformer& d : doc.deformers) {
    // Keep this test the same as in editDeformer, which refuses rotations.
    const bool editable = d.params.kind != "rotate";
    rows.push_back({d.id, d.name, d.params.kind, deformerKindKey(d.params.kind), editable,
                    editable ? "deform.openSessionHint" : "deform.rotateNoSession"});
  }
  return rows;
}

}  // namespace dad
