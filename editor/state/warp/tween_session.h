#pragma once
// The user's unfinished tween spans: a motion path being drawn for a new span, a path
// span or a placement; a wave being set; a pose being made through the warp session.
// Sessions are view state, never saved and never undoable: only applying one writes
// to the document, through one op.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/state/action_ops.h"
#include "editor/strings/ui_text.h"
#include "editor/state/warp/warp_history.h"
#include "editor/state/warp/warp_session.h"

namespace dad {

struct PathSession {
  std::string layerId;
  std::string fromFrameId;  // first and last frame, in frame order
  std::string toFrameId;
  int steps = 0;  // last index - first index
  std::vector<Point> points;
  bool smooth = true;
  bool closed = false;
  std::string easing = "linear";
  // Set when the path belongs to an existing path span or to a placement layer.
  std::optional<std::string> tweenId;
  std::optional<std::string> placementLayerId;
  friend bool operator==(const PathSession&, const PathSession&) = default;
};

struct WaveSession {
  std::string layerId;
  std::string fromFrameId;
  std::string toFrameId;
  int steps = 0;
  Wave wave;
  std::string easing = "linear";
  std::optional<std::string> tweenId;  // editing an existing wave span
  friend bool operator==(const WaveSession&, const WaveSession&) = default;
};

struct TweenContext {
  OpContext& editor;
  std::string& activeFrameId;
  std::optional<std::string>& activeLayerId;
  const std::vector<std::string>& selection;  // "x,y" texts, in the order added
  std::function<void(std::vector<std::string>)> setSelection;
  std::optional<WarpSession>& transform;
  WarpHistory& warpHistory;
  JitterSource jitter;
  UiText text;
  Refresh refresh;         // rebuilds the render snapshot
  Refresh sessionChanged;  // a path or warp session began, changed or ended
  Refresh waveChanged;     // the wave session began, changed or ended
};

struct TweenSessions {
  TweenContext ctx;
  // At most one of each; a begin replaces the previous one without applying it.
  std::optional<PathSession> pathSession;
  std::optional<WaveSession> waveSession;
};

// The two ends of a new span in frame order; nothing when a frame is missing or they
// are the same.
struct SpanEnds {
  std::string first;
  std::string last;
  int steps = 0;
};
std::optional<SpanEnds> spanEnds(const Document& doc, const std::string& frameA,
                                 const std::string& frameB);

// The key's text, or the English one when the table has none.
std::string uiText(const TweenContext& ctx, std::string_view key, std::string_view english);

// ---- path sessions ----------------------------------------------------------------

// Starts at the centre of the layer's content in the earlier frame; nothing starts when
// that cel is empty.
bool beginTweenPathSession(TweenSessions& t, const std::string& layerId,
                           const std::string& frameA, const std::string& frameB);
// The path of a placement layer: its own points, or the centre of its part.
bool beginPlacementPathSession(TweenSessions& t, const std::string& layerId);
void addPathPoint(TweenSessions& t, double x, double y);
void movePathPoint(TweenSessions& t, int index, double x, double y);
void removeLastPathPoint(TweenSessions& t);
void setPathSmooth(TweenSessions& t, bool smooth);
void setPathClosed(TweenSessions& t, bool closed);
// Nothing on success (or without a session), else the op's error; the session stays then.
Result<> applyPathSession(TweenSessions& t);
void cancelPathSession(TweenSessions& t);

// ---- spans posed through the warp session ----------------------------------------------

// A span whose end is the warp session's pose.
Result<> createTweenSpan(TweenSessions& t, const std::string& layerId,
                         const std::string& fromFrameId, const std::string& toFrameId);
// kind: freeTransform, puppet or mesh. Opens a warp session on the last frame over the
// first frame's pixels; committing it creates the span.
void beginTweenSpanSession(TweenSessions& t, const std::string& layerId,
                           const std::string& fromFrameId, const std::string& toFrameId,
                           std::string_view kind);
// A wave span opens a wave session, a path span a path session, a pose span a warp
// session on its last frame.
bool openTweenSpan(TweenSessions& t, const std::string& tweenId);
Result<> bakeTweenSpan(TweenSessions& t, const std::string& tweenId);
Result<> setTweenEasing(TweenSessions& t, const std::string& tweenId, const std::string& easing);

}  // namespace dad
