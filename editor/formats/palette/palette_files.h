#pragma once
// Palette files: `.hex` (one colour a line), GIMP `.gpl`, and the palette JSON of the
// online palette catalogue, with the catalogue slug taken from what the user types.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad {

struct PaletteFileResult {
  bool ok = false;
  std::vector<std::string> colors;               // "#rrggbb" / "#rrggbbaa", lower case
  std::vector<std::optional<std::string>> names;  // one per colour
  std::optional<std::string> title;
  std::string error;  // when not ok
};

// The catalogue's host; a build setting of the palette fetch.
inline constexpr std::string_view kPaletteCatalogueHost = "lospec.com";

PaletteFileResult parsePaletteFile(std::string_view fileName, std::string_view text);
PaletteFileResult parseHexPalette(std::string_view text);
PaletteFileResult parseGplPalette(std::string_view text);
std::optional<std::string> parseLospecSlug(std::string_view input,
                                           std::string_view host = kPaletteCatalogueHost);
PaletteFileResult parseLospecPalette(std::string_view text);

}  // namespace dad
