/*
 * Translates the saved brushes to and from their JSON list in the key-value store. Loading checks
 * each entry by itself, so one bad brush doesn't cost the user the others. Saving rewrites the
 * whole list.
 */
#include "editor/state/tools/custom_brushes.h"

#include <nlohmann/json.hpp>

#include "editor/state/storage_keys.h"
#include "editor/state/stored_json.h"

namespace dad {

namespace {

// Every member's presence and type is tested before it is read, because get on a wrong type
// throws.
std::optional<CustomBrush> brushFrom(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  auto id = v.find("id");
  auto name = v.find("name");
  auto w = v.find("w");
  auto h = v.find("h");
  auto cells = v.find("cells");
  if (id == v.end() || !id->is_string() || name == v.end() || !name->is_string())
    return std::nullopt;
  if (w == v.end() || h == v.end() || cells == v.end() || !cells->is_array()) return std::nullopt;
  // A side beyond int's range could never match the cell count of a stored list.
  auto width = toIntChecked(*w);
  auto height = toIntChecked(*h);
  if (!width || !height) return std::nullopt;
  // A 3 by 2 brush must have exactly 6 cells. The product is taken in long long, since two large
  // int sides would overflow int.
  if (static_cast<long long>(*width) * *height != static_cast<long long>(cells->size()))
    return std::nullopt;
  CustomBrush brush{id->get<std::string>(), name->get<std::string>(), *width, *height, {}};
  brush.cells.reserve(cells->size());
  for (const auto& cell : *cells)
    brush.cells.push_back(cell.is_string() ? std::optional(cell.get<std::string>()) : std::nullopt);
  return brush;
}

Json brushJson(const CustomBrush& brush) {
  Json cells = Json::array();
  // An empty cell is written as null rather than left out, which keeps later cells in position; on
  // loading, null is not a string and becomes empty again.
  for (const auto& cell : brush.cells) cells.push_back(cell ? Json(*cell) : Json());
  return {{"id", brush.id}, {"name", brush.name}, {"w", brush.w}, {"h", brush.h}, {"cells", cells}};
}

}  // namespace

std::vector<CustomBrush> loadCustomBrushes(const KeyValueStore& store) {
  Json list = storedJson(store, storage_key::customBrushes);
  // Anything but an array gives an empty list.
  if (!list.is_array()) return {};
  std::vector<CustomBrush> brushes;
  for (const auto& entry : list)
    if (auto brush = brushFrom(entry)) brushes.push_back(std::move(*brush));
  return brushes;
}

void saveCustomBrushes(KeyValueStore& store, const std::vector<CustomBrush>& brushes) {
  Json list = Json::array();
  for (const auto& brush : brushes) list.push_back(brushJson(brush));
  writeStoredJson(store, storage_key::customBrushes, list);
}

}  // namespace dad
