// Tool switching, colour picks and the ends of transform sessions as the window runs
// them over a real editing state.
#include <gtest/gtest.h>

#include "editor/state/window/window_tools.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/warp/warp_session.h"
#include "tests/state/editing_state_fixture.h"

namespace dad {
namespace {

using test::EditingFixture;

// Joins a real editing state with the tool memory that the window keeps beside it. Each test
// builds its own, so remembered tools never leak from one test into another.
struct ToolsFixture : EditingFixture {
  ToolMemory memory;
  ToolsFixture() {
    // Gives the active cel some content at 2, 2 for the warp and move tests to work on; the move
    // test below arms its target at the same spot.
    paint(activeLayer(), s().activeFrameId(), 2, 2, 1);
    s().rebuild();
  }
  std::string activeLayer() { return s().activeLayerId(); }
  // Switching goes through the same call as in the window, so sessions and the memory change
  // together with the tool.
  void to(ToolId tool) { switchTool(s(), memory, tool); }
};

// The session follows the tool: entering a warp tool opens one of the matching kind, and leaving
// for an ordinary tool closes it.
TEST(WindowTools, WarpToolsOpenAndCloseTheirSessions) {
  ToolsFixture f;
  f.to(ToolId::Mesh);
  ASSERT_TRUE(f.s().transform());
  EXPECT_EQ(f.s().transform()->params.kind, "mesh");
  // The return tool is the one in use before the warp tool, here the Pen that a new state starts
  // with.
  EXPECT_EQ(f.memory.returnTool, ToolId::Pen);

  f.to(ToolId::Transform);  // one warp tool to another: the old session goes first
  ASSERT_TRUE(f.s().transform());
  EXPECT_EQ(f.s().transform()->params.kind, "freeTransform");

  f.to(ToolId::Fill);
  EXPECT_FALSE(f.s().transform());
  EXPECT_EQ(f.s().currentTool(), ToolId::Fill);
  // Fill is a colour tool, so it is also remembered as the place to go back to after a colour
  // pick.
  EXPECT_EQ(f.memory.lastColorTool, ToolId::Fill);
}

TEST(WindowTools, CancellingReturnsToTheReturnTool) {
  ToolsFixture f;
  f.to(ToolId::Puppet);
  cancelTransformSession(f.s(), f.memory);
  EXPECT_FALSE(f.s().transform());
  EXPECT_EQ(f.s().currentTool(), ToolId::Pen);
}

// A transform started from the move frame has to come back to Move, not to the Pen, and the old
// move target must not stay armed once its pixels have been transformed.
TEST(WindowTools, ApplyingFromTheMoveFrameReturnsToMoveDisarmed) {
  ToolsFixture f;
  f.to(ToolId::Move);
  f.s().editSelection([](SelectionEdits& s) { armMoveTarget(s, 2, 2, true); });
  ASSERT_TRUE(f.s().selectionState().moveArmed);
  ASSERT_TRUE(transformFromMoveFrame(f.s(), f.memory));
  EXPECT_EQ(f.s().currentTool(), ToolId::Transform);
  EXPECT_EQ(f.memory.returnTool, ToolId::Move);

  // No value means that applying had nothing to tell the user.
  EXPECT_EQ(applyTransformSession(f.s(), f.memory), std::nullopt);
  EXPECT_EQ(f.s().currentTool(), ToolId::Move);
  EXPECT_FALSE(f.s().selectionState().moveArmed);
  // The detour to Move is used up by the apply; the memory falls back to the Pen for the next
  // session.
  EXPECT_EQ(f.memory.returnTool, ToolId::Pen);
}

TEST(WindowTools, LeavingTheViewCancelsATransformWithANotice) {
  ToolsFixture f;
  // Without an open session, leaving the view changes nothing and gives no notice.
  EXPECT_EQ(leaveView(f.s(), f.memory), std::nullopt);
  f.to(ToolId::Transform);
  auto notice = leaveView(f.s(), f.memory);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->key, "notice.warpCancelled");
  EXPECT_FALSE(f.s().transform());
  EXPECT_EQ(f.s().currentTool(), ToolId::Pen);
}

// A pick needs a real colour to count. "transparent" and no value both leave the eyedropper
// active, while "#ff0000" sets the colour and goes back to Fill, the last colour tool used.
TEST(WindowTools, EyedropperPickReturnsToTheLastColourTool) {
  ToolsFixture f;
  f.to(ToolId::Fill);
  f.to(ToolId::Eyedropper);
  pickColor(f.s(), f.memory, std::string("transparent"));  // nothing happens
  pickColor(f.s(), f.memory, std::nullopt);
  EXPECT_EQ(f.s().currentTool(), ToolId::Eyedropper);

  pickColor(f.s(), f.memory, std::string("#ff0000"));
  EXPECT_EQ(f.s().currentColor(), "#ff0000");
  EXPECT_EQ(f.s().currentTool(), ToolId::Fill);

  f.to(ToolId::Eyedropper);
  f.memory.springHeld = true;  // a held tool key keeps the eyedropper
  pickColor(f.s(), f.memory, std::string("#00ff00"));
  EXPECT_EQ(f.s().currentColor(), "#00ff00");
  EXPECT_EQ(f.s().currentTool(), ToolId::Eyedropper);
}

// The colour is set in all four cases; the setting decides just whether the tool changes.
TEST(WindowTools, PaletteChoiceReturnsToTheColourToolOnlyWhenAsked) {
  struct Case {
    ToolId tool;
    bool setting;
    ToolId expected;
  };
  const Case cases[] = {
      {ToolId::SelectRect, true, ToolId::Line},
      {ToolId::SelectRect, false, ToolId::SelectRect},
      {ToolId::Rect, true, ToolId::Rect},         // already a colour tool
      {ToolId::Puppet, true, ToolId::Puppet},     // warp tools stay
  };
  for (const auto& c : cases) {
    ToolsFixture f;
    // Line is used first so that it becomes the last colour tool, which is where SelectRect
    // returns to when the setting is on.
    f.to(ToolId::Line);
    f.to(c.tool);
    chooseForeground(f.s(), f.memory, "#123456", c.setting);
    EXPECT_EQ(f.s().currentColor(), "#123456");
    EXPECT_EQ(f.s().currentTool(), c.expected) << toolName(c.tool) << " " << c.setting;
  }
}

// The tool stays while either the second condition holds, as in (false, true), and gives way to
// the Pen when neither does.
TEST(WindowTools, IsoShapeToolLeavesWhenNoLongerOffered) {
  ToolsFixture f;
  f.to(ToolId::IsoShape);
  dropUnofferedIsoTool(f.s(), f.memory, isoShapeOffered(false, true));
  EXPECT_EQ(f.s().currentTool(), ToolId::IsoShape);
  dropUnofferedIsoTool(f.s(), f.memory, isoShapeOffered(false, false));
  EXPECT_EQ(f.s().currentTool(), ToolId::Pen);
}

// The two mappings are not exact opposites: the Mesh tool opens a session of kind "mesh", yet the
// kind "bezierMesh" also leads back to it. A kind without a tool, such as "path", gives no value.
TEST(WindowTools, KindsMapToTheirTools) {
  EXPECT_EQ(toolForKind("freeTransform"), ToolId::Transform);
  EXPECT_EQ(toolForKind("bezierMesh"), ToolId::Mesh);
  EXPECT_EQ(toolForKind("puppet"), ToolId::Puppet);
  EXPECT_EQ(toolForKind("path"), std::nullopt);
  EXPECT_EQ(warpSessionKind(ToolId::Transform), "freeTransform");
  EXPECT_EQ(warpSessionKind(ToolId::Mesh), "mesh");
}

}  // namespace
}  // namespace dad
