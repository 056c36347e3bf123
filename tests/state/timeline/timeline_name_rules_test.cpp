/*
 * Checks the layout of a layer's name row by building its spots for a given shape and width, then
 * asking which spot lies under an x or where a named spot sits. It also checks the opacity
 * arithmetic of a drag and where the opacity popover opens.
 */
#include "editor/state/timeline/timeline_name_rules.h"

#include <gtest/gtest.h>

namespace dad {
namespace {

// A clipped, alpha-locked image layer at depth 1 with both badges: every control has
// its own place, and the name keeps what lies between them.
TEST(TimelineNameRow, EachControlHasItsPlaceAndTheNameTheRest) {
  NameRowShape row;
  row.depth = 1;
  row.clipped = true;
  row.alphaLocked = true;
  row.opacityPercent = 40;
  row.outlineWidth = 2;
  const auto spots = nameRowSpots(row, 186);
  struct Case {
    int x;
    std::optional<NameSpot> spot;
  };
  // Between neighbouring controls some pixels belong to nothing: 93 is still the name, 96 is
  // neither the name nor the alpha mark.
  const Case cases[] = {
      {20, NameSpot::ClipMark},  {30, NameSpot::Visibility}, {50, NameSpot::Lock},
      {70, NameSpot::Name},      {93, NameSpot::Name},       {96, std::nullopt},
      {100, NameSpot::AlphaMark}, {130, NameSpot::Outline},  {170, NameSpot::Opacity},
      {183, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(nameSpotAt(spots, c.x), c.spot) << c.x;

  const auto plain = nameRowSpots({}, 186);
  EXPECT_FALSE(findSpot(plain, NameSpot::Opacity));
  // Without marks or badges the name runs from 40 to 182, which leaves 4 px free at the right of
  // the 186 px row.
  EXPECT_EQ(*findSpot(plain, NameSpot::Name), (NameSpotBox{NameSpot::Name, 40, 142}));
  NameRowShape group;
  group.group = true;
  EXPECT_EQ(findSpot(nameRowSpots(group, 186), NameSpot::Name)->left, 54) << "past the arrow";
}

TEST(TimelineNameRow, OpacityDragAndPopoverPlace) {
  EXPECT_DOUBLE_EQ(draggedOpacity(0.5, 20), 0.7);
  // The result is rounded to whole percents: 0.333 + 0.01 = 0.343 becomes 0.34.
  EXPECT_DOUBLE_EQ(draggedOpacity(0.333, 1), 0.34);
  EXPECT_DOUBLE_EQ(draggedOpacity(0.5, -70), -0.2) << "the editing state clamps";
  // It normally opens 6 px below the given point, and the x is kept while it fits.
  EXPECT_EQ(opacityPopoverAt(100, 200, 1000, 800), (PopoverSpot{100, 206}));
  EXPECT_EQ(opacityPopoverAt(950, 200, 1000, 800), (PopoverSpot{824, 206})) << "off the right edge";
  EXPECT_EQ(opacityPopoverAt(100, 700, 1000, 800), (PopoverSpot{100, 554})) << "above, near the bottom";
}

}  // namespace
}  // namespace dad
