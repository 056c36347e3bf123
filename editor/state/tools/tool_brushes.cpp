/*
 * Reads, writes and changes the brushes of the pen and the eraser, and turns one into a drawable
 * brush. Loading and changing both consult the tool's savedBrush trait, so a tool without it does
 * not get a reference from either. Changes are made on a copy, and the caller replaces its own
 * brushes and saves them when a result comes back.
 */
#include "editor/state/tools/tool_brushes.h"

#include <nlohmann/json.hpp>

#include "editor/state/storage_keys.h"
#include "editor/state/stored_json.h"

namespace dad {

namespace {

ToolBrush brushFrom(const Json& v, ToolId tool) {
  if (!v.is_object()) return {};
  auto id = v.find("brushId");
  // A custom entry that fails any of these tests falls through to the sized path. Its kind is not
  // "square", so it becomes round, with the stored size if that is a number and 1 if not.
  if (toolTraits(tool).savedBrush && textMember(v, "kind") == "custom" && id != v.end() && id->is_string())
    return brushReference(id->get<std::string>(),
                          textMember(v, "mode") == "mask" ? BrushMode::Mask : BrushMode::Colors);
  auto kind = textMember(v, "kind") == "square" ? BrushKind::Square : BrushKind::Round;
  auto size = v.find("size");
  return sizedBrush(kind,
                    size != v.end() && size->is_number() ? clampBrushSize(size->get<double>()) : 1);
}

Json brushJson(const ToolBrush& brush) {
  if (brush.kind == BrushKind::Custom)
    return {{"kind", "custom"},
            {"brushId", brush.brushId},
            {"mode", nameIn(brushModeNames, brush.mode)}};
  return {{"kind", nameIn(brushKindNames, brush.kind)}, {"size", brush.size}};
}

// The fields are tried in the order kind, mode, size, and the first one set decides. A change with
// both a mode and a size therefore ends at the mode, and a size beside it is ignored.
std::optional<ToolBrush> changed(const ToolBrush& current, ToolId tool, const BrushChange& change) {
  bool wasReference = current.kind == BrushKind::Custom;
  if (change.kind == BrushKind::Custom) {
    if (!toolTraits(tool).savedBrush || !change.brushId || change.brushId->empty()) return std::nullopt;
    // Swapping one saved brush for another keeps the mode; coming from a sized brush it starts as
    // Colors.
    auto mode = change.mode.value_or(wasReference ? current.mode : BrushMode::Colors);
    return brushReference(*change.brushId, mode);
  }
  if (change.kind) {
    // A reference carries no size of its own, so leaving it for round or square without a given
    // size starts at 1. Going from round 7 to square keeps 7.
    int size = change.size ? clampBrushSize(*change.size) : wasReference ? 1 : current.size;
    return sizedBrush(*change.kind, size);
  }
  if (change.mode) {
    if (!wasReference) return std::nullopt;
    return brushReference(current.brushId, *change.mode);
  }
  if (change.size) {
    if (wasReference) return std::nullopt;
    return sizedBrush(current.kind, clampBrushSize(*change.size));
  }
  return std::nullopt;
}

}  // namespace

ToolBrushes loadToolBrushes(const KeyValueStore& store) {
  Json stored = storedJson(store, storage_key::brushes);
  if (!stored.is_object()) return {};
  // A missing entry becomes a null value, which brushFrom reads as the default brush.
  auto entry = [&](const char* key) {
    auto it = stored.find(key);
    return it == stored.end() ? Json() : *it;
  };
  return {brushFrom(entry("pen"), ToolId::Pen), brushFrom(entry("eraser"), ToolId::Eraser)};
}

void saveToolBrushes(KeyValueStore& store, const ToolBrushes& brushes) {
  Json stored = {{"pen", brushJson(brushes.pen)}, {"eraser", brushJson(brushes.eraser)}};
  writeStoredJson(store, storage_key::brushes, stored);
}

const ToolBrush& toolBrushOf(const ToolBrushes& brushes, ToolId tool) {
  return toolTraits(tool).erases ? brushes.eraser : brushes.pen;
}

ToolBrush& toolBrushOf(ToolBrushes& brushes, ToolId tool) {
  return toolTraits(tool).erases ? brushes.eraser : brushes.pen;
}

std::optional<ToolBrushes> changeToolBrush(const ToolBrushes& brushes, ToolId tool,
                                           const BrushChange& change) {
  if (!isBrushTool(tool)) return std::nullopt;
  ToolBrushes next = brushes;
  // The target is a reference into the copy, so the assignment below changes next while brushes
  // stays as it was.
  ToolBrush& target = toolBrushOf(next, tool);
  auto brush = changed(target, tool, change);
  if (!brush) return std::nullopt;
  target = std::move(*brush);
  return next;
}

ToolBrushes brushesAfterDeleting(const ToolBrushes& brushes, std::string_view brushId) {
  ToolBrushes next = brushes;
  // The eraser needs no such test, since its traits lack savedBrush and both loading and changing
  // refuse it a reference.
  if (next.pen.kind == BrushKind::Custom && next.pen.brushId == brushId) next.pen = ToolBrush{};
  return next;
}

Brush resolveBrushRef(const ToolBrush& brush, const std::vector<CustomBrush>& saved) {
  if (brush.kind != BrushKind::Custom) {
    Brush sized;
    sized.kind = std::string(nameIn(brushKindNames, brush.kind));
    sized.size = brush.size;
    return sized;
  }
  for (const auto& custom : saved) {
    // A reference holds just the id; size and cells come from the saved list at the time of the
    // call, so an edited brush is picked up when resolved again.
    if (custom.id != brush.brushId) continue;
    Brush resolved;
    resolved.kind = "custom";
    resolved.w = custom.w;
    resolved.h = custom.h;
    resolved.cells = custom.cells;
    resolved.mode = std::string(nameIn(brushModeNames, brush.mode));
    return resolved;
  }
  return Brush{};
}

}  // namespace dad
