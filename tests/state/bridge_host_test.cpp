/*
 * Checks the interface through which an agent reads and changes the document on screen. Reads such
 * as the active ids, colours and selection are taken from the editing state at the time of the
 * call. Changes go in two steps: applyOp on the host's editor alters the document, then
 * afterChange repairs the selection and active ids and lets the views know. The later tests cover
 * functions handed in from outside and the timing of view updates.
 */
#include "editor/state/bridge_host.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/canvas/render_cache.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/palette/palette_actions.h"
#include "tests/state/editing_state_fixture.h"

using namespace dad;
using dad::test::EditingFixture;
using dad::test::otherEditor;

namespace {

// Four bytes, one RGBA pixel, which matches the 1 by 1 size given to importCustomBrush.
std::vector<std::uint8_t> onePixel() { return {1, 2, 3, 255}; }

}  // namespace

TEST(BridgeHost, MembersReadTheStateWhenCalled) {
  EditingFixture f;
  // The same reference is used throughout, even after another editor is attached, so a host that
  // copied values when it was made would fail here.
  const BridgeHost& host = f.s().bridgeHost();
  const std::string top = f.addLayer("top");
  setActiveLayer(f.s().layerActions(), top);
  EXPECT_EQ(host.getActive(), (ActiveIds{top, f.frameId(0)}));
  f.s().setCurrentColor("#102030");
  EXPECT_EQ(host.getColors(), (StoredColors{"#102030", "#ffffff"}));
  EXPECT_TRUE(host.getCustomBrushes().empty());
  f.s().importCustomBrush("b", 1, 1, onePixel());
  ASSERT_EQ(host.getCustomBrushes().size(), 1u);
  EXPECT_EQ(host.getCustomBrushes()[0].name, "b");

  EXPECT_EQ(&host.editor(), &f.editor());
  auto other = otherEditor();
  // No active ids are handed over, so the first layer and first frame of the new document become
  // active.
  f.s().attachEditor(other, std::nullopt);
  EXPECT_EQ(&host.editor(), other.get());
  EXPECT_EQ(host.getActive(), (ActiveIds{other->doc().layers[0]->id, other->doc().frames[0]->id}));
}

TEST(BridgeHost, ColoursAreTheStoredTextsUnderAVariant) {
  EditingFixture f;
  // The added red lands at index 1, the entry the variant then shows as green.
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.s().runOp({{"op", "addVariant"}, {"name", "v"}});
  const std::string variant = f.doc().palette->variants->front().id;
  f.s().runOp({{"op", "setVariantColor"}, {"variantId", variant}, {"index", 1}, {"color", "#00ff00"}});
  setActiveVariant(f.s().paletteActions(), variant);
  f.s().setCurrentColor("#00ff00");
  // Drawing translates the variant's green back to the base colour red, while the bridge must
  // report the text as it was stored.
  ASSERT_EQ(f.s().drawingColor(), "#ff0000");
  EXPECT_EQ(f.s().bridgeHost().getColors().fg, "#00ff00");
}

TEST(BridgeHost, TheSelectionIsItsCellsOnTheCanvas) {
  EditingFixture f(test::sizedArgs(4, 3));
  const BridgeHost& host = f.s().bridgeHost();
  EXPECT_FALSE(host.getSelection());
  // Neither cell lies on the 4 by 3 canvas, so this counts as no selection, not as an empty one.
  f.s().setSelection({"9,9", "-1,0"});
  EXPECT_FALSE(host.getSelection());
  // "junk" is no cell and "4,0" is one past the right edge. The other two keep the order they were
  // given in, and the bounds are a corner and a size: x from 1 to 3 and y from 0 to 2 give 1, 0,
  // 3, 3.
  f.s().setSelection({"3,2", "junk", "1,0", "4,0"});
  auto selection = host.getSelection();
  ASSERT_TRUE(selection);
  ASSERT_EQ(selection->points.size(), 2u);
  EXPECT_EQ(selection->points[0].x, 3);
  EXPECT_EQ(selection->points[0].y, 2);
  EXPECT_EQ(selection->points[1].x, 1);
  EXPECT_EQ(selection->bounds, (MaskRect{1, 0, 3, 3}));
}

TEST(BridgeHost, AfterChangeRepairsAndRebuildsTheShownDocument) {
  EditingFixture f;
  const std::string bottom = f.layerId(0);
  const std::string top = f.addLayer("top");
  const RenderSnapshotP before = f.s().snapshot();
  OpContext& editor = f.s().bridgeHost().editor();
  // The operation goes straight to the document, past the editing state, which therefore keeps its
  // old snapshot until afterChange.
  ASSERT_TRUE(applyOp(editor, {{"op", "deleteLayer"}, {"layerId", bottom}}).ok);
  EXPECT_EQ(f.s().snapshot(), before);
  f.s().bridgeHost().afterChange();
  // An active id that named the deleted layer would be stale; the repair has to end on the layer
  // that is left.
  EXPECT_EQ(f.s().activeLayerId(), top);
  EXPECT_EQ(f.s().snapshot()->layers.size(), 1u);
}

TEST(BridgeHost, AnAgentChangeToABackgroundDocumentLeavesTheShownOne) {
  EditingFixture f;
  f.s().setSelection({"1,1"});
  const ActiveIds active = f.s().bridgeHost().getActive();
  const std::size_t layers = f.s().snapshot()->layers.size();
  auto background = otherEditor();
  // Both changes are of the kind that would clear a selection or alter the layer count if they
  // were taken for the shown document's.
  ASSERT_TRUE(applyOp(*background, {{"op", "resizeCanvas"}, {"width", 3}, {"height", 3}}).ok);
  ASSERT_TRUE(applyOp(*background, {{"op", "addLayer"}, {"name", "x"}}).ok);
  f.s().bridgeHost().afterChange();
  EXPECT_EQ(f.s().bridgeHost().getActive(), active);
  EXPECT_EQ(f.s().selectionState().selection, (Selection{"1,1"}));
  EXPECT_EQ(f.s().snapshot()->layers.size(), layers);
  EXPECT_EQ(f.s().snapshot()->canvasSize->width, 32);
}

TEST(BridgeHost, AnAgentResizeOfTheShownDocumentClearsTheSelection) {
  EditingFixture f;
  f.s().setSelection({"1,1"});
  const BridgeHost& host = f.s().bridgeHost();
  EXPECT_FALSE(host.foldMoveSession());  // nothing lifted
  // The cell 1,1 still lies on the smaller canvas, so it is the change of size that clears the
  // selection, not clipping.
  ASSERT_TRUE(applyOp(host.editor(), {{"op", "resizeCanvas"}, {"width", 16}, {"height", 16}}).ok);
  host.afterChange();
  EXPECT_TRUE(f.s().selectionState().selection.empty());
  EXPECT_FALSE(host.getSelection());
  EXPECT_EQ(f.s().snapshot()->canvasSize->width, 16);
}

TEST(BridgeHost, TheFramesFunctionsPassThrough) {
  // Built without outside functions: the getters answer with nothing, but setReference is itself
  // an empty function, so a caller has to test it before calling.
  EditingFixture none;
  const BridgeHost& bare = none.s().bridgeHost();
  EXPECT_FALSE(bare.getDescribeContext());
  EXPECT_FALSE(bare.getReference(1024));
  EXPECT_FALSE(bare.setReference);
  EXPECT_EQ(bare.getHost(), nullptr);

  auto background = otherEditor();
  DocumentHost documents;
  // Captures background by reference and hands out a plain pointer to it, so background has to
  // live as long as the lookup is used.
  documents.getEditorById = [&](const std::string& id) -> std::optional<DocumentTarget> {
    if (id != "tab-2") return std::nullopt;
    return DocumentTarget{background.get(), false, "/art/b.quv"};
  };
  double askedFor = 0;
  EditingStateArgs args;
  args.getDescribeContext = [] {
    DescribeContext context;
    context.tabs.push_back({"tab-1", "a", true, std::nullopt, false});
    return context;
  };
  args.setReference = [](const Json& params) { return Json{{"placed", params.value("x", 0)}}; };
  args.getReference = [&](double maxPx) -> std::optional<Json> {
    askedFor = maxPx;
    return std::nullopt;
  };
  args.getHost = [&] { return &documents; };
  EditingFixture f(args);
  const BridgeHost& host = f.s().bridgeHost();
  ASSERT_TRUE(host.getDescribeContext());
  EXPECT_EQ(host.getDescribeContext()->tabs[0].id, "tab-1");
  EXPECT_EQ(host.setReference(Json{{"x", 3}})["placed"], 3);
  // The answer is empty, yet askedFor shows that the size limit reached the function unchanged.
  EXPECT_FALSE(host.getReference(64));
  EXPECT_EQ(askedFor, 64);
  ASSERT_EQ(host.getHost(), &documents);
  auto target = host.getHost()->getEditorById("tab-2");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->editor, background.get());
  EXPECT_FALSE(host.getHost()->getEditorById("tab-9"));
}

// Agents' changes reach the views once per display frame, however many come in; reads
// between them see the document as it is.
TEST(BridgeHost, AgentsChangesTellTheViewsOnceAtTheNextFrame) {
  EditingFixture f(test::sizedArgs(4, 4));
  const std::string layer = f.layerId(0);
  const std::string frame = f.frameId(0);
  const BridgeHost& host = f.s().bridgeHost();
  // Does what an agent's call does, operation first and afterChange second. A failed ASSERT leaves
  // only this lambda, not the test.
  auto draw = [&](int x, const char* color) {
    ASSERT_TRUE(applyOp(host.editor(), {{"op", "drawPixels"},
                                        {"layerId", layer},
                                        {"frameId", frame},
                                        {"pixels", {{{"x", x}, {"y", 0}, {"color", color}}}},
                                        {"palette", "add"}})
                    .ok);
    host.afterChange();
  };
  // Reads column x of the top row through the snapshot, as a view would; a cel without an image
  // reads as 0.
  auto shownAt = [&](int x) {
    const RenderImageP* image = f.s().snapshot()->cels.find(celKey(layer, frame));
    return image && *image ? (*(*image)->pixels)[static_cast<std::size_t>(x)] : std::uint8_t{0};
  };
  // Runs the frame work left over from the setup, so that the counts below start from nothing
  // pending.
  f.clock.runFrame();
  f.changes = 0;
  for (int x = 0; x < 4; ++x) draw(x, "#ff0000");
  EXPECT_EQ(f.changes, 0);
  EXPECT_NE(shownAt(3), 0) << "a read before the frame builds the snapshot anew";
  // The result is the number of callbacks run: four changes shared one, and the next frame finds
  // none.
  EXPECT_EQ(f.clock.runFrame(), 1);
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.clock.runFrame(), 0);
  EXPECT_EQ(f.changes, 1);

  // A user's change in between tells the views at once; the frame adds nothing.
  draw(0, "#00ff00");
  // Tells the views of the waiting pixel as well, so the callback still queued for the frame must
  // not count a third change.
  f.s().runOp({{"op", "renameLayer"}, {"layerId", layer}, {"name", "renamed"}});
  EXPECT_EQ(f.changes, 2);
  f.clock.runFrame();
  EXPECT_EQ(f.changes, 2);

  // A stroke's end names its own cel alone; the agent's pixel waiting for the frame in
  // another cel still shows.
  const std::string other = f.addFrame();
  f.clock.runFrame();
  const std::uint8_t before = shownAt(1);
  draw(1, "#0000ff");
  f.paint(layer, other, 0, 0, 1);
  const ChangedCels stroke{{celKey(layer, other)}};
  // Only the stroke's cel is named. If this refresh rebuilt that cel alone and forgot the waiting
  // change, the blue pixel in the first frame would stay out of date.
  f.s().refreshWithRepair(&stroke);
  EXPECT_NE(shownAt(1), before);
}
