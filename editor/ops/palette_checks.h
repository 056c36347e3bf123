#pragma once
// Checks the palette ops share with other op families.

#include <string>
#include <variant>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"

namespace dad {

// A ramp's indices: at least two, each an existing palette index, never 0, no repeats.
Result<std::vector<int>> validateRampIndices(const Palette& palette,
                                             const OpJson* v);

}  // namespace dad
