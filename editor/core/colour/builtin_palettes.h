#pragma once
// The palettes compiled into the editor: the default palette, classic hardware
// palettes and community palettes, plus the small table of named colours that gives
// colours a display name.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/colour/palette_types.h"

namespace dad {

struct PaletteCatalogEntry {
  std::string id;
  std::string name;
  std::string group;                  // basic | hardware | community
  std::optional<std::string> author;  // community entries only
  std::optional<std::string> source;  // the palette's page in the online catalogue
  std::vector<std::string> colors;    // "#rrggbb"
  std::optional<std::vector<std::string>> names;  // index-aligned with colors
};

inline constexpr std::array<std::string_view, 3> paletteGroups = {"basic", "hardware",
                                                                  "community"};

const std::vector<std::string>& defaultPaletteColors();
// The hardware palettes, then the community palettes.
const std::vector<PaletteCatalogEntry>& builtInPalettes();
// The default palette followed by builtInPalettes().
const std::vector<PaletteCatalogEntry>& paletteCatalog();

// nullptr for an unknown id (and for "none").
const std::vector<std::string>* paletteColorsById(std::string_view id);

struct PaletteGroup {
  std::string group;
  std::vector<const PaletteCatalogEntry*> entries;
};
// The catalogue under its groups in picker order, empty groups left out.
std::vector<PaletteGroup> paletteCatalogByGroup();

struct NamedColor {
  std::string color;  // "#RRGGBB"
  std::string name;
};
const std::vector<NamedColor>& namedColors();

// The name of a colour text, compared without letter case: the named colours first,
// then catalogue entries that carry names.
std::optional<std::string> colorDisplayName(std::string_view color);

// The palette a new document starts with: the transparent slot, then each colour of
// the catalogue entry once, in order.
Palette newDocumentPalette(std::string_view paletteId);

}  // namespace dad
