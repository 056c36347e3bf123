#pragma once
// The palette, variant and ramp ops' executors, each in two halves: parse<Op> checks
// the op against the document it will run on and answers typed parameters (or the
// failure), execute<Op> makes the change. Colours, names, positions and variants change
// the palette object in place, since part views share it.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/colour/palette.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"

namespace dad {

// Pixels that use the palette index, each shared image counted once, parts included.
std::int64_t countIndexUses(const Document& doc, int index);

template <class P>
using PaletteParse = Result<P>;

// setPaletteColor: a colour already in the slot changes nothing.
struct SetPaletteColorParams {
  int index = 1;
  Color color = 0;
};
PaletteParse<SetPaletteColorParams> parseSetPaletteColor(const Document& doc, const OpJson& op);
OpResult executeSetPaletteColor(OpContext& context, const SetPaletteColorParams& params);

PaletteParse<Color> parseAddPaletteColor(const Document& doc, const OpJson& op);
OpResult executeAddPaletteColor(OpContext& context, Color color);

// Pixels of the removed index become mergeTo (0: cleared).
struct RemovePaletteColorParams {
  int index = 1;
  int mergeTo = 0;
};
PaletteParse<RemovePaletteColorParams> parseRemovePaletteColor(const Document& doc,
                                                               const OpJson& op);
OpResult executeRemovePaletteColor(OpContext& context, const RemovePaletteColorParams& params);

struct MovePaletteColorParams {
  int from = 1;
  int to = 1;
};
PaletteParse<MovePaletteColorParams> parseMovePaletteColor(const Document& doc, const OpJson& op);
OpResult executeMovePaletteColor(OpContext& context, const MovePaletteColorParams& params);

// Colours the palette lacks are appended once each; a name given for a colour it has
// names that slot when it has no name yet.
struct ImportPaletteParams {
  std::vector<Color> colors;                    // opaque
  std::vector<std::optional<std::string>> names;  // aligned with colors; nothing: no name
};
PaletteParse<ImportPaletteParams> parseImportPalette(const Document& doc, const OpJson& op);
OpResult executeImportPalette(OpContext& context, const ImportPaletteParams& params);

struct SetPaletteColorNameParams {
  int index = 1;
  std::string name;  // trimmed; empty clears the name
};
PaletteParse<SetPaletteColorNameParams> parseSetPaletteColorName(const Document& doc,
                                                                 const OpJson& op);
OpResult executeSetPaletteColorName(OpContext& context, const SetPaletteColorNameParams& params);

// A cell taken by another colour swaps with the placed colour's cell.
struct PlacePaletteColorParams {
  int index = 1;
  std::optional<Cell> cell;  // nothing: unplaced
};
PaletteParse<PlacePaletteColorParams> parsePlacePaletteColor(const Document& doc,
                                                             const OpJson& op);
OpResult executePlacePaletteColor(OpContext& context, const PlacePaletteColorParams& params);

struct SortPaletteColorsParams {
  std::vector<double> indices;
  PaletteSortKey by = PaletteSortKey::Hue;
};
PaletteParse<SortPaletteColorsParams> parseSortPaletteColors(const Document& doc,
                                                             const OpJson& op);
OpResult executeSortPaletteColors(OpContext& context, const SortPaletteColorsParams& params);

PaletteParse<int> parseSetPaletteGridCols(const Document& doc, const OpJson& op);
OpResult executeSetPaletteGridCols(OpContext& context, int cols);
PaletteParse<int> parseSetPaletteGridRows(const Document& doc, const OpJson& op);
OpResult executeSetPaletteGridRows(OpContext& context, int rows);

// Execute answers "unknown variant: {id}" for a variant id it cannot find.
struct AddVariantParams {
  std::string name;
  std::optional<std::string> from;  // a variant whose overrides the new one starts with
};
PaletteParse<AddVariantParams> parseAddVariant(const Document& doc, const OpJson& op);
OpResult executeAddVariant(OpContext& context, const AddVariantParams& params);

struct SetVariantParams {
  std::string variantId;
  std::optional<std::string> name;
  std::optional<int> order;
};
PaletteParse<SetVariantParams> parseSetVariant(const Document& doc, const OpJson& op);
OpResult executeSetVariant(OpContext& context, const SetVariantParams& params);

PaletteParse<std::string> parseDeleteVariant(const Document& doc, const OpJson& op);
OpResult executeDeleteVariant(OpContext& context, const std::string& variantId);

struct SetVariantColorParams {
  std::string variantId;
  int index = 1;
  std::optional<Color> color;  // nothing: the slot shows the base colour
};
PaletteParse<SetVariantColorParams> parseSetVariantColor(const Document& doc, const OpJson& op);
OpResult executeSetVariantColor(OpContext& context, const SetVariantColorParams& params);

struct ShiftVariantColorsParams {
  std::string variantId;
  std::vector<int> indices;             // the target slots
  std::array<double, 3> deltas{};       // dh, ds, dl
};
PaletteParse<ShiftVariantColorsParams> parseShiftVariantColors(const Document& doc,
                                                               const OpJson& op);
OpResult executeShiftVariantColors(OpContext& context, const ShiftVariantColorsParams& params);

// Execute answers "unknown ramp: {id}" for a ramp id it cannot find.
struct AddRampParams {
  std::string name;
  std::vector<int> indices;
};
PaletteParse<AddRampParams> parseAddRamp(const Document& doc, const OpJson& op);
OpResult executeAddRamp(OpContext& context, const AddRampParams& params);

struct SetRampParams {
  std::string rampId;
  std::optional<std::string> name;
  std::optional<std::vector<int>> indices;
};
PaletteParse<SetRampParams> parseSetRamp(const Document& doc, const OpJson& op);
OpResult executeSetRamp(OpContext& context, const SetRampParams& params);

PaletteParse<std::string> parseDeleteRamp(const Document& doc, const OpJson& op);
OpResult executeDeleteRamp(OpContext& context, const std::string& rampId);

struct SetRampCycleParams {
  std::string rampId;
  std::optional<RampCycle> cycle;  // nothing: the ramp stops cycling
};
PaletteParse<SetRampCycleParams> parseSetRampCycle(const Document& doc, const OpJson& op);
OpResult executeSetRampCycle(OpContext& context, const SetRampCycleParams& params);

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
