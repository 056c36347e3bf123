/*
 * Drives a LayerPanel in a shown window with mouse, keyboard and context menu events, then
 * compares the document, the undo stack and the row widgets. Input goes in through the widgets or
 * the window, operations change the editing state, and the panel is expected to follow. The
 * document lists layers bottom to top while the panel shows them top first, so expected lists run
 * in opposite directions depending on which is read. A second fixture swaps in ten thousand layers
 * to check that rows are built just around the view and that clicks, renames, keys and drags still
 * work there.
 */
#include "editor/ui/layer_panel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/ui/context_menu.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace layer_panel_test {

using test::findByName;

// Texts show their key and arguments: "notice.layersCopied(2)".
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  // A key without arguments gets no parentheses, so buttons and menu entries can be looked up by
  // the bare key.
  if (!args.empty()) {
    out += "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
    out += ")";
  }
  return out;
}

struct LayerPanelTest : ::testing::Test {
  // Declared first and so destroyed last: the window deletes the panel, which was built on this
  // state.
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(320, 700);
  ContextMenuService menus{window.get(), test::emptyIcons()};
  LayerPanel* panel = nullptr;
  std::vector<std::string> notices;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    LayerPanelHooks hooks;
    // Errors get a leading "!", so a comparison with the plain text fails if a notice was raised
    // as an error.
    hooks.notice = [this](const std::string& text, bool error) { notices.push_back((error ? "!" : "") + text); };
    hooks.menus = &menus;
    panel = new LayerPanel(ui.s(), keyArgs, std::move(hooks));
    // The layout makes the panel a child of the window, which then owns it; the raw pointer is for
    // access only.
    layout->addWidget(panel);
    settle();
  }
  // Runs the pending events, so that posted layout and update work is done before a test looks for
  // widgets or measures them.
  void settle() { QApplication::processEvents(); }

  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  // Counts on the root editor's undo stack. Tests compare it with an earlier reading, so steps
  // already there do not matter.
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
  // Runs the operation on the state directly, without the panel, and returns the new layer's id
  // from the result. Without a parent the field is left out altogether.
  std::string add(const std::string& name, const char* kind = "image",
                  const std::optional<std::string>& parent = std::nullopt) {
    Json op = {{"op", "addLayer"}, {"name", name}, {"kind", kind}};
    if (parent) op["parentId"] = *parent;
    return s().runOp(op).ids["layerId"].get<std::string>();
  }
  // Names bottom to top, as the document keeps them.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const LayerP& l : doc().layers) out.push_back(l->name);
    return out;
  }
  // Names as the panel shows them, top first.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (LayerRowWidget* r : panel->rows()) out.push_back(r->row().name);
    return out;
  }
  LayerRowWidget* row(const std::string& name) { return findByName<LayerRowWidget>(window.get(), QString::fromStdString(name)); }
  QToolButton* button(const QString& name) { return findByName<QToolButton>(window.get(), name); }
  // Rows repeat the same button names, so the search stays inside one widget. Hidden buttons are
  // skipped, because a name must match what the user can see at that moment; null means no such
  // button is showing.
  QToolButton* within(QWidget* w, const QString& name) {
    for (auto* b : w->findChildren<QToolButton*>())
      if (b->accessibleName() == name && b->isVisible()) return b;
    return nullptr;
  }

  // Pointer input through the window so the press grabs the pointer.
  QPoint at(QWidget* w, double fy = 0.5) {
    // Takes a point 20 px in from the right edge, with fy as the fraction of the height. In a 36
    // px row 0.2 gives y 7 and 0.75 gives y 27, which is how the tests choose a drop zone.
    return w->mapTo(window.get(), QPoint(w->width() - 20, static_cast<int>(w->height() * fy)));
  }
  void drag(QWidget* from, QWidget* to, double fy, Qt::KeyboardModifiers mods = {}) {
    // Both points are worked out before the press, so changes in the list during the drag do not
    // shift the target.
    const QPoint a = at(from), b = at(to, fy);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, a);
    // A short move of 6 px first takes the pointer off the press point, so the drag begins before
    // the jump to the target.
    QTest::mouseMove(window->windowHandle(), a + QPoint(0, 6));
    QTest::mouseMove(window->windowHandle(), b);
    // The modifiers are given on release alone, so an Alt copy is decided at the drop and not at
    // the press.
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, mods, b);
    settle();
  }
  QAction* menuAction(const QString& text) {
    if (!menus.menu()) return nullptr;
    // Menu texts may carry a shortcut after a tab; the part before it is compared.
    for (QAction* a : menus.menu()->actions())
      if (a->text().section('\t', 0, 0) == text) return a;
    return nullptr;
  }
  void rightClick(QWidget* w) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(w->width() - 20, 10), w->mapToGlobal(QPoint(w->width() - 20, 10)));
    QApplication::sendEvent(w, &event);
    settle();
  }
};

TEST_F(LayerPanelTest, HeaderButtonsAddOneUndoStepEachAndAgentsChangesShowAtOnce) {
  const std::size_t before = steps();
  QTest::mouseClick(button("timeline.addLayer"), Qt::LeftButton);
  // The fixture's document begins with one layer, so the click makes two.
  ASSERT_EQ(doc().layers.size(), 2u);
  EXPECT_EQ(steps(), before + 1);
  const std::string added = doc().layers.back()->name;
  ASSERT_TRUE(row(added));
  EXPECT_TRUE(row(added)->row().active);

  QTest::mouseClick(button("timeline.addGroup"), Qt::LeftButton);
  EXPECT_EQ(steps(), before + 2);
  EXPECT_EQ(panel->rows().size(), 3u);

  // An agent's rename repaints that one row only.
  s().runOp({{"op", "renameLayer"}, {"layerId", doc().layers[0]->id}, {"name", "sky"}});
  ASSERT_TRUE(row("sky"));
  EXPECT_EQ(panel->lastUpdatedRows(), 1);
  // The rename ran after the group was added, yet undo takes back the group: the rows fall from 3
  // to 2 and the new name stays.
  s().undo();  // the group
  EXPECT_EQ(panel->rows().size(), 2u);
  EXPECT_TRUE(row("sky"));
}

TEST_F(LayerPanelTest, RowButtonsToggleFlagsAndSoloAndFollowTheGroupLock) {
  const std::string g = add("g", "group");
  add("inner", "image", g);
  // This pointer is used until the group collapses, so the test also relies on the panel updating
  // a row in place and not replacing its widget.
  LayerRowWidget* inner = row("inner");
  ASSERT_TRUE(inner);
  QTest::mouseClick(within(inner, "timeline.layerHide"), Qt::LeftButton);
  EXPECT_FALSE(findLayer(doc(), inner->id())->visible);
  ASSERT_TRUE(within(inner, "timeline.layerShow"));
  // The button's name has changed from layerHide to layerShow with the layer's state. Alt turns
  // the click into solo.
  QTest::mouseClick(within(inner, "timeline.layerShow"), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(s().soloLayerId(), inner->id());
  EXPECT_TRUE(within(inner, "timeline.soloBadge"));

  QTest::mouseClick(within(row("g"), "timeline.layerLock"), Qt::LeftButton);
  EXPECT_TRUE(findLayer(doc(), g)->locked);
  // A lock on the group shows on the child as a differently named, disabled button, because the
  // child cannot undo its parent's lock.
  QToolButton* lock = within(inner, "timeline.layerLockedInherited");
  ASSERT_TRUE(lock);
  EXPECT_FALSE(lock->isEnabled());

  QTest::mouseClick(within(row("g"), "timeline.collapseGroup"), Qt::LeftButton);
  EXPECT_TRUE(findLayer(doc(), g)->collapsed);
  EXPECT_FALSE(row("inner"));
}

TEST_F(LayerPanelTest, DraggingReordersMovesIntoGroupsAndCopiesWithAlt) {
  const std::string bg = doc().layers[0]->name;
  add("a");
  add("g", "group");
  ASSERT_EQ(shown(), (std::vector<std::string>{"g", "a", bg}));

  std::size_t before = steps();
  drag(row(bg), row("a"), 0.2);  // the upper half: above
  // Dropping above "a" on screen means coming after it in the document, so the order bottom to top
  // is a, bg, g.
  EXPECT_EQ(names(), (std::vector<std::string>{"a", bg, "g"}));
  EXPECT_EQ(steps(), before + 1);

  drag(row("a"), row("g"), 0.5);  // the middle of a group: into
  EXPECT_EQ(findLayer(doc(), row("a")->id())->parentId, findLayer(doc(), row("g")->id())->id);
  // The rows keep their order, because "a" already stood right under the group; the parent and the
  // depth are what changed.
  EXPECT_EQ(shown(), (std::vector<std::string>{"g", "a", bg}));
  EXPECT_EQ(row("a")->row().depth, 1);

  // A group onto its own child does nothing.
  before = steps();
  drag(row("g"), row("a"), 0.8);
  EXPECT_EQ(steps(), before);

  // At 0.1 of the group's height the drop counts as above it, not into it, so the copy gets depth
  // 0.
  drag(row(bg), row("g"), 0.1, Qt::AltModifier);
  EXPECT_EQ(doc().layers.size(), 4u);
  EXPECT_EQ(steps(), before + 1);
  // The copy went on top, above g.
  EXPECT_EQ(shown().size(), 4u);
  EXPECT_EQ(shown()[1], "g");
  EXPECT_EQ(panel->rows().front()->row().depth, 0);
}

TEST_F(LayerPanelTest, KeysMoveTheActiveLayerAndStepTheActiveRow) {
  const std::string bg = doc().layers[0]->name;
  add("a");
  add("b");
  panel->list()->setFocus();
  setActiveLayer(s().layerActions(), row(bg)->id());
  QTest::keyClick(panel->list(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", bg, "b"}));
  QTest::keyClick(panel->list(), Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(doc().layers.size(), 4u);  // copied above b
  // Bottom to top the list now starts with a, bg, so index 1 is bg and a plain Down must land on
  // "a" below it.
  setActiveLayer(s().layerActions(), findLayer(doc(), doc().layers[1]->id)->id);
  QTest::keyClick(panel->list(), Qt::Key_Down);
  EXPECT_EQ(s().activeLayerId(), row("a")->id());
}

TEST_F(LayerPanelTest, ClicksSelectAndDoubleClickingTheNameRenamesInPlace) {
  const std::string bg = doc().layers[0]->name;
  add("a");
  add("b");
  QTest::mouseClick(row("b"), Qt::LeftButton, {}, QPoint(row("b")->width() - 10, 10));
  // The range runs from the active "b" through "a" to the bottom layer, which makes three.
  QTest::mouseClick(row(bg), Qt::LeftButton, Qt::ShiftModifier, QPoint(row(bg)->width() - 10, 10));
  EXPECT_EQ(s().selectedLayerIds().size(), 3u);
  EXPECT_EQ(s().activeLayerId(), row("b")->id());  // a range keeps the active layer

  auto* name = row("a")->findChild<QLabel*>("layerName");
  QTest::mouseDClick(name, Qt::LeftButton);
  QLineEdit* field = row("a")->renameField();
  ASSERT_TRUE(field->isVisible());
  field->setText("  ");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(row("a"));  // blank names are ignored
  QTest::mouseDClick(name, Qt::LeftButton);
  QTest::keyClicks(field, "hills");
  // Escape throws the typed text away, so the row keeps its old name; the same typing ended with
  // Return below does rename.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_TRUE(row("a"));
  QTest::mouseDClick(name, Qt::LeftButton);
  QTest::keyClicks(field, "hills");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(row("hills"));
}

TEST_F(LayerPanelTest, TheRowMenuRunsLayerActionsAndReportsCopies) {
  const std::string bg = doc().layers[0]->name;
  const std::string a = add("a");
  rightClick(row("a"));
  // The right click makes the row active before the menu opens.
  EXPECT_EQ(s().activeLayerId(), a);
  ASSERT_TRUE(menuAction("timeline.mergeDown"));
  // Merging needs a layer underneath; "a" has the bottom layer below it.
  EXPECT_TRUE(menuAction("timeline.mergeDown")->isEnabled());
  menuAction("timeline.copyLayer")->trigger();
  EXPECT_EQ(notices, (std::vector<std::string>{"notice.layersCopied(1)"}));

  rightClick(row(bg));
  EXPECT_FALSE(menuAction("timeline.mergeDown")->isEnabled());  // nothing below
  // The number in the entry is the count of copied layers, so it shows that the copy above reached
  // the menu.
  ASSERT_TRUE(menuAction("timeline.pasteLayers(1)"));
  const std::size_t before = steps();
  menuAction("timeline.pasteLayers(1)")->trigger();
  settle();
  EXPECT_EQ(doc().layers.size(), 3u);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(notices.back(), "notice.layersPasted(1,0)");

  // From here the row is looked up by id, since after the paste a name may no longer single out
  // the original layer.
  rightClick(panel->rowFor(a));
  menuAction("timeline.labelGreen")->trigger();
  settle();
  EXPECT_EQ(findLayer(doc(), a)->label, "#30A46C");
  rightClick(panel->rowFor(a));
  menuAction("timeline.deleteLayer")->trigger();
  settle();
  EXPECT_FALSE(findLayer(doc(), a));
  EXPECT_FALSE(panel->rowFor(a));
}


// A tree of ten thousand layers, "n0" at the bottom to "n9999" at the top.
struct LayerPanelManyLayers : LayerPanelTest {
  static constexpr int kLayers = 10000;
  void SetUp() override {
    // The base set-up comes first because it builds the panel. Attaching another editor afterwards
    // also checks that a live panel moves over to the new document.
    LayerPanelTest::SetUp();
    Document many = createDocument(8, 8);
    many.layers.clear();
    // The cels go along with the layers of the new document, so none is left pointing at a layer
    // that was removed.
    many.cels.clear();
    for (int i = 0; i < kLayers; ++i) {
      auto layer = std::make_shared<Layer>();
      // The id and the name share their number, so "l1" and "n1" are the same layer and a test can
      // check one by way of the other.
      layer->id = "l" + std::to_string(i);
      layer->name = "n" + std::to_string(i);
      many.layers.push_back(layer);
    }
    s().attachEditor(std::make_shared<Editor>(std::move(many)), std::nullopt);
    settle();
  }
  QScrollBar* scrollBar() { return panel->findChild<QScrollArea*>()->verticalScrollBar(); }
  // Needs an active layer that exists in the document, since the result of the lookup is
  // dereferenced at once.
  std::string activeName() { return findLayer(doc(), s().activeLayerId())->name; }
  // The document's names from the top, the first n.
  std::vector<std::string> topNames(std::size_t n) {
    std::vector<std::string> out;
    for (auto it = doc().layers.rbegin(); it != doc().layers.rend() && out.size() < n; ++it) out.push_back((*it)->name);
    return out;
  }
  // Whether the row lies wholly inside the list's view.
  bool inView(const std::string& name) {
    LayerRowWidget* r = row(name);
    // A row that has not been built counts as out of view.
    if (!r) return false;
    QWidget* view = panel->findChild<QScrollArea*>()->viewport();
    return view->rect().contains(QRect(r->mapTo(view, QPoint(0, 0)), r->size()));
  }
};

TEST_F(LayerPanelManyLayers, BuildsOnlyTheRowsInViewWhichClickDragRenameAndFollowTheScroll) {
  const std::size_t built = panel->rows().size();
  // The window is 700 px high, room for about 19 rows of 36 px, so 60 leaves a wide margin for
  // extra rows while still ruling out a full build.
  EXPECT_LT(built, 60u);
  EXPECT_EQ(shown().front(), "n9999");

  QTest::mouseClick(row("n9997"), Qt::LeftButton, {}, QPoint(row("n9997")->width() - 20, 10));
  EXPECT_EQ(activeName(), "n9997");
  drag(row("n9997"), row("n9995"), 0.75);
  // Dropped on the lower part of n9995, n9997 leaves third place and comes right after its target
  // in fifth.
  EXPECT_EQ(topNames(5), (std::vector<std::string>{"n9999", "n9998", "n9996", "n9995", "n9997"}));

  // Scrolled to the foot, the bottom rows are there and take clicks; as many rows as before.
  scrollBar()->setValue(scrollBar()->maximum());
  settle();
  ASSERT_TRUE(row("n0"));
  EXPECT_FALSE(row("n9999"));
  // At the foot the view can cut a row at its edge, so one more row than at the start is allowed.
  EXPECT_LE(panel->rows().size(), built + 1);
  QTest::mouseClick(row("n1"), Qt::LeftButton, {}, QPoint(row("n1")->width() - 20, 10));
  EXPECT_EQ(activeName(), "n1");

  // F2 on an active row scrolled out of view brings it back and renames it.
  scrollBar()->setValue(0);
  settle();
  // The active row must really be gone, or F2 would not show that the panel scrolls back and
  // builds it again.
  ASSERT_FALSE(row("n1"));
  panel->list()->setFocus();
  QTest::keyClick(panel->list(), Qt::Key_F2);
  ASSERT_TRUE(panel->rowFor("l1"));
  QLineEdit* field = panel->rowFor("l1")->renameField();
  ASSERT_TRUE(field->isVisible());
  // The row being renamed stays while the list scrolls away from it.
  scrollBar()->setValue(0);
  settle();
  ASSERT_TRUE(panel->rowFor("l1"));
  field->setText("bottom");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  // The change is checked in the document, since the edited row may be far outside the view by
  // now.
  EXPECT_EQ(findLayer(doc(), "l1")->name, "bottom");
}

TEST_F(LayerPanelManyLayers, KeysStepPastTheBuiltRowsKeepingTheActiveRowInView) {
  QTest::mouseClick(row("n9999"), Qt::LeftButton, {}, QPoint(row("n9999")->width() - 20, 10));
  panel->list()->setFocus();
  // Forty steps from n9999 end on n9959. That is more rows than fit in the window, so the keys
  // must reach layers whose rows did not exist at the start.
  for (int i = 0; i < 40; ++i) QTest::keyClick(panel->list(), Qt::Key_Down);
  EXPECT_EQ(activeName(), "n9959");
  EXPECT_TRUE(inView("n9959"));
  QTest::keyClick(panel->list(), Qt::Key_Up, Qt::AltModifier);
  // Counted from the top, n9960 stood at index 39 and n9959 at 40; moving the active layer up
  // swaps the two.
  EXPECT_EQ(topNames(41).back(), "n9960");
  EXPECT_EQ(topNames(41)[39], "n9959");
  EXPECT_TRUE(inView("n9959"));
}

// The pressed row keeps the pointer while the drag scrolls it far out of view, and the
// drop lands on the row that came into view under the pointer.
TEST_F(LayerPanelManyLayers, ADragThatScrollsTheListDropsOnTheRowUnderThePointer) {
  LayerRowWidget* top = row("n9999");
  QWidget* view = panel->findChild<QScrollArea*>()->viewport();
  const QPoint a = at(top);
  // A point 4 px above the lower edge of the view, close enough to make the list scroll during a
  // drag.
  const QPoint foot = view->mapTo(window.get(), QPoint(view->width() - 20, view->height() - 4));
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, a);
  QTest::mouseMove(window->windowHandle(), a + QPoint(0, 6));
  // The pointer alternates by one pixel so that successive moves differ in position; each gives
  // the list another chance to scroll.
  for (int i = 0; i < 60; ++i) QTest::mouseMove(window->windowHandle(), foot + QPoint(0, i % 2));
  settle();
  // Twenty rows of 36 px are 720 px, more than the window's height, so the pressed first row has
  // left the view entirely.
  ASSERT_GE(scrollBar()->value(), 20 * kLayerPanelRowHeight);
  EXPECT_FALSE(inView("n9999"));
  // Row geometry is in the list's coordinates, so the middle of the view is mapped there before
  // looking for the row it falls on.
  const QPoint middle = panel->list()->mapFrom(view, QPoint(view->width() - 20, view->height() / 2));
  LayerRowWidget* over = nullptr;
  for (LayerRowWidget* r : panel->rows())
    if (r->geometry().contains(middle)) over = r;
  ASSERT_TRUE(over);
  const std::string target = over->row().name;
  const QPoint drop = at(over, 0.75);
  // Moves away from the edge to the chosen row before letting go, so that the row can show its
  // drop zone first.
  QTest::mouseMove(window->windowHandle(), drop);
  EXPECT_EQ(over->dropZone(), DropZone::Below);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, drop);
  settle();
  // Below the target: the layer under it in the document.
  const auto& layers = doc().layers;
  const auto moved = std::find_if(layers.begin(), layers.end(), [](const LayerP& l) { return l->name == "n9999"; });
  ASSERT_NE(moved, layers.end());
  // Layers run bottom to top, so the next element is the one above. It must exist before it is
  // dereferenced below.
  ASSERT_NE(moved + 1, layers.end());
  EXPECT_EQ((*(moved + 1))->name, target);
}

}  // namespace layer_panel_test
}  // namespace dad
