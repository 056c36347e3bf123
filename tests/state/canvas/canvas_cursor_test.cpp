// The canvas cursor's rules, first match wins, over the cases where they compete.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/state/canvas/canvas_cursor.h"

namespace dad {
namespace {

// Shift is the first flag and alt the second; copy() sets alt together with the third flag, so it
// also contains everything alt() sets. The copy rules therefore compete with the plain Alt rules.
PointerMods shift() { return {true, false, false, false}; }
PointerMods alt() { return {false, true, false, false}; }
PointerMods copy() { return {false, true, true, false}; }

// Many inputs satisfy several rules at once, and the expected name shows which one wins. A pen on
// the symmetry axis with floating pixels gives "move" from the axis rule, and a selection tool
// inside the selection gives "move" only while neither the keys nor the tool's own mode ask for
// adding. A change to the order of the rules should show up in these contested rows.
TEST(CanvasCursor, FirstMatchingRuleNamesTheCursor) {
  struct Case {
    const char* name;
    CanvasCursorInput in;
    std::string cursor;
  };
  // Starts from a default input with only the tool set, so each row lists just the conditions that
  // matter to it.
  auto with = [](ToolId tool, auto change) {
    CanvasCursorInput in;
    in.tool = tool;
    change(in);
    return in;
  };
  const std::vector<Case> cases = {
      {"slice resize keeps its handle", with(ToolId::Slice, [](auto& in) { in.sliceDrag = "resize"; in.sliceHandle = "ne"; in.overSlice = true; }), "nesw-resize"},
      {"slice handle hovered", with(ToolId::Slice, [](auto& in) { in.sliceHandle = "n"; in.overSlice = true; }), "ns-resize"},
      {"slice moved", with(ToolId::Slice, [](auto& in) { in.sliceDrag = "move"; }), "move"},
      {"over a slice", with(ToolId::Slice, [](auto& in) { in.overSlice = true; }), "move"},
      {"slice tool elsewhere, even on an axis", with(ToolId::Slice, [](auto& in) { in.axis = true; }), "crosshair"},
      {"symmetry axis before floating pixels", with(ToolId::Pen, [](auto& in) { in.axis = true; in.floating = true; }), "move"},
      {"floating, copy held over them", with(ToolId::Pen, [](auto& in) { in.floating = true; in.overFloating = true; in.mods = copy(); }), "copy"},
      {"floating, copy held elsewhere", with(ToolId::Pen, [](auto& in) { in.floating = true; in.mods = copy(); }), "move"},
      {"move tool copying", with(ToolId::Move, [](auto& in) { in.mods = copy(); }), "copy"},
      {"move tool", with(ToolId::Move, [](auto&) {}), "move"},
      {"inside the selection", with(ToolId::SelectRect, [](auto& in) { in.hoveredInSelection = true; }), "move"},
      {"inside the selection copying", with(ToolId::SelectLasso, [](auto& in) { in.hoveredInSelection = true; in.mods = copy(); }), "copy"},
      {"inside the selection adding", with(ToolId::SelectRect, [](auto& in) { in.hoveredInSelection = true; in.mods = shift(); }), "select-add"},
      {"the wand never moves", with(ToolId::SelectWand, [](auto& in) { in.hoveredInSelection = true; }), "crosshair"},
      {"inside, but the tool adds", with(ToolId::SelectRect, [](auto& in) { in.hoveredInSelection = true; in.selectionMode = SelectionMode::Add; }), "select-add"},
      {"the drag's mode over the keys", with(ToolId::SelectRect, [](auto& in) { in.dragMode = SelectionMode::Intersect; in.mods = alt(); }), "select-intersect"},
      {"Alt subtracts", with(ToolId::SelectWand, [](auto& in) { in.mods = alt(); }), "select-subtract"},
      {"the tool's mode", with(ToolId::SelectRect, [](auto& in) { in.selectionMode = SelectionMode::Subtract; }), "select-subtract"},
      {"Alt picks with the pen", with(ToolId::Pen, [](auto& in) { in.mods = alt(); }), "eyedropper"},
      {"Alt during a stroke", with(ToolId::Pen, [](auto& in) { in.mods = alt(); in.strokeRunning = true; }), "crosshair"},
      {"Alt eyedrop drag", with(ToolId::Gradient, [](auto& in) { in.altEyedrop = true; }), "eyedropper"},
      {"Alt with a shape tool", with(ToolId::Line, [](auto& in) { in.mods = alt(); }), "crosshair"},
      {"eyedropper", with(ToolId::Eyedropper, [](auto&) {}), "eyedropper"},
      {"eraser", with(ToolId::Eraser, [](auto&) {}), "dot"},
      {"fill", with(ToolId::Fill, [](auto&) {}), "cell"},
      {"mesh", with(ToolId::Mesh, [](auto&) {}), "default"},
      {"iso shape", with(ToolId::IsoShape, [](auto&) {}), "crosshair"},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure message, because the compared cursor names alone don't tell
    // which row failed: "move" and "crosshair" are expected by several.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canvasCursorName(c.in), c.cursor);
  }
}

// The answer depends on the tool and on the second argument. Text shows this: the same tool gives
// true with the argument set and false without it, while Line, which keeps its crosshair under Alt
// in the table above, gives false.
TEST(CanvasCursor, ModifiersCountOnlyForToolsThatUseThem) {
  EXPECT_TRUE(cursorFollowsModifiers(ToolId::Fill, false));
  EXPECT_TRUE(cursorFollowsModifiers(ToolId::SelectWand, false));
  EXPECT_TRUE(cursorFollowsModifiers(ToolId::Text, true));
  EXPECT_FALSE(cursorFollowsModifiers(ToolId::Text, false));
  EXPECT_FALSE(cursorFollowsModifiers(ToolId::Line, false));
}

}  // namespace
}  // namespace dad
