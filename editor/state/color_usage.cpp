/*
 * Finds the canvas cells of a frame whose flattened palette index is among the chosen ones,
 * answering nothing when the option is off or no cell matches.
 */
#include "editor/state/color_usage.h"

#include "editor/core/render/composite.h"

namespace dad {

std::optional<CellSet> colorUsageCells(const Document& doc, const std::string& frameId,
                                       const ColorUsage& usage) {
  if (!usage.on || usage.indices.empty()) return std::nullopt;
  CellSet cells = selectIndices(flattenIndexed(doc, frameId), doc.width, doc.height, usage.indices);
  if (cells.empty()) return std::nullopt;
  return cells;
}

}  // namespace dad
