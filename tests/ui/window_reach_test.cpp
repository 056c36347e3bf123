// Every control of the side column, the dock, the tool rail and the floats is within
// reach at the window sizes users have: it shows whole and on top, or the area it sits
// in shows that it scrolls and brings it into view when it takes the focus. Nothing in
// the dock is wider than the dock.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "editor/canvas/floating_window.h"
#include "editor/state/agent/agent_backend.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/ui/agent_panel.h"
#include "editor/ui/swatch_area.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

bool isControl(QWidget* w) {
  if (qobject_cast<QScrollBar*>(w)) return false;
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w);
}

QRect inWindow(QWidget* w) { return {w->mapTo(w->window(), QPoint()), w->size()}; }

// The part of the widget its ancestors leave showing.
QRect shownPart(QWidget* w) {
  QRect shown = inWindow(w);
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) shown &= inWindow(up);
  return shown;
}

// Whole, and what a click on its middle reaches (no sibling lies over it).
bool inSight(QWidget* w) {
  const QRect shown = shownPart(w), whole = inWindow(w);
  if (shown != whole) return false;
  QWidget* hit = w->window()->childAt(whole.center());
  return hit == w || (hit && w->isAncestorOf(hit));
}

QAbstractScrollArea* scrollingAround(QWidget* w) {
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up); area && area->viewport()->isAncestorOf(w)) return area;
  return nullptr;
}

bool showsItScrolls(QAbstractScrollArea* area) {
  return area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible();
}

std::string describe(QWidget* w) {
  const QRect r = inWindow(w);
  const QString name = w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
  return std::string(w->metaObject()->className()) + " '" + name.toStdString() + "' at " + std::to_string(r.x()) +
         "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

struct WindowReachTest : test::WindowFixture {
  AgentPanel* panel = nullptr;

  // The sizes a screen of this scale gives: at scale 2 a 2560 x 1440 screen.
  static std::vector<QSize> sizes() {
    if (QGuiApplication::primaryScreen()->devicePixelRatio() >= 2) return {{1280, 720}};
    return {{800, 600}, {1280, 720}, {1366, 768}, {1600, 1000}};
  }

  void open(QSize size) {
    ::setenv(kAgentMockVariable, "ok", 1);
    start();
    ::unsetenv(kAgentMockVariable);
    settings->setSetting("agent.enabled", true);
    frame->resize(size);
    settle();
  }

  void wait(int ms) {
    for (int i = 0; i < ms / 100; ++i) {
      clock.advance(100);
      settle();
    }
  }

  QWidget* region(const char* name) {
    auto* found = frame->findChild<QWidget*>(name);
    EXPECT_TRUE(found) << name;
    return found;
  }

  // Every enabled control under the root is in sight, or its area shows it scrolls and
  // brings it into view when it takes the focus.
  void expectReach(QWidget* root, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(root);
    const QRect column = shownPart(root);
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!isControl(w) || !w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0) continue;
      if (w->window() != frame->window()) continue;  // a pop-up
      const QRect box = inWindow(w);
      EXPECT_LE(box.right(), column.right() + 1) << describe(w) << " is wider than its column " << column.right();
      if (inSight(w)) continue;
      QAbstractScrollArea* area = scrollingAround(w);
      ASSERT_TRUE(area) << describe(w) << " is out of reach and nothing scrolls it";
      EXPECT_TRUE(showsItScrolls(area)) << describe(w) << " is out of sight in an area with no sign that it scrolls";
      if (w->focusPolicy() & Qt::TabFocus) {
        w->setFocus(Qt::TabFocusReason);
      } else if (auto* scroll = qobject_cast<QScrollArea*>(area)) {
        scroll->ensureWidgetVisible(w, 0, 0);
      } else {
        continue;  // a row of a list, which its own bar scrolls to
      }
      settle();
      EXPECT_TRUE(inSight(w)) << describe(w) << " stays out of sight when it takes the focus; shows "
                              << shownPart(w).x() << "," << shownPart(w).y() << " " << shownPart(w).width() << "x"
                              << shownPart(w).height();
    }
  }

  void expectColumnsReach(const std::string& what) {
    expectReach(region("panelColumn"), what + ": side column");
    expectReach(region("toolRailSlot"), what + ": tool rail");
  }

  std::string png(const std::string& name) {
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::green);
    image.save(QString::fromStdString(path(name)), "PNG");
    return path(name);
  }
};

TEST_F(WindowReachTest, EveryControlIsWithinReachAtEverySize) {
  for (const QSize size : sizes()) {
    const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
    SCOPED_TRACE(at);
    open(size);
    ASSERT_EQ(frame->size(), size);

    // Each tab of the dock.
    std::vector<QToolButton*> chips;
    for (auto* chip : region("panelDock")->findChildren<QToolButton*>("dockChip"))
      if (chip->isVisible()) chips.push_back(chip);
    for (QToolButton* chip : chips) {
      QTest::mouseClick(chip, Qt::LeftButton);
      wait(200);
      expectColumnsReach(at + " " + chip->accessibleName().toStdString() + " " + chip->text().toStdString());
    }

    // The agent panel ready for each engine, then with four attachments pending.
    click("en:agent.title");
    wait(200);
    panel = frame->findChild<AgentPanel*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->input()->isVisible());
    const QRect input = inWindow(panel->input());
    std::printf("%s: agent input %d,%d %dx%d; side column shows %d,%d %dx%d\n", at.c_str(), input.x(), input.y(),
                input.width(), input.height(), shownPart(region("panelColumn")).x(),
                shownPart(region("panelColumn")).y(), shownPart(region("panelColumn")).width(),
                shownPart(region("panelColumn")).height());
    EXPECT_TRUE(inSight(panel->input())) << "the agent input, unscrolled: " << describe(panel->input());
    expectColumnsReach(at + " agent, Claude Code");
    auto* codex = test::named<QAbstractButton>(frame.get(), "Codex");
    ASSERT_TRUE(codex);
    QTest::mouseClick(codex, Qt::LeftButton);
    wait(500);
    auto* models = frame->findChild<QComboBox*>("agentCodexModel");
    ASSERT_TRUE(models && models->isVisible()) << "no Codex model list";
    expectColumnsReach(at + " agent, Codex with its models");
    auto* attach = test::named<QToolButton>(frame.get(), "en:agent.attach");
    ASSERT_TRUE(attach);
    QTest::mouseClick(attach, Qt::LeftButton);
    shell.pickFiles({png("a.png"), png("b.png"), png("c.png"), png("d.png")});
    settle();
    ASSERT_EQ(panel->pending().size(), 4u);
    EXPECT_TRUE(inSight(panel->input())) << "the agent input with attachments: " << describe(panel->input());
    expectColumnsReach(at + " agent, four attachments");

    // A preview of a tiled document opens inside the stage, its title bar's buttons on it.
    ASSERT_TRUE(frame->editing().runOp({{"op", "setTileMode"}, {"tile", "both"}}).ok);
    frame->menuActions().run("onOpenPreview");
    settle();
    auto floats = frame->findChildren<FloatingWindow*>();
    ASSERT_FALSE(floats.empty());
    for (FloatingWindow* window : floats) {
      if (!window->isVisible()) continue;
      const QRect stage = shownPart(window->parentWidget());
      EXPECT_TRUE(stage.contains(inWindow(window))) << describe(window) << " outside the stage";
      for (auto* button : window->findChildren<QToolButton*>())
        if (button->isVisible()) EXPECT_TRUE(inSight(button)) << describe(button);
    }
    TearDown();
  }
}

// The palette's widest rows: a long-named variant with its count in the header, and two
// selected colours showing the ramp row's buttons.
TEST_F(WindowReachTest, ThePalettesWidestRowsFitTheColumn) {
  for (const QSize size : sizes()) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    open(size);
    PaletteActions& palette = frame->editing().paletteActions();
    for (const char* color : {"#ff0000", "#00ff00", "#0000ff"}) ASSERT_TRUE(addPaletteColor(palette, color));
    const auto variant = addVariant(palette);
    ASSERT_TRUE(variant);
    ASSERT_TRUE(renameVariant(palette, *variant, "a night variant with a long name to show"));
    setActiveVariant(palette, *variant);
    settle();
    SwatchArea* area = nullptr;
    for (const char* name : {"paletteGrid", "paletteTray"})
      if (auto* a = frame->findChild<SwatchArea*>(name); !area && a && a->swatchCount() >= 2) area = a;
    ASSERT_TRUE(area);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->centreOfIndex(area->swatch(0).index));
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, area->centreOfIndex(area->swatch(1).index));
    settle();
    auto* addRamp = frame->findChild<QToolButton*>("addRamp");
    ASSERT_TRUE(addRamp && addRamp->isVisible()) << "two selected colours show the ramp row";
    expectReach(region("panelColumn"), "palette with a variant and a selection");
    // The name gives way with an ellipsis; the count beside it says what it counts.
    auto* variantButton = test::named<QToolButton>(frame.get(), "en:palette.variantsAria");
    ASSERT_TRUE(variantButton);
    EXPECT_TRUE(variantButton->text().endsWith(QChar(0x2026))) << variantButton->text().toStdString();
    auto* count = frame->findChild<QLabel*>("variantCount");
    ASSERT_TRUE(count && count->isVisible());
    EXPECT_TRUE(count->text().startsWith("0/")) << count->text().toStdString();
    EXPECT_EQ(count->toolTip(), "en:palette.variantOverridesHint");
    TearDown();
  }
}

}  // namespace
}  // namespace dad
