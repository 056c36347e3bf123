// The timeline, the status bar and the import dialogs inside the frame: clicks, drags
// and typing reach the document as one undo step each, and agents' edits show at once.

#include <set>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWidgetAction>

#include "config/embedded_assets.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/canvas/main_canvas.h"
#include "editor/state/document_reads.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/canvas/edit_drafts.h"
#include "editor/state/editing_state.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/parts/part_actions.h"
#include "editor/state/files/pending_import.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/wave_session.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/key_filter.h"
#include "editor/ui/layer_panel.h"
#include "editor/ui/layer_row.h"
#include "editor/ui/outline_editor.h"
#include "editor/ui/session_bar.h"
#include "editor/ui/timeline_cells.h"
#include "editor/ui/timeline_resize.h"
#include "editor/ui/timeline_view.h"
#include "editor/ui/scrim_dialog.h"
#include "tests/ui/window_fixture.h"

namespace dad::test {

namespace {

// Drives the real window and reads the document back. A test calls start() first, then addresses
// frames and layers by index through frameId() and layerId(), turns them into viewport points with
// cell(), cellAt() and header(), and sends pointer events there. Anything that changes the
// document must be followed by settle() before the grid is read; op(), drag(), clickAt() and
// pressKey() do that themselves.
struct TimelineFixture : WindowFixture {
  TimelineView& timeline() { return *frame->timeline(); }
  TimelineGrid& grid() { return *timeline().grid(); }
  QWidget* viewport() { return grid().viewport(); }
  Editor& editor() { return frame->editing().rootEditor(); }
  const Document& doc() { return editor().doc(); }
  // Clicks the layer's first cel, selects its opaque pixels and copies them.
  void copyCelOf(const std::string& layer) {
    clickAt(cell(layer, 0));
    ASSERT_EQ(frame->editing().activeLayerId(), layer);
    // The selection is made from the cel's drawn pixels, so what is copied has their bounds and
    // not those of the canvas.
    frame->editing().editSelection(
        [&](SelectionEdits& s) { selectCelOpaque(s, layer, frameId(0), SelectionMode::New); });
    settle();
    frame->menuActions().run("onCopy");
  }
  // Compared before and after an action: a growth of one shows that the action can be undone in
  // one go, and no growth that it left no step.
  std::size_t steps() { return editor().undoStack().size(); }
  // Looks the id up at the time of the call. After a move the same index names another frame, so
  // tests that reorder store the ids beforehand.
  std::string frameId(int i) { return doc().frames[static_cast<std::size_t>(i)]->id; }
  std::string layerId(int i) { return doc().layers[static_cast<std::size_t>(i)]->id; }

  void op(const Json& json) {
    const OpResult result = frame->editing().runOp(json);
    // A failed assertion leaves only this helper, and the test runs on; the message carries the op
    // and its error to show where it began.
    ASSERT_TRUE(result.ok) << json.dump() << ": " << result.error;
    settle();
  }

  void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Follows Qt's convention: button() names the button that caused the event, so it is empty for
    // a move, while buttons() is what is held, so it is empty after the release. The grid tells a
    // drag from a hover by such fields. A move sent from here reports the left button as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(viewport()->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
    // sendEvent delivers at once, so the grid's state can be read in the next line without running
    // the event loop.
    QApplication::sendEvent(viewport(), &event);
  }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Press, a move half way, a move to the target, release. The first move lets the gesture begin
    // before the pointer reaches its target, and the modifiers go with all four events, since a
    // gesture may read them at any of these.
    mouse(QEvent::MouseButtonPress, from, mods);
    mouse(QEvent::MouseMove, from + (to - from) / 2, mods);
    mouse(QEvent::MouseMove, to, mods);
    mouse(QEvent::MouseButtonRelease, to, mods);
    settle();
  }
  void clickAt(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // No move is sent between press and release, so this cannot turn into a drag.
    mouse(QEvent::MouseButtonPress, at, mods);
    mouse(QEvent::MouseButtonRelease, at, mods);
    settle();
  }
  // The grid row showing the layer.
  int rowOf(const std::string& id) {
    const auto& rows = grid().rows();
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].layer->id == id) return static_cast<int>(r);
    // -1 when no row shows the layer. cell() hands it on unchecked, so a layer inside something
    // folded away must not be asked for.
    return -1;
  }
  QPoint cell(const std::string& layer, int column) { return grid().cellRect(rowOf(layer), column).center(); }
  QPoint header(int column) { return grid().headerRect(column).center(); }
  // The label must exist: the result of findChild is used without a check.
  std::string statusOf(const char* name) { return frame->findChild<QLabel*>(name)->text().toStdString(); }
  QAbstractButton* button(const std::string& name) { return named<QAbstractButton>(frame.get(), name); }
  // The grid column of a frame (order gaps take columns of their own).
  int columnOf(int frameIndex) { return columnOfFrame(grid().columns(), frameIndex); }
  // Takes a frame index and finds its column, where cell() takes the column itself. The two agree
  // only while no order gap or collapsed tag stands before the frame.
  QPoint cellAt(int row, int frameIndex) { return grid().cellRect(row, columnOf(frameIndex)).center(); }
  std::vector<std::string> rowIds() {
    std::vector<std::string> out;
    for (const auto& row : grid().rows()) out.push_back(row.layer->id);
    return out;
  }
  // Opens the grid's context menu at the point and runs the entry with that text.
  void runMenuEntry(QPoint at, const std::string& text) {
    // A context menu is asked for with an event of its own kind; a right-button press sent by hand
    // would not bring it about.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
    QApplication::sendEvent(viewport(), &event);
    settle();
    QMenu* menu = timeline().menus().menu();
    ASSERT_TRUE(menu) << text;
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().section('\t', 0, 0) == QString::fromStdString(text)) found = a;
    ASSERT_TRUE(found) << text;
    ASSERT_TRUE(found->isEnabled()) << text;
    // Triggering an action by code does not close its menu, so the menu is closed by hand
    // afterwards.
    found->trigger();
    timeline().menus().close();
    settle();
  }
  // The menu's rows at the point, each text with "(off)" when disabled and "(on)" when
  // checked; captions as their text. The menu is closed again.
  std::vector<std::string> menuAt(QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
    QApplication::sendEvent(viewport(), &event);
    settle();
    std::vector<std::string> rows;
    QMenu* menu = timeline().menus().menu();
    // No menu at that point gives an empty list, which a test can tell from a menu with entries.
    if (!menu) return rows;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      // Captions are widget actions around a label and have no text of their own. Widget actions
      // with other content are left out of the list.
      if (auto* caption = qobject_cast<QWidgetAction*>(a)) {
        if (auto* label = qobject_cast<QLabel*>(caption->defaultWidget())) rows.push_back(label->text().toStdString());
        continue;
      }
      std::string row = a->text().section('\t', 0, 0).toStdString();
      if (!a->isEnabled()) row += "(off)";
      if (a->isChecked()) row += "(on)";
      rows.push_back(row);
    }
    timeline().menus().close();
    settle();
    return rows;
  }
  static bool has(const std::vector<std::string>& rows, const std::string& row) {
    return std::ranges::find(rows, row) != rows.end();
  }
  // A five-frame document whose only layer became a placement of "walk"; its id.
  std::string placeWalk() {
    // Four frames are added to the one the document starts with.
    for (int i = 0; i < 4; ++i) op({{"op", "addFrame"}});
    frame->editing().runOp({{"op", "drawPixels"}, {"layerId", layerId(0)}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
    const auto placed = makePart(frame->editing(), {layerId(0)}, "walk");
    // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
    // empty id returned; callers assert that the id is not empty.
    EXPECT_TRUE(placed) << placed.error();
    settle();
    return placed ? *placed : std::string();
  }
  // A chord on the stage through the window's key filter, as the program routes it.
  void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The filter sits on the application only for this one key, so that keys typed into fields
    // elsewhere in a test reach them directly. Its three callbacks ask the window for the key
    // context and the keymap at the time of the press and hand the outcome back to it.
    KeyFilter keys(frame.get(), {[this] { return frame->keyContext(); },
                                 [this]() -> const ResolvedKeymap& { return frame->keymap(); },
                                 [this](const KeyOutcome& outcome) { frame->runKey(outcome); }});
    qApp->installEventFilter(&keys);
    QWidget* stage = frame->findChild<QWidget*>("stage");
    // The key is aimed at the stage, where the filter sees it before the stage does.
    QTest::keyClick(stage, key, mods);
    qApp->removeEventFilter(&keys);
    settle();
  }
  // The opaque pixels of a cel, as (x, y).
  std::set<std::pair<int, int>> opaque(const std::string& layer, int frameIndex) {
    std::set<std::pair<int, int>> cells;
    const Pixels pixels = celPixelsOrBlank(doc(), layer, frameId(frameIndex));
    const int width = canvasWidth(doc());
    for (std::size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i]) cells.insert({static_cast<int>(i) % width, static_cast<int>(i) / width});
    return cells;
  }
  void vdrag(QPoint from, QPoint to) {
    mouse(QEvent::MouseButtonPress, from);
    // The first move keeps x and goes half the way in y, so the gesture begins as a purely
    // vertical one even when the target lies to the side.
    mouse(QEvent::MouseMove, from + QPoint(0, (to - from).y() / 2));
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
    settle();
  }
  std::vector<double> durations() {
    std::vector<double> out;
    for (const auto& f : doc().frames) out.push_back(f->durationMs);
    return out;
  }
};

}  // namespace

// With a single frame there is nowhere to step to, so the four transport buttons are off. They
// come on with the second frame, and stepping back from the first then goes round to the last.
TEST_F(TimelineFixture, OneFrameDisablesSteppingAndEachNewFrameIsOneUndoStep) {
  start();
  for (const char* name : {"en:timeline.firstFrame", "en:timeline.prevFrame", "en:timeline.nextFrame",
                           "en:timeline.lastFrame"}) {
    ASSERT_TRUE(button(name)) << name;
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  }
  const std::size_t before = steps();
  click("en:timeline.addEmptyFrame");
  click("en:timeline.duplicateFrame");
  EXPECT_EQ(doc().frames.size(), 3u);
  EXPECT_EQ(steps(), before + 2);
  // Adding a frame makes it the active one, so the counter stands at the third of three.
  EXPECT_EQ(frame->findChild<QLabel*>("frameCounter")->text(), "03 / 03");
  EXPECT_TRUE(button("en:timeline.firstFrame")->isEnabled());
  click("en:timeline.firstFrame");
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(0));
  click("en:timeline.prevFrame");  // wraps around
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(2));
  frame->editing().undo();
  settle();
  EXPECT_EQ(doc().frames.size(), 2u);
  // Only the total is compared; which frame is active after the undo is left open.
  EXPECT_EQ(frame->findChild<QLabel*>("frameCounter")->text().right(2), "02");
}

// The document starts with one frame of the default length. Changing the speed carries along only
// the frames that still have that length, so a length set by hand survives.
TEST_F(TimelineFixture, ChangingTheSpeedRetimesFramesOfTheOldDefaultOnly) {
  start();
  // 150 ms differs from the default of 100, so this frame counts as timed by hand.
  op({{"op", "addFrame"}, {"durationMs", 150}});
  click("en:timeline.fpsUp");
  click("en:timeline.fpsUp");
  EXPECT_EQ(timeline().state().fps, 12);
  // Two presses reach 12 frames a second: 1000 / 12 is 83.3, kept as 83. The first frame follows,
  // the one of 150 ms does not.
  EXPECT_EQ(durations(), (std::vector<double>{83, 150}));
  click("en:timeline.addEmptyFrame");
  // The new frame takes the new default, which makes two frames of 83.
  EXPECT_EQ(std::ranges::count(durations(), 83.0), 2);
}

// Drops are judged by the gap nearest to the pointer, not by the header under it. The pixel
// offsets around a header's centre choose the gap before or after it.
TEST_F(TimelineFixture, DraggingAFrameHeaderMovesItAnAltDragCopiesAndItsOwnPlaceChangesNothing) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  const std::vector<std::string> ids = {frameId(0), frameId(1), frameId(2)};
  // The header dragged below is that of the active frame.
  timeline().selectFrame(0);
  settle();
  const std::size_t before = steps();

  // 15 px to the right still means the gap next to the frame itself, so there is no move and no
  // undo step.
  drag(header(0), header(0) + QPoint(15, 0));  // onto its own place: nothing
  EXPECT_EQ(steps(), before);

  // 18 px right of the last header's centre is the gap after it, so the first frame goes to the
  // end and the others close up.
  drag(header(0), header(2) + QPoint(18, 0));  // to the end
  EXPECT_EQ((std::vector<std::string>{frameId(0), frameId(1), frameId(2)}),
            (std::vector<std::string>{ids[1], ids[2], ids[0]}));
  EXPECT_EQ(steps(), before + 1);

  timeline().selectFrame(2);
  settle();
  drag(header(2), header(0) - QPoint(18, 0), Qt::AltModifier);  // a copy at the front
  EXPECT_EQ(doc().frames.size(), 4u);
  // The copied frame stood last, at index 2; the copy put in at the front moves it to 3, with its
  // id unchanged.
  EXPECT_EQ(frameId(3), ids[0]);
  EXPECT_EQ(steps(), before + 2);
}

// Shift and a click run the loop from the active frame to the header clicked. The loop's own chip
// then offers to turn it into a tag, and the tag's band can bring the loop back after it was
// cleared.
TEST_F(TimelineFixture, ShiftClickOnAHeaderMakesTheLoopRangeAndItsTagButtonAddsATag) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  timeline().selectFrame(0);
  settle();
  // From the active frame 0 to header 2, shown counted from one as 01–03.
  clickAt(header(2), Qt::ShiftModifier);
  ASSERT_TRUE(timeline().state().loop);
  EXPECT_EQ(frame->findChild<QWidget*>("loopChip")->findChild<QLabel*>()->text(), "loop 01–03");
  const std::size_t before = steps();
  click("en:timeline.loopToTagHint");
  ASSERT_EQ(doc().tags.size(), 1u);
  EXPECT_EQ(doc().tags[0]->name, "tag-1");
  EXPECT_EQ(steps(), before + 1);
  ASSERT_TRUE(grid().tagField());
  EXPECT_TRUE(grid().tagField()->isVisible());  // renaming starts at once
  // Typed without clearing the field: the result is "walk" and not "tag-1walk", so the field opens
  // with the old name selected.
  QTest::keyClicks(grid().tagField(), "walk");
  QTest::keyClick(grid().tagField(), Qt::Key_Return);
  settle();
  EXPECT_EQ(doc().tags[0]->name, "walk");

  click("en:timeline.loopClearHint");
  EXPECT_FALSE(timeline().state().loop);
  // Clearing the loop left the tag in place, and the rectangle is asked for again since the lane
  // is laid out by the grid.
  clickAt(grid().tagRect(0).center());  // the tag's band sets the loop again
  EXPECT_TRUE(timeline().state().loop);
}

// Where the press lands on the band decides the gesture: its last pixels take hold of the end, its
// middle takes the whole tag with its frames.
TEST_F(TimelineFixture, DraggingATagsEdgeResizesItAndDraggingItsBandMovesItsFrames) {
  start();
  for (int i = 0; i < 3; ++i) op({{"op", "addFrame"}});
  const std::vector<std::string> ids = {frameId(0), frameId(1), frameId(2), frameId(3)};
  op({{"op", "addTag"}, {"name", "walk"}, {"fromFrameId", ids[0]}, {"toFrameId", ids[1]}});
  const std::size_t before = steps();
  const QRect band = grid().tagRect(0);
  // 4 px right of the third header's centre is past its middle, so the end settles on that frame.
  drag(QPoint(band.right(), band.center().y()), QPoint(header(2).x() + 4, band.center().y()));
  EXPECT_EQ(doc().tags[0]->toFrameId, ids[2]);
  EXPECT_EQ(steps(), before + 1);

  // Read again, as the band now covers three columns and its centre has moved.
  const QRect wider = grid().tagRect(0);
  // Three frames pass the fourth in one step: 0 1 2 3 becomes 3 0 1 2.
  drag(wider.center(), QPoint(header(3).x() + 18, wider.center().y()));  // to the end
  EXPECT_EQ((std::vector<std::string>{frameId(0), frameId(1), frameId(2), frameId(3)}),
            (std::vector<std::string>{ids[3], ids[0], ids[1], ids[2]}));
  EXPECT_EQ(steps(), before + 2);
}

// The first three entries are refused and must leave the 100 ms the frame started with, so they
// stand before those that change it. A number that is valid but out of range is brought to the
// nearer limit: 5 becomes 10 and 99999 becomes 10000.
TEST_F(TimelineFixture, TheDurationFieldTakesOnlyPositiveNumbersWithinLimits) {
  start();
  const std::pair<const char*, double> entries[] = {{"0", 100}, {"-5", 100}, {"ab", 100}, {"5", 10}, {"99999", 10000}};
  for (const auto& [typed, want] : entries) {
    // A double-click on the header opens the field, which is asked for again in each round.
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, header(0));
    settle();
    QLineEdit* field = grid().durationField();
    ASSERT_TRUE(field && field->isVisible());
    EXPECT_EQ(field->accessibleName(), "en:timeline.durationAria");
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(doc().frames[0]->durationMs, want) << typed;
  }
}

// Dragging across cels outside a range selects them; the chip that appears counts frames from one,
// so columns 0 and 1 read 01–02.
TEST_F(TimelineFixture, DraggingOutCelsShowsTheChipWhoseLinkIsOneUndoStep) {
  start();
  op({{"op", "addFrame"}});
  const std::string layer = layerId(0);
  drag(cell(layer, 0), cell(layer, 1));
  ASSERT_TRUE(timeline().state().celRange);
  EXPECT_EQ(frame->findChild<QWidget*>("celRangeChip")->findChild<QLabel*>()->text(), "cel 01–02");
  const std::size_t before = steps();
  click("en:timeline.linkAct");
  // Links are looked up in the snapshot under the layer's id, a colon and the frame's id. Both
  // cels have an entry, though linking them was a single step.
  const auto& links = *frame->editing().snapshot()->celLinks;
  EXPECT_TRUE(links.contains(layer + ":" + frameId(0)));
  EXPECT_TRUE(links.contains(layer + ":" + frameId(1)));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_FALSE(timeline().state().celRange);  // the link clears the range
}

// A flip after choosing another layer elsewhere lands on that layer, not on the cel the
// timeline held before.
TEST_F(TimelineFixture, ACelRangeGoesOnceALayerOutsideItBecomesActive) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  // One pixel in the left corner: a flip must carry it to the other end of the row, which tells a
  // flip from no change.
  const Json dot = Json::array({{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}});
  op({{"op", "drawPixels"}, {"layerId", ink}, {"frameId", frameId(0)}, {"pixels", dot}});
  LayerActions& layers = frame->editing().layerActions();

  clickAt(cell(base, 0));
  // A plain click on a cel already makes a range, of that cel alone.
  ASSERT_TRUE(timeline().state().celRange);
  setActiveLayer(layers, ink);  // as the layer panel does
  settle();
  EXPECT_FALSE(timeline().state().celRange);
  frame->menuActions().run("onFlipHorizontal");
  settle();
  const Pixels flipped = celPixelsOrBlank(doc(), ink, frameId(0));
  // The flip went to the layer chosen last: index 0 is blank now and the pixel stands at the end
  // of the first row, index width - 1.
  EXPECT_EQ(flipped[0], 0);
  EXPECT_NE(flipped[static_cast<std::size_t>(canvasWidth(doc()) - 1)], 0);

  // A range dragged out elsewhere stays while the active layer stays or moves inside it.
  drag(cell(base, 0), cell(base, 1));
  ASSERT_TRUE(timeline().state().celRange);
  setActiveLayer(layers, base);
  settle();
  EXPECT_TRUE(timeline().state().celRange);
  setActiveLayer(layers, ink);
  settle();
  EXPECT_FALSE(timeline().state().celRange);
}

// Choosing a frame outside the range leaves it, as choosing another layer does; a range
// dragged out away from the active frame, frames chosen inside it and playback keep it.
TEST_F(TimelineFixture, ACelRangeGoesOnceAFrameOutsideItBecomesActive) {
  start();
  for (int i = 0; i < 4; ++i) op({{"op", "addFrame"}});
  const std::string base = layerId(0);
  click("en:timeline.firstFrame");
  // The range covers columns 2 and 3 while frame 0 is active. Dragging it out does not move the
  // active frame, and a range that starts away from that frame is kept.
  drag(cell(base, 2), cell(base, 3));
  const GridCelRange range{{base}, 2, 3};
  EXPECT_EQ(timeline().state().celRange, range);
  // Frames 2 and 3 lie inside the range, so choosing them leaves it alone; the next step goes to
  // 4, outside, and drops it.
  clickAt(header(2));
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(2));
  click("en:timeline.nextFrame");
  EXPECT_EQ(timeline().state().celRange, range);
  click("en:timeline.nextFrame");
  EXPECT_FALSE(timeline().state().celRange);
  EXPECT_FALSE(frame->findChild<QWidget*>("celRangeChip")->isVisible());

  drag(cell(base, 1), cell(base, 2));
  ASSERT_TRUE(timeline().state().celRange);
  click("en:timeline.play");
  // Playback begins at frame 4, where the last step left it, and each 100 ms moves on by one: 0,
  // 1, 2, 3. It stops on 3, outside the range of 1 to 2, and the range is still there.
  for (int i = 0; i < 4; ++i) {
    clock.advance(100);
    settle();
  }
  click("en:timeline.stop");
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(3));
  EXPECT_EQ(timeline().state().celRange, (GridCelRange{{base}, 1, 2}));
  // The same kind of move, made by the user rather than by playback, does drop the range.
  pressKey(Qt::Key_Home);  // the first frame, by its key
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(0));
  EXPECT_FALSE(timeline().state().celRange);
}

// A deleted layer leaves the range and its count; the range goes with its last layer.
TEST_F(TimelineFixture, ACelRangeKeepsOnlyTheLayersThatStillExist) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  op({{"op", "addLayer"}, {"name", "Wash"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  const std::string wash = layerId(2);
  auto chip = [&] { return frame->findChild<QWidget*>("celRangeChip")->findChild<QLabel*>()->text().toStdString(); };
  // From the top row's first cel to the bottom row's second, so the rectangle takes in all three
  // layers.
  drag(cell(wash, 0), cell(base, 1));
  ASSERT_TRUE(timeline().state().celRange);
  EXPECT_EQ(timeline().state().celRange->layerIds.size(), 3u);
  // The count is added only for more than one layer; with one left the chip shows just the frames.
  EXPECT_EQ(chip(), "cel 01–02en:timeline.celRangeLayers(3)");
  op({{"op", "deleteLayer"}, {"layerId", ink}});
  ASSERT_TRUE(timeline().state().celRange);
  EXPECT_EQ(timeline().state().celRange->layerIds.size(), 2u);
  EXPECT_EQ(chip(), "cel 01–02en:timeline.celRangeLayers(2)");
  op({{"op", "deleteLayer"}, {"layerId", wash}});
  // The frames of the range stay as they were; only the list of layers shrinks.
  EXPECT_EQ(timeline().state().celRange, (GridCelRange{{base}, 0, 1}));
  EXPECT_EQ(chip(), "cel 01–02");

  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string again = layerId(1);
  drag(cell(again, 0), cell(again, 1));
  ASSERT_TRUE(timeline().state().celRange);
  // The range had this one layer, so nothing of it is left and the chip hides with it.
  op({{"op", "deleteLayer"}, {"layerId", again}});
  EXPECT_FALSE(timeline().state().celRange);
  EXPECT_FALSE(frame->findChild<QWidget*>("celRangeChip")->isVisible());
}

// The shortcut has to act on the whole range and not just on the active cel. Both cels change
// within one undo step, so a single undo restores them together.
TEST_F(TimelineFixture, ShiftHFlipsEveryCelOfTheRangeDraggedOut) {
  start();
  op({{"op", "addFrame"}});
  const std::string base = layerId(0);
  const Json dot = Json::array({{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}});
  // The same corner pixel in both frames, so one expectation serves for both after the flip.
  for (int f : {0, 1}) op({{"op", "drawPixels"}, {"layerId", base}, {"frameId", frameId(f)}, {"pixels", dot}});
  drag(cell(base, 0), cell(base, 1));
  ASSERT_TRUE(timeline().state().celRange);
  const std::size_t before = steps();
  pressKey(Qt::Key_H, Qt::ShiftModifier);
  const int right = canvasWidth(doc()) - 1;
  for (int f : {0, 1}) EXPECT_EQ(opaque(base, f), (std::set<std::pair<int, int>>{{right, 0}})) << f;
  EXPECT_EQ(steps(), before + 1);
}

// Grouping a layer and choosing a cel below it: pasted and placed pixels flip where they
// landed, and the group's empty cels play no part.
TEST_F(TimelineFixture, PastedPixelsFlipOnTheCelChosenBelowAGroup) {
  start();
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  // An L is not its own mirror image, so a flip in place shows up even though its bounds stay the
  // same.
  const Json ell = Json::array({{{"x", 1}, {"y", 1}, {"color", "#ff0000"}},
                                {{"x", 2}, {"y", 1}, {"color", "#ff0000"}},
                                {{"x", 1}, {"y", 2}, {"color", "#ff0000"}}});
  op({{"op", "drawPixels"}, {"layerId", base}, {"frameId", frameId(0)}, {"pixels", ell}});
  EditingState& editing = frame->editing();
  groupLayers(editing.layerActions(), {ink});
  settle();
  // Clicking the cel makes the layer below the group the active one, which the helper asserts, and
  // the paste goes there.
  copyCelOf(base);
  frame->menuActions().run("onPaste");
  settle();
  ASSERT_TRUE(editing.selectionState().floating);
  editing.setCurrentTool(ToolId::Move);
  // Four presses move the floating pixels four to the right: x 1..2 becomes 5..6.
  for (int i = 0; i < 4; ++i) pressKey(Qt::Key_Right);
  pressKey(Qt::Key_Return);
  ASSERT_FALSE(editing.selectionState().floating);
  // A flip that finds nothing to act on counts as a refusal, so an unchanged count shows that it
  // found the placed pixels.
  const int refusals = frame->refusalCount();
  // Only the placed L flips, inside its own bounds: x 5 and 6 change places, so (5, 2) goes to (6,
  // 2) while the pair in the row above maps onto itself.
  pressKey(Qt::Key_H, Qt::ShiftModifier);
  EXPECT_EQ(frame->refusalCount(), refusals);
  // The left L stays; the placed one at (5..6, 1..2) is mirrored in its bounds.
  EXPECT_EQ(opaque(base, 0), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {5, 1}, {6, 1}, {6, 2}}));
}

// As the user does it, with the keys and the pointer: group the top layer, choose the
// layer below in the layer panel, select its pixels with the rectangle, copy, paste,
// drag the pasted pixels aside, place them with Return and flip with Shift+H.
TEST_F(TimelineFixture, PastedPixelsDraggedAndPlacedBelowAGroupFlipWithTheKeys) {
  start();
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  const Json ell = Json::array({{{"x", 1}, {"y", 1}, {"color", "#ff0000"}},
                                {{"x", 2}, {"y", 1}, {"color", "#ff0000"}},
                                {{"x", 1}, {"y", 2}, {"color", "#ff0000"}}});
  op({{"op", "drawPixels"}, {"layerId", base}, {"frameId", frameId(0)}, {"pixels", ell}});
  EditingState& editing = frame->editing();
  // The top layer is active when it is grouped, as it would be for a user who had just drawn on
  // it.
  clickAt(cell(ink, 0));
  groupLayers(editing.layerActions(), {ink});
  settle();
  {
    LayerRowWidget* row = nullptr;
    // Rows carry the layer's name as their accessible name. Hidden rows are passed over, so the
    // click goes to one that can be seen.
    for (auto* r : frame->findChildren<LayerRowWidget*>())
      if (r->isVisible() && r->accessibleName() == QString::fromStdString(findLayer(doc(), base)->name)) row = r;
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 10, 10));
    settle();
  }
  ASSERT_EQ(editing.activeLayerId(), base);
  auto* canvas = frame->findChild<MainCanvas*>("stage");
  ASSERT_TRUE(canvas);
  QWidget* view = canvas->viewport();
  const auto at = [canvas](int x, int y) {
    // The mapping is read for every point, so a scroll or zoom in between cannot make it stale.
    // Half a pixel's size is added to aim at the middle of the canvas pixel and not at its edge.
    const CanvasMapping m = canvas->mapping();
    return QPoint(m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2);
  };
  // Same shape as drag(), but on the canvas: the moves are sent by hand so that they carry the
  // held left button and pass a point half way.
  const auto dragOn = [&](QPoint from, QPoint to) {
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QMouseEvent halfway(QEvent::MouseMove, QPointF((from + to) / 2), QPointF(view->mapToGlobal((from + to) / 2)),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &halfway);
    QMouseEvent there(QEvent::MouseMove, QPointF(to), QPointF(view->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &there);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    settle();
  };
  pressKey(Qt::Key_M);
  // The rectangle from (0, 0) to (3, 3) holds the whole L with room around it.
  dragOn(at(0, 0), at(3, 3));
  pressKey(Qt::Key_C, Qt::ControlModifier);
  pressKey(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(editing.selectionState().floating);
  // Pressed on (1, 1), a drawn pixel of the floating L, so the press takes hold of it; it goes
  // four pixels to the right.
  dragOn(at(1, 1), at(5, 1));
  pressKey(Qt::Key_Return);
  ASSERT_FALSE(editing.selectionState().floating);
  // Read after placing, so the comparison below sees only what the flip changed.
  const auto placed = opaque(base, 0);
  const int refusals = frame->refusalCount();
  pressKey(Qt::Key_H, Qt::ShiftModifier);
  EXPECT_EQ(frame->refusalCount(), refusals) << statusOf("statusLine");
  EXPECT_NE(opaque(base, 0), placed) << "the placed pixels flip";
}

// Pasted pixels placed while a group is the active layer have nowhere to go: the
// user hears why, rather than seeing them vanish.
TEST_F(TimelineFixture, PixelsPlacedOnAGroupAreRefusedWithANotice) {
  start();
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  op({{"op", "drawPixels"}, {"layerId", base}, {"frameId", frameId(0)},
      {"pixels", Json::array({{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}})}});
  EditingState& editing = frame->editing();
  settle();
  copyCelOf(base);
  // Copied before grouping: copying clicks the base cel, while grouping makes the group active,
  // which is the state this test needs.
  groupLayers(editing.layerActions(), {ink});
  settle();
  ASSERT_EQ(findLayer(doc(), editing.activeLayerId())->kind, LayerKind::Group);
  frame->menuActions().run("onPaste");
  settle();
  ASSERT_TRUE(editing.selectionState().floating);
  const int refusals = frame->refusalCount();
  // Return still ends the floating state, though the pixels land nowhere; hence the need for a
  // notice.
  pressKey(Qt::Key_Return);
  EXPECT_FALSE(editing.selectionState().floating);
  EXPECT_EQ(frame->refusalCount(), refusals + 1);
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.pasteOnGroup");
  // The layer below keeps only its own pixel, so nothing was placed there instead.
  EXPECT_EQ(opaque(base, 0), (std::set<std::pair<int, int>>{{1, 1}}));
}

// The pixels and the lock are written straight into the document, without an op. The undo stack
// therefore does not know of them, and the snapshot the grid reads is out of date until rebuild().
TEST_F(TimelineFixture, CelsDraggedOntoALockedLayerAreRefusedWithTheTranslatedError) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  (*ensureCel(editor().doc(), base, frameId(0))->pixels)[0] = 1;
  (*ensureCel(editor().doc(), ink, frameId(0))->pixels)[1] = 1;
  // Layer 1 is Ink, the upper one.
  editor().doc().layers[1]->locked = true;
  // Without this the views would go on showing the layer as free and both cels as empty.
  frame->editing().rebuild();
  settle();

  clickAt(cell(base, 0));  // the cel becomes the range
  ASSERT_TRUE(timeline().state().celRange);
  const std::size_t before = steps();
  // The press lands inside the range, so the drag moves the cel rather than selecting. The target
  // layer is locked, so the document stays as it is and the status line gives the reason.
  drag(cell(base, 0), cell(ink, 1));
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(statusOf("statusLine"), "en:opError.layerLocked");

  // A copy from the locked layer to a free one lands.
  clickAt(cell(ink, 0));
  // Reading from a locked layer is allowed, since a copy leaves it unchanged.
  drag(cell(ink, 0), cell(base, 1), Qt::AltModifier);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(frame->editing().snapshot()->cels.find(base + ":" + frameId(1)));
}

// Both ops bypass the timeline and its buttons, the way an agent's edits do. A single settle()
// must be enough for columns, tag lane, tag button and counter to catch up.
TEST_F(TimelineFixture, AgentsEditsShowAtOnce) {
  start();
  frame->editing().runOp({{"op", "addFrame"}});
  frame->editing().runOp({{"op", "addTag"}, {"name", "run"}, {"fromFrameId", frameId(0)}, {"toFrameId", frameId(1)}});
  settle();
  EXPECT_EQ(grid().columns().size(), 2u);
  // The lane above the headers has height only while there is a tag to show.
  EXPECT_GT(grid().laneHeight(), 0);
  EXPECT_TRUE(button("en:timeline.tagListHint"));
  EXPECT_EQ(frame->findChild<QLabel*>("frameCounter")->text().right(2), "02");
}

// The bar's play and onion buttons drive the stage's one playback and view, not a
// clock of their own.
TEST_F(TimelineFixture, PlayAndOnionButtonsDriveTheStage) {
  // Starting on frame 0 leaves one frame to advance to, so a single clock step shows whether
  // playback runs.
  start();
  op({{"op", "addFrame"}, {"durationMs", 100}});
  click("en:timeline.firstFrame");
  click("en:timeline.play");
  EXPECT_TRUE(frame->view().playing);
  // The play button turns into the stop button while playing, so it is found under another name.
  ASSERT_TRUE(button("en:timeline.stop"));
  // Exactly the 100 ms of the first frame, enough for one step and no more.
  clock.advance(100);
  settle();
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(1));
  click("en:timeline.stop");
  EXPECT_FALSE(frame->view().playing);
  // A second is many frames long; a timer left running after the stop would have moved on.
  clock.advance(1000);
  settle();
  EXPECT_EQ(frame->editing().activeFrameId(), frameId(1));

  click("en:menu.view.onionSkin");
  EXPECT_TRUE(frame->view().showOnion);
  EXPECT_TRUE(button("en:menu.view.onionSkin")->isChecked());
}

// Painting has to cost as much as the view is large, not as the document is. With 64 frames and 64
// layers, the spans recorded by the last paint must cover only a part of the columns and rows.
TEST_F(TimelineFixture, TheGridPaintsOnlyWhatIsInView) {
  start();
  // 63 of each are added to the first frame and layer; settling once at the end keeps this quick.
  for (int i = 0; i < 63; ++i) {
    frame->editing().runOp({{"op", "addFrame"}});
    frame->editing().runOp({{"op", "addLayer"}});
  }
  settle();
  // The spans describe the last paint, so one is forced before reading them, and another after
  // scrolling.
  grid().repaint();
  const IndexSpan cols = grid().paintedColumns();
  const IndexSpan rows = grid().paintedRows();
  EXPECT_EQ(grid().columns().size(), 64u);
  EXPECT_EQ(grid().rows().size(), 64u);
  // Only the columns that fit the view, the two cut at its edges and the overscan.
  const int fitting = (grid().viewport()->width() - grid().nameWidth()) / kFrameColumnWidth + 2 + kGridOverscan;
  EXPECT_LE(cols.last - cols.first, fitting);
  EXPECT_LT(cols.last - cols.first, 64);
  EXPECT_LT(rows.last - rows.first, 20);
  grid().horizontalScrollBar()->setValue(grid().horizontalScrollBar()->maximum());
  grid().repaint();
  // The end of a span is exclusive: 64 means that column 63 was painted.
  EXPECT_EQ(grid().paintedColumns().last, 64);
}

// The regions a widget was painted with, merged.
struct PaintedRegion : QObject {
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    // Returning false passes the event on, so the widget paints as usual while being watched.
    return false;
  }
};

// A change to one cel's pixels repaints that cel (and its frame's preview); a change
// the whole grid shows repaints the grid.
TEST_F(TimelineFixture, AChangeRepaintsOnlyTheCellsItTouches) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}});
  auto draw = [this](int x) {
    return Json{{"op", "drawPixels"}, {"layerId", layerId(1)}, {"frameId", frameId(1)},
                {"pixels", {{{"x", x}, {"y", 1}, {"color", "#ff0000"}}}}, {"palette", "add"}};
  };
  // From here on the draws use a colour the palette already has, so they change one cel and
  // nothing else.
  op(draw(0));  // the colour joins the palette: every picture is drawn anew
  ASSERT_EQ(rowOf(layerId(1)), 0);  // the top row: in view in the small window
  struct Case {
    const char* what;
    Json op;
    bool wholeGrid;
  };
  const Case cases[] = {
      {"a pixel in one cel", draw(2), false},
      {"another pixel, the other frame's cel untouched", draw(3), false},
      {"a rename", {{"op", "renameLayer"}, {"layerId", layerId(0)}, {"name", "sky"}}, true},
      {"a frame's duration", {{"op", "setFrameDuration"}, {"frameId", frameId(0)}, {"durationMs", 250}}, true},
  };
  for (const Case& c : cases) {
    PaintedRegion log;
    // Installed for one case at a time. op() settles before it returns, so the repaint happens
    // while the filter is in place.
    viewport()->installEventFilter(&log);
    op(c.op);
    viewport()->removeEventFilter(&log);
    // A changed layer name or frame length must reach the whole viewport: the merged region has
    // its exact bounds and includes the centre.
    if (c.wholeGrid) {
      EXPECT_TRUE(log.painted.contains(viewport()->rect().center())) << c.what;
      EXPECT_EQ(log.painted.boundingRect(), viewport()->rect()) << c.what;
      continue;
    }
    const int column = columnOf(1);
    const QRect cel = grid().cellRect(rowOf(layerId(1)), column);
    // The preview cell of the same frame lies under the header row, which itself lies under the
    // tag lane.
    const QRect preview(grid().headerRect(column).left(), grid().laneHeight() + kFrameHeaderHeight,
                        kFrameColumnWidth, kPreviewRowHeight);
    EXPECT_TRUE(log.painted.contains(cel.center())) << c.what;
    // Taking the cel and the preview away from what was painted must leave nothing; one more
    // painted cell would remain here.
    EXPECT_TRUE((log.painted - QRegion(cel) - QRegion(preview)).isEmpty()) << c.what;
  }
}

// The corner's painted label follows a change of language at once.
TEST_F(TimelineFixture, TheCornerLabelRepaintsInTheNewLanguage) {
  start();
  // Inside the name column, half way down the header row. The label is painted and not a widget,
  // so the only sign of its update is a repaint at this point.
  const QPoint corner(10, grid().laneHeight() + kFrameHeaderHeight / 2);
  PaintedRegion log;
  viewport()->installEventFilter(&log);
  settings->setSetting("ui.language", "ja");
  settle();
  viewport()->removeEventFilter(&log);
  EXPECT_TRUE(log.painted.contains(corner));
}

// Counts the events that re-lay a widget out or tell assistive technology of a change.
struct ChurnCount : QObject {
  int events = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    // Setting a tooltip or style to the value it already has may still raise such events, so a
    // refresh has to compare before it sets.
    if (t == QEvent::LayoutRequest || t == QEvent::ToolTipChange || t == QEvent::StyleChange) ++events;
    return false;
  }
};

// The refresh after every change leaves the bar's buttons alone when nothing of them
// changed; a change that shows in the bar still shows.
TEST_F(TimelineFixture, ARefreshWithNothingNewReLaysNothingOutInTheBar) {
  start();
  op({{"op", "addFrame"}});
  QWidget* bar = frame->findChild<QWidget*>("timelineBar");
  ASSERT_TRUE(bar);
  ChurnCount count;
  bar->installEventFilter(&count);
  // The filter on the bar sees only the bar's own events, so its descendants are watched one by
  // one.
  for (QWidget* child : bar->findChildren<QWidget*>()) child->installEventFilter(&count);
  timeline().refresh();
  settle();
  // The refresh ran with the same document and state, so not a single event may come of it.
  EXPECT_EQ(count.events, 0);
  // The other half: skipping needless updates must not skip the ones that matter, such as play
  // turning into stop and back.
  click("en:timeline.play");
  EXPECT_TRUE(button("en:timeline.stop"));
  click("en:timeline.stop");
  EXPECT_TRUE(button("en:timeline.play"));
}

// The button stays down while the grid scrolls under a pointer at rest, and the range has to grow
// with it. The gesture is sent event by event, as drag() would release too early.
TEST_F(TimelineFixture, ARangeGestureNearTheEdgeScrollsTheGrid) {
  start();
  // More frames than the widest window shows.
  for (int i = 0; i < 80; ++i) frame->editing().runOp({{"op", "addFrame"}});
  settle();
  const std::string layer = layerId(0);
  const QPoint from = cell(layer, 0);
  mouse(QEvent::MouseButtonPress, from);
  // A small move first, so the range gesture is under way before the pointer gets to the edge.
  mouse(QEvent::MouseMove, from + QPoint(10, 0));
  // 4 px from the right side, inside the strip where the grid scrolls by itself.
  const QPoint edge(viewport()->width() - 4, from.y());
  mouse(QEvent::MouseMove, edge);
  // The grid scrolls on its own timer, as fast as the machine lets it: wait until the
  // column under the pointer is past frame 20 (or give up after five seconds).
  for (int i = 0; i < 300 && grid().horizontalScrollBar()->value() < 21 * kFrameColumnWidth; ++i) QTest::qWait(16);
  EXPECT_GE(grid().horizontalScrollBar()->value(), 21 * kFrameColumnWidth);
  mouse(QEvent::MouseButtonRelease, edge);
  settle();
  ASSERT_TRUE(timeline().state().celRange);
  // The pointer rests near the right edge, so the range ends beyond the first column in view,
  // which is 21 or later.
  EXPECT_GT(timeline().state().celRange->end, 20);
}

// A layer selection left from before (Group Layers leaves the group and its child) does not
// outlive choosing a cel of another layer: that layer alone is selected and active.
TEST_F(TimelineFixture, ChoosingACelMakesItsLayerTheLayerSelection) {
  start();
  op({{"op", "addLayer"}, {"name", "B"}});
  op({{"op", "addLayer"}, {"name", "C"}});
  const std::string a = layerId(0), b = layerId(1), c = layerId(2);
  // Both upper layers are selected and the click goes to the third, which is not among them.
  frame->editing().setSelectedLayerIds({b, c});
  settle();
  clickAt(cell(a, 0));
  EXPECT_EQ(frame->editing().activeLayerId(), a);
  EXPECT_EQ(frame->editing().selectedLayerIds(), std::vector<std::string>{a});
}

// Each field of the bar is read by its object name. No pointer is over the canvas, so the position
// shows dashes.
TEST_F(TimelineFixture, TheStatusBarShowsToolSizeWrapAndColour) {
  start();
  frame->editing().toggleTileMode();
  settle();
  EXPECT_EQ(statusOf("statusTool"), "Pencil");
  EXPECT_EQ(statusOf("statusPos"), "pos —, —");
  EXPECT_EQ(statusOf("statusSize"), "32×32");
  EXPECT_EQ(statusOf("statusTile"), "tile x+y");
  // Set in small letters and shown in capitals.
  frame->editing().setCurrentColor("#a0b1c2");
  settle();
  EXPECT_EQ(statusOf("statusColor"), "#A0B1C2");
}

// The line follows the session that is running: a frame's order first, then a canvas resize.
// Ending either one, by call or by its button, must take its hint away, which is why the tests
// check for the hint before, during and after.
TEST_F(TimelineFixture, TheStatusLineHintsAtTheRunningSession) {
  start();
  op({{"op", "addFrame"}});
  SessionBars& bars = *frame->sessionBars();
  EXPECT_NE(statusOf("statusLine"), "en:hint.frameOrder");
  runMenuEntry(header(columnOf(1)), "en:timeline.frameOrderStart");
  EXPECT_EQ(statusOf("statusLine"), "en:hint.frameOrder");
  cancelFrameOrder(bars.frameOrder());
  settle();
  EXPECT_NE(statusOf("statusLine"), "en:hint.frameOrder");
  bars.beginCanvasResize();
  settle();
  EXPECT_EQ(statusOf("statusLine"), "en:hint.resize");
  auto* cancel = named<QAbstractButton>(bars.resizeBar(), "en:dialog.common.cancel");
  ASSERT_TRUE(cancel);
  QTest::mouseClick(cancel, Qt::LeftButton);
  settle();
  EXPECT_NE(statusOf("statusLine"), "en:hint.resize");
}

// The import finds out by how much a picture was enlarged and offers to undo that. The picture is
// built so that the answer is known: blocks of 10 by 10 equal pixels, so 320 by 320 goes down to
// 32 by 32.
TEST_F(TimelineFixture, AnImportedPictureOpensTheDialogAtItsUpscaleAndLandsOnANewLayer) {
  start();
  std::vector<std::uint8_t> rgba(320 * 320 * 4);
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 320 + x) * 4;
      // Blocks alternate between red 0 and 200: x = 15, y = 0 lies in block 1 and gets 200, while
      // x = 15, y = 15 adds up to 2 and gets 0. Neighbouring blocks differ, so the block size can
      // be read off the edges.
      rgba[at] = static_cast<std::uint8_t>(((x / 10 + y / 10) % 2) * 200);
      rgba[at + 1] = 40;
      rgba[at + 2] = 90;
      rgba[at + 3] = 255;
    }
  const auto png = encodePng(rgba, 320, 320);
  ASSERT_TRUE(png);
  beginImageImport(frame->io(), *png, path("art.png"));
  settle();
  // The scale that was found is preselected, without the user choosing it.
  auto* tenth = named<QRadioButton>(frame.get(), "1/10");
  ASSERT_TRUE(tenth);
  EXPECT_TRUE(tenth->isChecked());
  EXPECT_TRUE(named<QRadioButton>(frame.get(), "en:dialog.import.intentEdit")->isChecked());
  EXPECT_EQ(named<QRadioButton>(frame.get(), "en:dialog.import.intentEdit")->parentWidget()->accessibleName(),
            "en:dialog.import.intent");
  EXPECT_NE(frame->findChild<QLabel*>("importSizeLine")->text().toStdString().find("→ 32 × 32"), std::string::npos);
  const std::size_t layers = doc().layers.size();
  const std::size_t before = steps();
  click("en:dialog.import.confirm");
  // The new layer and its pixels arrive together in one undo step.
  EXPECT_EQ(doc().layers.size(), layers + 1);
  EXPECT_EQ(steps(), before + 1);
  // A pending import left behind would keep the dialog alive, so confirming has to clear it.
  EXPECT_FALSE(frame->io().pendingImport);
}

// A small document is turned into PSD bytes and read back, so the test needs no file. Its 8 by 6
// canvas differs from the starting document's, which shows that the size checked at the end
// belongs to the new tab.
TEST_F(TimelineFixture, APsdOpensItsDialogAndImportsAsANewTab) {
  start();
  Document source = createDocument(8, 6);
  (*ensureCel(source, source.layers.front()->id, source.frames.front()->id)->pixels)[0] = 1;
  const auto psd = encodePsd(source);
  ASSERT_TRUE(psd);
  frame->flows().ctx.openPsdImport(*psd, "sky");
  settle();
  EXPECT_TRUE(named<QRadioButton>(frame.get(), "en:dialog.psd.modeLayers")->isChecked());
  click("en:dialog.psd.confirm");
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "sky"}));
  // doc() follows the active tab, so this also shows that the new tab came to the front.
  EXPECT_EQ(doc().width, 8);
  EXPECT_EQ(doc().height, 6);
}

// Reading and building a PSD run off the interface thread behind a busy bar: Cancel
// closes it at once and the import's end then opens nothing.
TEST_F(TimelineFixture, APsdIsReadAndBuiltAsideAndCancelDropsIt) {
  start();
  Document source = createDocument(8, 6);
  const auto psd = encodePsd(source);
  ASSERT_TRUE(psd);
  // Work meant for another thread is kept back until runHeldAside(), which lets the test look at
  // the window while it is still waiting.
  shell.holdAside = true;
  frame->flows().ctx.openPsdImport(*psd, "sky");
  settle();
  EXPECT_TRUE(named<QProgressBar>(frame.get(), "en:dialog.psd.reading"));
  EXPECT_FALSE(named<QRadioButton>(frame.get(), "en:dialog.psd.modeLayers"));  // not read yet
  shell.runHeldAside();
  settle();
  EXPECT_FALSE(named<QProgressBar>(frame.get(), "en:dialog.psd.reading"));
  click("en:dialog.psd.confirm");
  EXPECT_TRUE(named<QProgressBar>(frame.get(), "en:dialog.psd.importing"));
  // Cancelled while the building is held back: the bar goes at once, without waiting for the work.
  click("en:dialog.common.cancel");
  EXPECT_FALSE(named<QProgressBar>(frame.get(), "en:dialog.psd.importing"));
  // The work still runs to its end after the cancel, and its result has to be dropped: no second
  // tab.
  shell.runHeldAside();
  settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1"}));

  // The same path without a cancel. Holding is still on, so both stages, reading and building,
  // have to be released in turn.
  frame->flows().ctx.openPsdImport(*psd, "sky");
  shell.runHeldAside();
  settle();
  click("en:dialog.psd.confirm");
  shell.runHeldAside();
  settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "sky"}));
}

// A blank width is refused by keeping the dialog open, while a number that is too large is
// accepted and brought down to the limit.
TEST_F(TimelineFixture, CanvasSizeKeepsItsLimitsAndAnchorsTheArt) {
  start();
  frame->menuActions().run("onCanvasSize");
  settle();
  auto* width = named<QLineEdit>(frame.get(), "en:dialog.canvasSize.width");
  ASSERT_TRUE(width);
  width->clear();
  click("en:dialog.common.apply");  // a blank field keeps the dialog open
  EXPECT_TRUE(named<QLineEdit>(frame.get(), "en:dialog.canvasSize.width"));
  QTest::keyClicks(width, "250");
  click("en:dialog.canvasSize.anchor.c");
  const std::size_t before = steps();
  click("en:dialog.common.apply");
  // 250 was typed; the canvas stops at 200.
  EXPECT_EQ(doc().width, 200);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_FALSE(named<QLineEdit>(frame.get(), "en:dialog.canvasSize.width"));
}

// The field tells three states apart: a size that is too small blocks the apply button, an empty
// field is valid and removes the setting, and digits are the only characters it keeps.
TEST_F(TimelineFixture, DocumentSettingsRefuseASmallBaseSizeAndClearingItUnsetsIt) {
  start();
  op({{"op", "setDocMeta"}, {"meta", {{"baseSize", 16}}}});
  frame->menuActions().run("onDocSettings");
  settle();
  auto* base = named<QLineEdit>(frame.get(), "en:doc.baseSize");
  ASSERT_TRUE(base);
  base->selectAll();
  QTest::keyClicks(base, "3");
  EXPECT_FALSE(button("en:dialog.common.apply")->isEnabled());
  base->clear();
  // Pasted text takes another way into the field than keys do: "2x4px" must lose its letters and
  // leave 24.
  QApplication::clipboard()->setText("2x4px");
  base->paste();
  EXPECT_EQ(base->text(), "24") << "a paste keeps its digits";
  base->clear();
  // Empty again, so the 24 is gone too and applying will unset the size of 16 set at the start.
  EXPECT_TRUE(button("en:dialog.common.apply")->isEnabled());
  click("en:doc.role.tile");
  click("en:dialog.common.apply");
  EXPECT_EQ(doc().meta.baseSize, std::nullopt);
  EXPECT_EQ(doc().meta.role, "tile");
  EXPECT_EQ(doc().tile, "both");  // a tile role turns wrap on
}

// An action that finds no pixels to work on must say so and leave the undo stack alone, rather
// than add an empty step. The refusal count grows by one for each attempt.
TEST_F(TimelineFixture, ClearingOrFlippingEmptyCelsIsARefusal) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  const int refusals = frame->refusalCount();
  timeline().clearRange({{base}, 0, 1});
  settle();
  // With a single layer the message names it; with more it gives their number, as the next check
  // shows.
  EXPECT_EQ(statusOf("statusLine"), "en:notice.clearCelsNothing(" + doc().layers[0]->name + ")");
  EXPECT_EQ(frame->refusalCount(), refusals + 1);
  timeline().clearRange({{base, ink}, 0, 1});
  settle();
  EXPECT_EQ(statusOf("statusLine"), "en:notice.clearCelsNothingLayers(2)");
  EXPECT_EQ(frame->refusalCount(), refusals + 2);
  timeline().flipRange({{base}, 0, 0}, false);
  settle();
  EXPECT_EQ(statusOf("statusLine"), "en:notice.flipNothing");
  EXPECT_EQ(frame->refusalCount(), refusals + 3);

  // Cels with pixels clear without a word, as one step.
  (*ensureCel(editor().doc(), base, frameId(1))->pixels)[0] = 1;
  // The pixel was written straight into the document, so the snapshot has to be built again before
  // the timeline can see it.
  frame->editing().rebuild();
  settle();
  const std::size_t before = steps();
  // Frame 0 is still empty in this range. One cel with pixels is enough for the clear to go
  // through.
  timeline().clearRange({{base}, 0, 1});
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(frame->refusalCount(), refusals + 3);
}

// A range's tween entries start their session, end the others, switch to the pose's
// tool and prompt for what comes next; an empty first cel starts nothing and says so.
TEST_F(TimelineFixture, TheTweenEntriesPromptForWhatComesNext) {
  start();
  // Six frames in all, room for two ranges of three: 0 to 2 and 3 to 5.
  for (int i = 0; i < 5; ++i) op({{"op", "addFrame"}});
  const std::string layer = layerId(0);
  const auto shown = [this] { return frame->notices().current() ? frame->notices().current()->text : std::string(); };
  // Selects three cels from the given first one and opens the menu on the middle cel, which is
  // certain to lie inside the range.
  const auto fromRange = [&](int first, const std::string& entry) {
    timeline().setCelRange(std::nullopt);  // a drag inside a range would move its cels
    drag(cell(layer, first), cell(layer, first + 2));
    runMenuEntry(cell(layer, first + 1), entry);
  };
  const TweenSessions& sessions = frame->editing().tweenSessions();
  // No cel has pixels yet, so both entries must refuse: a path or a wave needs a first cel to
  // start from.
  for (const char* entry : {"en:timeline.pathAnimate", "en:timeline.waveAnimate"}) {
    fromRange(0, entry);
    EXPECT_EQ(shown(), "en:notice.pathEmptyStart") << entry;
    EXPECT_FALSE(sessions.pathSession || sessions.waveSession) << entry;
  }
  // Pixels go only into cels 0 and 3, the first ones of the two ranges used below.
  for (int f : {0, 3})
    op({{"op", "drawPixels"}, {"layerId", layer}, {"frameId", frameId(f)}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});

  struct Case {
    const char* entry;
    const char* notice;
    const char* session;  // path, wave or pose
    ToolId tool;
  };
  // The order of the cases matters. The first leaves the mesh tool on, and the path and wave cases
  // expect to find it unchanged. Every case also starts while the session of the one before is
  // still open.
  const Case cases[] = {
      {"en:timeline.keyframeMesh", "en:notice.tweenPosePrompt", "pose", ToolId::Mesh},
      {"en:timeline.pathAnimate", "en:notice.pathPrompt", "path", ToolId::Mesh},  // the tool stays
      {"en:timeline.waveAnimate", "en:notice.wavePrompt", "wave", ToolId::Mesh},
      {"en:timeline.keyframePuppet", "en:notice.tweenPosePrompt", "pose", ToolId::Puppet},
      {"en:timeline.keyframeFree", "en:notice.tweenPosePrompt", "pose", ToolId::Transform},
  };
  for (const Case& c : cases) {
    fromRange(0, c.entry);
    EXPECT_EQ(shown(), c.notice) << c.entry;
    // Exactly one of the three may be open, so these checks also prove that the entry ended the
    // session before it.
    EXPECT_EQ(sessions.pathSession.has_value(), std::string(c.session) == "path") << c.entry;
    EXPECT_EQ(sessions.waveSession.has_value(), std::string(c.session) == "wave") << c.entry;
    EXPECT_EQ(frame->editing().transform().has_value(), std::string(c.session) == "pose") << c.entry;
    EXPECT_EQ(frame->editing().currentTool(), c.tool) << c.entry;
  }

  // Opening made tweens again: a wave prompts, a pose goes back to its tool.
  cancelTransform(frame->editing().warpActions());
  settle();
  fromRange(0, "en:timeline.waveAnimate");
  // This leaves a wave tween on frames 0 to 2; the pose committed next leaves one on 3 to 5.
  ASSERT_TRUE(applyWaveSession(frame->editing().tweenSessions()));
  fromRange(3, "en:timeline.keyframeFree");
  const auto posed = commitTransform(frame->editing().warpActions());
  ASSERT_TRUE(posed) << posed.error();
  // Another tool is chosen here, so the transform tool found at the end can only come from opening
  // the tween.
  frame->editing().setCurrentTool(ToolId::Pen);
  settle();
  ASSERT_EQ(doc().tweens.size(), 2u);
  runMenuEntry(cell(layer, 1), "en:timeline.tweenEdit");
  EXPECT_EQ(shown(), "en:notice.wavePrompt");
  // A tween id in the session marks it as editing a tween that exists, not as making a new one.
  EXPECT_TRUE(sessions.waveSession && sessions.waveSession->tweenId);
  // Frame 4 belongs to the pose's tween, while frame 1 above belongs to the wave's.
  runMenuEntry(cell(layer, 4), "en:timeline.tweenEdit");
  EXPECT_FALSE(sessions.waveSession);  // opening another tween ends the wave
  EXPECT_TRUE(frame->editing().transform() && frame->editing().transform()->tweenId);
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Transform);
}

// Icons are looked up by name at run time, so a misspelt name or a picture left out of the package
// would build without complaint and show as a blank button. The names come from the struct the
// bar's defaults live in, and each must yield a picture.
TEST(TimelineBar, EveryButtonIconIsPackaged) {
  static const config::AssetProvider provider(config::embeddedAssetTable());
  const IconSource icons = svgIconSource([](std::string_view key) { return provider.get(key); });
  const TransportIcons names;
  for (std::string_view name : {names.first, names.prev, names.play, names.stop, names.next, names.last,
                                names.duplicate, names.add, names.collapse, names.expand})
    EXPECT_FALSE(icons(name, {}).isNull()) << name;
}

// A frame may stack the layers in its own way. The grid then puts a gap column before it, where
// the order changes, and one row can show different layers in different columns.
TEST_F(TimelineFixture, AFramesOwnLayerOrderShowsAnOrderGapAndItsOwnRows) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  timeline().selectFrame(0);
  settle();
  EXPECT_FALSE(grid().frameRows());  // no orders: no gaps
  EXPECT_EQ(grid().columns().size(), 3u);
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  // Orders are listed from the bottom up, so this one puts the base layer on top, the reverse of
  // the document's.
  op({{"op", "setFrameLayerOrder"}, {"frameId", frameId(2)}, {"order", {ink, base}}});
  ASSERT_TRUE(grid().frameRows());
  ASSERT_EQ(grid().columns().size(), 4u);
  EXPECT_TRUE(grid().columns()[2].orderGap);
  // Three frames and one gap make four columns; the gap takes column 2 and pushes frame 2 to
  // column 3.
  EXPECT_EQ(columnOf(2), 3);
  // Frame 2's cells show its own stacking in the same rows.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{ink, base}));
  // cellLayerId takes the row and the frame's index, not its column. Row 0 shows the base layer in
  // frame 2 and still Ink in frame 1.
  EXPECT_EQ(grid().cellLayerId(0, 2), base);
  EXPECT_EQ(grid().cellLayerId(0, 1), ink);
  // Its header menu clears the order again, as one step.
  const std::size_t before = steps();
  runMenuEntry(header(columnOf(2)), "en:timeline.frameOrderClear");
  EXPECT_FALSE(doc().frames[2]->layerOrder);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_FALSE(grid().frameRows());
}

// The timeline keeps no draft of its own. It asks the hooks for one, tells them to begin, and
// reports each drop. Here the test plays the other side with a local draft and a list of drops, so
// what the grid sent can be checked apart from what became of it.
TEST_F(TimelineFixture, TheFrameOrderEditorDragsRowsOfItsFramesWithinTheDraftOnly) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  op({{"op", "addLayer"}, {"name", "Top"}});
  const std::vector<std::string> layers = {layerId(0), layerId(1), layerId(2)};
  std::optional<FrameOrderDraft> draft;
  EditingState& editing = frame->editing();
  TimelineView::FrameOrderHooks hooks;
  hooks.draft = [&]() -> const FrameOrderDraft* { return draft ? &*draft : nullptr; };
  // The preview is what the grid draws; without it the draft would exist and the rows would not
  // move.
  hooks.begin = [&](const std::string& id) {
    draft = beginFrameOrder("tab", doc(), id);
    editing.setFrameOrderPreview(frameOrderPreview(*draft));
  };
  std::vector<std::pair<std::string, int>> drags;
  // A drop is noted even if the draft refuses it, so the list counts what the grid asked for.
  hooks.drag = [&](const std::string& id, int to) {
    drags.emplace_back(id, to);
    if (!dragFrameOrder(*draft, doc(), id, to)) return false;
    editing.setFrameOrderPreview(frameOrderPreview(*draft));
    return true;
  };
  // Set before the menu is used, since the entry for starting an order works through these hooks.
  timeline().setFrameOrderHooks(hooks);
  timeline().selectFrame(1);
  settle();
  runMenuEntry(header(columnOf(1)), "en:timeline.frameOrderStart");
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->frameId, frameId(1));
  // A gap stands before the edited frame.
  ASSERT_TRUE(grid().columns()[1].orderGap);
  const std::size_t before = steps();

  // The top row dragged to the bottom in frame 2's cells (governed by frame 1's order).
  vdrag(cellAt(0, 2), cellAt(2, 2));
  ASSERT_EQ(drags.size(), 1u);
  // Positions count from the bottom, rows from the top: dropped on row 2, the lowest, the layer
  // asks for position 0.
  EXPECT_EQ(drags[0], (std::pair<std::string, int>{layers[2], 0}));
  EXPECT_EQ(rowIds(), (std::vector<std::string>{layers[1], layers[0], layers[2]}));
  // Frame 0 keeps the document's stacking, which now differs.
  EXPECT_EQ(grid().cellLayerId(0, 0), layers[2]);
  // Up to here only the draft has changed: neither an undo step nor an order in the document.
  EXPECT_EQ(steps(), before);
  EXPECT_FALSE(doc().frames[1]->layerOrder);

  // Frame 0 is not governed by the edited order: its cells drag nothing, and start no range.
  vdrag(cellAt(0, 0), cellAt(2, 0));
  EXPECT_EQ(drags.size(), 1u);
  EXPECT_FALSE(timeline().state().celRange);

  // The name column reorders only: a drop in the middle of a row does not nest or copy.
  vdrag(grid().nameRect(2).center(), grid().nameRect(0).center());
  ASSERT_EQ(drags.size(), 2u);
  // Dropped on row 0, which is position 2 of three layers counted from the bottom.
  EXPECT_EQ(drags[1], (std::pair<std::string, int>{layers[2], 2}));
  EXPECT_EQ(rowIds(), (std::vector<std::string>{layers[2], layers[1], layers[0]}));
  EXPECT_EQ(doc().layers.size(), 3u);
  EXPECT_EQ(steps(), before);
}

// Outside an order draft a drag in the name column works on the document. Where in the target row
// the pointer lets go matters: the lower part means below that layer, the upper part above it.
TEST_F(TimelineFixture, RowsDraggedInTheNameColumnMoveOrCopyTheLayer) {
  start();
  op({{"op", "addLayer"}, {"name", "Ink"}});
  op({{"op", "addLayer"}, {"name", "Top"}});
  const std::vector<std::string> layers = {layerId(0), layerId(1), layerId(2)};
  const std::size_t before = steps();
  // Top dropped on the lower half of the bottom row lands below it.
  const QRect bottom = grid().nameRect(2);
  vdrag(grid().nameRect(0).center(), QPoint(bottom.center().x(), bottom.bottom() - 4));
  // Rows read from the top: Top, Ink, base became Ink, base, Top.
  EXPECT_EQ(rowIds(), (std::vector<std::string>{layers[1], layers[0], layers[2]}));
  EXPECT_EQ(steps(), before + 1);
  // With Alt the layer stays and a copy lands.
  mouse(QEvent::MouseButtonPress, grid().nameRect(0).center(), Qt::AltModifier);
  // Sent one by one, as vdrag() takes no modifiers and Alt has to be held throughout.
  mouse(QEvent::MouseMove, grid().nameRect(1).center(), Qt::AltModifier);
  mouse(QEvent::MouseMove, QPoint(bottom.center().x(), grid().nameRect(2).top() + 4), Qt::AltModifier);
  mouse(QEvent::MouseButtonRelease, QPoint(bottom.center().x(), grid().nameRect(2).top() + 4), Qt::AltModifier);
  settle();
  EXPECT_EQ(doc().layers.size(), 4u);
  EXPECT_EQ(steps(), before + 2);
}

// A placement's band has three places to take hold of: its picture moves the whole range, and the
// grips at either end move that end alone. Each drag is one undo step, and none may turn into a
// range selection.
TEST_F(TimelineFixture, APartBandMovesWholeByItsPictureAndResizesByItsGrips) {
  start();
  for (int i = 0; i < 4; ++i) op({{"op", "addFrame"}});
  frame->editing().runOp({{"op", "drawPixels"}, {"layerId", layerId(0)}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
  const auto placed = makePart(frame->editing(), {layerId(0)}, "walk");
  ASSERT_TRUE(placed) << placed.error();
  settle();
  const std::string layer = *placed;
  // Frames 1 and 2 only, which leaves room to move the band both ways.
  op({{"op", "setPlacement"}, {"layerId", layer}, {"fromFrameId", frameId(1)}, {"toFrameId", frameId(2)}});
  auto range = [&] {
    for (const auto& l : doc().layers)
      if (l->id == layer && l->placement) {
        return std::pair{frameIndexIn(doc().frames, l->placement->fromFrameId),
                         frameIndexIn(doc().frames, l->placement->toFrameId)};
      }
    // -1 twice when the layer is gone or no longer a placement, which no expectation below
    // accepts.
    return std::pair{-1, -1};
  };
  ASSERT_EQ(range(), (std::pair{1, 2}));
  const int row = rowOf(layer);
  const std::size_t before = steps();
  // The picture in the band's first cell moves it whole: two frames on, then stopped at the end.
  const QRect first = grid().cellRect(row, columnOf(1));
  // The offset of 14 and 12 px from the cell's corner lands on the picture, clear of the grip at
  // the left edge. The drag covers three columns, but a band of two frames can start at 3 at the
  // latest.
  drag(first.topLeft() + QPoint(14, 12), grid().cellRect(row, columnOf(4)).topLeft() + QPoint(14, 12));
  EXPECT_EQ(range(), (std::pair{3, 4}));
  EXPECT_EQ(steps(), before + 1);
  // The grip at its first frame moves the start only, never past the end.
  const QRect start = grid().cellRect(row, columnOf(3));
  // 2 px inside the left edge is the start's grip. The end stays at 4 while the start goes from 3
  // to 0.
  drag(QPoint(start.left() + 2, start.center().y()), grid().cellRect(row, columnOf(0)).center());
  EXPECT_EQ(range(), (std::pair{0, 4}));
  EXPECT_EQ(steps(), before + 2);
  const QRect end = grid().cellRect(row, columnOf(4));
  drag(QPoint(end.right() - 2, end.center().y()), grid().cellRect(row, columnOf(0)).center());
  // The end was dragged to the first frame and stops on the start, so a band keeps at least one
  // frame.
  EXPECT_EQ(range(), (std::pair{0, 0}));
  EXPECT_FALSE(timeline().state().celRange);
}

// The dialog offers a picture as a reference instead of a layer. Then the document must stay as it
// was, with no new layer and no undo step, and a floating window must hold the picture.
TEST_F(TimelineFixture, APictureImportedAsAReferenceOpensItsWindowAndLeavesTheDocument) {
  start();
  // Every byte is 255: a plain white, opaque picture is all this needs.
  std::vector<std::uint8_t> rgba(64 * 48 * 4, 255);
  const auto png = encodePng(rgba, 64, 48);
  ASSERT_TRUE(png);
  beginImageImport(frame->io(), *png, path("rough.png"));
  settle();
  auto* reference = named<QRadioButton>(frame.get(), "en:dialog.import.intentRef");
  ASSERT_TRUE(reference);
  reference->click();
  settle();
  const std::size_t layers = doc().layers.size();
  const std::size_t before = steps();
  click("en:dialog.import.confirm");
  EXPECT_EQ(doc().layers.size(), layers);
  EXPECT_EQ(steps(), before);
  EXPECT_FALSE(frame->io().pendingImport);
  int windows = 0;
  for (QWidget* w : frame->findChildren<QWidget*>())
    if (w->accessibleName().startsWith("en:float.refWindowAria(") && w->isVisible()) ++windows;
  EXPECT_EQ(windows, 1);
}

// Both splitters are dragged to a wanted size and then past their limits. The heights are reckoned
// from the window's foot and the widths from its right side, as that is where the timeline and the
// side column sit.
TEST_F(TimelineFixture, TheWorkAreaSplittersSizeTheTimelineAndTheSideColumnWithinLimits) {
  start();
  // Presses the handle, moves the pointer to the window point, releases.
  auto dragHandle = [&](QWidget* handle, QPoint windowPoint) {
    // The target is given in window coordinates and mapped to the handle just before use, because
    // the handle moves with every drag.
    const QPoint local = handle->mapFrom(handle->window(), windowPoint);
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(handle->mapToGlobal(local)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, local);
    settle();
  };
  frame->resize(1000, 900);
  settle();
  QWidget* handle = timeline().heightHandle();
  ASSERT_TRUE(handle && handle->isVisible());
  const int height = frame->window()->height();
  const int stageTop = frame->findChild<QWidget*>("stage")->mapTo(frame->window(), QPoint(0, 0)).y();
  // No height is stored until the user drags, so the timeline sizes itself; the double-click
  // further down brings that state back.
  EXPECT_FALSE(timeline().timelineHeight());
  // The timeline's foot lies 30 px above the window's, so a pointer at height - 230 asks for 200.
  dragHandle(handle, QPoint(10, height - 30 - 200));
  EXPECT_EQ(timeline().timelineHeight(), 200);
  EXPECT_EQ(timeline().height(), 200);
  // This asks for 10 px and gets the least height, 110.
  dragHandle(handle, QPoint(10, height - 40));  // near the foot: never below 110
  EXPECT_EQ(timeline().timelineHeight(), 110);
  dragHandle(handle, QPoint(10, 0));  // the work area keeps 120 px, and what its panels need
  ASSERT_TRUE(timeline().timelineHeight());
  // The most it may take is what lies between the stage's top and the timeline's foot, less the
  // 120 px kept for the work area.
  EXPECT_LE(*timeline().timelineHeight(), height - 30 - stageTop - 120);
  EXPECT_GT(*timeline().timelineHeight(), 200);
  // The limit has to hold inside the window as it is; too large a height would push the window
  // itself larger.
  EXPECT_EQ(frame->window()->height(), height) << "the window had to grow";
  QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->rect().center());
  settle();
  EXPECT_FALSE(timeline().timelineHeight());
  click("en:timeline.collapse");
  EXPECT_FALSE(handle->isVisible());  // no splitter while collapsed

  QWidget* side = frame->findChild<QWidget*>("panelColumn");
  QWidget* sideHandle = frame->findChild<QWidget*>("sidePanelResizer");
  ASSERT_TRUE(side && sideHandle);
  EXPECT_EQ(side->width(), 248);
  const int width = frame->window()->width();
  // The column's width is the window's less the pointer's x. 300 is taken as asked, 20 is raised
  // to 200, and the full 1000 is cut to 640.
  const std::pair<int, int> drags[] = {{width - 300, 300}, {width - 20, 200}, {0, 640}};
  for (const auto& [x, want] : drags) {
    dragHandle(sideHandle, QPoint(x, 200));
    EXPECT_EQ(side->width(), want) << x;
  }
}

// The same gesture as in the test with hooks, now with the window's own session behind it.
// Dragging changes only the draft, and applying writes the frame's order into the document as one
// step.
TEST_F(TimelineFixture, TheFramesOrderEditorStartsFromTheHeaderMenuAndAppliesAsOneStep) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Top"}});
  const std::vector<std::string> layers = {layerId(0), layerId(1)};
  timeline().selectFrame(1);
  settle();
  runMenuEntry(header(columnOf(1)), "en:timeline.frameOrderStart");
  SessionBars& bars = *frame->sessionBars();
  ASSERT_TRUE(bars.frameOrderEditing());
  ASSERT_TRUE(grid().columns()[1].orderGap);
  const std::size_t before = steps();
  // Both cells belong to the edited frame; cellAt() steps over the gap column that the draft put
  // before it.
  vdrag(cellAt(0, 1), cellAt(1, 1));  // the top row under the other
  EXPECT_EQ(rowIds(), (std::vector<std::string>{layers[0], layers[1]}));
  EXPECT_EQ(steps(), before);
  applyFrameOrder(bars.frameOrder());
  settle();
  ASSERT_TRUE(doc().frames[1]->layerOrder);
  // Rows read base over Top, and the stored order lists the same from the bottom: Top first, then
  // base.
  EXPECT_EQ(*doc().frames[1]->layerOrder, (std::vector<std::string>{layers[1], layers[0]}));
  EXPECT_FALSE(doc().frames[0]->layerOrder);
  EXPECT_EQ(steps(), before + 1);
}

// The entry works on the range if the clicked cel lies in it, and otherwise on that cel alone. The
// question in the dialog carries the numbers of layers and frames, which shows what was taken
// before anything is made.
TEST_F(TimelineFixture, MakeSymbolFromTheCelMenuTakesTheRangesLayersAndFrames) {
  start();
  for (int i = 0; i < 3; ++i) op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  // Both layers have pixels in frame 1, so the symbol made from the range is not empty.
  for (const std::string& layer : {base, ink})
    frame->editing().runOp({{"op", "drawPixels"}, {"layerId", layer}, {"frameId", frameId(1)},
                            {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
  auto dialogBody = [&] {
    // The body is found by the start of its key; an empty string means that no such dialog is
    // showing.
    for (QLabel* label : frame->findChildren<QLabel*>())
      if (label->isVisible() && label->text().startsWith("en:part.makeBody")) return label->text().toStdString();
    return std::string();
  };
  // A cel outside any range: that cel's layer and frame alone.
  runMenuEntry(cellAt(rowOf(ink), 3), "en:menu.makePart");
  EXPECT_EQ(dialogBody(), "en:part.makeBody(1,1)");
  click("en:dialog.common.cancel");
  EXPECT_TRUE(doc().clips.empty());

  timeline().setCelRange(GridCelRange{{base, ink}, 1, 2});
  settle();
  const std::size_t before = steps();
  runMenuEntry(cellAt(rowOf(base), 2), "en:menu.makePart");
  // Two layers and two frames, though the menu was opened on a single cel of the range.
  EXPECT_EQ(dialogBody(), "en:part.makeBody(2,2)");
  click("en:part.makeConfirm");
  EXPECT_EQ(steps(), before + 1) << statusOf("statusLine");
  ASSERT_EQ(doc().clips.size(), 1u);
  EXPECT_EQ(doc().clips[0]->frames.size(), 2u);
  const LayerP placed = findLayer(doc(), frame->editing().activeLayerId());
  ASSERT_TRUE(placed && placed->placement);
  // The placement that replaces the layers is active and points at the new clip, over the same
  // frames the range had.
  EXPECT_EQ(placed->placement->clipId, doc().clips[0]->id);
  EXPECT_EQ(placed->placement->fromFrameId, frameId(1));
  EXPECT_EQ(placed->placement->toFrameId, frameId(2));
}

// The label and the timing mark are painted, so they are read from the list the paint leaves
// behind. The label depends on the room beside the picture, and the mark on how many frames last
// another time than the part's own.
TEST_F(TimelineFixture, APartBandIsLabelledWhenWideAndWarnsWhileItsTimingDiffers) {
  start();
  for (int i = 0; i < 4; ++i) op({{"op", "addFrame"}});
  frame->editing().runOp({{"op", "drawPixels"}, {"layerId", layerId(0)}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
  const auto placed = makePart(frame->editing(), {layerId(0)}, "walk");
  ASSERT_TRUE(placed) << placed.error();
  settle();
  const std::string layer = *placed;
  auto markOf = [&]() -> std::optional<TimelineGrid::BandMark> {
    // The list is filled while painting, so it has to be painted anew before each look.
    grid().viewport()->repaint();
    for (const auto& mark : grid().bandMarks())
      if (mark.layerId == layer) return mark;
    return std::nullopt;
  };
  auto mark = markOf();
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->label) << "five frames reach well past the picture";
  EXPECT_EQ(mark->mismatch, 0);
  // A true hover, with no button held. The tooltip is set while the move is handled, so it can be
  // read straight after.
  auto hover = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport()->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    return viewport()->toolTip().toStdString();
  };
  EXPECT_FALSE(hover(mark->cell.center()).starts_with("en:timeline.placementMismatchHint"));

  op({{"op", "setFrameDuration"}, {"frameId", frameId(2)}, {"durationMs", 250}});
  mark = markOf();
  ASSERT_TRUE(mark);
  // Only frame 2 was retimed, from 100 ms to 250, so one frame differs and the hint gives that
  // number.
  EXPECT_EQ(mark->mismatch, 1);
  EXPECT_EQ(hover(mark->cell.center()), "en:timeline.placementMismatchHint(1)");

  // Two frames leave too little room beside the picture.
  op({{"op", "setPlacement"}, {"layerId", layer}, {"fromFrameId", frameId(3)}, {"toFrameId", frameId(4)}});
  mark = markOf();
  ASSERT_TRUE(mark);
  EXPECT_FALSE(mark->label);
  // The mark belongs to the band's first cell, which went along with the placement to frame 3.
  EXPECT_EQ(mark->cell, grid().cellRect(rowOf(layer), columnOf(3)));
}

// The layer panel and the timeline show the same draft. While it runs, a drop in the panel means
// one thing only, the target's place in the draft, whatever the height within the row or the keys
// held; without it the same drop changes the document again.
TEST_F(TimelineFixture, WhileALayerOrderDraftRunsTheLayerPanelShowsItAndOnlyReordersWithinIt) {
  start();
  op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  op({{"op", "addLayer"}, {"name", "Top"}});
  const std::vector<std::string> layers = {layerId(0), layerId(1), layerId(2)};
  auto* panel = frame->findChild<LayerPanel*>("layerPanel");
  ASSERT_TRUE(panel);
  // The ids in the order of the panel's rows, top row first.
  auto shown = [&] {
    std::vector<std::string> out;
    for (LayerRowWidget* row : panel->rows()) out.push_back(row->id());
    return out;
  };
  // Pointer input through the window, so the press grabs the pointer.
  auto panelDrag = [&](const std::string& from, const std::string& to, double fy, Qt::KeyboardModifiers mods) {
    QWidget* a = panel->rowFor(from);
    QWidget* b = panel->rowFor(to);
    ASSERT_TRUE(a && b);
    const QPoint p0 = a->mapTo(frame.get(), QPoint(a->width() - 20, a->height() / 2));
    // fy says how far down the target row to let go: 0.9 is near its lower edge, where a drop
    // would otherwise mean below the layer.
    const QPoint p1 = b->mapTo(frame.get(), QPoint(b->width() - 20, static_cast<int>(b->height() * fy)));
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, {}, p0);
    // A few pixels first, so the drag has begun before the pointer leaves the row.
    QTest::mouseMove(frame->windowHandle(), p0 + QPoint(0, 6));
    QTest::mouseMove(frame->windowHandle(), p1);
    QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, mods, p1);
    settle();
  };
  timeline().selectFrame(1);
  settle();
  runMenuEntry(header(columnOf(1)), "en:timeline.frameOrderStart");
  SessionBars& bars = *frame->sessionBars();
  ASSERT_TRUE(bars.frameOrderEditing());
  const std::size_t before = steps();

  // Dropped low on the bottom row with Alt: no copy, no zone, the target's place in the draft.
  panelDrag(layers[2], layers[0], 0.9, Qt::AltModifier);
  const FrameOrderDraft* draft = frameOrderDraft(bars.frameOrder());
  ASSERT_TRUE(draft);
  // Listed from the bottom: the base layer had place 0, the dropped layer takes it and the others
  // move up by one. The panel shows the same list the other way round.
  EXPECT_EQ(draft->order, (LayerOrder{layers[2], layers[0], layers[1]}));
  EXPECT_EQ(shown(), (std::vector<std::string>{layers[1], layers[0], layers[2]}));
  EXPECT_EQ(doc().layers.size(), 3u);
  EXPECT_EQ(doc().layers[2]->id, layers[2]) << "the document keeps its order";
  EXPECT_EQ(steps(), before);
  // On another frame the panel still shows the draft's order.
  timeline().selectFrame(0);
  settle();
  EXPECT_EQ(shown(), (std::vector<std::string>{layers[1], layers[0], layers[2]}));

  applyFrameOrder(bars.frameOrder());
  settle();
  EXPECT_EQ(steps(), before + 1);
  ASSERT_TRUE(doc().frames[1]->layerOrder);
  EXPECT_EQ(*doc().frames[1]->layerOrder, (LayerOrder{layers[2], layers[0], layers[1]}));
  // The applied order belongs to frame 1. Frame 0 is active now, so the panel goes back to the
  // document's own order.
  EXPECT_EQ(shown(), (std::vector<std::string>{layers[2], layers[1], layers[0]})) << "frame 1 is active no more";
  // Without the draft a drop moves the layer in the document again.
  panelDrag(layers[2], layers[0], 0.9, Qt::NoModifier);
  EXPECT_EQ(doc().layers[0]->id, layers[2]);
}

// Walks through the entries a placement adds to the cel menu and runs them one after another on
// the same layer. Each builds on the state the last one left: fitted, then detached, then baked.
TEST_F(TimelineFixture, ThePlacementsCelMenuOffersItsPartEntriesEachThroughTheFrame) {
  start();
  const std::string layer = placeWalk();
  ASSERT_FALSE(layer.empty());
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string ink = layerId(1);
  const std::vector<std::string> plain = menuAt(cell(ink, 1));
  EXPECT_FALSE(has(plain, "en:timeline.instanceMenuHeading(walk)"));
  EXPECT_FALSE(has(plain, "en:menu.enterPart"));

  std::vector<std::string> rows = menuAt(cell(layer, 1));
  const auto heading = std::ranges::find(rows, "en:timeline.instanceMenuHeading(walk)");
  // Six entries after the heading are read next, so the heading must have been found.
  ASSERT_NE(heading, rows.end());
  // The layer panel's entries in its order; the timing already matches.
  EXPECT_EQ(std::vector<std::string>(heading + 1, heading + 7),
            (std::vector<std::string>{"en:menu.enterPart", "en:menu.fitPartDuration(off)", "en:menu.detachPart",
                                      "en:menu.bakePlacement", "en:menu.partSpriteSheet", "en:menu.partExportQuv"}));
  // The part's own sprite sheet opens the sheet dialog on the part.
  runMenuEntry(cell(layer, 1), "en:menu.partSpriteSheet");
  ASSERT_FALSE(ScrimDialog::shownDialogs().empty());
  EXPECT_EQ(ScrimDialog::shownDialogs().back()->box()->accessibleName().toStdString(), "en:dialog.spriteSheet.title");
  // Closed here, so the dialog does not cover the timeline for the steps that follow.
  for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
  settle();
  // Over a range of two layers the entries are gone.
  timeline().setCelRange(GridCelRange{{ink, layer}, 1, 2});
  settle();
  EXPECT_FALSE(has(menuAt(cell(layer, 1)), "en:menu.enterPart"));
  timeline().setCelRange(std::nullopt);

  // 250 ms no longer matches the part's 100, so the fit entry, off before, can be used.
  op({{"op", "setFrameDuration"}, {"frameId", frameId(2)}, {"durationMs", 250}});
  ASSERT_TRUE(has(menuAt(cell(layer, 1)), "en:menu.fitPartDuration"));
  runMenuEntry(cell(layer, 1), "en:menu.fitPartDuration");
  // Fitting goes from the part to the document: the frame takes the part's length back.
  EXPECT_EQ(doc().frames[2]->durationMs, 100);
  EXPECT_EQ(frame->notices().current()->text, "en:notice.partFitted(1)");

  // Kept to show that the placement points at another clip after detaching.
  const std::string walk = findLayer(doc(), layer)->placement->clipId;
  runMenuEntry(cell(layer, 1), "en:menu.detachPart");
  EXPECT_NE(findLayer(doc(), layer)->placement->clipId, walk) << "the instance got a symbol of its own";

  const std::size_t before = steps();
  runMenuEntry(cell(layer, 1), "en:menu.bakePlacement");
  EXPECT_EQ(steps(), before + 1);
  // Holds either way baking may end: the layer is gone, or it is there and no longer a placement.
  EXPECT_FALSE(findLayer(doc(), layer) && findLayer(doc(), layer)->placement);
  EXPECT_EQ(frame->notices().current()->text, "en:notice.partBaked");
}

// Entering switches the window to editing the part itself; the flag is checked on both sides of
// the menu entry, so it cannot have been on from the start.
TEST_F(TimelineFixture, EnterSymbolFromTheCelMenuEntersThePart) {
  start();
  const std::string layer = placeWalk();
  ASSERT_FALSE(layer.empty());
  EXPECT_FALSE(frame->hooks().insidePart());
  runMenuEntry(cell(layer, 0), "en:menu.enterPart");
  EXPECT_TRUE(frame->hooks().insidePart());
}

// Where a control of a layer's name-column row is, in the viewport.
QPoint spotOf(TimelineGrid& grid, int row, NameSpot spot) {
  const auto spots = grid.nameSpots(grid.rows()[static_cast<std::size_t>(row)]);
  const NameSpotBox* box = findSpot(spots, spot);
  // (-1, -1) when the row does not show that control, which lets a test check for its absence too.
  if (!box) return {-1, -1};
  const QRect rect = grid.nameRect(row);
  // The spot's left is counted from the start of the name column, so it is added to the row's own
  // left.
  return {rect.left() + box->left + box->width / 2, rect.center().y()};
}

QWidget* shownNamed(QWidget* root, const char* name) {
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (w->isVisible()) return w;
  return nullptr;
}

// The opacity badge: a drag of 3 px or more sets the opacity a percent a pixel; a press
// released where it was opens the popover, whose presets set it.
TEST_F(TimelineFixture, TheOpacityBadgeDragsAndOpensItsPopover) {
  start();
  const std::string id = layerId(0);
  // Half opacity, as a starting value with room on both sides.
  setLayerOpacity(frame->editing().layerActions(), id, 0.5);
  settle();
  const QPoint badge = spotOf(grid(), rowOf(id), NameSpot::Opacity);
  ASSERT_NE(badge, QPoint(-1, -1));
  mouse(QEvent::MouseMove, badge);
  EXPECT_EQ(viewport()->toolTip(), "en:timeline.layerOpacityHint(50)");

  drag(badge, badge + QPoint(20, 0));
  // 20 px to the right at one percent a pixel: 50 % becomes 70 %.
  EXPECT_DOUBLE_EQ(doc().layers[0]->opacity, 0.7);
  EXPECT_FALSE(shownNamed(frame.get(), "opacityPopover")) << "a drag opens nothing";
  // 2 px is under the 3 that make a drag, so the value stays and the popover opens.
  drag(badge, badge + QPoint(2, 0));  // short of a drag: a click
  EXPECT_DOUBLE_EQ(doc().layers[0]->opacity, 0.7);

  QWidget* box = shownNamed(frame.get(), "opacityPopover");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width(), kOpacityPopoverWidth);
  EXPECT_EQ(box->findChild<QLabel*>("opacityValue")->text(), "70%");
  auto* preset = named<QAbstractButton>(box, "75%");
  ASSERT_TRUE(preset);
  EXPECT_FALSE(preset->isChecked());
  QTest::mouseClick(preset, Qt::LeftButton);
  settle();
  EXPECT_DOUBLE_EQ(doc().layers[0]->opacity, 0.75);
  // The preset is marked when it equals the layer's value, so it lights up only after the click.
  EXPECT_TRUE(preset->isChecked());
  // Sent to whatever has the focus: the open popover must have taken it to be closed by the key.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(shownNamed(frame.get(), "opacityPopover"));
}

// The outline badge opens the outline popover at the badge.
TEST_F(TimelineFixture, TheOutlineBadgeOpensTheOutlinePopoverThere) {
  start();
  const std::string id = layerId(0);
  ASSERT_TRUE(addPaletteColor(frame->editing().paletteActions(), "#102030"));
  // The new colour is the last in the palette, so its index is the size less one.
  const int color = static_cast<int>(frame->editing().snapshot()->palette->size()) - 1;
  setLayerOutline(frame->editing().layerActions(), id, {{"color", color}, {"width", 3}}, false);
  settle();
  ASSERT_TRUE(doc().layers[0]->outline);
  const QPoint badge = spotOf(grid(), rowOf(id), NameSpot::Outline);
  ASSERT_NE(badge, QPoint(-1, -1));
  mouse(QEvent::MouseMove, badge);
  EXPECT_EQ(viewport()->toolTip(), "en:timeline.layerOutlineHint(3)");
  clickAt(badge);
  auto* popover = frame->findChild<OutlinePopover*>();
  ASSERT_TRUE(popover && popover->isVisible());
  const QPoint badgeInWindow = viewport()->mapTo(frame.get(), badge);
  // Loose on purpose: the popover may be pushed aside to stay in the window, so its centre only
  // has to lie within its own width of the badge.
  EXPECT_LT(std::abs(popover->geometry().center().x() - badgeInWindow.x()), popover->width());
}

// The clip and alpha-lock marks release what they mark; a lock a group holds is shown
// but does not open from the row.
TEST_F(TimelineFixture, TheNameColumnsMarksReleaseWhatTheyMark) {
  start();
  op({{"op", "addLayer"}, {"name", "Shade"}});
  const std::string base = layerId(0);
  const std::string shade = layerId(1);
  op({{"op", "setLayerClipped"}, {"layerId", shade}, {"clipped", true}});
  op({{"op", "setLayerAlphaLocked"}, {"layerId", shade}, {"alphaLocked", true}});
  struct Case {
    NameSpot spot;
    const char* tip;
  };
  // Both marks stand on the same row, and taking off the first may shift the second, so the place
  // is looked up afresh in each round.
  for (const Case& c : {Case{NameSpot::ClipMark, "en:timeline.layerUnclip"},
                        Case{NameSpot::AlphaMark, "en:timeline.layerAlphaUnlock"}}) {
    const QPoint at = spotOf(grid(), rowOf(shade), c.spot);
    ASSERT_NE(at, QPoint(-1, -1)) << c.tip;
    mouse(QEvent::MouseMove, at);
    EXPECT_EQ(viewport()->toolTip().toStdString(), c.tip);
    clickAt(at);
  }
  const Layer& shown = *doc().layers[1];
  EXPECT_FALSE(shown.clipped);
  EXPECT_FALSE(shown.alphaLocked);
  EXPECT_EQ(spotOf(grid(), rowOf(shade), NameSpot::ClipMark), QPoint(-1, -1)) << "the mark goes with the clip";

  // The layer goes into a group and only the group is locked, so the lock shown on the layer's row
  // comes from above.
  op({{"op", "groupLayers"}, {"layerIds", Json::array({shade})}});
  std::string group;
  for (const LayerView& view : frame->editing().snapshot()->layers)
    if (view.kind == "group") group = view.id;
  ASSERT_FALSE(group.empty());
  op({{"op", "setLayerLocked"}, {"layerId", group}, {"locked", true}});
  const QPoint lock = spotOf(grid(), rowOf(shade), NameSpot::Lock);
  mouse(QEvent::MouseMove, lock);
  EXPECT_EQ(viewport()->toolTip(), "en:timeline.layerLockedInherited");
  clickAt(lock);
  // The click must change nothing: the layer has no lock of its own that could be opened or
  // closed.
  EXPECT_FALSE(findLayer(doc(), shade)->locked) << "the group's lock, not the layer's";
}

// The active placement's part is marked on its other placements, and only there.
TEST_F(TimelineFixture, OtherPlacementsOfTheActivePartAreMarked) {
  start();
  const std::string first = placeWalk();
  ASSERT_FALSE(first.empty());
  const LayerView* view = nullptr;
  for (const LayerView& v : frame->editing().snapshot()->layers)
    if (v.id == first) view = &v;
  ASSERT_TRUE(view && view->placement);
  // A second placement of the same clip, to be marked while the first one is active.
  const auto second = placePart(frame->editing(), view->placement->clipId);
  ASSERT_TRUE(second) << second.error();
  op({{"op", "addLayer"}, {"name", "Plain"}});
  const std::string plain = doc().layers.back()->id;
  setActiveLayer(frame->editing().layerActions(), first);
  settle();
  // One picture serves for all the rows, so both comparisons are made on the same paint.
  const QImage shown = viewport()->grab().toImage();
  auto edge = [&](const std::string& id) {
    const QRect r = grid().nameRect(rowOf(id));
    // One pixel in from the left edge, where the mark's stripe is drawn.
    return shown.pixelColor(1, r.center().y());
  };
  const QColor accent = grid().palette().color(QPalette::Highlight);
  EXPECT_EQ(edge(*second), accent);
  EXPECT_NE(edge(plain), accent);
}

// Shift and Ctrl clicks on names select as in the layer panel.
TEST_F(TimelineFixture, ShiftAndCtrlClicksOnNamesSelectLikeTheLayerPanel) {
  start();
  op({{"op", "addLayer"}, {"name", "B"}});
  op({{"op", "addLayer"}, {"name", "C"}});
  const std::string a = layerId(0), b = layerId(1), c = layerId(2);
  auto name = [&](const std::string& id) { return spotOf(grid(), rowOf(id), NameSpot::Name); };
  // A plain click first makes c the active row, the one the Ctrl and Shift clicks start from.
  clickAt(name(c));
  clickAt(name(a), Qt::ControlModifier);
  auto selected = frame->editing().selectedLayerIds();
  // Which layers are selected matters here, not their order.
  std::ranges::sort(selected);
  std::vector<std::string> want = {a, c};
  std::ranges::sort(want);
  EXPECT_EQ(selected, want);
  clickAt(name(c));
  // From the active row c to a takes in b, which lies between them.
  clickAt(name(a), Qt::ShiftModifier);
  selected = frame->editing().selectedLayerIds();
  EXPECT_EQ(selected.size(), 3u) << "the range from the active row";
  clickAt(name(b), Qt::ControlModifier);
  selected = frame->editing().selectedLayerIds();
  EXPECT_EQ(std::ranges::count(selected, b), 0) << "a Ctrl-click takes a selected row out";
}

// Rows that trade places slide there and come to rest; what the pointer meets is where
// the rows belong all along.
TEST_F(TimelineFixture, RowsThatTradePlacesSlideToThem) {
  start();
  op({{"op", "addLayer"}, {"name", "Top"}});
  const std::string top = layerId(1);
  setActiveLayer(frame->editing().layerActions(), top);  // its row is tinted
  settle();
  // Position 0 is the bottom, so the top layer swaps with the one below it.
  op({{"op", "moveLayer"}, {"layerId", top}, {"to", 0}});
  // The grid's rows are already in the new order while the picture still slides.
  ASSERT_EQ(rowOf(top), 1);
  auto shade = [this](const QImage& image, int row) {
    const QRect r = grid().nameRect(row);
    // Near the right end of the name column, beyond the name and the controls, so only the row's
    // background is sampled.
    return image.pixelColor(r.right() - 2, r.center().y());
  };
  // Taken at once, while the slide is still at its start.
  const QImage sliding = viewport()->grab().toImage();
  // The slide runs in real time and not on the fixture's clock, so the test has to wait for it,
  // with 80 ms to spare.
  QTest::qWait(kRowSwapMs + 80);
  const QImage still = viewport()->grab().toImage();
  // Row 0's place first shows the tinted row sliding down out of it, then the row
  // that now belongs there.
  EXPECT_NE(shade(sliding, 0), shade(still, 0)) << "the moved row starts where it stood";
  frame->editing().setSelectedLayerIds({});
  const std::string other = grid().rows()[0].layer->id;
  // Makes the layer now in row 0 active, to see what the tint looks like there. If it equals the
  // earlier sample, that sample was the moved row.
  setActiveLayer(frame->editing().layerActions(), other);
  settle();
  EXPECT_EQ(shade(viewport()->grab().toImage(), 0), shade(sliding, 0)) << "the tint is the active row's";
}

// When the desktop asks for reduced motion, the rows of the timeline and of the layer
// panel take their new places at once.
TEST_F(TimelineFixture, WithReducedMotionTradedRowsJumpToTheirPlaces) {
  start();
  frame->setReducedMotion(true);
  op({{"op", "addLayer"}, {"name", "Top"}});
  const std::string top = layerId(1);
  setActiveLayer(frame->editing().layerActions(), top);
  settle();
  auto* layers = frame->findChild<LayerPanel*>();
  ASSERT_TRUE(layers);
  op({{"op", "moveLayer"}, {"layerId", top}, {"to", 0}});
  // Asked right after the move, when a slide would still be under way.
  EXPECT_FALSE(layers->rowSwap().running());
  const QRect r = grid().nameRect(0);
  const QColor now = viewport()->grab().toImage().pixelColor(r.right() - 2, r.center().y());
  QTest::qWait(kRowSwapMs + 80);
  // The picture taken at once and the one after the slide's usual time are the same, so nothing
  // moved in between.
  EXPECT_EQ(viewport()->grab().toImage().pixelColor(r.right() - 2, r.center().y()), now);
}

// The header, preview and collapsed columns are titled.
TEST_F(TimelineFixture, HeadersPreviewsAndCollapsedColumnsAreTitled) {
  start();  // frame previews are on by default
  op({{"op", "addFrame"}});
  op({{"op", "addFrame"}});
  op({{"op", "addTag"}, {"name", "walk"}, {"fromFrameId", frameId(1)}, {"toFrameId", frameId(2)}});
  auto tipAt = [this](QPoint at) {
    mouse(QEvent::MouseMove, at);
    return viewport()->toolTip().toStdString();
  };
  const QRect head = grid().headerRect(0);
  EXPECT_EQ(tipAt(head.center()), "en:timeline.headHint");
  // 10 px below the header is the row of previews.
  EXPECT_EQ(tipAt(QPoint(head.center().x(), head.bottom() + 10)), "en:timeline.previewCellHint");
  frame->timeline()->mutableState().collapsedTags.insert(doc().tags.front()->id);
  // The state was changed directly, so the grid has to be told to lay its columns out again.
  frame->timeline()->refresh();
  settle();
  // Frame 0 keeps its column and the two tagged frames share the other.
  ASSERT_EQ(grid().columns().size(), 2u);
  // The hint names the tag, its frames counted from one, and how many it holds.
  EXPECT_EQ(tipAt(grid().headerRect(1).center()), "en:timeline.collapsedHeadHint(walk,02–03,2)");
  EXPECT_EQ(tipAt(grid().cellRect(0, 1).center()), "en:timeline.collapsedCelHint(2)");
}

// The menu opened on a name acts on layers, not on cels. Opening it on a row outside the selection
// first makes that row the selection, so the entries work on what was clicked. Groups get entries
// of their own in place of those for cels.
TEST_F(TimelineFixture, TheNameColumnOffersTheLayerPanelsMenu) {
  start();
  op({{"op", "addLayer"}, {"name", "Ink"}});
  op({{"op", "addLayer"}, {"kind", "group"}, {"name", "Props"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  const std::string group = layerId(2);
  // The group is selected, so the menu on Ink has a selection to replace.
  frame->editing().setSelectedLayerIds({group});
  settle();
  const std::vector<std::string> rows = menuAt(grid().nameRect(rowOf(ink)).center());
  // The row became the selection and the active layer.
  EXPECT_EQ(frame->editing().activeLayerId(), ink);
  EXPECT_EQ(frame->editing().selectedLayerIds(), std::vector<std::string>{ink});
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "en:timeline.selectLayerCels");
  EXPECT_EQ(rows[1], "en:timeline.layerProps");
  // "(on)" is menuAt()'s sign for a checked entry: the layer is visible.
  for (const char* row : {"en:common.rename", "en:timeline.duplicateLayer", "en:timeline.copyLayer",
                          "en:timeline.mergeDown", "en:timeline.layerVisible(on)", "en:timeline.layerLabel",
                          "en:timeline.labelRed", "en:timeline.deleteLayer", "en:menu.makePart"})
    EXPECT_TRUE(has(rows, row)) << row;
  const std::vector<std::string> groupRows = menuAt(grid().nameRect(rowOf(group)).center());
  EXPECT_FALSE(has(groupRows, "en:timeline.selectLayerCels"));
  EXPECT_TRUE(has(groupRows, "en:timeline.ungroup"));
  EXPECT_TRUE(has(groupRows, "en:timeline.mergeGroup"));

  runMenuEntry(grid().nameRect(rowOf(ink)).center(), "en:timeline.labelRed");
  EXPECT_EQ(findLayer(doc(), ink)->label, "#E5484D");
  std::size_t before = steps();
  runMenuEntry(grid().nameRect(rowOf(ink)).center(), "en:timeline.mergeDown");
  EXPECT_EQ(steps(), before + 1);
  // Two layers became one, so at most one of the two ids can still be found. The test does not say
  // which.
  EXPECT_FALSE(findLayer(doc(), ink) && findLayer(doc(), base)) << "merged into one";
  frame->editing().undo();
  settle();
  ASSERT_TRUE(findLayer(doc(), ink));

  // Two selected siblings group as one step; the whole-layer range still works.
  frame->editing().setSelectedLayerIds({base, ink});
  settle();
  before = steps();
  runMenuEntry(grid().nameRect(rowOf(ink)).center(), "en:timeline.groupLayers");
  EXPECT_EQ(steps(), before + 1);
  ASSERT_TRUE(findLayer(doc(), ink)->parentId);
  // The same parent for both, and the check before it makes sure that there is one.
  EXPECT_EQ(findLayer(doc(), base)->parentId, findLayer(doc(), ink)->parentId);
  op({{"op", "addFrame"}});
  runMenuEntry(grid().nameRect(rowOf(ink)).center(), "en:timeline.selectLayerCels");
  // A second frame was added just before, so the whole layer means frames 0 to 1.
  EXPECT_EQ(timeline().state().celRange, (GridCelRange{{ink}, 0, 1}));
}

// One field serves all the rounds: it hides when the renaming ends and shows again for the next.
// Return takes the text and Escape drops it, while a double-click past the name opens the
// properties instead.
TEST_F(TimelineFixture, ANameRenamesInPlaceFromTheMenuOrADoubleClickAndEscapeKeepsIt) {
  start();
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string ink = layerId(1);
  runMenuEntry(grid().nameRect(rowOf(ink)).center(), "en:common.rename");
  QLineEdit* field = grid().layerField();
  ASSERT_TRUE(field && field->isVisible());
  EXPECT_EQ(field->text(), "Ink");
  // The whole name is selected, so typing replaces it.
  EXPECT_EQ(field->selectedText(), "Ink");
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(field->isVisible());
  EXPECT_EQ(findLayer(doc(), ink)->name, "Ink");

  // A double-click on the name opens the field; blank or unchanged names change nothing.
  const QRect name = grid().nameRect(rowOf(ink));
  const QPoint onName(44, name.center().y());  // just past the eye and the lock
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, onName);
  settle();
  ASSERT_TRUE(field->isVisible());
  // The revision grows with edits, so an equal number shows that the blank name caused none.
  const std::int64_t revision = frame->editing().rootEditor().revision();
  field->setText("   ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(frame->editing().rootEditor().revision(), revision);
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, onName);
  settle();
  // The spaces around the name are trimmed before it is stored.
  field->setText("  Line art ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(findLayer(doc(), ink)->name, "Line art");

  // Past the name the row opens its properties.
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(name.right() - 10, name.center().y()));
  settle();
  ASSERT_TRUE(timeline().propertiesDialog());
  EXPECT_EQ(timeline().propertiesDialog()->layerId(), ink);  // left open: the frame closes it safely
}


// A band longer than its part either repeats it or holds its last picture. The grid paints a seam
// where a pass begins and a look of its own for held frames; both are read from the cells the last
// paint recorded.
TEST_F(TimelineFixture, APartBandMarksEachPassOfThePartAndTheFramesHeldAfterItsRepeats) {
  start();
  const std::string layer = placeWalk();  // a five-frame part over the five frames
  ASSERT_FALSE(layer.empty());
  // Eight frames for a part of five, so three are left over.
  for (int i = 0; i < 3; ++i) op({{"op", "addFrame"}});
  auto marks = [&] {
    // Painted first, as the list describes the last paint and op() has just changed the placement.
    viewport()->repaint();
    std::pair<std::vector<int>, std::vector<int>> out;  // held frames, seams
    for (const auto& cell : grid().bandCells()) {
      if (cell.layerId != layer) continue;
      if (cell.look.held) out.first.push_back(cell.frame);
      if (cell.look.seam) out.second.push_back(cell.frame);
    }
    return out;
  };
  op({{"op", "setPlacement"}, {"layerId", layer}, {"fromFrameId", frameId(0)}, {"toFrameId", frameId(7)}, {"repeat", 1}});
  // One pass fills frames 0 to 4 and frames 5 to 7 are held. Seams stand at 0, where the pass
  // begins, and at 5, where it is over.
  EXPECT_EQ(marks(), (std::pair{std::vector<int>{5, 6, 7}, std::vector<int>{0, 5}}));
  op({{"op", "setPlacement"}, {"layerId", layer}, {"repeat", "loop"}, {"phase", 2}});
  // With phase 2 the band begins at the part's third frame: 2, 3, 4 fill frames 0 to 2, and a new
  // pass begins at 3. It runs to frame 7, so there is no other seam, and a loop holds nothing.
  EXPECT_EQ(marks(), (std::pair{std::vector<int>{}, std::vector<int>{3}}));
}


// The status line speaks for whichever part of the window was used last. After a click in the
// timeline it explains the header, the range or the drag in progress, until a press on the canvas
// hands it back.
TEST_F(TimelineFixture, TheStatusLineHintsAtTheTimelinesRangesAndDragsUntilTheCanvasIsPressed) {
  start();
  for (int i = 0; i < 3; ++i) op({{"op", "addFrame"}});
  op({{"op", "addLayer"}, {"name", "Ink"}});
  const std::string base = layerId(0);
  const std::string ink = layerId(1);
  // One drawn cel, Ink's third, so that a drop can land on a drawn cel or on an empty one.
  op({{"op", "drawPixels"}, {"layerId", ink}, {"frameId", frameId(2)}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
  timeline().selectFrame(0);
  settle();
  EXPECT_EQ(statusOf("statusLine"), "") << "the pencil on the canvas says nothing";
  clickAt(header(columnOf(2)));
  EXPECT_EQ(statusOf("statusLine"), "en:hint.frameHead");
  clickAt(cell(base, 0));
  EXPECT_EQ(statusOf("statusLine"), "en:hint.celRange");
  clickAt(cell(ink, 1), Qt::ShiftModifier);
  // Shift stretches the range from base to Ink, and a range over several layers has a hint of its
  // own.
  EXPECT_EQ(statusOf("statusLine"), "en:hint.celRectRange");

  // A cel dragged over a drawn cel names it; Alt makes it a copy; the drop ends the hint.
  clickAt(cell(base, 0));
  // Pressed inside the range, so this moves the cel. The button stays down while the hints are
  // read.
  mouse(QEvent::MouseButtonPress, cell(base, 0));
  mouse(QEvent::MouseMove, cell(base, 1));
  mouse(QEvent::MouseMove, cell(ink, 2));
  settle();
  // The number is the target frame counted from one, so column 2 reads 3; the flag says whether a
  // copy is being made.
  EXPECT_EQ(statusOf("statusLine"), "en:hint.celMoveReplace1(3,false)");
  mouse(QEvent::MouseMove, cell(ink, 3), Qt::AltModifier);
  settle();
  // Column 3 of Ink is empty, so nothing would be replaced, and Alt has turned the flag on.
  EXPECT_EQ(statusOf("statusLine"), "en:hint.celMoveEmpty(4,true)");
  mouse(QEvent::MouseButtonRelease, cell(ink, 3), Qt::AltModifier);
  settle();
  EXPECT_EQ(statusOf("statusLine"), "en:hint.celRange");

  // The active frame's header dragged before the last frame.
  timeline().selectFrame(0);
  settle();
  // 2 px inside the last header's left edge, nearest to the gap before that frame.
  const QPoint gap(grid().headerRect(columnOf(3)).left() + 2, header(0).y());
  mouse(QEvent::MouseButtonPress, header(columnOf(0)));
  mouse(QEvent::MouseMove, header(columnOf(1)));
  mouse(QEvent::MouseMove, gap);
  settle();
  EXPECT_EQ(statusOf("statusLine"), "en:hint.frameMove(4,1,false)");
  mouse(QEvent::MouseMove, header(columnOf(0)) + QPoint(-15, 0));
  settle();
  // Back beside the frame's own place, where a drop changes nothing and the hint says so. The
  // release then ends the gesture without a move.
  EXPECT_EQ(statusOf("statusLine"), "en:hint.frameMoveNoop");
  mouse(QEvent::MouseButtonRelease, header(columnOf(0)) + QPoint(-15, 0));
  settle();

  // A press on the canvas takes the keys back.
  QWidget* stage = frame->findChild<QWidget*>("stage");
  ASSERT_TRUE(stage);
  // The right button near the stage's corner is enough of a press to move the attention to the
  // canvas, without drawing a pixel there.
  QTest::mousePress(stage, Qt::RightButton, {}, QPoint(2, 2));
  QTest::mouseRelease(stage, Qt::RightButton, {}, QPoint(2, 2));
  settle();
  EXPECT_EQ(statusOf("statusLine"), "");
}

// A preview made from a composite that is right only on the rows its scale samples is
// the preview of the whole composite, at every canvas shape.
TEST(TimelinePreview, TheSampledRowsAloneMakeTheWholePreview) {
  // Square, wide, tall and tiny shapes, some larger than a preview and some smaller, since the
  // choice of rows depends on the scale.
  for (const QSize size : {QSize(200, 200), QSize(1000, 1000), QSize(33, 7), QSize(7, 33), QSize(1, 1), QSize(34, 34),
                           QSize(50, 3), QSize(640, 480)}) {
    const int w = size.width(), h = size.height();
    const std::vector<int> rows = previewSampleRows(w, h);
    ASSERT_FALSE(rows.empty()) << w << "x" << h;
    ASSERT_TRUE(std::ranges::is_sorted(rows));
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(w * h * 4));
    // Spreads the bytes so that neighbouring rows differ; with a plain fill, a preview that read
    // the wrong row would look the same.
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    // Rows that are not sampled keep this filler, so reading any of them would show in the result.
    std::vector<std::uint8_t> sparse(whole.size(), 0x5a);
    for (int y : rows)
      std::copy_n(whole.begin() + y * w * 4, w * 4, sparse.begin() + y * w * 4);
    // These images use the vectors' memory without copying it, so both vectors must stay alive and
    // unchanged until the previews are compared.
    const QImage a(whole.data(), w, h, w * 4, QImage::Format_RGBA8888);
    const QImage b(sparse.data(), w, h, w * 4, QImage::Format_RGBA8888);
    EXPECT_EQ(previewScaled(a, w, h), previewScaled(b, w, h)) << w << "x" << h;
  }
}

}  // namespace dad::test
