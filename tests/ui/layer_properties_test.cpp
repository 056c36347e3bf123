/*
 * Opens the layer properties dialog and the outline popover on a real editing state and checks
 * that edits reach the layer, that outside changes show in the open controls, and how many undo
 * steps result. Double clicks, drags and direct calls on the panel lead to the dialog, whose
 * controls are then worked one by one. Closing is checked through guarded pointers, so settle()
 * must run first to carry out deferred deletions. The last tests return to the panel for the
 * sliding of reordered rows and the picture on a placement row.
 */
#include "editor/ui/layer_properties_dialog.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/parts/part_actions.h"
#include "editor/ui/button.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/layer_panel.h"
#include "editor/ui/layer_thumb.h"
#include "editor/ui/outline_editor.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// Drops the arguments, so the texts on screen are bare keys that tests can compare directly.
std::string plainKeyText(std::string_view key, const std::vector<std::string>&) { return std::string(key); }

struct LayerPropertiesTest : ::testing::Test {
  // Must outlive the window, which deletes the panel built on this state; members are destroyed in
  // reverse order.
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(640, 720);
  ContextMenuService menus{window.get(), test::emptyIcons()};
  LayerPanel* panel = nullptr;
  bool playing = false;

  void SetUp() override {
    auto* layout = new QVBoxLayout(window.get());
    LayerPanelHooks hooks;
    hooks.menus = &menus;
    // Read at each call, so a test can switch playback on after the panel has been built.
    hooks.playing = [this] { return playing; };
    panel = new LayerPanel(ui.s(), plainKeyText, std::move(hooks));
    layout->addWidget(panel);
    settle();
  }
  void settle() {
    QApplication::processEvents();
    // Widgets given to deleteLater() may survive processEvents(), so their deletion is forced
    // here. Tests that expect a QPointer to be null after a close depend on this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
  LayerP layer(const std::string& id) { return findLayer(doc(), id); }
  std::string add(const std::string& name, const char* kind = "image") {
    return s().runOp({{"op", "addLayer"}, {"name", name}, {"kind", kind}}).ids["layerId"].get<std::string>();
  }
  LayerPropertiesDialog* doubleClick(const std::string& id) {
    QTest::mouseDClick(panel->rowFor(id), Qt::LeftButton, {}, QPoint(85, 18));  // on the thumbnail
    settle();
    return panel->propertiesDialog();
  }
  LayerPropertiesDialog* open(const std::string& id) {
    // Goes through the panel without any pointer input, for tests in which the way of opening does
    // not matter.
    panel->openProperties(id);
    settle();
    return panel->propertiesDialog();
  }
  // Pointer input through the window, so a press grabs the pointer for the moves.
  // Points in the widget's coordinates at the press.
  void dragIn(QWidget* w, QPoint from, std::vector<QPoint> through) {
    QWindow* handle = window->windowHandle();
    // Every point is mapped to the window before the press. The header drag moves the widget
    // itself, and mapping later would add that movement to the points. The list must not be empty,
    // because the release uses its last point.
    for (QPoint& p : through) p = w->mapTo(window.get(), p);
    QTest::mousePress(handle, Qt::LeftButton, {}, w->mapTo(window.get(), from));
    for (QPoint p : through) QTest::mouseMove(handle, p);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, through.back());
    settle();
  }
  // Colours 1 to 3 for outlines to use.
  void addColours() {
    for (const char* c : {"#000000", "#ff0000", "#00ff00"}) s().runOp({{"op", "addPaletteColor"}, {"color", c}});
  }
};

TEST_F(LayerPropertiesTest, DoubleClickOpensItOnTheNameAndOnlyARealNameRenames) {
  const std::string a = add("a");
  LayerPropertiesDialog* dialog = doubleClick(a);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->accessibleName(), "layerProps.title");
  QLineEdit* name = dialog->nameField();
  EXPECT_TRUE(name->hasFocus());
  // The old name is selected, so typing replaces it.
  EXPECT_EQ(name->selectedText(), "a");

  // A blank name is refused: the layer keeps its name and the field shows it again.
  name->setText("   ");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(layer(a)->name, "a");
  EXPECT_EQ(name->text(), "a");
  EXPECT_FALSE(name->hasFocus());  // Enter leaves the field

  name->setFocus();
  name->setText("  hills ");
  QTest::keyClick(name, Qt::Key_Return);
  // Spaces around the name are trimmed before it is stored.
  EXPECT_EQ(layer(a)->name, "hills");
  EXPECT_EQ(panel->rowFor(a)->row().name, "hills");
  // Leaving the field renames too.
  name->setFocus();
  name->setText("sky");
  // Giving the focus to another widget is enough to commit, with neither Return nor a click.
  dialog->closeButton()->setFocus();
  EXPECT_EQ(layer(a)->name, "sky");

  // Another layer's dialog takes the place of the first.
  const std::string bg = doc().layers[0]->id;
  LayerPropertiesDialog* other = open(bg);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->layerId(), bg);
  // The first dialog must be gone and not just covered; open() has already run its deferred
  // deletion.
  EXPECT_EQ(window->findChildren<LayerPropertiesDialog*>().size(), 1u);
}

TEST_F(LayerPropertiesTest, LabelOpacityAndAlphaLockApplyAtOnceAndGroupsShowOnlyNameAndLabel) {
  const std::string a = add("a");
  LayerPropertiesDialog* dialog = open(a);
  ASSERT_TRUE(dialog);
  QTest::mouseClick(dialog->labelSwatch("#3E63DD"), Qt::LeftButton);
  EXPECT_EQ(layer(a)->label, "#3E63DD");
  EXPECT_TRUE(dialog->labelSwatch("#3E63DD")->isChecked());
  QTest::mouseClick(dialog->labelSwatch("#3E63DD"), Qt::LeftButton);  // the same one clears
  EXPECT_FALSE(layer(a)->label);
  QTest::mouseClick(dialog->labelSwatch("#E5484D"), Qt::LeftButton);
  QTest::mouseClick(dialog->labelNone(), Qt::LeftButton);
  EXPECT_FALSE(layer(a)->label);

  const std::size_t before = steps();
  // The slider is not held down here, so the value counts as final and is stored at once, 55 as
  // 0.55.
  dialog->opacitySlider()->setValue(55);
  EXPECT_DOUBLE_EQ(layer(a)->opacity, 0.55);
  EXPECT_EQ(dialog->opacityValue()->text(), "55%");
  EXPECT_EQ(steps(), before);  // a view setting, no undo step
  // An agent's change shows in the open dialog.
  setLayerOpacity(s().layerActions(), a, 0.3);
  EXPECT_EQ(dialog->opacitySlider()->value(), 30);
  // A drag shows a draft and commits once, when it is let go.
  QSlider* opacity = dialog->opacitySlider();
  const auto revision = s().rootEditor().revision();
  // Marks the handle as held, which turns the following values into drafts. The layer stays at 0.3
  // and the revision stands still, while the snapshot already carries 0.45.
  opacity->setSliderDown(true);
  opacity->setValue(70);
  opacity->setValue(45);
  EXPECT_DOUBLE_EQ(layer(a)->opacity, 0.3);
  EXPECT_EQ(s().rootEditor().revision(), revision);
  const RenderSnapshotP snap = s().snapshot();
  auto shown = std::find_if(snap->layers.begin(), snap->layers.end(), [&](const LayerView& l) { return l.id == a; });
  ASSERT_NE(shown, snap->layers.end());
  EXPECT_DOUBLE_EQ(shown->opacity, 0.45);
  EXPECT_EQ(opacity->value(), 45);
  // Letting go commits the last draft; the 70 passed on the way is never stored.
  opacity->setSliderDown(false);
  EXPECT_DOUBLE_EQ(layer(a)->opacity, 0.45);
  EXPECT_EQ(steps(), before);

  EXPECT_EQ(dialog->alphaLockToggle()->text(), "outline.off");
  QTest::mouseClick(dialog->alphaLockToggle(), Qt::LeftButton);
  EXPECT_TRUE(layer(a)->alphaLocked);
  EXPECT_EQ(dialog->alphaLockToggle()->text(), "outline.on");

  const std::string g = add("g", "group");
  LayerPropertiesDialog* group = doubleClick(g);
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->nameField()->isVisible());
  EXPECT_TRUE(group->labelNone()->isVisible());
  // A group keeps these controls hidden, so visibility is checked and not whether the widgets
  // exist.
  EXPECT_FALSE(group->opacitySlider()->isVisible());
  EXPECT_FALSE(group->outlineToggle()->isVisible());
}

TEST_F(LayerPropertiesTest, AnOutlineWidthDragIsOneUndoStepAndUndoRestoresTheStartingWidth) {
  addColours();
  const std::string a = add("a");
  LayerPropertiesDialog* dialog = open(a);
  ASSERT_TRUE(dialog);
  OutlineEditor* editor = dialog->outlineEditor();
  // Off: only the colours answer, and a colour switches the outline on in that colour.
  EXPECT_FALSE(editor->widthSlider()->isEnabled());
  EXPECT_FALSE(test::findByName<QToolButton>(editor, "outline.shape.circle")->isEnabled());
  std::size_t before = steps();
  QTest::mouseClick(editor->swatch(2), Qt::LeftButton);
  ASSERT_TRUE(layer(a)->outline);
  // The click gave the colour, 2; the width of 1, the square shape and the outside place are the
  // starting values.
  EXPECT_EQ(*layer(a)->outline, (LayerOutline{2, 1, "square", "outside"}));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(editor->swatch(2)->isChecked());
  EXPECT_EQ(dialog->outlineToggle()->text(), "outline.on");

  QSlider* width = editor->widthSlider();
  ASSERT_TRUE(width->isEnabled());
  before = steps();
  const int y = width->height() / 2;
  // The press lands near the left end, where the handle stands at width 1. Three moves follow so
  // that several values are passed within one press, yet a single undo step may come out.
  dragIn(width, QPoint(4, y), {QPoint(width->width() / 4, y), QPoint(width->width() / 2, y), QPoint(width->width() * 3 / 5, y)});
  const int dragged = layer(a)->outline->width;
  // The exact width depends on how the slider maps pixels to values, so the test asks only for a
  // clear increase.
  EXPECT_GT(dragged, 2);
  EXPECT_EQ(steps(), before + 1);
  s().undo();
  ASSERT_TRUE(layer(a)->outline);
  // Undo must reach the width from before the press, not one of the values passed during the drag.
  EXPECT_EQ(layer(a)->outline->width, 1);
  EXPECT_EQ(width->value(), 1);

  // While on, a click sends its own field only.
  QTest::mouseClick(test::findByName<QToolButton>(editor, "outline.shape.circle"), Qt::LeftButton);
  QTest::mouseClick(test::findByName<QToolButton>(editor, "outline.place.both"), Qt::LeftButton);
  EXPECT_EQ(*layer(a)->outline, (LayerOutline{2, 1, "circle", "both"}));
  QTest::mouseClick(dialog->outlineToggle(), Qt::LeftButton);
  EXPECT_FALSE(layer(a)->outline);
  QTest::mouseClick(dialog->outlineToggle(), Qt::LeftButton);
  // Switching off drops the outline entirely, so switching on again starts from colour 1 and the
  // starting shape and place, not from circle and both.
  EXPECT_EQ(*layer(a)->outline, (LayerOutline{1, 1, "square", "outside"}));
}

TEST_F(LayerPropertiesTest, ItClosesOnEscapeAPressOutsideAResizeCloseAndWhenItsLayerGoes) {
  const std::string a = add("a");
  // Competes with the dialog for Escape: if the key got past the dialog, this window shortcut
  // would fire and the spy would count it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window.get());
  QSignalSpy shortcut(escape, &QShortcut::activated);

  // A QPointer turns null when its object is deleted, so the checks below prove the dialog was
  // destroyed and not merely hidden.
  QPointer<LayerPropertiesDialog> dialog = open(a);
  ASSERT_TRUE(dialog);
  QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(shortcut.count(), 0);  // taken before anything below saw it

  dialog = open(a);
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(dialog->width() / 2, dialog->height() - 4));  // inside: stays
  settle();
  ASSERT_TRUE(dialog);
  QTest::mouseClick(panel->list(), Qt::LeftButton, {}, QPoint(4, panel->list()->height() - 4));
  settle();
  EXPECT_FALSE(dialog);

  dialog = open(a);
  QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(dialog);

  dialog = open(a);
  // The window was 640 px wide; 20 px more is a resize, which closes the dialog.
  window->resize(660, 720);
  settle();
  EXPECT_FALSE(dialog);

  dialog = open(a);
  deleteLayer(s().layerActions(), a);
  settle();
  EXPECT_FALSE(dialog);
}

TEST_F(LayerPropertiesTest, TheHeaderMovesTheDialogWithinTheWindow) {
  const std::string a = add("a");
  LayerPropertiesDialog* dialog = open(a);
  ASSERT_TRUE(dialog);
  QWidget* header = dialog->findChild<QWidget*>("dialogHeader");
  ASSERT_TRUE(header);
  const QPoint start = dialog->pos();
  dragIn(header, QPoint(20, 10), {QPoint(40, 30), QPoint(60, 40)});
  // Pressed at (20, 10) and released at (60, 40), the pointer travelled (40, 30). The stop halfway
  // must not be added on top.
  EXPECT_EQ(dialog->pos(), start + QPoint(40, 30));
  // Pulled to the window's corners, it stops 8 px short of their edges.
  dragIn(header, QPoint(20, 10), {header->mapFrom(window.get(), QPoint(2, 2))});
  EXPECT_EQ(dialog->pos(), QPoint(8, 8));
  dragIn(header, QPoint(20, 10), {header->mapFrom(window.get(), QPoint(window->width() - 2, window->height() - 2))});
  // QRect::right() is the last pixel inside, left + width - 1, so one is added to get the real
  // edge; the same goes for bottom().
  EXPECT_EQ(dialog->geometry().right() + 1, window->width() - 8);
  EXPECT_EQ(dialog->geometry().bottom() + 1, window->height() - 8);
}

TEST_F(LayerPropertiesTest, TheOutlinePopoverFollowsItsLayerAndClosesOnEscape) {
  addColours();
  const std::string a = add("a");
  auto* anchor = new QToolButton(window.get());
  anchor->setGeometry(400, 100, 30, 20);
  anchor->show();
  QPointer<OutlinePopover> popover = openOutlinePopover(s(), plainKeyText, a, anchor);
  ASSERT_TRUE(popover);
  settle();
  EXPECT_TRUE(popover->isVisible());
  // Right-aligned, 4 px under the anchor.
  const QRect at(window->mapFromGlobal(popover->pos()), popover->size());
  // The anchor spans x 400 to 429 and ends at y 120, so the popover's last column is 429 and its
  // top is 120 + 4 = 124.
  EXPECT_EQ(at.right(), 429);
  EXPECT_EQ(at.top(), 124);
  EXPECT_EQ(popover->toggle()->text(), "outline.off");

  QTest::mouseClick(popover->toggle(), Qt::LeftButton);
  ASSERT_TRUE(layer(a)->outline);
  EXPECT_EQ(popover->toggle()->text(), "outline.on");
  // Changes the width from outside the popover, whose slider must follow without being touched.
  setLayerOutline(s().layerActions(), a, {{"width", 4}}, false);
  EXPECT_EQ(popover->editor()->widthSlider()->value(), 4);

  QTest::keyClick(popover, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(popover);
  // An id without a layer yields null and no popover, so callers have to check the result.
  EXPECT_FALSE(openOutlinePopover(s(), plainKeyText, "no-such-layer", anchor));
}

TEST_F(LayerPropertiesTest, ReorderedRowsSlideIntoPlaceButNotDuringPlayback) {
  const std::string bg = doc().layers[0]->id;
  const std::string a = add("a");
  const std::string b = add("b");
  settle();
  // Ends any slide left from adding the layers, so that running() below can only speak of the
  // move.
  panel->rowSwap().finish();
  // Top first: b, a, bg. Moving bg to the top pushes the other two down a row.
  moveLayerTo(s().layerActions(), bg, 2, std::nullopt, {});
  EXPECT_TRUE(panel->rowSwap().running());
  // The row goes from y 36 to 72. It is read before events run, while the slide is still under
  // way.
  EXPECT_LT(panel->rowFor(a)->y(), 72);  // still on its way down
  panel->rowSwap().finish();
  EXPECT_EQ(panel->rowFor(bg)->y(), 0);
  EXPECT_EQ(panel->rowFor(b)->y(), 36);
  EXPECT_EQ(panel->rowFor(a)->y(), 72);

  playing = true;
  s().undo();
  // With playback on, undo puts the rows straight at their final places, so the bottom layer is
  // back at 72 without finish().
  EXPECT_FALSE(panel->rowSwap().running());
  EXPECT_EQ(panel->rowFor(bg)->y(), 72);
}

TEST_F(LayerPropertiesTest, APlacementRowShowsItsPictureUnderTheName) {
  const std::string a = add("a");
  // Gives the layer a visible pixel, so the part made from it has a picture to show.
  s().runOp({{"op", "drawPixels"}, {"layerId", a}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
  // On success the result holds the id of the placement's layer, which is used to find its row;
  // otherwise the error is printed.
  auto placed = makePart(s(), {a}, "coin");
  ASSERT_TRUE(placed) << placed.error();
  settle();
  LayerRowWidget* row = panel->rowFor(*placed);
  ASSERT_TRUE(row);
  ASSERT_TRUE(row->row().placement);
  EXPECT_TRUE(row->partLine()->isVisible());
  EXPECT_EQ(row->partThumb()->size(), QSize(22, 22));
  EXPECT_FALSE(row->partThumb()->rendered().isNull());
  EXPECT_TRUE(row->thumb()->rendered().isNull());  // the box beside stays empty
  EXPECT_EQ(row->partLine()->toolTip(), "timeline.partThumbHint");
  // Image rows keep the picture in the box and no part line.
  LayerRowWidget* image = panel->rowFor(doc().layers[0]->id);
  EXPECT_FALSE(image->partLine()->isVisible());
}

}  // namespace
}  // namespace dad
