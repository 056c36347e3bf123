/*
 * Finds the highlighted cells by flattening the frame to palette indices and selecting the chosen
 * ones; an empty match becomes no value, so callers have a single case for nothing to highlight.
 */
#include "editor/state/palette/color_usage.h"

#include "editor/core/render/composite.h"
#include "editor/state/document_reads.h"

namespace dad {

std::optional<CellSet> colorUsageCells(const Document& doc, const std::string& frameId,
                                       const ColorUsage& usage) {
  if (!usage.on || usage.indices.empty()) return std::nullopt;
  CellSet cells = selectIndices(viewOf(flattenIndexed(doc, frameId), canvasWidth(doc), canvasHeight(doc)),
                                usage.indices);
  if (cells.empty()) return std::nullopt;
  return cells;
}

}  // namespace dad
