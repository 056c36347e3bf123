/*
 * Converts a selection kept as "x,y" texts into a mask with its cell list and bounding box, and
 * writes such a list as JSON. Unusable entries are dropped, and a selection with none left gives
 * nothing.
 */
#include "editor/state/selection_to_mask.h"

#include <algorithm>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"

namespace dad {

namespace {

// The cell named by "x,y" when both parts are whole numbers within the canvas.
std::optional<PixelPoint> cellOf(std::string_view text, int width, int height) {
  auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(comma + 1);
  double x = numberFromText(text.substr(0, comma));
  // Text after a second comma is ignored: "3,4,9" reads as 3,4.
  double y = numberFromText(rest.substr(0, rest.find(',')));
  if (!jsIsInteger(x) || !jsIsInteger(y)) return std::nullopt;
  // Checked while still doubles, so the casts below can't overflow.
  if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
  return PixelPoint{static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

std::optional<SelectionMask> selectionToMask(std::span<const std::string> selection, int width,
                                             int height) {
  if (selection.empty() || width <= 0 || height <= 0) return std::nullopt;
  SelectionMask result{IndexedImage::blank(width, height).pixels, {}, {}};
  MutableImageView mask = viewOf(result.mask, width, height);
  // Starting values beyond either end let the first valid cell set all four limits.
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (const auto& text : selection) {
    auto cell = cellOf(text, width, height);
    if (!cell) continue;
    mask.at(cell->x, cell->y) = 1;
    // A repeated cell is listed again, though the mask marks it once.
    result.points.push_back(*cell);
    x0 = std::min(x0, cell->x);
    y0 = std::min(y0, cell->y);
    x1 = std::max(x1, cell->x);
    y1 = std::max(y1, cell->y);
  }
  if (result.points.empty()) return std::nullopt;
  // Both ends are included: columns 2 to 4 give a width of 3.
  result.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return result;
}

Json maskPointsJson(const std::vector<PixelPoint>& points) {
  Json list = Json::array();
  for (const PixelPoint& p : points) list.push_back({{"x", p.x}, {"y", p.y}});
  return {{"points", std::move(list)}};
}

}  // namespace dad
