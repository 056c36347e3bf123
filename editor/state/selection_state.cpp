/*
 * Undoes a move lift by writing each layer's saved values back to the positions they were taken
 * from.
 */
#include "editor/state/selection_state.h"

#include "editor/core/model/own_pixels.h"

namespace dad {

bool revertMoveLift(SelectionState& state, LayerStack& doc) {
  if (!state.lift) return false;
  for (const LiftedLayer& layer : state.lift->layers) {
    CelP cel = ensureCel(doc, layer.layerId, state.lift->frameId);
    // A layer without a cel or pixels is skipped; the others are still restored.
    if (!cel || !cel->pixels) continue;
    Pixels& pixels = ownPixels(doc, *cel);
    for (std::size_t k = 0; k < layer.positions.size() && k < layer.before.size(); ++k) {
      const auto at = static_cast<std::size_t>(layer.positions[k]);
      if (at < pixels.size()) pixels[at] = layer.before[k];
    }
  }
  // Must come before the reset, which destroys the saved selection.
  state.selection = std::move(state.lift->prevSelection);
  state.lift.reset();
  state.floating.reset();
  return true;
}

}  // namespace dad
