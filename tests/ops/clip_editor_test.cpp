// The part editor: its view of the part, recording on the root's history, ops and
// transactions run through it.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/clip_editor.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/part_context.h"
#include "tests/support/document_builder.h"

using namespace dad;

namespace {

// Checks that an editor opened on one part of a document writes its changes into that part of the
// root document and records them on the root editor's undo stack. The tests open a ClipEditor on
// clip-A, change it through apply, pushApplied, touch, applyOp or applyOps, and then compare two
// readings: the part as the root stores it and the part as the editor's own view shows it. Undo
// and redo are called on the root alone, and the view has to follow. The last test nests one part
// editor in another and expects the same single history.
OpJson J(const std::string& text) { return OpJson::parse(text); }

// A 4x4 document: layer L1 with a cel on F1, layer P placing clip-A over F1..F2.
// clip-A "A": 2x2, frames PF1 and PF2, layer PL with [1,0,0,0] and [0,2,0,0].
Document rootDocument() {
  Document doc = test::emptyDocument(4, 4);
  doc.palette->colors = {0, 0xff0000ffu, 0x00ff00ffu};
  test::addFrames(doc, {"F1", "F2"});
  test::addLayer(doc, "L1", "Layer 1");
  test::putBlankCel(doc, "L1", "F1");
  // Every number in the placement is 0, so the x of -1 that the resize test finds comes from the
  // resize alone.
  test::addLayer(doc, "P", "Placed", LayerKind::Clip)->placement =
      Placement{"clip-A", "F1", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};

  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addFrames(clip, {"PF1", "PF2"});
  test::addLayer(clip, "PL", "Part layer");
  test::putCel(clip, "PL", "PF1", {1, 0, 0, 0});
  test::putCel(clip, "PL", "PF2", {0, 2, 0, 0});
  return doc;
}

// The command carries the old value as well as the new one, so before must be what the cell really
// holds or undo would bring back a wrong pixel. Cells count row by row: in the 2x2 part, index 3
// is the bottom right.
Command paintPart(int index, std::uint8_t before, std::uint8_t after) {
  return pixelDeltaCommand("PL", "PF1", {index}, Pixels{before}, Pixels{after});
}

class PartEditor : public ::testing::Test {
 protected:
  Editor root{rootDocument()};

  // Looks the part up on each call instead of keeping a pointer, so a reading stays right even if
  // a command replaces the clip object.
  ClipP partInRoot() { return findClip(root.doc(), "clip-A"); }
  // Returns a copy. The lookup result is dereferenced unchecked, so PL must have a cel on the
  // given frame.
  Pixels rootPixels(const char* frame = "PF1") {
    return *(*partInRoot()->cels.find(celKey("PL", frame)))->pixels;
  }
  Pixels viewPixels(ClipEditor& part, const char* frame = "PF1") {
    return *getCel(part.doc(), "PL", frame)->pixels;
  }
};

TEST_F(PartEditor, OpensOnlyOnAPartTheRootHolds) {
  try {
    ClipEditor missing(root, "clip-none");
    // Without this line a constructor that did not throw would let the test go on as if nothing
    // were wrong.
    FAIL() << "constructed a part editor for a missing part";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "unknown clip: clip-none");
  }
  auto opened = openClipEditor(root, "clip-none");
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "unknown clip: clip-none");
  EXPECT_TRUE(openClipEditor(root, "clip-A").has_value());
}

TEST_F(PartEditor, ItsDocumentIsThePartViewSharingTheRootPalette) {
  ClipEditor part(root, "clip-A");
  Document& view = part.doc();
  EXPECT_EQ(view.width, 2);
  EXPECT_EQ(view.height, 2);
  ASSERT_EQ(view.layers.size(), 1u);
  EXPECT_EQ(view.layers[0]->id, "PL");
  // Compares the pointers and not the colours, so an equal copy of the palette would fail here.
  EXPECT_EQ(view.palette, root.doc().palette);
  EXPECT_EQ(part.clipId(), "clip-A");
  EXPECT_EQ(part.clipRoot(), &root);
  EXPECT_EQ(&part.root(), &root);
}

TEST_F(PartEditor, ApplyRecordsOnTheRootAndUndoComesBackThroughTheView) {
  ClipEditor part(root, "clip-A");
  // The address is kept so that the check after undo can tell a refreshed view from a newly built
  // one.
  Document* view = &part.doc();
  int records = 0;
  root.setOnRecord([&] { ++records; });

  part.apply(paintPart(3, 0, 2));
  EXPECT_EQ(rootPixels(), (Pixels{1, 0, 0, 2})) << "written back into the root's part";
  EXPECT_EQ(viewPixels(part), (Pixels{1, 0, 0, 2}));
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "pixelDelta");
  EXPECT_EQ(records, 1) << "the record callback runs";
  EXPECT_TRUE(root.canUndo());
  EXPECT_FALSE(root.canRedo());

  ASSERT_TRUE(root.undo());
  EXPECT_EQ(rootPixels(), (Pixels{1, 0, 0, 0}));
  EXPECT_EQ(&part.doc(), view) << "the view is refreshed in place";
  EXPECT_EQ(viewPixels(part), (Pixels{1, 0, 0, 0}));
  EXPECT_TRUE(root.canRedo());
  // The step has just been undone, so the toggle plays it again, which gives the next undo
  // something to take back.
  ASSERT_TRUE(root.toggleLastState());
  EXPECT_EQ(viewPixels(part), (Pixels{1, 0, 0, 2}));
  ASSERT_TRUE(root.undo());
  ASSERT_TRUE(root.redo());
  EXPECT_EQ(viewPixels(part), (Pixels{1, 0, 0, 2}));
}

TEST_F(PartEditor, UndoTakesBackTheRootsLastStepWhicheverPartItTouched) {
  ClipEditor part(root, "clip-A");
  part.apply(paintPart(3, 0, 2));
  // This step lands on top of the part's step in the same history, so one undo removes the L1
  // pixel and leaves the part's paint alone.
  root.apply(pixelDeltaCommand("L1", "F1", {0}, Pixels{0}, Pixels{1}));
  ASSERT_TRUE(root.undo());
  EXPECT_EQ((*getCel(root.doc(), "L1", "F1")->pixels)[0], 0);
  EXPECT_EQ(viewPixels(part), (Pixels{1, 0, 0, 2}));
}

TEST_F(PartEditor, TheViewFollowsChangesMadeOnTheRoot) {
  ClipEditor part(root, "clip-A");
  Document* view = &part.doc();
  // The command goes straight to the root, wrapped to address clip-A, so the part editor takes no
  // part in applying it.
  root.apply(clipScopedCommand("clip-A", paintPart(1, 0, 1)));
  EXPECT_EQ(&part.doc(), view);
  EXPECT_EQ(viewPixels(part), (Pixels{1, 1, 0, 0}));
}

TEST_F(PartEditor, PushAppliedAndTouchWriteInPlaceChangesBack) {
  ClipEditor part(root, "clip-A");
  // An in-place change recorded afterwards.
  Pixels& px = *getCel(part.doc(), "PL", "PF2")->pixels;
  // The pixel is written before the command is recorded: pushApplied expects a change already
  // made, and the command's 0 and 1 serve the later undo.
  px[2] = 1;
  part.pushApplied(pixelDeltaCommand("PL", "PF2", {2}, Pixels{0}, Pixels{1}));
  EXPECT_EQ(rootPixels("PF2"), (Pixels{0, 2, 1, 0}));
  ASSERT_EQ(root.undoStack().size(), 1u);

  // An in-place change of the part's own fields, with no step.
  part.stack().width = 3;
  // Read just before touch, so the difference of 1 measures that call alone.
  const auto revision = root.revision();
  part.touch();
  EXPECT_EQ(partInRoot()->width, 3);
  EXPECT_EQ(part.doc().width, 3);
  EXPECT_EQ(root.revision(), revision + 1);
  EXPECT_EQ(root.undoStack().size(), 1u);

  // The width change left no step, so this undo reaches the pixel change recorded before it.
  ASSERT_TRUE(root.undo());
  EXPECT_EQ(rootPixels("PF2"), (Pixels{0, 2, 0, 0}));
  EXPECT_EQ(viewPixels(part, "PF2"), (Pixels{0, 2, 0, 0}));
}

TEST_F(PartEditor, OpsRunOnTheRootWithThePartAsTheirScope) {
  ClipEditor part(root, "clip-A");
  // The new clip layer takes PL's place inside clip-A, so the layer count stays 1 and only the id
  // shows the change.
  OpResult made = applyOp(part, J(R"({"op":"makeClip","layerIds":["PL"],"fromFrameId":"PF1","toFrameId":"PF2"})"));
  ASSERT_TRUE(made.ok) << made.error;
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "makeClip");
  ASSERT_EQ(part.doc().layers.size(), 1u) << "the view has caught up";
  EXPECT_EQ(part.doc().layers[0]->id, made.ids.at("layerId").get<std::string>());

  // Whole-document ops go to the root unscoped.
  OpResult renamed = applyOp(part, J(R"({"op":"renameClip","clipId":"clip-A","name":"Walk"})"));
  ASSERT_TRUE(renamed.ok) << renamed.error;
  EXPECT_EQ(partInRoot()->name, "Walk");

  OpResult refused = applyOp(part, J(R"({"op":"addSlice","name":"s","x":0,"y":0,"w":1,"h":1})"));
  EXPECT_EQ(refused.error, "op 'addSlice' is not available inside a part \u2014 leave the part first");

  // Two undos are enough, for the rename and then makeClip, because the refused addSlice added no
  // step.
  ASSERT_TRUE(root.undo());
  ASSERT_TRUE(root.undo());
  EXPECT_EQ(part.doc().layers[0]->id, "PL");
  EXPECT_EQ(root.doc().clips.size(), 1u);
}

TEST_F(PartEditor, ResizingTheCanvasInsideAPartResizesItsPaperAndKeepsTheStageStill) {
  // Put on the root directly, so that a resize which wrongly handled the document's slices would
  // show up.
  root.doc().slices.push_back(Slice{"slice-1", "s", 0, 0, 1, 1, true});
  ClipEditor part(root, "clip-A");
  OpResult r = applyOp(part, J(R"({"op":"resizeCanvas","width":3,"height":2,"offsetX":1})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(root.doc().width, 4);
  EXPECT_EQ(root.doc().slices.size(), 1u) << "the document's own records are not the part's";
  EXPECT_EQ(part.doc().width, 3);
  // Each row of two gains an empty column on the left: [1,0] becomes [0,1,0] and [0,0] becomes
  // [0,0,0].
  EXPECT_EQ(viewPixels(part), (Pixels{0, 1, 0, 0, 0, 0}));
  // The pixels moved one column right inside the part, so the placement moves one left and the
  // picture on the stage stays put.
  EXPECT_EQ(findLayer(root.doc(), "P")->placement->x, -1);
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "resizeClip");
}

TEST_F(PartEditor, ATransactionIsOneStepOnTheRootOrNothingAtAll) {
  ClipEditor part(root, "clip-A");
  const auto revision = root.revision();
  // The first op moves PL into the new clip, so the second no longer finds it in clip-A. The
  // failure at index 1 then has to take back a change that had already succeeded.
  TransactionResult failed = applyOps(part, J(R"([
      {"op":"makeClip","layerIds":["PL"],"fromFrameId":"PF1","toFrameId":"PF2","name":"Inner"},
      {"op":"setPlacement","layerId":"PL","x":1}])"));
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.failedIndex, 1);
  EXPECT_EQ(failed.error, "unknown layer: PL") << "the second op sees the first one's change";
  EXPECT_EQ(root.revision(), revision);
  EXPECT_FALSE(root.canUndo());
  ASSERT_EQ(root.doc().clips.size(), 1u) << "the part made by the first op is gone again";
  ASSERT_EQ(partInRoot()->layers.size(), 1u);
  EXPECT_EQ(partInRoot()->layers[0]->id, "PL");
  EXPECT_EQ(rootPixels(), (Pixels{1, 0, 0, 0}));

  TransactionResult done = applyOps(part, J(R"([
      {"op":"makeClip","layerIds":["PL"],"fromFrameId":"PF1","toFrameId":"PF2","name":"Inner"},
      {"op":"renameClip","clipId":"clip-A","name":"Outer"}])"));
  ASSERT_TRUE(done.ok) << done.error;
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "applyOps");
  EXPECT_EQ(root.doc().clips.size(), 2u);
  EXPECT_EQ(partInRoot()->name, "Outer");
  EXPECT_EQ(partInRoot()->layers[0]->kind, LayerKind::Clip);

  // One undo must reverse both the rename and the makeClip, as they were recorded together.
  ASSERT_TRUE(root.undo());
  EXPECT_EQ(root.doc().clips.size(), 1u);
  EXPECT_EQ(partInRoot()->name, "A");
  EXPECT_EQ(part.doc().layers[0]->id, "PL");
  ASSERT_TRUE(root.redo());
  EXPECT_EQ(partInRoot()->name, "Outer");
}

TEST_F(PartEditor, APartEditorOpenedInsideAnotherRecordsOnTheOutermostRoot) {
  ClipEditor outer(root, "clip-A");
  OpResult made = applyOp(outer, J(R"({"op":"makeClip","layerIds":["PL"],"fromFrameId":"PF1","toFrameId":"PF2"})"));
  ASSERT_TRUE(made.ok) << made.error;
  const std::string innerId = made.ids.at("clipId").get<std::string>();

  ClipEditor inner(outer, innerId);
  EXPECT_EQ(inner.clipRoot(), &root);
  ASSERT_EQ(inner.doc().layers.size(), 1u);
  // The ids are read from the inner view because makeClip decides them.
  const std::string layer = inner.doc().layers[0]->id;
  const std::string frame = inner.doc().frames[0]->id;
  inner.apply(pixelDeltaCommand(layer, frame, {1}, Pixels{0}, Pixels{2}));
  ClipP innerInRoot = findClip(root.doc(), innerId);
  EXPECT_EQ((*(*innerInRoot->cels.find(celKey(layer, frame)))->pixels)[1], 2);
  // The makeClip and the pixel change, both on the outermost root although the second went through
  // two editors.
  EXPECT_EQ(root.undoStack().size(), 2u);

  // An op through the inner editor acts on the inner part.
  OpResult renamed = applyOp(inner, J(R"({"op":"renameClip","clipId":")" + innerId + R"(","name":"Deep"})"));
  ASSERT_TRUE(renamed.ok) << renamed.error;
  EXPECT_EQ(findClip(root.doc(), innerId)->name, "Deep");

  // Takes back the rename and the paint but not makeClip, so the inner part still exists and its
  // view can be read.
  ASSERT_TRUE(root.undo());
  ASSERT_TRUE(root.undo());
  EXPECT_EQ((*getCel(inner.doc(), layer, frame)->pixels)[1], 0);
}

}  // namespace
