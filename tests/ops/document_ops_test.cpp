// The document ops through applyOp: slices, saved selections, metadata, wrap mode,
// resizeCanvas and scaleDocument.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/document_ops.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"

namespace document_ops_test {

using namespace dad;

namespace {

// Sends document-wide ops as JSON text to a small fixed document and checks the result together
// with everything the op could have altered. Many tests are tables of op text and the exact error
// expected. The observe function takes a snapshot by value, so states can be compared across a
// refusal, an undo, a redo or a rollback. The ops fall into two kinds: those on slices, saved
// selections, metadata and wrap mode change the document without an undo step, while resizeCanvas
// and scaleDocument record a step that swaps the whole state.
OpJson J(const std::string& text) { return OpJson::parse(text); }

// A 3x2 document with frames F1..F3. L1's cels on F1 and F2 share one image
// [1,2,3 / 4,5,6]; L2 has its own cels on every frame, those on F2 and F3 derived by
// the tween span "tween-1" (F1..F3). Slices "head" (0,0 2x1) and "body" (1,1 2x1);
// saved selections "top" (row 0) and "corner" (cell 2,1); terrain "ground" based at
// (1, 0); meta perspective "front".
Document sampleDocument() {
  Document doc = test::emptyDocument(3, 2);
  // Eight entries, so the pixel values 1 to 7 used below all point at an existing colour.
  doc.palette->colors = {0, 0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0xffffffffu, 0x000000ffu,
                         0x808080ffu, 0x123456ffu};
  for (auto id : {"L1", "L2"}) test::addLayer(doc, id, id);
  test::addFrames(doc, {"F1", "F2", "F3"});
  test::putCel(doc, "L1", "F1", {1, 2, 3, 4, 5, 6});
  // Linking instead of copying gives the resize and scale tests a shared image whose sharing must
  // survive.
  test::linkCel(doc, "L1", "F1", "F2");
  test::putCel(doc, "L2", "F1", {7, 0, 0, 0, 0, 0});
  // The 7 sits one column further right on each frame, so after a shift the cels can still be told
  // apart, and a shift to the right pushes only the one on F3 off the canvas.
  test::putCel(doc, "L2", "F2", {0, 7, 0, 0, 0, 0});
  test::putCel(doc, "L2", "F3", {0, 0, 7, 0, 0, 0});
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "L2";
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->wave = Wave{};
  doc.tweens.push_back(span);
  doc.slices = {Slice{"slice-h", "head", 0, 0, 2, 1, true}, Slice{"slice-b", "body", 1, 1, 2, 1, false}};
  // Masks hold one value per cell, row by row, so on this canvas of width 3 the last index, 5, is
  // cell (2,1).
  doc.selections = {SavedSelection{"sel-t", "top", Pixels{1, 1, 1, 0, 0, 0}},
                    SavedSelection{"sel-c", "corner", Pixels{0, 0, 0, 0, 0, 1}}};
  Terrain terrain;
  terrain.id = "terrain-1";
  terrain.name = "ground";
  terrain.tile = 4;
  terrain.baseLayerId = "L1";
  terrain.baseX = 1;
  terrain.baseY = 0;
  terrain.cols = 1;
  terrain.rows = 1;
  terrain.cells = Pixels{1};
  doc.terrains = {terrain};
  doc.meta.perspective = "front";
  return doc;
}

// Everything the document ops can change, by value.
struct Observed {
  // The order of these members matters, because observe fills the struct by position.
  int width, height;
  // The image id is kept beside the pixels so that two linked cels that came apart differ from the
  // snapshot even when their pixels are equal.
  std::map<std::string, std::pair<std::string, Pixels>> cels;  // key -> image id, pixels
  std::vector<Slice> slices;
  std::vector<SavedSelection> selections;
  std::vector<Terrain> terrains;
  // Only the ids are kept, so a change inside a span would go unnoticed by a comparison.
  std::vector<std::string> tweenIds;
  DocMeta meta;
  std::optional<std::string> tile;
  friend bool operator==(const Observed&, const Observed&) = default;
};

// The two empty braces hold the places of cels and tweenIds, which the loops then fill.
Observed observe(const Document& doc) {
  Observed o{doc.width, doc.height, {}, doc.slices, doc.selections, doc.terrains, {}, doc.meta, doc.tile};
  // Dereferencing copies the pixels into the snapshot. Keeping the shared pointer would let a
  // later edit in place change the snapshot too.
  for (const auto& [key, cel] : doc.cels) o.cels[key] = {cel->imageId, *cel->pixels};
  for (const auto& span : doc.tweens) o.tweenIds.push_back(span->id);
  return o;
}

class DocumentOps : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees another's changes.
  Editor editor{sampleDocument()};
  Document& doc() { return editor.doc(); }
  OpResult run(const std::string& op) { return applyOp(editor, J(op)); }
  // Returns a reference to the live buffer, so a write through it also reaches cels linked to this
  // one. The cel must exist.
  Pixels& pixels(const char* layer, const char* frame) {
    return *getCel(doc(), layer, frame)->pixels;
  }
  const Slice& slice(std::size_t i) { return doc().slices.at(i); }
};

// ---- every op: one success, one refusal ----------------------------------------------------

TEST_F(DocumentOps, EachOpSucceedsAndEachRefusalChangesNothing) {
  // Each row pairs an op that works with a refused form of the same op.
  struct Case {
    const char* ok;
    const char* refused;
    const char* message;
  };
  const Case cases[] = {
      {R"({"op":"addSlice","name":" legs ","x":0,"y":1,"w":1,"h":1})",
       R"({"op":"addSlice","name":"legs","x":0,"y":1.5,"w":1,"h":1})",
       "slice y must be an integer, got: 1.5"},
      {R"({"op":"setSlice","sliceId":"slice-h","x":1})",
       R"({"op":"setSlice","sliceId":"slice-h","name":"body"})", "duplicate slice name: body"},
      {R"({"op":"deleteSlice","sliceId":"slice-h"})", R"({"op":"deleteSlice","sliceId":"nope"})",
       "unknown slice: nope"},
      {R"({"op":"saveSelection","name":"left","mask":{"rect":{"x":0,"y":0,"w":1,"h":2}}})",
       R"({"op":"saveSelection","name":"top","mask":{"rect":{"x":0,"y":0,"w":1,"h":2}}})",
       "duplicate selection name: top"},
      {R"({"op":"renameSelection","selectionId":"sel-t","name":"upper"})",
       R"({"op":"renameSelection","selectionId":"sel-x","name":"upper"})",
       "unknown selection: sel-x"},
      {R"({"op":"deleteSelection","selectionId":"sel-t"})",
       R"({"op":"deleteSelection","selectionId":3})", "unknown selection: 3"},
      {R"({"op":"setDocMeta","meta":{"role":"tile"}})", R"({"op":"setDocMeta","meta":[]})",
       "setDocMeta needs a meta object"},
      {R"({"op":"setTileMode","tile":"both"})", R"({"op":"setTileMode","tile":"xy"})",
       "invalid tile mode: \"xy\". One of: x, y, both, or null to turn it off"},
      {R"({"op":"resizeCanvas","width":4,"height":2})",
       R"({"op":"resizeCanvas","width":201,"height":2})",
       "invalid canvas size (integers 1\u2013200): 201x2"},
      {R"({"op":"scaleDocument","factor":2})", R"({"op":"scaleDocument","factor":1})",
       "factor must be an integer >= 2, got: 1"},
  };
  for (const Case& c : cases) {
    // A new editor for each row keeps the rows independent of one another and of their order.
    Editor fresh{sampleDocument()};
    const Observed before = observe(fresh.doc());
    const auto revision = fresh.revision();
    // The refused op runs first and on the same editor, so the success below also shows that a
    // refusal leaves the editor usable.
    OpResult bad = applyOp(fresh, J(c.refused));
    EXPECT_FALSE(bad.ok) << c.refused;
    EXPECT_EQ(bad.error, c.message) << c.refused;
    EXPECT_EQ(observe(fresh.doc()), before) << c.refused;
    EXPECT_EQ(fresh.revision(), revision) << c.refused;

    OpResult good = applyOp(fresh, J(c.ok));
    EXPECT_TRUE(good.ok) << c.ok << ": " << good.error;
    // The count stays 0 even for the canvas ops, which do alter pixels.
    EXPECT_EQ(good.changed, 0) << c.ok;
    EXPECT_NE(observe(fresh.doc()), before) << c.ok;
    // Only growth is asked for, not a fixed amount.
    EXPECT_GT(fresh.revision(), revision) << c.ok;
  }
}

TEST_F(DocumentOps, OnlyTheCanvasOpsRecordAStep) {
  // These run one after another on the same editor, so a row added here must still be valid after
  // the ones above it: sel-c, for example, is gone once its row has run.
  const char* direct[] = {
      R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1})",
      R"({"op":"setSlice","sliceId":"slice-h","w":3})",
      R"({"op":"deleteSlice","sliceId":"slice-b"})",
      R"({"op":"saveSelection","name":"s","mask":{"points":[{"x":0,"y":0}]}})",
      R"({"op":"renameSelection","selectionId":"sel-t","name":"t2"})",
      R"({"op":"deleteSelection","selectionId":"sel-c"})",
      R"({"op":"setDocMeta","meta":{"baseSize":16}})",
      R"({"op":"setTileMode","tile":"x"})",
  };
  for (const char* op : direct) {
    EXPECT_TRUE(run(op).ok) << op;
    EXPECT_TRUE(editor.undoStack().empty()) << op;
  }
  // 3x2 grows to 5x5 and then doubles to 10x10, well below the limit of 200, so both ops succeed
  // and each leaves a step.
  ASSERT_TRUE(run(R"({"op":"resizeCanvas","width":5,"height":5})").ok);
  ASSERT_TRUE(run(R"({"op":"scaleDocument","factor":2})").ok);
  ASSERT_EQ(editor.undoStack().size(), 2u);
  EXPECT_EQ(editor.undoStack()[0].name, "resizeCanvas");
  EXPECT_EQ(editor.undoStack()[1].name, "scaleDocument");
}

// ---- slices -------------------------------------------------------------------------------------

TEST_F(DocumentOps, SliceParameterChecks) {
  struct Case {
    const char* op;
    const char* message;
  };
  // In the messages a missing value reads as undefined, and the text "1" prints without its
  // quotes. The export check names the type instead of the value, and null counts as object, as
  // with typeof in JavaScript. A name that is not text is treated as empty, and names are trimmed
  // before the duplicate check, which is why " head" collides with "head".
  const Case cases[] = {
      {R"({"op":"addSlice","name":"  ","x":0,"y":0,"w":1,"h":1})", "slice name must not be empty"},
      {R"({"op":"addSlice","name":7,"x":0,"y":0,"w":1,"h":1})", "slice name must not be empty"},
      {R"({"op":"addSlice","name":" head","x":0,"y":0,"w":1,"h":1})", "duplicate slice name: head"},
      {R"({"op":"addSlice","name":"a","y":0,"w":1,"h":1})", "slice x must be an integer, got: undefined"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":"1","h":1})", "slice w must be an integer, got: 1"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":null})", "slice h must be an integer, got: null"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":0,"h":-2})", "slice size must be at least 1x1, got: 0x-2"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1,"export":"yes"})", "export must be a boolean, got: string"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1,"export":null})", "export must be a boolean, got: object"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1,"export":1})", "export must be a boolean, got: number"},
      // The name is checked before the rectangle, the rectangle before export.
      {R"({"op":"addSlice","name":"","x":0.5,"w":0,"export":1})", "slice name must not be empty"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":0,"h":1,"export":1})", "slice size must be at least 1x1, got: 0x1"},
      // Only w given: the current height is reported.
      {R"({"op":"setSlice","sliceId":"slice-h","w":0})", "slice size must be at least 1x1, got: 0x1"},
      {R"({"op":"setSlice","sliceId":"slice-h","x":"1"})", "slice x must be an integer, got: 1"},
      {R"({"op":"setSlice","sliceId":"slice-h","name":null})", "slice name must not be empty"},
      {R"({"op":"setSlice","sliceId":"slice-h","export":"no"})", "export must be a boolean, got: string"},
      {R"({"op":"setSlice","name":"x"})", "unknown slice: undefined"},
  };
  for (const Case& c : cases) {
    // The rows share one editor, so the snapshot is taken again for each. A refusal that changed a
    // slice is then reported against its own row.
    const std::vector<Slice> before = doc().slices;
    OpResult r = run(c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.message) << c.op;
    EXPECT_EQ(doc().slices, before) << c.op;
  }
}

TEST_F(DocumentOps, AddSliceStoresTrimmedNameOffCanvasRectAndExportDefault) {
  // The rectangle covers columns -5 to -3, wholly left of the canvas, and is still accepted: only
  // its size has a lower limit.
  OpResult r = run(R"({"op":"addSlice","name":"  ghost  ","x":-5,"y":0,"w":3,"h":1})");
  ASSERT_TRUE(r.ok) << r.error;
  // This reference points into the slices vector, so it must not be used after the next addSlice,
  // which may move the elements.
  const Slice& s = doc().slices.back();
  EXPECT_EQ(r.ids["sliceId"], s.id);
  // Searching backwards from position 0 can only match at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(s.id.rfind("slice-", 0), 0u);
  EXPECT_EQ(s.name, "ghost");
  EXPECT_EQ((std::vector<int>{s.x, s.y, s.w, s.h}), (std::vector<int>{-5, 0, 3, 1}));
  EXPECT_TRUE(s.exported);
  ASSERT_TRUE(run(R"({"op":"addSlice","name":"hidden","x":0,"y":0,"w":1,"h":1,"export":false})").ok);
  EXPECT_FALSE(doc().slices.back().exported);
}

TEST_F(DocumentOps, SetSliceKeepsWhatIsNotGiven) {
  // Its own name is allowed; null fields keep their values; export only when given.
  OpResult r = run(R"({"op":"setSlice","sliceId":"slice-b","name":" body ","y":null,"h":4})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.ids["sliceId"], "slice-b");
  // The null y kept its 1, h went from 1 to 4, and export stayed false because it was not given.
  EXPECT_EQ(slice(1), (Slice{"slice-b", "body", 1, 1, 2, 4, false}));
  ASSERT_TRUE(run(R"({"op":"setSlice","sliceId":"slice-b","name":"torso","export":true})").ok);
  EXPECT_EQ(slice(1), (Slice{"slice-b", "torso", 1, 1, 2, 4, true}));
  EXPECT_EQ(slice(0), (Slice{"slice-h", "head", 0, 0, 2, 1, true}));

  ASSERT_TRUE(run(R"({"op":"deleteSlice","sliceId":"slice-h"})").ok);
  ASSERT_EQ(doc().slices.size(), 1u);
  EXPECT_EQ(slice(0).id, "slice-b");
}

// ---- saved selections -------------------------------------------------------------------------

TEST_F(DocumentOps, SaveSelectionChecks) {
  struct Case {
    const char* op;
    const char* message;
  };
  // An rle lists run lengths that alternate, beginning with unselected cells. On this canvas of
  // six cells [6] therefore selects nothing, and [1,9] adds up to 10 and runs past the end.
  const Case cases[] = {
      {R"({"op":"saveSelection","name":" ","mask":{"rect":{"x":0,"y":0,"w":1,"h":1}}})",
       "selection name must not be empty"},
      {R"({"op":"saveSelection","name":"a"})", "invalid mask (need rect, points, or selection:true)"},
      {R"({"op":"saveSelection","name":"a","mask":[1,2]})",
       "invalid mask (need rect, points, or selection:true)"},
      {R"({"op":"saveSelection","name":"a","mask":{"saved":"nope"}})",
       "unknown saved selection: nope"},
      {R"({"op":"saveSelection","name":"a","mask":{"rle":[6]}})", "selection mask is empty"},
      {R"({"op":"saveSelection","name":"a","mask":{"rle":[1,9]}})",
       "mask rle is longer than the canvas"},
      {R"({"op":"renameSelection","selectionId":"sel-t","name":"corner"})",
       "duplicate selection name: corner"},
      {R"({"op":"renameSelection","selectionId":"sel-t","name":""})",
       "selection name must not be empty"},
      {R"({"op":"deleteSelection"})", "unknown selection: undefined"},
  };
  for (const Case& c : cases) {
    const std::vector<SavedSelection> before = doc().selections;
    OpResult r = run(c.op);
    EXPECT_FALSE(r.ok) << c.op;
    EXPECT_EQ(r.error, c.message) << c.op;
    EXPECT_EQ(doc().selections, before) << c.op;
  }
}

TEST_F(DocumentOps, SavedSelectionsAreStoredRenamedAndDeleted) {
  OpResult r = run(R"({"op":"saveSelection","name":" copy ","mask":{"saved":"corner"}})");
  ASSERT_TRUE(r.ok) << r.error;
  // A reference to the last element, valid only until another selection is saved or deleted.
  SavedSelection& saved = doc().selections.back();
  EXPECT_EQ(r.ids["selectionId"], saved.id);
  EXPECT_EQ(saved.id.rfind("sel-", 0), 0u);
  EXPECT_EQ(saved.name, "copy");
  EXPECT_EQ(saved.mask, (Pixels{0, 0, 0, 0, 0, 1}));
  // The copy is independent of the selection it came from.
  saved.mask[0] = 1;
  EXPECT_EQ(doc().selections[1].mask, (Pixels{0, 0, 0, 0, 0, 1}));

  // One cell off, one on, two off, one on: that covers five cells, and the sixth stays unselected.
  // A list that ends early is accepted, unlike one that is too long.
  ASSERT_TRUE(run(R"({"op":"saveSelection","name":"mid","mask":{"rle":[1,1,2,1]}})").ok);
  EXPECT_EQ(doc().selections.back().mask, (Pixels{0, 1, 0, 0, 1, 0}));

  // Trimmed, this is the selection's own name, which does not count as a duplicate.
  r = run(R"({"op":"renameSelection","selectionId":"sel-t","name":" top "})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.ids["selectionId"], "sel-t");
  ASSERT_TRUE(run(R"({"op":"renameSelection","selectionId":"sel-t","name":"upper"})").ok);
  EXPECT_EQ(doc().selections[0].name, "upper");
  ASSERT_TRUE(run(R"({"op":"deleteSelection","selectionId":"sel-t"})").ok);
  EXPECT_EQ(doc().selections[0].id, "sel-c");
}

// ---- metadata and wrap mode ------------------------------------------------------------------

TEST_F(DocumentOps, SetDocMetaIsAllOrNothing) {
  struct Case {
    const char* meta;
    const char* message;
  };
  // Several rows pair a good field with a bad one, such as perspective "iso" with baseSize 3. The
  // good one must not be stored either.
  const Case cases[] = {
      {R"(null)", "setDocMeta needs a meta object"},
      {R"("iso")", "setDocMeta needs a meta object"},
      {R"({"role":"tile","size":4})",
       "unknown meta field 'size'. Accepted: perspective, baseSize, role"},
      // Index-like keys come first in the key order.
      {R"({"zz":1,"7":1})", "unknown meta field '7'. Accepted: perspective, baseSize, role"},
      {R"({"perspective":"iso","baseSize":3})", "invalid baseSize (integer 4\u2013256): 3"},
      {R"({"baseSize":16.5})", "invalid baseSize (integer 4\u2013256): 16.5"},
      {R"({"baseSize":"16"})", "invalid baseSize (integer 4\u2013256): \"16\""},
      {R"({"perspective":"Iso"})",
       "invalid perspective: \"Iso\". One of: front, side, top, iso"},
      {R"({"role":1,"perspective":"side"})",
       "invalid role: 1. One of: character, tile, object, building"},
  };
  for (const Case& c : cases) {
    // The op is put together as text so that a row can supply any JSON value as meta, including
    // null and a bare string.
    const std::string op = std::string(R"({"op":"setDocMeta","meta":)") + c.meta + "}";
    OpResult r = run(op);
    EXPECT_FALSE(r.ok) << op;
    EXPECT_EQ(r.error, c.message) << op;
    EXPECT_EQ(doc().meta, (DocMeta{"front", std::nullopt, std::nullopt})) << op;
  }
  // 256 is the largest baseSize accepted. The perspective is not mentioned and so keeps its value.
  ASSERT_TRUE(run(R"({"op":"setDocMeta","meta":{"role":"tile","baseSize":256}})").ok);
  EXPECT_EQ(doc().meta, (DocMeta{"front", "tile", 256}));
  // A null removes a field, whereas a field left out is kept: baseSize is still 256 afterwards.
  ASSERT_TRUE(run(R"({"op":"setDocMeta","meta":{"role":null,"perspective":null}})").ok);
  EXPECT_EQ(doc().meta, (DocMeta{std::nullopt, std::nullopt, 256}));
  // An empty object is valid and changes nothing.
  ASSERT_TRUE(run(R"({"op":"setDocMeta","meta":{}})").ok);
  EXPECT_EQ(doc().meta.baseSize, 256);
}

TEST_F(DocumentOps, SetTileModeSetsAndRemoves) {
  ASSERT_TRUE(run(R"({"op":"setTileMode","tile":"y"})").ok);
  EXPECT_EQ(doc().tile, "y");
  ASSERT_TRUE(run(R"({"op":"setTileMode","tile":null})").ok);
  EXPECT_EQ(doc().tile, std::nullopt);
  // Sets a mode again first, so that the op without a tile field has something to remove.
  ASSERT_TRUE(run(R"({"op":"setTileMode","tile":"both"})").ok);
  ASSERT_TRUE(run(R"({"op":"setTileMode"})").ok);
  EXPECT_EQ(doc().tile, std::nullopt);
  OpResult r = run(R"({"op":"setTileMode","tile":true})");
  EXPECT_EQ(r.error, "invalid tile mode: true. One of: x, y, both, or null to turn it off");
}

// ---- resizeCanvas ---------------------------------------------------------------------------------

TEST_F(DocumentOps, ResizeCanvasChecks) {
  struct Case {
    const char* op;
    const char* message;  // empty: succeeds
  };
  // 200 and 1 are both allowed, as the limits are inclusive. An offset may be left out but not
  // given as null: "undefined,1.5" is refused for its 1.5, "null,0" for the null.
  const Case cases[] = {
      {R"({"op":"resizeCanvas","width":200,"height":1})", ""},
      {R"({"op":"resizeCanvas","width":1,"height":200})", ""},
      {R"({"op":"resizeCanvas","width":3.5,"height":2})", "invalid canvas size (integers 1\u2013200): 3.5x2"},
      {R"({"op":"resizeCanvas","width":0,"height":2})", "invalid canvas size (integers 1\u2013200): 0x2"},
      {R"({"op":"resizeCanvas","width":"3","height":2})", "invalid canvas size (integers 1\u2013200): \"3\"x2"},
      {R"({"op":"resizeCanvas","width":3})", "invalid canvas size (integers 1\u2013200): 3xundefined"},
      {R"({"op":"resizeCanvas","width":3,"height":2,"offsetY":1.5})",
       "invalid offsets (integers): undefined,1.5"},
      {R"({"op":"resizeCanvas","width":3,"height":2,"offsetX":null,"offsetY":0})",
       "invalid offsets (integers): null,0"},
      // Offsets far beyond the canvas are accepted and cut everything.
      {R"({"op":"resizeCanvas","width":3,"height":2,"offsetX":1e300,"offsetY":-1e300})", ""},
  };
  for (const Case& c : cases) {
    Editor fresh{sampleDocument()};
    const Observed before = observe(fresh.doc());
    OpResult r = applyOp(fresh, J(c.op));
    // An empty message starts with the terminating zero, which marks a row that should succeed.
    if (*c.message == 0) {
      EXPECT_TRUE(r.ok) << c.op << ": " << r.error;
      EXPECT_EQ(fresh.undoStack().size(), 1u) << c.op;
    } else {
      EXPECT_EQ(r.error, c.message) << c.op;
      EXPECT_EQ(observe(fresh.doc()), before) << c.op;
      EXPECT_TRUE(fresh.undoStack().empty()) << c.op;
    }
  }
}

TEST_F(DocumentOps, ResizeCanvasToTheSameSizeRecordsNothing) {
  const Observed before = observe(doc());
  // The op succeeds without a step only because the size is the same and nothing shifts. With an
  // offset of 1 the same size does change the document.
  OpResult r = run(R"({"op":"resizeCanvas","width":3,"height":2,"offsetX":0})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(editor.undoStack().empty());
  EXPECT_EQ(observe(doc()), before);
}

TEST_F(DocumentOps, ResizeCanvasShiftsAndCutsEverything) {
  // Same size, one column to the right: the rightmost column is dropped.
  ASSERT_TRUE(run(R"({"op":"resizeCanvas","width":3,"height":2,"offsetX":1})").ok);
  // Each row moves one to the right: [1,2,3] becomes [0,1,2] and [4,5,6] becomes [0,4,5].
  EXPECT_EQ(pixels("L1", "F1"), (Pixels{0, 1, 2, 0, 4, 5}));
  // The 7 in the last column fell off, yet the cel is kept although it is now empty.
  EXPECT_EQ(pixels("L2", "F3"), (Pixels{0, 0, 0, 0, 0, 0}));
  // Linked cels still share one buffer, and a write through one shows through both.
  EXPECT_EQ(getCel(doc(), "L1", "F1")->pixels, getCel(doc(), "L1", "F2")->pixels);
  // Equal image ids matter as well as equal buffers, since both tie linked cels together.
  EXPECT_EQ(getCel(doc(), "L1", "F1")->imageId, getCel(doc(), "L1", "F2")->imageId);
  // Slices and terrain bases move; "corner" (2,1) moves off the canvas and is dropped.
  EXPECT_EQ(slice(0).x, 1);
  EXPECT_EQ(slice(1).x, 2);
  EXPECT_EQ(doc().terrains[0].baseX, 2);
  ASSERT_EQ(doc().selections.size(), 1u);
  EXPECT_EQ(doc().selections[0].mask, (Pixels{0, 1, 1, 0, 0, 0}));

  // Growing with a negative offset: the old (1,1) lands at (0,0).
  Editor other{sampleDocument()};
  ASSERT_TRUE(applyOp(other, J(R"({"op":"resizeCanvas","width":4,"height":3,"offsetX":-1,"offsetY":-1})")).ok);
  EXPECT_EQ(other.doc().width, 4);
  EXPECT_EQ(other.doc().height, 3);
  // Each new cell takes the old one a step right and down, so 5 and 6 from the second row start
  // the first. Everything past the old edge is 0.
  EXPECT_EQ(*getCel(other.doc(), "L1", "F1")->pixels, (Pixels{5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The slice now lies above the canvas and is kept, unlike a saved selection with no cells left.
  EXPECT_EQ(other.doc().slices[0].y, -1);
  EXPECT_EQ(other.doc().terrains[0].baseY, -1);
  // Here "top" is the one dropped, because row 0 moved to -1, while the cell of "corner" goes from
  // (2,1) to (1,0).
  ASSERT_EQ(other.doc().selections.size(), 1u);
  EXPECT_EQ(other.doc().selections[0].name, "corner");
  EXPECT_EQ(other.doc().selections[0].mask, (Pixels{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Without an offset slices and terrains stay where they are.
  Editor grown{sampleDocument()};
  ASSERT_TRUE(applyOp(grown, J(R"({"op":"resizeCanvas","width":5,"height":2})")).ok);
  EXPECT_EQ(grown.doc().slices, sampleDocument().slices);
  EXPECT_EQ(grown.doc().terrains, sampleDocument().terrains);
  // Each row of three gets two zeros on its right, so 4 moves from index 3 to index 5.
  EXPECT_EQ(*getCel(grown.doc(), "L1", "F1")->pixels, (Pixels{1, 2, 3, 0, 0, 4, 5, 6, 0, 0}));
}

TEST_F(DocumentOps, ResizeCanvasBakesSpansAndUndoRedoSwapWholeStates) {
  const Observed before = observe(doc());
  // What remains is columns 1 and 2 of the first row: [0,7,0] on F2 becomes [7,0], and [0,0,7] on
  // F3 becomes [0,7].
  ASSERT_TRUE(run(R"({"op":"resizeCanvas","width":2,"height":1,"offsetX":-1})").ok);
  const Observed after = observe(doc());
  EXPECT_TRUE(doc().tweens.empty());
  // The derived cels keep their pixels as plain cels.
  EXPECT_EQ(pixels("L2", "F2"), (Pixels{7, 0}));
  EXPECT_EQ(pixels("L2", "F3"), (Pixels{0, 7}));
  EXPECT_EQ(doc().selections.size(), 1u);  // "corner" was cropped away

  ASSERT_TRUE(editor.undo());
  // Undo must bring back records as well as pixels: the removed span and the cropped selection are
  // both part of the comparison.
  EXPECT_EQ(observe(doc()), before);
  ASSERT_EQ(doc().tweens.size(), 1u);
  EXPECT_EQ(doc().tweens[0]->id, "tween-1");
  EXPECT_EQ(doc().selections[1].name, "corner");

  // In-place edits after the resize do not reach the stored states.
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(observe(doc()), after);
  // This rename records no step, so the next undo still takes back the resize. The redo after it
  // must give the state stored by the resize, with the slice called "head" again.
  ASSERT_TRUE(run(R"({"op":"setSlice","sliceId":"slice-h","name":"renamed"})").ok);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(observe(doc()), before);
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(observe(doc()), after);
}

TEST_F(DocumentOps, ResizeCanvasRunsOnAnyContext) {
  // The part ops call it on a part's view; any context will do.
  const Observed before = observe(doc());
  // The transaction stands in for the editor as the op's context, and the op is called directly
  // instead of through applyOp.
  Transaction tx(editor);
  OpResult r = runResizeCanvas(tx, J(R"({"op":"resizeCanvas","width":1,"height":1})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(tx.steps(), 1u);
  EXPECT_EQ(doc().width, 1);
  // Shrinking to 1x1 with no offset keeps only the top left pixel.
  EXPECT_EQ(pixels("L1", "F1"), (Pixels{1}));
  tx.rollback();
  EXPECT_EQ(observe(doc()), before);
}

// ---- scaleDocument --------------------------------------------------------------------------------

TEST_F(DocumentOps, ScaleDocumentLimits) {
  struct Case {
    int width, height;
    const char* factor;
    const char* message;
  };
  // The largest factor is 200 divided by the longer side, rounded down: 64 gives 3, 3 gives 66,
  // and 150 gives 1, which means no scaling up at all. With 100 the doubled side is exactly 200
  // and still allowed. A factor of 1e300 has to be refused with a proper message, so the size is
  // worked out without being squeezed into an int.
  const Case cases[] = {
      {64, 48, "4", "scaled size 256x192 exceeds the canvas limit (200); max factor for this document is 3"},
      {150, 10, "2", "scaled size 300x20 exceeds the canvas limit (200); this document cannot be scaled up"},
      {3, 2, "1e300", "scaled size 3e+300x2e+300 exceeds the canvas limit (200); max factor for this document is 66"},
      {3, 2, "2.5", "factor must be an integer >= 2, got: 2.5"},
      {3, 2, "\"2\"", "factor must be an integer >= 2, got: \"2\""},
      {3, 2, "-4", "factor must be an integer >= 2, got: -4"},
      {100, 100, "2", ""},
  };
  for (const Case& c : cases) {
    Editor fresh{createDocument(c.width, c.height)};
    // The factor is inserted as raw JSON, which lets a row pass a quoted string or 1e300.
    OpResult r = applyOp(fresh, J(std::string(R"({"op":"scaleDocument","factor":)") + c.factor + "}"));
    if (*c.message == 0) {
      EXPECT_TRUE(r.ok) << r.error;
      // Doubling is hard-coded because the one row that succeeds uses factor 2. Another successful
      // row would need its own expected width.
      EXPECT_EQ(fresh.doc().width, 2 * c.width);
    } else {
      EXPECT_EQ(r.error, c.message) << c.factor;
      EXPECT_EQ(fresh.doc().width, c.width);
      EXPECT_TRUE(fresh.undoStack().empty());
    }
  }
  Editor fresh{sampleDocument()};
  EXPECT_EQ(applyOp(fresh, J(R"({"op":"scaleDocument"})")).error,
            "factor must be an integer >= 2, got: undefined");
}

TEST_F(DocumentOps, ScaleDocumentReplicatesPixelsAndScalesRecords) {
  const Observed before = observe(doc());
  ASSERT_TRUE(run(R"({"op":"scaleDocument","factor":2})").ok);
  EXPECT_EQ(doc().width, 6);
  EXPECT_EQ(doc().height, 4);
  // Each pixel turns into a 2x2 block, so the row [1,2,3] becomes [1,1,2,2,3,3] and appears twice.
  EXPECT_EQ(pixels("L1", "F1"), (Pixels{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3,
                                        4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
  // Linked cels stay linked.
  pixels("L1", "F2")[0] = 7;
  EXPECT_EQ(pixels("L1", "F1")[0], 7);
  // Puts the old value back, because the snapshot taken below must equal the state that redo
  // restores.
  pixels("L1", "F2")[0] = 1;
  // Position and size both double: 1,1 with 2x1 becomes 2,2 with 4x2.
  EXPECT_EQ(slice(1), (Slice{"slice-b", "body", 2, 2, 4, 2, false}));
  const Terrain& t = doc().terrains[0];
  // The tile size doubles from 4 to 8 and baseX from 1 to 2, but cols and rows count tiles and so
  // stay 1.
  EXPECT_EQ((std::vector<int>{t.tile, t.baseX, t.baseY, t.cols, t.rows}),
            (std::vector<int>{8, 2, 0, 1, 1}));
  // Cell (2,1) becomes columns 4 and 5 of rows 2 and 3, which are indices 16, 17, 22 and 23 at
  // width 6.
  EXPECT_EQ(doc().selections[1].mask, (Pixels{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1}));
  EXPECT_TRUE(doc().tweens.empty());
  EXPECT_EQ(doc().meta, (DocMeta{"front", std::nullopt, std::nullopt}));

  const Observed after = observe(doc());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(observe(doc()), before);
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(observe(doc()), after);
}

// A failed transaction takes the direct changes back along with the steps.
TEST_F(DocumentOps, DirectChangesRollBackWithATransaction) {
  const Observed before = observe(doc());
  // The first three ops succeed, two of them without a step and one with, before the last one
  // fails. Undoing steps alone would leave the new slice and the wrap mode behind.
  TransactionResult t = applyOps(editor, J(R"([
      {"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1},
      {"op":"setTileMode","tile":"x"},
      {"op":"resizeCanvas","width":4,"height":4},
      {"op":"deleteSlice","sliceId":"nope"}])"));
  EXPECT_FALSE(t.ok);
  // Counted from 0, so this is the fourth op.
  EXPECT_EQ(t.failedIndex, 3);
  EXPECT_EQ(t.error, "unknown slice: nope");
  EXPECT_EQ(observe(doc()), before);
}

}  // namespace

}  // namespace document_ops_test
