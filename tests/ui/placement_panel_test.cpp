/*
 * Checks the placement panel, the switch that shows either it or the palette, and how both sit in
 * the real frame. Most tests use a fixture whose hooks record notices, op errors and entered
 * layers. They make a part, work the controls by name, and compare the placement in the document,
 * the number of undo steps and what the panel shows afterwards. Edits made directly by ops are
 * mixed in to check that the panel follows the document as well as changing it. The last test
 * repeats the main path in a started window with the frame's own hooks.
 */
#include "editor/ui/placement_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/parts/part_actions.h"
#include "editor/state/warp/tween_session.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/properties_switch.h"
#include "editor/ui/segmented_control.h"
#include "editor/state/window/window_notice.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace placement_panel_test {

using test::findByName;

// Joins key and arguments with colons, so widget names equal their keys and a text such as
// "placement.cycles:1.5" shows the value passed in.
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

// A placement panel laid over a stand-in palette, as the panel column shows them.
struct PlacementPanelTest : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(320, 640);
  QWidget* palette = nullptr;
  PlacementPanel* panel = nullptr;
  PropertiesSwitch* sw = nullptr;
  std::vector<std::string> notices, opErrors, entered;
  // Returned by the insidePart hook. It is a plain flag, so changing it tells the panel nothing:
  // an edit has to follow before the panel shows the difference.
  bool inside = false;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    palette = new QWidget;
    PlacementPanelHooks hooks;
    // The error flag is written in front of the text, so one list of strings also proves that a
    // notice was not an error.
    hooks.notice = [this](const std::string& text, bool error) { notices.push_back((error ? "error " : "") + text); };
    hooks.opError = [this](std::string_view message) { opErrors.emplace_back(message); };
    hooks.insidePart = [this] { return inside; };
    hooks.enter = [this](const std::string& id) { entered.push_back(id); };
    panel = new PlacementPanel(ui.s(), keyArgs, std::move(hooks));
    // The switch gets both widgets and shows one at a time. Only the switch goes into the layout,
    // not the palette or panel.
    sw = new PropertiesSwitch(ui.s(), keyArgs, palette, panel);
    layout->addWidget(sw);
    QApplication::processEvents();
  }
  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
  // Looks the layer up on each call, so it reads the document as it is after the latest op. The
  // layer must exist and place a part, so makePart has to run first.
  const Placement& placement() { return *findLayer(doc(), layerId)->placement; }
  // A failed ASSERT leaves just this helper, and the test goes on after it. The op and its error
  // are printed to show which step failed.
  void op(const Json& o) {
    const OpResult r = s().runOp(o);
    ASSERT_TRUE(r.ok) << o.dump() << ": " << r.error;
  }
  // A part of `frames` frames placed over all of them, its placement layer active.
  std::string layerId;
  // The document starts with one frame, so the loop adds one fewer than asked: 3 frames need 2
  // ops. The frames come first because the part is meant to cover all of them.
  void makePart(int frames) {
    for (int i = 1; i < frames; ++i) op({{"op", "addFrame"}});
    op({{"op", "drawPixels"}, {"layerId", doc().layers.back()->id}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
    // The namespace is spelled out because the fixture's own makePart hides the free function.
    auto made = dad::makePart(s(), {doc().layers.back()->id}, "walk");
    ASSERT_TRUE(made) << made.error();
    layerId = *made;
  }
  // Searches the whole window, so it finds controls of the switch as well as the panel.
  template <class W = QWidget>
  W* named(const std::string& name) {
    return findByName<W>(window.get(), QString::fromStdString(name));
  }
  // A click on a disabled button does nothing, so that is checked here instead of showing up later
  // as a wrong value.
  void click(QAbstractButton* button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Selecting all first makes the keys replace the old text, and Return commits it. Without that
  // the new digits would be added to the value already there.
  void type(const std::string& field, const QString& text) {
    auto* edit = named<QLineEdit>(field);
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
};

TEST_F(PlacementPanelTest, LiesOverThePaletteWhileTheActiveLayerPlacesAPart) {
  // With no part placed there is nothing to switch between, so the switch buttons are hidden too.
  EXPECT_FALSE(sw->paletteButton()->isVisible());
  EXPECT_TRUE(palette->isVisible());
  EXPECT_FALSE(panel->isVisible());

  makePart(2);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(sw->propertiesButton()->accessibleName(), "placement.title");
  EXPECT_EQ(panel->findChild<QLabel*>("placementPartName")->text(), "walk");
  EXPECT_EQ(panel->findChild<QLabel*>("placementPartDetail")->text().toStdString(), "1×1 · 2f");
  EXPECT_EQ(panel->findChild<QLabel*>("placementPartName")->accessibleName(), "placement.part");
  EXPECT_EQ(panel->findChild<QLabel*>("placementPartDetail")->accessibleName(), "placement.size");

  // The palette button leaves this placement's properties; another placement shows its own.
  click(sw->paletteButton());
  EXPECT_TRUE(palette->isVisible());
  EXPECT_FALSE(panel->isVisible());
  const std::string first = layerId;
  // The new placement becomes the active layer. Leaving the first one's properties was remembered
  // for that layer alone, so the panel comes back for the second.
  auto second = placePart(s(), placement().clipId);
  ASSERT_TRUE(second);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->layerId(), *second);

  // A plain layer leaves the palette alone and no switch.
  op({{"op", "addLayer"}, {"name", "ink"}});
  setActiveLayer(s().layerActions(), doc().layers.back()->id);
  EXPECT_FALSE(sw->paletteButton()->isVisible());
  EXPECT_TRUE(palette->isVisible());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(panel->layerId(), "");
  setActiveLayer(s().layerActions(), first);
  EXPECT_FALSE(panel->isVisible()) << "the placement left with the palette button stays left";
  // The properties button undoes the earlier leaving, and the panel shows for the first placement
  // again.
  click(sw->propertiesButton());
  EXPECT_TRUE(panel->isVisible());

  click(named<QPushButton>("placement.enter"));
  // The hook receives the id of the placement layer, not that of the part it places.
  EXPECT_EQ(entered, (std::vector<std::string>{first}));
}

TEST_F(PlacementPanelTest, SteppersAndFieldsRunOneSetPlacementEach) {
  makePart(3);
  auto* phase = named<NumberStepper>("placement.phase");
  ASSERT_TRUE(phase);
  // Three frames allow the phases 0 to 2. At 0 the decrement is off, and two clicks reach 2, where
  // the increment goes off.
  EXPECT_FALSE(phase->decrementButton()->isEnabled());
  std::size_t before = steps();
  click(phase->incrementButton());
  click(phase->incrementButton());
  EXPECT_EQ(placement().phase, 2);
  // Clicks are not merged: two of them make two undo steps.
  EXPECT_EQ(steps(), before + 2);
  EXPECT_FALSE(phase->incrementButton()->isEnabled()) << "the part's last frame is the end";

  // The segment and the stepper share this name, and the widget type tells them apart. The stepper
  // is missing while the part loops and appears once a count is chosen.
  EXPECT_FALSE(named<NumberStepper>("placement.repeatCount"));
  before = steps();
  click(named<Segment>("placement.repeatCount"));
  EXPECT_EQ(placement().repeat, 1);
  auto* count = named<NumberStepper>("placement.repeatCount");
  ASSERT_TRUE(count);
  // A count starts at 1, which is also the lowest it can go.
  EXPECT_FALSE(count->decrementButton()->isEnabled());
  click(count->incrementButton());
  EXPECT_EQ(placement().repeat, 2);
  click(named<Segment>("placement.repeatLoop"));
  // No value means looping without end. Choosing a count, raising it and going back to the loop
  // are the three steps checked below.
  EXPECT_EQ(placement().repeat, std::nullopt);
  EXPECT_EQ(steps(), before + 3);

  before = steps();
  type("placement.position X", "4.5");
  type("placement.position Y", "-2.5");
  // Halves round upwards, not away from zero: 4.5 becomes 5 and -2.5 becomes -2. Rounding with
  // std::round would give -3 for the second.
  EXPECT_EQ(placement().x, 5);
  EXPECT_EQ(placement().y, -2);
  EXPECT_EQ(named<QLineEdit>("placement.position X")->text(), "5");
  EXPECT_EQ(steps(), before + 2);
  // No number, or the value again, changes nothing and shows the value kept.
  type("placement.position X", "left");
  // This rounds to -2, the value already set, so no op runs and the undo stack stays as it was.
  type("placement.position Y", "-2.2");
  EXPECT_EQ(named<QLineEdit>("placement.position X")->text(), "5");
  EXPECT_EQ(named<QLineEdit>("placement.position Y")->text(), "-2");
  EXPECT_EQ(steps(), before + 2);
  // A value the op refuses is its error, and the document keeps what it had.
  type("placement.position X", "1e20");
  // 1e20 is a number, so unlike "left" it gets as far as the op, which turns it down.
  EXPECT_EQ(opErrors.size(), 1u);
  EXPECT_EQ(placement().x, 5);
  EXPECT_EQ(named<QLineEdit>("placement.position X")->text(), "5");
  EXPECT_EQ(steps(), before + 2);

  // An agent's edit shows at once.
  op({{"op", "setPlacement"}, {"layerId", layerId}, {"x", -7}, {"phase", 0}});
  EXPECT_EQ(named<QLineEdit>("placement.position X")->text(), "-7");
  // The pointer was found at the start of the test, so the panel must keep this stepper and update
  // it in place.
  EXPECT_EQ(phase->value(), 0);
}

TEST_F(PlacementPanelTest, PathButtonsStartClearAndEaseThePath) {
  makePart(1);
  EXPECT_FALSE(named<QPushButton>("placement.pathEdit")->isEnabled()) << "one frame has no path";
  EXPECT_FALSE(named<QWidget>("placement.easing"));

  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  // The placement is stretched to the last of the three frames, since the path button needs more
  // than one frame to be enabled.
  op({{"op", "setPlacement"}, {"layerId", layerId}, {"toFrameId", doc().frames.back()->id}});
  click(named<QPushButton>("placement.pathEdit"));
  const auto& session = s().tweenSessions().pathSession;
  ASSERT_TRUE(session);
  EXPECT_EQ(session->placementLayerId, layerId);
  // Ends the session without drawing anything. The path below is set by an op instead, which keeps
  // the test free of canvas input.
  cancelPathSession(s().tweenSessions());

  Json path = {{"points", Json::array({Json{{"x", 0}, {"y", 0}}, Json{{"x", 4}, {"y", 4}}})}};
  op({{"op", "setPlacement"}, {"layerId", layerId}, {"path", path}});
  // Once there is a path, the edit button gives way to redraw and clear, and the easing choices
  // appear. Clearing the path turns all of this back.
  EXPECT_FALSE(named<QPushButton>("placement.pathEdit"));
  ASSERT_TRUE(named<QPushButton>("placement.pathRedraw"));
  ASSERT_TRUE(named<QWidget>("placement.easing"));
  auto* easeIn = named<Segment>("timeline.easingIn");
  ASSERT_TRUE(easeIn);
  EXPECT_FALSE(easeIn->icon().isNull());
  // The op set no easing, and the panel shows that as linear.
  EXPECT_TRUE(named<Segment>("timeline.easingLinear")->isActive());
  const std::size_t before = steps();
  click(easeIn);
  EXPECT_EQ(placement().easing, "easeIn");
  EXPECT_TRUE(named<Segment>("timeline.easingIn")->isActive());
  click(named<QPushButton>("placement.pathClear"));
  EXPECT_FALSE(placement().path);
  // The easing change and the clearing are one step each.
  EXPECT_EQ(steps(), before + 2);
  EXPECT_FALSE(named<QWidget>("placement.easing"));
  EXPECT_FALSE(named<QPushButton>("placement.pathClear"));
}

TEST_F(PlacementPanelTest, TimingWarningMatchesTimingAndCyclesShowInsideAPart) {
  makePart(2);
  EXPECT_EQ(panel->findChild<QLabel*>("placementDuration")->text(), "placement.durationOk");
  EXPECT_FALSE(named<QPushButton>("placement.fit"));
  op({{"op", "setFrameDuration"}, {"frameId", doc().frames[1]->id}, {"durationMs", 250}});
  // The part keeps the 100 ms its frames had when it was made. Raising one document frame to 250
  // leaves one frame out of step, which is the 1 in the text.
  EXPECT_EQ(panel->findChild<QLabel*>("placementDuration")->text(), "placement.durationMismatch:1");
  click(named<QPushButton>("placement.fit"));
  // Fitting changes the document's frame back to the part's 100 ms and leaves the part alone.
  EXPECT_EQ(doc().frames[1]->durationMs, 100);
  EXPECT_EQ(notices, (std::vector<std::string>{"notice.partFitted:1"}));
  EXPECT_EQ(panel->findChild<QLabel*>("placementDuration")->text(), "placement.durationOk");

  auto* cycles = panel->findChild<QLabel*>("placementCycles");
  EXPECT_FALSE(cycles->isVisible());
  inside = true;
  op({{"op", "addFrame"}});
  op({{"op", "setPlacement"}, {"layerId", layerId}, {"toFrameId", doc().frames.back()->id}});
  // The label is hidden outside a part, not removed, so the pointer taken earlier can still be
  // used. It shows after these ops, not when the flag was set.
  EXPECT_TRUE(cycles->isVisible());
  // The part has 2 frames and is now placed over 3, so it runs 3 / 2 = 1.5 times.
  EXPECT_EQ(cycles->text(), "placement.cycles:1.5");
}

// The frame lays the panel over its palette and hands it the frame's own notices, op
// errors, part state and entering.
struct PlacementFrameTest : test::WindowFixture {};

TEST_F(PlacementFrameTest, TheFrameShowsThePanelWithItsNoticesAndPartHooks) {
  start();
  EditingState& s = frame->editing();
  ASSERT_TRUE(s.runOp({{"op", "drawPixels"}, {"layerId", s.editor().doc().layers.back()->id},
                       {"pixels", {{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}}}}).ok);
  auto made = makePart(s, {s.editor().doc().layers.back()->id}, "walk");
  ASSERT_TRUE(made);
  // Gives the frame time to react to the new active layer before its widgets are checked.
  settle();
  auto* panel = frame->findChild<PlacementPanel*>();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->layerId(), *made);

  // The frame's texts carry an "en:" prefix before the key, unlike those from keyArgs.
  auto* x = test::named<QLineEdit>(frame.get(), "en:placement.position X");
  ASSERT_TRUE(x);
  x->setFocus();
  x->selectAll();
  QTest::keyClicks(x, "1e20");
  QTest::keyClick(x, Qt::Key_Return);
  ASSERT_TRUE(frame->notices().current());
  // The op's refusal must reach the user as an error notice of the frame, with the op's own
  // message in it.
  EXPECT_EQ(frame->notices().current()->kind, NoticeKind::Error);
  EXPECT_NE(frame->notices().current()->text.find("x must be an integer"), std::string::npos);

  click("en:props.tabPalette");
  EXPECT_FALSE(panel->isVisible());
  click("en:placement.title");
  ASSERT_TRUE(panel->isVisible());

  // Taken from the root editor before entering. The enter button works from the placement layer,
  // while shownPart gives the part's id, so the two ids must not be mixed up.
  const std::string clipId = s.rootEditor().doc().clips.back()->id;
  click("en:placement.enter");
  EXPECT_TRUE(frame->hooks().insidePart());
  EXPECT_EQ(s.shownPart(), clipId);
  // Inside, the active layer is the part's own: no placement to show.
  EXPECT_FALSE(panel->isVisible());
}

}  // namespace placement_panel_test
}  // namespace dad
