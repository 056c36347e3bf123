// The Deformers tab over the real editing state: rows show their kind, rename in place,
// duplicate and delete (changes of the library, which keep no undo step), apply as one
// undo step, and open a session with the tool of their kind; a rotation cannot be opened.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "editor/state/document_reads.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/deformer_list_panel.h"
#include "editor/ui/dock.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// The tests call start() before any of these helpers, as the window, its dock and the editing
// state are reached through frame.
struct DeformerListTest : test::WindowFixture {
  // A reference into the live document, so the tests call it afresh after each change instead of
  // holding on to an element.
  const std::vector<Deformer>& saved() { return frame->editing().editor().doc().deformers; }
  std::size_t steps() { return frame->editing().rootEditor().undoStack().size(); }
  DeformerListPanel* panel() { return frame->findChild<DeformerListPanel*>(); }
  // Name and params are spliced into the JSON text as they are: the name must need no escaping and
  // params must itself be a JSON object. The id comes from the last entry, which relies on a new
  // deformer being appended.
  std::string save(const std::string& name, const std::string& params) {
    const OpResult r =
        frame->editing().runOp(OpJson::parse(R"({"op":"saveDeformer","name":")" + name + R"(","params":)" + params + "}"));
    EXPECT_TRUE(r.ok) << r.error;
    settle();
    return saved().back().id;
  }
  QAbstractButton* button(const std::string& id, const std::string& name) {
    return test::named<QAbstractButton>(panel()->rowFor(id), name);
  }
  // Hidden labels are left out, so a row is compared by what the user can read, in the order of
  // its child widgets.
  QStringList labelsIn(QWidget* row) {
    QStringList out;
    for (QLabel* l : row->findChildren<QLabel*>())
      if (l->isVisible()) out << l->text();
    return out;
  }
  bool tabShown() {
    for (const DockTab& tab : frame->dock()->tabs())
      if (tab.key == "deformer") return true;
    return false;
  }
};

constexpr const char* kRotate = R"({"kind":"rotate","degrees":90})";
// One column and one row of cells need 2 x 2 points, given row by row: here the corners of a 32 x
// 32 square.
constexpr const char* kMesh = R"({"kind":"mesh","cols":1,"rows":1,"points":[{"x":0,"y":0},{"x":32,"y":0},{"x":0,"y":32},{"x":32,"y":32}]})";

TEST_F(DeformerListTest, RowsShowTheirKindAndOnlyRotationsCannotOpen) {
  start();
  EXPECT_FALSE(tabShown());
  const std::string spin = save("Spin", kRotate);
  const std::string bend = save("Bend", kMesh);
  EXPECT_TRUE(tabShown());
  EXPECT_EQ(labelsIn(panel()->rowFor(spin)), (QStringList{"en:deform.kindRotate", "Spin"}));
  EXPECT_EQ(labelsIn(panel()->rowFor(bend)), (QStringList{"en:tool.mesh", "Bend"}));
  QAbstractButton* openSpin = button(spin, "en:deform.openSession");
  ASSERT_TRUE(openSpin);
  EXPECT_FALSE(openSpin->isEnabled());
  EXPECT_EQ(openSpin->toolTip(), "en:deform.rotateNoSession");
  EXPECT_TRUE(button(bend, "en:deform.openSession")->isEnabled());
  EXPECT_EQ(button(bend, "en:deform.openSession")->toolTip(), "en:deform.openSessionHint");

  // The context menu offers the same, the rotation's open entry disabled.
  QWidget* row = panel()->rowFor(spin);
  // The event goes straight to the row with matching local and global positions. sendEvent returns
  // after delivery, so the menu can be asked for on the next line.
  QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(2, 2), row->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(row, &press);
  ASSERT_TRUE(panel()->menu());
  QStringList labels;
  for (QAction* a : panel()->menu()->actions()) {
    labels << (a->isSeparator() ? "-" : a->text());
    if (a->text() == "en:deform.openSession") EXPECT_FALSE(a->isEnabled());
  }
  EXPECT_EQ(labels, (QStringList{"en:deform.openSession", "en:deform.apply", "en:common.duplicate",
                                 "en:common.rename", "-", "en:common.delete"}));

  // Opening the mesh starts its session with the mesh tool; the rotation opens nothing.
  QTest::mouseClick(button(bend, "en:deform.openSession"), Qt::LeftButton);
  settle();
  // Stops the test when no session began, since the next line reads through the pointer.
  ASSERT_TRUE(frame->editing().transform());
  EXPECT_EQ(frame->editing().transform()->params.kind, "mesh");
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Mesh);
}

TEST_F(DeformerListTest, RowsRenameDuplicateApplyAndDelete) {
  start();
  const std::string spin = save("Spin", kRotate);
  // Counted after the save, so the comparison below covers the rename alone.
  std::size_t before = steps();

  QTest::mouseDClick(panel()->rowFor(spin), Qt::LeftButton, {}, QPoint(2, 2));
  settle();
  QLineEdit* field = panel()->renameField();
  ASSERT_TRUE(field && field->isVisible());
  EXPECT_EQ(field->text(), "Spin");
  // The spaces around the name are dropped on Return: "  Turn " is stored as "Turn".
  field->setText("  Turn ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(saved()[0].name, "Turn");
  EXPECT_EQ(steps(), before) << "the library changes in place";
  // Escape throws the typed text away, so the name from the first rename stays.
  panel()->startRename(spin);
  panel()->renameField()->setText("lost");
  QTest::keyClick(panel()->renameField(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(saved()[0].name, "Turn");

  QTest::mouseClick(button(spin, "en:common.duplicate"), Qt::LeftButton);
  settle();
  // An assertion, because the copy is read as saved()[1] at the end.
  ASSERT_EQ(saved().size(), 2u);

  // Applying turns the active layer's pixels; undo puts them back.
  PenStrokes& pen = frame->editing().penStrokes();
  // A blank layer looks the same after a turn. A single pixel in the corner moves to another
  // corner, so the comparison can tell that the deformer was applied.
  startStroke(pen);
  setPixel(pen, 0, 0);
  endStroke(pen);
  settle();
  // Reads the document anew at each call and returns a value, so drawn keeps the state from before
  // the turn.
  auto pixels = [&] {
    return celPixelsOrBlank(frame->editing().editor().doc(), frame->editing().activeLayerId(),
                            frame->editing().activeFrameId());
  };
  const Pixels drawn = pixels();
  // Counted again after the stroke, so that the difference of one belongs to Apply.
  before = steps();
  QTest::mouseClick(button(spin, "en:deform.apply"), Qt::LeftButton);
  settle();
  EXPECT_EQ(steps(), before + 1);
  EXPECT_NE(pixels(), drawn);
  frame->menuActions().run("onUndo");
  settle();
  EXPECT_EQ(pixels(), drawn);

  // The copy goes first, by the id at index 1, then the original. With the library empty the tab
  // leaves the dock.
  QTest::mouseClick(button(saved()[1].id, "en:common.delete"), Qt::LeftButton);
  settle();
  QTest::mouseClick(button(spin, "en:common.delete"), Qt::LeftButton);
  settle();
  EXPECT_TRUE(saved().empty());
  EXPECT_FALSE(tabShown());
}

}  // namespace
}  // namespace dad
