#pragma once
// The palette records a document holds. The functions over them live in palette.h.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dad {

// Packed 32-bit RGBA: red in the top byte, alpha in the low byte; 0 is transparent.
using Color = std::uint32_t;

struct Cell {
  int x = 0;
  int y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct PaletteVariant {
  std::string id;
  std::string name;
  // Index-aligned overrides, possibly shorter than the palette; nullopt shows the base.
  std::vector<std::optional<Color>> colors;
  friend bool operator==(const PaletteVariant&, const PaletteVariant&) = default;
};

struct Palette {
  std::vector<Color> colors{0};
  std::optional<std::vector<std::optional<std::string>>> names;
  std::optional<std::vector<std::optional<Cell>>> positions;
  std::optional<int> gridCols;
  std::optional<int> gridRows;
  std::optional<std::vector<PaletteVariant>> variants;
  std::optional<std::string> activeVariantId;
  friend bool operator==(const Palette&, const Palette&) = default;
};

}  // namespace dad
