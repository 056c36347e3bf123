#pragma once
// The brushes of the two brush tools: a round or square brush of a size, or (for the
// pen only) a reference to a saved brush. Kept in the store as one JSON record, read
// back leniently, changed by the rules below, and resolved to a drawable `Brush`.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/core/raster/brush.h"
#include "editor/state/tools/custom_brushes.h"
#include "editor/host/key_value_store.h"
#include "editor/state/named_values.h"
#include "editor/state/tools/tool_ids.h"

namespace dad {

enum class BrushKind { Round, Square, Custom };
// How a saved brush stamps: its own colours, or its shape in the current colour.
enum class BrushMode { Colors, Mask };

inline constexpr std::array<NamedValue<BrushKind>, 3> brushKindNames = {{
    {BrushKind::Round, "round"},
    {BrushKind::Square, "square"},
    {BrushKind::Custom, "custom"},
}};
inline constexpr std::array<NamedValue<BrushMode>, 2> brushModeNames = {{
    {BrushMode::Colors, "colors"},
    {BrushMode::Mask, "mask"},
}};

struct ToolBrush {
  BrushKind kind = BrushKind::Round;
  int size = 1;         // round and square, 1..64; 1 for a reference
  std::string brushId;  // a reference only
  BrushMode mode = BrushMode::Colors;
  friend bool operator==(const ToolBrush&, const ToolBrush&) = default;
};

inline ToolBrush sizedBrush(BrushKind kind, int size) {
  return {kind, size, {}, BrushMode::Colors};
}
inline ToolBrush brushReference(std::string brushId, BrushMode mode) {
  return {BrushKind::Custom, 1, std::move(brushId), mode};
}

struct ToolBrushes {
  ToolBrush pen;
  ToolBrush eraser;
  friend bool operator==(const ToolBrushes&, const ToolBrushes&) = default;
};

// The brush a brush tool draws with: the eraser's for the tool that erases, else the pen's.
const ToolBrush& toolBrushOf(const ToolBrushes& brushes, ToolId tool);
ToolBrush& toolBrushOf(ToolBrushes& brushes, ToolId tool);

// Both round of size 1 when nothing usable is stored; each tool's entry is read on its
// own, so one damaged entry does not cost the other.
ToolBrushes loadToolBrushes(const KeyValueStore& store);
void saveToolBrushes(KeyValueStore& store, const ToolBrushes& brushes);

// A change to one tool's brush; fields left out keep what the brush had.
struct BrushChange {
  std::optional<BrushKind> kind;
  std::optional<double> size;
  std::optional<std::string> brushId;
  std::optional<BrushMode> mode;
};

// The brushes after the change, or nothing when it does not apply (a reference for the
// eraser or without an id, a mode for a sized brush, a size for a reference, a tool
// that has no brush); then nothing is to be written.
std::optional<ToolBrushes> changeToolBrush(const ToolBrushes& brushes, ToolId tool,
                                           const BrushChange& change);

// The pen falls back to round 1 when the saved brush it referenced is deleted.
ToolBrushes brushesAfterDeleting(const ToolBrushes& brushes, std::string_view brushId);

// A sized brush as it is; a reference becomes the saved brush's cells in the reference's
// mode, or round 1 when the saved brush is gone.
Brush resolveBrushRef(const ToolBrush& brush, const std::vector<CustomBrush>& saved);

}  // namespace dad
