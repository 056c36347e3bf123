#pragma once
// The palette, variant and ramp ops' executors. Colours, names, positions and variants
// change the palette object in place, since part views share it.

#include "editor/core/editor.h"
#include "editor/ops/op_result.h"

namespace dad {

OpResult runSetPaletteColor(OpContext& context, const OpJson& op);
OpResult runAddPaletteColor(OpContext& context, const OpJson& op);
OpResult runRemovePaletteColor(OpContext& context, const OpJson& op);
OpResult runMovePaletteColor(OpContext& context, const OpJson& op);
OpResult runImportPalette(OpContext& context, const OpJson& op);
OpResult runSetPaletteColorName(OpContext& context, const OpJson& op);
OpResult runPlacePaletteColor(OpContext& context, const OpJson& op);
OpResult runSortPaletteColors(OpContext& context, const OpJson& op);
OpResult runSetPaletteGridCols(OpContext& context, const OpJson& op);
OpResult runSetPaletteGridRows(OpContext& context, const OpJson& op);
OpResult runAddVariant(OpContext& context, const OpJson& op);
OpResult runSetVariant(OpContext& context, const OpJson& op);
OpResult runDeleteVariant(OpContext& context, const OpJson& op);
OpResult runSetVariantColor(OpContext& context, const OpJson& op);
OpResult runShiftVariantColors(OpContext& context, const OpJson& op);
OpResult runAddRamp(OpContext& context, const OpJson& op);
OpResult runSetRamp(OpContext& context, const OpJson& op);
OpResult runDeleteRamp(OpContext& context, const OpJson& op);
OpResult runSetRampCycle(OpContext& context, const OpJson& op);

}  // namespace dad
