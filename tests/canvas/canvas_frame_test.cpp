// The canvas inside the window: the hint line of the iso-shape tool, the shell's hand
// cursor for Space panning, and the canvas menu's rows running the window's actions.

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

#include "editor/canvas/main_canvas.h"
#include "editor/ui/context_menu.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

using test::WindowFixture;

struct CanvasFrame : WindowFixture {
  MainCanvas* stage() { return frame->findChild<MainCanvas*>("stage"); }
  QString status() { return frame->findChild<QLabel*>("statusLine")->text(); }
  QPoint cell(int x, int y) {
    const CanvasMapping m = stage()->mapping();
    return {m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2};
  }
};

TEST_F(CanvasFrame, TheIsoShapeHintFollowsItsStage) {
  start();
  settings->setSetting("iso.enabled", true);  // the tool is offered only then
  frame->editing().setCurrentTool(ToolId::IsoShape);
  settle();
  EXPECT_EQ(status(), "en:hint.isoShapeBase");
  QTest::mousePress(stage()->viewport(), Qt::LeftButton, {}, cell(10, 20));
  QTest::mouseRelease(stage()->viewport(), Qt::LeftButton, {}, cell(12, 19));
  settle();
  EXPECT_EQ(status(), "en:hint.isoShapeHeight");
  QTest::keyClick(stage(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(status(), "en:hint.isoShapeBase");
}

TEST_F(CanvasFrame, SpacePanningAsksTheShellForItsHandCursor) {
  start();
  stage()->setFocus();
  QTest::keyPress(stage(), Qt::Key_Space);
  QTest::keyRelease(stage(), Qt::Key_Space);
  EXPECT_EQ(std::count(shell.commands.begin(), shell.commands.end(), "set_hand_cursor"), 1);
}

TEST_F(CanvasFrame, CanvasMenuRowsAreTranslatedAndRunTheWindowsActions) {
  start();
  ASSERT_TRUE(stage()->showGrid());
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell(3, 3), stage()->viewport()->mapToGlobal(cell(3, 3)));
  QApplication::sendEvent(stage()->viewport(), &event);
  ASSERT_TRUE(stage()->contextMenus() && stage()->contextMenus()->menu());
  QAction* grid = nullptr;
  QStringList texts;
  for (QAction* a : stage()->contextMenus()->menu()->actions()) {
    texts << a->text().section('\t', 0, 0);
    if (a->text().startsWith("en:menu.view.pixelGrid")) grid = a;
  }
  EXPECT_TRUE(texts.contains("en:menu.edit.paste"));
  EXPECT_TRUE(texts.contains("en:menu.edit.canvasSize"));
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->isChecked());
  grid->trigger();
  settle();
  // The window's own toggle: its menu bar and the canvas agree.
  EXPECT_FALSE(stage()->showGrid());
}

}  // namespace
}  // namespace dad
