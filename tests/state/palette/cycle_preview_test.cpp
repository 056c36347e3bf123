/*
 * Runs a palette cycling preview against a hand-driven clock, and looks up which cells use chosen
 * palette indices. Toggling the preview on builds a colour grid and leaves one timer pending;
 * advancing the clock fires it, which rotates the ramp and schedules the next step. The grid
 * counter shows when the preview reports a change.
 */
#include "editor/state/palette/cycle_preview.h"

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/palette/color_usage.h"
#include "tests/state/manual_scheduler.h"

using namespace dad;

namespace {

// A 2 x 1 canvas: pixel 0 holds index 1, pixel 1 index 2; red and blue in the palette.
struct Fixture {
  Editor editor{createDocument(2, 1)};
  std::string frame;
  test::ManualScheduler clock;
  int grids = 0;
  // Declared last because it is built from the editor, the frame and the clock. The scheduler and
  // the counter callback capture pointers into this fixture, so it must stay where it was
  // constructed.
  CyclePreview preview{{editor, frame, clock.scheduler(), [this] { ++grids; }}};

  Fixture() {
    Document& doc = editor.doc();
    frame = doc.frames[0]->id;
    doc.palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 0, 255)};
    auto& px = *getCel(doc, doc.layers[0]->id, frame)->pixels;
    px = {1, 2};
  }
  void cycle(int stepMs) {
    // The ramp has to exist first, since the second op needs the id it returns.
    OpResult ramp = applyOp(editor, {{"op", "addRamp"}, {"name", "r"}, {"indices", {1, 2}}});
    applyOp(editor, {{"op", "setRampCycle"},
                     {"rampId", ramp.ids["rampId"]},
                     {"cycle", {{"enabled", true}, {"stepMs", stepMs}}}});
  }
  // Red channel of the grid's first pixel.
  int firstRed() { return (*preview.cycleGrid)[0]; }
};

}  // namespace

TEST(CyclePreview, WithoutACyclingRampShowsNothingAndSchedulesNothing) {
  Fixture f;
  toggleCyclePreview(f.preview);
  EXPECT_TRUE(f.preview.on);
  EXPECT_FALSE(f.preview.cycleGrid);
  EXPECT_TRUE(f.clock.timers.empty());
}

TEST(CyclePreview, StepsWithTheRampAndStopsWhenTurnedOff) {
  Fixture f;
  f.cycle(100);
  f.clock.now = 1000;
  toggleCyclePreview(f.preview);
  ASSERT_TRUE(f.preview.cycleGrid);
  EXPECT_EQ(f.firstRed(), 255);
  ASSERT_EQ(f.clock.timers.size(), 1u);
  f.clock.advance(100);
  EXPECT_EQ(f.firstRed(), 0);  // rotated one step: blue now shows at index 1
  f.clock.advance(100);
  EXPECT_EQ(f.firstRed(), 255);
  // Turning off reports one last change, so the views can drop the grid, and nothing after that.
  int seen = f.grids;

  toggleCyclePreview(f.preview);
  EXPECT_FALSE(f.preview.cycleGrid);
  EXPECT_TRUE(f.clock.timers.empty());
  EXPECT_EQ(f.grids, seen + 1);
  f.clock.advance(1000);
  EXPECT_EQ(f.grids, seen + 1);
}

TEST(CyclePreview, RestartKeepsTheStartTimeAndACallbackAlreadyDueDoesNothing) {
  Fixture f;
  f.cycle(100);
  toggleCyclePreview(f.preview);
  // A copy of the pending callback, kept so that it can still be run after the restart has
  // replaced its timer.
  auto stale = f.clock.timers.begin()->second.second;
  f.clock.now = 150;
  restartCyclePreview(f.preview);
  EXPECT_EQ(f.firstRed(), 0);  // 150 ms after the start: one step on
  ASSERT_EQ(f.clock.timers.size(), 1u);
  // Steps fall at 100 and 200 ms from the original start; counting from the restart would give
  // 250.
  EXPECT_DOUBLE_EQ(f.clock.timers.begin()->second.first, 200);
  int seen = f.grids;
  stale();
  EXPECT_EQ(f.grids, seen);
}

TEST(ColorUsage, ListsTheCellsOfTheChosenIndicesOnlyWhileOn) {
  Fixture f;
  const Document& doc = f.editor.doc();
  // Index 2 is painted at x = 1, y = 0. Being off, choosing no index or choosing an unpainted one
  // gives no set at all.
  ColorUsage usage{true, {2}};
  auto cells = colorUsageCells(doc, f.frame, usage);
  ASSERT_TRUE(cells);
  EXPECT_EQ(*cells, (CellSet{{1, 0}}));
  EXPECT_FALSE(colorUsageCells(doc, f.frame, {false, {2}}));
  EXPECT_FALSE(colorUsageCells(doc, f.frame, {true, {}}));
  EXPECT_FALSE(colorUsageCells(doc, f.frame, {true, {5}}));
}
