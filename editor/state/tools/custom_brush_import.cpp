/*
 * Converts between RGBA bytes and a saved brush's cells, in both directions. An import checks the
 * size, turns each visible pixel into a colour text, and hands the cells on to be named and given
 * an id. Nothing is stored here; the caller keeps the result.
 */
#include "editor/state/tools/custom_brush_import.h"

#include <algorithm>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"

namespace dad {

std::optional<CustomBrush> newSavedBrush(const std::string& name, int w, int h,
                                         std::vector<std::optional<std::string>> cells,
                                         std::size_t savedCount) {
  if (std::none_of(cells.begin(), cells.end(), [](const auto& c) { return c.has_value(); }))
    return std::nullopt;
  return CustomBrush{newId("brush"),
                     name.empty() ? "Brush " + std::to_string(savedCount + 1) : name, w, h,
                     std::move(cells)};
}

ImportedBrush brushFromRgba(const std::string& name, int w, int h,
                            std::span<const std::uint8_t> rgba, std::size_t savedCount) {
  // Checked before the multiplication, so both sides are positive and the count stays at 4096 or
  // below.
  if (w < 1 || h < 1 || w > kMaxCustomBrushSide || h > kMaxCustomBrushSide)
    return {BrushImport::TooLarge, std::nullopt};
  const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<std::optional<std::string>> cells(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Tests the pixel's last byte first: with 6 bytes, pixel 0 is read, while pixel 1 would need
    // byte 7 and stays empty.
    if (4 * i + 3 >= rgba.size() || rgba[4 * i + 3] == 0) continue;
    cells[i] = formatColor(packRgba(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]));
  }
  auto brush = newSavedBrush(name, w, h, std::move(cells), savedCount);
  if (!brush) return {BrushImport::Empty, std::nullopt};
  return {BrushImport::Ok, std::move(brush)};
}

std::vector<std::uint8_t> brushRgba(const CustomBrush& brush) {
  // A zero or negative side gives no pixels; cast to size_t, a negative one would become a huge
  // count.
  const std::size_t count = brush.w > 0 && brush.h > 0 ? static_cast<std::size_t>(brush.w) * static_cast<std::size_t>(brush.h) : 0;
  std::vector<std::uint8_t> rgba(count * 4, 0);
  // Bounded by both lengths, since the cell list may be shorter or longer than w*h.
  for (std::size_t i = 0; i < std::min(count, brush.cells.size()); ++i) {
    if (!brush.cells[i]) continue;
    const Rgba c = unpackRgba(parseColor(*brush.cells[i]));
    rgba[4 * i] = static_cast<std::uint8_t>(c.r);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(c.g);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(c.b);
    rgba[4 * i + 3] = static_cast<std::uint8_t>(c.a);
  }
  return rgba;
}

}  // namespace dad
