/*
 * Runs the timeline's frame, cel, tag and document actions on a small document and checks what
 * they leave behind. Each action works through a FrameActions value bound to the fixture's own
 * fields, so a test calls it and then reads the document, the active frame, the tile mode, the
 * undo stack or the refresh count from the fixture. Failing input is covered too: some actions
 * refuse it whole, while linking drops just the failing layer.
 */
#include "editor/state/timeline/frame_actions.h"

#include <gtest/gtest.h>

#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_snapshot.h"

namespace frame_actions_test {

using namespace dad;

namespace {

// A 2 x 2 document of three layers and three frames of 100 ms; the first frame active.
struct Fixture {
  Editor editor{createDocument(2, 2)};
  std::string active;
  std::optional<std::string> tile;
  std::optional<TimelineClipboard> clipboard;
  int refreshes = 0;
  // Declared last because it is built from the members above, which are initialised in declaration
  // order. It refers to them and captures this, so a copied fixture would still act on the first
  // one.
  FrameActions actions{{editor, active, tile, clipboard, [this] { ++refreshes; }}};

  Fixture() {
    for (int i = 0; i < 2; ++i) {
      applyOp(editor, {{"op", "addLayer"}, {"name", "L" + std::to_string(i + 2)}});
      applyOp(editor, {{"op", "addFrame"}, {"durationMs", 100}});
    }
    active = frame(0);
  }
  // Looks the id up by current position, so a test that deletes frames takes the ids it needs
  // beforehand.
  std::string frame(int i) { return editor.doc().frames[static_cast<std::size_t>(i)]->id; }
  std::string layer(int i) { return editor.doc().layers[static_cast<std::size_t>(i)]->id; }
  std::vector<std::string> frames() { return {frame(0), frame(1), frame(2)}; }
  // Creates the cel if it is missing and writes straight into its pixels, past the undo stack.
  void paint(int layerIndex, int frameIndex) {
    (*ensureCel(editor.doc(), layer(layerIndex), frame(frameIndex))->pixels)[0] = 1;
  }
  std::size_t steps() { return editor.undoStack().size(); }
};

}  // namespace

TEST(FrameActions, DeletingTheActiveLastFrameActivatesTheNewLastFrame) {
  Fixture f;
  f.active = f.frame(2);
  std::string middle = f.frame(1);
  deleteFrame(f.actions, f.frame(2));
  EXPECT_EQ(f.active, middle);
  EXPECT_EQ(f.editor.doc().frames.size(), 2u);
}

TEST(FrameActions, DeletingSeveralFramesIsOneTransaction) {
  Fixture f;
  f.active = f.frame(1);
  auto before = test::snapshotOf(f.editor.doc());
  // One unknown id cancels the whole batch: the valid frame stays and the active frame does not
  // move.
  deleteFrames(f.actions, {f.frame(1), "frame-missing"});
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  EXPECT_EQ(f.active, f.frame(1));

  std::string last = f.frame(2);
  deleteFrames(f.actions, {f.frame(0), f.frame(1)});
  EXPECT_EQ(f.active, last);
  EXPECT_EQ(f.editor.undoStack().back().name, "applyOps");
}

TEST(FrameActions, AddedAndDuplicatedFramesBecomeActive) {
  Fixture f;
  addFrame(f.actions, 50);
  // The new frame goes right after the active one, at index 1, and the duplicate then lands at
  // index 2.
  EXPECT_EQ(f.active, f.frame(1));
  EXPECT_EQ(f.editor.doc().frames[1]->durationMs, 50);
  duplicateFrame(f.actions);
  EXPECT_EQ(f.active, f.frame(2));
  EXPECT_EQ(f.editor.doc().frames.size(), 5u);
}

TEST(FrameActions, LinkingOnSeveralLayersDropsTheFailingLayerAndKeepsTheRest) {
  Fixture f;
  auto steps = f.steps();
  LayersOutcome out = linkCels(f.actions, {f.layer(0), "layer-missing", f.layer(2)}, f.frames());
  ASSERT_TRUE(out.error);
  EXPECT_NE(out.error->find("layer-missing"), std::string::npos);
  EXPECT_EQ(f.steps(), steps + 1);
  const Document& doc = f.editor.doc();
  for (int l : {0, 2}) {
    CelP first = getCel(doc, f.layer(l), f.frame(0));
    CelP last = getCel(doc, f.layer(l), f.frame(2));
    ASSERT_TRUE(first && last);
    // This compares the pointers, not the pixels: linked cels share one buffer.
    EXPECT_EQ(first->pixels, last->pixels);
  }
}

TEST(FrameActions, ClearingSeveralLayersSkipsTheEmptyOnes) {
  Fixture f;
  auto steps = f.steps();
  // With nothing to clear the outcome equals a default one, and neither an undo step nor a refresh
  // follows.
  EXPECT_EQ(clearCels(f.actions, {f.layer(0), f.layer(1)}, f.frames()), (LayersOutcome{}));
  EXPECT_EQ(f.steps(), steps);
  EXPECT_EQ(f.refreshes, 0);

  f.paint(1, 2);
  LayersOutcome out = clearCels(f.actions, {f.layer(0), f.layer(1)}, {f.frame(2)});
  EXPECT_FALSE(out.error);
  EXPECT_GT(out.changed, 0);
  EXPECT_EQ(f.steps(), steps + 1);
  CelP cleared = getCel(f.editor.doc(), f.layer(1), f.frame(2));
  // Clearing may remove the cel or blank its pixels; both are accepted.
  EXPECT_TRUE(!cleared || (*cleared->pixels)[0] == 0);
}

TEST(FrameActions, RetimingChangesOnlyFramesOfTheOldDurationWithoutAnUndoStep) {
  Fixture f;
  setFrameDuration(f.actions, f.frame(1), 120);
  // Counted after setFrameDuration, so that only retimeFrames is measured.
  auto steps = f.steps();
  retimeFrames(f.actions, 100, 80);
  const auto& frames = f.editor.doc().frames;
  EXPECT_EQ(frames[0]->durationMs, 80);
  EXPECT_EQ(frames[1]->durationMs, 120);
  EXPECT_EQ(frames[2]->durationMs, 80);
  EXPECT_EQ(f.steps(), steps);
}

TEST(FrameActions, NewTagsTakeTheFirstFreeName) {
  Fixture f;
  for (const char* name : {"tag-2", "tag-3"})
    applyOp(f.editor, {{"op", "addTag"}, {"name", name}, {"fromFrameId", f.frame(0)}, {"toFrameId", f.frame(1)}});
  auto id = addTag(f.actions, f.frame(1), f.frame(2));
  ASSERT_TRUE(id);
  // tag-1 is free as well, yet the result is tag-4: the search does not begin at 1.
  EXPECT_EQ(f.editor.doc().tags.back()->name, "tag-4");
  EXPECT_TRUE(renameTag(f.actions, *id, "walk"));
  EXPECT_FALSE(setTagRange(f.actions, *id, "frame-missing", f.frame(2)));
  deleteTag(f.actions, *id);
  EXPECT_EQ(f.editor.doc().tags.size(), 2u);
}

TEST(FrameActions, ATileRoleTurnsWrapOnOnlyWhenNoneIsSet) {
  Fixture f;
  ASSERT_TRUE(setDocMeta(f.actions, {{"role", "tile"}}));
  EXPECT_EQ(f.editor.doc().tile, "both");
  EXPECT_EQ(f.tile, "both");

  Fixture g;
  applyOp(g.editor, {{"op", "setTileMode"}, {"tile", "x"}});
  // applyOp changes the document alone, so the fixture's copy of the mode is set by hand.
  g.tile = "x";
  ASSERT_TRUE(setDocMeta(g.actions, {{"role", "tile"}}));
  EXPECT_EQ(g.editor.doc().tile, "x");
  EXPECT_EQ(g.tile, "x");
  // An unknown role is refused.
  EXPECT_FALSE(setDocMeta(g.actions, {{"role", "spaceship"}}));
}

}  // namespace frame_actions_test
