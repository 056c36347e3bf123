// The saved selections tab's rules: which rows can load, what a click's keys mean and
// what a rename ends with.
#include <gtest/gtest.h>

#include "editor/state/selection/saved_selections_panel_rules.h"

using namespace dad;

namespace {

TEST(SavedSelectionsPanel, RowsTurnStaleOnceTheCanvasSizeChanged) {
  Document doc;
  doc.width = 2;
  doc.height = 2;
  // The canvas has 2 x 2 = 4 pixels. The first mask holds 4 entries and can load; the second holds
  // 2, so its row is stale and its title says so.
  doc.selections = {{"a", "hero", Pixels{1, 0, 0, 1}}, {"b", "before resize", Pixels{1, 1}}};
  const auto rows = savedSelectionRows(doc);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "hero");
  EXPECT_FALSE(rows[0].stale);
  EXPECT_EQ(rows[0].titleKey, "sel.load");
  EXPECT_TRUE(rows[1].stale);
  EXPECT_EQ(rows[1].titleKey, "sel.stale");

  // With false as the second argument the tab depends on the document having saved selections;
  // with true it stays present even after the list is emptied.
  EXPECT_TRUE(savedSelectionsTabPresent(doc, false));
  doc.selections.clear();
  EXPECT_FALSE(savedSelectionsTabPresent(doc, false));
  EXPECT_TRUE(savedSelectionsTabPresent(doc, true));
}

TEST(SavedSelectionsPanel, ClickKeysPickTheLoadMode) {
  struct Case {
    bool shift, alt;
    std::string_view mode;
  };
  for (const Case& c : {Case{false, false, "new"}, Case{true, false, "add"}, Case{false, true, "subtract"},
                        Case{true, true, "intersect"}})
    EXPECT_EQ(loadModeForClick(c.shift, c.alt), c.mode) << c.shift << c.alt;
}

TEST(SavedSelectionsPanel, ARenameKeepsOnlyANonBlankTrimmedName) {
  // Spaces, tabs and newlines are trimmed from the ends, and a name with nothing left answers
  // nullopt instead of an empty string.
  EXPECT_EQ(renamedName("  hero \t"), "hero");
  EXPECT_EQ(renamedName(" \n "), std::nullopt);
  EXPECT_EQ(renamedName(""), std::nullopt);
}

TEST(SavedSelectionsPanel, ThumbnailsFitTheirBox) {
  // The scale is the smaller of the box divided by each side: 30/60 = 0.5 beats 30/15 = 2 here.
  // For 10 x 15 the height decides, since 30/15 = 2 is below 30/10 = 3, so small masks are
  // enlarged too.
  EXPECT_DOUBLE_EQ(thumbScale(60, 15, 30), 0.5);
  EXPECT_DOUBLE_EQ(thumbScale(10, 15, 30), 2.0);
  EXPECT_DOUBLE_EQ(thumbScale(1, 1, 30), 30.0);  // a stale mask, drawn as one cell
}

}  // namespace
