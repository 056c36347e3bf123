// The timeline ops through applyOp: frames, cels across frames, tween spans and tags,
// their refusals, and their undo steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/animation/frame_tags.h"
#include "editor/core/animation/tween_span.h"
#include "editor/core/warp/warp.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/timeline_support.h"
#include "tests/support/document_builder.h"
#include "tests/support/document_snapshot.h"

namespace timeline_ops_test {

using namespace dad;

namespace {

// Parsing happens before applyOp is reached, so a malformed literal throws here and fails the test
// as an exception, not as a refused op.
OpJson J(const std::string& text) { return OpJson::parse(text); }

using test::putCel;

// n frames F1..Fn of 100 ms and one empty image layer L1 on a 4x2 canvas.
Document plainDocument(int n) {
  // The canvas gives each cel eight pixels stored row by row, so column x of row y is index y * 4
  // + x. Index 3 is the end of the top row and index 4 starts the bottom one; the expected arrays
  // below are read this way.
  Document doc = test::emptyDocument(4, 2);
  test::addLayer(doc, "L1", "Ink");
  // Ids count from 1 while the positions in the ops count from 0, so "targetFrameIndex":3 means
  // F4.
  for (int i = 1; i <= n; ++i) test::addFrame(doc, "F" + std::to_string(i));
  return doc;
}

// Eight frames on a 4x2 canvas. Layers bottom to top: L1 "Ink", L2 "Back", a locked
// group G "Group" holding LC "Child", and a locked LK "Locked".
// L1 has cels at F1..F3 holding 1, 2, 3 in the first pixel.
// L2's cels at F1 and F2 share one image of 5s; the path span tween-T moves L2's F5
// pixel 7 three columns over F5..F8, so F6, F7, F8 hold it at columns 1, 2, 3.
// Tags: "walk" F1..F3 (tag-w), "solo" F4 (tag-s).
Document timelineDocument() {
  Document doc = plainDocument(8);
  test::addLayer(doc, "L2", "Back");
  // The lock on G also covers its child: LC has no flag of its own, yet an op on it is refused
  // with "layer is locked by a parent group: Child". LK tests the direct lock, which has a
  // different message.
  test::addLayer(doc, "G", "Group", LayerKind::Group)->locked = true;
  test::addLayer(doc, "LC", "Child", LayerKind::Image, "G");
  test::addLayer(doc, "LK", "Locked")->locked = true;

  // A different value in the first pixel of each cel lets a test tell which cel ended up where by
  // reading pixels alone.
  putCel(doc, "L1", "F1", {1, 0, 0, 0, 0, 0, 0, 0});
  putCel(doc, "L1", "F2", {2, 0, 0, 0, 0, 0, 0, 0});
  putCel(doc, "L1", "F3", {3, 0, 0, 0, 0, 0, 0, 0});
  putCel(doc, "L2", "F1", {5, 5, 5, 5, 5, 5, 5, 5});
  // F2 gets no pixels of its own but shares F1's image. This link is what the unlink, copy and
  // move tests check: a write that went through it would show up at both frames.
  test::linkCel(doc, "L2", "F1", "F2");
  putCel(doc, "L2", "F5", {7, 0, 0, 0, 0, 0, 0, 0});
  // These three cels are written out by hand because adding the span to the vector below derives
  // nothing. They must match what the path yields: F5..F8 is three steps over three columns, so
  // step 1 is column 1, step 2 column 2 and step 3 column 3. With other pixels here, an op that
  // rederives the span would change cels its test does not expect to change.
  putCel(doc, "L2", "F6", {0, 7, 0, 0, 0, 0, 0, 0});
  putCel(doc, "L2", "F7", {0, 0, 7, 0, 0, 0, 0, 0});
  putCel(doc, "L2", "F8", {0, 0, 0, 7, 0, 0, 0, 0});

  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-T";
  span->layerId = "L2";
  span->fromFrameId = "F5";
  span->toFrameId = "F8";
  // The path points are offsets from where the base cel stands, not canvas positions: the base at
  // F5 has offset (0, 0) and the last frame has (3, 0).
  span->path = TweenPath{{{0, 0}, {3, 0}}, false, false};
  doc.tweens.push_back(span);

  // Tags name their two end frames by id and take in what lies between them in the current frame
  // order. Tests reach "walk" as tags[0] and "solo" as tags[1], so the order of these two pushes
  // matters.
  doc.tags.push_back(std::make_shared<FrameTag>(
      FrameTag{"tag-w", "walk", "F1", "F3", "forward", "#6E7074"}));
  doc.tags.push_back(std::make_shared<FrameTag>(
      FrameTag{"tag-s", "solo", "F4", "F4", "forward", "#8C7A5B"}));
  return doc;
}

using Snapshot = test::DocumentSnapshot;
// Comparing whole snapshots with == lets a test claim that nothing changed without naming each
// part of the document an op might have touched.
Snapshot snapshot(const Document& doc) { return test::snapshotOf(doc); }

std::vector<std::string> frameIds(const Document& doc) {
  std::vector<std::string> ids;
  for (const auto& f : doc.frames) ids.push_back(f->id);
  return ids;
}

// A missing cel gives an empty vector, while a blank cel gives eight zeros, so a comparison with
// Pixels(8, 0) also proves that the cel exists.
Pixels pixelsAt(const Document& doc, const std::string& layer, const std::string& frame) {
  auto cel = getCel(doc, layer, frame);
  return cel && cel->pixels ? *cel->pixels : Pixels{};
}

using Ids = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so edits and undo steps from one test do
// not reach the next.
class TimelineOps : public ::testing::Test {
 protected:
  Editor editor{timelineDocument()};
  // Members are initialised in the order they are declared, so this must stay below editor: it
  // reads the document that editor holds.
  const Snapshot initial = snapshot(editor.doc());
  // The reference is writable. A test that changes the document through it bypasses applyOp, and
  // that change adds no undo step.
  Document& doc() { return editor.doc(); }
  OpResult run(const std::string& op) { return applyOp(editor, J(op)); }
  std::size_t steps() const { return editor.undoStack().size(); }
};

// ---- every op: one success with undo and redo, one refusal ---------------------------------

struct SuccessCase {
  const char* op;
  // False for an op that changes the document without leaving an undo step; in the table below
  // that is setFrameDuration.
  bool recordsStep;
};

// The fixture's own editor is left alone here. Each row gets its own document, so the rows do not
// depend on their order and a step count of one belongs to that row's op.
TEST_F(TimelineOps, EachOpSucceedsAndItsStepUndoesAndRedoes) {
  // Several rows take a less obvious accepted form: moveFrames and clearCels list their frames
  // backwards, copyFrames uses gap 8 after the last of eight frames, addTweenSpan runs from the
  // later frame to the earlier, and the new tag's name has spaces around it. The copyCels row
  // targets index 3, which is F4 on L2, the last frame before the span's run; two cels placed
  // there would reach the derived F6 at index 4 plus 1 only from F5 onwards.
  const SuccessCase cases[] = {
      {R"({"op":"addFrame","afterFrameId":"F1","durationMs":50})", true},
      {R"({"op":"duplicateFrame","frameId":"F2"})", true},
      {R"({"op":"deleteFrame","frameId":"F6"})", true},
      {R"({"op":"moveFrame","frameId":"F1","to":1})", true},
      {R"({"op":"moveFrames","frameIds":["F2","F1"],"to":4})", true},
      {R"({"op":"copyFrames","frameIds":["F1","F2"],"to":8})", true},
      {R"({"op":"setFrameDuration","frameId":"F1","durationMs":33.5})", false},
      {R"({"op":"setFrameLayerOrder","frameId":"F2","order":["L2","L1"]})", true},
      {R"({"op":"moveCels","layerId":"L1","frameIds":["F1","F2"],"targetFrameIndex":3})", true},
      {R"({"op":"copyCels","layerId":"L1","frameIds":["F1"],"targetLayerId":"L2","targetFrameIndex":3})",
       true},
      {R"({"op":"clearCels","layerId":"L1","frameIds":["F3","F1"]})", true},
      {R"({"op":"linkCels","layerId":"L1","frameIds":["F1","F2","F3"]})", true},
      {R"({"op":"unlinkCels","layerId":"L2","frameIds":["F1"]})", true},
      {R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":180},"count":2})",
       true},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F3","toFrameId":"F1","path":{"points":[{"x":0,"y":0},{"x":2,"y":0}]}})",
       true},
      {R"({"op":"setTweenSpan","tweenId":"tween-T","easing":"easeIn"})", true},
      {R"({"op":"bakeTweenSpan","tweenId":"tween-T"})", true},
      {R"({"op":"addTag","name":" run ","fromFrameId":"F5","toFrameId":"F6"})", true},
      {R"({"op":"setTag","tagId":"tag-w","name":"stroll","direction":"pingpong"})", true},
      {R"({"op":"deleteTag","tagId":"tag-w"})", true},
      {R"({"op":"removeFrameFromTag","tagId":"tag-w","frameId":"F2"})", true},
  };
  for (const SuccessCase& c : cases) {
    Editor fresh{timelineDocument()};
    const Snapshot before = snapshot(fresh.doc());
    OpResult r = applyOp(fresh, J(c.op));
    // An ASSERT leaves the whole test, so the rows after a failing one do not run. The op text is
    // printed with the error to show which row it was.
    ASSERT_TRUE(r.ok) << c.op << ": " << r.error;
    const Snapshot after = snapshot(fresh.doc());
    // Without this check an op that reported success but did nothing would pass the undo
    // comparison below, since before and after would be equal.
    EXPECT_NE(after, before) << c.op;
    EXPECT_EQ(fresh.undoStack().size(), c.recordsStep ? 1u : 0u) << c.op;
    // With no step recorded there is nothing for undo() to take back, so the undo and redo checks
    // do not apply.
    if (!c.recordsStep) continue;
    ASSERT_TRUE(fresh.undo()) << c.op;
    EXPECT_EQ(snapshot(fresh.doc()), before) << c.op;
    ASSERT_TRUE(fresh.redo()) << c.op;
    // Redo must lead back to the state seen right after the op, not merely to some state that
    // differs from the start.
    EXPECT_EQ(snapshot(fresh.doc()), after) << c.op;
  }
}

struct FailureCase {
  const char* op;
  // The message is compared in full, including the id or number it quotes, so a change of wording
  // in an op has to be repeated here.
  const char* message;
};

// A refusal has to be complete: the op reports its message, the document equals its earlier
// snapshot and the undo stack is still empty. An op that edits first and checks later would fail
// one of the last two.
TEST_F(TimelineOps, RefusalsReturnTheMessageAndChangeNothing) {
  // Bad values are quoted as text: the number 7 as 7, a JSON null as null, an absent field as
  // undefined. Rows with two faults fix which is reported first: "nope" before "F9", and the
  // easing "bouncy" before the empty wave. The two kinds of target differ too: moveFrame takes a
  // final index, so 8 is refused with eight frames, while moveFrames takes a gap, where 8 is the
  // end and 9 is refused. The copyCels row with target 4 covers F5 and F6, and F6 is derived.
  const FailureCase cases[] = {
      {R"({"op":"addFrame","durationMs":9})", "invalid durationMs (10\u201310000): 9"},
      {R"({"op":"duplicateFrame","frameId":"nope"})", "unknown frame: nope"},
      {R"({"op":"duplicateFrame"})", "unknown frame: undefined"},
      {R"({"op":"deleteFrame","frameId":7})", "unknown frame: 7"},
      {R"({"op":"moveFrame","frameId":"F1","to":8})", "move target out of range: 8"},
      {R"({"op":"moveFrame","frameId":"F1","to":1.5})", "move target out of range: 1.5"},
      {R"({"op":"moveFrame","frameId":"F1","to":"2"})", "move target out of range: 2"},
      {R"({"op":"moveFrame","frameId":"F1"})", "move target out of range: undefined"},
      {R"({"op":"moveFrame","frameId":"F6","to":0})",
       "moveFrame would change tween span tween-T: bake it first"},
      {R"({"op":"moveFrames","frameIds":["F4"],"to":2})",
       "moveFrames would split tag \"walk\": drop the block outside it"},
      {R"({"op":"moveFrames","frameIds":[],"to":2})", "moveFrames needs at least 1 frameId"},
      {R"({"op":"moveFrames","frameIds":"F1","to":2})", "moveFrames needs at least 1 frameId"},
      {R"({"op":"moveFrames","frameIds":["F1","F1"],"to":2})", "duplicate frameIds"},
      {R"({"op":"moveFrames","frameIds":["F1","nope","F9"],"to":2})", "unknown frame: nope"},
      {R"({"op":"moveFrames","frameIds":["F1","F3"],"to":5})", "frameIds must be a contiguous block"},
      {R"({"op":"moveFrames","frameIds":["F1"],"to":9})", "move target out of range: 9"},
      {R"({"op":"copyFrames","frameIds":["F1"],"to":-1})", "copy target out of range: -1"},
      {R"({"op":"copyFrames","frameIds":[],"to":0})", "copyFrames needs at least 1 frameId"},
      {R"({"op":"setFrameDuration","frameId":"F1","durationMs":10001})",
       "invalid durationMs (10\u201310000): 10001"},
      {R"({"op":"setFrameDuration","frameId":"F1","durationMs":"50"})",
       "invalid durationMs (10\u201310000): 50"},
      {R"({"op":"setFrameDuration","frameId":"F0","durationMs":50})", "unknown frame: F0"},
      {R"({"op":"setFrameLayerOrder","frameId":"F1","order":"L1"})",
       "setFrameLayerOrder takes order: string[] (bottom\u2192top) or null"},
      {R"({"op":"setFrameLayerOrder","frameId":"F1","order":["L1",3]})", "unknown layer: 3"},
      {R"({"op":"setFrameLayerOrder","frameId":"F1","order":["L1","L2","L1"]})",
       "duplicate layer in order: L1"},
      {R"({"op":"moveCels","layerId":"nope","frameIds":["F1"],"targetFrameIndex":0})",
       "unknown layer: nope"},
      {R"({"op":"moveCels","layerId":"G","frameIds":["F1"],"targetFrameIndex":0})",
       "a group holds no cels: Group"},
      {R"({"op":"moveCels","layerId":"L1","targetLayerId":"x","frameIds":["F1"],"targetFrameIndex":0})",
       "unknown layer: x"},
      {R"({"op":"moveCels","layerId":"L1","targetLayerId":"G","frameIds":["F1"],"targetFrameIndex":0})",
       "cannot drop cels on a group: Group"},
      {R"({"op":"moveCels","layerId":"L1","targetLayerId":"LC","frameIds":["F1"],"targetFrameIndex":0})",
       "layer is locked by a parent group: Child"},
      {R"({"op":"moveCels","layerId":"LK","targetLayerId":"L1","frameIds":["F1"],"targetFrameIndex":3})",
       "layer is locked: Locked"},
      {R"({"op":"moveCels","layerId":"L1","frameIds":["F1"],"targetFrameIndex":9})",
       "target out of range: 9"},
      {R"({"op":"moveCels","layerId":"L2","frameIds":["F6"],"targetFrameIndex":0})",
       "tween-derived cel (tweenId=tween-T): bake the span first"},
      {R"({"op":"copyCels","layerId":"LK","frameIds":[],"targetLayerId":"L1","targetFrameIndex":0})",
       "copyCels needs at least 1 frameId"},
      {R"({"op":"copyCels","layerId":"L1","frameIds":["F1","F2"],"targetLayerId":"L2","targetFrameIndex":4})",
       "tween-derived cel (tweenId=tween-T): bake the span first"},
      {R"({"op":"clearCels","layerId":"L1","frameIds":[]})", "clearCels needs at least 1 frameId"},
      {R"({"op":"clearCels","layerId":"G","frameIds":["F1"]})", "a group holds no cels: Group"},
      {R"({"op":"clearCels","layerId":"LK","frameIds":["F1"]})", "layer is locked: Locked"},
      {R"({"op":"clearCels","layerId":"L2","frameIds":["F1","F7"]})",
       "tween-derived cel (tweenId=tween-T): bake the span first"},
      {R"({"op":"linkCels","layerId":"L1","frameIds":["F1"]})", "linkCels needs at least 2 frameIds"},
      {R"({"op":"linkCels","layerId":"L1","frameIds":["F1","F9"]})", "unknown frame: F9"},
      {R"({"op":"linkCels","layerId":"L1","frameIds":["F1","F2"],"sourceFrameId":"F9"})",
       "unknown frame: F9"},
      {R"({"op":"linkCels","layerId":"L9","frameIds":["F1","F2"]})", "unknown layer: L9"},
      {R"({"op":"unlinkCels","layerId":"L2","frameIds":[]})", "unlinkCels needs at least 1 frameId"},
      {R"({"op":"unlinkCels","layerId":"L2","frameIds":["F1",null]})", "unknown frame: null"},
      {R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":90},"count":0})",
       "invalid inbetween count: 0"},
      {R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":90},"count":241})",
       "invalid inbetween count: 241"},
      {R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"FX","params":{"kind":"rotate","degrees":90},"count":2})",
       "unknown frame: FX"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F1","path":{"points":[{"x":0,"y":0},{"x":1,"y":0}]}})",
       "tween span needs two distinct frames"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F9","toFrameId":"F1"})", "unknown frame: F9"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","easing":"bouncy","wave":{}})",
       "unknown easing: bouncy"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","wave":{"axis":"x"},"path":{}})",
       "addTweenSpan: params, path, and wave are exclusive (one span is one kind of tween)"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2"})",
       "addTweenSpan: need params, deformerId, path, or wave"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","path":{"points":[{"x":0,"y":0}]}})",
       "tween path needs at least 2 points"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","deformerId":"deformer-x"})",
       "unknown deformer: deformer-x"},
      {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","deformerId":"d","params":{"kind":"rotate","degrees":1}})",
       "provide either deformerId or params, not both"},
      {R"({"op":"addTweenSpan","layerId":"L2","fromFrameId":"F4","toFrameId":"F5","wave":{"axis":"x","amplitude":1,"wavelength":4}})",
       "overlaps tween span tween-T (spans may not share frames)"},
      {R"({"op":"setTweenSpan","tweenId":"tween-T"})",
       "setTweenSpan: nothing to update (need params, deformerId, path, wave, or easing)"},
      {R"({"op":"setTweenSpan","tweenId":"tween-X","easing":"easeIn"})", "unknown tween span: tween-X"},
      {R"({"op":"setTweenSpan","tweenId":"tween-T","path":{},"wave":{}})",
       "setTweenSpan: params, path, and wave are exclusive"},
      {R"({"op":"setTweenSpan","tweenId":"tween-T","wave":{"axis":"x","amplitude":1,"wavelength":4}})",
       "setTweenSpan: span tween-T is a path tween (bake it and create a wave span instead)"},
      {R"({"op":"setTweenSpan","tweenId":"tween-T","easing":3})", "unknown easing: 3"},
      {R"({"op":"bakeTweenSpan","tweenId":"tween-X"})", "unknown tween span: tween-X"},
      {R"({"op":"addTag","name":" ","fromFrameId":"F1","toFrameId":"F1"})", "tag name must not be empty"},
      {R"({"op":"addTag","name":5,"fromFrameId":"F1","toFrameId":"F1"})", "tag name must not be empty"},
      {R"({"op":"addTag","name":" walk","fromFrameId":"F1","toFrameId":"F1"})", "duplicate tag name: walk"},
      {R"({"op":"addTag","name":"t","direction":"sideways","fromFrameId":"F1","toFrameId":"F1"})",
       "unknown direction: sideways"},
      {R"({"op":"addTag","name":"t","fromFrameId":"F1","toFrameId":"F99"})", "unknown frame: F99"},
      {R"({"op":"setTag","tagId":"tag-x"})", "unknown tag: tag-x"},
      {R"({"op":"setTag","tagId":"tag-w","name":"solo"})", "duplicate tag name: solo"},
      {R"({"op":"setTag","tagId":"tag-w","toFrameId":"F0"})", "unknown frame: F0"},
      {R"({"op":"deleteTag","tagId":"tag-x"})", "unknown tag: tag-x"},
      {R"({"op":"removeFrameFromTag","tagId":"tag-w","frameId":"F4"})",
       "frame is not in tag \"walk\": F4"},
      {R"({"op":"removeFrameFromTag","tagId":"tag-s","frameId":"F4"})",
       "cannot empty tag \"solo\": delete the tag instead"},
      {R"({"op":"removeFrameFromTag","tagId":"tag-x","frameId":"F4"})", "unknown tag: tag-x"},
  };
  for (const FailureCase& c : cases) {
    // A new editor for each row keeps a faulty refusal in one row from altering the document that
    // the next row is judged against.
    Editor fresh{timelineDocument()};
    const Snapshot before = snapshot(fresh.doc());
    OpResult r = applyOp(fresh, J(c.op));
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.message) << c.op;
    EXPECT_EQ(snapshot(fresh.doc()), before) << c.op;
    EXPECT_TRUE(fresh.undoStack().empty()) << c.op;
  }
}

// Values of the wrong type or at the edges of what JSON carries come back as results,
// never as a fault the dispatcher had to catch ("op '...' failed: ...").
TEST_F(TimelineOps, OddValuesNeverFault) {
  // The numbers probe conversion: 1e300 is a valid double but fits no int, and converting it
  // unchecked is undefined behaviour in C++, so the range has to be tested while the value is
  // still a double. 2147483647 does fit a 32-bit int, but adding a frame offset to it would
  // overflow. The other rows put arrays, objects, strings or numbers where a different type is
  // expected.
  const char* ops[] = {
      R"({"op":"moveFrames","frameIds":[{},[]],"to":1e300})",
      R"({"op":"moveFrames","frameIds":["F1"],"to":-1e300})",
      R"({"op":"copyCels","layerId":["L1"],"frameIds":["F1"],"targetFrameIndex":1e300})",
      R"({"op":"copyCels","layerId":"L1","frameIds":["F1"],"targetFrameIndex":2147483647})",
      R"({"op":"setFrameLayerOrder","frameId":"F1","order":[null,{}]})",
      R"({"op":"setFrameDuration","frameId":"F1","durationMs":1e308})",
      R"({"op":"addFrame","durationMs":[1]})",
      R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","path":"x"})",
      R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","wave":5,"easing":"linear"})",
      R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","params":[1]})",
      R"({"op":"setTweenSpan","tweenId":"tween-T","easing":[]})",
      R"({"op":"addTag","name":{},"fromFrameId":"F1","toFrameId":"F1","direction":5})",
      R"({"op":"setTag","tagId":"tag-w","direction":[],"fromFrameId":7})",
      R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":"x","count":1})",
      R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":9},"count":1,"mask":5})",
      R"({"op":"linkCels","layerId":"L1","frameIds":[1,2],"sourceFrameId":{}})",
      R"({"op":"removeFrameFromTag","tagId":"tag-w","frameId":[]})",
  };
  for (const char* op : ops) {
    Editor fresh{timelineDocument()};
    OpResult r = applyOp(fresh, J(op));
    // Both success and an ordinary refusal pass. Calling rfind with position 0 looks for the
    // prefix at the very start only, so it returns 0 just when the message begins with "op '", the
    // mark of an exception caught by the dispatcher.
    EXPECT_TRUE(r.ok || r.error.rfind("op '", 0) != 0) << op << ": " << r.error;
  }
}

// The id is unknown on purpose. Getting the last-frame message and not "unknown frame: nope" shows
// that the frame count is checked before the id is looked up.
TEST(TimelineOpsSingleFrame, TheLastFrameCannotBeDeleted) {
  Editor editor{plainDocument(1)};
  OpResult r = applyOp(editor, J(R"({"op":"deleteFrame","frameId":"nope"})"));
  EXPECT_EQ(r.error, "cannot delete the last frame");
}


// ---- frames ------------------------------------------------------------------------------------

TEST_F(TimelineOps, AddFrameAfterAnUnknownFrameAppendsA100msFrame) {
  // Unlike the other frame references, an unknown afterFrameId is no error; the new frame goes to
  // the end.
  OpResult r = run(R"({"op":"addFrame","afterFrameId":"nope"})");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(doc().frames.size(), 9u);
  EXPECT_EQ(doc().frames.back()->id, r.ids["frameId"].get<std::string>());
  EXPECT_EQ(doc().frames.back()->durationMs, 100);
  // An unset layerOrder means that the frame follows the document's base layer order.
  EXPECT_FALSE(doc().frames.back()->layerOrder.has_value());
}

TEST_F(TimelineOps, DuplicatingOneFrameThreeTimesStacksTheCopiesRightAfterIt) {
  Ids copies;
  for (int i = 0; i < 3; ++i) {
    OpResult r = run(R"({"op":"duplicateFrame","frameId":"F1"})");
    ASSERT_TRUE(r.ok) << r.error;
    copies.push_back(r.ids["frameId"].get<std::string>());
  }
  Ids ids = frameIds(doc());
  // Each copy is inserted directly after F1 and pushes the earlier ones to the right: F1 c0, then
  // F1 c1 c0, then F1 c2 c1 c0. The newest copy therefore comes first.
  EXPECT_EQ(Ids(ids.begin(), ids.begin() + 4), (Ids{"F1", copies[2], copies[1], copies[0]}));
  // Pixels are copied into images of their own, links are not carried over.
  auto copy = getCel(doc(), "L2", copies[0]);
  ASSERT_TRUE(copy);
  // The dereferenced comparison is about contents, the pointer comparison below about identity.
  // L2's F1 is the cel to test because it is linked to F2; a copy that kept the link would have
  // the same image id.
  EXPECT_EQ(*copy->pixels, pixelsAt(doc(), "L2", "F1"));
  EXPECT_NE(copy->imageId, getCel(doc(), "L2", "F1")->imageId);
  EXPECT_NE(copy->pixels, getCel(doc(), "L2", "F1")->pixels);
}

TEST_F(TimelineOps, AFrameAddedInsideASpanIsDerivedAndOneAfterItIsNot) {
  const Snapshot before = snapshot(doc());
  // F8 is the last frame of the span, so a frame put after it lies outside the run: it gets no cel
  // on L2 and the derived pixels stay as they were.
  OpResult after = run(R"({"op":"addFrame","afterFrameId":"F8"})");
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(pixelsAt(doc(), "L2", "F6"), (Pixels{0, 7, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(getCel(doc(), "L2", after.ids["frameId"].get<std::string>()));

  // Between the span's first and second frame: the run grows to four steps over three
  // columns, so the new frame holds column 1 and F6 moves on to column 2.
  OpResult inside = run(R"({"op":"addFrame","afterFrameId":"F5"})");
  ASSERT_TRUE(inside.ok) << inside.error;
  const std::string added = inside.ids["frameId"].get<std::string>();
  // The offsets over four steps are 0.75, 1.5, 2.25 and 3 columns. Rounded, the added frame is at
  // 1, F6 at 2, F7 at 2 and F8 at 3, so F7 and F8 keep their places and the added frame takes over
  // F6's old one.
  EXPECT_EQ(pixelsAt(doc(), "L2", added), (Pixels{0, 7, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F6"), (Pixels{0, 0, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F8"), (Pixels{0, 0, 0, 7, 0, 0, 0, 0}));
  // One undo for each addFrame. The second addition also rewrote F6, so the comparison shows that
  // rederived pixels belong to the same step as the new frame.
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), before);
}

TEST_F(TimelineOps, DeletingASpansFirstFrameDropsTheSpanAndKeepsItsPixels) {
  // F5 is the base from which the other frames are derived. With it gone there is nothing left to
  // derive from, so the span is dropped and F6..F8 stay as ordinary cels with the pixels they last
  // had.
  ASSERT_TRUE(run(R"({"op":"deleteFrame","frameId":"F5"})").ok);
  EXPECT_TRUE(doc().tweens.empty());
  EXPECT_EQ(pixelsAt(doc(), "L2", "F6"), (Pixels{0, 7, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F8"), (Pixels{0, 0, 0, 7, 0, 0, 0, 0}));
  EXPECT_FALSE(getCel(doc(), "L2", "F5"));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), initial);
}

TEST_F(TimelineOps, DeletingAnInteriorSpanFrameShortensAndRederivesTheSpan) {
  ASSERT_TRUE(run(R"({"op":"deleteFrame","frameId":"F7"})").ok);
  // Both end frames, F5 and F8, are still there, so the span survives with F5, F6 and F8 as its
  // run.
  ASSERT_EQ(doc().tweens.size(), 1u);
  // Two steps over three columns: F6 now sits at column 2 (1.5 rounds up).
  EXPECT_EQ(pixelsAt(doc(), "L2", "F6"), (Pixels{0, 0, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F8"), (Pixels{0, 0, 0, 7, 0, 0, 0, 0}));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), initial);
}

TEST_F(TimelineOps, DeletingATaggedFrameMovesTheTagEndOrDropsAOneFrameTag) {
  // F1 is an end of "walk", so that end moves inwards to F2 while the other stays at F3.
  ASSERT_TRUE(run(R"({"op":"deleteFrame","frameId":"F1"})").ok);
  EXPECT_EQ(doc().tags[0]->fromFrameId, "F2");
  EXPECT_EQ(doc().tags[0]->toFrameId, "F3");
  // F4 is the only frame of "solo", so no end is left to move to and the tag goes with the frame.
  ASSERT_TRUE(run(R"({"op":"deleteFrame","frameId":"F4"})").ok);
  ASSERT_EQ(doc().tags.size(), 1u);
  EXPECT_EQ(doc().tags[0]->id, "tag-w");
  // This takes back the second deletion alone. "solo" has to return to slot 1, behind "walk", and
  // not merely be somewhere in the list.
  ASSERT_TRUE(editor.undo());
  ASSERT_EQ(doc().tags.size(), 2u);
  EXPECT_EQ(doc().tags[1]->id, "tag-s");
}

// Three frames; layer P places the one-frame part clip-A on F2 only.
Document placementDocument() {
  Document doc = plainDocument(3);
  // The part has a canvas, layers and frames of its own. Its ids PL and PF differ from the
  // document's, so an op that looked in the wrong place would not find them.
  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addLayer(clip, "PL", "Part layer");
  test::addFrame(clip, "PF");
  // The placement is filled by position, so changing the order of its fields would shift these
  // values. Using F2 for both ends makes the run one frame long.
  test::addLayer(doc, "P", "Placed", LayerKind::Clip)->placement =
      Placement{"clip-A", "F2", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  return doc;
}

// Deleting F2 takes away the placement's whole run. The layer remains but becomes an image layer
// without a placement, and undo has to restore its kind and its placement together.
TEST(TimelinePlacements, DeletingAOneFramePlacementsFrameMakesAnImageLayerUntilUndo) {
  Editor editor{placementDocument()};
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"deleteFrame","frameId":"F2"})")).ok);
  LayerP layer = findLayer(editor.doc(), "P");
  EXPECT_EQ(layer->kind, LayerKind::Image);
  EXPECT_FALSE(layer->placement.has_value());
  // Removing the frame and converting the layer are one step, so a single undo brings back both.
  EXPECT_EQ(editor.undoStack().size(), 1u);
  ASSERT_TRUE(editor.undo());
  // The layer is looked up again because the pointer fetched before the undo need not be the
  // object the document holds now.
  layer = findLayer(editor.doc(), "P");
  EXPECT_EQ(layer->kind, LayerKind::Clip);
  ASSERT_TRUE(layer->placement.has_value());
  EXPECT_EQ(layer->placement->fromFrameId, "F2");
  EXPECT_EQ(frameIds(editor.doc()), (Ids{"F1", "F2", "F3"}));
}

TEST(TimelinePlacements, FrameAndCelOpsRunInsideAPartThroughClipId) {
  Editor editor{placementDocument()};
  // With clipId the op works on the part's frame list: the part goes from one frame to two while
  // the document keeps its three.
  OpResult added = applyOp(editor, J(R"({"op":"addFrame","clipId":"clip-A"})"));
  ASSERT_TRUE(added.ok) << added.error;
  ASSERT_EQ(findClip(editor.doc(), "clip-A")->frames.size(), 2u);
  EXPECT_EQ(editor.doc().frames.size(), 3u);
  const std::string frame = added.ids["frameId"].get<std::string>();
  OpResult linked = applyOp(editor, J(R"({"op":"linkCels","clipId":"clip-A","layerId":"PL","frameIds":["PF",")" +
                                      frame + R"("]})"));
  ASSERT_TRUE(linked.ok) << linked.error;
  // Two frames are listed, but the first one serves as the source and is not counted, so one cel
  // has changed.
  EXPECT_EQ(linked.changed, 1);
  // The cels made in place reach the part too, so the link has both ends.
  const ClipP clip = findClip(editor.doc(), "clip-A");
  const CelP* first = clip->cels.find(celKey("PL", "PF"));
  const CelP* second = clip->cels.find(celKey("PL", frame));
  // find gives a pointer that is null when the key is absent, so both are checked before being
  // dereferenced below.
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)->imageId, (*second)->imageId);
  // PF is a frame of the part, yet addTag with a clipId is refused. The test fixes the refusal
  // alone, not its wording.
  OpResult tagged = applyOp(editor, J(R"({"op":"addTag","clipId":"clip-A","name":"t","fromFrameId":"PF","toFrameId":"PF"})"));
  EXPECT_FALSE(tagged.ok);
}

TEST(TimelinePlacements, AReorderThatChangesAPlacementsRunIsRefused) {
  Document doc = placementDocument();
  // This widens the placement to F2..F3 before the editor is built, so it is part of the starting
  // document and not a recorded step.
  findLayer(doc, "P")->placement->toFrameId = "F3";
  Editor editor{doc};
  // Moving F3 to the front gives F3 F1 F2, which would change the frames lying between the
  // placement's ends. The second move below sends F3 to index 2, where it already is, so the run
  // stays the same and the op is accepted.
  OpResult r = applyOp(editor, J(R"({"op":"moveFrame","frameId":"F3","to":0})"));
  EXPECT_EQ(r.error, "moveFrame would change placement \"Placed\": bake it first");
  EXPECT_TRUE(applyOp(editor, J(R"({"op":"moveFrame","frameId":"F3","to":2})")).ok);
}

TEST(TimelineLoops, DeletingALoopFrameNarrowsTheLoopOrDropsTheSpan) {
  struct Case {
    // The loop starts at F1 and ends here, so "F3" gives a loop of three frames and "F1" a loop of
    // one.
    const char* loopTo;
    const char* deleted;
    bool spanKept;
    const char* from;
    const char* to;
    double phase;
  };
  // A deleted end moves to its neighbour inside the loop, and a deleted middle frame leaves both
  // ends alone. In the last row the loop's only frame is deleted, which leaves nothing to repeat,
  // so the span goes as well.
  const Case cases[] = {
      {"F3", "F1", true, "F2", "F3", 0},
      {"F3", "F2", true, "F1", "F3", 0},
      {"F3", "F3", true, "F1", "F2", 0},
      {"F1", "F1", false, "", "", 0},
  };
  for (const Case& c : cases) {
    Document doc = plainDocument(8);
    putCel(doc, "L1", "F1", {1, 0, 0, 0, 0, 0, 0, 0});
    putCel(doc, "L1", "F2", {2, 0, 0, 0, 0, 0, 0, 0});
    putCel(doc, "L1", "F3", {3, 0, 0, 0, 0, 0, 0, 0});
    // Derived cels exist (still blank), so undo comes back to exactly this document.
    putCel(doc, "L1", "F6", Pixels(8, 0));
    putCel(doc, "L1", "F7", Pixels(8, 0));
    auto span = std::make_shared<TweenSpan>();
    span->id = "tween-L";
    span->layerId = "L1";
    // The span's first frame F5 has no cel of its own; the pictures come from the loop frames
    // F1..F3, and the path then shifts them.
    span->fromFrameId = "F5";
    span->toFrameId = "F7";
    span->path = TweenPath{{{0, 0}, {2, 0}}, false, false};
    // The three-frame loop starts with phase 2, its last entry. After a deletion two entries
    // remain, numbered 0 and 1, so 2 is out of range and the rows expect a phase of 0.
    span->loop = TweenLoop{"F1", c.loopTo, std::string(c.loopTo) == "F1" ? 0.0 : 2.0};
    doc.tweens.push_back(span);
    Editor editor{doc};
    const Snapshot before = snapshot(editor.doc());
    OpResult r = applyOp(editor, J(std::string(R"({"op":"deleteFrame","frameId":")") + c.deleted + "\"}"));
    ASSERT_TRUE(r.ok) << c.deleted << ": " << r.error;
    ASSERT_EQ(editor.doc().tweens.size(), c.spanKept ? 1u : 0u) << c.deleted;
    if (c.spanKept) {
      const TweenLoop& loop = *editor.doc().tweens[0]->loop;
      EXPECT_EQ(loop.fromFrameId, c.from) << c.deleted;
      EXPECT_EQ(loop.toFrameId, c.to) << c.deleted;
      EXPECT_EQ(loop.phase, c.phase) << c.deleted;
      // The last derived frame reads loop entry (2 + phase) mod 2, moved two columns.
      Pixels first = pixelsAt(editor.doc(), "L1", c.from);
      Pixels expected(8, 0);
      // When F1 is deleted, for instance, the loop begins at F2, whose first pixel is 2, so F7
      // must hold 2 at column 2 and zeros elsewhere.
      expected[2] = first[0];
      EXPECT_EQ(pixelsAt(editor.doc(), "L1", "F7"), expected) << c.deleted;
    }
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(snapshot(editor.doc()), before) << c.deleted;
  }
}

TEST(TimelineMoveFrames, GapsAreCountedBeforeTheMove) {
  struct Case {
    int to;
    Ids order;
  };
  // The block F3..F5 lies between gaps 2 and 5. Dropping it at either of those, or at 3 or 4
  // inside itself, leaves the order as it was.
  const Ids unchanged{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
  // Gap 6 lies after F6 in the original order. Once the three block frames before it are taken
  // out, that gap is position 3, which gives F1 F2 F6 and then the block. Using 6 directly as an
  // index into the shortened list would put the block one past its five remaining frames.
  const Case cases[] = {
      {6, {"F1", "F2", "F6", "F3", "F4", "F5", "F7", "F8"}},
      {8, {"F1", "F2", "F6", "F7", "F8", "F3", "F4", "F5"}},
      {0, {"F3", "F4", "F5", "F1", "F2", "F6", "F7", "F8"}},
      {2, unchanged},
      {3, unchanged},
      {4, unchanged},
      {5, unchanged},
  };
  for (const Case& c : cases) {
    Editor editor{plainDocument(8)};
    // The ids are listed out of order on purpose: the frames must be contiguous in the document,
    // and they are moved in document order, not in the order listed.
    OpResult r = applyOp(editor, J(R"({"op":"moveFrames","frameIds":["F5","F3","F4"],"to":)" +
                                   std::to_string(c.to) + "}"));
    ASSERT_TRUE(r.ok) << c.to << ": " << r.error;
    EXPECT_EQ(frameIds(editor.doc()), c.order) << c.to;
    // A move that changes nothing still succeeds but records no step, so the user never meets an
    // undo without effect.
    EXPECT_EQ(editor.undoStack().size(), c.order == unchanged ? 0u : 1u) << c.to;
  }
}

TEST_F(TimelineOps, TagsFollowTheirFramesOrShrinkToTheFramesThatStayed) {
  // F2 leaves the middle of "walk": the tag keeps F1 and F3, now side by side.
  ASSERT_TRUE(run(R"({"op":"moveFrame","frameId":"F2","to":3})").ok);
  EXPECT_EQ(tagFrameIds(doc(), *doc().tags[0]), (Ids{"F1", "F3"}));
  // The first move is taken back here, so the two undos at the end of the test belong to the later
  // moves of F1 and F4.
  ASSERT_TRUE(editor.undo());
  // F1 leaves from an end: the tag's end moves to the frames that stayed.
  ASSERT_TRUE(run(R"({"op":"moveFrame","frameId":"F1","to":3})").ok);
  EXPECT_EQ(tagFrameIds(doc(), *doc().tags[0]), (Ids{"F2", "F3"}));
  // The one-frame tag "solo" follows F4 wherever it goes.
  ASSERT_TRUE(run(R"({"op":"moveFrame","frameId":"F4","to":0})").ok);
  EXPECT_EQ(tagFrameIds(doc(), *doc().tags[1]), (Ids{"F4"}));
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), initial);
}

TEST_F(TimelineOps, CopiedFramesKeepLinksInsideTheBlockAndNoneToTheSource) {
  // Gap 0 puts the copies before the originals, which shift to positions 2 and 3. The list names
  // F2 first, but the copies come out in document order.
  OpResult r = run(R"({"op":"copyFrames","frameIds":["F2","F1"],"to":0})");
  ASSERT_TRUE(r.ok) << r.error;
  Ids ids = frameIds(doc());
  ASSERT_EQ(ids.size(), 10u);
  // The result names the first copy; the test finds the second through its position in the frame
  // list.
  EXPECT_EQ(r.ids["frameId"].get<std::string>(), ids[0]);
  EXPECT_EQ(Ids(ids.begin() + 2, ids.begin() + 4), (Ids{"F1", "F2"}));
  auto a = getCel(doc(), "L2", ids[0]);
  auto b = getCel(doc(), "L2", ids[1]);
  ASSERT_TRUE(a && b);
  // In the source, L2's F1 and F2 share an image. The two copies must share one as well, but a new
  // one, or later drawing on a copy would show up in the originals.
  EXPECT_EQ(a->imageId, b->imageId);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_NE(a->imageId, getCel(doc(), "L2", "F1")->imageId);
  // The second copy holds F2's pixels, which confirms that the copies follow document order.
  EXPECT_EQ(pixelsAt(doc(), "L1", ids[1]), pixelsAt(doc(), "L1", "F2"));
}

TEST_F(TimelineOps, FrameDurationIsRoundedAndSetOutsideUndo) {
  const auto revision = editor.revision();
  ASSERT_TRUE(run(R"({"op":"setFrameDuration","frameId":"F2","durationMs":33.5})").ok);
  // 33.5 is rounded up to a whole 34 ms.
  EXPECT_EQ(findFrame(doc(), "F2")->durationMs, 34);
  EXPECT_EQ(steps(), 0u);
  // The change leaves no undo step, but the revision still has to rise, or code that compares
  // revisions would not notice the new duration.
  EXPECT_GT(editor.revision(), revision);
  // 10000 is the upper limit and is itself accepted; the refusal table covers 10001.
  ASSERT_TRUE(run(R"({"op":"setFrameDuration","frameId":"F2","durationMs":10000})").ok);
  EXPECT_EQ(findFrame(doc(), "F2")->durationMs, 10000);
}

TEST_F(TimelineOps, FrameLayerOrderIsStoredCanonicallyAndOnlyWhenItChanges) {
  OpResult r = run(R"({"op":"setFrameLayerOrder","frameId":"F2","order":["L2","L1"]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.ids["frameId"], "F2");
  ASSERT_TRUE(findFrame(doc(), "F2")->layerOrder.has_value());
  // The op named two of the five layers. The stored order starts with those and adds the rest in
  // their base order, so the declaration is complete.
  EXPECT_EQ(*findFrame(doc(), "F2")->layerOrder, (Ids{"L2", "L1", "G", "LC", "LK"}));
  // Giving the same order again resolves to the stored list, so there is still one step.
  ASSERT_TRUE(run(R"({"op":"setFrameLayerOrder","frameId":"F2","order":["L2","L1"]})").ok);
  EXPECT_EQ(steps(), 1u);
  // The base order itself normalises to no declaration.
  ASSERT_TRUE(run(R"({"op":"setFrameLayerOrder","frameId":"F3","order":["L1","L2"]})").ok);
  EXPECT_FALSE(findFrame(doc(), "F3")->layerOrder.has_value());
  EXPECT_EQ(steps(), 1u);
  // Null removes the declaration. That is a real change for F2, which had one, so it counts as the
  // second step.
  ASSERT_TRUE(run(R"({"op":"setFrameLayerOrder","frameId":"F2","order":null})").ok);
  EXPECT_FALSE(findFrame(doc(), "F2")->layerOrder.has_value());
  EXPECT_EQ(steps(), 2u);
}

TEST_F(TimelineOps, InbetweensWarpTheLayerStepByStepAndCopyTheOthers) {
  OpResult r = run(
      R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":180},"count":2})");
  ASSERT_TRUE(r.ok) << r.error;
  // Two frames are added between F1 and F2, at indices 1 and 2. The returned id is that of the
  // last one, which carries the full 180 degrees; the earlier one lies part of the way.
  EXPECT_EQ(r.changed, 2);
  Ids ids = frameIds(doc());
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(r.ids["frameId"].get<std::string>(), ids[2]);
  DeformerParams full;
  full.kind = "rotate";
  full.degrees = 180;
  // The expected pixels come from warpPixels itself, so this checks which base and which
  // parameters the op uses, not the warp's own arithmetic.
  EXPECT_EQ(pixelsAt(doc(), "L1", ids[2]),
            warpPixels(viewOf(pixelsAt(doc(), "L1", "F1"), 4, 2), full));
  // Layers other than the one being warped get plain copies with images of their own, so the new
  // frames are not linked to F1.
  EXPECT_EQ(pixelsAt(doc(), "L2", ids[1]), pixelsAt(doc(), "L2", "F1"));
  EXPECT_NE(getCel(doc(), "L2", ids[1])->imageId, getCel(doc(), "L2", "F1")->imageId);
  EXPECT_EQ(ids[3], "F2");
}

// ---- cels ------------------------------------------------------------------------------------

TEST_F(TimelineOps, MovingCelsPastTheLastFrameAppendsFrames) {
  const std::string image = getCel(doc(), "L1", "F1")->imageId;
  // Index 7 is F8, the last frame. The first of the three cels lands there and the other two need
  // frames that do not exist, so two are appended, making ten.
  OpResult r = run(R"({"op":"moveCels","layerId":"L1","frameIds":["F1","F2","F3"],"targetFrameIndex":7})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 3);
  Ids ids = frameIds(doc());
  ASSERT_EQ(ids.size(), 10u);
  // A move within one layer keeps the image itself and not just equal pixels.
  EXPECT_EQ(getCel(doc(), "L1", "F8")->imageId, image);
  EXPECT_EQ(pixelsAt(doc(), "L1", ids[8]), (Pixels{2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L1", ids[9]), (Pixels{3, 0, 0, 0, 0, 0, 0, 0}));
  for (const char* f : {"F1", "F2", "F3"}) EXPECT_FALSE(getCel(doc(), "L1", f)) << f;
  // Appending the frames and moving the cels form one step, so a single undo also removes the two
  // new frames.
  EXPECT_EQ(steps(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), initial);
}

TEST_F(TimelineOps, MovingCelsOntoTheirOwnPlaceDoesNothing) {
  // Sorted into frame order the block is F1, F2, and index 0 puts it exactly where it stands.
  OpResult r = run(R"({"op":"moveCels","layerId":"L1","frameIds":["F2","F1"],"targetFrameIndex":0})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(steps(), 0u);
}

TEST_F(TimelineOps, CelsMovedToAnotherLayerKeepAnImageOnlyWhenAllItsLinksMove) {
  const std::string image = getCel(doc(), "L2", "F1")->imageId;
  // F2 on L2 still uses the shared image, so the cel that moves to L1 gets a copy under a new id.
  // Otherwise one image would be shared across two layers.
  ASSERT_TRUE(run(R"({"op":"moveCels","layerId":"L2","frameIds":["F1"],"targetLayerId":"L1","targetFrameIndex":3})").ok);
  EXPECT_NE(getCel(doc(), "L1", "F4")->imageId, image);
  EXPECT_EQ(pixelsAt(doc(), "L1", "F4"), (Pixels(8, 5)));
  EXPECT_FALSE(getCel(doc(), "L2", "F1"));
  ASSERT_TRUE(editor.undo());
  // This time both users of the image move, so nothing on L2 needs it any more and it goes along
  // under its old id, with the link intact at F4 and F5.
  ASSERT_TRUE(run(R"({"op":"moveCels","layerId":"L2","frameIds":["F1","F2"],"targetLayerId":"L1","targetFrameIndex":3})").ok);
  EXPECT_EQ(getCel(doc(), "L1", "F4")->imageId, image);
  EXPECT_EQ(getCel(doc(), "L1", "F5")->imageId, image);
}

TEST_F(TimelineOps, CopiedCelsOntoExistingCelsReplaceThemAndStayLinkedAmongThemselves) {
  OpResult r = run(R"({"op":"copyCels","layerId":"L2","frameIds":["F1","F2","F3"],"targetLayerId":"L1","targetFrameIndex":1})");
  ASSERT_TRUE(r.ok) << r.error;
  // The count covers the three target frames F2, F3 and F4, although F4 on L1 was empty before and
  // is empty afterwards.
  EXPECT_EQ(r.changed, 3);
  EXPECT_EQ(pixelsAt(doc(), "L1", "F1"), (Pixels{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L1", "F2"), (Pixels(8, 5)));
  // The link between L2's F1 and F2 is rebuilt between the targets F2 and F3, on an image separate
  // from the source.
  EXPECT_EQ(getCel(doc(), "L1", "F2")->imageId, getCel(doc(), "L1", "F3")->imageId);
  EXPECT_NE(getCel(doc(), "L1", "F2")->imageId, getCel(doc(), "L2", "F1")->imageId);
  // The empty source frame F3 leaves its target empty.
  EXPECT_FALSE(getCel(doc(), "L1", "F4"));
  EXPECT_TRUE(getCel(doc(), "L2", "F1"));
}

TEST_F(TimelineOps, ClearingEmptyCelsChangesNothing) {
  // This cel is written straight into the document and records no step. It exists but holds only
  // zeros, whereas F5 has no cel at all; clearing treats both as already empty.
  putCel(doc(), "L1", "F4", Pixels(8, 0));
  OpResult r = run(R"({"op":"clearCels","layerId":"L1","frameIds":["F4","F5"]})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(steps(), 0u);
  // The blank cel is not removed either, so "nothing changed" holds for the document as well as
  // for the count.
  EXPECT_TRUE(getCel(doc(), "L1", "F4"));
  r = run(R"({"op":"clearCels","layerId":"L2","frameIds":["F2","F4"]})");
  // L2 has a cel at F2 but none at F4, so one cel is counted. Its image is shared with F1, which
  // must keep its pixels when the other end is cleared.
  EXPECT_EQ(r.changed, 1);
  EXPECT_FALSE(getCel(doc(), "L2", "F2"));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F1"), (Pixels(8, 5)));
}

TEST_F(TimelineOps, LinkingToASourceAmongTheListCountsEachFrameOnce) {
  OpResult r = run(R"({"op":"linkCels","layerId":"L1","frameIds":["F1","F2","F2","F3"],"sourceFrameId":"F2"})");
  ASSERT_TRUE(r.ok) << r.error;
  // F2 is the source and is also listed twice, neither of which counts. F1 and F3 are the two cels
  // that change.
  EXPECT_EQ(r.changed, 2);
  auto source = getCel(doc(), "L1", "F2");
  for (const char* f : {"F1", "F3"}) {
    EXPECT_EQ(getCel(doc(), "L1", f)->imageId, source->imageId) << f;
    EXPECT_EQ(getCel(doc(), "L1", f)->pixels, source->pixels) << f;
  }
  EXPECT_EQ(linkedFrameIds(doc(), "L1", "F1"), (Ids{"F1", "F2", "F3"}));
}

TEST_F(TimelineOps, LinkingCreatesMissingCelsOutsideTheUndoStep) {
  // With no sourceFrameId the first frame listed is the source, here F4, which has no cel. A blank
  // one is made for it, and linking F1 to it makes F1 blank too.
  OpResult r = run(R"({"op":"linkCels","layerId":"L1","frameIds":["F4","F1"]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(pixelsAt(doc(), "L1", "F1"), Pixels(8, 0));
  // Undo gives F1 its own pixels back, but the blank cel made at F4 stays, because it was created
  // before the recorded step. The document is therefore not quite the initial one.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(pixelsAt(doc(), "L1", "F1"), (Pixels{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L1", "F4"), Pixels(8, 0));
}

TEST_F(TimelineOps, RelinkingASpansBaseRederivesTheSpan) {
  // F5 is the span's base and not a derived cel, so linking it is allowed. It takes over F1's
  // image of 5s, and F6..F8 have to follow their new base.
  ASSERT_TRUE(run(R"({"op":"linkCels","layerId":"L2","frameIds":["F1","F5"]})").ok);
  EXPECT_EQ(pixelsAt(doc(), "L2", "F5"), Pixels(8, 5));
  // Each row moves right by one column: the last 5 falls off the edge and the first column becomes
  // 0. At F8, three columns along, one 5 is left in each row.
  EXPECT_EQ(pixelsAt(doc(), "L2", "F6"), (Pixels{0, 5, 5, 5, 0, 5, 5, 5}));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F8"), (Pixels{0, 0, 0, 5, 0, 0, 0, 5}));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), initial);
}

TEST_F(TimelineOps, UnlinkingGivesEachSharedCelItsOwnCopy) {
  OpResult r = run(R"({"op":"unlinkCels","layerId":"L2","frameIds":["F1","F1","F5"]})");
  ASSERT_TRUE(r.ok);
  // F1 is listed twice but counts once, and F5 shares its image with no other cel, so there is
  // nothing to separate.
  EXPECT_EQ(r.changed, 1);
  auto a = getCel(doc(), "L2", "F1");
  auto b = getCel(doc(), "L2", "F2");
  // F1 and F2 now differ in image id and in pixel buffer while the contents stay equal, so drawing
  // on one no longer reaches the other.
  EXPECT_NE(a->imageId, b->imageId);
  EXPECT_NE(a->pixels, b->pixels);
  EXPECT_EQ(*a->pixels, *b->pixels);
  r = run(R"({"op":"unlinkCels","layerId":"L2","frameIds":["F1","F2"]})");
  // No listed cel is shared any more, so the second call changes nothing and adds no step.
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(steps(), 1u);
}

// ---- tween spans -------------------------------------------------------------------------------

TEST_F(TimelineOps, ANewSpanIsStoredEarlyToLateAndDerivesItsFrames) {
  OpResult r = run(
      R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F3","toFrameId":"F1","path":{"points":[{"x":0,"y":0},{"x":2,"y":0}]}})");
  ASSERT_TRUE(r.ok) << r.error;
  // F2 and F3 are derived from F1, the earlier frame, although the op named F3 first. Their old
  // values 2 and 3 are replaced by F1's 1, moved one column for each step.
  EXPECT_EQ(r.changed, 2);
  ASSERT_EQ(doc().tweens.size(), 2u);
  // The reference is used again after the next op. That works because the op is refused and leaves
  // the span in place; after a successful edit the span would have to be fetched again.
  const TweenSpan& span = *doc().tweens[1];
  EXPECT_EQ(span.id, r.ids["tweenId"].get<std::string>());
  EXPECT_EQ(span.fromFrameId, "F1");
  EXPECT_EQ(span.toFrameId, "F3");
  EXPECT_EQ(span.easing, "linear");
  EXPECT_EQ(pixelsAt(doc(), "L1", "F2"), (Pixels{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pixelsAt(doc(), "L1", "F3"), (Pixels{0, 0, 1, 0, 0, 0, 0, 0}));
  OpResult draw = run(R"({"op":"clearCels","layerId":"L1","frameIds":["F2"]})");
  EXPECT_EQ(draw.error, "tween-derived cel (tweenId=" + span.id + "): bake the span first");
}

TEST_F(TimelineOps, ASpanOverLinkedCelsNeverWritesThroughTheLink) {
  OpResult r = run(
      R"({"op":"addTweenSpan","layerId":"L2","fromFrameId":"F1","toFrameId":"F2","path":{"points":[{"x":0,"y":0},{"x":1,"y":0}]}})");
  ASSERT_TRUE(r.ok) << r.error;
  // F2 becomes a derived cel while it still shares an image with its base. It needs its own image
  // first, since writing the shifted pixels into the shared one would change F1, from which they
  // are computed.
  EXPECT_EQ(pixelsAt(doc(), "L2", "F2"), (Pixels{0, 5, 5, 5, 0, 5, 5, 5}));
  EXPECT_EQ(pixelsAt(doc(), "L2", "F1"), Pixels(8, 5));
  EXPECT_NE(getCel(doc(), "L2", "F1")->imageId, getCel(doc(), "L2", "F2")->imageId);
  ASSERT_TRUE(editor.undo());
  // Undo has to restore the link too, and not just equal pixels in two separate images.
  EXPECT_EQ(getCel(doc(), "L2", "F1")->imageId, getCel(doc(), "L2", "F2")->imageId);
  EXPECT_EQ(snapshot(doc()), initial);
}

TEST_F(TimelineOps, ASpanCanUseASavedDeformer) {
  DeformerParams turn;
  turn.kind = "rotate";
  turn.degrees = 180;
  // The deformer is put into the document directly, so the span below is the first recorded step.
  doc().deformers.push_back(Deformer{"deformer-r", "Turn", turn});
  OpResult r = run(R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","deformerId":"deformer-r"})");
  ASSERT_TRUE(r.ok) << r.error;
  // The span holds the deformer's parameters in its own params. tween-T is tweens[0], so the new
  // span is tweens[1].
  ASSERT_TRUE(doc().tweens[1]->params.has_value());
  EXPECT_EQ(*doc().tweens[1]->params, turn);
  // A span over two frames has a single step, so F2 gets the full 180 degrees.
  EXPECT_EQ(pixelsAt(doc(), "L1", "F2"),
            warpPixels(viewOf(pixelsAt(doc(), "L1", "F1"), 4, 2), turn));
}

TEST_F(TimelineOps, ChangingASpansPathRederivesItAndBakingKeepsThePixels) {
  OpResult r = run(R"({"op":"setTweenSpan","tweenId":"tween-T","path":{"points":[{"x":0,"y":0},{"x":0,"y":1}],"smooth":false}})");
  ASSERT_TRUE(r.ok) << r.error;
  // F6, F7 and F8 are derived again. The base F5 keeps its cel and is not counted.
  EXPECT_EQ(r.changed, 3);
  EXPECT_EQ(r.ids["tweenId"], "tween-T");
  // The new path goes down one row instead of sideways, so the 7 moves from index 0 to index 4,
  // the first pixel of the second row.
  EXPECT_EQ(pixelsAt(doc(), "L2", "F8"), (Pixels{0, 0, 0, 0, 7, 0, 0, 0}));
  EXPECT_EQ(steps(), 1u);
  ASSERT_TRUE(run(R"({"op":"bakeTweenSpan","tweenId":"tween-T"})").ok);
  EXPECT_TRUE(doc().tweens.empty());
  EXPECT_EQ(pixelsAt(doc(), "L2", "F8"), (Pixels{0, 0, 0, 0, 7, 0, 0, 0}));
  // Before the bake this clear would have been refused, because F8 was derived. With the span gone
  // it is an ordinary cel.
  EXPECT_TRUE(run(R"({"op":"clearCels","layerId":"L2","frameIds":["F8"]})").ok);
  // Three steps are taken back in turn: the clear, the bake and the new path.
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), initial);
}

// ---- tags ----------------------------------------------------------------------------------------

TEST(TimelineTags, NewTagsTakeTheColourCycleInTurn) {
  Editor editor{plainDocument(2)};
  // There are six colours, so the seventh tag starts again with the first.
  const char* expected[] = {"#6E7074", "#8C7A5B", "#5B7A6E", "#7A5B6E",
                            "#9C7F45", "#4E5A66", "#6E7074"};
  for (int i = 0; i < 7; ++i) {
    // Each name gets its own number because a duplicate tag name would be refused.
    OpResult r = applyOp(editor, J(R"({"op":"addTag","name":"t)" + std::to_string(i) +
                                   R"(","fromFrameId":"F2","toFrameId":"F1"})"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(editor.doc().tags.back()->id, r.ids["tagId"].get<std::string>());
    EXPECT_EQ(editor.doc().tags.back()->color, expected[i]) << i;
  }
  // The op gave the later frame first and the tag keeps it so. A tween span given the same way is
  // stored with its ends swapped into frame order.
  EXPECT_EQ(editor.doc().tags[0]->fromFrameId, "F2");
  EXPECT_EQ(editor.doc().tags[0]->direction, "forward");
}

TEST_F(TimelineOps, SettingATagToWhatItIsRecordsNothing) {
  // The fields given equal the stored ones and toFrameId is left out. An absent field means
  // "keep", so nothing differs and no step is recorded.
  ASSERT_TRUE(run(R"({"op":"setTag","tagId":"tag-w","name":"walk","fromFrameId":"F1","direction":"forward"})").ok);
  EXPECT_EQ(steps(), 0u);
  ASSERT_TRUE(run(R"({"op":"setTag","tagId":"tag-w","toFrameId":"F5"})").ok);
  EXPECT_EQ(doc().tags[0]->toFrameId, "F5");
  EXPECT_EQ(doc().tags[0]->name, "walk");
  EXPECT_EQ(steps(), 1u);
}

TEST_F(TimelineOps, DeletedTagsComeBackInPlace) {
  // "walk" is the first of two tags, so undo has to insert it at its old index; appending it would
  // leave "solo" at index 0.
  ASSERT_TRUE(run(R"({"op":"deleteTag","tagId":"tag-w"})").ok);
  ASSERT_EQ(doc().tags.size(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(doc().tags[0]->id, "tag-w");
}

TEST(TimelineTags, RemovingAFrameFromATagShrinksItOrMovesTheFrameOutPastTheNearerEnd) {
  struct Case {
    const char* frame;
    Ids order;
    Ids tagFrames;
  };
  // A tag over F2..F6 of seven frames.
  const Case cases[] = {
      {"F2", {"F1", "F2", "F3", "F4", "F5", "F6", "F7"}, {"F3", "F4", "F5", "F6"}},
      {"F6", {"F1", "F2", "F3", "F4", "F5", "F6", "F7"}, {"F2", "F3", "F4", "F5"}},
      {"F4", {"F1", "F4", "F2", "F3", "F5", "F6", "F7"}, {"F2", "F3", "F5", "F6"}},
      {"F3", {"F1", "F3", "F2", "F4", "F5", "F6", "F7"}, {"F2", "F4", "F5", "F6"}},
      {"F5", {"F1", "F2", "F3", "F4", "F6", "F5", "F7"}, {"F2", "F3", "F4", "F6"}},
  };
  for (const Case& c : cases) {
    Document doc = plainDocument(7);
    // This tag is stored with its later end first, so the op has to work out which end comes first
    // from the frame order and not from the field names.
    doc.tags.push_back(
        std::make_shared<FrameTag>(FrameTag{"tag-1", "run", "F6", "F2", "forward", "#6E7074"}));
    doc.tags.push_back(
        std::make_shared<FrameTag>(FrameTag{"tag-2", "all", "F1", "F7", "forward", "#8C7A5B"}));
    Editor editor{doc};
    OpResult r = applyOp(editor, J(std::string(R"({"op":"removeFrameFromTag","tagId":"tag-1","frameId":")") +
                                   c.frame + "\"}"));
    ASSERT_TRUE(r.ok) << c.frame << ": " << r.error;
    EXPECT_EQ(frameIds(editor.doc()), c.order) << c.frame;
    EXPECT_EQ(tagFrameIds(editor.doc(), *editor.doc().tags[0]), c.tagFrames) << c.frame;
    // "all" spans the whole document, so frames that move inside it neither split nor shrink it.
    EXPECT_EQ(tagFrameIds(editor.doc(), *editor.doc().tags[1]).size(), 7u) << c.frame;
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(snapshot(editor.doc()), snapshot(doc)) << c.frame;
  }
}

TEST_F(TimelineOps, TakingAFrameOutOfATagIsRefusedWhenItWouldChangeASpan) {
  doc().tags.push_back(
      std::make_shared<FrameTag>(FrameTag{"tag-x", "over", "F4", "F6", "forward", "#6E7074"}));
  OpResult r = run(R"({"op":"removeFrameFromTag","tagId":"tag-x","frameId":"F5"})");
  // F5 is the middle of F4..F6, so leaving the tag means moving in front of F4: F5 F4 F6 and so
  // on. F4 would then lie between the span's ends F5 and F8 and lengthen its run, which is why the
  // op is refused.
  EXPECT_EQ(r.error, "removeFrameFromTag would change tween span tween-T: bake it first");
}

TEST(TimelineTags, TakingAFrameOutOfATagIsRefusedWhenItWouldSplitAnotherTag) {
  Document doc = plainDocument(8);
  doc.tags.push_back(
      std::make_shared<FrameTag>(FrameTag{"tag-1", "run", "F2", "F4", "forward", "#6E7074"}));
  doc.tags.push_back(
      std::make_shared<FrameTag>(FrameTag{"tag-2", "lead", "F1", "F2", "forward", "#8C7A5B"}));
  Editor editor{doc};
  // F3 is the middle of "run" and as far from one end as from the other, so it would move to the
  // front, between F1 and F2. Those two are the whole of "lead", which would be split by a frame
  // that is not its own.
  OpResult r =
      applyOp(editor, J(R"({"op":"removeFrameFromTag","tagId":"tag-1","frameId":"F3"})"));
  EXPECT_EQ(r.error, "removeFrameFromTag would split tag \"lead\": drop the block outside it");
  // The refusal has to come before any frame moves, so the order is still the one the document
  // started with.
  EXPECT_EQ(frameIds(editor.doc()), frameIds(doc));
}


}  // namespace

// The typed forms run without an op and record the same one step.
TEST(TimelineTyped, FrameEditsRunFromTheirParameters) {
  Editor editor{plainDocument(4)};
  // The second parameter is a gap counted before the move, as in the JSON op: gap 4 is the end of
  // four frames, so F1 and F2 go behind F3 and F4.
  OpResult r = timeline::executeMoveFrames(editor, timeline::FrameBlockParams{{"F1", "F2"}, 4});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(frameIds(editor.doc()), (Ids{"F3", "F4", "F1", "F2"}));
  r = timeline::executeCopyFrames(editor, timeline::FrameBlockParams{{"F4"}, 0});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(frameIds(editor.doc()).at(0), r.ids.at("frameId").get<std::string>());
  // The move and the copy record one step each, without passing through applyOp.
  EXPECT_EQ(editor.undoStack().size(), 2u);
  // The typed form does its own check of the frame id and returns the same message as the op. The
  // refusal adds no third step.
  r = timeline::executeDeleteFrame(editor, "Nope");
  EXPECT_EQ(r.error, "unknown frame: Nope");
  EXPECT_EQ(editor.undoStack().size(), 2u);
}

}  // namespace timeline_ops_test
