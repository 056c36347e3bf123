// The session bars in the window: the transform bar's jitter, mesh and tween groups,
// the wave and path bars, the canvas resize by drag and a frame's own layer order,
// each applying as one step and cancelling without a change.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/core/model/layer_order.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/wave_session.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/session_bar.h"
#include "tests/ui/window_fixture.h"

namespace dad::test {
namespace {

// Drives the session bars through a whole window. Tests call start() before using any helper,
// since the helpers reach everything through the frame. The helpers that send input end with
// settle(), so the bars are up to date when the test reads them; after op() or a direct call into
// a session the test settles itself.
struct SessionBarsFixture : WindowFixture {
  EditingState& editing() { return frame->editing(); }
  SessionBars& bars() { return *frame->sessionBars(); }
  const Document& doc() { return editing().editor().doc(); }

  // Prints the operation when it is refused. ASSERT leaves only this helper, so the test itself
  // goes on after a failure.
  void op(Json o) { ASSERT_TRUE(editing().runOp(o).ok) << o.dump(); }
  void drawAt(int x, int y, const std::string& frameId = "") {
    Json o = {{"op", "drawPixels"},
              {"layerId", editing().activeLayerId()},
              {"pixels", Json::array({{{"x", x}, {"y", y}, {"color", "#ff0000"}}})}};
    // An empty id leaves the key out altogether, and the operation then chooses the frame.
    if (!frameId.empty()) o["frameId"] = frameId;
    op(o);
  }
  // The readout's value text in a bar.
  std::string readout(QWidget* bar, const std::string& label) {
    auto* item = named<QLabel>(bar, label);
    // A missing label reads as an empty text, so a search in it finds nothing and the check fails
    // instead of crashing.
    return item ? item->text().toStdString() : "";
  }
  NumberStepper* stepper(QWidget* bar, const std::string& name) { return named<NumberStepper>(bar, name); }
  void type(QWidget* bar, const std::string& name, const QString& text) {
    auto* field = named<QLineEdit>(bar, name);
    ASSERT_TRUE(field) << name;
    field->setFocus();
    // With everything selected, the typed text replaces the old value; Return then commits it.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }
  void key(Qt::Key k) {
    // Sent to the window itself and not to the focused widget, so the key is tested as a window
    // key.
    QTest::keyClick(frame.get(), k);
    settle();
  }
  MainCanvas* canvas() { return frame->findChild<MainCanvas*>(); }
  // A viewport point at screen offset (sx, sy) from the canvas's top-left.
  QPoint onCanvas(double sx, double sy) {
    // The mapping is read on each call, so a point fits the canvas position of that moment.
    // Compute it right before the drag, not across a change of size or zoom.
    const CanvasMapping m = canvas()->mapping();
    return QPoint(static_cast<int>(m.originX + sx), static_cast<int>(m.originY + sy));
  }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QWidget* view = canvas()->viewport();
    QTest::mousePress(view, Qt::LeftButton, mods, from);
    // A single move between press and release is enough for the handles. The modifiers go with the
    // press and the release only.
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, mods, to);
    settle();
  }
  bool boolSetting(const char* key) {
    // A setting that is absent or not a boolean reads as false, where a bare get<bool>() would
    // throw.
    const Json v = settings->get(key);
    return v.is_boolean() && v.get<bool>();
  }
};

TEST_F(SessionBarsFixture, ResizeByDragShowsTheFrameAndAppliesAsOneStep) {
  start();
  drawAt(0, 0);
  const int w = doc().width;
  const int h = doc().height;
  frame->menuActions().run("onResizeByDrag");
  settle();
  TransformBar* bar = bars().resizeBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->mode(), "en:bar.modeResize");
  EXPECT_NE(readout(bar, "en:resize.newSize").find(std::to_string(w) + "×" + std::to_string(h)), std::string::npos);
  EXPECT_TRUE(bars().resizeDragShown());

  // Dragging the right edge's handle two canvas pixels out widens the draft, not the document.
  const int P = canvas()->pixelSize();
  drag(onCanvas(w * P, h * P / 2.0), onCanvas(w * P + 2 * P, h * P / 2.0));
  EXPECT_NE(readout(bar, "en:resize.newSize").find(std::to_string(w + 2) + "×"), std::string::npos);
  EXPECT_EQ(doc().width, w);
  // A press away from the handles reaches the tools as usual; Escape cancels.
  key(Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(doc().width, w);

  // The left handle pulled in by one pixel, applied with Enter: the content moves left.
  frame->menuActions().run("onResizeByDrag");
  settle();
  // Handles work inwards too: the left edge moves from 0 to P, one canvas pixel to the right,
  // which leaves a width of w - 1.
  drag(onCanvas(0, h * P / 2.0), onCanvas(P, h * P / 2.0));
  key(Qt::Key_Return);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(doc().width, w - 1);
  editing().undo();
  EXPECT_EQ(doc().width, w);  // one step

  // The bar's own buttons do the same.
  frame->menuActions().run("onResizeByDrag");
  settle();
  // After a cancel by key and an apply by key, the draft is ended through the bar's button, which
  // must also take the handles away.
  click("en:dialog.common.cancel");
  EXPECT_FALSE(bars().resizeDragShown());
  EXPECT_EQ(doc().width, w);
}

TEST_F(SessionBarsFixture, ResizeDraftStartsCleanAndEndsWithTheCanvasSize) {
  start();
  drawAt(2, 2);
  frame->switchTool(ToolId::Transform);
  settle();
  // Makes sure a transform is really running; otherwise its dismissal below would prove nothing.
  ASSERT_TRUE(editing().transform());
  bars().beginCanvasResize();
  settle();
  // A running transform is dismissed first and its bar goes.
  EXPECT_FALSE(editing().transform());
  EXPECT_FALSE(bars().transformBar()->isVisible());
  EXPECT_TRUE(bars().resizeBar()->isVisible());
  // A resize from elsewhere ends the draft.
  op({{"op", "resizeCanvas"}, {"width", 20}, {"height", 20}, {"offsetX", 0}, {"offsetY", 0}});
  settle();
  EXPECT_FALSE(bars().resizeDragShown());
  EXPECT_FALSE(bars().resizeBar()->isVisible());
}

TEST_F(SessionBarsFixture, TheTransformBarSetsJitterAndMeshAndGatesTheKeyframe) {
  start();
  drawAt(1, 1);
  frame->switchTool(ToolId::Mesh);
  settle();
  TransformBar* bar = bars().transformBar();
  ASSERT_TRUE(bar->isVisible());
  // Jitter starts off: its controls are dimmed and inert.
  auto* strength = named<QLineEdit>(bar, "en:warp.jitterStrength");
  ASSERT_TRUE(strength);
  EXPECT_FALSE(strength->isEnabled());
  click("en:warp.jitter");
  EXPECT_TRUE(boolSetting("warp.jitter"));
  // Looked up again after the click, so the check holds even if the bar has replaced its widgets.
  ASSERT_TRUE(named<QLineEdit>(bar, "en:warp.jitterStrength")->isEnabled());
  // A typed strength is kept within 10..100 and rounded.
  type(bar, "en:warp.jitterStrength", "250");
  EXPECT_EQ(settings->get("warp.jitterStrength"), 100);
  // Rounding 4.6 gives 5, which is still below the minimum, so 10 is stored.
  type(bar, "en:warp.jitterStrength", "4.6");
  EXPECT_EQ(settings->get("warp.jitterStrength"), 10);
  click("en:warp.jitterTargetTexture");
  EXPECT_EQ(settings->get("warp.jitterTarget"), "texture");
  // The button's name is the number directly followed by its text key; the number is also the
  // value stored.
  click("4en:warp.jitterGrainShort");
  EXPECT_EQ(settings->get("warp.jitterGrain"), 4);
  // Reseeding several times, as a single seed within the range would show little. Both ends of the
  // range are allowed; zero is not.
  for (int i = 0; i < 3; ++i) {
    click("en:warp.jitterReseed");
    const auto seed = settings->get("warp.jitterSeed").get<std::int64_t>();
    EXPECT_GE(seed, 1);
    EXPECT_LE(seed, 2'147'483'646);
  }

  // More columns reset the mesh to the new grid; the handles turn it into a Bezier mesh.
  const int cols = editing().transform()->params.cols;
  NumberStepper* colStep = stepper(bar, "en:warp.cols");
  ASSERT_TRUE(colStep);
  QTest::mouseClick(colStep->incrementButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(editing().transform()->params.cols, cols + 1);
  click("en:warp.handles");
  EXPECT_EQ(editing().transform()->params.kind, "bezierMesh");
  EXPECT_EQ(bar->mode(), "en:bar.modeBezierMesh");

  // The keyframe needs a timeline range over one layer and two frames.
  auto* keyframe = named<QAbstractButton>(bar, "en:warp.keyframe");
  ASSERT_TRUE(keyframe);
  // No range is selected in this test, so the button stays disabled and its tooltip names what is
  // needed.
  EXPECT_FALSE(keyframe->isEnabled());
  EXPECT_EQ(keyframe->toolTip().toStdString(), "en:warp.keyframeHintNeedRange");
  type(bar, "en:warp.inbetweenCountHint", "99");
  // 99 is above the limit, and the field itself shows the 48 that was kept.
  EXPECT_EQ(named<QLineEdit>(bar, "en:warp.inbetweenCountHint")->text(), "48");
  click("en:dialog.common.cancel");
  EXPECT_FALSE(editing().transform());
}

TEST_F(SessionBarsFixture, TheKeyframeButtonMakesASpanOverAOneLayerRange) {
  start();
  // Two added frames make three in all, so the range has a frame between its first and its last.
  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  const std::string first = doc().frames[0]->id;
  const std::string last = doc().frames[2]->id;
  const std::string layer = editing().activeLayerId();
  // Both ends of the range get a pixel, so the layer has content on each of them.
  drawAt(1, 1, first);
  drawAt(1, 1, last);
  std::optional<CelRange> range = CelRange{{layer}, {first, doc().frames[1]->id, last}};
  // The hook returns the local variable by reference capture, so assigning to it below changes the
  // selection the bar sees.
  frame->hooks().celRange = [&range] { return range; };
  // The tween is posed on the range's last frame.
  beginTweenSpanSession(editing().tweenSessions(), layer, first, last, "freeTransform");
  settle();
  TransformBar* bar = bars().transformBar();
  ASSERT_TRUE(bar->isVisible());
  // Posing a span: no tween group.
  EXPECT_FALSE(named<QAbstractButton>(bar, "en:warp.keyframe"));
  click("en:dialog.common.cancel");
  ASSERT_FALSE(editing().transform());

  frame->switchTool(ToolId::Transform);
  settle();
  // The assignment itself tells nobody, so a jitter click has to follow to make the bar ask the
  // hook again. The two clicks together leave jitter as it was.
  range = CelRange{{layer, "other"}, {first, last}};  // two layers: refused
  click("en:warp.jitter");                             // any change shows the bar again
  EXPECT_FALSE(named<QAbstractButton>(bar, "en:warp.keyframe")->isEnabled());
  range = CelRange{{layer}, {first, doc().frames[1]->id, last}};
  click("en:warp.jitter");
  auto* keyframe = named<QAbstractButton>(bar, "en:warp.keyframe");
  ASSERT_TRUE(keyframe->isEnabled());
  EXPECT_EQ(keyframe->toolTip().toStdString(), "en:warp.keyframeHintReady");
  click("en:warp.keyframe");
  EXPECT_FALSE(editing().transform());
  EXPECT_EQ(editing().currentTool(), ToolId::Pen);
  // Exactly one tween also shows that the span session cancelled earlier left nothing behind.
  EXPECT_EQ(doc().tweens.size(), 1u);
  // Checked first because the text is read through this value on the next line.
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.tweenCreated");
}

TEST_F(SessionBarsFixture, TheWaveBarEditsTheSessionAndAppliesOnce) {
  start();
  op({{"op", "addFrame"}});
  const std::string first = doc().frames[0]->id;
  const std::string last = doc().frames[1]->id;
  drawAt(3, 3, first);
  ASSERT_TRUE(beginTweenWaveSession(editing().tweenSessions(), editing().activeLayerId(), first, last));
  settle();
  TransformBar* bar = bars().waveBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->mode(), "en:bar.modeWave");
  // A copy and not a reference, since the click changes the session's own wave.
  const Wave before = editing().tweenSessions().waveSession->wave;
  QTest::mouseClick(stepper(bar, "en:wave.amplitude")->incrementButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(editing().tweenSessions().waveSession->wave.amplitude, before.amplitude + 1);
  // The pin's ends are named for the axis.
  EXPECT_TRUE(named<QAbstractButton>(bar, "en:wave.anchorTop"));
  click("en:wave.axisY");
  EXPECT_EQ(editing().tweenSessions().waveSession->wave.axis, "y");
  // The stored value does not depend on the axis: the button reads as right here, but the session
  // keeps "high". Renaming the buttons must not change what is saved.
  click("en:wave.anchorRight");
  EXPECT_EQ(editing().tweenSessions().waveSession->wave.anchor, "high");
  // No pin is an empty optional, not a third text value.
  click("en:wave.anchorNone");
  EXPECT_FALSE(editing().tweenSessions().waveSession->wave.anchor);

  click("en:dialog.common.cancel");
  EXPECT_FALSE(editing().tweenSessions().waveSession);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(doc().tweens.empty());

  // The cancel cleared the first session, so a new one can begin over the same layer and frames.
  ASSERT_TRUE(beginTweenWaveSession(editing().tweenSessions(), editing().activeLayerId(), first, last));
  settle();
  click("en:dialog.common.apply");
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(doc().tweens.size(), 1u);
  EXPECT_EQ(frame->notices().current()->text, "en:notice.waveCreated");
  // A single undo must remove the tween, so the whole session counts as one step in the history.
  editing().undo();
  EXPECT_TRUE(doc().tweens.empty());
}

TEST_F(SessionBarsFixture, ThePathBarNeedsTwoPointsToApply) {
  start();
  op({{"op", "addFrame"}});
  const std::string first = doc().frames[0]->id;
  const std::string last = doc().frames[1]->id;
  drawAt(3, 3, first);
  ASSERT_TRUE(beginTweenPathSession(editing().tweenSessions(), editing().activeLayerId(), first, last));
  settle();
  TransformBar* bar = bars().pathBar();
  ASSERT_TRUE(bar->isVisible());
  const std::size_t points = editing().tweenSessions().pathSession->points.size();
  auto* apply = named<QAbstractButton>(bar, "en:dialog.common.apply");
  // The test does not fix how many points a new path starts with; it only ties the button to the
  // rule of at least two.
  EXPECT_EQ(apply->isEnabled(), points >= 2);
  // Adds one point at most, which is enough when the path begins with one; the assertion below
  // stops the test otherwise.
  if (points < 2) addPathPoint(editing().tweenSessions(), 8, 8);
  settle();
  ASSERT_TRUE(named<QAbstractButton>(bar, "en:dialog.common.apply")->isEnabled());
  // Smoothing is compared with its earlier value, while closed is expected to go straight to true,
  // so a new path starts open.
  const bool smooth = editing().tweenSessions().pathSession->smooth;
  click("en:path.smooth");
  EXPECT_EQ(editing().tweenSessions().pathSession->smooth, !smooth);
  click("en:path.closed");
  EXPECT_TRUE(editing().tweenSessions().pathSession->closed);
  click("en:dialog.common.apply");
  EXPECT_FALSE(editing().tweenSessions().pathSession);
  EXPECT_EQ(doc().tweens.size(), 1u);
  EXPECT_EQ(frame->notices().current()->text, "en:notice.pathCreated");
}

TEST_F(SessionBarsFixture, AFrameOrderDraftPreviewsAndAppliesWithEnter) {
  start();
  op({{"op", "addLayer"}, {"name", "top"}});
  op({{"op", "addFrame"}});
  const std::string frameId = doc().frames[1]->id;
  std::vector<std::string> ids;
  // Ids in the document's own layer order, which is the order a frame without one of its own uses.
  for (const LayerP& layer : doc().layers) ids.push_back(layer->id);
  ASSERT_EQ(ids.size(), 2u);

  bars().beginFrameOrder(frameId);
  settle();
  TransformBar* bar = bars().frameOrderBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->mode(), "en:bar.modeFrameOrder");
  // Frames are shown counting from one with two digits, so index 1 reads as "02".
  EXPECT_NE(readout(bar, "en:frameOrder.from").find("02"), std::string::npos);
  EXPECT_TRUE(bars().frameOrderEditing());
  // Moves the layer at index 0 to index 1, which would give the order {ids[1], ids[0]} if it were
  // applied.
  ASSERT_TRUE(bars().dragFrameOrder(ids[0], 1));
  // Other keys do nothing while the draft runs; Escape cancels and writes nothing.
  key(Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  // An empty optional means that the frame has no order of its own; a cancelled draft must not
  // leave even an unchanged list.
  EXPECT_FALSE(doc().frames[1]->layerOrder);

  bars().beginFrameOrder(frameId);
  ASSERT_TRUE(bars().dragFrameOrder(ids[0], 1));
  settle();
  key(Qt::Key_Return);
  EXPECT_FALSE(bars().frameOrderEditing());
  ASSERT_TRUE(doc().frames[1]->layerOrder);
  EXPECT_EQ(*doc().frames[1]->layerOrder, (LayerOrder{ids[1], ids[0]}));
  // The order belongs to the one frame, so its neighbour keeps none.
  EXPECT_FALSE(doc().frames[0]->layerOrder);
  editing().undo();
  EXPECT_FALSE(doc().frames[1]->layerOrder);
}

}  // namespace
}  // namespace dad::test
