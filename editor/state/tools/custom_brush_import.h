#pragma once
// A saved brush and its picture: each opaque or translucent pixel a cell of its colour,
// each fully transparent one empty.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/state/tools/custom_brushes.h"

namespace dad {

inline constexpr int kMaxCustomBrushSide = 64;

enum class BrushImport { Ok, TooLarge, Empty };

struct ImportedBrush {
  BrushImport outcome = BrushImport::Empty;
  std::optional<CustomBrush> brush;  // Ok only
};

// A new saved brush of w*h cells in row order, or nothing when every cell is empty. A
// blank name becomes "Brush {savedCount + 1}"; the brush gets a new id.
std::optional<CustomBrush> newSavedBrush(const std::string& name, int w, int h,
                                         std::vector<std::optional<std::string>> cells,
                                         std::size_t savedCount);

// rgba: w*h pixels of four bytes, row by row; missing bytes read as transparent. A
// blank name becomes "Brush {savedCount + 1}". The brush gets a new id.
ImportedBrush brushFromRgba(const std::string& name, int w, int h,
                            std::span<const std::uint8_t> rgba, std::size_t savedCount);

// The brush's cells as w*h RGBA pixels, empty and missing cells transparent.
std::vector<std::uint8_t> brushRgba(const CustomBrush& brush);

}  // namespace dad
