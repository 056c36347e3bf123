/*
 * Runs JSON op records through applyOp, and lists of them through applyOps, then checks the
 * document, the undo stack and the revision counter. A recorded op adds an undo step, while a
 * direct op changes the document without one. Ops can also be aimed at a part, either by a clip id
 * in the record or by running them on a part editor, and the results must then show up in the root
 * document. A single failed op may leave direct changes behind, but a failed list restores
 * everything. The tests build their own documents, so no state passes between them.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "editor/core/model/clip_view.h"
#include "editor/core/model/command.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/json_text.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/clip_editor.h"
#include "editor/ops/name_length.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/part_context.h"
#include "tests/support/document_builder.h"

using namespace dad;

namespace {

OpJson J(const char* text) { return OpJson::parse(text); }

// A 4x4 document: image layer L1 over frames F1, F2 (cel L1:F1 blank), and a placement
// layer P placing the 2x2 part clip-A (layer PL, frame PF, blank cel).
Document sampleDocument() {
  Document doc = test::emptyDocument(4, 4);
  test::addLayer(doc, "L1", "Layer 1");
  test::addFrames(doc, {"F1", "F2"});
  test::putBlankCel(doc, "L1", "F1");

  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addLayer(clip, "PL", "Part layer");
  test::addFrame(clip, "PF");
  test::putBlankCel(clip, "PL", "PF");

  // This is the only layer that places clip-A. Deleting it leaves the part unplaced, which makes
  // the editor drop the part.
  test::addLayer(doc, "P", "Placement", LayerKind::Clip)->placement =
      Placement{"clip-A", "F1", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  return doc;
}

// Relies on the placement layer being the last one sampleDocument adds. The layer and the part go
// together, so no placement is left naming a part that is gone.
Document documentWithoutParts() {
  Document doc = sampleDocument();
  doc.layers.pop_back();
  doc.clips.clear();
  return doc;
}

// Returns a copy, so a value taken earlier does not change with the document. It reads the first
// part of the document passed in and needs the PL:PF cel to exist; callers pass the root document
// to see what really reached it.
Pixels partPixels(const Document& doc) {
  return *doc.clips.front()->cels.find(celKey("PL", "PF"))->get()->pixels;
}

// A part editor as the dispatcher sees one: the part's view, the root's context.
class PartEditorStub : public OpContext {
 public:
  // The id must name an existing part, since the result of clipView is dereferenced. view_ is
  // built from clipId_, so clipId_ has to stay declared before it: members are initialised in
  // declaration order.
  PartEditorStub(Editor& root, std::string clipId)
      : root_(root), clipId_(std::move(clipId)), view_(*clipView(root.doc(), clipId_)) {}
  Document& doc() override { return view_; }
  // applyOp is expected to find the root through clipRoot and run the op there, so a call to any
  // of these three means the mapping was skipped.
  void run(const CommandStep&) override { ADD_FAILURE() << "ops in a part editor run on the root"; }
  void apply(Command) override { ADD_FAILURE() << "ops in a part editor run on the root"; }
  void pushApplied(Command) override { ADD_FAILURE() << "ops in a part editor run on the root"; }
  std::optional<std::string> clipId() const override { return clipId_; }
  OpContext* clipRoot() override { return &root_; }

 private:
  // Held by reference, so the root editor must outlive the stub.
  Editor& root_;
  std::string clipId_;
  // Taken once at construction and not rebuilt by the stub, so tests look for results in the
  // root's document.
  Document view_;
};

}  // namespace

// Names are bounded before any op runs, counted in characters; what a refusal echoes
// of a huge input is an excerpt.
TEST(ApplyOp, RefusesOverlongNamesAndEchoesOnlyAnExcerpt) {
  Editor editor(sampleDocument());
  // One past the limit: 256 + 1 = 257 characters.
  const std::string tooLong(kMaxNameCharacters + 1, 'a');
  const std::string refusal = "name too long (257 characters, max 256)";
  for (const char* op : {"addLayer", "duplicateLayer", "renameLayer", "addTag", "addSlice", "addTerrain",
                         "renameClip", "saveDeformer", "addRamp", "addVariant", "saveSelection"}) {
    // The record has nothing but an op and a name. An op such as renameLayer would also miss its
    // layer id, so getting the name error shows that the length is checked first.
    OpJson record = OpJson::object();
    record["op"] = op;
    record["name"] = tooLong;
    EXPECT_EQ(applyOp(editor, record).error, refusal) << op;
  }
  OpJson huge = OpJson::object();
  huge["op"] = "addLayer";
  // 10 << 20 is 10485760 bytes, and in ASCII as many characters. The refusal gives only that count
  // and not the name.
  huge["name"] = std::string(10u << 20, 'n');
  EXPECT_EQ(applyOp(editor, huge).error, "name too long (10485760 characters, max 256)");
  EXPECT_EQ(editor.revision(), 0);

  // 256 characters of 3 bytes make 768 bytes, so this name would fail a limit counted in bytes.
  std::string wide;
  for (std::size_t i = 0; i < kMaxNameCharacters; ++i) wide += "あ";  // 3 bytes each
  OpJson fits = OpJson::object();
  fits["op"] = "addLayer";
  fits["name"] = wide;
  EXPECT_TRUE(applyOp(editor, fits).ok);
  // Searches all layers, so the check does not depend on where the new layer is inserted. It also
  // shows that the name was stored uncut.
  EXPECT_TRUE(std::any_of(editor.doc().layers.begin(), editor.doc().layers.end(),
                          [&](const auto& layer) { return layer->name == wide; }));

  OpJson unknown = OpJson::object();
  unknown["op"] = std::string(10u << 20, 'x');
  const std::string error = applyOp(editor, unknown).error;
  EXPECT_LT(error.size(), 200u);
  EXPECT_EQ(error.rfind("unknown op: xxxx", 0), 0u);
  // 10485760 - 10485680 = 80, so the first 80 bytes of the op name are kept before the ellipsis.
  EXPECT_NE(error.find("… (10485680 more bytes)"), std::string::npos) << error;
}

TEST(ApplyOp, FrameMessages) {
  Editor editor(sampleDocument());
  // Nothing reaches an executor in these cases, so none is installed.
  struct Case {
    const char* op;
    const char* error;
  };
  // The rows pin the order of the checks. A clipId of the wrong type, null included, is refused
  // first, even for setSlice, which cannot be scoped. Scoping is refused next, before the unknown
  // op name, the unknown parameter or the unknown part is noticed. A record that is null, an array
  // or has no op reads as "undefined". addLayer is scoped by intoClipId, which follows the same
  // type rule.
  const Case cases[] = {
      {R"({"op":"nope"})", "unknown op: nope"},
      {R"({})", "unknown op: undefined"},
      {R"(null)", "unknown op: undefined"},
      {R"([1,2])", "unknown op: undefined"},
      {R"({"op":5})", "unknown op: 5"},
      {R"({"op":"constructor"})", "unknown op: constructor"},
      {R"({"op":"fill","clipId":5,"layerId":"PL"})", "clipId must be a string (quv_describe.clips[].id)"},
      {R"({"op":"setSlice","clipId":null})", "clipId must be a string (quv_describe.clips[].id)"},
      {R"({"op":"setSlice","sliceId":"s","clipId":"c","bogus":1})",
       "op 'setSlice' cannot be scoped into a part (clipId) \u2014 it acts on the whole document"},
      {R"({"op":"nope","clipId":"x"})",
       "op 'nope' cannot be scoped into a part (clipId) \u2014 it acts on the whole document"},
      {R"({"op":"fill","clipId":"clip-none","layerId":"PL","x":0,"y":0,"color":"#000000"})",
       "unknown clip: clip-none"},
      {R"({"op":"fill","clipId":"clip-A","colour":1})",
       "unknown parameter 'colour' for op 'fill'. Accepted: layerId, frameId, x, y, color, palette, "
       "mask, sampleAllLayers, symmetry, dither, wrap"},
      {R"({"op":"addLayer","intoClipId":7})", "intoClipId must be a string (quv_describe.clips[].id)"},
      {R"({"op":"addLayer","intoClipId":null})", "intoClipId must be a string (quv_describe.clips[].id)"},
      {R"({"op":"addLayer","intoClipId":"clip-none"})", "unknown clip: clip-none"},
  };
  for (const auto& c : cases) {
    OpResult r = applyOp(editor, J(c.op));
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.error) << c.op;
  }
  EXPECT_EQ(editor.revision(), 0) << "failed ops change nothing";
  EXPECT_FALSE(editor.canUndo());
}

TEST(ApplyOp, RevisionAndUndoStepsPerKindOfOp) {
  Editor editor(documentWithoutParts());

  OpResult recorded = applyOp(editor, J(R"({"op":"addPaletteColor","color":"#ff0000"})"));
  ASSERT_TRUE(recorded.ok) << recorded.error;
  // The palette starts with one colour, so the new one gets index 1. No pixel was touched, hence
  // changed is 0.
  EXPECT_EQ(jsonText(recorded.toJson()), R"({"ok":true,"changed":0,"index":1})");
  EXPECT_EQ(editor.revision(), 2) << "record, then touch";
  ASSERT_EQ(editor.undoStack().size(), 1u);

  OpResult slice = applyOp(editor, J(R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1})"));
  ASSERT_TRUE(slice.ok) << slice.error;
  EXPECT_EQ(editor.revision(), 3) << "a direct op only touches";
  EXPECT_EQ(editor.undoStack().size(), 1u);

  EXPECT_FALSE(applyOp(editor, J(R"({"op":"deleteSlice","sliceId":"nope"})")).ok);
  // The refused delete leaves the count at 3: only successful ops move it.
  EXPECT_EQ(editor.revision(), 3);

  // The slice was added after the colour but left no step, so this undo reaches past it to the
  // palette change.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.doc().palette->colors, std::vector<Color>{0});
  EXPECT_EQ(editor.doc().slices.size(), 1u) << "direct changes are not undone";
}

TEST(ApplyOp, OpsThatOwnAClipIdParameterAreNotScoped) {
  Editor editor(sampleDocument());
  // renameClip needs the clipId for itself. Treating it as a scope would take away the parameter
  // that says which part to rename.
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"renameClip","clipId":"clip-A","name":"X"})")).ok);
  EXPECT_EQ(editor.doc().clips.front()->name, "X") << "its own parameter names the part";

  // addLayer's clipId names the part to place; intoClipId scopes it.
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"addLayer","kind":"clip","clipId":"clip-A"})")).ok);
  EXPECT_EQ(editor.doc().layers.size(), 3u);
  EXPECT_EQ(editor.doc().layers.back()->kind, LayerKind::Clip);
  // The root stays at 3 layers and the part grows from 1 to 2, so the layer went into the part and
  // not next to it.
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"addLayer","intoClipId":"clip-A"})")).ok);
  EXPECT_EQ(editor.doc().layers.size(), 3u);
  EXPECT_EQ(editor.doc().clips.front()->layers.size(), 2u);
}

TEST(ApplyOp, ScopedOpDrawsIntoThePartAsOneUndoStep) {
  Editor editor(sampleDocument());
  // The colour is put in beforehand so that "#ff0000" resolves to an existing entry. The packed
  // value has alpha in the top byte and red in the lowest. Pixels hold palette indices, so the
  // drawn pixel becomes 1.
  editor.doc().palette->colors.push_back(0xff0000ffu);
  const Pixels rootBefore = *getCel(editor.doc(), "L1", "F1")->pixels;

  OpResult r = applyOp(editor, J(R"({"op":"drawPixels","clipId":"clip-A","layerId":"PL",
                                     "pixels":[{"x":1,"y":0,"color":"#ff0000"}]})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 1);
  // Pixels are stored row by row: x=1, y=0 in a part 2 wide is at 0 * 2 + 1 = 1.
  EXPECT_EQ(partPixels(editor.doc()), (Pixels{0, 1, 0, 0}));
  EXPECT_EQ(*getCel(editor.doc(), "L1", "F1")->pixels, rootBefore);
  // The same count as for a recorded op on the root, so going through the part adds no extra
  // change.
  EXPECT_EQ(editor.revision(), 2);
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "pixelDelta");

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(partPixels(editor.doc()), (Pixels{0, 0, 0, 0}));
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(partPixels(editor.doc()), (Pixels{0, 1, 0, 0}));

  // Drawing on the placement layer itself is refused.
  OpResult onPlacement = applyOp(editor, J(R"({"op":"fill","layerId":"P","x":0,"y":0})"));
  EXPECT_EQ(onPlacement.error,
            "placement cels are pixel-locked (clipId=clip-A): draw inside the part by passing "
            "clipId, or bakePlacement first");
}

// renameLayer is a direct op. It moves the revision by one and leaves nothing to undo, also when
// it is scoped into a part.
TEST(ApplyOp, DirectChangesInsideAPartReachThePart) {
  Editor editor(sampleDocument());
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"renameLayer","clipId":"clip-A","layerId":"PL","name":"Renamed"})")).ok);
  EXPECT_EQ(editor.doc().clips.front()->layers.front()->name, "Renamed");
  EXPECT_EQ(editor.revision(), 1);
  EXPECT_FALSE(editor.canUndo());
}

TEST(ApplyOp, PartsNothingPlacesAreDroppedInTheSameStep) {
  Editor editor(sampleDocument());

  ASSERT_TRUE(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"P"})")).ok);
  EXPECT_TRUE(editor.doc().clips.empty());
  EXPECT_EQ(editor.doc().layers.size(), 1u);
  // Removing the layer and dropping its part share one step under the op's own name. With two
  // steps, a single undo could bring back a placement whose part is missing.
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "deleteLayer");
  EXPECT_EQ(editor.revision(), 2);

  ASSERT_TRUE(editor.undo());
  ASSERT_EQ(editor.doc().clips.size(), 1u);
  EXPECT_EQ(editor.doc().clips.front()->id, "clip-A");
  EXPECT_EQ(editor.doc().layers.size(), 2u);
  ASSERT_TRUE(editor.redo());
  EXPECT_TRUE(editor.doc().clips.empty());

  // A part still placed stays; the op's step is then its own command.
  Editor other(sampleDocument());
  // Layer P still places clip-A after this, so there is no part to drop.
  ASSERT_TRUE(applyOp(other, J(R"({"op":"deleteLayer","layerId":"L1"})")).ok);
  EXPECT_EQ(other.doc().clips.size(), 1u);
  EXPECT_EQ(other.undoStack().back().name, "deleteLayer");
}

TEST(ApplyOp, AFailedOpKeepsOnlyItsDirectChangesWithOrWithoutParts) {
  // The first colour is added to the palette before the second pixel is refused.
  const OpJson op = J(R"({"op":"drawPixels","layerId":"L1",
                          "pixels":[{"x":0,"y":0,"color":"#123456"},{"x":1,"y":0,"color":5}]})");
  // The two documents are built independently, so the colour added in the first round cannot show
  // up in the second. Both rounds must end alike, with parts in the document or without.
  for (Document start : {sampleDocument(), documentWithoutParts()}) {
    Editor editor(std::move(start));
    const std::size_t clips = editor.doc().clips.size();
    OpResult r = applyOp(editor, op);
    EXPECT_FALSE(r.ok);
    // The palette grows from 1 to 2 colours although the op failed, yet the revision stays 0 and
    // there is no undo step.
    EXPECT_EQ(editor.doc().palette->colors.size(), 2u) << "the added colour survives";
    // The first pixel was valid but is not drawn either: all 4 x 4 = 16 pixels remain 0.
    EXPECT_EQ(*getCel(editor.doc(), "L1", "F1")->pixels, Pixels(16, 0));
    EXPECT_EQ(editor.doc().clips.size(), clips);
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.revision(), 0);
  }
}

TEST(ApplyOp, PartEditorMapsOpsToTheRoot) {
  Editor root(sampleDocument());
  PartEditorStub part(root, "clip-A");

  // Inside a part, resizeCanvas applies to the part: it becomes 3 by 5, while the root keeps its
  // width of 4.
  ASSERT_TRUE(applyOp(part, J(R"({"op":"resizeCanvas","width":3,"height":5,"offsetX":1})")).ok);
  EXPECT_EQ(root.doc().clips.front()->width, 3) << "resizes the part's paper";
  EXPECT_EQ(root.doc().clips.front()->height, 5);
  EXPECT_EQ(root.doc().width, 4);
  EXPECT_EQ(applyOp(part, J(R"({"op":"resizeCanvas","factor":2})")).error,
            "unknown parameter 'factor' for op 'resizeCanvas' \u2014 resizeCanvas takes "
            "width/height; to scale the ARTWORK up use op 'scaleDocument'");

  ASSERT_TRUE(applyOp(part, J(R"({"op":"drawPixels","clipId":"elsewhere","layerId":"PL",
                                  "pixels":[{"x":0,"y":0,"color":"#ff0000"}]})")).ok)
      << "scoped to the open part, whatever it asked for";
  // The id "elsewhere" names no part, so this pixel could only arrive by replacing that id with
  // the open part's. Its red is also added to the document palette, which matters for the count
  // below.
  EXPECT_EQ(partPixels(root.doc())[0], 1);

  // No intoClipId is given; the part editor supplies the scope. The part goes from 1 to 2 layers
  // and the root keeps its 2.
  ASSERT_TRUE(applyOp(part, J(R"({"op":"addLayer","name":"n"})")).ok);
  EXPECT_EQ(root.doc().clips.front()->layers.size(), 2u);
  EXPECT_EQ(root.doc().layers.size(), 2u);

  // Earlier ops have already moved the counter, so only the difference is checked: 2 for a
  // recorded op.
  const auto revision = root.revision();
  ASSERT_TRUE(applyOp(part, J(R"({"op":"addPaletteColor","color":"#00ff00"})")).ok);
  // The original colour, the red from the drawing above and this green make 3.
  EXPECT_EQ(root.doc().palette->colors.size(), 3u) << "the document palette changed";
  EXPECT_EQ(root.revision(), revision + 2);

  // An op that exists but works on the whole document and an op that does not exist get the same
  // refusal inside a part.
  for (auto op : {R"({"op":"addSlice","name":"s"})", R"({"op":"nope"})"}) {
    OpResult r = applyOp(part, J(op));
    // The pointer goes into a temporary JSON value, which is valid here because the temporary
    // lives until the full expression ends.
    EXPECT_EQ(r.error, "op '" + jsPlainText(&J(op)["op"]) +
                           "' is not available inside a part \u2014 leave the part first");
  }
  EXPECT_TRUE(root.doc().slices.empty());
}

// ---- transactions ------------------------------------------------------------------------

class Transactions : public ::testing::Test {};

TEST_F(Transactions, AFailureRestoresEverythingDirectChangesIncluded) {
  Editor editor(sampleDocument());
  Document& doc = editor.doc();
  // Copies the pointer and not the colours, so the later comparison shows whether the same palette
  // object is still in use. The pixels, in contrast, are copied by value.
  const auto palette = doc.palette;
  const Pixels pixelsBefore = *getCel(doc, "L1", "F1")->pixels;

  TransactionResult r = applyOps(editor, std::vector<OpJson>{
                                             J(R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1})"),
                                             J(R"({"op":"addPaletteColor","color":"#ff0000"})"),
                                             J(R"({"op":"fill","layerId":"L1","x":1,"y":1,"color":"#00ff00"})"),
                                             J(R"({"op":"deleteLayer","layerId":"P"})"),
                                             J(R"({"op":"deleteSlice","sliceId":"nope"})"),
                                             J(R"({"op":"addSlice","name":"b","x":0,"y":0,"w":1,"h":1})"),
                                         });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "unknown slice: nope");
  // Indices start at 0: four ops succeed and the fifth fails. Among those four are direct and
  // recorded ones, and deleting P also drops the part, so the restore has to cover all of these.
  EXPECT_EQ(r.failedIndex, 4);
  EXPECT_EQ(transactionCount(r), 4);
  // A reference to the document taken before the list must stay valid after a failure, so the
  // contents are put back into the same object.
  EXPECT_EQ(&editor.doc(), &doc);
  EXPECT_TRUE(doc.slices.empty());
  EXPECT_EQ(doc.palette, palette) << "restored in place";
  EXPECT_EQ(palette->colors, std::vector<Color>{0});
  EXPECT_EQ(*getCel(doc, "L1", "F1")->pixels, pixelsBefore);
  EXPECT_EQ(doc.layers.size(), 2u);
  EXPECT_EQ(doc.clips.size(), 1u);
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(editor.revision(), 0);
}

TEST_F(Transactions, RecordedOpsBecomeOneStepAndDirectOnesOnlyTouch) {
  Editor editor(sampleDocument());
  TransactionResult direct = applyOps(editor, J(R"([{"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1},
                                                   {"op":"addSlice","name":"b","x":0,"y":0,"w":1,"h":1}])"));
  ASSERT_TRUE(direct.ok) << direct.error;
  ASSERT_EQ(direct.results.size(), 2u);
  EXPECT_EQ(direct.results[1].ids.at("sliceId"), editor.doc().slices.back().id);
  EXPECT_FALSE(editor.canUndo());
  // Two direct ops, but only one touch for the whole list.
  EXPECT_EQ(editor.revision(), 1);

  TransactionResult mixed = applyOps(editor, J(R"([
      {"op":"drawPixels","layerId":"L1","pixels":[{"x":0,"y":0,"color":"#ff0000"}]},
      {"op":"addSlice","name":"c","x":0,"y":0,"w":1,"h":1},
      {"op":"drawPixels","layerId":"L1","pixels":[{"x":1,"y":0,"color":"#ff0000"}]},
      {"op":"deleteLayer","layerId":"P"}])"));
  ASSERT_TRUE(mixed.ok) << mixed.error;
  EXPECT_EQ(mixed.results[0].changed, 1);
  // A single recorded op moves the revision by 2, whereas a list with recorded ops moves it by 1,
  // however many it holds.
  EXPECT_EQ(editor.revision(), 2) << "one record, no touch";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "applyOps");
  // Unplaced parts are dropped for a list too, and the undo below brings the part back in the same
  // step as the pixels and the layer.
  EXPECT_TRUE(editor.doc().clips.empty());

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(*getCel(editor.doc(), "L1", "F1")->pixels, Pixels(16, 0));
  EXPECT_EQ(editor.doc().clips.size(), 1u);
  // Undo differs from a failed list here: a failure takes direct changes back, while undo leaves
  // the two earlier slices and the one from this list.
  EXPECT_EQ(editor.doc().slices.size(), 3u) << "direct changes of the list stay";
  EXPECT_EQ(editor.doc().palette->colors.size(), 2u) << "so does the colour the list added";
}

TEST_F(Transactions, EmptyAndMalformedLists) {
  Editor editor(sampleDocument());
  TransactionResult empty = applyOps(editor, std::vector<OpJson>{});
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(jsonText(empty.toJson()), R"({"ok":true,"results":[]})");
  // A list with nothing in it succeeds without even a touch.
  EXPECT_EQ(editor.revision(), 0);

  TransactionResult notAList = applyOps(editor, J(R"({"op":"addSlice"})"));
  EXPECT_FALSE(notAList.ok);
  EXPECT_EQ(notAList.error, "ops must be an array of ops");

  // The null entry is refused like a record without an op, and the slice added at index 0 is taken
  // back.
  TransactionResult unknown =
      applyOps(editor, J(R"([{"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1}, null])"));
  EXPECT_EQ(unknown.error, "unknown op: undefined");
  EXPECT_EQ(unknown.failedIndex, 1);
  EXPECT_TRUE(editor.doc().slices.empty());
}

TEST_F(Transactions, OpsSeeEachOthersChanges) {
  Editor editor(documentWithoutParts());
  TransactionResult r = applyOps(editor, J(R"([
      {"op":"addPaletteColor","color":"#ff0000"},
      {"op":"drawPixels","layerId":"L1","palette":"reject","pixels":[{"x":0,"y":0,"color":"#ff0000"}]}])"));
  ASSERT_TRUE(r.ok) << r.error;
  // The draw resolves its colour against the palette as the first op left it, where red has index
  // 1.
  EXPECT_EQ((*getCel(editor.doc(), "L1", "F1")->pixels)[0], 1);
}


TEST_F(Transactions, OnAPartEditorTheListWorksOnThePartView) {
  Editor root(sampleDocument());
  // A real part editor is used here and not the stub, because the list writes through it.
  ClipEditor part(root, "clip-A");

  // The ops are not mapped: the list draws on the view (layer PL is the view's).
  TransactionResult failed = applyOps(part, J(R"([
      {"op":"fill","layerId":"PL","x":1,"y":1,"color":"#ff0000"},
      {"op":"deleteSlice","sliceId":"nope"}])"));
  EXPECT_EQ(failed.failedIndex, 1);
  EXPECT_EQ(partPixels(root.doc()), Pixels(4, 0)) << "the root's part is restored, not only the view";
  EXPECT_EQ(root.revision(), 0);

  // In a 2 by 2 part, x=1, y=1 is at 1 * 2 + 1 = 3, the last pixel.
  TransactionResult done = applyOps(part, J(R"([{"op":"drawPixels","layerId":"PL","pixels":[{"x":1,"y":1,"color":"#ff0000"}]}])"));
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_EQ(partPixels(root.doc()), (Pixels{0, 0, 0, 1}));
  // The step lands on the root's undo stack, so it is undone from the root and not from the part
  // editor.
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "applyOps");
  EXPECT_EQ(root.doc().clips.size(), 1u) << "a part view never judges which parts are placed";
  ASSERT_TRUE(root.undo());
  EXPECT_EQ(partPixels(root.doc()), Pixels(4, 0));
}
