/*
 * Puts a parts panel in a window over an editing state and checks that its rows follow the
 * document. Tests change the document through ops or through the row's own controls, then look the
 * row up by part id and compare its texts. The hooks given to the panel record notices and
 * revealed parts in the fixture, and the context menu comes from a service shared with the test.
 */
#include "editor/ui/parts_panel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/parts/part_actions.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/part_list_row.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace parts_panel_test {

// With no arguments the bare key comes back, which is why menu entries and button names can be
// compared with keys.
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

struct PartsPanelTest : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(320, 500);
  // Needs the window above it, and SetUp passes its address to the panel.
  ContextMenuService menus{window.get(), test::emptyIcons()};
  PartsPanel* panel = nullptr;
  std::vector<std::string> notices, revealed;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    PartsPanelHooks hooks;
    hooks.notice = [this](const std::string& text, bool) { notices.push_back(text); };
    hooks.reveal = [this](const std::string& id) { revealed.push_back(id); };
    hooks.menus = &menus;
    panel = new PartsPanel(ui.s(), keyArgs, std::move(hooks));
    // Adding the panel to the layout makes it a child of the window, which deletes it. The ui
    // member is declared before the window and so outlives the panel that refers to its state.
    layout->addWidget(panel);
    QApplication::processEvents();
  }
  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  // Draws one pixel on the last layer and turns that layer into a part. The new part is appended
  // to the document's clips, so its id is read from the back. The check is an EXPECT because
  // ASSERT can't be used in a function that returns a value.
  std::string makeOf(const std::string& name) {
    s().runOp({{"op", "drawPixels"}, {"layerId", doc().layers.back()->id}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
    auto layer = makePart(s(), {doc().layers.back()->id}, name);
    EXPECT_TRUE(layer) << (layer ? "" : layer.error());
    return doc().clips.back()->id;
  }
};

TEST_F(PartsPanelTest, ListsPartsSelectsThePlacedOneAndPlacesWithItsButton) {
  // An unknown id gives no row, not an error.
  EXPECT_FALSE(panel->rowFor("x"));
  const std::string clip = makeOf("walk");
  PartListRow* row = panel->rowFor(clip);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->accessibleName(), "walk");
  // The active layer is the new placement, so its part is the selected row.
  EXPECT_EQ(panel->selectedId(), clip);
  // The part is cropped to its one pixel.
  EXPECT_EQ(row->findChild<QLabel*>("partDetail")->text().toStdString(), "1×1 · 1f · 1 part.usesLabel");
  ASSERT_TRUE(row->placeButton()->isVisible());
  EXPECT_EQ(row->placeButton()->accessibleName(), "symbol.place");

  const std::size_t layers = doc().layers.size();
  const std::size_t steps = s().rootEditor().undoStack().size();
  QTest::mouseClick(row->placeButton(), Qt::LeftButton);
  EXPECT_EQ(doc().layers.size(), layers + 1);
  EXPECT_EQ(s().rootEditor().undoStack().size(), steps + 1);
  EXPECT_EQ(notices, (std::vector<std::string>{"notice.partPlaced:walk"}));
  // Making the part already placed it once, so the button's placement raises the count from 1 to
  // 2. The row is looked up afresh, so the check holds whether or not the list rebuilt its rows.
  EXPECT_EQ(panel->rowFor(clip)->findChild<QLabel*>("partDetail")->text().toStdString(), "1×1 · 1f · 2 part.usesLabel");

  // A double click asks for the part to be revealed, by part id.
  QTest::mouseDClick(panel->rowFor(clip), Qt::LeftButton);
  EXPECT_EQ(revealed, (std::vector<std::string>{clip}));
}

TEST_F(PartsPanelTest, RenamesInPlaceThroughTheMenu) {
  const std::string clip = makeOf("walk");
  // The event is sent by hand with the same point in row and screen coordinates.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), panel->rowFor(clip)->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(panel->rowFor(clip), &event);
  ASSERT_TRUE(menus.menu());
  QAction* rename = nullptr;
  for (QAction* a : menus.menu()->actions())
    if (a->text() == "common.rename") rename = a;
  ASSERT_TRUE(rename);
  rename->trigger();
  // The rename entry doesn't change the name itself: it opens a field in the row, and Return there
  // commits the text.
  QLineEdit* field = panel->rowFor(clip)->renameField();
  ASSERT_TRUE(field->isVisible());
  field->setText("run");
  QTest::keyClick(field, Qt::Key_Return);
  // The name is checked in the document and again in the row, so the edit must both be stored and
  // come back to the list.
  EXPECT_EQ(findClip(doc(), clip)->name, "run");
  EXPECT_EQ(panel->rowFor(clip)->accessibleName(), "run");
}

}  // namespace parts_panel_test
}  // namespace dad
