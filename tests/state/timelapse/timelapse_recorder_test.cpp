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
    ctx.activeFrameId = [] { return std::string("F1"); };
    recorder = std::make_unique<TimelapseRecorder>(std::move(ctx));
    connection = recorder->changed().connect([this] { ++published; });
  }
  std::string file(const std::string& doc) { return recorder->filePath(doc); }
  std::size_t count() { return recorder->snapshots().size(); }
};

TEST_F(Recording, EachVisibleStepLeavesOneSnapshot) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  fillAt(*a, "H", "#ff0000");  // nothing visible, but the tab has no snapshot yet
  EXPECT_EQ(count(), 1u);
  fillAt(*a, "H", "#00ff00");  // nothing visible changed
  EXPECT_EQ(count(), 1u);
  fillAt(*a, "L1", "#ff0000");
  EXPECT_EQ(count(), 2u);
  ASSERT_TRUE(applyOp(*a, OpJson{{"op", "addPaletteColor"}, {"color", "#0000ff"}}).ok);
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
  fillAt(*a, "L1", "#00ff00");
  EXPECT_EQ(count(), 3u);
  recorder->setPaused(false);
  enabled = false;
  fillAt(*a, "L1", "#ff0000");
  EXPECT_EQ(count(), 3u);
  enabled = true;
  fillAt(*a, "L1", "#00ff00");
  EXPECT_EQ(count(), 4u);
  // Nothing was written: the tab has no path.
  EXPECT_TRUE(host.writes.empty());
  EXPECT_TRUE(host.appends.empty());
}

TEST_F(Recording, OnlyTheActiveTabRecordsAndEachKeepsItsOwn) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  fillAt(*a, "L1", "#ff0000");
  fillAt(*b, "L1", "#ff0000");  // an agent's change to the tab in the background
  EXPECT_EQ(count(), 1u);
  recorder->setPaused(true);

  recorder->follow("tab-2", b, std::nullopt);
  EXPECT_EQ(count(), 0u);
  EXPECT_FALSE(recorder->paused());  // paused is per tab
  fillAt(*a, "L1", "#00ff00");        // the old tab's history no longer calls back
  fillAt(*b, "L1", "#00ff00");
  EXPECT_EQ(count(), 1u);
  recorder->follow("tab-1", a, std::nullopt);
  EXPECT_EQ(count(), 1u);
  EXPECT_TRUE(recorder->paused());
  EXPECT_EQ(recorder->tabState("tab-2")->snapshots.size(), 1u);
}

TEST_F(Recording, AnUnsavedDocumentIsWrittenWholeOnItsFirstSaveThenLineByLine) {
  start();
  recorder->follow("tab-1", a, std::nullopt);
  fillAt(*a, "L1", "#ff0000");
  fillAt(*a, "L1", "#00ff00");
  recorder->follow("tab-1", a, std::string("/art/cat.quv"));
  const std::string rec = file("/art/cat.quv");
  EXPECT_EQ(rec.rfind("/home/u/.quv/timelapse/cat.quv-", 0), 0u);
  EXPECT_EQ(host.madeFolders, (std::vector<std::string>{"/home/u/.quv/timelapse"}));
  EXPECT_EQ(host.writes, (std::vector<std::string>{rec}));
  const std::string header = timelapseHeaderLine();
  EXPECT_EQ(host.files[rec], header + timelapseSnapshotLine(recorder->snapshots()[0]) +
                                 timelapseSnapshotLine(recorder->snapshots()[1]));
  fillAt(*a, "L1", "#ff0000", 1);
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
  fillAt(*a, "L1", "#ff0000");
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
  fillAt(*c, "L1", "#00ff00");
  recorder->follow("tab-3", c, std::string("/art/third.quv"));
  ASSERT_EQ(count(), 2u);
  EXPECT_EQ(recorder->snapshots()[0].t, 1);
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/third.quv")]).snapshots.size(), 2u);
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
  // Two appends and a clear queued at once run in that order.
  fillAt(*a, "L1", "#ff0000");
  fillAt(*a, "L1", "#00ff00");
  recorder->clear();
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(host.aside.size(), 1u);  // one at a time
  host.runHeldAside();
  EXPECT_EQ(host.appends.size(), 2u);
  EXPECT_EQ(host.removed, (std::vector<std::string>{file("/art/a.quv")}));
  EXPECT_FALSE(host.files.count(file("/art/a.quv")));

  // After a clear the next snapshot starts the file without a header, which reads back.
  fillAt(*a, "L1", "#ff0000", 1);
  host.runHeldAside();
  EXPECT_EQ(host.files[file("/art/a.quv")], timelapseSnapshotLine(recorder->snapshots()[0]));
  EXPECT_EQ(parseTimelapseFile(host.files[file("/art/a.quv")]).snapshots.size(), 1u);
}

TEST_F(Recording, AFailedWriteIsLoggedAndTheChainGoesOn) {
  start();
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  host.unwritable.insert(file("/art/a.quv"));
  fillAt(*a, "L1", "#ff0000");
  ASSERT_EQ(host.logged.size(), 1u);
  EXPECT_EQ(host.logged[0].first, "timelapse: append failed");
  EXPECT_EQ(count(), 1u);  // memory is untouched
  host.unwritable.clear();
  fillAt(*a, "L1", "#00ff00");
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
  fillAt(*a, "L1", "#ff0000");
  unreadable.follow("tab-1", a, std::string("/art/a.quv"));
  EXPECT_TRUE(host.writes.empty());
  EXPECT_EQ(host.files[rec].substr(0, 4), "kept");
  EXPECT_EQ(host.appends.size(), 1u);
}

TEST_F(Recording, OutsideTheShellNothingTouchesTheDisk) {
  host.shell = false;
  start();
  recorder->follow("tab-1", a, std::string("/art/a.quv"));
  fillAt(*a, "L1", "#ff0000");
  recorder->clear();
  fillAt(*a, "L1", "#00ff00");
  EXPECT_EQ(count(), 1u);
  EXPECT_TRUE(host.writes.empty());
  EXPECT_TRUE(host.appends.empty());
  EXPECT_TRUE(host.removed.empty());
}

}  // namespace
}  // namespace dad
