// The time-lapse panel over the real frame: opened from its menu entry after a few
// recorded steps, its figures and plan line, the preview's playback, the record switch,
// the two-press clear and the GIF export through the save dialog.
#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "editor/mcp/mcp_bridge.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/timelapse/timelapse_recorder.h"
#include "editor/ui/button.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/timelapse_panel.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

// Opens the panel as a user would and keeps the steps of a test in order: draw() records
// snapshots, open() shows the dialog, and in() and labelText() find its controls by accessible
// name. Time passes only through the fixture's clock, except for events run by settle().
struct TimelapsePanelTest : test::WindowFixture {
  void SetUp() override {
    start();
    frame->resize(900, 1100);  // the whole panel in view, so clicks land on their control
    settle();
  }
  void TearDown() override {
    // Dialogs a test left open go before the window does, so none is still in the shown list when
    // the next test calls open().
    for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
    test::WindowFixture::TearDown();
  }
  void draw(int strokes) {
    Editor& editor = *activeTab(frame->tabs()).editor;
    const std::string layer = frame->editing().activeLayerId();
    for (int i = 0; i < strokes; ++i) {
      // Even steps are blue and odd ones red, so that every fill differs from the one before it
      // and there is a change to record.
      OpJson op = {{"op", "fill"}, {"layerId", layer}, {"x", i}, {"y", 0}, {"color", i % 2 ? "#ff0000" : "#0000ff"}};
      ASSERT_TRUE(applyOp(editor, op).ok);
      settle();  // the step's snapshot is flattened at its display frame
    }
  }
  TimelapsePanel* open() {
    frame->menuActions().run("onOpenTimelapse");
    settle();
    auto shown = ScrimDialog::shownDialogs();
    // Null when no dialog opened or the top one holds no such panel; the tests assert on it before
    // going on.
    return shown.empty() ? nullptr : shown.back()->findChild<TimelapsePanel*>();
  }
  template <class W>
  W* in(TimelapsePanel* panel, const std::string& name) {
    // The search starts at the panel's window, so controls of the dialog around the panel, such as
    // its close button, are found too.
    return test::named<W>(panel->window(), name);
  }
  QString labelText(TimelapsePanel* panel, const std::string& name) {
    auto* l = in<QLabel>(panel, name);
    // A missing label yields a text that matches no expectation, so the check fails with a
    // readable message instead of a crash.
    return l ? l->text() : QString("(none)");
  }
};

TEST_F(TimelapsePanelTest, ShowsTheRecordingAndPlaysIt) {
  draw(3);
  ASSERT_EQ(frame->timelapse().snapshots().size(), 3u);
  TimelapsePanel* panel = open();
  ASSERT_TRUE(panel);
  // Expected texts are the language, a colon and the string's key, with arguments in brackets, so
  // the checks do not depend on any wording.
  EXPECT_EQ(labelText(panel, "en:timelapse.statCount"), "3");
  EXPECT_EQ(labelText(panel, "en:timelapse.statSpan"), "en:timelapse.spanUnderMinute");
  EXPECT_EQ(panel->position(), 2);  // starts at the last snapshot
  const int w = frame->editing().editor().doc().width, h = frame->editing().editor().doc().height;
  const int scale = timelapseScale(w, h);
  const QString plan = QString::fromStdString("en:timelapse.plan(26,24," + std::to_string(w * scale) + "," +
                                              std::to_string(h * scale) + ")");
  EXPECT_TRUE(panel->findChildren<QLabel*>().end() !=
              std::find_if(panel->findChildren<QLabel*>().begin(), panel->findChildren<QLabel*>().end(),
                           [&](QLabel* l) { return l->text() == plan; }))
      << plan.toStdString();

  // Playback starts again from the first snapshot and wraps after the last.
  QTest::mouseClick(in<QAbstractButton>(panel, "en:timelapse.playPreview"), Qt::LeftButton);
  EXPECT_TRUE(panel->playing());
  // The panel stood on the last snapshot, index 2, so playing has to go back to 0 first.
  EXPECT_EQ(panel->position(), 0);
  // At 24 snapshots a second one lasts about 41.67 ms; the extra 0.1 ms keeps rounding from
  // leaving the clock just short of the step.
  clock.advance(1000.0 / 24 + 0.1);
  EXPECT_EQ(panel->position(), 1);
  // Two more steps take position 1 to 2 and then round to 0.
  clock.advance(2 * (1000.0 / 24 + 0.1));
  EXPECT_EQ(panel->position(), 0);
  // Moving the slider stops playing.
  in<QSlider>(panel, "en:timelapse.scrub")->setValue(2);
  EXPECT_FALSE(panel->playing());
  EXPECT_EQ(panel->position(), 2);
}

TEST_F(TimelapsePanelTest, TheRecordSwitchAndTheTwoPressClear) {
  draw(2);
  TimelapsePanel* panel = open();
  ASSERT_TRUE(panel);
  auto* record = in<QCheckBox>(panel, "en:timelapse.recordThisDoc");
  ASSERT_TRUE(record);
  // On the box itself: the row is wider than the box and its text.
  const QPoint box(8, record->height() / 2);
  EXPECT_TRUE(record->isChecked());
  QTest::mouseClick(record, Qt::LeftButton, {}, box);
  EXPECT_TRUE(frame->timelapse().paused());
  // The edit is applied while recording is paused, so the count stays at the two snapshots made
  // before.
  draw(1);
  EXPECT_EQ(frame->timelapse().snapshots().size(), 2u);
  QTest::mouseClick(record, Qt::LeftButton, {}, box);
  EXPECT_FALSE(frame->timelapse().paused());

  // One press arms for three seconds, painted in the danger look; then it reads as before.
  // The face's colour beside the label, left of it.
  const auto face = [](QWidget* b) { return b->grab().toImage().pixelColor(4, b->height() / 2); };
  // Sampled before the first press, as the look the button must return to once it is no longer
  // armed.
  const QColor secondary = face(panel->clearButton());
  QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
  EXPECT_TRUE(panel->clearArmed());
  EXPECT_EQ(panel->clearButton()->accessibleName(), "en:timelapse.clearConfirm");
  const QColor armed = face(panel->clearButton());
  // Asks for a clearly red face rather than one exact colour, so the theme's shade may change
  // without breaking the test.
  EXPECT_GT(armed.red(), armed.green() + 80) << armed.name().toStdString();
  EXPECT_NE(armed, face(in<QAbstractButton>(panel, "en:timelapse.close")));
  // One millisecond past the three seconds; letting the time run out must not clear anything.
  clock.advance(3001);
  EXPECT_FALSE(panel->clearArmed());
  EXPECT_EQ(face(panel->clearButton()), secondary);
  EXPECT_EQ(frame->timelapse().snapshots().size(), 2u);
  // The clock does not move between these presses, so the second one falls inside the armed time
  // and clears.
  QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
  QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
  EXPECT_TRUE(frame->timelapse().snapshots().empty());
  EXPECT_EQ(labelText(panel, "en:timelapse.statCount"), "0");
  // With no snapshots there is nothing to clear or export, so both buttons go off.
  EXPECT_FALSE(panel->clearButton()->isEnabled());
  EXPECT_FALSE(in<QAbstractButton>(panel, "en:timelapse.export")->isEnabled());
}

// The edits come in through the agent bridge with no settle() between them, so they all fall
// between two display frames. A recorder that flattened the document only at the frame would keep
// forty equal pictures or just one; the test wants each edit's own state.
TEST_F(TimelapsePanelTest, AgentEditsBetweenTwoFramesLeaveOneSnapshotEach) {
  AgentTouches touches;
  const BridgeServices services{&touches, {}};
  const std::string layer = frame->editing().activeLayerId();
  const int edits = 40;
  for (int i = 0; i < edits; ++i) {
    // Fills row by row: edit 35 draws at (3, 1), so no edit repeats a pixel of an earlier one.
    const Json pixel = {{"x", i % 32}, {"y", i / 32}, {"color", "#ff0000"}};
    const Json op = {{"op", "drawPixels"}, {"layerId", layer}, {"pixels", Json::array({pixel})}, {"palette", "add"}};
    const Json answer = bridgeAnswer(frame->editing().bridgeHost(), services, "callTool",
                                     Json{{"name", "quv_apply_op"}, {"args", Json{{"op", op}}}});
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
  }
  settle();
  const auto& kept = frame->timelapse().snapshots();
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(edits));
  const int w = frame->editing().editor().doc().width;
  const int h = frame->editing().editor().doc().height;
  for (int i = 0; i < edits; ++i) {
    const Pixels shown = rleDecode(kept[static_cast<std::size_t>(i)].rle, static_cast<std::size_t>(w * h));
    // Value 0 is a blank pixel. After edit i there are i + 1 drawn ones, so snapshot 0 has w * h -
    // 1 blanks and snapshot 39 has w * h - 40.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), w * h - i - 1) << "edit " << i;
  }
  TimelapsePanel* panel = open();
  ASSERT_TRUE(panel);
  EXPECT_EQ(labelText(panel, "en:timelapse.statCount"), QString::number(edits));
}

TEST_F(TimelapsePanelTest, FollowsALanguageSwitchWhileOpen) {
  draw(2);
  TimelapsePanel* panel = open();
  ASSERT_TRUE(panel);
  settings->setSetting("ui.language", "ja");
  // Labels, buttons and names, those set when it was built and those it sets on refresh.
  std::vector<std::string> left;
  ASSERT_FALSE(ScrimDialog::shownDialogs().empty());
  // Gathers every text still in the old language over the whole dialog, so a failure lists what
  // was missed.
  for (const QWidget* w : ScrimDialog::shownDialogs().back()->findChildren<QWidget*>()) {
    QStringList texts = {w->accessibleName(), w->toolTip()};
    if (auto* l = qobject_cast<const QLabel*>(w)) texts << l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
    for (const QString& t : texts)
      if (t.startsWith("en:")) left.push_back(t.toStdString());
  }
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
  EXPECT_EQ(labelText(panel, "ja:timelapse.statSpan"), "ja:timelapse.spanUnderMinute");
  // A third snapshot makes the open panel refresh, and the refresh must use the new language too.
  draw(1);
  EXPECT_EQ(labelText(panel, "ja:timelapse.statCount"), "3");
}

TEST_F(TimelapsePanelTest, ExportsAGifThroughTheSaveDialog) {
  draw(2);
  TimelapsePanel* panel = open();
  ASSERT_TRUE(panel);
  // These two buttons show plain text in place of a translated key, so they are found by it.
  QTest::mouseClick(in<QAbstractButton>(panel, "GIF"), Qt::LeftButton);
  QTest::mouseClick(in<QAbstractButton>(panel, "1x"), Qt::LeftButton);
  EXPECT_EQ(panel->choices().format, TimelapseFormat::Gif);
  QTest::mouseClick(in<QAbstractButton>(panel, "en:timelapse.export"), Qt::LeftButton);
  settle();
  // The export only asks for a path here; the file is written after the answer below.
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().defaultPath, "untitled-1-timelapse.gif");
  const std::string out = path("movie.gif");
  shell.answer(out);
  settle();
  // A GIF file starts with its signature and version, six bytes together.
  EXPECT_EQ(test::readFile(out).substr(0, 6), "GIF89a");
  EXPECT_EQ(frame->notices().current()->text, "en:timelapse.exported");
}

}  // namespace
}  // namespace dad
