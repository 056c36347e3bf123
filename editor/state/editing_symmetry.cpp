// The editing state's symmetry and wrap toggles. Symmetry lives in the document and
// changes through the window's setSymmetry op (no undo step); wrap goes through the
// setTileMode op.

#include <nlohmann/json.hpp>

#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/view_ops.h"
#include "editor/state/document_reads.h"
#include "editor/state/editing_data.h"
#include "editor/state/tools/symmetry_toggles.h"

namespace dad {

namespace {

// The op runs first and the window's copy in d.symmetry follows only when it succeeds, so a
// refused op leaves the copy as it was and causes no rebuild.
void setSymmetry(EditingState& state, EditingData& d, std::optional<Symmetry> value) {
  if (!applyViewOp(d.level(), {{"op", "setSymmetry"}, {"symmetry", symmetryArgument(value)}}).ok) return;
  d.symmetry = std::move(value);
  state.rebuild();
}

// The remembered mirrors are stored even when the symmetry itself stays equal; only a differing
// value reaches the op and the rebuild.
void apply(EditingState& state, EditingData& d, SymmetryChange change) {
  d.rememberedMirrors = std::move(change.remembered);
  if (change.value != d.symmetry) setSymmetry(state, d, std::move(change.value));
}

// Only a mode the op took is kept.
void apply(EditingState& state, EditingData& d, TileChange change) {
  // Unlike the symmetry overload, an equal mode returns before the remembered mode is touched.
  if (change.mode == d.tile) return;
  // A null tile is what switches wrap off; a mode, when there is one, replaces it on the next
  // line.
  OpJson op = {{"op", "setTileMode"}, {"tile", nullptr}};
  if (change.mode) op["tile"] = *change.mode;
  if (!applyOp(d.level(), op).ok) return;
  // Both moves wait for the op: the op already holds its own copy of the mode, and a refusal must
  // leave tile and remembered mode in step.
  d.tile = std::move(change.mode);
  d.rememberedTile = std::move(change.remembered);
  state.rebuild();
}

// Read from the shown level at each call, so inside a part the symmetry rules get the part's
// canvas size.
int widthOf(const EditingData& d) { return canvasWidth(d.level().doc()); }
int heightOf(const EditingData& d) { return canvasHeight(d.level().doc()); }

}  // namespace

const std::optional<Symmetry>& EditingState::symmetry() const { return d_->symmetry; }

void EditingState::toggleSymmetry() {
  apply(*this, *d_, symmetryToggled(d_->symmetry, d_->rememberedMirrors, widthOf(*d_), heightOf(*d_)));
}

void EditingState::toggleMirror(std::string_view axis) {
  apply(*this, *d_,
        mirrorToggled(d_->symmetry, d_->rememberedMirrors, axis, widthOf(*d_), heightOf(*d_)));
}

void EditingState::moveSymmetryCenter(double ax2, double by2) {
  if (!d_->symmetry) return;
  auto moved = centreMoved(d_->symmetry, ax2, by2, widthOf(*d_), heightOf(*d_));
  // A drag that resolves to the same centre stops here, without an op or a rebuild.
  if (moved != d_->symmetry) setSymmetry(*this, *d_, moved);
}

void EditingState::resetSymmetryCenter() {
  if (!d_->symmetry) return;
  auto reset = centreReset(d_->symmetry, widthOf(*d_), heightOf(*d_));
  if (reset != d_->symmetry) setSymmetry(*this, *d_, reset);
}

// The remembered mirrors are left alone, so a later toggleSymmetry still receives them.
void EditingState::clearSymmetry() {
  if (d_->symmetry) setSymmetry(*this, *d_, std::nullopt);
}

const std::optional<std::string>& EditingState::tile() const { return d_->tile; }

void EditingState::toggleTileMode() { apply(*this, *d_, tileModeToggled(d_->tile, d_->rememberedTile)); }

void EditingState::toggleTileAxis(std::string_view axis) {
  apply(*this, *d_, tileAxisToggled(d_->tile, d_->rememberedTile, axis));
}

}  // namespace dad
