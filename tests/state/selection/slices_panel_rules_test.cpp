// The slices tab's rules: which rows are off the canvas, which flag titles they show,
// and when "Export all…" has something to do.
#include <gtest/gtest.h>

#include "editor/state/selection/slices_panel_rules.h"

using namespace dad;

namespace {

TEST(SlicesPanelRules, OffCanvasMeansNoCellOnTheCanvas) {
  struct Case {
    Slice slice;
    bool off;
  };
  // A slice is off when its right or bottom edge is at or before 0, or its left or top edge at or
  // past the canvas size. At x = -4 with width 4 the edge is at 0 and no column is covered; at x =
  // -3 it is at 1, so column 0 still shows. On this 8 x 6 canvas (7,5) is the last cell.
  const Case cases[] = {
      {{"a", "inside", 0, 0, 4, 4, true}, false},
      {{"b", "overlaps left edge", -3, 0, 4, 4, true}, false},
      {{"c", "ends at left edge", -4, 0, 4, 4, true}, true},
      {{"d", "starts at right edge", 8, 0, 1, 1, true}, true},
      {{"e", "last cell", 7, 5, 1, 1, true}, false},
      {{"f", "below", 0, 6, 2, 2, true}, true},
      {{"g", "above", 0, -2, 2, 2, true}, true},
      {{"h", "covers all", -10, -10, 30, 30, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sliceOffCanvas(c.slice, 8, 6), c.off) << c.slice.name;
}

TEST(SlicesPanelRules, RowsCarryTheirFlagAndTitles) {
  Document doc;
  doc.width = 8;
  doc.height = 8;
  // The second slice starts at x = 20 on a canvas 8 wide, so its name title gives way to the
  // off-canvas one. In both rows flagTitle describes the current flag and flipTitle the opposite
  // state.
  doc.slices = {{"a", "hero", 0, 0, 2, 2, true}, {"b", "far", 20, 0, 2, 2, false}};
  const auto rows = sliceRows(doc);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "hero");
  EXPECT_FALSE(rows[0].offCanvas);
  EXPECT_EQ(rows[0].nameTitle, "slice.renameHint");
  EXPECT_EQ(rows[0].flagTitle, "slice.flagOn");
  EXPECT_EQ(rows[0].flipTitle, "slice.flagOff");
  EXPECT_TRUE(rows[1].offCanvas);
  EXPECT_FALSE(rows[1].exported);
  EXPECT_EQ(rows[1].nameTitle, "slice.offCanvas");
  EXPECT_EQ(rows[1].flagTitle, "slice.flagOff");
  EXPECT_EQ(rows[1].flipTitle, "slice.flagOn");

  EXPECT_TRUE(anySliceExported(doc));
  // This was the one flagged slice, so nothing is left to export although the list still has two
  // entries.
  doc.slices[0].exported = false;
  EXPECT_FALSE(anySliceExported(doc));
  doc.slices.clear();
  EXPECT_FALSE(anySliceExported(doc));
}

TEST(SlicesPanelRules, GeometryFieldsNameTheirSliceField) {
  // The four values all differ, so a field read from the wrong member would show up in the loop
  // below.
  const Slice s{"a", "hero", -2, 3, 4, 5, true};
  const std::pair<SliceField, std::string_view> keys[] = {
      {SliceField::X, "x"}, {SliceField::Y, "y"}, {SliceField::W, "w"}, {SliceField::H, "h"}};
  const int values[] = {-2, 3, 4, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sliceFieldKey(keys[i].first), keys[i].second);
    EXPECT_EQ(sliceFieldOf(s, keys[i].first), values[i]);
  }
  // Width and height start at 1, since a slice must cover at least one pixel each way.
  EXPECT_EQ(sliceFieldMinimum(SliceField::W), 1);
  EXPECT_EQ(sliceFieldMinimum(SliceField::H), 1);
  EXPECT_LT(sliceFieldMinimum(SliceField::X), 0) << "a slice may start left of the canvas";
  EXPECT_EQ(sliceOverlayTitle(true), "slice.overlayHide");
  EXPECT_EQ(sliceOverlayTitle(false), "slice.overlayShow");
}

}  // namespace
