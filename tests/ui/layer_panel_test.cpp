#include "editor/ui/layer_panel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
  if (!args.empty()) {
    out += "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
    out += ")";
  }
  return out;
}

struct LayerPanelTest : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(320, 700);
  ContextMenuService menus{window.get(), test::emptyIcons()};
  LayerPanel* panel = nullptr;
  std::vector<std::string> notices;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    LayerPanelHooks hooks;
    hooks.notice = [this](const std::string& text, bool error) { notices.push_back((error ? "!" : "") + text); };
    hooks.menus = &menus;
    panel = new LayerPanel(ui.s(), keyArgs, std::move(hooks));
    layout->addWidget(panel);
    settle();
  }
  void settle() { QApplication::processEvents(); }

  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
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
  QToolButton* within(QWidget* w, const QString& name) {
    for (auto* b : w->findChildren<QToolButton*>())
      if (b->accessibleName() == name && b->isVisible()) return b;
    return nullptr;
  }

  // Pointer input through the window so the press grabs the pointer.
  QPoint at(QWidget* w, double fy = 0.5) {
    return w->mapTo(window.get(), QPoint(w->width() - 20, static_cast<int>(w->height() * fy)));
  }
  void drag(QWidget* from, QWidget* to, double fy, Qt::KeyboardModifiers mods = {}) {
    const QPoint a = at(from), b = at(to, fy);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, a);
    QTest::mouseMove(window->windowHandle(), a + QPoint(0, 6));
    QTest::mouseMove(window->windowHandle(), b);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, mods, b);
    settle();
  }
  QAction* menuAction(const QString& text) {
    if (!menus.menu()) return nullptr;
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
  s().undo();  // the group
  EXPECT_EQ(panel->rows().size(), 2u);
  EXPECT_TRUE(row("sky"));
}

TEST_F(LayerPanelTest, RowButtonsToggleFlagsAndSoloAndFollowTheGroupLock) {
  const std::string g = add("g", "group");
  add("inner", "image", g);
  LayerRowWidget* inner = row("inner");
  ASSERT_TRUE(inner);
  QTest::mouseClick(within(inner, "timeline.layerHide"), Qt::LeftButton);
  EXPECT_FALSE(findLayer(doc(), inner->id())->visible);
  ASSERT_TRUE(within(inner, "timeline.layerShow"));
  QTest::mouseClick(within(inner, "timeline.layerShow"), Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(s().soloLayerId(), inner->id());
  EXPECT_TRUE(within(inner, "timeline.soloBadge"));

  QTest::mouseClick(within(row("g"), "timeline.layerLock"), Qt::LeftButton);
  EXPECT_TRUE(findLayer(doc(), g)->locked);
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
  EXPECT_EQ(names(), (std::vector<std::string>{"a", bg, "g"}));
  EXPECT_EQ(steps(), before + 1);

  drag(row("a"), row("g"), 0.5);  // the middle of a group: into
  EXPECT_EQ(findLayer(doc(), row("a")->id())->parentId, findLayer(doc(), row("g")->id())->id);
  EXPECT_EQ(shown(), (std::vector<std::string>{"g", "a", bg}));
  EXPECT_EQ(row("a")->row().depth, 1);

  // A group onto its own child does nothing.
  before = steps();
  drag(row("g"), row("a"), 0.8);
  EXPECT_EQ(steps(), before);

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
  setActiveLayer(s().layerActions(), findLayer(doc(), doc().layers[1]->id)->id);
  QTest::keyClick(panel->list(), Qt::Key_Down);
  EXPECT_EQ(s().activeLayerId(), row("a")->id());
}

TEST_F(LayerPanelTest, ClicksSelectAndDoubleClickingTheNameRenamesInPlace) {
  const std::string bg = doc().layers[0]->name;
  add("a");
  add("b");
  QTest::mouseClick(row("b"), Qt::LeftButton, {}, QPoint(row("b")->width() - 10, 10));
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
  EXPECT_EQ(s().activeLayerId(), a);
  ASSERT_TRUE(menuAction("timeline.mergeDown"));
  EXPECT_TRUE(menuAction("timeline.mergeDown")->isEnabled());
  menuAction("timeline.copyLayer")->trigger();
  EXPECT_EQ(notices, (std::vector<std::string>{"notice.layersCopied(1)"}));

  rightClick(row(bg));
  EXPECT_FALSE(menuAction("timeline.mergeDown")->isEnabled());  // nothing below
  ASSERT_TRUE(menuAction("timeline.pasteLayers(1)"));
  const std::size_t before = steps();
  menuAction("timeline.pasteLayers(1)")->trigger();
  settle();
  EXPECT_EQ(doc().layers.size(), 3u);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(notices.back(), "notice.layersPasted(1,0)");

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

}  // namespace layer_panel_test
}  // namespace dad
