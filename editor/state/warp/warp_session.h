#pragma once
// The warp session: the user's unfinished free transform, puppet, mesh or Bezier-mesh
// warp of one or more layers' cels in one frame. The canvas draws the live result from
// the session's source pixels and parameters; nothing reaches the document until the
// session is committed, which runs the ops once, as one undo step. The same record
// poses the end of a new tween span or re-poses an existing one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/raster_point.h"
#include "editor/core/values/result.h"
#include "editor/state/action_ops.h"
#include "editor/state/edit_feedback.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/state/tools/tool_settings.h"
#include "editor/state/warp/warp_history.h"

namespace dad {

struct WarpTarget {
  std::string layerId;
  Pixels source;  // the layer's cel in the session's frame when the session began
  friend bool operator==(const WarpTarget&, const WarpTarget&) = default;
};

struct TweenRange {
  std::string fromFrameId;
  std::string toFrameId;
  friend bool operator==(const TweenRange&, const TweenRange&) = default;
};

// `transform`
struct WarpSession {
  std::vector<WarpTarget> targets;
  std::string frameId;
  DeformerParams params;
  std::optional<Pixels> mask;                         // the selection's byte mask
  std::optional<std::vector<PixelPoint>> maskPoints;  // the selected cells, in order
  Point pivot;
  // Posing the end of a new span, or re-posing an existing one; neither for a warp.
  std::optional<TweenRange> tweenRange;
  std::optional<std::string> tweenId;
  friend bool operator==(const WarpSession&, const WarpSession&) = default;
};

// The jitter the user's settings add to warps, or nothing.
using JitterSource = std::function<std::optional<Jitter>()>;

// Floating pixels as the move frame sees them: the box of their non-empty cells on
// the canvas, nothing when every cell is empty.
struct FloatingExtent {
  std::optional<MaskRect> box;
};

struct WarpContext {
  OpContext& editor;
  std::string& activeFrameId;
  const std::optional<std::string>& activeLayerId;
  const std::vector<std::string>& selectedLayerIds;
  const std::vector<std::string>& selection;  // "x,y" texts, in the order added
  std::function<void(std::vector<std::string>)> setSelection;
  const ToolId& tool;
  const bool& moveArmed;
  const MoveScope& moveScope;
  // The floating pixels, when there are any.
  std::function<std::optional<FloatingExtent>()> floating;
  EditFeedback feedback;
  CelLocked celLocked;
  std::optional<WarpSession>& transform;
  WarpHistory& history;
  JitterSource jitter;
  Refresh refresh;    // rebuilds the render snapshot after a document change
  Refresh sessionChanged;  // the session began, changed or ended: the preview redraws
};

struct WarpActions {
  WarpContext ctx;
};

// ---- helpers ---------------------------------------------------------------------------

// With two or more selected layers that exist, those; else the active layer. Groups
// stand for their non-group descendants; each layer once; only visible ones.
std::vector<std::string> transformTargetLayers(const Document& doc,
                                               const std::vector<std::string>& selectedLayerIds,
                                               const std::optional<std::string>& activeLayerId);
// What the move tool takes: with `allLayers` every effectively visible non-group layer,
// else the transform targets.
std::vector<std::string> moveScopeLayers(const Document& doc, bool allLayers,
                                         const std::vector<std::string>& selectedLayerIds,
                                         const std::optional<std::string>& activeLayerId);
// The centre of a free transform's source corners, else the canvas centre.
Point defaultPivot(const DeformerParams& params, int width, int height);

// ---- sessions ------------------------------------------------------------------------------

// kind: freeTransform, puppet, mesh or bezierMesh. Without ids the target layers above.
bool beginTransform(WarpActions& a, std::string_view kind,
                    const std::optional<std::vector<std::string>>& layerIds = std::nullopt);
// A free transform of what the move tool would move.
bool beginTransformFromMoveFrame(WarpActions& a);
// The box the move tool shows, or nothing.
std::optional<MaskRect> moveFrameBounds(const WarpActions& a);

// Nothing on success (or without a session), else the error; the session stays then.
Result<> commitTransform(WarpActions& a);
void cancelTransform(WarpActions& a);
// With exactly one target: count warped copies of the session's frame after it. The
// session ends whatever the outcome; the error, if any, is answered.
Result<> generateInbetweens(WarpActions& a, int count);

// Ends the session without touching the document, forgetting its checkpoints.
void endWarpSession(std::optional<WarpSession>& transform, WarpHistory& history);
// The session's parameters with the user's jitter.
DeformerParams jitteredParams(const DeformerParams& params, const JitterSource& jitter);

}  // namespace dad
