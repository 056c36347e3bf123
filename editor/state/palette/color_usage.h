#pragma once
// The colour-usage highlight: the cells of the shown frame that hold the chosen
// palette indices.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/selection_mask.h"

namespace dad {

struct ColorUsage {
  bool on = false;
  std::vector<int> indices;
};

// The cells of the frame's flattened indexed image (opacity ignored) whose index is
// chosen, in row order; nothing while off, with no index chosen or no cell matching.
std::optional<CellSet> colorUsageCells(const Document& doc, const std::string& frameId,
                                       const ColorUsage& usage);

}  // namespace dad
