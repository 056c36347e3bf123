/*
 * Checks the wave session and its animated preview. A session is begun on a frame range, changed
 * field by field and then applied as a new span or as an update of the one it was opened from. The
 * preview reads the open session, draws its steps into a grid and uses a timer to move from one to
 * the next. A hand-driven clock replaces real time, so the tests can state the exact millisecond
 * of each grid change; after a session changes, `restartWavePreview` has to be called for the
 * preview to follow.
 */
#include "editor/state/warp/wave_session.h"

#include <gtest/gtest.h>

#include "editor/ops/op_result_fields.h"
#include "tests/state/manual_scheduler.h"
#include "tests/state/session_fixture.h"
#include "tests/support/document_snapshot.h"

using namespace dad;
using test::SessionFixture;

namespace {

// The wave session's fixture with a preview on a manual clock that notes when the
// grid changed.
struct PreviewFixture : SessionFixture {
  // Members are built in the order they are declared, so the clock and the list of times must stay
  // above `preview`, which takes the scheduler from the clock and whose callback uses both.
  test::ManualScheduler clock;
  std::vector<double> gridTimes;
  WavePreview preview{{editor, tweens.waveSession, clock.scheduler(),
                       [this] { gridTimes.push_back(clock.now); }}};

  PreviewFixture() : SessionFixture(8, 8, 3) {
    // The first frame lasts 30 ms. The second asks for 10 ms, which the preview raises to its
    // minimum of 20.
    documentFrames(doc())[0]->durationMs = 30;
    documentFrames(doc())[1]->durationMs = 10;
    paint(*layer, frameId(0), 0, 0, 7, 3);
    // The session begins after the preview has been built, so the preview must look it up when it
    // runs.
    EXPECT_TRUE(beginTweenWaveSession(tweens, *layer, frameId(0), frameId(1)));
  }
};

}  // namespace

TEST(WaveSession, BeginsWithAGentleWaveAlongX) {
  struct Case {
    int height;
    int wavelength;
  };
  // The first wavelength is the canvas height held to 2..512: 600 is cut to 512, 1 is raised to 2
  // and 40 is kept.
  for (Case c : {Case{600, 512}, Case{1, 2}, Case{40, 40}}) {
    SessionFixture f(4, c.height, 3);
    f.paint(*f.layer, f.frameId(0), 0, 0, 0, 0);
    ASSERT_TRUE(beginTweenWaveSession(f.tweens, *f.layer, f.frameId(2), f.frameId(0)));
    const WaveSession& s = *f.tweens.waveSession;
    EXPECT_EQ(s.wave, (Wave{"x", 2, c.wavelength, 1, std::nullopt})) << c.height;
    EXPECT_EQ(s.easing, "linear");
    EXPECT_EQ(s.fromFrameId, f.frameId(0));
    EXPECT_EQ(s.steps, 2);
    EXPECT_FALSE(s.tweenId);
  }
  SessionFixture empty(4, 4, 2);
  EXPECT_FALSE(beginTweenWaveSession(empty.tweens, *empty.layer, empty.frameId(0), empty.frameId(1)));
  EXPECT_FALSE(empty.tweens.waveSession);
}

TEST(WaveSession, UpdatesLayFieldsOverTheWave) {
  SessionFixture f(8, 8, 2);
  f.paint(*f.layer, f.frameId(1), 1, 1, 1, 1);
  // Content only in the later frame is not enough.
  EXPECT_FALSE(beginTweenWaveSession(f.tweens, *f.layer, f.frameId(0), f.frameId(1)));
  f.paint(*f.layer, f.frameId(0), 1, 1, 1, 1);
  ASSERT_TRUE(beginTweenWaveSession(f.tweens, *f.layer, f.frameId(0), f.frameId(1)));
  // Fields left out keep their value, so the wavelength stays at the canvas height of 8.
  updateWaveSession(f.tweens, {.amplitude = 5, .anchor = std::optional<std::string>("low")});
  EXPECT_EQ(f.tweens.waveSession->wave, (Wave{"x", 5, 8, 1, "low"}));
  updateWaveSession(f.tweens, {.axis = "y", .cycles = 3});
  EXPECT_EQ(f.tweens.waveSession->wave, (Wave{"y", 5, 8, 3, "low"}));
  // Given as absent: the anchor goes.
  updateWaveSession(f.tweens, {.anchor = std::optional<std::string>()});
  EXPECT_EQ(f.tweens.waveSession->wave.anchor, std::nullopt);
  EXPECT_EQ(f.steps(), 0u);
}

TEST(WaveSession, ApplyingAddsOrUpdatesTheSpan) {
  SessionFixture f(8, 8, 3);
  f.paint(*f.layer, f.frameId(0), 1, 1, 4, 4);
  ASSERT_TRUE(beginTweenWaveSession(f.tweens, *f.layer, f.frameId(0), f.frameId(2)));
  // The session accepts any amplitude; it is the op that refuses 65 when the session is applied.
  updateWaveSession(f.tweens, {.amplitude = 65});
  auto before = test::snapshotOf(f.doc());
  auto refused = applyWaveSession(f.tweens);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(f.tweens.waveSession);
  EXPECT_EQ(test::snapshotOf(f.doc()), before);

  updateWaveSession(f.tweens, {.amplitude = 1});
  ASSERT_TRUE(applyWaveSession(f.tweens));
  EXPECT_FALSE(f.tweens.waveSession);
  ASSERT_EQ(f.doc().tweens.size(), 1u);
  EXPECT_EQ(f.doc().tweens[0]->wave->amplitude, 1);
  EXPECT_EQ(f.steps(), 1u);

  // Opened from the stored span, the session carries its id, so applying updates that span and the
  // count stays at one.
  ASSERT_TRUE(openTweenSpan(f.tweens, f.doc().tweens[0]->id));
  updateWaveSession(f.tweens, {.wavelength = 4});
  ASSERT_TRUE(applyWaveSession(f.tweens));
  EXPECT_EQ(f.doc().tweens.size(), 1u);
  EXPECT_EQ(f.doc().tweens[0]->wave->wavelength, 4);
  EXPECT_EQ(f.editor.undoStack().back().name, "setTweenSpan");

  ASSERT_TRUE(beginTweenWaveSession(f.tweens, *f.layer, f.frameId(0), f.frameId(1)));
  cancelWaveSession(f.tweens);
  EXPECT_FALSE(f.tweens.waveSession);
}

TEST(WavePreview, StepsLastTheirFramesAtLeast20Ms) {
  PreviewFixture f;
  restartWavePreview(f.preview);
  EXPECT_FALSE(f.preview.waveGrid);  // starts after 0 ms
  f.clock.advance(0);
  ASSERT_TRUE(f.preview.waveGrid);
  auto first = f.preview.waveGrid;
  // Four bytes for each of the 8 x 8 pixels.
  EXPECT_EQ(first->size(), 8u * 8u * 4u);
  f.clock.advance(30);
  auto second = f.preview.waveGrid;
  EXPECT_NE(*second, *first);
  f.clock.advance(50);
  // Step 0 shows for 30 ms and step 1 for 20, then the loop starts over at 50 and reaches step 1
  // again at 50 + 30 = 80. The single advance to 80 still records the change at 50.
  EXPECT_EQ(f.gridTimes, (std::vector<double>{0, 30, 50, 80}));
  EXPECT_EQ(*f.preview.waveGrid, *second);  // step 1 again at 80
  EXPECT_EQ(f.steps(), 0u);
}

TEST(WavePreview, RestartsFromTheFirstStepAndStopsWithTheSession) {
  PreviewFixture f;
  restartWavePreview(f.preview);
  f.clock.advance(10);
  // A restart drops the timer that was due at 30.
  restartWavePreview(f.preview);
  f.clock.advance(45);
  // The restart at 10 draws the first step at once and the second at 10 + 30 = 40. The next
  // change, due at 60, lies beyond the clock's 55.
  EXPECT_EQ(f.gridTimes, (std::vector<double>{0, 10, 40}));

  cancelWaveSession(f.tweens);
  // Without a session the restart clears the grid and sets no further timer.
  restartWavePreview(f.preview);
  EXPECT_TRUE(f.preview.waveGrid);  // cleared after 0 ms
  f.clock.advance(0);
  EXPECT_FALSE(f.preview.waveGrid);
  EXPECT_TRUE(f.clock.timers.empty());
}

TEST(WavePreview, StopsWhenTheFirstFrameIsGone) {
  PreviewFixture f;
  restartWavePreview(f.preview);
  f.clock.advance(0);
  ASSERT_TRUE(f.preview.waveGrid);
  ASSERT_TRUE(applyOp(f.editor, {{"op", "deleteFrame"}, {"frameId", f.frameId(0)}}).ok);
  // The timer set before the deletion comes due now, finds the first frame missing and ends the
  // loop.
  f.clock.advance(30);
  EXPECT_FALSE(f.preview.waveGrid);
  EXPECT_TRUE(f.clock.timers.empty());
}

TEST(WavePreview, FollowsTheDocumentsTileMode) {
  // Rows 0..3 are full: at step 1 (shown from 30 ms) shifted rows keep every pixel
  // only when the x axis wraps.
  auto opaqueInTopRows = [](const Pixels& rgba) {
    int count = 0;
    // Checks the alpha byte, the last of four, in the first 32 pixels, which are rows 0..3.
    for (std::size_t i = 0; i < 8 * 4; ++i) count += rgba[i * 4 + 3] == 255 ? 1 : 0;
    return count;
  };
  PreviewFixture bounded;
  restartWavePreview(bounded.preview);
  bounded.clock.advance(30);
  // Pixels pushed past the edge are lost when the canvas doesn't wrap, so fewer than 4 x 8 = 32
  // stay opaque.
  EXPECT_LT(opaqueInTopRows(*bounded.preview.waveGrid), 32);

  PreviewFixture wrapped;
  // Set before the restart, so that the first grid drawn already uses it.
  wrapped.doc().tile = "x";
  restartWavePreview(wrapped.preview);
  wrapped.clock.advance(30);
  EXPECT_EQ(opaqueInTopRows(*wrapped.preview.waveGrid), 32);
}
