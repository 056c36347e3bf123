#include "editor/state/timelapse/timelapse_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/state/fake_host.h"
#include "tests/state/manual_scheduler.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

std::shared_ptr<Editor> recorderDrawing() {
  Document doc = test::emptyDocument(4, 4);
  doc.palette->colors = {0, 0xff0000ff, 0x00ff00ff};
  test::addLayer(doc, "L1", "Ink");
  test::addLayer(doc, "H", "Hidden")->visible = false;
  test::addFrames(doc, {"F1"});
  test::putBlankCel(doc, "L1", "F1");
  test::putBlankCel(doc, "H", "F1");
  return std::make_shared<Editor>(std::move(doc));
}

void fillAt(Editor& editor, const std::string& layer, const char* color, int x = 0) {
  OpJson op = {{"op", "fill"}, {"layerId", layer}, {"x", x}, {"y", 0}, {"color", color}};
  ASSERT_TRUE(applyOp(editor, op).ok) << applyOp(editor, op).error;
}

struct Recording : ::testing::Test {
  test::FakeHost host;
  test::ManualScheduler clock;
  bool enabled = true;
  std::string activeFrame = "F1";
  double wall = 1000;
  std::unique_ptr<TimelapseRecorder> recorder;
  std::shared_ptr<Editor> a = recorderDrawing(), b = recorderDrawing();
  int published = 0;
  ScopedConnection connection;

  void start() {
    TimelapseRecorderContext ctx;
    ctx.host = host.services();
    ctx.scheduler = clock.scheduler();
    ctx.home = "/home/u";
    ctx.wallClockMs = [this] { return wall += 10; };
    ctx.enabled = [this] { return enabled; };
    ctx.activeFrameId = [this] { return activeFrame; };
    recorder = std::make_unique<TimelapseRecorder>(std::move(ctx));
    connection = recorder->changed().connect([this] { ++published; });
  }
  std::string file(const std::string& doc) { return recorder->filePath(doc); }
  std::size_t count() { return recorder->count(); }
  // A step, then the display frame that takes its snapshot.
  void draw(Editor& editor, const std::string& layer, const char* color, int x = 0) {
    fillAt(editor, layer, color, x);
    clock.runFrame();
  }
};

TEST_F(Recording, EachVisibleStepLeavesOneSnapshot) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  draw(*a, "H", "#ff0000");  // nothing visible, but the tab has no snapshot yet
  EXPECT_EQ(count(), 1u);
  draw(*a, "H", "#00ff00");  // nothing visible changed
  EXPECT_EQ(count(), 1u);
  draw(*a, "L1", "#ff0000");
  EXPECT_EQ(count(), 2u);
  ASSERT_TRUE(applyOp(*a, OpJson{{"op", "addPaletteColor"}, {"color", "#0000ff"}}).ok);
  clock.runFrame();
  EXPECT_EQ(count(), 3u);  // a palette change counts
  EXPECT_EQ(recorder->snapshots()[2].palette->size(), 4u);
  EXPECT_EQ(recorder->snapshots()[1].palette.get(), recorder->snapshots()[0].palette.get());
  EXPECT_GT(recorder->snapshots()[1].t, recorder->snapshots()[0].t);
  EXPECT_GT(published, 0);

  // Undo and redo record no step.
  a->undo();
  a->redo();
  EXPECT_EQ(count(), 3u);

  recorder->setPaused(true);
  EXPECT_TRUE(recorder->paused());
  draw(*a, "L1", "#00ff00");
  EXPECT_EQ(count(), 3u);
  recorder->setPaused(false);
  enabled = false;
  draw(*a, "L1", "#ff0000");
  EXPECT_EQ(count(), 3u);
  enabled = true;
  draw(*a, "L1", "#00ff00");
  EXPECT_EQ(count(), 4u);
  // Nothing was written: the tab has no path.
  EXPECT_TRUE(host.writes.empty());
  EXPECT_TRUE(host.appends.empty());
}

TEST_F(Recording, OnlyTheActiveTabRecordsAndEachKeepsItsOwn) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  draw(*a, "L1", "#ff0000");
  draw(*b, "L1", "#ff0000");  // an agent's change to the tab in the background
  EXPECT_EQ(count(), 1u);
  recorder->setPaused(true);

  recorder->follow("tab-2", b, std::nullopt);
  EXPECT_EQ(count(), 0u);
  EXPECT_FALSE(recorder->paused());  // paused is per tab
  draw(*a, "L1", "#00ff00");        // the old tab's history no longer calls back
  draw(*b, "L1", "#00ff00");
  EXPECT_EQ(count(), 1u);
  recorder->follow("tab-1", a, std::nullopt);
  EXPECT_EQ(count(), 1u);
  EXPECT_TRUE(recorder->paused());
  EXPECT_EQ(recorder->tabState("tab-2")->snapshots.size(), 1u);
}

TEST_F(Recording, AnUnsavedDocumentIsWrittenWholeOnItsFirstSaveThenLineByLine) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  draw(*a, "L1", "#ff0000");
  draw(*a, "L1", "#00ff00");
  const std::string lines = timelapseSnapshotLine(recorder->snapshots()[0]) + timelapseSnapshotLine(recorder->snapshots()[1]);
  recorder->follow("tab-1", a, std::string("/art/cat.quv"));
  const std::string rec = file("/art/cat.quv");
  EXPECT_EQ(rec.rfind("/home/u/.quv/timelapse/cat.quv-", 0), 0u);
  EXPECT_EQ(host.madeFolders, (std::vector<std::string>{"/home/u/.quv/timelapse"}));
  EXPECT_EQ(host.writes, (std::vector<std::string>{rec}));
  const std::string header = timelapseHeaderLine();
  EXPECT_EQ(host.files[rec], header + lines);
  draw(*a, "L1", "#ff0000", 1);
  EXPECT_EQ(host.appends, (std::vector<std::string>{rec}));
  EXPECT_EQ(parseTimelapseFile(host.files[rec]).snapshots.size(), 3u);
  EXPECT_EQ(recorder->tabState("tab-1")->persisted, 3u);

  // Saved under a new name, the recording goes along and the old file stays.
  recorder->follow("tab-1", a, std::string("/art/cat2.quv"));
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/cat2.quv")]).snapshots.size(), 3u);
  EXPECT_EQ(parseTimelapseFile(host.files[rec]).snapshots.size(), 3u);
}

TEST_F(Recording, OpeningADocumentMergesItsRecording) {
  const std::string line = R"({"t":1,"w":4,"h":4,"palette":[0,255],"rle":[1,16]})";
  start();
  host.files[file("/art/old.quv")] = "{\"v\":1}\n" + line + "\n" + line + "\n";
  recorder->follow("tab-1", a, std::string("/art/old.quv"));
  EXPECT_EQ(count(), 2u);
  EXPECT_TRUE(host.writes.empty());  // nothing to add
  draw(*a, "L1", "#ff0000");
  EXPECT_EQ(host.appends, (std::vector<std::string>{file("/art/old.quv")}));
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/old.quv")]).snapshots.size(), 3u);

  // Viewing a saved document without a recording starts one.
  recorder->follow("tab-2", b, std::string("/art/new.quv"));
  EXPECT_EQ(host.files[file("/art/new.quv")], timelapseHeaderLine());
  EXPECT_EQ(count(), 0u);

  // Snapshots made before the merge follow the file's.
  host.files[file("/art/third.quv")] = line + "\n";
  auto c = recorderDrawing();
  recorder->follow("tab-3", c, std::nullopt);
  draw(*c, "L1", "#00ff00");
  recorder->follow("tab-3", c, std::string("/art/third.quv"));
  ASSERT_EQ(count(), 2u);
  const auto third = parseTimelapseFile(host.files[file("/art/third.quv")]).snapshots;
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0].t, 1);
}

TEST_F(Recording, AMergeWhoseTabMovedOnIsDroppedAndWritesKeepTheirOrder) {
  start();
  host.holdAside = true;
  host.files[file("/art/a.quv")] = R"({"t":1,"w":4,"h":4,"palette":[0],"rle":[0,16]})" "\n";
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  recorder->follow("tab-2", b, std::nullopt);  // before the read is back
  host.runHeldAside();
  EXPECT_EQ(recorder->tabState("tab-1")->snapshots.size(), 0u);
  EXPECT_FALSE(recorder->tabState("tab-1")->loadedFor);

  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  host.runHeldAside();
  EXPECT_EQ(count(), 1u);
  // Two appends and a clear queued at once run in that order: the two steps' flattens
  // come back first, each queuing its append.
  draw(*a, "L1", "#ff0000");
  draw(*a, "L1", "#00ff00");
  ASSERT_EQ(host.aside.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    auto [work, then] = std::move(host.aside.front());
    host.aside.pop_front();
    work();
    then();
  }
  recorder->clear();
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(host.aside.size(), 1u);  // one at a time
  host.runHeldAside();
  EXPECT_EQ(host.appends.size(), 2u);
  EXPECT_EQ(host.removed, (std::vector<std::string>{file("/art/a.quv"), recorder->legacyFilePath("/art/a.quv")}));
  EXPECT_FALSE(host.files.count(file("/art/a.quv")));

  // After a clear the next snapshot starts the file without a header, which reads back.
  draw(*a, "L1", "#ff0000", 1);
  host.runHeldAside();
  EXPECT_EQ(host.files[file("/art/a.quv")], timelapseSnapshotLine(recorder->snapshots()[0]));
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/a.quv")]).snapshots.size(), 1u);
}

// An old-name file beside the new one (an earlier build copied it and kept it) goes with
// the clear, or the next open would bring it back.
TEST_F(Recording, AClearedRecordingStaysClearedUnderEitherName) {
  const std::string line = R"({"t":1,"w":4,"h":4,"palette":[0,255],"rle":[1,16]})" "\n";
  start();
  host.files[file("/art/a.quv")] = timelapseHeaderLine() + line;
  host.files[recorder->legacyFilePath("/art/a.quv")] = timelapseHeaderLine() + line;
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  EXPECT_EQ(count(), 1u);
  recorder->clear();
  EXPECT_FALSE(host.files.count(file("/art/a.quv")));
  EXPECT_FALSE(host.files.count(recorder->legacyFilePath("/art/a.quv")));

  start();  // the next run
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(host.files[file("/art/a.quv")], timelapseHeaderLine());
}

TEST_F(Recording, AFailedWriteIsLoggedAndTheChainGoesOn) {
  start();
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  host.unwritable.insert(file("/art/a.quv"));
  draw(*a, "L1", "#ff0000");
  ASSERT_EQ(host.logged.size(), 1u);
  EXPECT_EQ(host.logged[0].first, "timelapse: append failed");
  EXPECT_EQ(count(), 1u);  // memory is untouched
  host.unwritable.clear();
  draw(*a, "L1", "#00ff00");
  EXPECT_EQ(host.logged.size(), 1u);
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/a.quv")]).snapshots.size(), 1u);
}

TEST_F(Recording, AnUnreadableRecordingIsNeverReplaced) {
  start();
  const std::string rec = file("/art/a.quv");
  host.files[rec] = "kept";
  auto services = host.services();
  TimelapseRecorderContext ctx;
  ctx.host = services;
  ctx.host.files.readText = [](const std::string&) -> Result<std::string> { return fail("Permission denied"); };
  ctx.home = "/home/u";
  ctx.enabled = [] { return true; };
  ctx.activeFrameId = [] { return std::string("F1"); };
  TimelapseRecorder unreadable(std::move(ctx));
  unreadable.follow("tab-1", a, std::nullopt);
  draw(*a, "L1", "#ff0000");
  unreadable.follow("tab-1", a, std::string("/art/a.quv"));
  EXPECT_TRUE(host.writes.empty());
  EXPECT_EQ(host.files[rec].substr(0, 4), "kept");
  EXPECT_EQ(host.appends.size(), 1u);
}

TEST_F(Recording, OutsideTheShellNothingTouchesTheDisk) {
  host.shell = false;
  start();
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  draw(*a, "L1", "#ff0000");
  recorder->clear();
  draw(*a, "L1", "#00ff00");
  EXPECT_EQ(count(), 1u);
  EXPECT_TRUE(host.writes.empty());
  EXPECT_TRUE(host.appends.empty());
  EXPECT_TRUE(host.removed.empty());
}

TEST_F(Recording, StepsWaitForTheDisplayFrameAndEachKeepsItsOwnSnapshot) {
  start();
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  // Pixel x of the snapshots on file, in order.
  auto pixels = [this](int x) {
    std::vector<int> out;
    for (const auto& s : parseTimelapseFile(host.files[file("/art/a.quv")]).snapshots)
      out.push_back(rleDecode(s.rle, 16)[static_cast<std::size_t>(x)]);
    return out;
  };
  fillAt(*a, "L1", "#ff0000");
  fillAt(*a, "L1", "#00ff00", 1);  // written in place over the first step's pixels
  EXPECT_EQ(count(), 0u);          // the step's caller does not wait for the flatten
  EXPECT_EQ(clock.runFrame(), 1);
  EXPECT_EQ(count(), 2u);
  EXPECT_EQ(pixels(1), (std::vector<int>{1, 2}));  // each as its step left it
  EXPECT_EQ(clock.runFrame(), 0);                  // nothing waits, nothing asked

  // An undo between two steps of one frame shows in the second one.
  fillAt(*a, "L1", "#ff0000", 2);
  ASSERT_TRUE(a->undo());
  fillAt(*a, "H", "#ff0000");  // a step on a hidden layer: the frame as the undo left it
  clock.runFrame();
  EXPECT_EQ(pixels(1), (std::vector<int>{1, 2, 1, 2}));

  // A step whose frame has not come yet goes to its own tab when the tab changes, with
  // the frame it was made on, whatever the window shows by then.
  fillAt(*a, "L1", "#ff0000", 2);
  activeFrame = "a frame of the other tab";
  recorder->follow("tab-2", b, std::nullopt);
  clock.runFrame();
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(recorder->tabState("tab-1")->count(), 5u);
  EXPECT_EQ(pixels(2).back(), 1);
}

TEST_F(Recording, AThousandStepsInOneFrameGiveOneSnapshotEachInOrder) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  // As an agent's edits arrive between two display frames: step i paints pixel i mod 16
  // of the 4x4 canvas, each pass over the canvas in the other colour.
  const int steps = 1000;
  auto colorOf = [](int i) { return static_cast<std::uint8_t>(i / 16 % 2 + 1); };
  for (int i = 0; i < steps; ++i) {
    const OpJson pixel = {{"x", i % 4}, {"y", i % 16 / 4}, {"color", colorOf(i) == 1 ? "#ff0000" : "#00ff00"}};
    const OpJson op = {{"op", "drawPixels"}, {"layerId", "L1"}, {"frameId", "F1"}, {"pixels", OpJson::array({pixel})}};
    ASSERT_TRUE(applyOp(*a, op).ok) << i;
  }
  clock.runFrame();
  const auto& kept = recorder->snapshots();
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(steps));
  for (int i = 0; i < steps; ++i) {
    const Pixels shown = rleDecode(kept[static_cast<std::size_t>(i)].rle, 16);
    for (int p = 0; p < 16; ++p) {
      // Painted in this pass, in the last one, or not yet.
      const int last = p <= i % 16 ? i - i % 16 + p : i - i % 16 - 16 + p;
      ASSERT_EQ(shown[static_cast<std::size_t>(p)], last < 0 ? 0 : colorOf(last)) << "step " << i << " pixel " << p;
    }
    if (i > 0) ASSERT_GE(kept[static_cast<std::size_t>(i)].t, kept[static_cast<std::size_t>(i - 1)].t);
  }
}

TEST_F(Recording, WrittenSnapshotsLeaveMemoryUntilThePanelHoldsThem) {
  start();
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  const char* colors[] = {"#ff0000", "#00ff00"};
  for (int i = 0; i < 6; ++i) draw(*a, "L1", colors[i % 2], i % 4);
  ASSERT_EQ(count(), 6u);
  EXPECT_EQ(recorder->snapshots().size(), 1u);  // the last, to compare the next step with
  EXPECT_FALSE(recorder->complete());
  const auto onFile = parseTimelapseFile(host.files[file("/art/a.quv")]).snapshots;
  ASSERT_EQ(onFile.size(), 6u);

  recorder->hold(true);
  ASSERT_EQ(recorder->snapshots().size(), 6u);
  EXPECT_TRUE(recorder->complete());
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(recorder->snapshots()[i].t, onFile[i].t);
  draw(*a, "L1", "#ff0000", 3);
  EXPECT_EQ(recorder->snapshots().size(), 7u);  // held, new ones stay too
  recorder->hold(false);
  EXPECT_EQ(recorder->snapshots().size(), 1u);

  // Saved under a new name, the snapshots only the old file holds go along.
  recorder->follow("tab-1", a, std::string("/art/b.quv"));
  const auto moved = parseTimelapseFile(host.files[file("/art/b.quv")]).snapshots;
  ASSERT_EQ(moved.size(), 7u);
  EXPECT_EQ(moved[0].t, onFile[0].t);
  EXPECT_EQ(count(), 7u);
}

TEST_F(Recording, ARecordingThatCannotBeReadBackStopsGrowingAndSaysSo) {
  start();
  const std::string rec = file("/art/big.quv");
  host.files[rec] = "{\"v\":1}\n";
  auto read = host.services().files.readText;
  TimelapseRecorderContext ctx;
  ctx.host = host.services();
  ctx.host.files.readText = [read, rec](const std::string& path) -> Result<std::string> {
    if (path == rec) return fail("file is too large");
    return read(path);
  };
  ctx.home = "/home/u";
  ctx.enabled = [] { return true; };
  ctx.activeFrameId = [] { return std::string("F1"); };
  TimelapseRecorder big(std::move(ctx));
  big.follow("tab-1", a, std::string("/art/big.quv"));
  EXPECT_TRUE(big.full());
  fillAt(*a, "L1", "#ff0000");
  EXPECT_TRUE(host.appends.empty());
  EXPECT_TRUE(host.writes.empty());
  EXPECT_EQ(host.files[rec], "{\"v\":1}\n");
  EXPECT_EQ(big.count(), 0u);

  // Clearing starts a new recording that records again.
  big.clear();
  fillAt(*a, "L1", "#00ff00");
  EXPECT_FALSE(big.full());
  EXPECT_EQ(big.count(), 1u);
}

TEST_F(Recording, ARecordingStopsGrowingAtItsLimit) {
  TimelapseRecorderContext ctx;
  ctx.host = host.services();
  ctx.home = "/home/u";
  ctx.enabled = [] { return true; };
  ctx.activeFrameId = [] { return std::string("F1"); };
  ctx.fileLimit = 600;  // a few lines of this 4x4 drawing
  TimelapseRecorder small(std::move(ctx));
  small.follow("tab-1", a, std::string("/art/a.quv"));
  const char* colors[] = {"#ff0000", "#00ff00"};
  for (int i = 0; i < 20 && !small.full(); ++i) fillAt(*a, "L1", colors[i % 2], i % 4);
  ASSERT_TRUE(small.full());
  const std::string rec = small.filePath("/art/a.quv");
  const std::size_t kept = host.files[rec].size();
  EXPECT_LE(kept, 600u);
  EXPECT_EQ(parseTimelapseFile(host.files[rec]).snapshots.size(), small.count());
  fillAt(*a, "L1", "#ff0000", 3);
  EXPECT_EQ(host.files[rec].size(), kept);
}

// Snapshots made before the file was read that would pass its limit: those that fit are
// written, the rest dropped, and the recording says it is full; none stays in memory.
TEST_F(Recording, SnapshotsAFullFileCannotTakeAreDroppedNotKept) {
  TimelapseRecorderContext ctx;
  ctx.host = host.services();
  ctx.home = "/home/u";
  ctx.enabled = [] { return true; };
  ctx.activeFrameId = [] { return std::string("F1"); };
  ctx.fileLimit = 400;
  TimelapseRecorder small(std::move(ctx));
  small.follow("tab-1", a, std::nullopt);
  const char* colors[] = {"#ff0000", "#00ff00"};
  for (int i = 0; i < 8; ++i) fillAt(*a, "L1", colors[i % 2], i % 4);
  ASSERT_EQ(small.count(), 8u);
  const std::string rec = small.filePath("/art/a.quv");
  host.files[rec] = "{\"v\":1}\n" + std::string(R"({"t":1,"w":4,"h":4,"palette":[0,255],"rle":[1,16]})") + "\n";

  small.follow("tab-1", a, std::string("/art/a.quv"));
  EXPECT_TRUE(small.full());
  const std::size_t onFile = parseTimelapseFile(host.files[rec]).snapshots.size();
  EXPECT_LE(host.files[rec].size(), 400u);
  EXPECT_GT(onFile, 1u);
  EXPECT_LT(onFile, 9u);
  EXPECT_EQ(small.count(), onFile);
  EXPECT_EQ(small.tabState("tab-1")->snapshots.size(), 1u);
}

TEST_F(Recording, ALineCutShortIsReadAndAnOldNameRecordingMovesToOneDocument) {
  const std::string line = R"({"t":1,"w":4,"h":4,"palette":[0,255],"rle":[1,16]})";
  start();
  // A kill in the middle of a write left half a line.
  host.files[file("/art/cut.quv")] = "{\"v\":1}\n" + line + "\n" + line.substr(0, 20);
  recorder->follow("tab-1", a, std::string("/art/cut.quv"));
  EXPECT_EQ(count(), 1u);
  draw(*a, "L1", "#ff0000");
  const std::string text = host.files[file("/art/cut.quv")];
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
  EXPECT_EQ(parseTimelapseFile(text).snapshots.size(), 2u);

  // A recording under the old name is merged and moved to the new one: a document whose
  // path shares the old name ("Ab" and "BA" are one djb2 value) never gets it too.
  const std::string old = recorder->legacyFilePath("/art/Ab/old.quv");
  ASSERT_EQ(old, recorder->legacyFilePath("/art/BA/old.quv"));
  host.files[old] = "{\"v\":1}\n" + line + "\n";
  recorder->follow("tab-2", b, std::string("/art/Ab/old.quv"));
  EXPECT_EQ(count(), 1u);
  EXPECT_FALSE(host.files.count(old));
  draw(*b, "L1", "#ff0000");
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/Ab/old.quv")]).snapshots.size(), 2u);
  const std::shared_ptr<Editor> c = recorderDrawing();
  recorder->follow("tab-3", c, std::string("/art/BA/old.quv"));
  EXPECT_EQ(count(), 0u);
}

}  // namespace
}  // namespace dad
