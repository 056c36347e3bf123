#pragma once
// The colour a pick from the palette variant's view draws with: the base palette's
// colour of the index it stands for, so drawing writes the index the user sees.

#include <string>

#include "editor/core/model/document.h"

namespace dad {

// "transparent", and any text while no variant is active or that the variant's
// colours do not hold (index 0 included), stays as it is.
std::string colorForDrawing(const Document& doc, const std::string& text);

}  // namespace dad
