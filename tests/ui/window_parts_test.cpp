// The frame's part actions end to end: importing a document as a part, and entering a
// part to edit it as the document, with the way back out.
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/window/window_notice.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/parts/part_actions.h"
#include "editor/ui/part_breadcrumbs.h"
#include "editor/ui/part_list_row.h"
#include "editor/ui/parts_panel.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace window_parts_test {

// Both helpers go through frame on each call, so they stay right after a test resets the frame and
// starts a new one.
struct WindowPartsTest : test::WindowFixture {
  EditingState& s() { return frame->editing(); }
  bool inside() { return frame->hooks().insidePart(); }

  // A part made of the document's layer with one red pixel; the placement is active.
  std::string makeWalk() {
    // The id is copied before makePart runs, which puts a placement where this layer was and
    // leaves that as the document's one layer.
    const std::string layer = s().editor().doc().layers.back()->id;
    s().runOp({{"op", "drawPixels"}, {"layerId", layer}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
    EXPECT_TRUE(makePart(s(), {layer}, "walk"));
    settle();
    // rootEditor() stays on the document while editor() follows the view into an entered part, so
    // document-level checks read the former.
    return s().rootEditor().doc().clips.back()->id;
  }

  // Double-clicking the part's row in the parts panel enters it.
  void reveal(const std::string& clipId) {
    // A failed ASSERT_TRUE returns from reveal alone and the calling test goes on, so tests that
    // need to be inside assert inside() after it.
    PartListRow* row = frame->findChild<PartsPanel*>()->rowFor(clipId);
    ASSERT_TRUE(row);
    QTest::mouseDClick(row, Qt::LeftButton);
    settle();
  }
};

TEST_F(WindowPartsTest, ImportPartOpensADocumentAsANewPartWithOneUndoStep) {
  start();
  const std::string file = path("walk cycle.quv");
  putDocument(file, 3);
  // The baseline is taken after the document is in place, so the check below counts the import
  // alone.
  const std::size_t steps = frame->editing().rootEditor().undoStack().size();
  frame->menuActions().run("onImportPart");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "open");
  shell.answer(file);
  settle();
  const Document& doc = frame->editing().editor().doc();
  ASSERT_EQ(doc.clips.size(), 1u);
  // The part takes the file's name without its extension: "walk cycle.quv" gives "walk cycle",
  // space included.
  EXPECT_EQ(doc.clips[0]->name, "walk cycle");
  EXPECT_EQ(frame->editing().rootEditor().undoStack().size(), steps + 1);
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.partImported(walk cycle)");

  // A single undo has to remove the whole import, which the one added step promises.
  frame->editing().undo();
  EXPECT_TRUE(frame->editing().editor().doc().clips.empty());
}

TEST_F(WindowPartsTest, EnteringAPartEditsItAsTheDocumentUntilTheBreadcrumbsLeave) {
  start();
  const std::string clip = makeWalk();
  // Kept from before entering, because leaving must make this same layer active again.
  const std::string placement = s().activeLayerId();
  auto* crumbs = frame->findChild<QWidget*>("partBreadcrumbs");
  ASSERT_TRUE(crumbs);
  EXPECT_FALSE(crumbs->isVisible());

  reveal(clip);
  ASSERT_TRUE(inside());
  EXPECT_EQ(s().shownPart(), clip);
  EXPECT_TRUE(crumbs->isVisible());
  EXPECT_TRUE(test::named<QWidget>(crumbs, "walk"));
  // The level above shows behind the canvas.
  ASSERT_TRUE(frame->hooks().partUnderlay());

  // An edit inside lands in the part, as one step of the document's history.
  const std::size_t steps = s().rootEditor().undoStack().size();
  // The op names no part: where it lands follows from the part that is entered.
  const OpResult added = s().runOp({{"op", "addLayer"}, {"name", "shine"}});
  ASSERT_TRUE(added.ok) << added.error;
  EXPECT_EQ(s().rootEditor().undoStack().size(), steps + 1);
  // Looked up through the document's own copy of the part, so the layer must have reached the
  // stored clip and not just the view being edited.
  EXPECT_TRUE(findLayer(*findClip(s().rootEditor().doc(), clip), added.ids["layerId"].get<std::string>()));
  EXPECT_EQ(s().rootEditor().doc().layers.size(), 1u) << "the document keeps its one placement layer";

  click(activeTab(frame->tabs()).title);
  EXPECT_FALSE(inside());
  EXPECT_FALSE(crumbs->isVisible());
  EXPECT_EQ(s().shownPart(), std::nullopt);
  EXPECT_EQ(s().activeLayerId(), placement);
  EXPECT_FALSE(frame->hooks().partUnderlay());
}

TEST_F(WindowPartsTest, UndoingThePartsCreationFromInsideLeavesIt) {
  start();
  const std::string clip = makeWalk();
  reveal(clip);
  ASSERT_TRUE(inside());
  // makeWalk ends with makePart and entering adds no step, so one undo takes away the very part
  // being shown.
  frame->editing().undo();
  settle();
  EXPECT_FALSE(inside());
  EXPECT_EQ(s().shownPart(), std::nullopt);
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.partGone");
}

TEST_F(WindowPartsTest, EscapeWithThePenLeavesOneLevel) {
  start();
  const std::string clip = makeWalk();
  reveal(clip);
  ASSERT_TRUE(inside());
  frame->switchTool(ToolId::Pen);
  // The outcome is built by hand and given to runKey, so this covers what LeavePart does, not
  // which key press leads to it.
  KeyOutcome leave;
  leave.action = KeyAction::LeavePart;
  frame->runKey(leave);
  settle();
  EXPECT_FALSE(inside());
}

TEST_F(WindowPartsTest, ATabLeftInsideAPartComesBackAtItsDocument) {
  start();
  const std::string clip = makeWalk();
  // Copied now, since opening the new tab changes activeTabId.
  const std::string first = frame->tabs().activeTabId;
  reveal(clip);
  ASSERT_TRUE(inside());
  newTab(frame->tabs());
  settle();
  EXPECT_FALSE(inside());
  activateTab(frame->tabs(), first);
  settle();
  EXPECT_FALSE(inside());
  EXPECT_EQ(s().shownPart(), std::nullopt);
  // Only the view of the part ended; the part itself is still in the document.
  EXPECT_EQ(s().editor().doc().clips.size(), 1u);
  EXPECT_EQ(s().editor().doc().width, s().rootEditor().doc().width);
}

// Entering a part or opening another tab ends a running transform with a notice and
// goes back to the pen.
TEST_F(WindowPartsTest, LeavingTheViewCancelsARunningTransformWithANotice) {
  struct Case {
    const char* how;
    // The fixture comes in as a parameter, so the lambdas in the table need no capture.
    std::function<void(WindowPartsTest&, const std::string& clip)> leave;
  };
  const Case cases[] = {
      {"entering a part", [](WindowPartsTest& t, const std::string& clip) { t.reveal(clip); }},
      {"a new tab", [](WindowPartsTest& t, const std::string&) { t.frame->menuActions().run("onNewTab"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case starts from a new frame, so a notice or an entered part from the case before can't
    // satisfy the checks. On the first pass there is no frame yet and the reset does nothing.
    frame.reset();
    start();
    const std::string clip = makeWalk();
    // makeWalk leaves the placement active, so the transform gets an ordinary layer with a pixel
    // of its own, made active before the action runs.
    const std::string art = s().runOp({{"op", "addLayer"}, {"name", "art"}}).ids["layerId"].get<std::string>();
    s().runOp({{"op", "drawPixels"}, {"layerId", art}, {"pixels", {{{"x", 2}, {"y", 2}, {"color", "#00ff00"}}}}});
    setActiveLayer(s().layerActions(), art);
    settle();
    frame->menuActions().run("onFreeTransform");
    settle();
    // Without this, the check that the transform is gone would also pass if none had ever started.
    ASSERT_TRUE(s().transform());
    c.leave(*this, clip);
    settle();
    EXPECT_FALSE(s().transform());
    EXPECT_EQ(s().currentTool(), ToolId::Pen);
    ASSERT_TRUE(frame->notices().current());
    // Both ways of leaving give the same notice.
    EXPECT_EQ(frame->notices().current()->text, "en:notice.warpCancelled");
  }
}

}  // namespace window_parts_test
}  // namespace dad
