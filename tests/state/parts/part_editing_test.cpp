// Editing inside a part: the editing state shows the part as the document, its changes
// land in the part and on the document's one history, and leaving shows the document.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/tools/pen_stroke.h"
#include "tests/state/editing_state_fixture.h"
#include "tests/support/document_builder.h"

namespace part_editing_test {

using namespace dad;
using namespace dad::test;

namespace {

// 4x4 over F1 and F2 with its own layer L1 and P placing the 2x2 part clip-O (frames
// OF1 and OF2, layer OL) at (1, 1).
Document partDocument() {
  // Root and part differ in size, ids and frames, so a width or an active id tells which of the
  // two is shown.
  Document doc = test::emptyDocument(4, 4);
  doc.palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 0, 255)};
  test::addFrames(doc, {"F1", "F2"});
  test::addLayer(doc, "L1", "Back");
  test::addLayer(doc, "P", "Outer", LayerKind::Clip)->placement =
      Placement{"clip-O", "F1", "F2", 0, std::nullopt, 1, 1, std::nullopt, "linear"};
  Clip& part = *test::addClip(doc, "clip-O", "Outer", 2, 2);
  test::addFrames(part, {"OF1", "OF2"});
  test::addLayer(part, "OL", "Outer art");
  return doc;
}

// Holds the root editor beside the editing state, so a test can read the whole document and its
// history while the state shows only the part.
struct PartEditing : ::testing::Test {
  EditingFixture f;
  std::shared_ptr<Editor> root = std::make_shared<Editor>(partDocument());

  PartEditing() { f.s().attachEditor(root, std::nullopt); }

  // Reads through the root document, not the shown one, which proves that an edit landed in the
  // stored part.
  std::uint8_t partPixel(const std::string& frame, int x, int y) {
    const auto* cel = findClip(root->doc(), "clip-O")->cels.find(celKey("OL", frame));
    // A missing cel reads as empty, so the check after an undo holds whether or not the undo
    // leaves a cel behind.
    if (!cel) return 0;
    // Pixels lie row by row and the part is 2 wide, so (1, 0) is element 1.
    return (*(*cel)->pixels)[static_cast<std::size_t>(y * 2 + x)];
  }
};

TEST_F(PartEditing, ThePartIsShownAsTheDocumentAtTheViewGiven) {
  ASSERT_TRUE(f.s().showPart("clip-O", DocView{"OL", "OF2", {}}));
  EXPECT_EQ(f.s().shownPart(), "clip-O");
  EXPECT_EQ(f.s().activeLayerId(), "OL");
  EXPECT_EQ(f.s().activeFrameId(), "OF2");
  EXPECT_EQ(f.doc().width, 2);
  ASSERT_EQ(f.s().snapshot()->layers.size(), 1u);
  EXPECT_EQ(f.s().snapshot()->layers[0].id, "OL");
  // Showing a part does not replace the root editor; it stays the owner of document and history.
  EXPECT_EQ(&f.s().rootEditor(), root.get());

  // No part id means going back to the document, here with the layer and frame to select there.
  ASSERT_TRUE(f.s().showPart(std::nullopt, DocView{"P", "F1", {}}));
  EXPECT_EQ(f.s().shownPart(), std::nullopt);
  EXPECT_EQ(f.doc().width, 4);
  EXPECT_EQ(f.s().activeLayerId(), "P");
  EXPECT_EQ(f.s().snapshot()->layers.size(), 2u);
}

TEST_F(PartEditing, AnUnknownPartChangesNothing) {
  // The call returns false and the shown document keeps its width of 4.
  EXPECT_FALSE(f.s().showPart("clip-X", std::nullopt));
  EXPECT_EQ(f.s().shownPart(), std::nullopt);
  EXPECT_EQ(f.doc().width, 4);
}

TEST_F(PartEditing, OpsAndStrokesChangeThePartOnTheDocumentsHistory) {
  ASSERT_TRUE(f.s().showPart("clip-O", DocView{"OL", "OF1", {}}));
  // This red is palette slot 1, which is why the drawn pixel is expected to read 1.
  f.s().setCurrentColor("#ff0000");
  PenStrokes& pen = f.s().penStrokes();
  startStroke(pen);
  setPixel(pen, 1, 0);
  endStroke(pen);
  EXPECT_EQ(partPixel("OF1", 1, 0), 1);
  // The stroke was drawn in the part, yet it is one entry on the root's stack; the shown state
  // must report that same history as undoable.
  EXPECT_EQ(root->undoStack().size(), 1u);
  EXPECT_TRUE(f.s().snapshot()->canUndo);

  // The op names no part: it goes to whatever is shown. The part grows from one layer to two,
  // while the root keeps L1 and P.
  const OpResult added = f.s().runOp({{"op", "addLayer"}, {"name", "More"}});
  ASSERT_TRUE(added.ok) << added.error;
  EXPECT_EQ(findClip(root->doc(), "clip-O")->layers.size(), 2u);
  EXPECT_EQ(root->doc().layers.size(), 2u) << "the document's own layers stay";
  EXPECT_EQ(f.s().snapshot()->layers.size(), 2u);

  // Undo runs back through both kinds of edit in order, first the added layer, then the stroke.
  // The snapshot must follow each time, as it shows the part and not the root that was changed.
  f.s().undo();
  EXPECT_EQ(findClip(root->doc(), "clip-O")->layers.size(), 1u);
  EXPECT_EQ(f.s().snapshot()->layers.size(), 1u);
  f.s().undo();
  EXPECT_EQ(partPixel("OF1", 1, 0), 0);
  // One redo brings back the stroke alone, as it was the first of the two edits.
  f.s().redo();
  EXPECT_EQ(partPixel("OF1", 1, 0), 1);
}

TEST_F(PartEditing, AttachingAnotherDocumentLeavesThePart) {
  ASSERT_TRUE(f.s().showPart("clip-O", std::nullopt));
  // The shown part belongs to the old document, so keeping it would leave the state pointing into
  // a document no longer attached.
  f.s().attachEditor(otherEditor(3, 3), std::nullopt);
  EXPECT_EQ(f.s().shownPart(), std::nullopt);
  EXPECT_EQ(f.doc().width, 3);
}

}  // namespace

}  // namespace part_editing_test
