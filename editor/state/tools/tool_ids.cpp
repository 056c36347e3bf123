/*
 * Looks tools up by id, by name and by the shape they draw. The lookup by id indexes the table
 * directly, which relies on the table and the enum having the same order.
 */
#include "editor/state/tools/tool_ids.h"

#include <utility>

namespace dad {

namespace {

constexpr std::array<std::pair<ToolId, ShapePreset>, 5> kShapePresets = {{
    {ToolId::Line, {"line", false}},
    {ToolId::Rect, {"rect", false}},
    {ToolId::RectFill, {"rect", true}},
    {ToolId::Ellipse, {"ellipse", false}},
    {ToolId::EllipseFill, {"ellipse", true}},
}};

// Runs at compile time, so inserting a tool in the enum or the table alone, in a way that shifts a
// row, stops the build.
constexpr bool tableFollowsEnum() {
  for (std::size_t i = 0; i < toolTable.size(); ++i)
    if (static_cast<std::size_t>(toolTable[i].id) != i) return false;
  return true;
}
static_assert(tableFollowsEnum(), "toolInfo reads the table by the enum's value");

}  // namespace

const ToolInfo& toolInfo(ToolId id) {
  // The table lists the enum in order, so the value is the row.
  return toolTable[static_cast<std::size_t>(id)];
}

std::optional<ToolId> toolNamed(std::string_view name) {
  // The match is exact, including case: "isoShape" is found, "isoshape" is not.
  for (const auto& tool : toolTable)
    if (tool.name == name) return tool.id;
  return std::nullopt;
}

std::optional<ShapePreset> shapeToolPreset(ToolId id) {
  for (const auto& [tool, preset] : kShapePresets)
    if (tool == id) return preset;
  return std::nullopt;
}

}  // namespace dad
