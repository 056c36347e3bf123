/*
 * Exercises slices and saved selections on a 4 x 3 document: naming, selecting, editing and
 * deleting slices, storing a selection as a mask and loading it back, and rendering slices and
 * colour variants to RGBA. The fixture links SliceActions to its editor, frame and selection, with
 * a setter that replaces the selection and a callback that counts refreshes. Pixel colours depend
 * on the column, so an exported red value tells which source column it came from.
 */
#include "editor/state/selection/slice_actions.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"

namespace slice_actions_test {

using namespace dad;

namespace {

// A 4 x 3 canvas; pixel (x, y) holds index 1 + x, the palette red levels 10 * index.
struct Fixture {
  Editor editor{createDocument(4, 3)};
  std::string frame;
  std::vector<std::string> selection;
  int refreshes = 0;
  SliceActions actions{
      {editor, frame, selection,
       [this](std::vector<std::string> next) { selection = std::move(next); },
       [this] { ++refreshes; }},
      std::nullopt};

  Fixture() {
    Document& doc = editor.doc();
    frame = doc.frames[0]->id;
    // Adds reds 10, 20, 30 and 40 as indices 1 to 4. Column x holds index 1 + x, so x = 2 shows
    // red 30.
    for (int i = 1; i <= 4; ++i) doc.palette->colors.push_back(packRgba(10 * i, 0, 0));
    auto& px = *getCel(doc, doc.layers[0]->id, frame)->pixels;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) px[static_cast<std::size_t>(y * 4 + x)] = static_cast<std::uint8_t>(1 + x);
  }
  // Puts a slice straight into the document, bypassing addSlice: the name is taken as it is,
  // nothing becomes selected and no refresh is counted. The closing true marks it for export.
  void slice(const std::string& name, int x, int y, int w, int h) {
    editor.doc().slices.push_back({newId("slice"), name, x, y, w, h, true});
  }
};

}  // namespace

// With slice-1 and slice-3 present the new name is slice-4, so the gap at 2 is not filled. An
// update to width 0 is refused, and deleting the selected slice also clears selectedSliceId, so no
// stale id remains.
TEST(SliceActions, NewSlicesTakeTheFirstFreeNameAndBecomeSelected) {
  Fixture f;
  f.slice("slice-1", 0, 0, 1, 1);
  f.slice("slice-3", 0, 0, 1, 1);
  auto id = addSlice(f.actions, {1, 1, 2, 2});
  ASSERT_TRUE(id);
  EXPECT_EQ(f.editor.doc().slices.back().name, "slice-4");
  EXPECT_EQ(f.actions.selectedSliceId, id);
  EXPECT_EQ(f.refreshes, 1);
  EXPECT_TRUE(updateSlice(f.actions, *id, {{"w", 3}}));
  EXPECT_EQ(f.editor.doc().slices.back().w, 3);
  EXPECT_FALSE(updateSlice(f.actions, *id, {{"w", 0}}));
  deleteSlice(f.actions, *id);
  EXPECT_FALSE(f.actions.selectedSliceId);
}

TEST(SliceActions, SelectionBoundsAreUnclippedAndMakeASlice) {
  Fixture f;
  EXPECT_FALSE(selectionBounds(f.actions));
  EXPECT_FALSE(addSliceFromSelection(f.actions));
  // The box runs from the smallest to the largest x and y, both included: 5 - 2 + 1 = 4 wide and 3
  // - 1 + 1 = 3 high. It keeps x = 5 and y = 3 although the canvas ends at 3 and 2.
  f.selection = {"2,3", "5,1"};
  EXPECT_EQ(selectionBounds(f.actions), (SliceRect{2, 1, 4, 3}));
  ASSERT_TRUE(addSliceFromSelection(f.actions));
  const Slice& made = f.editor.doc().slices.back();
  EXPECT_EQ((SliceRect{made.x, made.y, made.w, made.h}), (SliceRect{2, 1, 4, 3}));
}

TEST(SliceActions, SavedSelectionsRoundTripUnderEachMode) {
  Fixture f;
  EXPECT_FALSE(saveSelection(f.actions, "empty"));
  // A selection with no cell on the canvas would give an empty mask, so nothing is stored.
  f.selection = {"9,9"};
  EXPECT_FALSE(saveSelection(f.actions, "off canvas"));
  EXPECT_TRUE(f.editor.doc().selections.empty());

  f.selection = {"1,0", "2,1"};
  // A blank name counts as none and gets the generated one.
  auto id = saveSelection(f.actions, std::string("   "));
  ASSERT_TRUE(id);
  EXPECT_EQ(f.editor.doc().selections.back().name, "selection-1");

  struct Case {
    std::vector<std::string> current;
    const char* mode;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"3,2"}, "new", {"1,0", "2,1"}},
      {{"3,2"}, "add", {"3,2", "1,0", "2,1"}},
      {{"1,0", "3,2"}, "subtract", {"3,2"}},
      {{"1,0"}, "subtract", {}},
      {{"3,2", "2,1"}, "intersect", {"2,1"}},
  };
  // The same saved mask, (1,0) and (2,1), is loaded in each case, and the selection is reset first
  // because a load replaces it. Unlike an empty made set, a subtraction that leaves nothing does
  // clear the selection.
  for (const Case& c : cases) {
    f.selection = c.current;
    loadSelection(f.actions, *id, c.mode);
    EXPECT_EQ(f.selection, c.expected) << c.mode;
  }
}

TEST(SliceActions, LoadingASelectionSavedAtAnotherSizeDoesNothing) {
  Fixture f;
  f.selection = {"0,0"};
  auto id = saveSelection(f.actions, std::string(" keep "));
  ASSERT_TRUE(id);
  EXPECT_EQ(f.editor.doc().selections.back().name, "keep");
  // A mask from before the canvas grew (the resize op itself carries masks along).
  f.editor.doc().selections.back().mask.resize(15, 1);
  // The canvas has 4 x 3 = 12 pixels and the mask now 15 entries, so its cells can no longer be
  // placed. The load leaves the selection as it was, as it does for an unknown id.
  f.selection = {"3,2"};
  loadSelection(f.actions, *id);
  EXPECT_EQ(f.selection, (std::vector<std::string>{"3,2"}));
  loadSelection(f.actions, "sel-unknown");
  EXPECT_EQ(f.selection, (std::vector<std::string>{"3,2"}));
}

TEST(SliceActions, ASliceOffTheCanvasHasNothingToExport) {
  Fixture f;
  f.slice("away", 10, 10, 2, 2);
  EXPECT_FALSE(exportOneSlicePixels(f.actions, f.editor.doc().slices.back().id));
  EXPECT_FALSE(exportOneSlicePixels(f.actions, "slice-unknown"));
}

TEST(SliceActions, OneSliceIsClippedAndEnlargedByNearestNeighbour) {
  Fixture f;
  f.slice("edge", 2, 1, 5, 5);  // clipped to 2 x 2 at (2, 1)
  // Exporting one slice by id ignores the export flag.
  f.editor.doc().slices.back().exported = false;
  auto item = exportOneSlicePixels(f.actions, f.editor.doc().slices.back().id, 2);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->filename, "edge.png");
  EXPECT_EQ(item->width, 4);
  EXPECT_EQ(item->height, 4);
  // Four bytes per pixel and an image 4 wide, so (1,3) starts at byte (3 * 4 + 1) * 4 = 52. At
  // scale 2, output columns 0 and 1 both come from x = 2, and column 2 from x = 3 with red 40.
  auto red = [&](int i, int j) { return item->rgba[static_cast<std::size_t>((j * 4 + i) * 4)]; };
  EXPECT_EQ(red(0, 0), 30);  // x 2 holds index 3
  EXPECT_EQ(red(1, 3), 30);
  EXPECT_EQ(red(2, 0), 40);
}

TEST(SliceActions, VariantExportRendersTheBaseAndEachVariant) {
  Fixture f;
  OpResult made = applyOp(f.editor, {{"op", "addVariant"}, {"name", "blue"}});
  std::string id = made.ids["variantId"].get<std::string>();
  // The variant recolours index 1, which fills column 0. The first pixel of the base therefore
  // stays red 10, while in the variant it turns pure blue.
  applyOp(f.editor, {{"op", "setVariantColor"}, {"variantId", id}, {"index", 1}, {"color", "#0000ff"}});
  VariantPixels out = exportVariantPixels(f.actions, "hero");
  ASSERT_EQ(out.files.size(), 2u);
  EXPECT_EQ(out.files[0].rgba[0], 10);
  EXPECT_EQ(out.files[1].rgba[2], 255);
  EXPECT_EQ(out.files[1].rgba[0], 0);
  EXPECT_NE(out.files[0].filename, out.files[1].filename);
}

}  // namespace slice_actions_test
