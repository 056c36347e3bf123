// The transform properties panel's rules: which target it shows, when a new target
// shows its properties again, and each field's value, base, title and editability.
#include <gtest/gtest.h>

#include "editor/state/selection_state.h"
#include "editor/state/selection/transform_properties_panel_rules.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/window/number_field_rules.h"

using namespace dad;

namespace {

// The corners are the frame as it stands now, the source the frame it started from. Both are
// vectors of free length, so a test can pass fewer than four points or no source at all. The pivot
// is the centre of the 40x20 box below.
WarpSession freeTransform(std::vector<Point> corners, std::optional<std::vector<Point>> source) {
  WarpSession s;
  s.params.kind = "freeTransform";
  s.params.corners = std::move(corners);
  s.params.srcCorners = std::move(source);
  s.pivot = {20, 10};
  return s;
}

const std::vector<Point> kBox40x20 = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};

// Pixels are stored as three rows of two cells, each empty at first. One filled cell is enough to
// make the floating pixels count as a target; the size and place are the same either way.
FloatingPixels floatingAt(int x, int y, bool filled) {
  FloatingPixels f;
  f.width = 2;
  f.height = 3;
  f.x = x;
  f.y = y;
  f.pixels = ColorRows(3, std::vector<std::optional<std::string>>(2));
  if (filled) f.pixels[1][1] = "#ff0000";
  return f;
}

// Each check removes or empties the target that came first and expects the next one in line, down
// to none at all.
TEST(TransformPropertiesRules, TheTargetIsTheSessionThenFloatingPixelsThenTheArmedFrame) {
  const std::optional<WarpSession> session = freeTransform(kBox40x20, kBox40x20);
  const std::optional<FloatingPixels> floating = floatingAt(3, 4, true);
  const std::optional<MaskRect> armed = MaskRect{1, 2, 5, 6};
  EXPECT_EQ(transformTargetOf(session, floating, armed)->kind, TransformTargetKind::Transform);
  EXPECT_EQ(transformTargetOf(std::nullopt, floating, armed)->kind, TransformTargetKind::Floating);
  EXPECT_EQ(transformTargetOf(std::nullopt, floating, armed)->bounds, (MaskRect{3, 4, 2, 3}));
  EXPECT_EQ(transformTargetOf(std::nullopt, floatingAt(3, 4, false), armed)->kind, TransformTargetKind::Armed)
      << "empty floating pixels are no target";
  EXPECT_FALSE(transformTargetOf(std::nullopt, std::nullopt, std::nullopt));

  // A session of another kind is passed over rather than hiding what lies behind it, so the
  // floating pixels show through.
  WarpSession mesh;
  mesh.params.kind = "mesh";
  EXPECT_EQ(transformTargetOf(mesh, floating, armed)->kind, TransformTargetKind::Floating);
  EXPECT_EQ(transformTargetOf(freeTransform({{0, 0}}, std::nullopt), std::nullopt, armed)->kind,
            TransformTargetKind::Armed)
      << "a session without four corners";

  // The key follows the source corners, not the dragged ones.
  const auto a = transformTargetKey(*transformTargetOf(session, std::nullopt, std::nullopt));
  // The whole frame has moved 5 px right from the same source. An equal key keeps a drag from
  // counting as a new target at each step, while a session started from another source box must
  // get a different key.
  const auto moved = transformTargetKey(*transformTargetOf(
      freeTransform({{5, 0}, {45, 0}, {45, 20}, {5, 20}}, kBox40x20), std::nullopt, std::nullopt));
  const auto other = transformTargetKey(*transformTargetOf(
      freeTransform(kBox40x20, std::vector<Point>{{0, 0}, {8, 0}, {8, 8}, {0, 8}}), std::nullopt, std::nullopt));
  EXPECT_EQ(a, moved);
  EXPECT_NE(a, other);
  // The armed frame's key holds none of the rectangle's numbers.
  EXPECT_EQ(transformTargetKey(*transformTargetOf(std::nullopt, std::nullopt, armed)), "armed");
}

TEST(TransformPropertiesRules, FieldsOfAFreeTransform) {
  const TransformTarget t = *transformTargetOf(freeTransform(kBox40x20, kBox40x20), std::nullopt, std::nullopt);
  const TransformPanelView v = transformPanelView(t);
  EXPECT_EQ(v.w.value, 40);
  EXPECT_EQ(v.h.value, 20);
  EXPECT_EQ(v.w.titleKey, "props.sizeHint");
  EXPECT_EQ(v.x.titleKey, "props.exprHint");
  EXPECT_EQ(v.angle.precision, 1);
  EXPECT_TRUE(v.lockEnabled);
  EXPECT_FALSE(v.w.readOnly);

  // 150% of the 40 px source box, then the corners that width gives.
  const auto w = evaluateNumberEntry("150%", v.w.value, {v.w.precision, v.w.percentBase});
  // Everything after this reads the parsed number, so a failed parse has to end the test here.
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, 60);
  // An edit answers corners, not a box, so the result is read back through cornersToBox. Unlocked,
  // the height stays 20; locked, it follows the factor 60/40 = 1.5 to 30.
  EXPECT_EQ(cornersToBox(editedCorners(t, TransformField::W, *w, false)).w, 60);
  EXPECT_EQ(cornersToBox(editedCorners(t, TransformField::W, *w, false)).h, 20);
  EXPECT_EQ(cornersToBox(editedCorners(t, TransformField::W, *w, true)).h, 30) << "locked ratio";
  EXPECT_EQ(cornersToBox(editedCorners(t, TransformField::X, 7, false)).x, 7);

  // Without source corners a percentage means nothing.
  const TransformPanelView bare =
      transformPanelView(*transformTargetOf(freeTransform(kBox40x20, std::nullopt), std::nullopt, std::nullopt));
  EXPECT_FALSE(bare.w.percentBase);

  // A distorted frame shows averaged, read-only size and angle.
  const TransformPanelView skewed = transformPanelView(
      *transformTargetOf(freeTransform({{0, 0}, {40, 0}, {50, 30}, {0, 20}}, kBox40x20), std::nullopt, std::nullopt));
  // Only corner 2 was moved, from (40, 20) to (50, 30). The top side is still 40 long but the
  // bottom one is about 51, so no single width fits and typing one would have no clear meaning.
  // The same goes for the height and the angle, and with them the ratio lock.
  for (const TransformFieldView* f : {&skewed.w, &skewed.h, &skewed.angle}) {
    EXPECT_TRUE(f->readOnly);
    EXPECT_TRUE(f->approximate);
    EXPECT_EQ(f->titleKey, "props.skewedHint");
  }
  // A position edit shifts all corners alike, which works for a distorted frame too, so x stays
  // open.
  EXPECT_FALSE(skewed.x.readOnly);
  EXPECT_FALSE(skewed.lockEnabled);
}

// Neither target has source corners. Floating pixels take their own present size as the base for
// percentages, so 100% of the width means 2 here, and their angle starts from 0.
TEST(TransformPropertiesRules, FieldsOfFloatingPixelsAndTheArmedFrame) {
  const TransformPanelView f = transformPanelView(*transformTargetOf(std::nullopt, floatingAt(3, 4, true), std::nullopt));
  EXPECT_EQ(f.x.value, 3);
  EXPECT_EQ(f.w.value, 2);
  EXPECT_EQ(f.w.percentBase, 2.0) << "percentages of the current size";
  EXPECT_EQ(f.h.percentBase, 3.0);
  EXPECT_EQ(f.angle.value, 0);
  EXPECT_EQ(f.w.titleKey, "props.floatSizeHint");
  EXPECT_EQ(f.angle.titleKey, "props.angleStartHint");
  const TransformPanelView a =
      transformPanelView(*transformTargetOf(std::nullopt, std::nullopt, MaskRect{1, 2, 5, 6}));
  // A MaskRect lists x, y, width and height, so the 6 is the height.
  EXPECT_EQ(a.h.value, 6);
  EXPECT_EQ(a.h.titleKey, "props.armedSizeHint");
}

}  // namespace
