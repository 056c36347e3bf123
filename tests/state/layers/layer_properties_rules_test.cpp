/*
 * Feeds plain values to rule functions and compares what they return: a trimmed name, a label, an
 * outline edit, a box or a list of row moves. No editor, window or clock takes part, and the tests
 * share no state. Several functions answer "nothing to do" with an empty optional, a null JSON
 * value or an empty list, and the tests tell that apart from a real result.
 */
#include "editor/state/layers/layer_properties_rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace dad;

namespace {

TEST(LayerPropertiesRules, NamesAreTrimmedAndBlankOrUnchangedNamesAreNotTaken) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  // " Sky " is refused because the comparison with the current name comes after trimming. The last
  // row is wrapped in U+3000 ideographic spaces, so trimming has to reach beyond ASCII whitespace.
  const Case cases[] = {
      {"  Hills  ", "Hills"}, {"", std::nullopt}, {" \t ", std::nullopt},
      {"Sky", std::nullopt},  // the current name
      {" Sky ", std::nullopt},  {"\u3000Sea\u3000", "Sea"},
  };
  for (const Case& c : cases) EXPECT_EQ(renameFromField(c.text, "Sky"), c.want) << c.text;
}

TEST(LayerPropertiesRules, ALabelClickSetsOrClearsAndOpacityFollowsTheSlider) {
  EXPECT_EQ(labelAfterClick(std::nullopt, "#E5484D"), "#E5484D");
  EXPECT_EQ(labelAfterClick(std::string("#30A46C"), "#E5484D"), "#E5484D");
  // Clicking the label that is already set takes it away.
  EXPECT_EQ(labelAfterClick(std::string("#E5484D"), "#E5484D"), std::nullopt);

  EXPECT_EQ(opacityPercent(1), 100);
  EXPECT_EQ(opacityPercent(0.555), 56);  // halves round up
  EXPECT_EQ(opacityPercent(0.29), 29);   // 28.999... on the way
  EXPECT_EQ(opacityPercent(0.01), 10);   // the slider's floor
  EXPECT_DOUBLE_EQ(opacityAt(55), 0.55);
  // The 10 percent floor holds in this direction too: 5 gives 0.1, not 0.05.
  EXPECT_DOUBLE_EQ(opacityAt(5), 0.1);
}

TEST(LayerPropertiesRules, OutlineEditsSendTheChangedFieldOrSwitchOnWithAColour) {
  const OpJson defaults = {{"color", 1}, {"width", 1}, {"shape", "square"}, {"place", "outside"}};
  EXPECT_EQ(outlineToggled(true), defaults);
  EXPECT_TRUE(outlineToggled(false).is_null());

  struct Case {
    bool on;
    OutlineField field;
    OpJson value;
    std::optional<OpJson> want;
  };
  // With the outline off, picking a colour is the one edit here that switches it on, so it sends
  // the whole default object with the colour replaced. Width and shape send nothing then; with the
  // outline on, an edit sends just its own field.
  OpJson colouredDefault = defaults;
  colouredDefault["color"] = 4;
  const Case cases[] = {
      {true, OutlineField::Width, 3, OpJson{{"width", 3}}},
      {true, OutlineField::Shape, "circle", OpJson{{"shape", "circle"}}},
      {true, OutlineField::Place, "both", OpJson{{"place", "both"}}},
      {true, OutlineField::Ink, 4, OpJson{{"color", 4}}},
      {false, OutlineField::Ink, 4, colouredDefault},
      {false, OutlineField::Width, 3, std::nullopt},
      {false, OutlineField::Shape, "circle", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(outlineEdit(c.on, c.field, c.value), c.want) << c.value.dump();
  ASSERT_EQ(outlineShapeChoices().size(), 4u);
  EXPECT_STREQ(outlineShapeChoices()[1].key, "circle");
  ASSERT_EQ(outlinePlaceChoices().size(), 3u);
}

TEST(LayerPropertiesRules, ThePopoverHangsUnderItsAnchorAndFlipsAboveNearTheBottom) {
  // Window 800 x 600; popover 200 x 150.
  struct Case {
    PanelBox anchor;
    PanelBox want;
  };
  // First row: the right edge is 300 + 40 = 340, so x = 340 - 200 = 140, and y = 100 + 20 + 4 =
  // 124. Flipped above, y = 430 - 4 - 150 = 276. In the last row, below would start at 604 and
  // above at 100 - 154 = -54, so y is held at the 6 px margin.
  const Case cases[] = {
      {{300, 100, 40, 20}, {140, 124, 200, 150}},  // right-aligned, 4 px below
      {{300, 430, 40, 20}, {140, 276, 200, 150}},  // 454 + 150 > 594: above
      {{300, 440, 40, 20}, {140, 286, 200, 150}},
      {{20, 100, 40, 20}, {6, 124, 200, 150}},     // kept 6 px from the left
      {{300, 40, 40, 20}, {140, 64, 200, 150}},
      {{300, 100, 40, 500}, {140, 6, 200, 150}},  // no room either way: kept inside
  };
  for (const Case& c : cases) EXPECT_EQ(outlinePopoverBox(c.anchor, 200, 150, 800, 600), c.want) << c.anchor.y;
}

TEST(LayerPropertiesRules, ADraggedDialogStaysEightPixelsInside) {
  EXPECT_EQ(keptInside({-50, -10, 300, 200}, 800, 600), (PanelBox{8, 8, 300, 200}));
  // The far limits are 800 - 300 - 8 = 492 and 600 - 200 - 8 = 392.
  EXPECT_EQ(keptInside({700, 500, 300, 200}, 800, 600), (PanelBox{492, 392, 300, 200}));
  EXPECT_EQ(keptInside({100, 100, 300, 200}, 800, 600), (PanelBox{100, 100, 300, 200}));
  // Larger than the window: the top-left stays in view.
  EXPECT_EQ(keptInside({100, 100, 900, 200}, 800, 600), (PanelBox{8, 100, 900, 200}));
}

TEST(LayerPropertiesRules, OnlyTheSameRowsInANewOrderSwapAndOnlyWhenNothingElseMoves) {
  using Ids = std::vector<std::string>;
  // A move holds the row's id, its old index and its new one. Row "c" keeps its place and gets no
  // move.
  EXPECT_EQ(rowSwapMoves({"a", "b", "c"}, {"b", "a", "c"}), (std::vector<RowMove>{{"b", 1, 0}, {"a", 0, 1}}));
  EXPECT_EQ(rowSwapMoves({"a", "b", "c"}, {"c", "a", "b"}).size(), 3u);
  for (const auto& [before, after] : std::vector<std::pair<Ids, Ids>>{
           {{"a", "b"}, {"a", "b"}},       // same order
           {{"a", "b"}, {"b", "a", "c"}},  // a row came
           {{"a", "b"}, {"b", "c"}},       // a row went, another came
           {{}, {"a"}},
       })
    EXPECT_TRUE(rowSwapMoves(before, after).empty());

  struct Case {
    RowSwapGate gate;
    bool want;
  };
  // The first number is the duration and the last the time since the previous swap started, empty
  // if there was none. Exactly one duration is long enough; a zero duration or either flag blocks
  // the swap.
  const Case cases[] = {
      {{180, false, false, std::nullopt}, true},
      {{180, false, false, 180}, true},
      {{180, false, false, 179}, false},  // the last one started less than a duration ago
      {{0, false, false, std::nullopt}, false},
      {{180, true, false, std::nullopt}, false},
      {{180, false, true, std::nullopt}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(rowSwapAllowed(c.gate), c.want);
}

}  // namespace
