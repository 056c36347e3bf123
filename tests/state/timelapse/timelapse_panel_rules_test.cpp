/*
 * Checks what the timelapse panel shows for a given recording and set of choices, then the export
 * that follows. The first test needs no host: it hands inputs to timelapsePanelView and the small
 * naming helpers and compares the results. The fixture tests drive exportTimelapse through a fake
 * host, which can hold background work back, so that encoding, the save dialog and the write are
 * seen one after another. Both halves take their snapshots from minuteRecording.
 */
#include "editor/state/timelapse/timelapse_panel_rules.h"

#include <gtest/gtest.h>

#include "editor/state/timelapse/timelapse_export.h"
#include "tests/state/fake_host.h"

namespace dad {
namespace {

// Builds single-colour pictures one minute apart, starting at zero, so a recording of ten covers
// nine minutes and not ten.
std::vector<TimelapseSnapshot> minuteRecording(int count, int w = 10, int h = 6) {
  std::vector<TimelapseSnapshot> out;
  for (int i = 0; i < count; ++i) {
    TimelapseSnapshot s;
    s.t = 60000.0 * i;
    s.w = w;
    s.h = h;
    s.palette = std::make_shared<const std::vector<Color>>(std::vector<Color>{0, 0xff0000ff});
    // Even snapshots are filled with index 0 and odd ones with index 1, so neighbours always
    // differ.
    s.rle = rleEncode(std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, static_cast<std::uint8_t>(i % 2)));
    out.push_back(std::move(s));
  }
  return out;
}

TEST(TimelapsePanelRules, FiguresPlanAndWhatIsOpen) {
  const auto ten = minuteRecording(10);
  // The fields are set by position: recording, paused, setting on, inside the shell, mp4 encoder
  // present, and the format being exported. Two flags may follow, full and still reading. A new
  // field in the middle would shift every initializer below.
  TimelapsePanelInput in{&ten, false, true, true, true, std::nullopt};
  TimelapseChoices choices = initialTimelapseChoices(true);
  EXPECT_EQ(choices.format, TimelapseFormat::Mp4);
  EXPECT_EQ(initialTimelapseChoices(false).format, TimelapseFormat::Gif);
  TimelapsePanelView v = timelapsePanelView(in, choices);
  EXPECT_EQ(v.count, "10");
  EXPECT_EQ(v.span, (TimelapseText{"timelapse.spanMinutes", {"9"}}));
  EXPECT_TRUE(v.size);
  EXPECT_EQ(v.scale, 16);  // auto, from the last snapshot
  // The last two figures are the 10x6 picture times the automatic scale: 10 * 16 = 160 and 6 * 16
  // = 96.
  EXPECT_EQ(v.planLine, (TimelapseText{"timelapse.plan", {"33", "24", "160", "96"}}));
  EXPECT_TRUE(v.exportEnabled);
  EXPECT_TRUE(v.showBackground);
  EXPECT_TRUE(v.recordChecked);
  EXPECT_TRUE(v.clearEnabled);

  // A chosen scale replaces the automatic one, so the size becomes 10 * 2 = 20 by 6 * 2 = 12.
  // Clearing the seconds leaves the first figure at 33.
  choices.scale = 2;
  choices.seconds.reset();
  choices.format = TimelapseFormat::Gif;
  v = timelapsePanelView(in, choices);
  EXPECT_EQ(v.planLine.args, (std::vector<std::string>{"33", "24", "20", "12"}));
  EXPECT_FALSE(v.showBackground);

  // Rows mostly change one condition at a time. An empty hint beside a disabled export means the
  // panel gives no reason, as while reading or exporting. Clearing needs snapshots and no running
  // export, but neither the shell nor an encoder.
  struct Case {
    const char* name;
    TimelapsePanelInput input;
    TimelapseFormat format;
    bool exportEnabled;
    std::optional<std::string> hint;
    bool clear;
  } cases[] = {
      {"no snapshots", {nullptr, false, true, true, true, {}}, TimelapseFormat::Gif, false, {}, false},
      {"exporting", {&ten, false, true, true, true, TimelapseFormat::Gif}, TimelapseFormat::Gif, false, {}, false},
      {"outside the shell", {&ten, false, true, false, true, {}}, TimelapseFormat::Gif, false, "timelapse.noExportHint", true},
      {"mp4 without an encoder", {&ten, false, true, true, false, {}}, TimelapseFormat::Mp4, false, "timelapse.noMp4Hint", true},
      {"gif without an encoder", {&ten, false, true, true, false, {}}, TimelapseFormat::Gif, true, {}, true},
      // Only part of the recording is in memory until its file is read back.
      {"still reading", {&ten, false, true, true, true, {}, false, true}, TimelapseFormat::Gif, false, {}, true},
      {"full", {&ten, false, true, true, true, {}, true, false}, TimelapseFormat::Gif, true, {}, true},
  };
  for (const Case& c : cases) {
    TimelapseChoices k;
    k.format = c.format;
    const TimelapsePanelView cv = timelapsePanelView(c.input, k);
    EXPECT_EQ(cv.exportEnabled, c.exportEnabled) << c.name;
    EXPECT_EQ(cv.exportHint, c.hint) << c.name;
    EXPECT_EQ(cv.clearEnabled, c.clear) << c.name;
    // The expected value is read from the input itself, so it is true for the "full" row alone.
    EXPECT_EQ(cv.fullNote, c.input.full) << c.name;
  }
  // A null recording is valid input and counts as an empty one: no span, no size, and a plan of
  // zero frames at 0 by 0.
  const TimelapsePanelView empty = timelapsePanelView({nullptr, false, true, true, true, {}}, {});
  EXPECT_FALSE(empty.span);
  EXPECT_FALSE(empty.size);
  EXPECT_EQ(empty.planLine.args, (std::vector<std::string>{"0", "24", "0", "0"}));
  EXPECT_EQ(timelapsePanelView({&ten, false, true, true, true, TimelapseFormat::Mp4}, {}).exportLabel,
            "timelapse.exporting");
  EXPECT_EQ(timelapsePanelView({&ten, false, true, true, false, {}}, {}).formatHint, "timelapse.noMp4Hint");

  // The record switch: off while paused, and locked while the setting is off.
  const TimelapsePanelView paused = timelapsePanelView({&ten, true, true, true, true, {}}, {});
  EXPECT_FALSE(paused.recordChecked);
  EXPECT_TRUE(paused.recordEditable);
  const TimelapsePanelView off = timelapsePanelView({&ten, false, false, true, true, {}}, {});
  EXPECT_FALSE(off.recordChecked);
  EXPECT_FALSE(off.recordEditable);
  EXPECT_TRUE(off.disabledNote);

  // An index past the end is cut to the last snapshot, so 99 of 10 gives 9. The position text
  // counts from one, so index 2 reads as 3.
  EXPECT_EQ(shownSnapshot(99, 10), 9);
  EXPECT_EQ(previewPositionText(2, 10), "3 / 10");
  EXPECT_EQ(timelapseFileNameFor("cat.quv", TimelapseFormat::Mp4), "cat-timelapse.mp4");
  EXPECT_EQ(timelapseFileNameFor("a.b.quv", TimelapseFormat::Gif), "a.b-timelapse.gif");
  EXPECT_EQ(timelapseFileNameFor("untitled-2", TimelapseFormat::Gif), "untitled-2-timelapse.gif");
  EXPECT_EQ(timelapseFileNameFor("", TimelapseFormat::Gif), "untitled-timelapse.gif");
}

// Every end is appended to a list, so a test can tell "not called yet" from a result; write keeps
// the outcome of the latest call. The host is declared before io and so outlives it.
struct Exporting : ::testing::Test {
  test::FakeHost host;
  std::unique_ptr<FileIo> io;
  std::vector<TimelapseExportEnd> ends;
  WriteOutcome write;
  void SetUp() override { io = std::make_unique<FileIo>(FileIoContext{host.services(), {}, {}, {}, {}}); }
  void run(std::vector<TimelapseSnapshot> snaps, TimelapseFormat format = TimelapseFormat::Gif) {
    TimelapseChoices c;
    c.format = format;
    exportTimelapse(*io, {std::move(snaps), c, "cat.quv"}, [this](TimelapseExportEnd e, const WriteOutcome& w) {
      ends.push_back(e);
      write = w;
    });
  }
};

TEST_F(Exporting, EncodesThenSavesThroughTheDialog) {
  // With work held aside, each runHeldAside lets one stage finish: the first ends the encoding and
  // opens the dialog, the second does the write that the answer queued.
  host.holdAside = true;
  run(minuteRecording(3));
  EXPECT_TRUE(host.dialogs.empty());  // still encoding, aside
  host.runHeldAside();
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().defaultPath, "cat-timelapse.gif");
  EXPECT_EQ(host.dialog().filters[0].extensions, (std::vector<std::string>{"gif"}));
  host.answer("/out/cat-timelapse.gif");
  EXPECT_TRUE(ends.empty());  // the write is aside too
  host.runHeldAside();
  EXPECT_EQ(ends, (std::vector<TimelapseExportEnd>{TimelapseExportEnd::Saved}));
  // The six bytes GIF89a are the signature that opens a GIF file, so real encoded data reached the
  // disk.
  EXPECT_EQ(host.files["/out/cat-timelapse.gif"].substr(0, 6), "GIF89a");
}

TEST_F(Exporting, NothingFailureAndCancel) {
  // Nothing is held aside here, so the callback has already run when run returns; ends.back()
  // relies on that.
  run({});
  EXPECT_EQ(ends.back(), TimelapseExportEnd::Nothing);
  EXPECT_TRUE(host.dialogs.empty());

  run(minuteRecording(1, 9000, 1));  // the encoder refuses a picture this large
  EXPECT_EQ(ends.back(), TimelapseExportEnd::Failed);
  ASSERT_EQ(host.logged.size(), 1u);
  EXPECT_EQ(host.logged[0].first, "timelapse export failed:");

  run(minuteRecording(2));
  // A cancelled dialog ends like an empty recording, with Nothing and not with a failure.
  host.cancel();
  EXPECT_EQ(ends.back(), TimelapseExportEnd::Nothing);

  host.unwritable.insert("/out/x.gif");
  run(minuteRecording(2));
  host.answer("/out/x.gif");
  host.runHeldAside();
  EXPECT_EQ(ends.back(), TimelapseExportEnd::WriteFailed);  // said, not only logged
  EXPECT_EQ(write.failedPath, "/out/x.gif");
  EXPECT_FALSE(write.reason.empty());
  EXPECT_EQ(host.logged.back().first, "Failed to export timelapse:");
}

}  // namespace
}  // namespace dad
