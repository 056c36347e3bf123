/*
 * Copies cels and layers out of one document and pastes them into another, checking frames,
 * palette, links and undo. The copy fills a clipboard slot that two fixtures share, and the paste
 * reads it, matches colours by value and renumbers the pixels for the target's palette. A paste
 * result has two levels: the outer one is empty when the slot holds nothing of the right kind, the
 * inner one carries a report or an error text. The last test calls the document-level functions
 * underneath, where the paste first builds a command and the editor then applies it.
 */
#include "editor/state/timeline/frame_actions.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"
#include "tests/support/document_snapshot.h"

namespace timeline_clipboard_test {

using namespace dad;

namespace {

// One editor's timeline actions; the clipboard slot is shared between fixtures, as it
// is between documents.
struct Doc {
  Editor editor;
  std::string active;
  std::optional<std::string> tile;
  FrameActions actions;

  // The clipboard is a reference to the caller's slot and must outlive the fixture. editor, active
  // and tile are declared before actions because actions is built from them.
  Doc(std::optional<TimelineClipboard>& clipboard, int frames, std::vector<Color> colors)
      : editor(createDocument(2, 2)), actions{{editor, active, tile, clipboard, {}}} {
    // Added frames last 101, 102, 103 ms and so on, so a duration tells which source frame a
    // pasted one came from.
    for (int i = 1; i < frames; ++i) applyOp(editor, {{"op", "addFrame"}, {"durationMs", 100 + i}});
    active = frame(0);
    // The palette already has entry 0, so the first colour given here becomes index 1. The write
    // goes past the undo stack.
    for (Color c : colors) editor.doc().palette->colors.push_back(c);
  }
  Document& doc() { return editor.doc(); }
  std::string frame(std::size_t i) { return doc().frames[i]->id; }
  std::string layer(std::size_t i) { return doc().layers[i]->id; }
  // Creates the cel when it is missing, so even a read through this function can change the
  // document.
  Pixels& cel(const std::string& layerId, const std::string& frameId) {
    return *ensureCel(doc(), layerId, frameId)->pixels;
  }
};

const Color red = packRgba(255, 0, 0);
const Color blue = packRgba(0, 0, 255);

}  // namespace

TEST(TimelineClipboard, CelsPastedPastTheLastFrameAppendFramesInOneStep) {
  std::optional<TimelineClipboard> clipboard;
  Doc from(clipboard, 4, {red});
  for (std::size_t i = 0; i < 4; ++i) from.cel(from.layer(0), from.frame(i))[0] = 1;
  EXPECT_EQ(copyCelsToClipboard(from.actions, from.layer(0),
                                {from.frame(0), from.frame(1), from.frame(2), from.frame(3)}),
            4);

  Doc to(clipboard, 2, {blue, red});
  to.cel(to.layer(0), to.frame(1));
  // Taken after the cel above was made, because that write is no undo step and undo would not
  // remove it.
  auto before = test::snapshotOf(to.doc());
  auto steps = to.editor.undoStack().size();
  auto pasted = pasteCelsFromClipboard(to.actions, to.layer(0), 1);
  ASSERT_TRUE(pasted && *pasted);
  // Four cels starting at frame 1 need frames 1 to 4; the target has two frames, so three are
  // added.
  EXPECT_EQ(**pasted, (PasteReport{4, 3}));
  ASSERT_EQ(to.doc().frames.size(), 5u);
  // The appended frame keeps the duration of the fourth copied one, 100 + 3.
  EXPECT_EQ(to.doc().frames[4]->durationMs, 103);
  // Red is index 1 in the source but 2 in the target, where blue holds 1.
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(to.cel(to.layer(0), to.frame(i))[0], 2) << i;
  EXPECT_EQ(to.editor.undoStack().size(), steps + 1);
  to.editor.undo();
  EXPECT_EQ(test::snapshotOf(to.doc()), before);
}

TEST(TimelineClipboard, PastingCelsAddsMissingColoursAndRefusesBadTargets) {
  std::optional<TimelineClipboard> clipboard;
  Doc from(clipboard, 1, {red});
  from.cel(from.layer(0), from.frame(0))[3] = 1;
  Doc to(clipboard, 1, {blue});
  EXPECT_FALSE(pasteCelsFromClipboard(to.actions, to.layer(0), 0));  // nothing copied yet
  ASSERT_EQ(copyCelsToClipboard(from.actions, from.layer(0), {from.frame(0)}), 1);

  std::string group = applyOp(to.editor, {{"op", "addLayer"}, {"kind", "group"}, {"name", "G"}})
                          .ids["layerId"].get<std::string>();
  EXPECT_EQ(pasteCelsFromClipboard(to.actions, group, 0)->error(), "cannot paste cels into a group: G");
  // The start must be an existing frame: with one frame, 1 is already out of range, so appending
  // happens only from a valid start.
  EXPECT_EQ(pasteCelsFromClipboard(to.actions, to.layer(0), 1)->error(), "paste start out of range: 1");
  to.doc().layers[0]->locked = true;
  EXPECT_EQ(pasteCelsFromClipboard(to.actions, to.layer(0), 0)->error(), "layer is locked: Layer 1");
  to.doc().layers[0]->locked = false;
  EXPECT_FALSE(pasteLayersFromClipboard(to.actions, std::nullopt));  // the slot holds cels

  ASSERT_TRUE(*pasteCelsFromClipboard(to.actions, to.layer(0), 0));
  EXPECT_EQ(to.doc().palette->colors.back(), red);
  EXPECT_EQ(to.cel(to.layer(0), to.frame(0))[3], 2);

  auto& colors = to.doc().palette->colors;
  // Drops red and fills the palette to 256 entries, entry 0 and 255 others. None of the fillers
  // equals red, so the paste needs a new entry and finds no room.
  colors.pop_back();
  while (colors.size() < 256) colors.push_back(packRgba(1, 1, static_cast<int>(colors.size())));
  EXPECT_EQ(pasteCelsFromClipboard(to.actions, to.layer(0), 0)->error(),
            "palette is full (255 opaque colors): remove a color first");
}

TEST(TimelineClipboard, LayersPasteAboveTheAnchorsTopLevelSubtreeWithNewIds) {
  std::optional<TimelineClipboard> clipboard;
  Doc from(clipboard, 3, {red});
  std::string group = applyOp(from.editor, {{"op", "addLayer"}, {"kind", "group"}, {"name", "G"}})
                          .ids["layerId"].get<std::string>();
  std::string child = applyOp(from.editor, {{"op", "addLayer"}, {"name", "child"}, {"parentId", group}})
                          .ids["layerId"].get<std::string>();
  from.cel(child, from.frame(0))[0] = 1;
  // Frames 0 and 2 share one cel and frame 1 has none; the paste has to keep both the link and the
  // gap.
  applyOp(from.editor, {{"op", "linkCels"}, {"layerId", child}, {"frameIds", {from.frame(0), from.frame(2)}}});
  // Copying the group takes its child along, hence 2.
  EXPECT_EQ(copyLayersToClipboard(from.actions, {group}), 2);

  Doc to(clipboard, 1, {blue});
  std::string outer = applyOp(to.editor, {{"op", "addLayer"}, {"kind", "group"}, {"name", "O"}})
                          .ids["layerId"].get<std::string>();
  std::string inner = applyOp(to.editor, {{"op", "addLayer"}, {"name", "in"}, {"parentId", outer}})
                          .ids["layerId"].get<std::string>();
  applyOp(to.editor, {{"op", "addLayer"}, {"name", "top"}});
  auto steps = to.editor.undoStack().size();
  // The anchor sits inside the group O, so the pasted layers go above all of O, at index 3, and
  // push "top" to index 5.
  auto pasted = pasteLayersFromClipboard(to.actions, inner);
  ASSERT_TRUE(pasted && *pasted);
  // Two layers pasted and two frames added, since the source has three frames and the target one.
  EXPECT_EQ(**pasted, (PasteReport{2, 2}));
  EXPECT_EQ(to.editor.undoStack().size(), steps + 1);

  const auto& layers = to.doc().layers;
  ASSERT_EQ(layers.size(), 6u);
  EXPECT_EQ(layers[3]->name, "G");
  EXPECT_EQ(layers[4]->name, "child");
  EXPECT_EQ(layers[5]->name, "top");
  EXPECT_NE(layers[3]->id, group);
  // The parent id is rewritten to the pasted group's new id; the old one names a layer of the
  // source document.
  EXPECT_EQ(layers[4]->parentId, layers[3]->id);
  ASSERT_EQ(to.doc().frames.size(), 3u);
  CelP first = getCel(to.doc(), layers[4]->id, to.frame(0));
  CelP last = getCel(to.doc(), layers[4]->id, to.frame(2));
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->pixels, last->pixels);  // still linked
  EXPECT_EQ((*first->pixels)[0], 2);
  EXPECT_FALSE(getCel(to.doc(), layers[4]->id, to.frame(1)));
}

TEST(TimelineClipboard, AnEmptyCopiedFrameClearsItsTargetAndOnlyUsedColoursJoin) {
  Document from = test::emptyDocument(2, 1);
  from.palette->colors = {0, packRgba(1, 2, 3), red, blue};
  test::addFrames(from, {"A1", "A2"});
  test::addLayer(from, "L", "Layer");
  test::putCel(from, "L", "A1", {2, 0});  // A2 has no cel; blue and the first colour go unused
  auto record = copyCelsToClipboard(from, "L", {"A1", "A2"});
  ASSERT_TRUE(record);
  // The copy records the whole palette as text, used or not. Picking the needed colours is left to
  // the paste.
  EXPECT_EQ(record->colors, (std::vector<std::string>{"transparent", "#010203", "#ff0000", "#0000ff"}));

  Document target = test::emptyDocument(2, 1);
  test::addFrames(target, {"B1", "B2"});
  test::addLayer(target, "T", "Target");
  test::putCel(target, "T", "B1", {0, 0});
  test::putCel(target, "T", "B2", {0, 1});
  target.palette->colors.push_back(blue);
  Editor editor{std::move(target)};
  const auto before = test::snapshotOf(editor.doc());

  // Only builds the command; the document changes when the editor applies it below.
  auto pasted = pasteCelsCommand(editor.doc(), *record, "T", 0);
  ASSERT_TRUE(pasted);
  ASSERT_TRUE(pasted->command);
  editor.apply(std::move(*pasted->command));
  // Blue is already there and the colour 1, 2, 3 is used by no copied pixel, so red alone is
  // added, as index 2.
  EXPECT_EQ(editor.doc().palette->colors, (std::vector<Color>{0, blue, red}));
  EXPECT_EQ(*getCel(editor.doc(), "T", "B1")->pixels, (Pixels{2, 0}));
  EXPECT_EQ(*getCel(editor.doc(), "T", "B2")->pixels, (Pixels{0, 0})) << "cleared by the empty frame";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  editor.undo();
  EXPECT_EQ(test::snapshotOf(editor.doc()), before);

  // Nothing to clear and nothing to write: no command at all.
  auto idle = pasteCelsCommand(editor.doc(), CelClipboard{2, 1, {"transparent"}, {{std::nullopt, 100}}}, "T", 0);
  // After the undo B1 holds {0, 0} again, so an empty copied frame changes nothing there. The call
  // still succeeds, and a caller must check for a command before applying it.
  ASSERT_TRUE(idle);
  EXPECT_FALSE(idle->command);
}

}  // namespace timeline_clipboard_test
