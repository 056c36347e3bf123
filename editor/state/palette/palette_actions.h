#pragma once
// The palette panel's actions: palette, variant and ramp changes through the palette
// ops, and the two live editors (a slot's colour, a variant's hue/saturation/lightness
// shift) that show a draft over the palette while a control is dragged and run their op
// once on release, so one drag is one undo step and the document never holds the draft.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"
#include "editor/state/action_ops.h"
#include "editor/state/shown_drafts.h"

namespace dad {

struct PaletteContext {
  OpContext& editor;
  std::string& color;    // the current colour, as a colour text
  std::string& bgColor;  // the background colour
  std::optional<std::string>& activeRampId;
  Refresh refresh;         // rebuilds the render snapshot
  Refresh paletteRefresh;  // the cheap one: palette lists and the frame's composite
  // Lays the live drags' draft over what the views show; an empty one shows none.
  std::function<void(PaletteDraft)> showDraft;
};

// The slot a live colour drag is on and the colour it shows there.
struct PendingSlotEdit {
  std::optional<std::string> variantId;  // the variant's override, else the base colour
  int index = 0;
  Color color = 0;
};

// The overrides a live shift shows for the variant.
struct PendingVariantShift {
  std::string variantId;
  std::vector<std::optional<Color>> colors;
};

struct PaletteActions {
  PaletteContext ctx;
  std::optional<PendingSlotEdit> slotEdit;
  std::optional<PendingVariantShift> variantShift;
};

// ---- op wrappers: each refreshes on success -------------------------------------

Result<> setPaletteColor(PaletteActions& a, int index, const std::string& color);
Result<> addPaletteColor(PaletteActions& a, const std::string& color);
// onUsed: "error", "clear" or {mergeTo}; null leaves it out.
Result<> removePaletteColor(PaletteActions& a, int index, const OpJson& onUsed);
Result<> movePaletteColor(PaletteActions& a, int from, int to);
Result<> importPalette(PaletteActions& a, const std::vector<std::string>& colors,
                       const std::vector<std::optional<std::string>>& names);
Result<> setPaletteColorName(PaletteActions& a, int index, const std::string& name);
Result<> placePaletteColor(PaletteActions& a, int index, std::optional<Cell> cell);
Result<> sortPaletteColors(PaletteActions& a, const std::vector<int>& indices,
                           const std::string& key);
Result<> setPaletteGridCols(PaletteActions& a, int cols);
Result<> setPaletteGridRows(PaletteActions& a, int rows);
Result<> renameVariant(PaletteActions& a, const std::string& variantId, const std::string& name);
Result<> deleteVariant(PaletteActions& a, const std::string& variantId);
Result<> setVariantColor(PaletteActions& a, const std::string& variantId, int index,
                         const std::string& color);
Result<> renameRamp(PaletteActions& a, const std::string& rampId, const std::string& name);
// cycle: the cycle record, or null to stop cycling.
Result<> setRampCycle(PaletteActions& a, const std::string& rampId, const OpJson& cycle);

// ---- other actions ----------------------------------------------------------------

// Several removals as one transaction, highest index first; a merge target moves down
// as lower slots go.
Result<> removePaletteColors(PaletteActions& a, const std::vector<int>& indices,
                             const OpJson& onUsed);
// Pixels holding the index, each distinct image counted once.
long long paletteUsageOf(const PaletteActions& a, int index);

// Adds "variant-{n}" (a copy of the active variant when there is one) and makes it
// active; its id, or nothing on failure.
std::optional<std::string> addVariant(PaletteActions& a);
// A direct change, no undo step; an id that names no variant means none.
void setActiveVariant(PaletteActions& a, const std::optional<std::string>& variantId);

// target: "all", {indices} or {rampId}.
Result<> shiftVariantColors(PaletteActions& a, const std::string& variantId,
                            const OpJson& target, double dh, double ds, double dl, bool live);
void cancelVariantShift(PaletteActions& a);

// The slot is the active variant's override when a variant is active, else the base
// colour.
Result<> setSlotColor(PaletteActions& a, int index, const std::string& color, bool live);
void cancelSlotEdit(PaletteActions& a);

// Adds "ramp-{n}" over the indices and makes it the active ramp.
std::optional<std::string> addRamp(PaletteActions& a, const std::vector<int>& indices);
void deleteRamp(PaletteActions& a, const std::string& rampId);

struct GeneratedRamp {
  int added = 0;
  std::optional<std::string> rampId;
};
// Imports the colours and, with makeRamp, makes a ramp of their slots.
Result<GeneratedRamp> generatePaletteRamp(PaletteActions& a, const std::vector<std::string>& colors,
                                          bool makeRamp);

}  // namespace dad
