/*
 * Drives EditingState through a fixture and checks the active ids, the snapshot, the document and
 * the stored options after ops, undo, warps, attaching and exports. An op goes to the root editor,
 * a success rebuilds the snapshot, and the views are then told through changed(). Tests that paint
 * or edit the palette in place go round the ops, so what reads the snapshot needs a rebuild() or a
 * later op before the writes show. Snapshots and pixel buffers are often compared as pointers: the
 * same object means nothing was rebuilt. Time moves only when a test runs a frame or advances the
 * clock, which makes delayed refreshes and cycle steps exact.
 */
#include "editor/state/editing_state.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/storage_keys.h"
#include "editor/state/palette/cycle_preview.h"
#include "editor/state/warp/warp_edits.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/warp_session_view.h"
#include "tests/state/editing_state_fixture.h"
#include "tests/state/store_fixtures.h"

using namespace dad;
using dad::test::EditingFixture;
using dad::test::otherEditor;
using dad::test::sizedArgs;

namespace {

// An RGBA picture of one colour; alpha 0 makes it blank.
std::vector<std::uint8_t> solidPicture(int w, int h, std::uint8_t alpha = 255) {
  // Four bytes for each pixel, row by row. The colour 10, 20, 30 is "#0a141e" in hex, and an alpha
  // of 128 adds "80" at the end, which is what the brush tests look for.
  std::vector<std::uint8_t> out;
  for (int i = 0; i < w * h; ++i) out.insert(out.end(), {10, 20, 30, alpha});
  return out;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TEST(EditingState, StartsOnANewDocumentWithTheGivenColours) {
  EditingStateArgs args = sizedArgs(5, 4);
  // Four entries give three colours: the second "#ff0000" is dropped, "00ff00" is accepted without
  // its hash, and the trailing 80 of "#0000ff80" is read as alpha 128. The colours start at index
  // 1, because index 0 stays the transparent entry.
  args.initialColors = std::vector<std::string>{"#ff0000", "00ff00", "#ff0000", "#0000ff80"};
  EditingFixture f(args);
  EXPECT_EQ(f.doc().width, 5);
  EXPECT_EQ(f.doc().height, 4);
  const std::vector<Color> expected = {0, packRgba(255, 0, 0), packRgba(0, 255, 0),
                                       packRgba(0, 0, 255, 128)};
  EXPECT_EQ(f.doc().palette->colors, expected);
  // The starting palette is part of the new document and not an edit, so there is no step to undo.
  EXPECT_FALSE(f.editor().canUndo());
  EXPECT_EQ(f.s().activeFrameId(), f.frameId(0));
  EXPECT_EQ(f.s().activeLayerId(), f.layerId(0));
  EXPECT_EQ(f.s().currentColor(), "#000000");
  EXPECT_EQ(f.s().backgroundColor(), "#ffffff");
  EXPECT_EQ(f.s().currentTool(), ToolId::Pen);
  EXPECT_EQ(f.s().snapshot()->canvasSize->width, 5);
  EXPECT_FALSE(f.s().symmetry());
  EXPECT_FALSE(f.s().tile());
}

TEST(EditingState, DefaultsAndRefusedSizes) {
  // One bad side is enough to refuse the whole size: 0 x 32 and 201 x 32 both give 32 x 32, not a
  // mix of given and default sides. The 200 x 1 case below shows that 200 is still accepted and
  // that a single row is enough.
  for (auto [w, h] : {std::pair{32, 32}, std::pair{0, 32}, std::pair{32, -4}, std::pair{201, 32}}) {
    EditingFixture f(sizedArgs(w, h));
    EXPECT_EQ(f.doc().width, 32);
    EXPECT_EQ(f.doc().height, 32);
  }
  EditingFixture f(sizedArgs(200, 1));
  EXPECT_EQ(f.doc().width, 200);
  EXPECT_EQ(f.doc().height, 1);
}

TEST(EditingState, ToolOptionsComeFromTheStore) {
  EditingFixture f;
  // The options are read while the state is being built, so the values have to be in the store
  // before start() makes a new one. They are stored as text, and "12" comes back as the number 12.
  f.store.set(storage_key::pixelPerfect, "1");
  f.store.set(storage_key::isoShapeChamfer, "12");
  f.start();
  EXPECT_TRUE(f.s().toolOptions().pixelPerfect);
  EXPECT_EQ(f.s().toolOptions().isoShapeChamfer, 12);
}

TEST(EditingState, AStoreThatFailsGivesDefaultsAndKeepsWorking) {
  // Built by hand because the fixture always brings a working in-memory store. The store and clock
  // are declared ahead of the state, so they are destroyed after it.
  test::ThrowingStore store;
  test::ManualScheduler clock;
  EditingState state({}, {store, settingsOver(Json::object()), clock.scheduler(), {}});
  EXPECT_EQ(state.toolOptions(), ToolOptions{});
  // The setter has to change the option in memory even though it cannot be stored, or the tool
  // would stop responding whenever storage fails.
  state.setPixelPerfect(true);
  EXPECT_TRUE(state.toolOptions().pixelPerfect);
}

// ---- running ops and commands ----------------------------------------------------------------------

TEST(EditingState, OpsRebuildOnSuccessOnly) {
  EditingFixture f;
  const RenderSnapshotP before = f.s().snapshot();
  const int changes = f.changes;
  // Index 999 is far outside the palette, so the op fails. A failed op must leave the very same
  // snapshot object in place and tell the views nothing.
  OpResult bad = f.s().runOp({{"op", "setPaletteColor"}, {"index", 999}, {"color", "#ff0000"}});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(f.s().snapshot(), before);
  EXPECT_EQ(f.changes, changes);

  EXPECT_TRUE(f.s().applyDocOp({{"op", "addFrame"}}).ok);
  EXPECT_NE(f.s().snapshot(), before);
  EXPECT_EQ(f.s().snapshot()->frames.size(), 2u);
  EXPECT_GT(f.changes, changes);
}

TEST(EditingState, RunOpRepairsButApplyDocOpDoesNot) {
  EditingFixture f;
  const std::string bottom = f.layerId(0);
  const std::string top = f.addLayer("top");
  // applyDocOp leaves the active id naming a layer that no longer exists, so its caller has to
  // repair it. The undo puts the layer back, and the same deletion through runOp then moves the
  // active id to the one layer left.
  EXPECT_TRUE(f.s().applyDocOp({{"op", "deleteLayer"}, {"layerId", bottom}}).ok);
  EXPECT_EQ(f.s().activeLayerId(), bottom);
  f.s().undo();
  f.s().runOp({{"op", "deleteLayer"}, {"layerId", bottom}});
  EXPECT_EQ(f.s().activeLayerId(), top);
}

TEST(EditingState, CommandsAreRecordedThenRepaired) {
  EditingFixture f;
  const std::string bottom = f.layerId(0);
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = "added";
  // The new layer goes in at index 1, above the existing one. Adding does not change which layer
  // is active, since the old id is still valid.
  f.s().runCommand(addLayerCommand(layer, {}, 1));
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.s().snapshot()->layers.size(), 2u);
  EXPECT_EQ(f.s().activeLayerId(), bottom);
  // Index 0 is the active bottom layer. The repair runs after the command, when the added layer is
  // the only one to fall back on.
  f.s().runCommand(deleteLayerCommand(documentLayers(f.doc())[0], 0, {}));
  EXPECT_EQ(f.s().activeLayerId(), layer->id);
}

// ---- undo and redo ---------------------------------------------------------------------------------------

TEST(EditingState, UndoRepairsTheActiveLayerAndFrame) {
  EditingFixture f;
  const std::string top = f.addLayer("top");
  const std::string middle = f.addLayer("middle");
  // The order becomes bottom, middle, top. Undoing the move and then the addition of the middle
  // layer leaves bottom and top, and the active id, now naming nothing, falls to top and not to
  // bottom.
  f.s().runOp({{"op", "moveLayer"}, {"layerId", middle}, {"to", 1}});
  setActiveLayer(f.s().layerActions(), middle);
  f.s().undo();  // the move
  f.s().undo();  // the layer
  EXPECT_EQ(f.s().activeLayerId(), top);

  const std::string frame = f.addFrame();
  setActiveFrame(f.s().frameActions(), frame);
  const std::string third = f.addFrame();
  setActiveFrame(f.s().frameActions(), third);
  // Takes the third frame away while it is active, so the frame before it becomes active. Redo
  // brings the third frame back but leaves the active frame alone, because the id held by then is
  // valid.
  f.s().undo();
  EXPECT_EQ(f.s().activeFrameId(), frame);
  f.s().redo();
  EXPECT_EQ(f.s().activeFrameId(), frame);
  EXPECT_EQ(f.s().snapshot()->frames.size(), 3u);
}

TEST(EditingState, ToggleLastStateFlipsBetweenTheLastTwoStates) {
  EditingFixture f;
  f.addFrame();
  // The first call undoes the added frame and the second redoes it, so the count goes 2, 1, 2.
  f.s().toggleLastState();
  EXPECT_EQ(f.s().snapshot()->frames.size(), 1u);
  f.s().toggleLastState();
  EXPECT_EQ(f.s().snapshot()->frames.size(), 2u);
}

TEST(EditingState, UndoWithNothingToUndoChangesNothing) {
  EditingFixture f;
  const RenderSnapshotP before = f.s().snapshot();
  f.s().undo();
  f.s().redo();
  EXPECT_EQ(f.s().snapshot(), before);
}

TEST(EditingState, UndoInAWarpSessionStepsItsCheckpointsThenEndsIt) {
  EditingFixture f(sizedArgs(8, 8));
  // Painting writes straight into the cel and makes no undo step, so the addFrame below is the
  // only step on the document's history. That lets the end of the test tell warp undo from
  // document undo.
  f.paint(f.layerId(0), f.frameId(0), 2, 2, 1);
  f.paint(f.layerId(0), f.frameId(0), 4, 4, 1);
  f.s().runOp({{"op", "addFrame"}});  // one step on the document's history
  // The warp works on the active frame, and the painted pixels are in the first one.
  setActiveFrame(f.s().frameActions(), f.frameId(0));
  ASSERT_TRUE(beginTransform(f.s().warpActions(), "freeTransform"));
  const DeformerParams start = f.s().transform()->params;
  std::vector<Point> moved = start.corners;
  moved[0].x -= 2;
  f.s().armWarpCheckpoint();  // a drag
  // Arming once makes the first change record the starting corners, and the second change joins
  // the same checkpoint. A whole drag is therefore one entry in the warp's past, however many
  // moves it has.
  setTransformCorners(f.s().warpActions(), moved);
  setTransformCorners(f.s().warpActions(), moved);
  const DeformerParams after = f.s().transform()->params;
  ASSERT_NE(after, start);

  EXPECT_EQ(f.s().warpHistory().past.size(), 1u);
  f.s().undo();
  ASSERT_TRUE(f.s().transform());
  EXPECT_EQ(f.s().transform()->params, start);
  f.s().redo();
  EXPECT_EQ(f.s().transform()->params, after);
  f.s().redo();  // nothing ahead: stays
  EXPECT_EQ(f.s().transform()->params, after);

  // Returns to the starting corners and uses up the only checkpoint. The next undo finds the past
  // empty and ends the session, dropping the redo side with it, while the document keeps its one
  // step and both frames. Only the undo after that removes the added frame.
  f.s().undo();
  f.s().undo();  // no checkpoint left: the session ends
  EXPECT_FALSE(f.s().transform());
  EXPECT_TRUE(f.s().warpHistory().past.empty());
  EXPECT_TRUE(f.s().warpHistory().future.empty());
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.s().snapshot()->frames.size(), 2u);
  f.s().undo();  // now the document's own history
  EXPECT_EQ(f.s().snapshot()->frames.size(), 1u);
}

// ---- the canvas shown -------------------------------------------------------------------------------------

TEST(EditingState, TheWarpSessionShowsItsLiveResult) {
  EditingFixture f(sizedArgs(8, 8));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  // The palette and the cel were changed in place, so the snapshot would still show the old
  // picture without this.
  f.s().rebuild();
  ASSERT_TRUE(beginTransform(f.s().warpActions(), "freeTransform"));
  std::vector<Point> corners = f.s().transform()->params.corners;
  // Moving all four corners by the same amount is a plain shift, so the pixel at (1, 1) should
  // land on (4, 1).
  for (Point& p : corners) p.x += 3;
  setTransformCorners(f.s().warpActions(), corners);
  PixelsRef shown = f.s().compositePixels();
  ASSERT_TRUE(shown);
  EXPECT_NE(*shown, *f.s().snapshot()->compositePixels);
  EXPECT_EQ(f.s().compositePixels(), shown);  // nothing changed: the same object
  // The offset is (y * width + x) * 4 + 3, the alpha byte. For (4, 1) that is 51 and must be
  // opaque; for the old place (1, 1) it is 39 and must be blank, since the pixel is moved and not
  // copied.
  EXPECT_EQ((*shown)[(1 * 8 + 4) * 4 + 3], 255);
  EXPECT_EQ((*shown)[(1 * 8 + 1) * 4 + 3], 0);
  cancelTransform(f.s().warpActions());
  EXPECT_EQ(f.s().compositePixels(), f.s().snapshot()->compositePixels);
}

TEST(EditingState, TheWrapScopeShowsOnlyTheActiveLayerOrItsGroup) {
  EditingFixture f(sizedArgs(4, 1));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  const std::string group = f.s().runOp({{"op", "addLayer"}, {"name", "g"}, {"kind", "group"}})
                                .ids["layerId"].get<std::string>();
  const std::string inGroup = f.s().runOp({{"op", "addLayer"}, {"name", "in"}, {"parentId", group}})
                                  .ids["layerId"].get<std::string>();
  const std::string sibling = f.s().runOp({{"op", "addLayer"}, {"name", "sib"}, {"parentId", group}})
                                  .ids["layerId"].get<std::string>();
  // Each layer fills its own column: 0 outside the group, 1 in the active layer, 2 in its sibling.
  // The row of alphas then tells exactly which layers were drawn.
  f.paint(f.layerId(0), f.frameId(0), 0, 0, 1);
  f.paint(inGroup, f.frameId(0), 1, 0, 1);
  f.paint(sibling, f.frameId(0), 2, 0, 1);
  f.s().rebuild();
  setActiveLayer(f.s().layerActions(), inGroup);
  auto alphas = [&](const PixelsRef& p) {
    std::vector<int> out;
    for (int x = 0; x < 4; ++x) out.push_back((*p)[static_cast<std::size_t>(x * 4 + 3)]);
    return out;
  };

  // The fixture looks settings up when asked, so a change made here counts without a new state.
  // The scope has no effect until wrap is switched on.
  f.settings["tile.scope"] = "layer";
  EXPECT_FALSE(f.s().tileScopedPixels());  // no wrap
  f.s().toggleTileMode();
  ASSERT_TRUE(f.s().tileScopedPixels());
  EXPECT_EQ(alphas(f.s().tileScopedPixels()), (std::vector<int>{0, 255, 0, 0}));
  // The group scope adds the sibling in column 2 but still leaves out column 0, which lies outside
  // the group.
  f.settings["tile.scope"] = "group";
  EXPECT_EQ(alphas(f.s().tileScopedPixels()), (std::vector<int>{0, 255, 255, 0}));
  // With every layer in scope there is no separate picture, and the result is empty.
  f.settings["tile.scope"] = "all";
  EXPECT_FALSE(f.s().tileScopedPixels());
}

TEST(EditingState, PaletteRefreshWaitsForTheFrameAndRunsOnce) {
  EditingFixture f(sizedArgs(2, 1));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.paint(f.layerId(0), f.frameId(0), 0, 0, 1);
  f.s().rebuild();
  const RenderSnapshotP before = f.s().snapshot();
  // Index 1 is the red just added, and the painted pixel uses it. The edit makes no op, so only
  // the requested refresh can bring the new colour into the snapshot.
  f.doc().palette->colors[1] = packRgba(0, 0, 255);  // an in-place live edit
  f.s().requestPaletteRefresh();
  f.s().requestPaletteRefresh();
  EXPECT_EQ(f.s().snapshot(), before);
  // Two requests share one callback, so the frame runs 1 and not 2. Until then the old snapshot
  // stays in place.
  EXPECT_EQ(f.clock.runFrame(), 1);
  ASSERT_NE(f.s().snapshot(), before);
  EXPECT_EQ((*f.s().snapshot()->palette)[1], "#0000ff");
  // The pixels must follow the palette list: the painted pixel is now opaque blue without a full
  // rebuild() being called.
  const Pixels& shown = *f.s().snapshot()->compositePixels;
  EXPECT_EQ((std::vector<int>{shown[0], shown[1], shown[2], shown[3]}), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(f.s().snapshot()->layers.size(), before->layers.size());
  EXPECT_EQ(f.clock.runFrame(), 0);
}

TEST(EditingState, AQuickRefreshDueAfterTheStateIsGoneDoesNothing) {
  EditingFixture f;
  f.s().requestPaletteRefresh();
  // The callback is still queued when the state is destroyed. It is counted as run below, so it
  // has to notice that the state is gone and not touch it.
  f.state.reset();
  EXPECT_EQ(f.clock.runFrame(), 1);
}

TEST(EditingState, ThePixelColourIsTheVariantsAndTransparentOrNothingElsewhere) {
  EditingFixture f(sizedArgs(3, 3));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  EXPECT_EQ(f.s().getPixelColor(1, 1), "#ff0000");
  // Index 0 on the canvas reads as "transparent", while a place off the canvas gives no value. On
  // a 3 wide canvas x = 3 is already outside.
  EXPECT_EQ(f.s().getPixelColor(0, 0), "transparent");
  EXPECT_EQ(f.s().getPixelColor(3, 0), std::nullopt);
  EXPECT_EQ(f.s().getPixelColor(-1, 0), std::nullopt);
  f.s().runOp({{"op", "addVariant"}, {"name", "night"}});
  const std::string variant = f.doc().palette->variants->front().id;
  // The variant replaces index 1 only in its own colours. The pixel still holds index 1, so it
  // reads red before the variant is made active and green after.
  f.s().runOp({{"op", "setVariantColor"}, {"variantId", variant}, {"index", 1}, {"color", "#00ff00"}});
  setActiveVariant(f.s().paletteActions(), variant);
  ASSERT_TRUE(activeVariant(*f.doc().palette));
  EXPECT_EQ(f.s().getPixelColor(1, 1), "#00ff00");
}

TEST(EditingState, ColoursPickedFromTheVariantDrawTheBaseIndex) {
  EditingFixture f;
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.s().setCurrentColor("#00ff00");
  f.s().setBackgroundColor("transparent");
  EXPECT_EQ(f.s().drawingColor(), "#00ff00");  // no variant
  f.s().runOp({{"op", "addVariant"}, {"name", "night"}});
  const std::string variant = f.doc().palette->variants->front().id;
  f.s().runOp({{"op", "setVariantColor"}, {"variantId", variant}, {"index", 1}, {"color", "#00ff00"}});
  setActiveVariant(f.s().paletteActions(), variant);
  // The chosen green is the variant's colour at index 1, and the base colour at index 1 is red.
  // Drawing with red makes the stroke land on index 1, which the variant then shows as the green
  // that was picked.
  EXPECT_EQ(f.s().drawingColor(), "#ff0000");
  EXPECT_EQ(f.s().secondDrawingColor(), "transparent");
  f.s().setCurrentColor("#123456");  // not in the variant: kept
  EXPECT_EQ(f.s().drawingColor(), "#123456");
  EXPECT_EQ(f.s().currentColor(), "#123456");
  // The swap exchanges the colours as they were chosen, not the translated drawing colours.
  f.s().swapColors();
  EXPECT_EQ(f.s().currentColor(), "transparent");
  EXPECT_EQ(f.s().backgroundColor(), "#123456");
}

// ---- symmetry and wrap --------------------------------------------------------------------------------------

TEST(EditingState, SymmetryTogglesRememberTheirMirrors) {
  EditingFixture f(sizedArgs(6, 4));
  f.s().toggleSymmetry();
  ASSERT_TRUE(f.s().symmetry());
  // The centre is held doubled, so 6 and 4 stand for the middle (3, 2) of a 6 x 4 canvas. Doubling
  // keeps the middle of an odd side, such as 2.5 for a width of 5, a whole number.
  EXPECT_EQ(*f.s().symmetry(), (Symmetry{6, 4, {"x"}}));
  f.s().toggleMirror("y");
  EXPECT_EQ(f.s().symmetry()->mirrors, (std::vector<std::string>{"x", "y"}));
  // Switching off clears the document's symmetry too, but the state remembers both mirrors for the
  // next switch on.
  f.s().toggleSymmetry();
  EXPECT_FALSE(f.s().symmetry());
  EXPECT_FALSE(f.doc().symmetry);
  f.s().toggleSymmetry();
  EXPECT_EQ(f.s().symmetry()->mirrors, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(f.doc().symmetry, f.s().symmetry());

  f.s().toggleMirror("x");
  f.s().toggleMirror("y");  // the last one off: symmetry off, remembering it
  EXPECT_FALSE(f.s().symmetry());
  f.s().toggleSymmetry();
  EXPECT_EQ(f.s().symmetry()->mirrors, (std::vector<std::string>{"y"}));
  // An unknown mirror name is ignored and does not disturb the mirrors in use.
  f.s().toggleMirror("q");
  EXPECT_EQ(f.s().symmetry()->mirrors, (std::vector<std::string>{"y"}));
}

TEST(EditingState, DiagonalMirrorsAlignTheCentre) {
  EditingFixture f(sizedArgs(5, 4));
  f.s().toggleMirror("d");
  // The middle of 5 x 4 would be 5 and 4 in doubled units. A diagonal mirror swaps x and y and
  // shifts them by half the difference, here half a pixel, so the second value is moved to 5 to
  // keep mirrored pixels on the grid.
  EXPECT_EQ(*f.s().symmetry(), (Symmetry{5, 5, {"d"}}));
  f.s().toggleMirror("x");
  // The mirrors keep a fixed order, not the order they were switched on in, so equal sets compare
  // as equal.
  EXPECT_EQ(f.s().symmetry()->mirrors, (std::vector<std::string>{"x", "d"}));
}

TEST(EditingState, TheSymmetryCentreIsRoundedAndKeptOnTheCanvas) {
  EditingFixture f(sizedArgs(6, 4));
  f.s().moveSymmetryCenter(3, 3);  // off: nothing
  EXPECT_FALSE(f.s().symmetry());
  f.s().toggleSymmetry();
  // The arguments are already in doubled units: 2.5 rounds up to 3, and -7 is held at 0. The upper
  // ends are twice the size, 12 and 8 for a 6 x 4 canvas, so 99 stops there.
  f.s().moveSymmetryCenter(2.5, -7);
  EXPECT_EQ(f.s().symmetry()->ax2, 3);
  EXPECT_EQ(f.s().symmetry()->by2, 0);
  f.s().moveSymmetryCenter(99, 99);
  EXPECT_EQ(f.s().symmetry()->ax2, 12);
  EXPECT_EQ(f.s().symmetry()->by2, 8);
  f.s().resetSymmetryCenter();
  EXPECT_EQ(f.s().symmetry()->ax2, 6);
  EXPECT_EQ(f.s().symmetry()->by2, 4);
  f.s().clearSymmetry();
  EXPECT_FALSE(f.s().symmetry());
}

TEST(EditingState, SymmetryChangesTouchTheDocumentWithoutAnUndoStep) {
  EditingFixture f;
  const auto revision = f.editor().revision();
  f.s().toggleSymmetry();
  EXPECT_GT(f.editor().revision(), revision);
  EXPECT_FALSE(f.editor().canUndo());
}

TEST(EditingState, WrapTogglesGoThroughTheTileOp) {
  struct Case {
    std::optional<std::string> start;
    const char* action;  // "mode", "x" or "y"
    std::optional<std::string> after;
  };
  // Each axis is switched by itself: taking x from "both" leaves "y", taking x from "x" leaves no
  // wrap, and adding y to "x" gives "both".
  const Case cases[] = {
      {std::nullopt, "mode", "both"}, {"both", "mode", std::nullopt}, {"both", "x", "y"},
      {"both", "y", "x"},             {"x", "x", std::nullopt},       {"x", "y", "both"},
      {std::nullopt, "y", "y"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps a remembered mode from leaking into the next. Switching on
    // from nothing gives "both" only when no earlier mode is remembered.
    EditingFixture f;
    if (c.start) f.s().runOp({{"op", "setTileMode"}, {"tile", *c.start}});
    f.s().attachEditor(f.s().editorHandle(), f.s().captureDocView());  // reads the document's mode
    ASSERT_EQ(f.s().tile(), c.start);
    if (std::string_view(c.action) == "mode")
      f.s().toggleTileMode();
    else
      f.s().toggleTileAxis(c.action);
    EXPECT_EQ(f.s().tile(), c.after) << c.action;
    EXPECT_EQ(f.doc().tile, c.after) << c.action;
  }
}

TEST(EditingState, WrapSwitchedOffByAnAxisComesBackAsThatMode) {
  EditingFixture f;
  f.s().toggleTileAxis("x");
  EXPECT_EQ(f.s().tile(), "x");
  // Taking the last axis away switches wrap off but remembers "x", so the mode toggle returns to
  // "x" and not to "both".
  f.s().toggleTileAxis("x");
  EXPECT_FALSE(f.s().tile());
  f.s().toggleTileMode();
  EXPECT_EQ(f.s().tile(), "x");
}

// ---- layer previews --------------------------------------------------------------------------------------------

TEST(EditingState, TheSoloLayerIsDroppedWhenItsLayerGoes) {
  EditingFixture f;
  const std::string top = f.addLayer("top");
  f.s().toggleSoloLayer(top);
  EXPECT_EQ(f.s().soloLayerId(), top);
  f.s().toggleSoloLayer(top);
  EXPECT_FALSE(f.s().soloLayerId());
  f.s().setSoloLayer(top);
  // Solo is not an undo step, so this undoes the adding of the layer. The solo id would otherwise
  // name a layer that is gone.
  f.s().undo();
  EXPECT_FALSE(f.s().soloLayerId());
}

// ---- tool options ------------------------------------------------------------------------------------------------

TEST(EditingState, OptionSettersStoreWhatTheySet) {
  EditingFixture f;
  // Values above 64 are held at 64, and fractions are rounded, so 2.5 becomes 3.
  f.s().setIsoShapeChamfer(70);
  EXPECT_EQ(f.s().toolOptions().isoShapeChamfer, 64);
  f.s().setIsoShapeChamfer(2.5);
  EXPECT_EQ(f.s().toolOptions().isoShapeChamfer, 3);
  // Fields left empty keep their value. This call sets only the source and the next only the
  // second field, so together they give Ramp, true and the default false.
  f.s().setGradientOpts({GradientSource::Ramp, std::nullopt, std::nullopt});
  f.s().setGradientOpts({std::nullopt, true, std::nullopt});
  f.s().setToolInk(InkTool::Pen, Ink::Shade);
  f.s().setToolInk(InkTool::Fill, Ink::Blend);  // a pen ink: ignored
  f.s().setToolInk(InkTool::Shape, Ink::Dither);
  f.s().setDitherPattern("zz");
  f.s().setDitherPattern("d34");
  f.s().setShadeDir(ShadeDir::Lighter);
  f.s().setLassoSelectMode(LassoMode::Polygon);
  f.s().setMoveScope(MoveScope::All);
  f.s().setWandContiguous(false);
  // The result tells whether the tool has a brush of its own: the eraser does, the fill tool does
  // not.
  EXPECT_TRUE(f.s().setToolBrush(ToolId::Eraser, {BrushKind::Square, 4.0, std::nullopt, std::nullopt}));
  EXPECT_FALSE(f.s().setToolBrush(ToolId::Fill, {BrushKind::Square, 4.0, std::nullopt, std::nullopt}));

  const ToolOptions set = f.s().toolOptions();
  EXPECT_EQ(set.gradient, (GradientOptions{GradientSource::Ramp, true, false}));
  EXPECT_EQ(set.inks.inks, (ToolInks{Ink::Shade, Ink::Solid, Ink::Dither}));
  EXPECT_EQ(set.inks.pattern, "d34");
  EXPECT_EQ(set.brushes.eraser, sizedBrush(BrushKind::Square, 4));
  EXPECT_EQ(loadToolOptions(f.store), set);  // what a new run reads back
}

TEST(EditingState, ChoosingAnotherToolDisarmsTheMove) {
  EditingFixture f;
  f.s().setCurrentTool(ToolId::Move);
  EXPECT_EQ(f.s().currentTool(), ToolId::Move);
  f.s().setCurrentTool(ToolId::Fill);
  EXPECT_FALSE(f.s().selectionState().moveArmed);
}

TEST(EditingState, CustomBrushImport) {
  EditingFixture f;
  // A width of 65 is over the limit, and a width of 0 is refused with the same result. A picture
  // of a valid size with nothing visible in it is reported as Empty instead. None of them may
  // leave a brush behind.
  EXPECT_EQ(f.s().importCustomBrush("wide", 65, 1, solidPicture(65, 1)), BrushImport::TooLarge);
  EXPECT_EQ(f.s().importCustomBrush("none", 0, 1, {}), BrushImport::TooLarge);
  EXPECT_EQ(f.s().importCustomBrush("blank", 2, 2, solidPicture(2, 2, 0)), BrushImport::Empty);
  EXPECT_TRUE(f.s().toolOptions().customBrushes.empty());

  EXPECT_EQ(f.s().importCustomBrush("one", 1, 1, solidPicture(1, 1)), BrushImport::Ok);
  EXPECT_EQ(f.s().importCustomBrush("two", 1, 1, solidPicture(1, 1, 128)), BrushImport::Ok);
  // Short of bytes: the missing pixels are empty.
  EXPECT_EQ(f.s().importCustomBrush("", 2, 1, solidPicture(1, 1)), BrushImport::Ok);
  const auto& brushes = f.s().toolOptions().customBrushes;
  ASSERT_EQ(brushes.size(), 3u);
  EXPECT_EQ(brushes[1].cells, (std::vector<std::optional<std::string>>{"#0a141e80"}));
  // An empty name is replaced by one numbered by the brush's place in the list, here the third.
  EXPECT_EQ(brushes[2].name, "Brush 3");
  // The picture is 2 x 1 but has bytes for one pixel: the first cell gets its colour and the
  // second stays empty. A fully opaque colour is written without its alpha digits.
  EXPECT_EQ(brushes[2].cells, (std::vector<std::optional<std::string>>{"#0a141e", std::nullopt}));
  EXPECT_EQ(brushes[2].id.rfind("brush-", 0), 0u);
  EXPECT_EQ(f.s().toolOptions().brushes.pen.kind, BrushKind::Custom);
  // Each import that succeeds puts its brush on the pen, so the pen holds the last one.
  EXPECT_EQ(f.s().toolOptions().brushes.pen.brushId, brushes[2].id);
  EXPECT_EQ(loadCustomBrushes(f.store), brushes);
}

TEST(EditingState, CustomBrushRenameAndDelete) {
  EditingFixture f;
  f.s().importCustomBrush("a", 1, 1, solidPicture(1, 1));
  const std::string id = f.s().toolOptions().customBrushes[0].id;
  // The wide space U+3000 counts as blank as well, so nothing is left after trimming and the old
  // name stays.
  f.s().renameCustomBrush(id, "  \u3000 ");
  EXPECT_EQ(f.s().toolOptions().customBrushes[0].name, "a");
  f.s().renameCustomBrush(id, "  dots ");
  EXPECT_EQ(f.s().toolOptions().customBrushes[0].name, "dots");
  // The import had put this brush on the pen. Deleting it has to reset the pen to a round brush of
  // size 1, in the store as well, or the next run would load an id that matches no brush.
  f.s().deleteCustomBrush(id);
  EXPECT_TRUE(f.s().toolOptions().customBrushes.empty());
  EXPECT_EQ(f.s().toolOptions().brushes.pen, sizedBrush(BrushKind::Round, 1));
  EXPECT_EQ(loadToolBrushes(f.store).pen, sizedBrush(BrushKind::Round, 1));
}

// ---- attaching ---------------------------------------------------------------------------------------------------

TEST(EditingState, AttachingTakesTheViewWhereTheDocumentHasIt) {
  EditingFixture f;
  f.s().setCurrentColor("#112233");
  f.s().setCurrentTool(ToolId::Fill);
  // No layer has the id "x". It shows below that attaching leaves the selected layers as they are
  // and does not check them against the new document.
  f.s().setSelectedLayerIds({"x"});
  const std::shared_ptr<Editor> first = f.s().editorHandle();
  const DocView firstView = f.s().captureDocView();

  auto other = otherEditor(8, 8);
  applyOp(*other, {{"op", "addLayer"}, {"name", "b"}});
  applyOp(*other, {{"op", "addLayer"}, {"name", "c"}});
  applyOp(*other, {{"op", "addFrame"}});
  other->doc().symmetry = Symmetry{8, 8, {"y"}};
  other->doc().tile = "x";
  const std::string otherFirstFrame = other->doc().frames[0]->id;
  const std::string otherTop = other->doc().layers.back()->id;

  // Without a view the state starts on the first frame and the top layer with nothing selected,
  // and takes symmetry and wrap from the document. The colour, the tool and the selected layers
  // belong to the state and carry over.
  f.s().attachEditor(other, std::nullopt);
  EXPECT_EQ(&f.s().editor(), other.get());
  EXPECT_EQ(f.s().activeFrameId(), otherFirstFrame);
  EXPECT_EQ(f.s().activeLayerId(), otherTop);
  EXPECT_TRUE(f.s().selectionState().selection.empty());
  EXPECT_EQ(f.s().symmetry(), other->doc().symmetry);
  EXPECT_EQ(f.s().tile(), "x");
  EXPECT_EQ(f.s().snapshot()->canvasSize->width, 8);
  EXPECT_EQ(f.s().currentColor(), "#112233");
  EXPECT_EQ(f.s().currentTool(), ToolId::Fill);
  EXPECT_EQ(f.s().selectedLayerIds(), (std::vector<std::string>{"x"}));
  // The other document has its first layer plus "b" and "c", so the count is 3 and the next name
  // is "Layer 4".
  addLayer(f.s().layerActions());
  EXPECT_EQ(other->doc().layers.back()->name, "Layer 4");  // the counter starts at the count

  const DocView view{other->doc().layers[0]->id, other->doc().frames[1]->id, {"1,1", "2,1"}};
  // Going back to the first document makes the next attach a real switch, so the view compared
  // afterwards comes from the argument and not from what was already set.
  f.s().attachEditor(first, firstView);
  f.s().attachEditor(other, view);
  EXPECT_EQ(f.s().captureDocView(), view);
  // Ids the document does not have fall back one by one to its top layer and first frame.
  f.s().attachEditor(first, DocView{"gone", "gone", {}});
  EXPECT_EQ(f.s().activeLayerId(), first->doc().layers.back()->id);
  EXPECT_EQ(f.s().activeFrameId(), first->doc().frames[0]->id);
}

TEST(EditingState, AttachingEndsTheWarpSession) {
  EditingFixture f(sizedArgs(4, 4));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  ASSERT_TRUE(beginTransform(f.s().warpActions(), "puppet"));
  f.s().attachEditor(otherEditor(), std::nullopt);
  EXPECT_FALSE(f.s().transform());
  EXPECT_EQ(f.s().compositePixels(), f.s().snapshot()->compositePixels);
}

TEST(EditingState, TheSoloLayerSurvivesAttachingWhenTheDocumentHasIt) {
  EditingFixture f;
  const std::string top = f.addLayer("top");
  f.s().setSoloLayer(top);
  const std::shared_ptr<Editor> first = f.s().editorHandle();
  // Attaching the same document again keeps the solo layer because its id is found there. The
  // other document has no such layer, so it is dropped.
  f.s().attachEditor(first, f.s().captureDocView());
  EXPECT_EQ(f.s().soloLayerId(), top);
  f.s().attachEditor(otherEditor(), std::nullopt);
  EXPECT_FALSE(f.s().soloLayerId());
}

TEST(EditingState, TheCyclePreviewStaysOnAcrossAttaching) {
  EditingFixture f;
  f.s().toggleCyclePreview();
  f.s().attachEditor(otherEditor(), std::nullopt);
  EXPECT_TRUE(f.s().cyclePreview().on);
}

// ---- the canvas-size watch ----------------------------------------------------------------------------------------

TEST(EditingState, ACanvasSizeChangeClearsTheSelectionAndEndsTheWarp) {
  EditingFixture f(sizedArgs(4, 4));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  f.s().setSelection({"1,1"});
  ASSERT_TRUE(beginTransform(f.s().warpActions(), "freeTransform"));
  f.s().runOp({{"op", "resizeCanvas"}, {"width", 6}, {"height", 4}});
  EXPECT_TRUE(f.s().selectionState().selection.empty());
  EXPECT_FALSE(f.s().transform());

  f.s().setSelection({"0,0"});
  cancelTransform(f.s().warpActions());
  // Undoing the resize changes the size from 6 back to 4, and that must clear the selection just
  // as the resize did.
  f.s().undo();  // back to 4 x 4
  EXPECT_EQ(f.s().snapshot()->canvasSize->width, 4);
  EXPECT_TRUE(f.s().selectionState().selection.empty());

  f.s().setSelection({"0,0"});
  // The size changes from 4 x 4 to 8 x 8 here too, but because another editor came in. Clearing
  // now would throw away the selection the view has just restored.
  f.s().attachEditor(otherEditor(8, 8), DocView{"", "", {"2,2"}});  // another editor: kept
  EXPECT_EQ(f.s().selectionState().selection, (Selection{"2,2"}));
}

// ---- exports -------------------------------------------------------------------------------------------------------

TEST(EditingState, ExportsShowTheActiveVariantWithoutOpacity) {
  EditingFixture f(sizedArgs(2, 1));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.paint(f.layerId(0), f.frameId(0), 0, 0, 1);
  // The half opacity is there to be left out: the exported pixel below still has alpha 255.
  f.s().runOp({{"op", "setLayerOpacity"}, {"layerId", f.layerId(0)}, {"opacity", 0.5}});
  f.s().runOp({{"op", "addVariant"}, {"name", "v"}});
  const std::string variant = f.doc().palette->variants->front().id;
  f.s().runOp({{"op", "setVariantColor"}, {"variantId", variant}, {"index", 1}, {"color", "#00ff00"}});
  setActiveVariant(f.s().paletteActions(), variant);
  // The first pixel is the variant's green and the second is blank.
  EXPECT_EQ(f.s().exportPngPixels(), (Pixels{0, 255, 0, 255, 0, 0, 0, 0}));
  EXPECT_EQ(f.s().exportDoc().palette->colors[1], packRgba(0, 255, 0));
  // The exported document carries the variant's colours as its base palette, so it has to be a
  // separate copy. The edited document keeps its red.
  EXPECT_EQ(f.doc().palette->colors[1], packRgba(255, 0, 0));
  auto gif = f.s().exportGifBytes();
  ASSERT_TRUE(gif);
  EXPECT_EQ(std::string(gif->begin(), gif->begin() + 6), "GIF89a");
  EXPECT_EQ(f.s().serialize()["width"], 2);
}

// ---- views --------------------------------------------------------------------------------------------------------

TEST(EditingState, ViewsHearOfEachChange) {
  EditingFixture f;
  int heard = 0;
  auto connection = f.s().changed().connect([&] { ++heard; });
  // Each of these three calls must tell the views exactly once, however many parts of the state it
  // touches. After the disconnect the count stays at 3.
  f.s().setCurrentColor("#ff0000");
  f.s().setPixelPerfect(true);
  f.addFrame();
  EXPECT_EQ(heard, 3);
  connection.disconnect();
  f.s().swapColors();
  EXPECT_EQ(heard, 3);
}

TEST(EditingState, TheColourCyclePreviewIsShownWhileOn) {
  EditingFixture f(sizedArgs(2, 1));
  f.doc().palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 0, 255)};
  f.paint(f.layerId(0), f.frameId(0), 0, 0, 1);
  f.paint(f.layerId(0), f.frameId(0), 1, 0, 2);
  // The op also rebuilds the snapshot, so the palette and pixels written in place above are picked
  // up here.
  OpResult ramp = f.s().runOp({{"op", "addRamp"}, {"name", "r"}, {"indices", {1, 2}}});
  f.s().runOp({{"op", "setRampCycle"},
               {"rampId", ramp.ids["rampId"]},
               {"cycle", {{"enabled", true}, {"stepMs", 100}}}});
  f.s().toggleCyclePreview();
  ASSERT_TRUE(f.s().cyclePreview().cycleGrid);
  EXPECT_EQ(f.s().compositePixels(), f.s().cyclePreview().cycleGrid);
  const int changes = f.changes;
  // One step of the ramp lasts 100 ms, so this moves the cycle on by exactly one colour.
  f.clock.advance(100);
  EXPECT_GT(f.changes, changes);  // each step tells the views
  // The first byte is red. Index 1 started as red with 255 there and now shows the blue of index
  // 2, which has 0.
  EXPECT_EQ((*f.s().compositePixels())[0], 0);  // index 1 shows the next colour: blue
  f.s().toggleCyclePreview();
  EXPECT_EQ(f.s().compositePixels(), f.s().snapshot()->compositePixels);
}

TEST(WarpSessionView, ReadsTheSessionOfEachKind) {
  EXPECT_EQ(warpSessionView(std::nullopt), WarpSessionView{});
  // One session is reused for all the kinds, so values of an earlier kind stay in its params. The
  // view has to go by the kind and show only the fields that belong to it.
  WarpSession s;
  s.targets = {{"layer-a", {}}, {"layer-b", {}}};
  s.pivot = {2, 3};
  s.tweenId = "tween-1";
  s.params.kind = "freeTransform";
  s.params.corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  WarpSessionView view = warpSessionView(s);
  EXPECT_EQ(view.transformKind, "freeTransform");
  EXPECT_EQ(view.transformCorners, s.params.corners);
  EXPECT_FALSE(view.transformSrcCorners);
  EXPECT_EQ(view.transformPivot, (Point{2, 3}));
  EXPECT_EQ(view.transformTargetCount, 2);
  EXPECT_EQ(view.transformTweenId, "tween-1");
  EXPECT_FALSE(view.transformTweenPending);
  EXPECT_FALSE(view.meshData);

  s.params.kind = "mesh";
  s.params.cols = 2;
  s.params.rows = 1;
  // A mesh of 2 columns and 1 row has 3 x 2 = 6 points, listed row by row.
  s.params.points = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  // A range means the tween is still to be made, which the view reports as pending. The corners
  // from before are still in the params, yet the view no longer shows them.
  s.tweenRange = TweenRange{"frame-a", "frame-b"};
  view = warpSessionView(s);
  EXPECT_FALSE(view.transformCorners);
  EXPECT_TRUE(view.transformTweenPending);
  EXPECT_EQ(view.meshData, (MeshData{2, 1, s.params.points, std::nullopt, std::nullopt}));

  s.params.kind = "bezierMesh";
  // One cell has 4 anchors, 2 horizontal edges and 2 vertical ones. The view fills the same mesh
  // data as for the plain mesh, with anchors and edges added.
  s.params.mesh = BezierMesh{1, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{}, {}}, {{}, {}}, {}, {}};
  view = warpSessionView(s);
  ASSERT_TRUE(view.meshData);
  EXPECT_EQ(view.meshData->anchors.size(), 4u);
  EXPECT_EQ(view.meshData->hEdges->size(), 2u);

  s.params.kind = "puppet";
  // A pin is a pair of points. The mesh set above is still in the params, but the puppet view
  // leaves it out.
  s.params.pins = {{{1, 1}, {2, 2}}};
  view = warpSessionView(s);
  EXPECT_EQ(view.puppetPins, s.params.pins);
  EXPECT_FALSE(view.meshData);
}
