/*
 * Opens, edits, applies or drops the one wave session held in TweenSessions, and plays its wave as
 * a looping preview. Until apply sends an op to the editor, only the session and the active layer
 * and frame change, and each change of the session is announced through ctx.waveChanged. The
 * preview is a chain of timed steps: runStep waves the first frame's layer, hands the composite to
 * setGrid and schedules its successor, until the session or its first frame is gone or
 * restartWavePreview stops the timer.
 */
#include "editor/state/warp/wave_session.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/model/record_json.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/core/render/composite.h"
#include "editor/core/warp/wave.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

constexpr int kStartAmplitude = 2;
// A step is shown at least this long, so a run of very short frames stays visible.
constexpr double kMinStepMs = 20;
constexpr double kStepWithoutFrameMs = 100;

void waveChanged(const TweenSessions& t) {
  if (t.ctx.waveChanged) t.ctx.waveChanged();
}

}  // namespace

bool beginTweenWaveSession(TweenSessions& t, const std::string& layerId, const std::string& frameA,
                           const std::string& frameB) {
  const Document& doc = t.ctx.editor.doc();
  auto ends = spanEnds(doc, frameA, frameB);
  if (!ends) return false;
  const int width = canvasWidth(doc);
  const int height = canvasHeight(doc);
  if (!imageBounds(viewOf(celPixelsOrBlank(doc, layerId, ends->first), width, height))) return false;
  Wave wave;
  wave.axis = "x";
  wave.amplitude = kStartAmplitude;
  // The canvas height held between the two limits; a canvas lower than kMinWavelength gets
  // kMinWavelength.
  wave.wavelength = std::max(kMinWavelength, std::min(height, kMaxWavelength));
  wave.cycles = 1;
  t.ctx.activeLayerId = layerId;
  t.ctx.activeFrameId = ends->first;
  // Set before the callbacks below, so they find the new session in place. The checks above return
  // before anything has changed, so a refused start leaves an open session as it was.
  t.waveSession = WaveSession{layerId, ends->first, ends->last, ends->steps, wave, "linear", std::nullopt};
  if (t.ctx.refresh) t.ctx.refresh();
  waveChanged(t);
  return true;
}

void updateWaveSession(TweenSessions& t, const WavePatch& patch) {
  if (!t.waveSession) return;
  Wave& wave = t.waveSession->wave;
  if (patch.axis) wave.axis = *patch.axis;
  if (patch.amplitude) wave.amplitude = *patch.amplitude;
  if (patch.wavelength) wave.wavelength = *patch.wavelength;
  if (patch.cycles) wave.cycles = *patch.cycles;
  // The outer optional says whether to touch the anchor, the inner one what it becomes.
  if (patch.anchor) wave.anchor = *patch.anchor;
  waveChanged(t);
}

Result<> applyWaveSession(TweenSessions& t) {
  if (!t.waveSession) return {};
  const WaveSession& s = *t.waveSession;
  // A session with a tweenId edits that span and sends just the wave; without one a new span is
  // added, with its layer, frames and easing.
  OpJson op = s.tweenId ? OpJson{{"op", "setTweenSpan"}, {"tweenId", *s.tweenId}, {"wave", waveJson(s.wave)}}
                        : OpJson{{"op", "addTweenSpan"}, {"layerId", s.layerId},
                                 {"fromFrameId", s.fromFrameId}, {"toFrameId", s.toFrameId},
                                 {"wave", waveJson(s.wave)}, {"easing", s.easing}};
  TRY(outcomeOf(applyOp(t.ctx.editor, op)));
  // s refers into the session, so it must not be read from here on.
  t.waveSession.reset();
  if (t.ctx.refresh) t.ctx.refresh();
  waveChanged(t);
  return {};
}

void cancelWaveSession(TweenSessions& t) {
  if (!t.waveSession) return;
  // The active layer and frame stay where begin put them.
  t.waveSession.reset();
  waveChanged(t);
}

// ---- the preview --------------------------------------------------------------------------

namespace {

void setGrid(WavePreview& p, std::shared_ptr<const Pixels> grid) {
  // Going from empty to empty is no change, so onGrid is not called.
  if (!grid && !p.waveGrid) return;
  p.waveGrid = std::move(grid);
  if (p.ctx.onGrid) p.ctx.onGrid();
}

// Runs `run` after the delay unless the loop stops or restarts first.
template <class Run>
void schedule(WavePreview& p, double delayMs, Run run) {
  // The callback holds p's address, so p must stay in place while a step is pending.
  p.timer.start(p.ctx.scheduler, delayMs, [self = &p, run] { run(*self); });
}

// Shows step `step` of the session (0 .. steps) and schedules the next one.
void runStep(WavePreview& p, int step) {
  const auto& session = p.ctx.session;
  if (!session) return;
  const Document& doc = p.ctx.editor.doc();
  const int first = frameIndex(doc, session->fromFrameId);
  if (first < 0) {
    setGrid(p, nullptr);
    return;
  }
  const int steps = std::max(0, session->steps);
  const Wave& wave = session->wave;
  const Pixels base = celPixelsOrBlank(doc, session->layerId, session->fromFrameId);
  auto waved = std::make_shared<const Pixels>(
      applyWave(viewOf(base, canvasWidth(doc), canvasHeight(doc)), wave,
                wavePhase(wave, step, steps, session->easing), wrapAxes(doc.tile)));
  setGrid(p, std::make_shared<const Pixels>(flattenWithOverrides(
                 documentWithVariant(doc), session->fromFrameId, {{session->layerId, waved}})));

  const auto& frames = documentFrames(doc);
  const auto shown = static_cast<std::size_t>(first + step);
  // A step lasts as long as the frame it stands for; past the document's last frame the fallback
  // applies.
  double delay = shown < frames.size() ? frames[shown]->durationMs : kStepWithoutFrameMs;
  // Both ends are shown: with steps 3 the loop runs 0, 1, 2, 3 and then 0 again.
  const int next = step >= steps ? 0 : step + 1;
  schedule(p, std::max(kMinStepMs, delay), [next](WavePreview& self) { runStep(self, next); });
}

}  // namespace

void restartWavePreview(WavePreview& p) {
  p.timer.stop();
  if (!p.ctx.scheduler.after) return;
  if (p.ctx.session) {
    schedule(p, 0, [](WavePreview& self) { runStep(self, 0); });
    return;
  }
  if (p.waveGrid) schedule(p, 0, [](WavePreview& self) { setGrid(self, nullptr); });
}

}  // namespace dad
