#pragma once
// Functions over a document's palette: copies, index-aligned lookups, colours under
// a variant, colour search and insertion, remap tables, variant shifts and views,
// export names, hex rows, and the grid's sort planner and range selection.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/colour/palette_types.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr int kMaxPaletteSize = 256;

// ---- records and copies -----------------------------------------------------------

Palette emptyPalette();
Palette clonePalette(const Palette& palette);
std::vector<PaletteVariant> cloneVariants(const std::vector<PaletteVariant>& variants);

// ---- lookups (index-aligned lists have exactly one entry per colour) -----------------

int paletteGridCols(const Palette& palette);
std::vector<std::optional<Cell>> palettePositions(const Palette& palette);
std::vector<std::optional<std::string>> paletteNames(const Palette& palette);
const std::vector<PaletteVariant>& paletteVariants(const Palette& palette);
// nullptr when no variant has that id (always for an empty id).
const PaletteVariant* findVariant(const Palette& palette, std::string_view id);
PaletteVariant* findVariant(Palette& palette, std::string_view id);
const PaletteVariant* activeVariant(const Palette& palette);
PaletteVariant* activeVariant(Palette& palette);

std::vector<std::optional<Color>> variantOverrides(const Palette& palette,
                                                   const PaletteVariant& variant);
// Index 0 and indices without an override show the base colour; 0 beyond the palette.
Color variantColorAt(const Palette& palette, const PaletteVariant* variant, int index);
std::vector<Color> effectivePaletteColors(const Palette& palette, const PaletteVariant* variant);
int countVariantOverrides(const Palette& palette, const PaletteVariant& variant);

// ---- colour search and insertion ------------------------------------------------------

// -1 when absent.
int paletteIndexOf(const Palette& palette, Color color);
int effectivePaletteIndexOf(const Palette& palette, const PaletteVariant* variant, Color color);
// Smallest RGBA distance among indices 1..n-1, lowest index on ties; 0 for alpha 0.
int nearestPaletteIndex(const Palette& palette, Color color);
// Appends a new colour in place (no undo step); -1 when the palette is full.
int findOrAddPaletteColor(Palette& palette, Color color);

// ---- remap tables (n is kept within 0..256) --------------------------------------------

std::vector<std::uint8_t> removalRemapTable(int n, int removed, int mergeTo);
std::vector<std::uint8_t> moveRemapTable(int n, int from, int to);

// ---- variants ---------------------------------------------------------------------------

// A full-length override list with the given indices shifted in Okhsl (dh in degrees,
// ds and dl in percent); alpha is kept and unchanged colours gain no override.
std::vector<std::optional<Color>> shiftVariantColorsList(const Palette& palette,
                                                         const PaletteVariant* variant,
                                                         const std::vector<int>& indices,
                                                         double dh, double ds, double dl);

// Which variant a document view shows.
struct VariantChoice {
  enum class Kind { Active, None, Id };
  Kind kind = Kind::Active;
  std::string id;

  static VariantChoice active() { return {}; }
  static VariantChoice none() { return {Kind::None, {}}; }
  static VariantChoice byId(std::string id) { return {Kind::Id, std::move(id)}; }
};

// Without a variant, a copy of `doc` (sharing everything, the palette included); with
// one, a copy whose palette is a new shallow copy holding the effective colours.
Document documentWithVariant(const Document& doc, const VariantChoice& choice = {});

struct VariantExportItem {
  std::optional<std::string> variantId;  // nullopt for the base palette
  std::string name;
  std::string filename;
  friend bool operator==(const VariantExportItem&, const VariantExportItem&) = default;
};

struct VariantExportNames {
  std::vector<VariantExportItem> items;
  // The first file name that repeats an earlier one, ignoring letter case.
  std::optional<std::string> collision;
};

VariantExportNames variantExportNames(const Palette& palette, std::string_view title,
                                      std::string_view extension = "png");
// Trimmed, with characters unsafe in file names and control characters made "_".
std::string sanitizeVariantName(std::string_view text);

// ---- hex rows -----------------------------------------------------------------------------

using HexRows = std::vector<std::vector<std::string>>;

// doc.height rows of doc.width texts in the document's base colours.
HexRows hexRowsFromPixels(const Document& doc, const Pixels& pixels);
HexRows layerHexRows(const Document& doc, const Layer& layer, const std::string& frameId);

// ---- grid -------------------------------------------------------------------------------------

enum class PaletteSortKey { Hue, Saturation, Lightness, Alpha, Reverse };
inline constexpr std::array<std::string_view, 5> paletteSortKeys = {
    "hue", "saturation", "lightness", "alpha", "reverse"};
std::optional<PaletteSortKey> paletteSortKeyFromName(std::string_view name);

// Saturation below which the hue sort treats a colour as grey.
inline constexpr double sortGreyThreshold = 0.01;

struct PaletteSortMove {
  int index = 0;
  Cell cell;
  friend bool operator==(const PaletteSortMove&, const PaletteSortMove&) = default;
};

// The new cell of each placed index, or an error text. The occupied cells stay the same.
Result<std::vector<PaletteSortMove>> planPaletteSort(
    const Palette& palette, const PaletteVariant* variant, const std::vector<double>& indices,
    PaletteSortKey key);

// The indices a shift-click selects from anchor to target, or nullopt.
std::optional<std::vector<int>> paletteCellRange(const std::vector<std::optional<Cell>>& positions,
                                                 int n, int anchor, int target);

}  // namespace dad
