// The canvas inside the frame: a refused action plays back on the selection, and an
// eyedropper pick under a held tool key keeps the tool until the key goes up.
#include <QTest>

#include "editor/canvas/main_canvas.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/tools/pen_stroke.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

struct WindowCanvasTest : test::WindowFixture {
  MainCanvas* canvas() { return frame->findChild<MainCanvas*>("stage"); }
  QPoint at(int x, int y) {
    const CanvasMapping m = canvas()->mapping();
    return {m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2};
  }
};

TEST_F(WindowCanvasTest, AnErrorNoticeTintsTheSelectionAndAnInfoNoticeDoesNot) {
  start();
  frame->editing().setSelection({"16,16", "17,16"});
  settle();
  QWidget* view = canvas()->viewport();
  const QColor calm = view->grab().toImage().pixelColor(at(16, 16));
  frame->showNotice("saved", NoticeKind::Info);
  EXPECT_EQ(view->grab().toImage().pixelColor(at(16, 16)), calm);
  frame->showNotice("refused", NoticeKind::Error);
  EXPECT_GT(view->grab().toImage().pixelColor(at(16, 16)).red(), calm.red());
  clock.advance(500);
  EXPECT_EQ(view->grab().toImage().pixelColor(at(16, 16)), calm);
}

TEST_F(WindowCanvasTest, EyedropperPickUnderItsHeldKeyKeepsTheToolUntilTheKeyGoesUp) {
  start();
  EditingState& editing = frame->editing();
  editing.setCurrentColor("#336699");
  PenStrokes& pen = editing.penStrokes();
  startStroke(pen);
  setPixel(pen, 4, 4);
  endStroke(pen);
  editing.setCurrentColor("#ff0000");
  settle();
  ASSERT_EQ(editing.currentTool(), ToolId::Pen);
  QWidget* view = canvas()->viewport();
  view->setFocus();
  QTest::keyPress(view, Qt::Key_I);
  settle();
  ASSERT_EQ(editing.currentTool(), ToolId::Eyedropper);
  QTest::mouseClick(view, Qt::LeftButton, {}, at(4, 4));
  settle();
  EXPECT_EQ(editing.currentColor(), "#336699");
  EXPECT_EQ(editing.currentTool(), ToolId::Eyedropper);
  QTest::keyRelease(view, Qt::Key_I);
  settle();
  EXPECT_EQ(editing.currentTool(), ToolId::Pen);

  // Chosen for good, the eyedropper hands back to the colour tool after a pick.
  editing.setCurrentTool(ToolId::Eyedropper);
  QTest::mouseClick(view, Qt::LeftButton, {}, at(4, 4));
  settle();
  EXPECT_EQ(editing.currentTool(), ToolId::Pen);
}

}  // namespace
}  // namespace dad
