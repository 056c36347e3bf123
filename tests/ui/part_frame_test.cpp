// The frame's menu entry for importing a document as a part, end to end.
#include "editor/state/frame_notice.h"
#include "tests/ui/frame_fixture.h"

namespace dad {
namespace {

// Runs the menu action in a started frame, answers the shell's open dialog with a document written
// beforehand, and reads the new part, its notice and the undo stack from the frame. The import is
// one step, so a single undo removes the part again.
struct PartFrameTest : test::FrameFixture {};

TEST_F(PartFrameTest, ImportPartOpensADocumentAsANewPartWithOneUndoStep) {
  start();
  const std::string file = path("walk cycle.quv");
  putDocument(file, 3);
  const std::size_t steps = frame->editing().editor().undoStack().size();
  frame->menuActions().run("onImportPart");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "open");
  shell.answer(file);
  // Lets the frame finish its work before the document and notice are read.
  settle();
  const Document& doc = frame->editing().editor().doc();
  ASSERT_EQ(doc.clips.size(), 1u);
  EXPECT_EQ(doc.clips[0]->name, "walk cycle");
  EXPECT_EQ(frame->editing().editor().undoStack().size(), steps + 1);
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.partImported(walk cycle)");

  frame->editing().undo();
  EXPECT_TRUE(frame->editing().editor().doc().clips.empty());
}

}  // namespace
}  // namespace dad
