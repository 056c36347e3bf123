/*
 * Sends edit requests through the bridge, both as tool calls, whose answers are text content, and
 * as direct methods, whose answers are values, and checks what they leave behind. The tests look
 * at the document, its undo steps, the agent's op count and the first-touch revision, because a
 * refused or rolled back call must leave the first two unchanged while it may still move the
 * others. Limits on count, time and memory are lowered through the fixture's services to make them
 * bite on tiny documents. Later tests cover which document or part a request lands on, and the
 * rewriting of ops before they run.
 */
#include <gtest/gtest.h>

#include "editor/mcp/bridge_methods.h"
#include "editor/mcp/op_rewrites.h"
#include "tests/mcp/mcp_fixture.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

using test::McpFixture;

// The op names no palette policy on purpose: the bridge then applies reject, and red is not in the
// fixture's palette. Callers that want the pixel drawn set palette to add.
Json drawRed(const std::string& layerId) {
  return Json{{"op", "drawPixels"},
              {"layerId", layerId},
              {"pixels", Json::array({Json{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}})}};
}

TEST(BridgeOps, ApplyOpRunsUnderTheRejectPolicyAndCountsTheAgentsOps) {
  McpFixture m;
  const std::string layer = m.f.layerId(0);
  const Json refused = m.tool("quv_apply_op", Json{{"op", drawRed(layer)}});
  EXPECT_EQ(refused["isError"], true);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with the prefix.
  EXPECT_EQ(McpFixture::text(refused).rfind("Error: ", 0), 0u);
  EXPECT_EQ(m.f.steps(), 0u);
  EXPECT_EQ(m.agentOps(m.f.editor()), 0);
  // The first touch is noted before the op runs, even when it fails.
  EXPECT_EQ(agentTouchRevision(m.touches, m.f.editor()), 0);

  Json op = drawRed(layer);
  op["palette"] = "add";
  const Json done = m.tool("quv_apply_op", Json{{"op", op}});
  EXPECT_FALSE(done.contains("isError"));
  EXPECT_EQ(McpFixture::text(done), R"({"ok":true,"changed":1})");
  EXPECT_EQ(m.f.steps(), 1u);
  EXPECT_EQ(m.agentOps(m.f.editor()), 1);
  EXPECT_EQ(agentTouchRevision(m.touches, m.f.editor()), 0);  // kept from the first touch
  EXPECT_FALSE(op.contains("mask"));                          // the agent's op is not changed
}

TEST(BridgeOps, ApplyOpsIsOneTransaction) {
  McpFixture m;
  // An empty list is a success that leaves no trace: no undo step and no agent record in the
  // document.
  const Json empty = m.tool("quv_apply_ops", Json{{"ops", Json::array()}});
  EXPECT_EQ(McpFixture::text(empty), R"({"ok":true,"results":[]})");
  EXPECT_EQ(m.f.steps(), 0u);
  EXPECT_FALSE(m.f.doc().agent);

  // The first two ops are valid and the last names a layer that does not exist, so the failure
  // comes after real edits that have to be undone. The index in the error counts from zero, hence
  // op[2].
  const Json ops = Json::array({Json{{"op", "addLayer"}, {"name", "a"}},
                                Json{{"op", "addFrame"}},
                                Json{{"op", "deleteLayer"}, {"layerId", "layer-missing"}}});
  const Json failed = m.tool("quv_apply_ops", Json{{"ops", ops}});
  EXPECT_EQ(failed["isError"], true);
  EXPECT_EQ(McpFixture::text(failed).rfind("Error: op[2] failed: ", 0), 0u);
  EXPECT_NE(McpFixture::text(failed).find("(transaction rolled back)"), std::string::npos);
  EXPECT_EQ(m.f.doc().layers.size(), 1u);
  EXPECT_EQ(m.f.doc().frames.size(), 1u);
  // The two ops that ran before the failure stay counted although their edits were rolled back.
  // The good list below adds two more, which gives 4.
  EXPECT_EQ(m.agentOps(m.f.editor()), 2);

  const Json good = m.tool("quv_apply_ops", Json{{"ops", Json::array({ops[0], ops[1]})}});
  const Json results = Json::parse(McpFixture::text(good))["results"];
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].contains("layerId"));
  EXPECT_TRUE(results[1].contains("frameId"));
  EXPECT_EQ(m.f.steps(), 1u);
  EXPECT_EQ(m.agentOps(m.f.editor()), 4);

  EXPECT_EQ(m.failure("applyOps", Json{{"ops", "x"}}), "params.ops must be an array of ops");
}

// A list either lands whole or answers that nothing changed: too long a list is refused
// before any op runs, and one that runs past its time is rolled back.
TEST(BridgeOps, LongOpListsAreRefusedOrRolledBack) {
  McpFixture m;
  const Json unknown = Json{{"op", "noSuchOp"}};
  // The ops are unknown on purpose, to show which check comes first. With 1001 of them the length
  // is reported, so none was tried; with exactly 1000 the list is accepted and op[0] fails, so the
  // limit itself is allowed.
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", Json(std::vector<Json>(kMaxOpsPerList + 1, unknown))}}),
            "params.ops holds 1001 ops; one call takes at most 1000 (split the list over several calls)");
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", Json(std::vector<Json>(kMaxOpsPerList, unknown))}}).rfind("op[0] failed: ", 0),
            0u);
  EXPECT_FALSE(m.f.doc().agent);

  // With no time to spend, the list stops at the check before op[1]. The layer added by op[0] must
  // then be gone again, and no undo step may be left for it.
  m.services.opListBudget = std::chrono::milliseconds(0);
  const Json ops = Json::array({Json{{"op", "addLayer"}, {"name", "a"}}, Json{{"op", "addFrame"}}});
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", ops}}),
            "op list stopped before op[1]: it ran longer than 0 ms, so it was rolled back and nothing changed "
            "(send fewer ops per call)");
  EXPECT_EQ(m.f.doc().layers.size(), 1u);
  EXPECT_EQ(m.f.doc().frames.size(), 1u);
  EXPECT_EQ(m.f.steps(), 0u);
  EXPECT_FALSE(m.f.editor().undo());
}

Json resize(int width, int height) { return Json{{"op", "resizeCanvas"}, {"width", width}, {"height", height}}; }

// One call's new images and undo data are bounded: resizes that would make too much are
// refused before any runs, a list whose undo data grows past the bound is rolled back,
// and after a rollback the freed memory goes back to the system.
TEST(BridgeOps, AnOpListMayHoldOnlySoMuchMemory) {
  McpFixture m;
  m.f.paint(m.f.layerId(0), m.f.frameId(0), 1, 1, 1);  // one 32 x 32 cel image
  int returned = 0;
  m.services.returnMemory = [&] { ++returned; };
  // A limit in bytes, with one byte to a pixel. The two resizes would make 60 * 60 + 50 * 50 =
  // 6100 bytes for the one cel image; either alone would fit in 4500, so the refusal rests on
  // their sum. The message shows such small amounts as 1 MB.
  m.services.opListMemory = 4500;
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", Json::array({resize(60, 60), resize(50, 50)})}}),
            "op list refused: its resizeCanvas ops would make about 1 MB of new images for the document's 1 cel "
            "images, over the 1 MB one call may hold; nothing changed (send fewer or smaller resizes per call)");
  EXPECT_EQ(returned, 0);  // nothing ran, nothing to give back
  EXPECT_EQ(m.f.doc().width, 32);

  // The scale's images are no resize, but the old ones its undo keeps count.
  const Json ops = Json::array({Json{{"op", "scaleDocument"}, {"factor", 2}}, resize(64, 65)});
  // The resize makes 64 * 65 = 4160 bytes, under 4500, so the list is allowed to start. The 32 x
  // 32 image replaced by the scale adds 1024 bytes of undo data and takes the total past the
  // limit. The stop before op[2] in a list of two shows that the check also runs after the last
  // op.
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", ops}}),
            "op list stopped before op[2]: its undo data passed 1 MB, so it was rolled back and nothing changed "
            "(send fewer ops per call)");
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(m.f.doc().width, 32);
  EXPECT_EQ(m.f.steps(), 0u);

  // The same list passes under the normal limit, which shows that the ops themselves were fine.
  // The count of returns stays at 1: a call that succeeds does not give memory back.
  m.services.opListMemory = kOpListMemoryLimit;
  ASSERT_EQ(m.method("applyOps", Json{{"ops", ops}})["ok"], true);
  EXPECT_EQ(m.f.doc().height, 65);
  EXPECT_EQ(returned, 1);
}

// Calls each within the one-call bound still add up: the history keeps only so many
// bytes of them (counting the images each resize of a call made), dropping the oldest
// calls' steps.
TEST(BridgeOps, CallsOfResizesKeepOnlySoMuchHistory) {
  McpFixture m;
  m.f.paint(m.f.layerId(0), m.f.frameId(0), 1, 1, 1);
  int trims = 0;
  m.f.editor().setByteLimit([] { return std::size_t{5} << 19; });  // 2.5 MiB
  m.f.editor().setOnTrimmed([&] { ++trims; });
  Json ops = Json::array();
  // The sizes alternate between 200 and 199 so that every resize really changes the canvas. A call
  // makes 13 * 40000 + 13 * 39601 = 1034813 bytes of images and ends at 199, since the last i is
  // 25.
  for (int i = 0; i < 26; ++i) ops.push_back(resize(200 - i % 2, 200 - i % 2));  // about 1 MB a call
  for (int call = 0; call < 7; ++call) ASSERT_EQ(m.method("applyOps", Json{{"ops", ops}})["ok"], true) << call;
  EXPECT_GT(trims, 0);
  int undone = 0;
  while (m.method("undo")["undone"] == true) ++undone;
  // Two calls take 2069626 bytes, under the limit of 2621440; three would take 3104439. Of the
  // seven calls the last two therefore remain, one step each.
  EXPECT_EQ(undone, 2) << "two calls of about 1 MB fit in 2.5 MiB, a third not";
  EXPECT_EQ(m.f.doc().width, 199) << "the oldest kept step undoes to where the fifth call ended";
}

TEST(BridgeOps, TargetingByDocumentId) {
  McpFixture m;
  // A documentId that is present but null is an unknown id, not a missing one, so it does not fall
  // back to the active document.
  EXPECT_EQ(m.failure("applyOp", Json{{"op", Json{{"op", "addFrame"}}}, {"documentId", nullptr}}),
            "unknown documentId: null (see quv_describe.tabs for open documents)");
  EXPECT_EQ(m.failure("undo", Json{{"documentId", "tab-9"}}),
            "unknown documentId: tab-9 (see quv_describe.tabs for open documents)");

  const Json added = m.method("applyOp", Json{{"op", Json{{"op", "addFrame"}}}, {"documentId", "tab-2"}});
  EXPECT_EQ(added["ok"], true);
  EXPECT_EQ(m.background->doc().frames.size(), 2u);
  EXPECT_EQ(m.f.doc().frames.size(), 1u);
  EXPECT_EQ(m.agentOps(*m.background), 1);
  EXPECT_EQ(m.method("undo", Json{{"documentId", "tab-2"}}), (Json{{"undone", true}}));
  EXPECT_EQ(m.method("redo", Json{{"documentId", "tab-2"}}), (Json{{"redone", true}}));
  // The one undone step was already redone, so there is nothing left. That is answered with false,
  // not with an error.
  EXPECT_EQ(m.method("redo", Json{{"documentId", "tab-2"}}), (Json{{"redone", false}}));
  EXPECT_EQ(m.folds, 0);  // a background step leaves the shown document's move alone

  // Without a document host there is nothing to look ids up in, so naming a document fails even
  // for a tab that was found a moment ago.
  m.withHost = false;
  EXPECT_EQ(m.failure("describe", Json{{"documentId", "tab-2"}}),
            "documentId targeting unavailable in this build");
}

TEST(BridgeOps, SelectionMasks) {
  McpFixture m(4, 4);
  const std::string layer = m.f.layerId(0);
  // The number 1 rather than true: any check that accepted just the boolean would miss this mask
  // and not give the error about the missing selection.
  const Json flip{{"op", "flipPixels"}, {"layerId", layer}, {"axis", "x"},
                  {"mask", Json{{"selection", 1}}}};
  EXPECT_EQ(m.failure("applyOp", Json{{"op", flip}}),
            "mask:{selection:true} but the user has no active selection in the GUI");

  m.f.paint(layer, m.f.frameId(0), 0, 0, 1);
  // The flip mirrors within the selection, not the canvas. The painted pixel at x 0 moves to x 1,
  // the other end of the two selected cells; mirrored over the 4 wide canvas it would land at x 3.
  m.f.s().setSelection({"0,0", "1,0"});
  const Json result = m.method("applyOp", Json{{"op", flip}});
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ((*m.f.doc().cels.begin()->second->pixels)[1], 1);

  // A background target refuses the whole list before any op runs.
  const std::string other = m.background->doc().layers[0]->id;
  const Json ops = Json::array({Json{{"op", "addFrame"}},
                                Json{{"op", "flipPixels"}, {"layerId", other}, {"axis", "x"},
                                     {"mask", Json{{"selection", true}}}}});
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", ops}, {"documentId", "tab-2"}}).rfind(
                "mask:{selection:true} targets the GUI selection, which belongs to the ACTIVE "
                "document",
                0),
            0u);
  // The addFrame ahead of the masked op was valid, so a frame count of 1 shows that masks are
  // checked for the whole list first.
  EXPECT_EQ(m.background->doc().frames.size(), 1u);
}

TEST(BridgeOps, PatternBrushesComeFromTheLibrary) {
  McpFixture m(4, 4);
  const std::string layer = m.f.layerId(0);
  const Json stroke{{"op", "drawStroke"},
                    {"layerId", layer},
                    {"points", Json::array({Json{{"x", 1}, {"y", 1}}})},
                    {"brush", Json{{"kind", "pattern"}, {"brushId", "brush-x"}}},
                    {"color", "transparent"}};
  const Json ops = Json::array({Json{{"op", "addFrame"}}, stroke});
  EXPECT_EQ(m.failure("applyOps", Json{{"ops", ops}}),
            "unknown brushId: brush-x (see describe.brushes for the library)");
  // The unknown brush is in the second op, yet the frame from the first is not there either.
  EXPECT_EQ(m.f.doc().frames.size(), 1u);

  const std::vector<std::uint8_t> red = {255, 0, 0, 255};
  m.f.s().importCustomBrush("b", 1, 1, red);
  const CustomBrush saved = m.host.getCustomBrushes().at(0);
  Json op = stroke;
  op["brush"]["brushId"] = saved.id;
  // The library's brush is written into the op itself: kind becomes custom, and size, mode and
  // cells are filled in. The 1 x 1 image gives one cell.
  const Json prepared = *resolvePatternBrush(op, m.host);
  EXPECT_EQ(prepared["brush"]["kind"], "custom");
  EXPECT_EQ(prepared["brush"]["w"], 1);
  EXPECT_EQ(prepared["brush"]["mode"], "colors");
  EXPECT_EQ(prepared["brush"]["cells"].size(), 1u);
}

TEST(BridgeOps, DefaultPaletteOnlyForTheSevenDrawingOps) {
  struct Row {
    const char* op;
    bool rejects;
  };
  // The rows marked false guard the other direction: ops outside the set must not gain a palette
  // field.
  for (const Row& row : {Row{"drawPixels", true}, Row{"fill", true}, Row{"drawText", true},
                         Row{"drawShape", true}, Row{"drawIsoShape", true},
                         Row{"drawStroke", true}, Row{"drawGradient", true},
                         Row{"drawPolygon", false}, Row{"addLayer", false}}) {
    SCOPED_TRACE(row.op);
    const Json out = defaultRejectPalette(Json{{"op", row.op}});
    EXPECT_EQ(out.contains("palette"), row.rejects);
    if (row.rejects) {
      EXPECT_EQ(out["palette"], "reject");
    }
  }
  // A policy the agent chose itself is kept.
  EXPECT_EQ(defaultRejectPalette(Json{{"op", "fill"}, {"palette", "snap"}})["palette"], "snap");
}

TEST(BridgeOps, MovesFoldBackBeforeResizesAndSteps) {
  McpFixture m;
  m.method("applyOp", Json{{"op", Json{{"op", "addFrame"}}}});
  // Adding a frame leaves the user's unfinished move alone; a canvas resize, alone or inside a
  // list, and an undo each fold it back once.
  EXPECT_EQ(m.folds, 0);
  m.method("applyOp", Json{{"op", Json{{"op", "resizeCanvas"}, {"width", 16}, {"height", 16}}}});
  EXPECT_EQ(m.folds, 1);
  m.method("applyOps", Json{{"ops", Json::array({Json{{"op", "resizeCanvas"}, {"width", 8},
                                                       {"height", 8}}})}});
  EXPECT_EQ(m.folds, 2);
  EXPECT_EQ(m.method("undo"), (Json{{"undone", true}}));
  EXPECT_EQ(m.folds, 3);
  // The undo took back the resize to 8, the latest step, so the width is the 16 of the step
  // before.
  EXPECT_EQ(m.f.doc().width, 16);
}


// A 4x4 document placing the 2x2 part clip-O (frame OF1, layer OL), shown in the window.
struct PartShown {
  McpFixture m;
  std::shared_ptr<Editor> root;

  // The part is filled in through a reference into doc, so this must be finished before doc is
  // moved into the editor. The document is attached before its part is shown, because the part id
  // is looked up in the document being edited.
  PartShown() {
    Document doc = test::emptyDocument(4, 4);
    test::addFrames(doc, {"F1"});
    test::addLayer(doc, "L1", "Back");
    test::addLayer(doc, "P", "Placed", LayerKind::Clip)->placement =
        Placement{"clip-O", "F1", "F1", 0, std::nullopt, 1, 1, std::nullopt, "linear"};
    Clip& part = *test::addClip(doc, "clip-O", "Part", 2, 2);
    test::addFrames(part, {"OF1"});
    test::addLayer(part, "OL", "Part art");
    root = std::make_shared<Editor>(std::move(doc));
    m.f.s().attachEditor(root, std::nullopt);
    m.f.s().showPart("clip-O", DocView{"OL", "OF1", {}});
  }
  Json describe(const Json& args = Json::object()) {
    return Json::parse(McpFixture::text(m.tool("quv_describe", args)));
  }
  // Reads the part's first pixel straight from the root document, so the result does not depend on
  // what the window shows. A missing cel and an empty pixel both give 0. The clip must exist, as
  // the lookup is not checked.
  std::uint8_t partPixel() {
    const auto* cel = findClip(root->doc(), "clip-O")->cels.find(celKey("OL", "OF1"));
    return cel ? (*(*cel)->pixels)[0] : 0;
  }
};

// Describe speaks of the level the window shows, and an op on its own ids lands there as
// one step of the document's history.
TEST(BridgeOps, RequestsWithoutADocumentAddressThePartTheWindowShows) {
  PartShown p;
  // Leaving the document out and naming the active tab must mean the same: the part, 2 wide, and
  // not the 4 wide document that places it.
  for (const Json& args : {Json::object(), Json{{"documentId", "tab-1"}}}) {
    const Json d = p.describe(args);
    EXPECT_EQ(d["width"], 2) << args;
    EXPECT_EQ(d["activeLayerId"], "OL") << args;
    ASSERT_EQ(d["layers"].size(), 1u) << args;
    EXPECT_EQ(d["layers"][0]["id"], d["activeLayerId"]) << args;
  }
  // The op carries the layer id that describe gave and no clipId, as an agent would send it. It
  // has to reach the part all the same.
  Json op = drawRed(p.describe()["activeLayerId"]);
  op["frameId"] = "OF1";
  op["palette"] = "add";
  const Json done = p.m.tool("quv_apply_op", Json{{"op", op}});
  ASSERT_FALSE(done.contains("isError")) << McpFixture::text(done);
  EXPECT_NE(p.partPixel(), 0);
  // The step is in the history of the whole document, so the undo below, which names no part,
  // takes the pixel away again.
  EXPECT_EQ(p.root->undoStack().size(), 1u);
  EXPECT_EQ(p.m.agentOps(*p.root), 1);

  // A request that names the part still finds it from the document.
  const Json read = p.m.tool("quv_read_pixels", Json{{"clipId", "clip-O"}, {"layerId", "OL"}, {"frameId", "OF1"}});
  EXPECT_FALSE(read.contains("isError")) << McpFixture::text(read);

  p.m.tool("quv_undo");
  EXPECT_EQ(p.partPixel(), 0);
}

}  // namespace
}  // namespace dad
