#pragma once
// Guesses about a picture for the import dialog: whether it is pixel art drawn at an
// integer scale, and whether it is art to edit or a reference to trace.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dad {

// The first factor that divides both sides, leaves at least 8 x 8 pixels and finds
// every aligned block uniform; 1 when none does.
int detectUpscaleFactor(std::span<const std::uint8_t> rgba, int width, int height,
                        const std::vector<int>& factors = {10, 8, 4, 2});

// "edit" or "reference".
std::string suggestImportIntent(std::span<const std::uint8_t> rgba, int width, int height);

}  // namespace dad
