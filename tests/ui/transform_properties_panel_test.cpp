// The transform properties over the real editing state: typed entries, steps and label
// drags change a free transform's box, each entry one undo step of the session, a
// dropped or meaningless entry nothing; floating pixels move by X and turn into a free
// transform for a new width.
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "editor/state/tools/pen_stroke.h"
#include "editor/state/selection/transform_box.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/number_field.h"
#include "editor/ui/properties_switch.h"
#include "editor/ui/transform_properties_panel.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

struct TransformPanelTest : test::WindowFixture {
  void run(std::string_view action) {
    frame->menuActions().run(action);
    settle();
  }
  // Looked up afresh on each call and null when the frame has no such panel, which is why tests
  // assert it before using its fields.
  TransformPropertiesPanel* panel() { return frame->findChild<TransformPropertiesPanel*>(); }
  // Needs a running transform, as the result of transform() is used unchecked. The box is worked
  // out from the four corners, so it reflects the session and not the text in the fields.
  TransformBox box() {
    const auto& points = frame->editing().transform()->params.corners;
    return cornersToBox({points[0], points[1], points[2], points[3]});
  }
  // Selecting the old text first makes the typed characters replace it. Return commits the entry,
  // and passing Escape as the end key drops it.
  void type(TransformField f, const QString& text, Qt::Key end = Qt::Key_Return) {
    QLineEdit* edit = panel()->field(f)->edit();
    edit->setFocus();
    settle();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, end);
    settle();
  }
  // One stroke covering x 2 to 5 and y 2 to 3, a block of 4 by 2 pixels.
  void drawBlock() {
    PenStrokes& pen = frame->editing().penStrokes();
    startStroke(pen);
    for (int x = 2; x < 6; ++x)
      for (int y = 2; y < 4; ++y) setPixel(pen, x, y);
    endStroke(pen);
    settle();
  }
  // Positions are local to the widget at a fixed height of 4, and the moves carry the held left
  // button so that they count as a drag.
  void drag(QWidget* w, int fromX, std::initializer_list<int> toX) {
    auto send = [w](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      const QPointF local(x, 4);
      QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
    for (int x : toX) send(QEvent::MouseMove, x, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, *std::data(toX), Qt::NoButton);
    settle();
  }
};

TEST_F(TransformPanelTest, EntriesChangeTheFreeTransformOneUndoStepEach) {
  start();
  drawBlock();
  run("onSelectAll");
  run("onFreeTransform");
  ASSERT_TRUE(frame->editing().transform());
  ASSERT_TRUE(panel() && panel()->isVisible()) << "a new target shows its properties";
  EXPECT_EQ(frame->findChild<PropertiesSwitch*>()->propertiesButton()->text(), "en:props.tabProperties");
  const TransformBox start = box();
  NumberField* w = panel()->field(TransformField::W);
  // The field shows a whole width without decimals, hence the cast before the comparison.
  EXPECT_EQ(w->edit()->text().toStdString(), std::to_string(static_cast<int>(start.w)));
  EXPECT_EQ(w->edit()->accessibleName(), "en:props.w");

  // An operator works on the current value, a percentage on the source box. With a starting width
  // of 32, "*2" gives 64 and "50%" then gives 16, not 32.
  type(TransformField::W, "*2");
  EXPECT_DOUBLE_EQ(box().w, start.w * 2);
  EXPECT_EQ(w->edit()->text().toStdString(), std::to_string(static_cast<int>(start.w * 2)));
  type(TransformField::W, "50%");
  EXPECT_DOUBLE_EQ(box().w, start.w / 2) << "a percentage of the source box";
  type(TransformField::W, "/0");
  type(TransformField::H, "99", Qt::Key_Escape);
  EXPECT_DOUBLE_EQ(box().w, start.w / 2);
  EXPECT_DOUBLE_EQ(box().h, start.h);
  // The division by zero and the escaped 99 left no steps behind. The first undo therefore takes
  // back the "50%" and the second the "*2".
  frame->editing().undo();
  settle();
  EXPECT_DOUBLE_EQ(box().w, start.w * 2) << "each entry is its own step";
  frame->editing().undo();
  settle();
  EXPECT_DOUBLE_EQ(box().w, start.w);

  // Shift+Up adds eight steps at once.
  QLineEdit* x = panel()->field(TransformField::X)->edit();
  x->setFocus();
  QTest::keyClick(x, Qt::Key_Up, Qt::ShiftModifier);
  settle();
  EXPECT_DOUBLE_EQ(box().x, start.x + 8);

  // A label drag commits as it goes and undoes as one step.
  drag(panel()->field(TransformField::Y)->label(), 10, {14, 18, 22});
  // The pointer went from 10 to 22, and 12 pixels at 4 per unit make 3.
  EXPECT_DOUBLE_EQ(box().y, start.y + 3);
  // Were each of the three moves a step of its own, one undo would still leave Y raised by 2. X
  // keeps its 8, so the step before the drag is untouched.
  frame->editing().undo();
  settle();
  EXPECT_DOUBLE_EQ(box().y, start.y);
  EXPECT_DOUBLE_EQ(box().x, start.x + 8);

  // Locking the ratio scales both sides.
  QTest::mouseClick(panel()->lockButton(), Qt::LeftButton);
  // Just the width is typed, yet the height doubles with it.
  type(TransformField::W, "*2");
  EXPECT_DOUBLE_EQ(box().h, start.h * 2);
}

TEST_F(TransformPanelTest, FloatingPixelsMoveByXAndScaleIntoAFreeTransform) {
  start();
  drawBlock();
  run("onSelectAll");
  run("onCopy");
  run("onPaste");
  ASSERT_TRUE(frame->editing().selectionState().floating);
  ASSERT_TRUE(panel() && panel()->isVisible());
  const int x0 = frame->editing().selectionState().floating->x;
  // A leading plus adds to the current position. Moving leaves the pixels floating and starts no
  // transform.
  type(TransformField::X, "+3");
  EXPECT_EQ(frame->editing().selectionState().floating->x, x0 + 3);
  EXPECT_FALSE(frame->editing().transform());

  // Read now because the entry below ends the float and its width could not be read afterwards.
  const int width = frame->editing().selectionState().floating->width;
  EXPECT_EQ(panel()->field(TransformField::W)->edit()->toolTip(), "en:props.floatSizeHint");
  type(TransformField::W, "200%");
  ASSERT_TRUE(frame->editing().transform()) << "the float became a free transform";
  EXPECT_FALSE(frame->editing().selectionState().floating);
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Transform);
  EXPECT_DOUBLE_EQ(box().w, width * 2.0);
}

}  // namespace
}  // namespace dad
