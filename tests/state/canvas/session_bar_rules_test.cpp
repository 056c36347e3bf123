// The session bars' order and their fields' ranges, and the refusals of pixel actions.
#include <gtest/gtest.h>

#include "editor/state/action_feedback.h"
#include "editor/state/canvas/session_bar_rules.h"
#include "editor/state/selection/transform_bar_rules.h"

namespace dad {
namespace {

// The result follows a fixed order and leaves no gap for a session that isn't running: path and
// resize alone give just those two bars.
TEST(SessionBars, ShownInTheirOrder) {
  EXPECT_TRUE(sessionBars({}).empty());
  RunningSessions all{.transformKind = "mesh", .underlay = true, .wave = true, .path = true,
                      .resize = true, .frameOrder = true};
  EXPECT_EQ(sessionBars(all),
            (std::vector{SessionBar::Transform, SessionBar::Underlay, SessionBar::Wave,
                         SessionBar::Path, SessionBar::Resize, SessionBar::FrameOrder}));
  EXPECT_EQ(sessionBars({.path = true, .resize = true}),
            (std::vector{SessionBar::Path, SessionBar::Resize}));
  // The key is "bar.mode" plus the kind with its first letter raised; the inner capital of
  // "bezierMesh" is kept.
  EXPECT_EQ(transformModeKey("bezierMesh"), "bar.modeBezierMesh");
  EXPECT_EQ(transformModeKey("puppet"), "bar.modePuppet");
}

// Typed values are rounded to the nearest whole number and held within the field's range, so a
// caller can pass on what was typed unchecked.
TEST(SessionBars, TypedValuesKeptInRange) {
  struct Case {
    FieldRange range;
    double typed;
    int kept;
  };
  // For kJitterStrength, 55.5 rounds to 56, while 4 rises to the lower end 10 and 1e9 drops to
  // 100. NaN takes the lower end too; it compares false with both bounds and has no int value, so
  // it needs an answer before the conversion.
  const Case cases[] = {
      {kJitterStrength, 4, 10},      {kJitterStrength, 55.5, 56},  {kJitterStrength, 1e9, 100},
      {kInbetweenCount, 0, 1},       {kInbetweenCount, 49, 48},    {kInbetweenCount, 7.4, 7},
      {kWaveLength, 1, 2},           {kUnderlayOpacity, -3, 5},    {kMeshDivisions, 9, 8},
      {kJitterStrength, std::nan(""), 10},
  };
  for (const auto& c : cases) EXPECT_EQ(c.range.clamp(c.typed), c.kept) << c.typed;
}

TEST(SessionBars, RerolledSeedsStayInRange) {
  // A fixed generator seed makes every run draw the same 10,000 values, so a failure can be
  // repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 10'000; ++i) {
    auto seed = rerollJitterSeed(random);
    ASSERT_GE(seed, 1);
    // The upper bound is one below the largest 32-bit signed int, and zero is excluded at the
    // other end.
    ASSERT_LE(seed, 2'147'483'646);
  }
}

TEST(SessionBars, ButtonsEnabledByTheRange) {
  // A keyframe needs a range on one layer and a second count above one: (1, 2) passes, (1, 1)
  // doesn't.
  EXPECT_TRUE(keyframeEnabled(1, 2));
  EXPECT_FALSE(keyframeEnabled(2, 4));  // a range over two layers
  EXPECT_FALSE(keyframeEnabled(1, 1));
  EXPECT_TRUE(tweenGroupShown(false, 1));
  EXPECT_FALSE(tweenGroupShown(true, 1));
  EXPECT_FALSE(tweenGroupShown(false, 2));
  EXPECT_FALSE(pathApplyEnabled(1));
  // The index counts from zero and the label from one, padded to two digits: 0 gives "01", 11
  // gives "12".
  EXPECT_EQ(frameOrderNumber(0), "01");
  EXPECT_EQ(frameOrderNumber(11), "12");
}

// A missing key means the action stays silent. The same result can read differently by action:
// None is silent for erase but "notice.fillNothing" for fill, and Noop is silent for trimming a
// layer but not for copy.
TEST(ActionFeedback, RefusalsOfPixelEdits) {
  struct Case {
    std::optional<FeedbackNotice> notice;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {copyFeedback(EditResult::Ok, "A"), std::nullopt},
      {copyFeedback(EditResult::Noop, "A"), "notice.copyNothing"},
      {eraseFeedback(EditResult::None, "A"), std::nullopt},
      {eraseFeedback(EditResult::Locked, "A"), "notice.layerLocked"},
      {eraseFeedback(EditResult::Hidden, "A"), "notice.editHidden"},
      {eraseFeedback(EditResult::Noop, "A"), "notice.eraseNothing"},
      {fillFeedback(EditResult::PaletteFull, "A"), "notice.fillPaletteFull"},
      {fillFeedback(EditResult::None, "A"), "notice.fillNothing"},
      {trimLayerFeedback(EditResult::Noop), std::nullopt},
      {brushFeedback(BrushResult::Empty), "notice.brushEmpty"},
      {brushFeedback(BrushResult::Ok), std::nullopt},
  };
  for (const auto& c : cases) {
    // Stops the test on a mismatch, because the lines below dereference the key whenever there is
    // a notice.
    ASSERT_EQ(c.notice.has_value(), c.key.has_value()) << c.key.value_or("none");
    if (c.notice) {
      EXPECT_EQ(c.notice->key, *c.key);
      EXPECT_TRUE(c.notice->refuse);
    }
  }
  EXPECT_EQ(copyFeedback(EditResult::Noop, "Ink")->argument, "Ink");
  auto noSelection = brushFeedback(BrushResult::NoSelection);
  // Not every notice is a refusal: a missing selection only informs, and an oversized brush image
  // isn't marked as refused either.
  EXPECT_FALSE(noSelection->refuse);
  EXPECT_EQ(noSelection->kind, NoticeKind::Info);
  EXPECT_FALSE(brushImageFeedback(BrushImport::TooLarge)->refuse);
  EXPECT_EQ(clearCelsNothing({"A"}).key, "notice.clearCelsNothing");
  // With several names the argument is their count as text, not a name.
  EXPECT_EQ(clearCelsNothing({"A", "B"}).argument, "2");
}

}  // namespace
}  // namespace dad
