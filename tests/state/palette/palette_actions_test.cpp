/*
 * Drives the palette editing actions on a small document and checks pixels, slots, the undo stack,
 * the revision and the refresh counters. A live edit goes into a draft that is laid over the
 * document for display; the final call commits it as one undo step, and a cancel drops it. The
 * tests therefore read a slot in two ways, from the document and as shown. Actions also keep the
 * current colour, the active ramp and the active variant in step with their edits.
 */
#include "editor/state/palette/palette_actions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_snapshot.h"

namespace palette_actions_test {

using namespace dad;

namespace {

// A 4 x 4 document whose palette holds `colors` opaque greys after index 0.
struct Fixture {
  Editor editor{createDocument(4, 4)};
  std::string color = "#000000";
  std::string bgColor = "#000000";
  std::optional<std::string> activeRamp;
  int refreshes = 0;
  int quickRefreshes = 0;
  PaletteDraft draft;  // what the views are shown over the document
  // The actions work on the fixture's own strings and ramp id, so a test can set `color` and later
  // see it follow an edit. The callbacks capture this fixture, which must not be copied or moved.
  PaletteActions actions{{editor, color, bgColor, activeRamp, [this] { ++refreshes; },
                          [this] { ++quickRefreshes; }, [this](PaletteDraft d) { draft = std::move(d); }},
                          std::nullopt,
                          std::nullopt};

  explicit Fixture(int colors = 8) {
    Palette& palette = *editor.doc().palette;
    // Slot 1 is grey 20, slot 2 grey 40 and so on. The greys stay distinct, which matters because
    // a colour may sit at one slot only; more than 12 would overflow a byte, as 13 * 20 = 260.
    for (int i = 1; i <= colors; ++i) palette.colors.push_back(packRgba(i * 20, i * 20, i * 20));
  }
  Palette& palette() { return *editor.doc().palette; }
  std::string slot(int index) {
    // Reads through the active variant, so an override wins over the base colour, which tests read
    // from `colors` directly.
    return formatColor(variantColorAt(palette(), activeVariant(palette()), index));
  }
  // The slot as the views show it, the draft laid over the document.
  std::string shownSlot(int index) {
    // An empty result means there is no draft to lay over, and the document's own palette is what
    // the views show.
    auto shown = withDrafts(editor.doc(), {draft, {}});
    const Palette& p = shown ? *shown->palette : palette();
    return formatColor(variantColorAt(p, activeVariant(p), index));
  }
  void paint(int x, int y, std::uint8_t index) {
    // Writes the pixel directly, without an op, so it leaves no undo step. Pixels lie row by row:
    // (1, 1) is 1 * 4 + 1 = 5.
    Document& doc = editor.doc();
    (*getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels)[static_cast<std::size_t>(
        y * doc.width + x)] = index;
  }
  std::uint8_t at(int x, int y) {
    Document& doc = editor.doc();
    return (*getCel(doc, doc.layers[0]->id, doc.frames[0]->id)
                 ->pixels)[static_cast<std::size_t>(y * doc.width + x)];
  }
  std::string variant(const std::string& name) {
    // Applied straight to the editor, past the actions, so `refreshes` does not move. The undo
    // stack is still empty afterwards, which the variant shift test relies on.
    OpResult r = applyOp(editor, {{"op", "addVariant"}, {"name", name}});
    return r.ids["variantId"].get<std::string>();
  }
};

}  // namespace

TEST(PaletteActions, RemovingSeveralColoursMovesTheMergeTargetDownAsLowerSlotsGo) {
  Fixture f;
  f.paint(0, 0, 3);
  f.paint(1, 0, 5);
  f.paint(2, 0, 7);
  std::string seven = f.slot(7);
  // Two slots below the target go, so 7 becomes 7 - 2 = 5, and the pixel already painted with 7
  // has to be renumbered as well. The two removals still make one undo step and one refresh.
  ASSERT_TRUE(removePaletteColors(f.actions, {3, 5}, {{"mergeTo", 7}}));
  // Both removed colours now paint with what was slot 7, which sits at 5.
  EXPECT_EQ(f.at(0, 0), 5);
  EXPECT_EQ(f.at(1, 0), 5);
  EXPECT_EQ(f.at(2, 0), 5);
  EXPECT_EQ(f.slot(5), seven);
  EXPECT_EQ(f.editor.undoStack().size(), 1u);
  EXPECT_EQ(f.refreshes, 1);
}

TEST(PaletteActions, RemovingSeveralColoursIsAllOrNothing) {
  Fixture f;
  f.paint(0, 0, 2);
  auto before = test::snapshotOf(f.editor.doc());
  // Slot 2 is painted, so "error" refuses it. Slot 4 has no painted pixel, yet it must survive
  // too, because the call succeeds or fails as a whole.
  auto result = removePaletteColors(f.actions, {2, 4}, "error");
  ASSERT_FALSE(result);
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  EXPECT_TRUE(f.editor.undoStack().empty());
  EXPECT_EQ(f.refreshes, 0);
}

TEST(PaletteActions, ALiveSlotDragIsOneUndoStepAndTheCurrentColourFollowsIt) {
  Fixture f;
  std::string before = f.slot(2);
  f.color = before;
  const auto revision = f.editor.revision();
  // The fully transparent step is accepted but ignored, so five calls give four quick refreshes.
  for (const char* c : {"#ff0000", "#00ff00", "#0000ff", "#00000000", "#123456"})
    ASSERT_TRUE(setSlotColor(f.actions, 2, c, true));
  EXPECT_EQ(f.shownSlot(2), "#123456");  // the transparent step changed nothing
  EXPECT_EQ(f.slot(2), before);          // the document never holds the draft
  EXPECT_EQ(f.editor.revision(), revision);
  EXPECT_TRUE(f.editor.undoStack().empty());
  EXPECT_EQ(f.quickRefreshes, 4);

  // Passing false ends the drag and commits. `color` equalled the slot before the drag and so
  // follows it, while `bgColor` did not match and stays. Undo goes back to the colour before the
  // drag, not to a dragged one.
  ASSERT_TRUE(setSlotColor(f.actions, 2, "#abcdef", false));
  EXPECT_FALSE(f.draft);
  EXPECT_EQ(f.slot(2), "#abcdef");
  EXPECT_EQ(f.color, "#abcdef");
  EXPECT_EQ(f.bgColor, "#000000");
  ASSERT_EQ(f.editor.undoStack().size(), 1u);
  f.editor.undo();
  EXPECT_EQ(f.slot(2), before);
}

TEST(PaletteActions, ALiveSlotDragOnAVariantWritesItsOverrideAndCancelPutsNoneBack) {
  Fixture f;
  std::string id = f.variant("night");
  f.palette().activeVariantId = id;
  std::string base = f.slot(3);
  ASSERT_TRUE(setSlotColor(f.actions, 3, "#ff0000", true));
  EXPECT_EQ(f.shownSlot(3), "#ff0000");
  EXPECT_EQ(formatColor(f.palette().colors[3]), base);
  auto refreshes = f.refreshes;
  cancelSlotEdit(f.actions);
  EXPECT_FALSE(f.draft);
  EXPECT_EQ(f.refreshes, refreshes + 1);  // views must not keep the dragged colour
  EXPECT_EQ(f.shownSlot(3), base);
  // The override must be absent, not set to a colour equal to the base; otherwise the variant
  // would stop following later changes to the base slot.
  EXPECT_FALSE(variantOverrides(f.palette(), *findVariant(f.palette(), id))[3]);

  ASSERT_TRUE(setSlotColor(f.actions, 3, "#00ff00", true));
  ASSERT_TRUE(setSlotColor(f.actions, 3, "#0000ff", false));
  EXPECT_EQ(f.slot(3), "#0000ff");
  EXPECT_EQ(formatColor(f.palette().colors[3]), base);
  f.editor.undo();
  EXPECT_EQ(f.slot(3), base);
}

TEST(PaletteActions, AnUndoDuringALiveDragIsKeptWhenTheDragEnds) {
  Fixture f;
  const std::string first = f.slot(2);
  // A committed step, so the undo below has something to take back while the draft is open.
  ASSERT_TRUE(setPaletteColor(f.actions, 2, "#ff8800"));
  ASSERT_TRUE(setSlotColor(f.actions, 2, "#00ff00", true));
  f.editor.undo();  // the earlier step, while the slot editor is open
  cancelSlotEdit(f.actions);
  EXPECT_EQ(f.slot(2), first);
  // Redo still works because the cancel only dropped the draft. Writing a remembered colour back
  // into the document would have disturbed what undo left there.
  f.editor.redo();
  EXPECT_EQ(f.slot(2), "#ff8800");

  // A release commits from the document as undo left it, as one more step.
  f.editor.undo();
  ASSERT_TRUE(setSlotColor(f.actions, 2, "#00ff00", true));
  ASSERT_TRUE(setSlotColor(f.actions, 2, "#0000ff", false));
  ASSERT_EQ(f.editor.undoStack().size(), 1u);
  f.editor.undo();
  EXPECT_EQ(f.slot(2), first);
}

TEST(PaletteActions, AReleaseTheOpRefusesDropsTheDraftAndChangesNothing) {
  Fixture f;
  const std::string taken = f.slot(3);
  // A draft may repeat another slot's colour, since a drag can pass over it; the duplicate is
  // refused at the commit.
  ASSERT_TRUE(setSlotColor(f.actions, 2, taken, true));
  const auto before = test::snapshotOf(f.editor.doc());
  auto refused = setSlotColor(f.actions, 2, taken, false);  // a colour is at one slot only
  ASSERT_FALSE(refused);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(refused.error().rfind("color " + taken + " is already at palette index 3", 0), 0u);
  EXPECT_FALSE(f.draft);
  EXPECT_EQ(test::snapshotOf(f.editor.doc()), before);
  EXPECT_EQ(f.editor.undoStack().size(), 0u);
}

TEST(PaletteActions, SlotEditRefusesIndicesOutsideThePaletteAndAMissingVariant) {
  Fixture f(3);  // four slots
  // Index 0 exists but cannot be edited, so the valid range here is 1 to 3, and live and final
  // calls are both checked.
  EXPECT_EQ(setSlotColor(f.actions, 0, "#ff0000", true).error(), "palette index out of range: 0");
  EXPECT_EQ(setSlotColor(f.actions, 4, "#ff0000", false).error(), "palette index out of range: 4");
  // Index 1 is valid, so the error can come only from the variant.
  f.palette().activeVariantId = "variant-gone";
  EXPECT_EQ(setSlotColor(f.actions, 1, "#ff0000", false).error(), "unknown variant: variant-gone");
}

TEST(PaletteActions, ALiveVariantShiftStartsFromTheSameOverridesEachTime) {
  Fixture f;
  std::string id = f.variant("warm");
  f.palette().activeVariantId = id;
  f.color = f.slot(2);
  f.bgColor = "transparent";
  OpJson target = {{"indices", {2, 3}}};
  const std::string base = f.slot(2);
  ASSERT_TRUE(shiftVariantColors(f.actions, id, target, 40, 20, 0, true));
  std::string once = f.shownSlot(2);
  EXPECT_NE(once, base);
  // The same shift again must give the same colour. If it started from the draft instead of the
  // document's overrides, the two shifts would add up.
  ASSERT_TRUE(shiftVariantColors(f.actions, id, target, 40, 20, 0, true));
  EXPECT_EQ(f.shownSlot(2), once);
  EXPECT_EQ(f.slot(2), base);  // the document never holds the draft
  EXPECT_TRUE(f.editor.undoStack().empty());
  EXPECT_EQ(shiftVariantColors(f.actions, id, {{"rampId", "ramp-x"}}, 1, 0, 0, true).error(),
            "unknown ramp: ramp-x");

  auto steps = f.editor.undoStack().size();
  ASSERT_TRUE(shiftVariantColors(f.actions, id, target, 40, 20, 0, false));
  EXPECT_EQ(f.editor.undoStack().size(), steps + 1);
  // The commit must land on the colour the draft showed.
  EXPECT_EQ(f.slot(2), once);
  EXPECT_EQ(f.color, once);         // followed the shifted slot
  EXPECT_EQ(f.bgColor, "transparent");  // index 0 stays
  f.editor.undo();
  // Undo removes the override itself, not just its colour.
  EXPECT_FALSE(variantOverrides(f.palette(), *findVariant(f.palette(), id))[2]);
}

TEST(PaletteActions, CancellingAVariantShiftRestoresItsOverrides) {
  Fixture f;
  std::string id = f.variant("cold");
  std::string base = f.slot(4);
  ASSERT_TRUE(shiftVariantColors(f.actions, id, "all", 90, 0, 0, true));
  cancelVariantShift(f.actions);
  EXPECT_FALSE(f.draft);
  // The shift was made on a variant that was not active. It is activated only now, because
  // `shownSlot` reads through the active variant.
  f.palette().activeVariantId = id;
  EXPECT_EQ(f.shownSlot(4), base);
  EXPECT_EQ(shiftVariantColors(f.actions, "variant-nope", "all", 1, 0, 0, false).error(),
            "unknown variant: variant-nope");
}

TEST(PaletteActions, NewVariantsAndRampsTakeFreeNamesAndBecomeActive) {
  Fixture f;
  // With "variant-2" taken, the new one becomes "variant-3", even though no "variant-1" exists.
  // Ramps are numbered the same way below.
  f.variant("variant-2");
  auto id = addVariant(f.actions);
  ASSERT_TRUE(id);
  const PaletteVariant* made = findVariant(f.palette(), *id);
  EXPECT_EQ(made->name, "variant-3");
  EXPECT_EQ(f.palette().activeVariantId, *id);

  applyOp(f.editor, {{"op", "addRamp"}, {"name", "ramp-2"}, {"indices", {1, 2}}});
  auto ramp = addRamp(f.actions, {3, 4, 5});
  ASSERT_TRUE(ramp);
  EXPECT_EQ(f.editor.doc().ramps.back().name, "ramp-3");
  EXPECT_EQ(f.activeRamp, *ramp);
  // Deleting the active ramp must clear the active id, or it would name a ramp that is gone.
  deleteRamp(f.actions, *ramp);
  EXPECT_FALSE(f.activeRamp);
}

TEST(PaletteActions, SettingTheActiveVariantChangesItInPlace) {
  Fixture f;
  std::string id = f.variant("dusk");
  auto steps = f.editor.undoStack().size();
  auto revision = f.editor.revision();
  // Choosing a variant is not an undoable edit: it raises the revision but adds no step. Choosing
  // the same one again changes nothing, and an unknown id leaves no variant active.
  setActiveVariant(f.actions, id);
  EXPECT_EQ(f.palette().activeVariantId, id);
  EXPECT_EQ(f.editor.undoStack().size(), steps);
  EXPECT_GT(f.editor.revision(), revision);
  revision = f.editor.revision();
  setActiveVariant(f.actions, id);
  EXPECT_EQ(f.editor.revision(), revision);
  setActiveVariant(f.actions, std::string("variant-unknown"));
  EXPECT_FALSE(f.palette().activeVariantId);
}

TEST(PaletteActions, TheActiveVariantIsADirectChangeThatAFailedTransactionTakesBack) {
  Fixture f;
  std::string id = f.variant("dusk");
  {
    // The inner scope ends the transaction before the checks below it. Both the active id and the
    // variant added inside must be rolled back, leaving just "dusk", which was made earlier.
    Transaction tx(f.editor);
    std::string color, bg;
    std::optional<std::string> ramp;
    // The three callbacks are empty, so these actions have to work without any listener.
    PaletteActions inTx{{tx, color, bg, ramp, nullptr, nullptr, nullptr}, std::nullopt, std::nullopt};
    setActiveVariant(inTx, id);
    EXPECT_EQ(f.palette().activeVariantId, id);
    auto made = addVariant(inTx);
    ASSERT_TRUE(made);
    EXPECT_EQ(f.palette().activeVariantId, *made);
  }  // dropped without a commit
  EXPECT_FALSE(f.palette().activeVariantId);
  EXPECT_EQ(paletteVariants(f.palette()).size(), 1u);
}

TEST(PaletteActions, GeneratingARampFromColoursAlreadyThereStillMakesTheRamp) {
  Fixture f;
  // The repeated colour is dropped and the order of first appearance kept, giving indices 4, 2.
  // Nothing is added to the palette, since both colours are already there.
  auto made = generatePaletteRamp(f.actions, {f.slot(4), f.slot(2), f.slot(4)}, true);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->added, 0);
  ASSERT_TRUE(made->rampId);
  EXPECT_EQ(f.editor.doc().ramps.back().indices, (std::vector<int>{4, 2}));

  // With false, the new colours go into the palette without a ramp.
  made = generatePaletteRamp(f.actions, {"#010203", "#040506"}, false);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->added, 2);
  EXPECT_FALSE(made->rampId);
  EXPECT_FALSE(generatePaletteRamp(f.actions, {}, true));
}

TEST(PaletteActions, OpWrappersRefreshOnlyOnSuccessAndPassTheMessageOn) {
  Fixture f;
  EXPECT_TRUE(setPaletteColor(f.actions, 1, "#ff8800"));
  EXPECT_EQ(f.slot(1), "#ff8800");
  EXPECT_EQ(f.refreshes, 1);
  // Index 0 cannot be moved, so the call fails and the refresh count stays at 1.
  auto failed = movePaletteColor(f.actions, 0, 2);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());
  EXPECT_EQ(f.refreshes, 1);
  f.paint(0, 0, 2);
  f.paint(1, 1, 2);
  // The count is of pixels: the two painted just above.
  EXPECT_EQ(paletteUsageOf(f.actions, 2), 2);
}

}  // namespace palette_actions_test
