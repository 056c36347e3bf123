#pragma once
// The user's saved brushes, kept in the store as one JSON list. Drawing reaches them
// through a tool brush's reference (tool_brushes.h).

#include <optional>
#include <string>
#include <vector>

#include "editor/host/key_value_store.h"

namespace dad {

struct CustomBrush {
  std::string id;  // "brush-" and a UUID
  std::string name;
  int w = 0;
  int h = 0;
  // w*h cells in row order: a colour text, or nothing for an empty cell.
  std::vector<std::optional<std::string>> cells;
  friend bool operator==(const CustomBrush&, const CustomBrush&) = default;
};

// The saved list; an entry that is not a well-formed brush is dropped, and a cell that
// is not a text becomes empty. Sizes are not bounded here: brushes are made 1..64 per
// side, and drawing checks the brush it gets.
std::vector<CustomBrush> loadCustomBrushes(const KeyValueStore& store);
void saveCustomBrushes(KeyValueStore& store, const std::vector<CustomBrush>& brushes);

}  // namespace dad
