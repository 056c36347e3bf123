#include "editor/ops/apply_op.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/clip_view.h"
#include "editor/core/command.h"
#include "editor/core/js_value.h"
#include "editor/core/json_text.h"
#include "editor/ops/commit_pixels.h"
#include "editor/ops/part_context.h"

using namespace dad;

namespace {

OpJson J(const char* text) { return OpJson::parse(text); }

// A 4x4 document: image layer L1 over frames F1, F2 (cel L1:F1 blank), and a placement
// layer P placing the 2x2 part clip-A (layer PL, frame PF, blank cel).
Document sampleDocument() {
  Document doc;
  doc.width = 4;
  doc.height = 4;
  auto l1 = std::make_shared<Layer>();
  l1->id = "L1";
  l1->name = "Layer 1";
  doc.layers.push_back(l1);
  for (auto id : {"F1", "F2"}) doc.frames.push_back(std::make_shared<Frame>(Frame{id, 100, {}}));
  auto cel = newCel("L1", "F1", newPixels(4, 4));
  doc.cels.set(celKey("L1", "F1"), cel);

  auto clip = std::make_shared<Clip>();
  clip->id = "clip-A";
  clip->name = "A";
  clip->width = 2;
  clip->height = 2;
  auto pl = std::make_shared<Layer>();
  pl->id = "PL";
  pl->name = "Part layer";
  clip->layers.push_back(pl);
  clip->frames.push_back(std::make_shared<Frame>(Frame{"PF", 100, {}}));
  clip->cels.set(celKey("PL", "PF"), newCel("PL", "PF", newPixels(2, 2)));
  doc.clips.push_back(clip);

  auto p = std::make_shared<Layer>();
  p->id = "P";
  p->name = "Placement";
  p->kind = LayerKind::Clip;
  p->placement = Placement{"clip-A", "F1", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  doc.layers.push_back(p);
  return doc;
}

Document documentWithoutParts() {
  Document doc = sampleDocument();
  doc.layers.pop_back();
  doc.clips.clear();
  return doc;
}

std::string text(const OpJson* v) { return jsPlainText(v); }
const OpJson* get(const OpJson& op, const char* key) {
  auto it = op.find(key);
  return it == op.end() ? nullptr : &*it;
}

// Stand-in executors, installed per test.

// Direct change: appends a slice named after `name`.
OpResult fakeAddSlice(OpContext& ctx, const OpJson& op) {
  Slice s;
  s.id = "slice-" + std::to_string(ctx.doc().slices.size() + 1);
  s.name = text(get(op, "name"));
  ctx.doc().slices.push_back(s);
  return opSuccess(0).with("sliceId", s.id);
}

// Direct change, failing on an unknown id.
OpResult fakeDeleteSlice(OpContext& ctx, const OpJson& op) {
  auto& slices = ctx.doc().slices;
  const std::string id = text(get(op, "sliceId"));
  auto it = std::find_if(slices.begin(), slices.end(), [&](const Slice& s) { return s.id == id; });
  if (it == slices.end()) return opError("unknown slice: " + id);
  slices.erase(it);
  return opSuccess(0);
}

// Recorded change: appends the colour 0xff0000ff to the palette.
OpResult fakeAddPaletteColor(OpContext& ctx, const OpJson&) {
  auto before = ctx.doc().palette->colors;
  auto after = before;
  after.push_back(0xff0000ffu);
  ctx.apply(setPaletteCommand(before, after));
  return opSuccess(0).with("index", static_cast<int>(after.size()) - 1);
}

// Recorded change: removes the layer with its cels.
OpResult fakeDeleteLayer(OpContext& ctx, const OpJson& op) {
  Document& doc = ctx.doc();
  const std::string id = text(get(op, "layerId"));
  const int index = layerIndex(doc.layers, id);
  if (index < 0) return opError("unknown layer: " + id);
  std::vector<CelP> cels;
  for (const auto& [key, cel] : doc.cels)
    if (cel->layerId == id) cels.push_back(cel);
  ctx.apply(deleteLayerCommand(doc.layers[static_cast<std::size_t>(index)], index, cels));
  return opSuccess(0);
}

// Sets pixel (x, y) of the target cel to 1 through commitPixels.
OpResult fakeFill(OpContext& ctx, const OpJson& op) {
  auto target = resolveDrawTarget(ctx.doc(), get(op, "layerId"), get(op, "frameId"));
  if (auto* error = std::get_if<std::string>(&target)) return opError(*error);
  auto& t = std::get<DrawTarget>(target);
  CelP cel = ensureCel(ctx.doc(), t.layer->id, t.frameId);
  Pixels next = *cel->pixels;
  const int x = *toIntChecked(*get(op, "x")), y = *toIntChecked(*get(op, "y"));
  next[static_cast<std::size_t>(y * ctx.doc().width + x)] = 1;
  return opSuccess(commitPixels(ctx, *cel, std::move(next)));
}

// Records what it was given and succeeds without changing anything.
struct Capture {
  std::optional<OpJson> op;
  std::optional<std::string> clipId;
  int width = -1;
  OpExecutor executor() {
    return [this](OpContext& ctx, const OpJson& given) {
      op = given;
      clipId = ctx.clipId();
      width = ctx.doc().width;
      return opSuccess(0);
    };
  }
};

// A part editor as the dispatcher sees one: the part's view, the root's context.
class PartEditorStub : public OpContext {
 public:
  PartEditorStub(Editor& root, std::string clipId)
      : root_(root), clipId_(std::move(clipId)), view_(*clipView(root.doc(), clipId_)) {}
  Document& doc() override { return view_; }
  void apply(Command) override { ADD_FAILURE() << "ops in a part editor run on the root"; }
  std::optional<std::string> clipId() const override { return clipId_; }
  OpContext* clipRoot() override { return &root_; }

 private:
  Editor& root_;
  std::string clipId_;
  Document view_;
};

}  // namespace

TEST(ApplyOp, FrameMessages) {
  Editor editor(sampleDocument());
  // Nothing reaches an executor in these cases, so none is installed.
  struct Case {
    const char* op;
    const char* error;
  };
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

TEST(ApplyOp, OpsWithoutAnExecutorAreNotAvailableYet) {
  Editor editor(sampleDocument());
  ScopedOpFamily noFamily(OpFamily::Draw, {});
  ScopedOpExecutor noOp("drawPixels", {});
  OpResult r = applyOp(editor, J(R"({"op":"drawPixels","layerId":"L1","pixels":[]})"));
  EXPECT_EQ(r.error, "op 'drawPixels' is not available yet");

  // A family executor serves every op of its family; a per-op one takes precedence.
  Capture family, single;
  ScopedOpExecutor noClear("clearLayer", {});
  ScopedOpFamily draw(OpFamily::Draw, family.executor());
  EXPECT_TRUE(applyOp(editor, J(R"({"op":"clearLayer","layerId":"L1"})")).ok);
  EXPECT_EQ(family.op->at("op"), "clearLayer");
  ScopedOpExecutor fill("fill", single.executor());
  EXPECT_TRUE(applyOp(editor, J(R"({"op":"fill"})")).ok);
  EXPECT_EQ(single.op->at("op"), "fill");
  EXPECT_EQ(family.op->at("op"), "clearLayer");

  EXPECT_FALSE(registerOpExecutor("notAnOp", single.executor())) << "only registry names";
}

TEST(ApplyOp, ExecutorExceptionsBecomeFailures) {
  Editor editor(documentWithoutParts());
  ScopedOpExecutor thrower("addSlice", [](OpContext&, const OpJson& op) -> OpResult {
    return opSuccess(op.at("missing").get<int>());
  });
  OpResult r = applyOp(editor, J(R"({"op":"addSlice"})"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("op 'addSlice' failed: ", 0), 0u) << r.error;
  EXPECT_EQ(editor.revision(), 0);
}

TEST(ApplyOp, RevisionAndUndoStepsPerKindOfOp) {
  Editor editor(documentWithoutParts());
  ScopedOpExecutor add("addSlice", fakeAddSlice);
  ScopedOpExecutor del("deleteSlice", fakeDeleteSlice);
  ScopedOpExecutor color("addPaletteColor", fakeAddPaletteColor);

  OpResult recorded = applyOp(editor, J(R"({"op":"addPaletteColor","color":"#ff0000"})"));
  ASSERT_TRUE(recorded.ok) << recorded.error;
  EXPECT_EQ(jsonText(recorded.toJson()), R"({"ok":true,"changed":0,"index":1})");
  EXPECT_EQ(editor.revision(), 2) << "record, then touch";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "setPalette") << "the op's own command, unwrapped";

  EXPECT_TRUE(applyOp(editor, J(R"({"op":"addSlice","name":"a"})")).ok);
  EXPECT_EQ(editor.revision(), 3) << "a direct op only touches";
  EXPECT_EQ(editor.undoStack().size(), 1u);

  EXPECT_FALSE(applyOp(editor, J(R"({"op":"deleteSlice","sliceId":"nope"})")).ok);
  EXPECT_EQ(editor.revision(), 3);

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.doc().palette->colors, std::vector<Color>{0});
  EXPECT_EQ(editor.doc().slices.size(), 1u) << "direct changes are not undone";
}

TEST(ApplyOp, OpsThatOwnAClipIdParameterAreNotScoped) {
  Editor editor(sampleDocument());
  Capture rename, add;
  ScopedOpExecutor r1("renameClip", rename.executor());
  ScopedOpExecutor r2("addLayer", add.executor());
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"renameClip","clipId":"clip-A","name":"X"})")).ok);
  EXPECT_EQ(rename.op->at("clipId"), "clip-A") << "its own parameter stays";
  EXPECT_EQ(rename.clipId, std::nullopt);
  EXPECT_EQ(rename.width, 4) << "runs on the whole document";

  // addLayer's clipId names the part to place; intoClipId scopes it (and stays).
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"addLayer","kind":"clip","clipId":"clip-A"})")).ok);
  EXPECT_EQ(add.clipId, std::nullopt);
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"addLayer","intoClipId":"clip-A"})")).ok);
  EXPECT_EQ(add.clipId, "clip-A");
  EXPECT_EQ(add.width, 2);
  EXPECT_EQ(add.op->at("intoClipId"), "clip-A");
}

TEST(ApplyOp, ScopedOpDrawsIntoThePartAsOneUndoStep) {
  Editor editor(sampleDocument());
  Capture seen;
  ScopedOpExecutor fill("fill", [&](OpContext& ctx, const OpJson& op) {
    seen.executor()(ctx, op);
    return fakeFill(ctx, op);
  });
  const Pixels rootBefore = *getCel(editor.doc(), "L1", "F1")->pixels;

  OpResult r = applyOp(editor, J(R"({"op":"fill","clipId":"clip-A","layerId":"PL","x":1,"y":0})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(seen.clipId, "clip-A");
  EXPECT_EQ(seen.width, 2) << "the executor sees the part view";
  EXPECT_FALSE(seen.op->contains("clipId")) << "the scoping field is consumed";

  const Clip& part = *editor.doc().clips.front();
  EXPECT_EQ(*part.cels.find(celKey("PL", "PF"))->get()->pixels, (Pixels{0, 1, 0, 0}));
  EXPECT_EQ(*getCel(editor.doc(), "L1", "F1")->pixels, rootBefore);
  EXPECT_EQ(editor.revision(), 2);
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "pixelDelta");

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(*part.cels.find(celKey("PL", "PF"))->get()->pixels, (Pixels{0, 0, 0, 0}));
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(*part.cels.find(celKey("PL", "PF"))->get()->pixels, (Pixels{0, 1, 0, 0}));

  // Drawing on the placement layer itself is refused.
  OpResult onPlacement = applyOp(editor, J(R"({"op":"fill","layerId":"P","x":0,"y":0})"));
  EXPECT_EQ(onPlacement.error,
            "placement cels are pixel-locked (clipId=clip-A): draw inside the part by passing "
            "clipId, or bakePlacement first");
}

TEST(ApplyOp, DirectChangesInsideAPartReachThePart) {
  Editor editor(sampleDocument());
  ScopedOpExecutor rename("renameLayer", [](OpContext& ctx, const OpJson&) {
    // Replaces the record instead of editing it in place.
    auto copy = std::make_shared<Layer>(*ctx.doc().layers.front());
    copy->name = "Renamed";
    ctx.doc().layers.front() = copy;
    return opSuccess(0);
  });
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"renameLayer","clipId":"clip-A","layerId":"PL"})")).ok);
  EXPECT_EQ(editor.doc().clips.front()->layers.front()->name, "Renamed");
  EXPECT_EQ(editor.revision(), 1);
}

TEST(ApplyOp, PartsNothingPlacesAreDroppedInTheSameStep) {
  Editor editor(sampleDocument());
  ScopedOpExecutor del("deleteLayer", fakeDeleteLayer);

  ASSERT_TRUE(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"P"})")).ok);
  EXPECT_TRUE(editor.doc().clips.empty());
  EXPECT_EQ(editor.doc().layers.size(), 1u);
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
  ASSERT_TRUE(applyOp(other, J(R"({"op":"deleteLayer","layerId":"L1"})")).ok);
  EXPECT_EQ(other.doc().clips.size(), 1u);
  EXPECT_EQ(other.undoStack().back().name, "deleteLayer");
}

TEST(ApplyOp, AFailedOpInADocumentWithPartsLeavesNoChange) {
  Editor editor(sampleDocument());
  ScopedOpExecutor bad("deleteLayer", [](OpContext& ctx, const OpJson& op) {
    fakeDeleteLayer(ctx, op);
    return opError("changed its mind");
  });
  EXPECT_FALSE(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"P"})")).ok);
  EXPECT_EQ(editor.doc().layers.size(), 2u);
  EXPECT_EQ(editor.doc().clips.size(), 1u);
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(editor.revision(), 0);
}

TEST(ApplyOp, PartEditorMapsOpsToTheRoot) {
  Editor root(sampleDocument());
  PartEditorStub part(root, "clip-A");
  Capture resize, fill, layer;
  ScopedOpExecutor r1("resizeClip", resize.executor());
  ScopedOpExecutor r2("fill", fill.executor());
  ScopedOpExecutor r3("addLayer", layer.executor());
  ScopedOpExecutor r4("addPaletteColor", fakeAddPaletteColor);
  ScopedOpExecutor r5("addSlice", fakeAddSlice);

  ASSERT_TRUE(applyOp(part, J(R"({"op":"resizeCanvas","width":3,"height":5,"offsetX":1})")).ok);
  EXPECT_EQ(jsonText(*resize.op), R"({"op":"resizeClip","clipId":"clip-A","width":3,"height":5,"offsetX":1})");
  EXPECT_EQ(resize.width, 4) << "resizeClip acts on the whole document";
  EXPECT_EQ(applyOp(part, J(R"({"op":"resizeCanvas","factor":2})")).error,
            "unknown parameter 'factor' for op 'resizeCanvas' \u2014 resizeCanvas takes "
            "width/height; to scale the ARTWORK up use op 'scaleDocument'");

  ASSERT_TRUE(applyOp(part, J(R"({"op":"fill","clipId":"elsewhere","layerId":"PL"})")).ok);
  EXPECT_EQ(fill.clipId, "clip-A") << "scoped to the open part, whatever it asked for";

  ASSERT_TRUE(applyOp(part, J(R"({"op":"addLayer","name":"n"})")).ok);
  EXPECT_EQ(layer.op->at("intoClipId"), "clip-A");
  EXPECT_EQ(layer.clipId, "clip-A");

  const auto revision = root.revision();
  ASSERT_TRUE(applyOp(part, J(R"({"op":"addPaletteColor","color":"#f00"})")).ok);
  EXPECT_EQ(root.doc().palette->colors.size(), 2u) << "the document palette changed";
  EXPECT_EQ(root.revision(), revision + 2);

  for (auto op : {R"({"op":"addSlice","name":"s"})", R"({"op":"nope"})"}) {
    OpResult r = applyOp(part, J(op));
    EXPECT_EQ(r.error, "op '" + jsPlainText(&J(op)["op"]) +
                           "' is not available inside a part \u2014 leave the part first");
  }
  EXPECT_TRUE(root.doc().slices.empty());
}

// ---- transactions ------------------------------------------------------------------------

class Transactions : public ::testing::Test {
 protected:
  ScopedOpExecutor add{"addSlice", fakeAddSlice};
  ScopedOpExecutor del{"deleteSlice", fakeDeleteSlice};
  ScopedOpExecutor color{"addPaletteColor", fakeAddPaletteColor};
  ScopedOpExecutor fill{"fill", fakeFill};
  ScopedOpExecutor delLayer{"deleteLayer", fakeDeleteLayer};
};

TEST_F(Transactions, AFailureRestoresEverythingDirectChangesIncluded) {
  Editor editor(sampleDocument());
  Document& doc = editor.doc();
  const auto palette = doc.palette;
  const Pixels pixelsBefore = *getCel(doc, "L1", "F1")->pixels;

  TransactionResult r = applyOps(editor, std::vector<OpJson>{
                                             J(R"({"op":"addSlice","name":"a"})"),
                                             J(R"({"op":"addPaletteColor","color":"#f00"})"),
                                             J(R"({"op":"fill","layerId":"L1","x":1,"y":1})"),
                                             J(R"({"op":"deleteLayer","layerId":"P"})"),
                                             J(R"({"op":"deleteSlice","sliceId":"nope"})"),
                                             J(R"({"op":"addSlice","name":"b"})"),
                                         });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "unknown slice: nope");
  EXPECT_EQ(r.failedIndex, 4);
  EXPECT_EQ(transactionCount(r), 4);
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
  TransactionResult direct = applyOps(editor, J(R"([{"op":"addSlice","name":"a"},{"op":"addSlice","name":"b"}])"));
  ASSERT_TRUE(direct.ok) << direct.error;
  EXPECT_EQ(jsonText(direct.toJson()),
            R"({"ok":true,"results":[{"changed":0,"sliceId":"slice-1"},{"changed":0,"sliceId":"slice-2"}]})");
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(editor.revision(), 1);

  TransactionResult mixed = applyOps(editor, J(R"([
      {"op":"fill","layerId":"L1","x":0,"y":0},
      {"op":"addSlice","name":"c"},
      {"op":"fill","layerId":"L1","x":1,"y":0},
      {"op":"deleteLayer","layerId":"P"}])"));
  ASSERT_TRUE(mixed.ok) << mixed.error;
  EXPECT_EQ(mixed.results[0].changed, 1);
  EXPECT_EQ(editor.revision(), 2) << "one record, no touch";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "applyOps");
  EXPECT_TRUE(editor.doc().clips.empty());

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(*getCel(editor.doc(), "L1", "F1")->pixels, Pixels(16, 0));
  EXPECT_EQ(editor.doc().clips.size(), 1u);
  EXPECT_EQ(editor.doc().slices.size(), 3u) << "direct changes of the list stay";
}

TEST_F(Transactions, EmptyAndMalformedLists) {
  Editor editor(sampleDocument());
  TransactionResult empty = applyOps(editor, std::vector<OpJson>{});
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(jsonText(empty.toJson()), R"({"ok":true,"results":[]})");
  EXPECT_EQ(editor.revision(), 0);

  TransactionResult notAList = applyOps(editor, J(R"({"op":"addSlice"})"));
  EXPECT_FALSE(notAList.ok);
  EXPECT_EQ(notAList.error, "ops must be an array of ops");

  TransactionResult unknown = applyOps(editor, J(R"([{"op":"addSlice"}, null])"));
  EXPECT_EQ(unknown.error, "unknown op: undefined");
  EXPECT_EQ(unknown.failedIndex, 1);
  EXPECT_TRUE(editor.doc().slices.empty());
}

TEST_F(Transactions, OpsSeeEachOthersChanges) {
  Editor editor(documentWithoutParts());
  TransactionResult r = applyOps(editor, J(R"([{"op":"addSlice","name":"a"},{"op":"deleteSlice","sliceId":"slice-1"}])"));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(editor.doc().slices.empty());
}

TEST(RestoreDocument, KeepsIdentityAgentAndExports) {
  Document live = sampleDocument();
  live.tile = "x";
  const Document snapshot = cloneDocument(live);
  const auto palette = live.palette;
  live.width = 9;
  live.tile.reset();
  live.symmetry = Symmetry{2, 2, {"x"}};
  live.meta.role = "tile";
  live.agent = AgentInfo{3, "a", "b"};
  live.exports = std::vector<ExportRecipe>{};
  live.layers.clear();
  live.palette->colors.push_back(0x112233ffu);

  restoreDocument(live, snapshot);
  EXPECT_EQ(live.width, 4);
  EXPECT_EQ(live.tile, "x");
  EXPECT_FALSE(live.symmetry.has_value());
  EXPECT_FALSE(live.meta.role.has_value());
  EXPECT_EQ(live.layers.size(), 2u);
  EXPECT_EQ(live.palette, palette);
  EXPECT_EQ(palette->colors, std::vector<Color>{0});
  ASSERT_TRUE(live.agent.has_value()) << "agent counters are not rolled back";
  EXPECT_EQ(live.agent->ops, 3);
  EXPECT_TRUE(live.exports.has_value());
}

namespace {

// The smallest part editor a transaction can run on: an Editor whose document is the
// part's view and whose records go to the root, wrapped to act on the part.
class MiniPartEditor : public Editor {
 public:
  MiniPartEditor(Editor& root, std::string clipId)
      : Editor(Document{}), root_(root), clipId_(std::move(clipId)),
        view_(*clipView(root.doc(), clipId_)) {}
  Document& doc() override { return view_; }
  void apply(Command command) override {
    command.apply(view_);
    pushApplied(std::move(command));
  }
  void pushApplied(Command command) override {
    syncClipFromView(root_.doc(), clipId_, view_);
    root_.pushApplied(clipScopedCommand(clipId_, std::move(command)));
  }
  void touch() override {
    syncClipFromView(root_.doc(), clipId_, view_);
    root_.touch();
  }
  std::optional<std::string> clipId() const override { return clipId_; }
  OpContext* clipRoot() override { return &root_; }

 private:
  Editor& root_;
  std::string clipId_;
  Document view_;
};

Pixels partPixels(Editor& root) {
  return *root.doc().clips.front()->cels.find(celKey("PL", "PF"))->get()->pixels;
}

}  // namespace

TEST_F(Transactions, OnAPartEditorTheListWorksOnThePartView) {
  Editor root(sampleDocument());
  MiniPartEditor part(root, "clip-A");

  // The ops are not mapped: the list draws on the view (layer PL is the view's).
  TransactionResult failed = applyOps(part, J(R"([
      {"op":"fill","layerId":"PL","x":1,"y":1},
      {"op":"deleteSlice","sliceId":"nope"}])"));
  EXPECT_EQ(failed.failedIndex, 1);
  EXPECT_EQ(partPixels(root), Pixels(4, 0)) << "the root's part is restored, not only the view";
  EXPECT_EQ(root.revision(), 0);

  TransactionResult done = applyOps(part, J(R"([{"op":"fill","layerId":"PL","x":1,"y":1}])"));
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_EQ(partPixels(root), (Pixels{0, 0, 0, 1}));
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "applyOps");
  EXPECT_EQ(root.doc().clips.size(), 1u) << "a part view never judges which parts are placed";
  ASSERT_TRUE(root.undo());
  EXPECT_EQ(partPixels(root), Pixels(4, 0));
}
