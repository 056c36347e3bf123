#pragma once
// Setting a wave span: the wave session's begin, update, apply and cancel, and the
// live preview that plays the wave over the span's first frame while the session is
// open, without touching the document.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/model/editor.h"
#include "editor/core/raster/indexed_image.h"
#include "editor/core/values/result.h"
#include "editor/state/scheduler.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/warp/tween_session.h"

namespace dad {

// Fields to lay over the session's wave. `anchor` set to nothing removes the anchor.
struct WavePatch {
  std::optional<std::string> axis = std::nullopt;
  std::optional<int> amplitude = std::nullopt;
  std::optional<int> wavelength = std::nullopt;
  std::optional<int> cycles = std::nullopt;
  std::optional<std::optional<std::string>> anchor = std::nullopt;
};

// Starts from a gentle wave along x; nothing starts when the earlier frame's cel is
// empty.
bool beginTweenWaveSession(TweenSessions& t, const std::string& layerId, const std::string& frameA,
                           const std::string& frameB);
void updateWaveSession(TweenSessions& t, const WavePatch& patch);
// Nothing on success (or without a session), else the op's error; the session stays then.
Result<> applyWaveSession(TweenSessions& t);
void cancelWaveSession(TweenSessions& t);

// ---- the preview -----------------------------------------------------------------------

struct WavePreviewContext {
  OpContext& editor;
  const std::optional<WaveSession>& session;
  Scheduler scheduler;
  Refresh onGrid;  // waveGrid changed
};

struct WavePreview {
  explicit WavePreview(WavePreviewContext context) : ctx(std::move(context)) {}
  WavePreview(const WavePreview&) = delete;
  WavePreview& operator=(const WavePreview&) = delete;

  WavePreviewContext ctx;
  // The first frame's RGBA composite with the layer waved to the current step; shown
  // in place of the canvas while a wave session is open.
  std::shared_ptr<const Pixels> waveGrid;
  // The loop's next step; a restart drops the one pending.
  ScopedTimer timer;
};

// After the wave session or the document snapshot changed: plays the session from its
// first step, or with no session clears the grid.
void restartWavePreview(WavePreview& preview);

}  // namespace dad
