/*
 * Pins the display rules of the tool options bar against literal inputs. The layout tests go
 * through barLayoutFor, which yields ordered items, each a group with a divider flag, plus an
 * optional nameKey. The remaining tests call small functions that turn stored settings into what
 * is shown: ink, alpha, brush size, chamfer, stair, ramp ends, leading and the little icon
 * pictures. No state is shared between tests, so each can be read and changed alone.
 */
#include "editor/state/tools/tool_options_bar_rules.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

// Keeps only the groups, in bar order, and drops the divider flags, which have a test of their
// own. Leaving out cube asks for the layout with it set.
std::vector<BarGroup> groupsOf(ToolId tool, bool cube = true) {
  std::vector<BarGroup> out;
  for (const BarItem& item : barLayoutFor(tool, cube).items) out.push_back(item.group);
  return out;
}

TEST(ToolBarLayout, ToolsShowTheirGroupsInOrder) {
  using G = BarGroup;
  struct Case {
    ToolId tool;
    std::vector<G> groups;
  };
  const Case cases[] = {
      {ToolId::Pen, {G::Brush, G::PenInk, G::Alpha, G::PixelPerfect, G::Symmetry, G::Tile}},
      {ToolId::Eraser, {G::Brush, G::Symmetry, G::Tile}},
      {ToolId::Fill, {G::FillSampleAll, G::FillInk, G::Symmetry, G::Tile}},
      {ToolId::Line, {G::Stairs, G::Symmetry, G::Tile}},
      {ToolId::RectFill, {G::ShapeInk, G::ShapeOutline, G::Symmetry, G::Tile}},
      {ToolId::Ellipse, {G::Symmetry, G::Tile}},
      {ToolId::Move, {G::MoveScope}},
      {ToolId::SelectLasso, {G::SelectionMode, G::LassoSelectMode}},
      {ToolId::SelectWand, {G::SelectionMode, G::WandToggles}},
      {ToolId::IsoShape, {G::IsoKind, G::IsoRatio, G::IsoOutline, G::IsoChamfer}},
      {ToolId::Eyedropper, {}},
      {ToolId::Slice, {}},
      {ToolId::Zoom, {}},
      {ToolId::Hand, {}},
  };
  // The tool name is added to the message because one loop checks the whole table, and a bare
  // mismatch would not say which row failed.
  for (const Case& c : cases) EXPECT_EQ(groupsOf(c.tool), c.groups) << toolName(c.tool);
  // Without cube only the chamfer group goes; the other three keep their order.
  EXPECT_EQ(groupsOf(ToolId::IsoShape, false), (std::vector<G>{G::IsoKind, G::IsoRatio, G::IsoOutline}));
  EXPECT_FALSE(barLayoutFor(ToolId::Line, true).nameKey);
  EXPECT_EQ(barLayoutFor(ToolId::SelectWand, true).nameKey, "tool.selectWand");
}

TEST(ToolBarLayout, SymmetryIsSetApartOnlyAfterABrushStairsOrInk) {
  // Returns the divider flag of the first Symmetry item. A tool with no Symmetry group also gives
  // false.
  auto symmetryDivider = [](ToolId tool) {
    for (const BarItem& item : barLayoutFor(tool, true).items)
      if (item.group == BarGroup::Symmetry) return item.divider;
    return false;
  };
  EXPECT_TRUE(symmetryDivider(ToolId::Eraser));
  EXPECT_TRUE(symmetryDivider(ToolId::Polyline));
  EXPECT_TRUE(symmetryDivider(ToolId::RectFill));
  EXPECT_FALSE(symmetryDivider(ToolId::Rect));
  // ShapeInk opens the RectFill bar, so there is nothing before it to be set apart from.
  for (const BarItem& item : barLayoutFor(ToolId::RectFill, true).items)
    if (item.group == BarGroup::ShapeInk) EXPECT_FALSE(item.divider);
}

TEST(ToolBarRules, ShadeShowsOnlyWithARampAndBlendShowsAsSolid) {
  EXPECT_EQ(shownInk(Ink::Shade, false), Ink::Solid);
  EXPECT_EQ(shownInk(Ink::Shade, true), Ink::Shade);
  // Blend is shown as Solid even when a ramp is present, while Shade depends on the ramp.
  EXPECT_EQ(shownInk(Ink::Blend, true), Ink::Solid);
  EXPECT_EQ(shownInk(Ink::Dither, false), Ink::Dither);
}

TEST(ToolBarRules, AlphaGroupNeedsASemiTransparentColour) {
  EXPECT_FALSE(alphaGroupEnabled("#ff0000"));
  // An explicit ff alpha counts as opaque, just like the six-digit form. Fully transparent is
  // refused too, so only values in between, such as 80 (128 of 255), enable the group.
  EXPECT_FALSE(alphaGroupEnabled("#ff0000ff"));
  EXPECT_FALSE(alphaGroupEnabled("transparent"));
  EXPECT_TRUE(alphaGroupEnabled("#ff000080"));
  EXPECT_FALSE(mixActive("#ff0000", Ink::Blend));
  EXPECT_TRUE(mixActive("#ff000080", Ink::Blend));
}

TEST(ToolBarRules, SizeDragStepsPerFourPixelsWithinRange) {
  // 40 pixels / 4 = 10 steps, and 3 + 10 = 13.
  EXPECT_EQ(draggedBrushSize(3, 40), 13);
  EXPECT_EQ(draggedBrushSize(3, -10), 1);  // -2.5 rounds to -2, then clamps
  // Shows the rounding without the clamp: -2.5 becomes -2, so 10 - 2 = 8. Rounding away from zero
  // would give 7.
  EXPECT_EQ(draggedBrushSize(10, -10), 8);
  // 1000 pixels are 250 steps, far past either end, so the result stops at the limits 1 and 64.
  EXPECT_EQ(draggedBrushSize(3, -1000), 1);
  EXPECT_EQ(draggedBrushSize(3, 1000), 64);
}

TEST(ToolBarRules, ChamferFollowsTheRatioStep) {
  // The chamfer snaps to the nearest multiple of the step: 4 / 3 = 1.33 rounds to one step of 3,
  // and a step of 1 leaves 5 unchanged.
  EXPECT_EQ(chamferOnRatio(4, 3), 3);
  EXPECT_EQ(chamferOnRatio(5, 1), 5);
  EXPECT_EQ(chamferOnRatio(3, 2), 4);  // 1.5 rounds up
}

TEST(ToolBarRules, ActiveStairNeedsIsoSnap) {
  EXPECT_FALSE(activeStair(false, "auto", "2"));
  // In auto mode the fixed pattern "2" is ignored. In fixed mode the pattern itself is returned,
  // but one that is not accepted, such as "7", gives nothing.
  EXPECT_EQ(activeStair(true, "auto", "2"), "auto");
  EXPECT_EQ(activeStair(true, "fixed", "1,1,2"), "1,1,2");
  EXPECT_FALSE(activeStair(true, "fixed", "7"));
}

TEST(ToolBarRules, RampEndsFollowTheRampsDirection) {
  const auto darkFirst = rampEnds({"#000000", "#808080", "#ffffff"});
  // Must stop the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(darkFirst);
  EXPECT_EQ(darkFirst->dark, "#000000");
  const auto lightFirst = rampEnds({"#ffffff", "#000000"});
  EXPECT_EQ(lightFirst->dark, "#000000");
  EXPECT_EQ(lightFirst->light, "#ffffff");
  EXPECT_FALSE(rampEnds({}));
}

TEST(ToolBarIcons, StairPictureIsCentredAndStopsAtTheEdges) {
  // Runs of 4 use three rows (4 + 4 + 4 = 12 columns), centred from row 1.
  const CellPicture four = isoStairPicture({4});
  // Each row starts where the last run ended: columns 0-3 in row 1, 4-7 in row 2 and 8-11 in row
  // 3.
  EXPECT_TRUE(four.at(0, 1));
  EXPECT_TRUE(four.at(4, 2));
  EXPECT_TRUE(four.at(11, 3));
  EXPECT_FALSE(four.at(0, 0));
  // Runs of 1 stop after five rows.
  const CellPicture one = isoStairPicture({1});
  EXPECT_TRUE(one.at(4, 4));
  EXPECT_FALSE(one.at(5, 4));
}

TEST(ToolBarIcons, DitherPictureRepeatsTheTile) {
  const CellPicture half = ditherTilePicture("d12");
  // The tile is two cells wide, so a shift of 2 must match; % 8 wraps the last two columns back to
  // the start.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(half.at(x, y), half.at((x + 2) % 8, y)) << x << "," << y;
  // A blank or solid picture would also pass the loop above, so neighbours must differ.
  EXPECT_NE(half.at(0, 0), half.at(1, 0));
}

TEST(ToolBarIcons, BrushPreviewScalesWholeWhenItFits) {
  // 16 / 5 = 3.2 is cut to a whole 3. A brush larger than the box keeps its fraction instead: 16 /
  // 32 = 0.5.
  EXPECT_EQ(brushPreviewScale(16, 5, 3), 3);
  EXPECT_EQ(brushPreviewScale(16, 16, 2), 1);
  EXPECT_DOUBLE_EQ(brushPreviewScale(16, 32, 8), 0.5);
  // 3 * 0.1 is under one pixel, so the side is held at 1 to stay visible.
  EXPECT_EQ(brushPreviewSide(3, 0.1), 1);
}

TEST(ToolBarRules, LeadingFallsBackToTheFontThenEight) {
  EXPECT_EQ(shownLeading(12, 7), 12);
  EXPECT_EQ(shownLeading(std::nullopt, 7), 7);
  EXPECT_EQ(shownLeading(std::nullopt, std::nullopt), 8);
  EXPECT_EQ(missingCharsText({"あ", "x"}), "あ x");
}

}  // namespace
}  // namespace dad
