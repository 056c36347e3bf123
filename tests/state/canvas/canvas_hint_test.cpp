// The status bar's canvas hint: the first rule that applies wins.
#include <gtest/gtest.h>

#include "editor/state/canvas/canvas_hint.h"
#include "editor/state/canvas/canvas_hint_input.h"

namespace dad {
namespace {

// Applies the change to a default input, which by itself yields no hint, so a hint in a test comes
// from the fields set there.
CanvasHintInput with(auto&& change) {
  CanvasHintInput in;
  change(in);
  return in;
}

// Rows that set several conditions fix which rule comes first. A selection tool beats symmetry,
// floating pixels beat a focused timeline, a transform beats floating pixels, and a cel drag beats
// a modal edit. Adding a rule in the wrong place should break one of these rows.
TEST(CanvasHint, FirstMatchingRuleWins) {
  struct Case {
    CanvasHintInput in;
    std::optional<CanvasHint> hint;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {with([](auto& i) { i.symmetryOn = true; }), CanvasHint{"hint.symmetry", {}}},
      {with([](auto& i) {
         i.symmetryOn = true;
         i.tool = ToolId::SelectRect;
         i.hasSelection = true;
       }),
       CanvasHint{"hint.selectInside", {}}},
      {with([](auto& i) { i.tool = ToolId::SelectLasso; }), CanvasHint{"hint.select", {}}},
      {with([](auto& i) {
         i.tool = ToolId::IsoShape;
         i.isoChoosingHeight = true;
       }),
       CanvasHint{"hint.isoShapeHeight", {}}},
      {with([](auto& i) {
         i.tool = ToolId::Move;
         i.timelineFocused = true;
         i.celRange = CelRangeShape::Rect;
       }),
       CanvasHint{"hint.celRectRange", {}}},
      {with([](auto& i) { i.timelineFocused = true; }), CanvasHint{"hint.frameHead", {}}},
      {with([](auto& i) {
         i.timelineFocused = true;
         i.floating = FloatingSource::Paste;
       }),
       CanvasHint{"hint.floatingPaste", {}}},
      {with([](auto& i) {
         i.floating = FloatingSource::Move;
         i.modal = ModalEdit::Transform;
         i.warpKind = "bezierMesh";
       }),
       CanvasHint{"hint.warpBezier", {}}},
      {with([](auto& i) {
         i.modal = ModalEdit::Transform;
         i.warpKind = "mesh";
         i.tweenEditing = true;
       }),
       CanvasHint{"hint.warpTweenEditing", {}}},
      {with([](auto& i) { i.modal = ModalEdit::CanvasResize; }), CanvasHint{"hint.resize", {}}},
      {with([](auto& i) {
         i.modal = ModalEdit::Path;
         i.celMove = CelDragHint{true, 0, false, 0, 0};
       }),
       std::nullopt},  // a blocked cel drop says nothing, whatever else runs
      {with([](auto& i) { i.celMove = CelDragHint{false, 6, true, 0, 0}; }), CanvasHint{"hint.celMoveEmpty", {"7", "true"}}},
      {with([](auto& i) { i.celMove = CelDragHint{false, 6, false, 1, 2}; }),
       CanvasHint{"hint.celMoveReplace1", {"3", "false"}}},
      {with([](auto& i) { i.celMove = CelDragHint{false, 6, false, 4, 2}; }),
       CanvasHint{"hint.celMoveReplaceN", {"4", "false"}}},
  };
  // The arguments are compared along with the key. Positions are counted from zero inside and from
  // one in the hint, so 6 becomes "7" for an empty target. A single replaced cel is named by its
  // own position, 2 becoming "3", while several are given as a count, "4".
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(canvasHintKey(cases[i].in), cases[i].hint) << i;
}

TEST(CanvasHint, FrameDragsNameWhereTheyLand) {
  // Sets only the frame drag: the gap, the number of frames, whether it copies, the first dragged
  // position and the total.
  const auto hint = [](FrameDragHint d) { return canvasHintKey(with([&](auto& i) { i.frameMove = d; })); };
  // Two frames from position 3: dropping in gaps 3..5 changes nothing.
  for (int gap : {3, 4, 5}) EXPECT_EQ(hint({gap, 2, false, 3, 8})->key, "hint.frameMoveNoop") << gap;
  // Gap 0 is shown as position "1", followed by the two frames being moved. Gap 8 of 8 has no
  // frame after it, so its position is left empty.
  EXPECT_EQ(hint({0, 2, false, 3, 8}), (CanvasHint{"hint.frameMove", {"1", "2", "false"}}));
  EXPECT_EQ(hint({8, 1, true, 3, 8}), (CanvasHint{"hint.frameMove", {"", "1", "true"}}));  // to the end
  // A copy dropped on its own place still duplicates.
  EXPECT_EQ(hint({4, 2, true, 3, 8}), (CanvasHint{"hint.frameMove", {"5", "2", "true"}}));
}

// More than one session can be marked as running, so the result depends on a fixed order. The last
// two rows show it: path wins over frame order, and transform wins over underlay whichever was set
// first.
TEST(CanvasHint, TheFirstRunningSessionInTheBarsOrderNamesTheModalEdit) {
  const auto running = [](auto&& change) {
    RunningSessions r;
    change(r);
    return r;
  };
  const std::pair<RunningSessions, ModalEdit> cases[] = {
      {RunningSessions{}, ModalEdit::None},
      {running([](auto& r) { r.transformKind = "mesh"; }), ModalEdit::Transform},
      {running([](auto& r) { r.underlay = true; }), ModalEdit::Underlay},
      {running([](auto& r) { r.wave = true; }), ModalEdit::Wave},
      {running([](auto& r) { r.path = true; }), ModalEdit::Path},
      {running([](auto& r) { r.resize = true; }), ModalEdit::CanvasResize},
      {running([](auto& r) { r.frameOrder = true; }), ModalEdit::FrameOrder},
      {running([](auto& r) { r.frameOrder = r.path = true; }), ModalEdit::Path},
      {running([](auto& r) { r.underlay = true; r.transformKind = "puppet"; }), ModalEdit::Transform},
  };
  // The index is printed on failure because these cases have no names; it counts from zero.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(modalEditOf(cases[i].first), cases[i].second) << i;
}

}  // namespace
}  // namespace dad
