#include "editor/state/tools/tool_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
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

bool oneOf(ToolGesture g, std::initializer_list<ToolGesture> kinds) {
  return std::find(kinds.begin(), kinds.end(), g) != kinds.end();
}

// Each row's fields must agree with each other, or a tool added or edited in the table
// reads its press one way and shows its options or cursor another.
TEST(ToolIds, EveryRowIsConsistent) {
  using G = ToolGesture;
  const std::set<std::string_view> cursors = {"crosshair", "dot", "cell", "eyedropper", "move", "default"};
  int erasers = 0;
  for (const auto& tool : toolTable) {
    const ToolTraits& t = tool.traits;
    SCOPED_TRACE(std::string(tool.name));
    EXPECT_TRUE(cursors.contains(tool.cursor)) << tool.cursor;
    EXPECT_FALSE(tool.statusName.empty());
    // The drawing gestures go through the ink, symmetry and tile options, and only they.
    EXPECT_EQ(t.ink, oneOf(tool.gesture, {G::Stroke, G::Fill, G::Shape, G::Polyline}));
    EXPECT_EQ(isShapeTool(tool.id), tool.gesture == G::Shape);
    // Alt means subtract to a selection and from-the-centre to a shape: only the
    // colour-laying tools that take no alt of their own pick with it.
    if (t.pickOnAlt) EXPECT_TRUE(oneOf(tool.gesture, {G::Stroke, G::Fill, G::Gradient}));
    if (t.erases) EXPECT_TRUE(tool.gesture == G::Stroke && !t.colour);
    // A saved brush is stored and drawn as the pen's brush.
    if (t.savedBrush) EXPECT_TRUE(tool.gesture == G::Stroke && !t.erases);
    if (t.colour) EXPECT_TRUE(oneOf(tool.gesture, {G::Stroke, G::Fill, G::Gradient, G::Shape, G::Polyline}));
    EXPECT_EQ(t.lasso, tool.gesture == G::LassoFill || tool.id == ToolId::SelectLasso);
    if (tool.gesture == G::Warp) EXPECT_EQ(tool.cursor, "default");
    erasers += t.erases ? 1 : 0;
  }
  // The brush tools share one pair of brushes: the one that erases takes the eraser's.
  EXPECT_EQ(erasers, 1);
  EXPECT_TRUE(toolTraits(ToolId::Eraser).erases);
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
