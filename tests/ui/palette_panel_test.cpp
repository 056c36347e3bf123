#include "editor/ui/palette_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/ops/op_result.h"
#include "editor/state/palette_actions.h"
#include "editor/state/render_snapshot.h"
#include "editor/ui/color_picker.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/swatch_area.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

using test::findByName;

FrameText echoText() {
  return [](std::string_view key, const std::vector<std::string>& args) {
    std::string out(key);
    for (const std::string& a : args) out += "|" + a;
    return out;
  };
}

// A panel over a document whose palette holds red, green and blue, the first two placed
// in row 0 and blue in the tray.
struct PaletteWidget : ::testing::Test {
  test::UiFixture f;
  Json settings = Json::object();
  std::unique_ptr<QWidget> window = test::shownWindow(320, 900);
  PalettePanel* panel = nullptr;

  void SetUp() override {
    for (const char* c : {"#ff0000", "#00ff00", "#0000ff"}) ASSERT_TRUE(addPaletteColor(f.s().paletteActions(), c));
    ASSERT_TRUE(placePaletteColor(f.s().paletteActions(), 1, Cell{0, 0}));
    ASSERT_TRUE(placePaletteColor(f.s().paletteActions(), 2, Cell{1, 0}));
    PalettePanel::Props props;
    props.settings = [this](std::string_view key) { return settings.contains(key) ? settings[std::string(key)] : Json(); };
    props.writeSetting = [this](std::string_view key, const Json& value) { settings[std::string(key)] = value; };
    props.text = echoText();
    panel = new PalettePanel(f.s(), props, window.get());
    panel->resize(240, 860);
    panel->show();
    settle();
  }
  void TearDown() override { window.reset(); }
  void settle() {
    f.clock.runFrame();
    QApplication::processEvents();
  }
  std::size_t steps() { return f.s().editor().undoStack().size(); }
  // The index's cell, none past the end of the positions list.
  std::optional<Cell> cellOf(int index) {
    const auto& positions = f.s().snapshot()->palettePositions;
    return std::size_t(index) < positions.size() ? positions[std::size_t(index)] : std::nullopt;
  }

  void clickSwatch(SwatchArea* area, int index, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(area, Qt::LeftButton, mods, area->centreOfIndex(index));
    settle();
  }
  void dragSwatch(SwatchArea* from, int index, SwatchArea* to, QPoint target) {
    const QPoint start = from->centreOfIndex(index);
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    // Moves and the release go to the pressed widget, as with a real pointer grab.
    const QPoint inFrom = from->mapFromGlobal(to->mapToGlobal(target));
    QMouseEvent move(QEvent::MouseMove, inFrom, from->mapToGlobal(inFrom), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(from, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, inFrom, from->mapToGlobal(inFrom), Qt::LeftButton, {}, {});
    QApplication::sendEvent(from, &release);
    settle();
  }
};

// The shown context menu, or null.
QMenu* shownMenu() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) return m;
  return nullptr;
}

QAction* menuAction(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text().section('\t', 0, 0) == text) return action;
  return nullptr;
}

TEST_F(PaletteWidget, PlainClickPicksTheColourForTheActiveSlot) {
  clickSwatch(panel->grid(), 2);
  EXPECT_EQ(f.s().currentColor(), "#00ff00");
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.bgSlot"), Qt::LeftButton);
  settle();
  clickSwatch(panel->tray(), 3);
  EXPECT_EQ(f.s().backgroundColor(), "#0000ff");
  EXPECT_EQ(f.s().currentColor(), "#00ff00");
}

TEST_F(PaletteWidget, CtrlAndShiftClicksSelect) {
  clickSwatch(panel->grid(), 1);
  clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  EXPECT_EQ(panel->selection().indices, (std::vector<int>{1, 2}));
  // From a placed anchor to a tray swatch there is no range: a plain click.
  clickSwatch(panel->tray(), 3, Qt::ShiftModifier);
  EXPECT_TRUE(panel->selection().indices.empty());
  EXPECT_EQ(f.s().currentColor(), "#0000ff");
}

TEST_F(PaletteWidget, DraggingPlacesAndUnplaces) {
  dragSwatch(panel->tray(), 3, panel->grid(), panel->grid()->centreOfCell({4, 1}));
  EXPECT_EQ(cellOf(3), (Cell{4, 1}));
  dragSwatch(panel->grid(), 1, panel->tray(), QPoint(5, 5));
  EXPECT_FALSE(cellOf(1));
}

TEST_F(PaletteWidget, BlockedDropShowsTheNoticeAndMovesNothing) {
  clickSwatch(panel->grid(), 1);
  clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  const std::size_t before = steps();
  // Column 15 of 16: the second colour would pass the edge.
  dragSwatch(panel->grid(), 1, panel->grid(), panel->grid()->centreOfCell({15, 2}));
  EXPECT_EQ(panel->notice(), "palette.multiDropBlocked");
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(cellOf(1), (Cell{0, 0}));
}

TEST_F(PaletteWidget, CopyThenPasteOfKnownColoursSaysSo) {
  clickSwatch(panel->grid(), 1);
  QTest::keyClick(panel->grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(panel->notice(), "palette.copied|1");
  QTest::keyClick(panel->grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(panel->notice(), "palette.pasteAllExisting");
}

TEST_F(PaletteWidget, DeletingAnUnusedColourRemovesItAtOnce) {
  clickSwatch(panel->tray(), 3);
  QTest::keyClick(panel->tray(), Qt::Key_Delete);
  settle();
  EXPECT_EQ(f.s().snapshot()->palette->size(), 3u);
}

TEST_F(PaletteWidget, DeletingTheCurrentColourInUseOffersOnlyTransparentAndCancel) {
  ASSERT_TRUE(f.s().runOp({{"op", "drawPixels"}, {"layerId", f.s().activeLayerId()}, {"frameId", f.s().activeFrameId()},
                           {"pixels", Json::array({{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}})}}).ok);
  clickSwatch(panel->grid(), 1);
  QTest::keyClick(panel->grid(), Qt::Key_Delete);
  settle();
  auto dialogs = ScrimDialog::shownDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  QStringList labels;
  for (auto* button : dialogs[0]->findChildren<QAbstractButton*>()) labels << button->text();
  EXPECT_EQ(labels, (QStringList{"palette.makeTransparent", "dialog.common.cancel"}));
  dialogs[0]->findChildren<QAbstractButton*>()[0]->click();
  settle();
  EXPECT_EQ(f.s().snapshot()->palette->size(), 3u);
}

TEST_F(PaletteWidget, OpacityAndHexFieldSetTheCurrentColour) {
  clickSwatch(panel->grid(), 1);
  auto* slider = findByName<QSlider>(panel, "palette.alphaAria");
  ASSERT_TRUE(slider);
  slider->setValue(60);
  settle();
  EXPECT_EQ(f.s().currentColor(), "#ff000099");
  auto* hex = findByName<QLineEdit>(panel, "picker.hexAria");
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->text(), "FF000099");
  hex->setFocus();
  hex->selectAll();
  QTest::keyClicks(hex, "abc");
  QTest::keyClick(hex, Qt::Key_Return);
  EXPECT_EQ(f.s().currentColor(), "#ff000099");  // three digits revert
  hex->selectAll();
  QTest::keyClicks(hex, "11223344");
  QTest::keyClick(hex, Qt::Key_Return);
  EXPECT_EQ(f.s().currentColor(), "#11223344");
}

TEST_F(PaletteWidget, AgentEditsShowWithoutAClick) {
  ASSERT_TRUE(f.s().runOp({{"op", "addPaletteColor"}, {"color", "#123456"}}).ok);
  settle();
  EXPECT_EQ(panel->tray()->centreOfIndex(4) == QPoint(-1, -1), false);
}

TEST_F(PaletteWidget, RampFromASelectionBecomesActive) {
  clickSwatch(panel->grid(), 1);
  clickSwatch(panel->grid(), 2, Qt::ControlModifier);
  auto* add = findByName<QAbstractButton>(panel, "palette.addRamp");
  ASSERT_TRUE(add);
  QTest::mouseClick(add, Qt::LeftButton);
  settle();
  ASSERT_EQ(f.s().snapshot()->ramps.size(), 1u);
  EXPECT_EQ(f.s().activeRampId(), f.s().snapshot()->ramps[0].id);
  EXPECT_TRUE(panel->selection().indices.empty());
}

TEST_F(PaletteWidget, SlotEditorChangesLiveAndCommitsOneStep) {
  QTest::mouseDClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->centreOfIndex(2));
  settle();
  ASSERT_TRUE(panel->slotEditor());
  const std::size_t before = steps();
  auto* alpha = findByName<QSlider>(panel->slotEditor(), "palette.alphaAria");
  ASSERT_TRUE(alpha);
  alpha->setValue(60);
  settle();
  EXPECT_EQ((*f.s().snapshot()->palette)[2], "#00ff0099");  // live, no step yet
  EXPECT_EQ(steps(), before);
  QTest::mouseClick(findByName<QAbstractButton>(panel->slotEditor(), "palette.shiftApply"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(panel->slotEditor());
  EXPECT_EQ((*f.s().snapshot()->palette)[2], "#00ff0099");
  EXPECT_EQ(steps(), before + 1);
  f.s().undo();
  EXPECT_EQ((*f.s().snapshot()->palette)[2], "#00ff00");
}

TEST_F(PaletteWidget, SlotEditorCancelRestoresTheColour) {
  QTest::mouseDClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->centreOfIndex(1));
  settle();
  ASSERT_TRUE(panel->slotEditor());
  findByName<QSlider>(panel->slotEditor(), "palette.alphaAria")->setValue(20);
  settle();
  QTest::mouseClick(findByName<QAbstractButton>(panel->slotEditor(), "dialog.common.cancel"), Qt::LeftButton);
  settle();
  EXPECT_EQ((*f.s().snapshot()->palette)[1], "#ff0000");
}

TEST_F(PaletteWidget, MenuKeyOffersUnplacingTheCurrentColour) {
  clickSwatch(panel->grid(), 2);
  QTest::keyClick(panel->grid(), Qt::Key_Menu);
  settle();
  QMenu* menu = shownMenu();
  ASSERT_TRUE(menu);
  QAction* unplace = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "palette.toTray") unplace = action;
  ASSERT_TRUE(unplace);
  unplace->trigger();
  settle();
  EXPECT_FALSE(cellOf(2));
}

TEST_F(PaletteWidget, VariantMenuDuplicatesUntilSixteen) {
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.variantsAria"), Qt::LeftButton);
  settle();
  QMenu* menu = shownMenu();
  ASSERT_TRUE(menu);
  QAction* duplicate = menuAction(menu, "palette.variantDuplicate|palette.variantBase");
  ASSERT_TRUE(duplicate);
  duplicate->trigger();
  settle();
  ASSERT_EQ(f.s().snapshot()->variants.size(), 1u);
  EXPECT_EQ(f.s().snapshot()->activeVariantId, f.s().snapshot()->variants[0].id);
  EXPECT_EQ(panel->notice(), "palette.variantFirstSwitch");
  while (f.s().snapshot()->variants.size() < 16) ASSERT_TRUE(addVariant(f.s().paletteActions()));
  settle();
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.variantsAria"), Qt::LeftButton);
  settle();
  menu = shownMenu();
  ASSERT_TRUE(menu);
  const std::string name = f.s().snapshot()->variants.back().name;
  QAction* full = menuAction(menu, QString::fromStdString("palette.variantDuplicate|" + name));
  ASSERT_TRUE(full);
  EXPECT_FALSE(full->isEnabled());
}

TEST_F(PaletteWidget, GridSizeStepsChangeTheColumns) {
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.moreAria"), Qt::LeftButton);
  settle();
  QMenu* menu = shownMenu();
  ASSERT_TRUE(menu);
  QAction* grid = menuAction(menu, "palette.gridSizeMenu");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->text().section('\t', 1), QString::fromUtf8("16 \u00D7 4"));
  grid->trigger();
  settle();
  auto* fewer = findByName<QAbstractButton>(window.get(), "palette.gridColsDown");
  ASSERT_TRUE(fewer);
  QTest::mouseClick(fewer, Qt::LeftButton);
  settle();
  EXPECT_EQ(f.s().snapshot()->paletteGridCols, 15);
}

TEST_F(PaletteWidget, PresetImportAddsTheChosenPalette) {
  QTest::mouseClick(findByName<QAbstractButton>(panel, "palette.moreAria"), Qt::LeftButton);
  settle();
  menuAction(shownMenu(), "palette.importPreset")->trigger();
  settle();
  const std::size_t before = f.s().snapshot()->palette->size();
  auto* import = findByName<QAbstractButton>(window.get(), "palette.import");
  ASSERT_TRUE(import);
  QTest::mouseClick(import, Qt::LeftButton);
  settle();
  EXPECT_GT(f.s().snapshot()->palette->size(), before);
  ASSERT_TRUE(panel->notice());
  EXPECT_TRUE(panel->notice()->starts_with("palette.imported|"));
}

TEST(ColorPickerWidget, ModeTabsWriteTheSettingAndChannelsKeepAlpha) {
  auto window = test::shownWindow();
  Json settings = Json::object();
  std::string reported;
  auto* picker = new ColorPicker(
      {[&](std::string_view key) { return settings.contains(key) ? settings[std::string(key)] : Json(); },
       [&](std::string_view key, const Json& value) { settings[std::string(key)] = value; }, echoText(),
       [&](const std::string& color) { reported = color; }},
      window.get());
  picker->show();
  picker->setValue("#10203040");
  QTest::mouseClick(findByName<QAbstractButton>(window.get(), "RGB"), Qt::LeftButton);
  EXPECT_EQ(settings["picker.mode"], "rgb");
  auto* red = findByName<QSlider>(window.get(), "R");
  ASSERT_TRUE(red);
  red->setValue(255);
  EXPECT_EQ(reported, "#ff203040");
}

}  // namespace
}  // namespace dad
