/*
 * Checks the rules that turn an edit in the placement panel into a setPlacement operation, and
 * those that decide what the panel shows. An edit is rounded, clamped to its range and compared
 * with the current PlacementView; a value that ends up unchanged gives no operation. Typed text
 * becomes a number or nothing, and the view alone decides whether a path is possible and how often
 * the part plays. The last test covers which layer the properties show and how a dismissal,
 * remembered by key, hides it.
 */
#include "editor/state/parts/placement_panel_rules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/state/window/properties_switch_rules.h"

namespace dad {
namespace placement_panel_rules_test {

using K = PlacementEdit::Kind;

// A part of four frames placed over frames 0 to 9. No repeat is set, which means looping, and
// there is no path; tests add those where they need them.
PlacementView fourFramePart() {
  PlacementView v;
  v.clipId = "clip-a";
  v.clipName = "walk";
  v.from = 0;
  v.to = 9;
  v.phase = 1;
  v.x = 3;
  v.y = -2;
  v.easing = "linear";
  v.clipFrames = 4;
  return v;
}

TEST(PlacementPanelRules, EachEditCarriesOnlyItsFieldRoundedAndKeptInRange) {
  PlacementView counted = fourFramePart();
  counted.repeat = 3;
  counted.hasPath = true;
  const PlacementView looping = fourFramePart();
  const Json none = nullptr;
  struct Case {
    const char* what;
    PlacementView now;
    PlacementEdit edit;
    Json fields;  // null: no op
  };
  // With four part frames the phase runs from 0 to 3: 2.6 rounds to 3, 9 is cut to 3, and 1.4
  // rounds to the current 1 and gives no op. Halves go up, so -2.5 becomes -2 and not -3. Clearing
  // a path is an object holding a null, which differs from the null that stands for no op.
  const Case cases[] = {
      {"phase rounds", looping, {K::Phase, 2.6, {}}, {{"phase", 3}}},
      {"phase past the last part frame", looping, {K::Phase, 9, {}}, {{"phase", 3}}},
      {"phase below 0", looping, {K::Phase, -4, {}}, {{"phase", 0}}},
      {"phase that rounds to itself", looping, {K::Phase, 1.4, {}}, none},
      {"loop while looping", looping, {K::Loop, 0, {}}, none},
      {"count while looping starts at 1", looping, {K::Count, 0, {}}, {{"repeat", 1}}},
      {"loop while counting", counted, {K::Loop, 0, {}}, {{"repeat", "loop"}}},
      {"count while counting", counted, {K::Count, 0, {}}, none},
      {"count above 999", counted, {K::CountValue, 1500, {}}, {{"repeat", 999}}},
      {"count below 1", counted, {K::CountValue, 0.2, {}}, {{"repeat", 1}}},
      {"count that rounds to itself", counted, {K::CountValue, 3.4, {}}, none},
      {"x rounds halves up", looping, {K::X, -2.5, {}}, {{"x", -2}}},
      {"x that rounds to itself", looping, {K::X, 3.4, {}}, none},
      {"y", looping, {K::Y, 7, {}}, {{"y", 7}}},
      {"easing", counted, {K::Easing, 0, "easeIn"}, {{"easing", "easeIn"}}},
      {"the easing kept", counted, {K::Easing, 0, "linear"}, none},
      {"clear a path", counted, {K::ClearPath, 0, {}}, {{"path", nullptr}}},
      {"clear without a path", looping, {K::ClearPath, 0, {}}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Json> op = placementEditOp("layer-1", c.now, c.edit);
    if (c.fields.is_null()) {
      // The message is evaluated only when the check fails, and then op holds a value, so reading
      // through it is fine.
      EXPECT_FALSE(op) << op->dump();
      continue;
    }
    Json want = {{"op", "setPlacement"}, {"layerId", "layer-1"}};
    // The whole object is compared, so an op that also carried an unedited field would fail.
    want.update(c.fields);
    ASSERT_TRUE(op);
    EXPECT_EQ(*op, want);
  }
}

// The last frame of an empty part would be -1, so the maximum is held at 0. The typed 5 becomes 0,
// which differs from the current 1 and still makes an op.
TEST(PlacementPanelRules, APartWithoutFramesKeepsThePhaseAtZero) {
  PlacementView gone = fourFramePart();
  gone.clipFrames = 0;
  EXPECT_EQ(placementPhaseRange(0).max, 0);
  const auto op = placementEditOp("layer-1", gone, {K::Phase, 5, {}});
  ASSERT_TRUE(op);
  EXPECT_EQ((*op)["phase"], 0);
  // NaN cannot be rounded or clamped to a position, so it yields no op.
  EXPECT_FALSE(placementEditOp("layer-1", gone, {K::X, std::numeric_limits<double>::quiet_NaN(), {}}));
}

// Surrounding spaces are ignored. 1e999 is too large for a double and is refused just like
// Infinity, so no infinite value gets through.
TEST(PlacementPanelRules, TypedNumbers) {
  EXPECT_EQ(typedPlacementNumber(" 12 "), 12);
  EXPECT_EQ(typedPlacementNumber("-3.5"), -3.5);
  for (const char* bad : {"", "  ", "abc", "Infinity", "1e999"}) EXPECT_FALSE(typedPlacementNumber(bad)) << bad;
}

TEST(PlacementPanelRules, PathNeedsTwoFramesAndCyclesNeedFrames) {
  struct Case {
    int from, to, clipFrames;
    bool path;
    std::optional<double> cycles;
  };
  // Cycles are the covered frames, both ends included, divided by the part's frames and rounded to
  // two decimals: 0..9 over 4 is 10 / 4 = 2.5, and 0..1 over 3 is 0.67. A range of -1 or a part
  // without frames gives no value instead of a division by zero.
  const Case cases[] = {
      {0, 9, 4, true, 2.5},   {0, 2, 3, true, 1},       {4, 4, 3, false, 0.33}, {0, 1, 3, true, 0.67},
      {0, 9, 3, true, 3.33},  {-1, -1, 4, false, {}},    {0, 5, 0, true, {}},
  };
  for (const Case& c : cases) {
    PlacementView v = fourFramePart();
    v.from = c.from;
    v.to = c.to;
    v.clipFrames = c.clipFrames;
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " over " + std::to_string(c.clipFrames));
    EXPECT_EQ(placementPathEnabled(v), c.path);
    EXPECT_EQ(placementCycles(v), c.cycles);
  }
}

TEST(PropertiesSwitchRules, ThePlacementTargetShowsUntilItsKeyIsDismissed) {
  LayerView image;
  image.id = "layer-img";
  LayerView placed;
  placed.id = "layer-pl";
  placed.kind = "clip";
  placed.placement = fourFramePart();
  const std::vector<LayerView> layers = {image, placed};
  // The result points into the vector passed in, so it is valid only as long as that vector is
  // unchanged.
  EXPECT_EQ(placedLayer(layers, "layer-pl"), &layers[1]);
  EXPECT_EQ(placedLayer(layers, "layer-img"), nullptr);
  EXPECT_EQ(placedLayer(layers, ""), nullptr);
  EXPECT_EQ(placementTargetKey(layers, "layer-pl"), "placement:layer-pl");
  EXPECT_EQ(placementTargetKey(layers, "layer-img"), std::nullopt);

  // A dismissal hides one key only. Another placement's key shows the properties again, and
  // without a target there is nothing to show.
  EXPECT_TRUE(propertiesShown("placement:layer-pl", std::nullopt));
  EXPECT_FALSE(propertiesShown("placement:layer-pl", "placement:layer-pl"));
  EXPECT_TRUE(propertiesShown("placement:layer-pl", "placement:layer-other"));
  EXPECT_FALSE(propertiesShown(std::nullopt, std::nullopt));
}

}  // namespace placement_panel_rules_test
}  // namespace dad
