#include "editor/state/tools/tool_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace dad;

TEST(ToolIds, EveryToolIsFoundByItsOwnName) {
  std::set<std::string_view> names;
  for (const auto& tool : toolTable) {
    EXPECT_EQ(toolNamed(tool.name), tool.id) << tool.name;
    EXPECT_EQ(toolName(tool.id), tool.name);
    names.insert(tool.name);
  }
  EXPECT_EQ(names.size(), 24u);
  EXPECT_EQ(toolNamed("Pen"), std::nullopt);
  EXPECT_EQ(toolNamed("lasso"), std::nullopt);
  EXPECT_EQ(toolLabel(ToolId::SelectLasso), "Lasso");
  EXPECT_EQ(toolLabel(ToolId::Transform), "");
}

TEST(ToolIds, OnlyThePenAndEraserAreBrushTools) {
  for (const auto& tool : toolTable)
    EXPECT_EQ(isBrushTool(tool.id), tool.id == ToolId::Pen || tool.id == ToolId::Eraser)
        << tool.name;
}

TEST(ToolIds, ThePolylineDrawsWithTheLinePresetButIsNoShapeTool) {
  EXPECT_FALSE(isShapeTool(ToolId::Polyline));
  EXPECT_EQ(shapeToolPreset(ToolId::Line), (ShapePreset{"line", false}));
  EXPECT_EQ(shapeToolPreset(ToolId::RectFill), (ShapePreset{"rect", true}));
  EXPECT_EQ(shapeToolPreset(ToolId::Ellipse), (ShapePreset{"ellipse", false}));
  int shapeTools = 0;
  for (const auto& tool : toolTable) shapeTools += isShapeTool(tool.id) ? 1 : 0;
  EXPECT_EQ(shapeTools, 5);
}
