/*
 * Runs the layer actions against a real Editor and checks the document, undo stack, active layer
 * and refresh count they leave. A Fixture owns that state and hands it to LayerActions, so what an
 * action changes shows in the fixture's own fields. Most tests set up layers and pixels, note a
 * snapshot, step count or revision, and then run the action. Live drags go into the fixture's
 * drafts and must leave the document untouched until the release.
 */
#include "editor/state/layers/layer_actions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_snapshot.h"

namespace layer_actions_test {

using namespace dad;

namespace {

// Must stay where it was built: the callbacks in actions capture this, so a copied or moved
// Fixture would call back into the old object. The fields used to build actions are declared above
// it because members are initialised in declaration order.
struct Fixture {
  Editor editor;
  std::string frame;
  std::optional<std::string> active;
  std::vector<std::string> selection;
  int counter = 1;
  std::set<std::string> locked;  // layers whose cels celLocked reports
  std::vector<std::array<int, 4>> resizes;
  int refreshes = 0;
  LayerDrafts drafts;  // what the views are shown over the document
  LayerActions actions{{editor, frame, active, selection, counter,
                        [this](const std::string& layerId, const std::string&) {
                          return locked.count(layerId) > 0;
                        },
                        [this](int w, int h, int ox, int oy) {
                          // Records the request and then really resizes, so a test can check the
                          // arguments and the canvas. The resize adds its own undo step.
                          resizes.push_back({w, h, ox, oy});
                          return applyOp(editor, {{"op", "resizeCanvas"},
                                                  {"width", w},
                                                  {"height", h},
                                                  {"offsetX", ox},
                                                  {"offsetY", oy}})
                              .ok;
                        },
                        [this] { ++refreshes; }, [this](LayerDrafts d) { drafts = std::move(d); }},
                       std::nullopt, std::nullopt};

  // The frame and layer ids exist only once the document does, so they are filled in here. Red is
  // written straight into the palette without an undo step and lands at index 1, the index the
  // tests paint with.
  explicit Fixture(int w = 4, int h = 4) : editor(createDocument(w, h)) {
    frame = editor.doc().frames[0]->id;
    active = layers()[0]->id;
    editor.doc().palette->colors.push_back(packRgba(255, 0, 0));
  }
  const std::vector<LayerP>& layers() { return editor.doc().layers; }
  // Uses applyOp and not the actions, so active stays as it was, but each call adds an undo step.
  // Tests therefore read steps() after their set-up and compare with steps + 1.
  std::string add(const std::string& name, const std::optional<std::string>& parent = std::nullopt,
                  const char* kind = "image") {
    OpJson op = {{"op", "addLayer"}, {"name", name}, {"kind", kind}};
    if (parent) op["parentId"] = *parent;
    return applyOp(editor, op).ids["layerId"].get<std::string>();
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const LayerP& l : layers()) out.push_back(l->name);
    return out;
  }
  // The layer as the views show it, the drafts laid over the document.
  Layer shown(const std::string& id) {
    // Without drafts to lay over it, the plain document is read. The layer is returned by value
    // because a drafted document lives only until this function returns.
    auto drafted = withDrafts(editor.doc(), {{}, drafts});
    return *findLayer(drafted ? *drafted : editor.doc(), id);
  }
  // Writes through this reference go straight into the pixels without an undo step, so they must
  // come before any snapshot that an undo is compared with.
  Pixels& cel(const std::string& layerId) { return *ensureCel(editor.doc(), layerId, frame)->pixels; }
  std::size_t steps() { return editor.undoStack().size(); }
};

// An RGBA picture whose pixel i has the colour colors[i % colors.size()].
std::vector<std::uint8_t> picture(int w, int h, const std::vector<Color>& colors) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < w * h; ++i) {
    Color c = colors[static_cast<std::size_t>(i) % colors.size()];
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(c >> shift));
  }
  return out;
}

std::vector<Color> distinctColors(int n, int seed = 0) {
  std::vector<Color> out;
  // Blue is shared only by the pair 2k and 2k + 1, whose greens differ by 13, so all colours are
  // distinct: i = 0 and 1 both have blue 1, with greens 0 and 13. This holds up to n = 510, where
  // blue reaches 255.
  for (int i = 0; i < n; ++i) out.push_back(packRgba((i * 7 + seed) % 256, (i * 13) % 256, i / 2 + 1));
  return out;
}

}  // namespace

// The active layer sits inside G at index 2, yet the new one gets no parent. It goes in at index 3
// and, as the fourth layer, is named Layer 4.
TEST(LayerActions, ANewLayerGoesDirectlyAboveTheActiveLayerAtTopLevel) {
  Fixture f;
  std::string group = f.add("G", std::nullopt, "group");
  std::string child = f.add("child", group);
  f.active = child;
  auto steps = f.steps();
  addLayer(f.actions);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Layer 1", "G", "child", "Layer 4"}));
  const Layer& made = *f.layers()[3];
  EXPECT_FALSE(made.parentId);
  EXPECT_EQ(f.active, made.id);
  ASSERT_EQ(f.steps(), steps + 1);
  EXPECT_EQ(f.editor.undoStack().back().name, "addLayer");
  f.editor.undo();
  EXPECT_EQ(f.layers().size(), 3u);
}

// Cell 0 is painted but not selected, so it has to stay in the source. Cell 5 keeps its number in
// the new layer, and one undo must bring back the pixel and remove the layer together.
TEST(LayerActions, NewLayerViaCutMovesTheSelectedPixels) {
  Fixture f;
  std::string source = *f.active;
  f.cel(source)[0] = 1;
  f.cel(source)[5] = 1;
  f.selection = {"1,1", "2,2"};  // (1,1) is index 5; (2,2) is transparent
  auto before = test::snapshotOf(f.editor.doc());
  layerFromSelection(f.actions, ViaMode::Cut);
  ASSERT_EQ(f.layers().size(), 2u);
  EXPECT_EQ(f.editor.undoStack().back().name, "layerViaCut");
  EXPECT_EQ(f.cel(source)[5], 0);
  EXPECT_EQ(f.cel(source)[0], 1);
  EXPECT_EQ(f.cel(f.layers()[1]->id)[5], 1);
  EXPECT_EQ(f.active, f.layers()[1]->id);
  f.editor.undo();
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
}

TEST(LayerActions, NewLayerViaCutOfNothingDoesNothingAndFromALockedCelCopies) {
  Fixture f;
  std::string source = *f.active;
  f.cel(source)[5] = 1;
  f.selection = {"0,0", "3,3"};
  layerFromSelection(f.actions, ViaMode::Cut);
  EXPECT_EQ(f.layers().size(), 1u);
  EXPECT_TRUE(f.editor.undoStack().empty());

  f.selection = {"1,1"};
  // A locked source can't be cleared, so the cut turns into a copy: the pixel stays in cell 5 and
  // the step is called addLayer, not layerViaCut.
  f.locked.insert(source);
  layerFromSelection(f.actions, ViaMode::Cut);
  ASSERT_EQ(f.layers().size(), 2u);
  EXPECT_EQ(f.editor.undoStack().back().name, "addLayer");
  EXPECT_EQ(f.cel(source)[5], 1);
  EXPECT_EQ(f.layers()[1]->name, "Layer 2");
}

// The offset is floor((canvas - 3) / 2). On a canvas of 4 it is 0, so (2,2) stays at cell 10. On a
// canvas of 2 it is floor(-0.5) = -1, so (2,2) lands on (1,1), cell 3. Truncating toward zero
// would give 0 and push that corner off the canvas.
TEST(LayerActions, AnImportedPictureIsCentredWithTheFloorOfHalfTheDifference) {
  struct Case {
    int canvas;
    std::vector<int> landed;  // canvas cells holding the picture's colour 1
  };
  // The picture's pixel (x, y) has colour 1 only at (2, 2), its lower-right corner.
  const Case cases[] = {{4, {2 * 4 + 2}}, {2, {1 * 2 + 1}}};
  for (const Case& c : cases) {
    Fixture f(c.canvas, c.canvas);
    std::vector<Color> pix(9, packRgba(0, 0, 255));
    pix[8] = packRgba(0, 255, 0);
    std::vector<std::uint8_t> rgba;
    for (Color col : pix)
      for (int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<std::uint8_t>(col >> shift));
    auto result = importImageAsLayer(f.actions, rgba, 3, 3, "pic", false);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_TRUE(f.resizes.empty());
    const Pixels& px = f.cel(f.layers().back()->id);
    int green = paletteIndexOf(*f.editor.doc().palette, packRgba(0, 255, 0));
    for (int cell : c.landed) EXPECT_EQ(px[static_cast<std::size_t>(cell)], green) << c.canvas;
    EXPECT_EQ(f.layers().back()->name, "pic");
    EXPECT_EQ(f.editor.undoStack().back().name, "importImage");
  }
}

// Each side becomes the larger of the two sizes, max(2, 3) = 3 wide and max(2, 1) = 2 high, so a
// lower picture doesn't shrink the canvas.
TEST(LayerActions, ImportGrowsTheCanvasFirstWhenAsked) {
  Fixture f(2, 2);
  auto result = importImageAsLayer(f.actions, picture(3, 1, {packRgba(9, 9, 9)}), 3, 1, "wide", true);
  ASSERT_TRUE(result);
  ASSERT_EQ(f.resizes.size(), 1u);
  EXPECT_EQ(f.resizes[0], (std::array<int, 4>{3, 2, 0, 0}));
  EXPECT_EQ(f.editor.doc().width, 3);
  EXPECT_EQ(f.steps(), 2u);  // the resize and the import
}

TEST(LayerActions, ImportReducesItsColoursToTheFreeSlots) {
  Fixture f;
  auto& colors = f.editor.doc().palette->colors;
  while (colors.size() < 100) colors.push_back(packRgba(1, 2, static_cast<int>(colors.size())));
  auto result = importImageAsLayer(f.actions, picture(20, 15, distinctColors(300)), 20, 15, "many", false);
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result);
  // A palette of 100 leaves 256 - 100 = 156 free slots. All 300 colours count, though only 4 * 4 =
  // 16 pixels fit on the canvas. The lower limit of 100 catches a reduction that wastes free
  // slots.
  EXPECT_EQ((*result)->from, 300);
  EXPECT_LE((*result)->to, 156);
  EXPECT_GT((*result)->to, 100);
  EXPECT_LE(colors.size(), 256u);
}

// Only 10 of the 100 image colours are new and would fit into the 256 - 200 = 56 free slots, but
// the picture is reduced all the same. Its whole colour count is held against the free slots,
// whatever the palette already has.
TEST(LayerActions, ImportCountsColoursThePaletteHasAlready) {
  Fixture f;
  auto& colors = f.editor.doc().palette->colors;
  std::vector<Color> image = distinctColors(100, 3);
  for (int i = 0; i < 90; ++i) colors.push_back(image[static_cast<std::size_t>(i)]);
  while (colors.size() < 200) colors.push_back(packRgba(250, 250, static_cast<int>(colors.size())));
  auto result = importImageAsLayer(f.actions, picture(10, 10, image), 10, 10, "some", false);
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->from, 100);
  EXPECT_LE((*result)->to, 56);
}

// The filler loop starts at size 2 and so also adds (3, 3, 3), the picture's only colour. The
// import still fails, because no slot is free.
TEST(LayerActions, ImportIntoAFullPaletteFailsAndAddsNothing) {
  Fixture f;
  auto& colors = f.editor.doc().palette->colors;
  while (colors.size() < 256) colors.push_back(packRgba(3, 3, static_cast<int>(colors.size())));
  auto before = test::snapshotOf(f.editor.doc());
  auto result = importImageAsLayer(f.actions, picture(1, 1, {packRgba(3, 3, 3)}), 1, 1, "x", false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "paletteFull");
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
}

TEST(LayerActions, AHalfTransparentPixelGetsAnEntryWithItsOwnAlpha) {
  Fixture f;
  auto result = importImageAsLayer(f.actions, picture(1, 1, {packRgba(10, 20, 30, 128)}), 1, 1, "glass", false);
  ASSERT_TRUE(result);
  EXPECT_EQ(f.editor.doc().palette->colors.back(), packRgba(10, 20, 30, 128));
  f.editor.undo();
  EXPECT_EQ(f.editor.doc().palette->colors.size(), 2u);
}

// G is at index 1, child at 2 and top at 3. With the first two gone, top stands at index 1 and
// becomes active. The child's cel goes and comes back in the same step.
TEST(LayerActions, DeletingAGroupTakesItsChildrenInOneStep) {
  Fixture f;
  std::string group = f.add("G", std::nullopt, "group");
  std::string child = f.add("child", group);
  f.add("top");
  f.cel(child)[0] = 1;
  auto before = test::snapshotOf(f.editor.doc());
  f.active = group;
  auto steps = f.steps();
  deleteLayer(f.actions, group);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Layer 1", "top"}));
  EXPECT_FALSE(getCel(f.editor.doc(), child, f.frame));
  EXPECT_EQ(f.active, f.layers()[1]->id);  // now at the group's former index
  ASSERT_EQ(f.steps(), steps + 1);
  EXPECT_EQ(f.editor.undoStack().back().name, "deleteLayer");
  f.editor.undo();
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);

  Fixture one;
  deleteLayer(one.actions, *one.active);
  EXPECT_EQ(one.layers().size(), 1u);
}

// The moved block follows the order of the id list, D, B, A, and not the stacking order A, B, D.
TEST(LayerActions, SeveralSelectedLayersMoveTogetherInSelectionOrder) {
  Fixture f;  // Layer 1
  std::string a = f.add("A"), b = f.add("B"), c = f.add("C"), d = f.add("D");
  auto before = test::snapshotOf(f.editor.doc());
  auto steps = f.steps();
  // Drag B to the bottom with D and A selected around it.
  moveLayerTo(f.actions, b, 0, std::nullopt, {d, b, a});
  EXPECT_EQ(f.names(), (std::vector<std::string>{"D", "B", "A", "Layer 1", "C"}));
  ASSERT_EQ(f.steps(), steps + 1);
  EXPECT_EQ(f.editor.undoStack().back().name, "moveLayers");
  f.editor.undo();
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
}

// The target lies inside the selected G, so G would end up inside itself. The whole move is
// refused: other isn't moved alone either.
TEST(LayerActions, MovingSelectedLayersIntoOneOfThemDoesNothing) {
  Fixture f;
  std::string group = f.add("G", std::nullopt, "group");
  std::string inner = f.add("inner", group);
  std::string other = f.add("other");
  auto steps = f.steps();
  moveLayerTo(f.actions, other, 0, inner, {other, group});
  moveLayerTo(f.actions, other, 0, std::nullopt, {group, inner});  // the dragged is not selected
  EXPECT_EQ(f.steps(), steps);
}

TEST(LayerActions, CopyingLayersPlacesTheCopiesTogetherOrRollsBack) {
  Fixture f;
  std::string a = f.add("A"), b = f.add("B");
  auto steps = f.steps();
  ASSERT_TRUE(copyLayerTo(f.actions, b, 0, std::nullopt, {a, b}));
  ASSERT_EQ(f.layers().size(), 5u);
  EXPECT_EQ(f.names()[2], "Layer 1");
  EXPECT_EQ(f.steps(), steps + 1);
  EXPECT_EQ(f.editor.undoStack().back().name, "copyLayerTo");

  auto before = test::snapshotOf(f.editor.doc());
  // One unknown id fails the whole call, so the copy of the valid b may not remain.
  auto failed = copyLayerTo(f.actions, b, 0, std::nullopt, {"layer-missing", b});
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("layer-missing"), std::string::npos);
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  // The dragged layer must be in the list itself, and this is reported ahead of the unknown
  // layer-x.
  EXPECT_EQ(copyLayerTo(f.actions, b, 0, std::nullopt, {a, "layer-x"}).error(), "unknown layer: " + b);
}

// 0.05 is raised to the minimum of 0.1. The second call arrives at the stored 0.1 again, so the
// revision must not move. Names keep their spaces, and these edits add no undo step.
TEST(LayerActions, OpacityIsClampedAndStoredInPlaceOnlyWhenItChanges) {
  Fixture f;
  std::string id = *f.active;
  auto revision = f.editor.revision();
  setLayerOpacity(f.actions, id, 0.05);
  EXPECT_DOUBLE_EQ(f.layers()[0]->opacity, 0.1);
  EXPECT_GT(f.editor.revision(), revision);
  revision = f.editor.revision();
  setLayerOpacity(f.actions, id, 0.05);
  EXPECT_EQ(f.editor.revision(), revision);
  toggleLayerVisibility(f.actions, id);
  toggleLayerLocked(f.actions, id);
  renameLayer(f.actions, id, "  spaced ");
  EXPECT_FALSE(f.layers()[0]->visible);
  EXPECT_TRUE(f.layers()[0]->locked);
  EXPECT_EQ(f.layers()[0]->name, "  spaced ");
  EXPECT_TRUE(f.editor.undoStack().empty());

  std::string group = f.add("G", std::nullopt, "group");
  toggleLayerAlphaLocked(f.actions, group);
  EXPECT_FALSE(f.layers().back()->alphaLocked);
}

// The actions work on a Transaction here in place of the Editor. Their changes show in the
// document at once, and dropping the transaction has to take all five back.
TEST(LayerActions, FlagsOpacityAndNamesAreTheOpsDirectChangesThatAFailedTransactionTakesBack) {
  Fixture f;
  std::string id = *f.active;
  const auto before = test::snapshotOf(f.editor.doc());
  {
    Transaction tx(f.editor);
    int refreshes = 0;
    // The lock, resize and draft callbacks are null, so these five calls must work without them.
    LayerActions inTx{{tx, f.frame, f.active, f.selection, f.counter, nullptr, nullptr,
                       [&refreshes] { ++refreshes; }, nullptr},
                      std::nullopt, std::nullopt};
    toggleLayerVisibility(inTx, id);
    toggleLayerLocked(inTx, id);
    toggleLayerAlphaLocked(inTx, id);
    setLayerOpacity(inTx, id, 0.5);
    renameLayer(inTx, id, "inside");
    EXPECT_EQ(refreshes, 5);
    const Layer& layer = *findLayer(f.editor.doc(), id);
    EXPECT_FALSE(layer.visible);
    EXPECT_TRUE(layer.locked);
    EXPECT_TRUE(layer.alphaLocked);
    EXPECT_DOUBLE_EQ(layer.opacity, 0.5);
    EXPECT_EQ(layer.name, "inside");
    EXPECT_EQ(tx.steps(), 0u);  // direct: nothing for the history
  }  // dropped without a commit
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  EXPECT_TRUE(f.editor.undoStack().empty());
}

// A NaN opacity is refused like an unknown id and not clamped. With nothing changed, the views get
// no refresh.
TEST(LayerActions, ARefusedFlagOrNameChangeLeavesTheDocumentAndRefreshesNothing) {
  Fixture f;
  const auto before = test::snapshotOf(f.editor.doc());
  const auto revision = f.editor.revision();
  toggleLayerVisibility(f.actions, "layer-missing");
  toggleLayerLocked(f.actions, "layer-missing");
  setLayerOpacity(f.actions, "layer-missing", 0.5);
  setLayerOpacity(f.actions, *f.active, std::nan(""));
  renameLayer(f.actions, "layer-missing", "x");
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  EXPECT_EQ(f.editor.revision(), revision);
  EXPECT_EQ(f.refreshes, 0);
}

// While the last argument is true, changes go into a draft. Each patch is laid over the draft so
// far, so setting the shape keeps width 2. The release writes the document once, and undo goes
// back to no outline, not to a stage of the drag.
TEST(LayerActions, ALiveOutlineDragIsOneUndoStep) {
  Fixture f;
  std::string id = *f.active;
  const auto revision = f.editor.revision();
  setLayerOutline(f.actions, id, {{"width", 2}}, true);
  ASSERT_TRUE(f.shown(id).outline);
  EXPECT_EQ(f.shown(id).outline->width, 2);
  setLayerOutline(f.actions, id, {{"color", 99}}, true);  // no slot 99: ignored
  EXPECT_EQ(f.shown(id).outline->color, 1);
  setLayerOutline(f.actions, id, {{"shape", "circle"}}, true);  // over the drag's draft
  EXPECT_EQ(f.shown(id).outline->width, 2);
  setLayerOutline(f.actions, id, {{"width", 3}}, true);
  EXPECT_TRUE(f.editor.undoStack().empty());
  EXPECT_FALSE(f.layers()[0]->outline);  // the document never holds the draft
  EXPECT_EQ(f.editor.revision(), revision);

  setLayerOutline(f.actions, id, {{"width", 3}}, false);
  EXPECT_TRUE(f.drafts.empty());
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.layers()[0]->outline->width, 3);
  f.editor.undo();
  EXPECT_FALSE(f.layers()[0]->outline);
}

// If a drag wrote into the record that the addLayer step keeps, redo would bring the layer back
// with width 4 and opacity 0.3 and not as it was created.
TEST(LayerActions, ALiveDragLeavesTheRecordsTheHistoryKeepsAsTheyWere) {
  Fixture f;
  addLayer(f.actions);  // its step keeps the new layer's record
  const std::string id = *f.active;
  setLayerOutline(f.actions, id, {{"width", 4}}, true);
  setLayerOpacity(f.actions, id, 0.3, true);
  f.editor.undo();
  f.editor.redo();
  const Layer& back = *findLayer(f.editor.doc(), id);
  EXPECT_FALSE(back.outline);
  EXPECT_DOUBLE_EQ(back.opacity, 1.0);
}

// A failed release still ends the drag, so one refresh is due although the document hasn't
// changed.
TEST(LayerActions, AFailedReleaseDropsTheDraftOutlineAndRefreshes) {
  Fixture f;
  std::string id = *f.active;
  setLayerOutline(f.actions, id, {{"width", 2}}, true);
  const auto before = test::snapshotOf(f.editor.doc());
  const int refreshes = f.refreshes;
  setLayerOutline(f.actions, id, {{"color", 99}}, false);  // no slot 99: the op fails
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  EXPECT_TRUE(f.editor.undoStack().empty());
  EXPECT_TRUE(f.drafts.empty());  // views must not keep the dragged outline
  EXPECT_EQ(f.refreshes, refreshes + 1);
}

// Drafts are clamped too, so the last value, 0.02, shows as 0.1 while the document keeps 1.0.
TEST(LayerActions, ALiveOpacityDragShowsADraftAndCommitsOnceOnRelease) {
  Fixture f;
  std::string id = *f.active;
  const auto revision = f.editor.revision();
  for (double v : {0.9, 0.6, 0.02}) setLayerOpacity(f.actions, id, v, true);
  EXPECT_DOUBLE_EQ(f.shown(id).opacity, 0.1);
  EXPECT_DOUBLE_EQ(f.layers()[0]->opacity, 1.0);
  EXPECT_EQ(f.editor.revision(), revision);

  setLayerOpacity(f.actions, id, 0.4, false);
  EXPECT_TRUE(f.drafts.empty());
  EXPECT_DOUBLE_EQ(f.layers()[0]->opacity, 0.4);
  EXPECT_TRUE(f.editor.undoStack().empty());  // the op's change is direct

  // Released where it started: the draft goes and the document is left as it was.
  setLayerOpacity(f.actions, id, 0.7, true);
  const auto at = f.editor.revision();
  // The draft shows 0.7 and the document holds 0.4, so a release at 0.4 stores nothing. The
  // refresh is still needed, or the views would go on showing 0.7.
  const int refreshes = f.refreshes;
  setLayerOpacity(f.actions, id, 0.4, false);
  EXPECT_TRUE(f.drafts.empty());
  EXPECT_EQ(f.editor.revision(), at);
  EXPECT_EQ(f.refreshes, refreshes + 1);
}

TEST(LayerActions, OpBackedActionsMakeWhatTheyCreateActive) {
  Fixture f;
  std::string a = f.add("A");
  duplicateLayer(f.actions, a);
  EXPECT_EQ(f.layers().size(), 3u);
  EXPECT_NE(f.active, a);
  std::string copy = *f.active;
  groupLayers(f.actions, {a, copy});
  EXPECT_EQ(findLayer(f.editor.doc(), *f.active)->kind, LayerKind::Group);
  int refreshes = f.refreshes;
  groupLayers(f.actions, {});
  toggleLayerClipped(f.actions, "layer-missing");
  EXPECT_EQ(f.refreshes, refreshes);
}

// The frame has its own order B, Layer 1, A, so moves edit that and leave the layer list alone.
// The index counts the places left once the moved layer is out: among Layer 1 and A, index 1 puts
// B between them.
TEST(LayerActions, MovesFollowTheShownFramesOwnLayerOrder) {
  Fixture f;
  std::string a = f.add("A"), b = f.add("B");
  std::string base = f.layers()[0]->id;
  ASSERT_TRUE(applyOp(f.editor, {{"op", "setFrameLayerOrder"},
                                 {"frameId", f.frame},
                                 {"order", {b, base, a}}})
                  .ok);
  auto steps = f.steps();
  moveLayerTo(f.actions, b, 1, std::nullopt, {});
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Layer 1", "A", "B"}));  // base order kept
  ASSERT_TRUE(f.editor.doc().frames[0]->layerOrder);
  EXPECT_EQ(*f.editor.doc().frames[0]->layerOrder, (std::vector<std::string>{base, b, a}));
  EXPECT_EQ(f.steps(), steps + 1);

  moveLayerTo(f.actions, a, 0, std::nullopt, {a, b});
  ASSERT_TRUE(f.editor.doc().frames[0]->layerOrder);
  EXPECT_EQ(*f.editor.doc().frames[0]->layerOrder, (std::vector<std::string>{a, b, base}));
  EXPECT_EQ(f.editor.undoStack().back().name, "moveLayers");
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Layer 1", "A", "B"}));
}

// The dragged B sets the target, index 0 in G, and A comes along from the top level. List order
// puts A at 0 and B at 1, so inner moves up to 2.
TEST(LayerActions, SelectedLayersFromElsewhereFollowTheDraggedOneIntoAGroup) {
  Fixture f;
  std::string group = f.add("G", std::nullopt, "group");
  std::string inner = f.add("inner", group);
  std::string a = f.add("A"), b = f.add("B");
  f.add("C");
  moveLayerTo(f.actions, b, 0, group, {a, b});
  // A sits directly below B, both now children of G, under the old child.
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Layer 1", "G", "A", "B", "inner", "C"}));
  EXPECT_EQ(findLayer(f.editor.doc(), a)->parentId, group);
  EXPECT_EQ(findLayer(f.editor.doc(), b)->parentId, group);
  EXPECT_EQ(findLayer(f.editor.doc(), inner)->parentId, group);
  EXPECT_EQ(f.editor.undoStack().back().name, "moveLayers");
}

}  // namespace layer_actions_test
