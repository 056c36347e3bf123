// The wheel over the side column when it scrolls: a control passed under the pointer
// keeps its value and the column scrolls on, until the user gives the control the focus.
// The wheel and the touchpad scroll every area of the dialogs and the agent transcript.

#include <QAbstractSlider>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

#include "editor/state/agent/agent_backend.h"
#include "editor/ui/agent_panel.h"
#include "editor/ui/agent_transcript.h"
#include "editor/ui/fitted_scroll.h"
#include "editor/ui/license_list.h"
#include "editor/ui/scrim_dialog.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// One notch down, sent straight to the widget. Qt offers a wheel event that a widget does not
// accept to its parents, which is how the column gets its turn.
void wheelDown(QWidget* over) {
  const QPointF at = QPointF(over->rect().center());
  QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &event);
}

// Starts at the parent, so a scroll area passed in is not its own answer. The nearest one wins,
// and null means there is none.
QScrollArea* areaAround(QWidget* w) {
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
  return nullptr;
}

struct WheelInColumnTest : test::WindowFixture {};

TEST_F(WheelInColumnTest, TheForegroundsOpacityKeepsItsValueWhileTheColumnScrolls) {
  start();
  // The height of 420 is meant to be too small for the column; the assertion on the scroll range
  // below confirms it, since otherwise there would be nothing to scroll.
  frame->resize(1280, 420);
  settle();
  auto* opacity = test::named<QSlider>(frame.get(), "en:palette.alphaAria");
  ASSERT_TRUE(opacity);
  QScrollArea* column = areaAround(opacity);
  ASSERT_TRUE(column);
  ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the column does not scroll at this size";
  // Takes the focus off the slider. A focused control may use the wheel itself, and the value
  // would then change.
  frame->setFocus();
  const int value = opacity->value();
  wheelDown(opacity);
  EXPECT_EQ(opacity->value(), value);
  EXPECT_GT(column->verticalScrollBar()->value(), 0);
}

// Each kind of control, in a column short enough to scroll.
TEST(WheelInColumn, ControlsTakeTheWheelOnlyWithTheFocus) {
  QWidget window;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, 100);
  // Each control starts in the middle of its range, 50 of 100 or the second of three entries, so
  // that a step has room and cannot vanish at an end.
  slider->setValue(50);
  auto* spin = new QSpinBox;
  spin->setRange(0, 100);
  spin->setValue(50);
  auto* combo = new QComboBox;
  combo->addItems({"a", "b", "c"});
  combo->setCurrentIndex(1);
  for (QWidget* w : {static_cast<QWidget*>(slider), static_cast<QWidget*>(spin), static_cast<QWidget*>(combo)})
    column->addWidget(w);
  // Makes the content far taller than the 120 pixels of the area, so there is room to scroll.
  column->addSpacing(2000);
  auto* area = new FittedScroll(content, &window);
  area->setGeometry(0, 0, 200, 120);
  window.resize(200, 120);
  window.show();
  window.activateWindow();
  // A widget has the focus only in an active window, so the second half of each case would fail
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Case {
    const char* what;
    QWidget* control;
    std::function<int()> value;
  };
  const Case cases[] = {
      {"slider", slider, [&] { return slider->value(); }},
      {"spin box", spin, [&] { return spin->value(); }},
      {"drop-down", combo, [&] { return combo->currentIndex(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left its control focused and the area scrolled; both are reset so that each
    // case starts alike.
    window.setFocus();
    area->verticalScrollBar()->setValue(0);
    const int before = c.value();
    wheelDown(c.control);
    EXPECT_EQ(c.value(), before);
    EXPECT_FALSE(c.control->hasFocus());
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    c.control->setFocus();
    // The area may have scrolled the control away by now. The event still reaches it, being sent
    // to the widget and not to a point.
    wheelDown(c.control);
    EXPECT_NE(c.value(), before);
  }
}

// A wheel notch, or a touchpad's two-finger move, at a point of the window, delivered as
// the window delivers it: to the widget under the point, then up its parents until one
// takes it.
void scrollAt(QWidget* window, QPoint at, bool touchpad) {
  const QPoint step = touchpad ? QPoint(0, -40) : QPoint(0, -120);
  // The climb ends after the window itself. A point with no child under it sends nothing at all,
  // and the caller's check on the scroll bar then fails.
  for (QWidget* w = window->childAt(at); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    // A new event for each widget, as the position has to be in that widget's coordinates and the
    // accepted mark must not carry over. The touchpad differs from the wheel by its pixel distance
    // and its scroll phase.
    QWheelEvent event(QPointF(w->mapFrom(window, at)), QPointF(window->mapToGlobal(at)), touchpad ? step : QPoint(),
                      step, Qt::NoButton, Qt::NoModifier, touchpad ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    if (event.isAccepted()) return;
  }
}

QPoint middleIn(QWidget* window, QWidget* w) { return w->mapTo(window, w->rect().center()); }

// The areas under the root that have more to show than they do.
std::vector<QAbstractScrollArea*> scrollingAreas(QWidget* root) {
  std::vector<QAbstractScrollArea*> out;
  for (auto* area : root->findChildren<QAbstractScrollArea*>())
    if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) out.push_back(area);
  return out;
}

// Over the area's page, over a control on it that has no focus, and over its bar: each
// place takes the wheel and the touchpad, and the area scrolls.
void expectEveryPlaceScrolls(QWidget* window, QAbstractScrollArea* area, const std::string& what) {
  // The points are fixed in window coordinates before anything scrolls.
  std::vector<std::pair<std::string, QPoint>> places = {{"page", middleIn(window, area->viewport())},
                                                        {"bar", middleIn(window, area->verticalScrollBar())}};
  for (QWidget* w : area->viewport()->findChildren<QWidget*>())
    if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QSpinBox*>(w)) &&
        area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint()), w->size()))) {
      places.emplace_back("control", middleIn(window, w));
      break;
    }
  for (const auto& [place, at] : places)
    for (const bool touchpad : {false, true}) {
      SCOPED_TRACE(what + " " + place + (touchpad ? " touchpad" : " wheel"));
      // Without the focus on the window a control could use the wheel itself. Going back to 0 puts
      // the control under its recorded point again and makes any value above 0 proof of scrolling.
      window->setFocus();
      area->verticalScrollBar()->setValue(0);
      scrollAt(window, at, touchpad);
      EXPECT_GT(area->verticalScrollBar()->value(), 0);
    }
}

TEST_F(WheelInColumnTest, TheWheelScrollsTheSettingsAndTheLicences) {
  start();
  frame->resize(800, 600);
  settle();
  frame->menuActions().run("onOpenSettings");
  settle();
  ASSERT_EQ(ScrimDialog::shownDialogs().size(), 1u);
  const auto settingsAreas = scrollingAreas(ScrimDialog::shownDialogs()[0]->box());
  ASSERT_FALSE(settingsAreas.empty()) << "no page of the settings is longer than its box";
  for (QAbstractScrollArea* area : settingsAreas) expectEveryPlaceScrolls(frame.get(), area, "settings");
  // Closes the settings, so that the single dialog counted further down is the licence list.
  QTest::keyClick(frame.get(), Qt::Key_Escape);
  settle();

  std::string entries;
  // Eighty entries make the list longer than its box. The comma goes before each entry but the
  // first, which keeps the JSON valid.
  for (int i = 0; i < 80; ++i)
    entries += std::string(i ? "," : "") + R"({"name":"lib)" + std::to_string(i) + R"(","version":"1","license":"MIT","url":"","text":-1})";
  const std::string list = R"({"entries":[)" + entries + R"(],"texts":[]})";
  openLicenseList(frame.get(), test::fakeLanguage("en").text,
                  [&](std::string_view key) -> std::optional<std::string> {
                    // Answers for the list's own path and reports any other asset as missing.
                    return key == "/assets/licenses.json" ? std::optional<std::string>(list) : std::nullopt;
                  },
                  [] {});
  settle();
  ASSERT_EQ(ScrimDialog::shownDialogs().size(), 1u);
  const auto licenceAreas = scrollingAreas(ScrimDialog::shownDialogs()[0]->box());
  ASSERT_FALSE(licenceAreas.empty()) << "the licence list does not scroll";
  for (QAbstractScrollArea* area : licenceAreas) expectEveryPlaceScrolls(frame.get(), area, "licences");
}

TEST_F(WheelInColumnTest, TheWheelScrollsTheAgentTranscript) {
  ::setenv(kAgentMockVariable, "ok", 1);
  // The variable is set just while start() runs and removed at once, so it does not reach later
  // tests in the same process.
  start();
  ::unsetenv(kAgentMockVariable);
  settings->setSetting("agent.enabled", true);
  frame->resize(800, 600);
  settle();
  click("en:agent.title");
  auto* panel = frame->findChild<AgentPanel*>();
  ASSERT_TRUE(panel);
  clock.advance(100);
  settle();
  AgentTranscript* transcript = nullptr;
  // Up to four questions, stopping as soon as the transcript overflows. Each gets 30 steps of 100
  // on the hand-driven clock, 3000 in all, with the event loop run after each step so that the
  // answer can arrive in pieces.
  for (int turn = 0; turn < 4; ++turn) {
    panel->input()->setPlainText("one pixel, please");
    QTest::keyClick(panel->input(), Qt::Key_Return);
    for (int i = 0; i < 30; ++i) {
      clock.advance(100);
      settle();
    }
    // Looked up after each turn and allowed to be null until then; the assertions after the loop
    // decide.
    transcript = frame->findChild<AgentTranscript*>();
    if (transcript && transcript->verticalScrollBar()->maximum() > 0) break;
  }
  ASSERT_TRUE(transcript && transcript->isVisible());
  ASSERT_GT(transcript->verticalScrollBar()->maximum(), 0) << "the transcript does not scroll";
  expectEveryPlaceScrolls(frame.get(), transcript, "transcript");
}

}  // namespace
}  // namespace dad
