/*
 * Converts the selection between its "x,y" texts and integer cells, keeping order and duplicates
 * in both directions.
 */
#include "editor/state/selection/selection_cells.h"

#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"

namespace dad {

std::optional<PixelPoint> selectionCell(std::string_view text) {
  auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  double x = numberFromText(text.substr(0, comma));
  double y = numberFromText(text.substr(comma + 1));
  // The range is tested while the value is still a double, because casting one that int cannot
  // hold is undefined. The limit of 1e9 on either side fits a 32-bit int.
  auto fits = [](double v) { return jsIsInteger(v) && v > -1e9 && v < 1e9; };
  if (!fits(x) || !fits(y)) return std::nullopt;
  return PixelPoint{static_cast<int>(x), static_cast<int>(y)};
}

CellSet selectionCells(std::span<const std::string> selection) {
  CellSet cells;
  for (const std::string& text : selection)
    if (auto cell = selectionCell(text)) cells.push_back(*cell);
  return cells;
}

std::vector<std::string> selectionTexts(const CellSet& cells) {
  std::vector<std::string> texts;
  texts.reserve(cells.size());
  for (const PixelPoint& p : cells) texts.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
  return texts;
}

}  // namespace dad
