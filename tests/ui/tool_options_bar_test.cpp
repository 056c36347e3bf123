/*
 * Drives a real tool options bar over an editing state and checks both directions. Changes made in
 * the state must show up as enabled, checked, labelled or absent controls, and clicks and drags
 * must land in the tool options, the settings object or a recorded callback. Controls are found by
 * accessible name, which mostly equals a string key because the bar's text function returns the
 * key it is asked for. The bar catches up through the event loop, so a test calls settle() between
 * a change and its expectations. The last test turns this round: repeated inputs must leave the
 * widgets untouched.
 */
#include "editor/ui/tool_options_bar.h"

#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/state/editing_state.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/render_snapshot.h"
#include "editor/ui/shake.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/widget_churn.h"

namespace dad {
namespace {

using test::findByName;

struct ToolBarWidget : ::testing::Test {
  test::UiFixture f;
  Json settings = Json::object();
  std::unique_ptr<QWidget> window = test::shownWindow(1400, 200);
  ToolOptionsBar* bar = nullptr;
  std::vector<bool> isoSnapCalls;

  void SetUp() override {
    // A key that was never written reads as null, so each test starts with no stored settings.
    // What the bar writes through writeSetting goes into the same object and is read back from
    // there.
    bar = new ToolOptionsBar(
        f.s(), [this](std::string_view key) { return settings.contains(key) ? settings[std::string(key)] : Json(); },
        [](std::string_view key, const std::vector<std::string>&) { return std::string(key); }, IconSource{},
        window.get());
    bar->handlers.writeSetting = [this](std::string_view key, const Json& value) { settings[std::string(key)] = value; };
    bar->handlers.onIsoSnapChange = [this](bool on) { isoSnapCalls.push_back(on); };
    bar->resize(1400, 32);
    bar->show();
    settle();
  }
  // Ends the window, and the bar in it, while settings, isoSnapCalls and the state used by the
  // bar's callbacks are still alive.
  void TearDown() override { window.reset(); }
  // Runs the event loop twice, so that work queued by handlers of the first pass is also done
  // before a test looks.
  void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Gives null for a hidden control and for two visible ones sharing the name, as well as for a
  // missing one. A test that expects null therefore asks that the control is not shown, whether it
  // was hidden or deleted.
  QAbstractButton* button(const char* name) { return findByName<QAbstractButton>(bar, name); }
  void click(const char* name) {
    auto* b = button(name);
    // A failed assertion leaves this helper but not the calling test, which runs on with the
    // failure recorded.
    ASSERT_TRUE(b) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  void tool(ToolId id) {
    f.s().setCurrentTool(id);
    settle();
  }
};

TEST_F(ToolBarWidget, ShadeWithoutARampShowsSolidAndComesBackWithOne) {
  // Shade is requested once, here, while the palette has no ramp. The bar shows Solid meanwhile,
  // and when Shade is checked at the end that comes from this same request, since no second one
  // follows.
  f.s().setToolInk(InkTool::Pen, Ink::Shade);
  settle();
  ASSERT_TRUE(button("tool.shade.label"));
  EXPECT_FALSE(button("tool.shade.label")->isEnabled());
  EXPECT_TRUE(button("tool.ink.solid")->isChecked());
  EXPECT_EQ(button("tool.shade.label")->toolTip(), "tool.shade.needRamp");
  for (const char* c : {"#000000", "#ffffff"}) ASSERT_TRUE(addPaletteColor(f.s().paletteActions(), c));
  const auto ramp = addRamp(f.s().paletteActions(), {1, 2});
  ASSERT_TRUE(ramp);
  settle();
  EXPECT_TRUE(button("tool.shade.label")->isChecked());
  EXPECT_TRUE(button("tool.shade.darker"));  // the direction group follows
}

// The Ramp source waits for a ramp, then shows its two ends as chips: first, then last.
TEST_F(ToolBarWidget, GradientRampShowsTheRampsEndsAsChips) {
  tool(ToolId::Gradient);
  QAbstractButton* ramp = button("tool.gradient.ramp");
  ASSERT_TRUE(ramp);
  EXPECT_FALSE(ramp->isEnabled());
  EXPECT_TRUE(ramp->icon().isNull());
  for (const char* c : {"#ff0000", "#00ff00", "#0000ff"}) ASSERT_TRUE(addPaletteColor(f.s().paletteActions(), c));
  // Entries 1, 2 and 3 are the red, green and blue just added, so the two ends are red and blue
  // and green must not count as one.
  const auto added = addRamp(f.s().paletteActions(), {1, 2, 3});
  ASSERT_TRUE(added);
  settle();
  // The pointer was taken before the ramp existed, so the bar has to update this button in place;
  // rebuilding it would leave the pointer dangling.
  ASSERT_TRUE(ramp->isEnabled());
  QTest::mouseClick(ramp, Qt::LeftButton);
  settle();
  EXPECT_EQ(f.s().toolOptions().gradient.source, GradientSource::Ramp);
  EXPECT_TRUE(ramp->isChecked());
  // Painted on the segment, first left of last.
  const QImage shown = ramp->grab().toImage();
  // Scans the middle row for exact colours, which skips blended edge pixels. It keeps the first
  // red and the last blue column, so a blue chip lying wholly left of the red one fails the
  // comparison.
  std::optional<int> red, blue;
  for (int x = 0; x < shown.width(); ++x) {
    const QColor c = shown.pixelColor(x, shown.height() / 2);
    if (c == QColor("#ff0000") && !red) red = x;
    if (c == QColor("#0000ff")) blue = x;
  }
  ASSERT_TRUE(red && blue);
  EXPECT_LT(*red, *blue);
  EXPECT_EQ(ramp->text(), "tool.gradient.ramp");
  EXPECT_EQ(ramp->toolTip(), "tool.gradient.rampTitle");
}

TEST_F(ToolBarWidget, AlphaButtonsNeedASemiTransparentColour) {
  f.s().setToolInk(InkTool::Pen, Ink::Blend);
  f.s().setCurrentColor("#ff0000");
  settle();
  // Full opacity leaves nothing to mix, so Replace shows as checked although the ink is Blend.
  // With alpha 80 in hex, 128 of 255, the same ink shows as Mix.
  EXPECT_FALSE(button("tool.blend.mix")->isEnabled());
  EXPECT_TRUE(button("tool.blend.replace")->isChecked());
  f.s().setCurrentColor("#ff000080");
  settle();
  EXPECT_TRUE(button("tool.blend.mix")->isChecked());
  click("tool.blend.replace");
  // Replace has no flag of its own: choosing it stores Solid as the pen's ink.
  EXPECT_EQ(f.s().toolOptions().inks.inks.pen, Ink::Solid);
}

TEST_F(ToolBarWidget, SizeButtonsAndDragChangeTheBrush) {
  click("tool.brush.sizeUp");
  click("tool.brush.sizeUp");
  // Two single steps ending at 3 mean that the brush started at 1, the smallest size.
  EXPECT_EQ(f.s().toolOptions().brushes.pen.size, 3);
  auto* number = findByName<QLabel>(bar, "tool.brush.sizeTitle");
  ASSERT_TRUE(number);
  const QPoint start = number->rect().center();
  QTest::mousePress(number, Qt::LeftButton, {}, start);
  // Built by hand so that the move carries the held left button. The 40 pixels to the right count
  // as 10 steps of 4 pixels, taking the size from 3 to 13.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 0)), number->mapToGlobal(QPointF(start + QPoint(40, 0))),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(number, &move);
  settle();
  EXPECT_EQ(f.s().toolOptions().brushes.pen.size, 13);
  // Only the local position moves here; the global one stays at the press point. The offset of
  // -4000 would give a size far below zero, so the result shows the clamp at 1, where the down
  // button is disabled too.
  QMouseEvent far(QEvent::MouseMove, QPointF(start + QPoint(-4000, 0)), number->mapToGlobal(QPointF(start)),
                  Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(number, &far);
  QTest::mouseRelease(number, Qt::LeftButton);
  settle();
  EXPECT_EQ(f.s().toolOptions().brushes.pen.size, 1);
  EXPECT_FALSE(button("tool.brush.sizeDown")->isEnabled());
}

TEST_F(ToolBarWidget, StairPresetSwitchesIsoSnapOnInOneClick) {
  tool(ToolId::Line);
  // One click has three effects: the mode and the pattern are written as strings, and the callback
  // runs exactly once with true. A second call would make the vector comparison fail.
  click("tool.iso.stair2");
  EXPECT_EQ(settings["iso.snap.mode"], "fixed");
  EXPECT_EQ(settings["iso.snap.pattern"], "2");
  EXPECT_EQ(isoSnapCalls, (std::vector<bool>{true}));
}

TEST_F(ToolBarWidget, RatioKeepsTheChamferOnItsStep) {
  tool(ToolId::IsoShape);
  f.s().setIsoShapeChamfer(4);
  settle();
  // 4 is not a multiple of 3, so the chamfer drops to 3. Returning to 1:1 keeps 3, as the adjusted
  // value has replaced the 4 and is not undone with the ratio.
  click("3:1");
  EXPECT_EQ(f.s().toolOptions().isoShapeChamfer, 3);
  EXPECT_EQ(settings["iso.guide.ratioW"], 3);
  click("1:1");
  EXPECT_EQ(f.s().toolOptions().isoShapeChamfer, 3);
}

TEST_F(ToolBarWidget, TileScopeFollowsTheTileAxes) {
  // The axis button is a toggle: the first click turns tiling on and brings the scope group, the
  // second takes both back.
  click("tile.axis.x");
  EXPECT_TRUE(findByName<QWidget>(bar, "tile.scopeAria"));
  EXPECT_TRUE(button("tile.axis.x")->isChecked());
  click("tile.axis.x");
  EXPECT_FALSE(findByName<QWidget>(bar, "tile.scopeAria"));
}

TEST_F(ToolBarWidget, ToolsWithoutOptionsShowAnEmptyBar) {
  for (ToolId id : {ToolId::Eyedropper, ToolId::Slice, ToolId::Zoom, ToolId::Hand}) {
    tool(id);
    // Passes whether the bar deletes its buttons or just hides them. Visibility is asked relative
    // to the window.
    EXPECT_TRUE(bar->findChildren<QAbstractButton*>().empty() ||
                std::ranges::none_of(bar->findChildren<QAbstractButton*>(), [&](auto* b) { return b->isVisibleTo(window.get()); }))
        << toolName(id);
  }
}

TEST_F(ToolBarWidget, MirrorsAndSelectionModesReachTheState) {
  click("symmetry.mirror.x");
  ASSERT_TRUE(f.s().symmetry());
  EXPECT_EQ(f.s().symmetry()->mirrors, (std::vector<std::string>{"x"}));
  tool(ToolId::SelectRect);
  click("tool.select.modeSubtract");
  EXPECT_EQ(f.s().selectionState().mode, SelectionMode::Subtract);
  EXPECT_TRUE(button("tool.select.modeSubtract")->isChecked());
}

TEST_F(ToolBarWidget, BrushLibraryPicksSetsTheModeAndClosesOnAnotherTool) {
  // Two pixels of four bytes each, an opaque red one and a fully transparent one, matching the 2
  // by 1 size that later appears in the button's name.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 0, 0};
  ASSERT_EQ(f.s().importCustomBrush("dot", 2, 1, rgba), BrushImport::Ok);
  // Starts from Round so that finding Custom later proves the pick in the library took effect.
  f.s().setToolBrush(ToolId::Pen, BrushChange{BrushKind::Round, {}, {}, {}});
  settle();
  click("tool.brush.custom");
  ASSERT_TRUE(bar->library());
  auto* dot = findByName<QAbstractButton>(window.get(), QString::fromUtf8("dot (2\u00D71)"));
  ASSERT_TRUE(dot);
  QTest::mouseClick(dot, Qt::LeftButton);
  settle();
  EXPECT_FALSE(bar->library());  // choosing closes it
  EXPECT_EQ(f.s().toolOptions().brushes.pen.kind, BrushKind::Custom);
  EXPECT_FALSE(button("tool.brush.sizeUp"));  // no size for a saved brush

  click("tool.brush.custom");
  ASSERT_TRUE(bar->library());
  auto* mask = findByName<QAbstractButton>(window.get(), "tool.brush.modeMask");
  ASSERT_TRUE(mask);
  QTest::mouseClick(mask, Qt::LeftButton);
  settle();
  EXPECT_EQ(f.s().toolOptions().brushes.pen.mode, BrushMode::Mask);
  tool(ToolId::Eraser);
  EXPECT_FALSE(bar->library());
}

// The frame hands the bar its inputs after every change. With nothing new no control
// is re-laid out, restyled or repainted, for the groups whose syncs set tool tips,
// icons and marks; a change still reaches its control.
TEST_F(ToolBarWidget, ARefreshWithNothingNewLeavesEveryControlAlone) {
  for (const char* c : {"#000000", "#ffffff"}) ASSERT_TRUE(addPaletteColor(f.s().paletteActions(), c));
  ASSERT_TRUE(addRamp(f.s().paletteActions(), {1, 2}));
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 0, 0};
  ASSERT_EQ(f.s().importCustomBrush("dot", 2, 1, rgba), BrushImport::Ok);
  struct Case {
    const char* name;
    std::function<void()> setUp;
  };
  // The cases run in order on one state, each building on what the last one left. That is why the
  // second puts the ink back to Solid and the third the brush back to Round.
  const Case cases[] = {
      {"pen in shade ink", [&] { f.s().setToolInk(InkTool::Pen, Ink::Shade); }},
      {"pen with a custom brush", [&] {
         f.s().setToolInk(InkTool::Pen, Ink::Solid);
         f.s().setToolBrush(ToolId::Pen, BrushChange{BrushKind::Custom, {}, f.s().toolOptions().customBrushes[0].id, {}});
       }},
      {"pen mixing a half-transparent colour", [&] {
         f.s().setToolBrush(ToolId::Pen, BrushChange{BrushKind::Round, {}, {}, {}});
         f.s().setCurrentColor("#ff000080");
       }},
      {"gradient from the ramp", [&] {
         f.s().setCurrentTool(ToolId::Gradient);
         f.s().setGradientOpts({GradientSource::Ramp, {}, {}});
       }},
  };
  // The same object is handed over before and during the measurement, so the second time nothing
  // in it differs.
  const ToolBarInputs inputs{true, ShadeSide::Dark, 1, {}, "k5x7", 1, 0, {}, {}};
  for (const Case& c : cases) {
    c.setUp();
    bar->setInputs(inputs);
    settle();
    QTest::qWait(kShakeMs + 60);  // the refused side's shake, played once for the mark
    test::flushPaints();
    // Watching starts after the pending paints are flushed, so that the work caused by setUp and
    // the first hand-over is not counted.
    test::WidgetChurn churn;
    churn.watch(bar);
    bar->setInputs(inputs);
    bar->refresh();
    test::flushPaints();
    EXPECT_EQ(churn.report(), "") << c.name;
  }
  // The ramp's colour is the gradient button's chip.
  QAbstractButton* ramp = button("tool.gradient.ramp");
  ASSERT_TRUE(ramp);
  // A bar that never updated would pass the loop above, so a real change must still get through.
  // The key differs once the button has a new icon, and entry 1 is the ramp's first colour.
  const qint64 chip = ramp->icon().cacheKey();
  ASSERT_TRUE(setPaletteColor(f.s().paletteActions(), 1, "#123456"));
  settle();
  EXPECT_NE(ramp->icon().cacheKey(), chip);
}

}  // namespace
}  // namespace dad
