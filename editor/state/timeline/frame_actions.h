#pragma once
// The timeline's actions: frames (select, add, duplicate, delete, move, retime, copy),
// cels across one or several layers, dropped cels, the document's metadata and frame
// tags. Everything runs through ops.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"
#include "editor/state/action_ops.h"
#include "editor/state/timeline/timeline_clipboard.h"

namespace dad {

struct FrameContext {
  OpContext& editor;
  std::string& activeFrameId;
  std::optional<std::string>& tileMode;  // the editing state's wrap mode: x, y or both
  std::optional<TimelineClipboard>& clipboard;  // one slot for the whole run
  Refresh refresh;
};

struct FrameActions {
  FrameContext ctx;
};

// ---- frames -------------------------------------------------------------------------

void setActiveFrame(FrameActions& a, const std::string& frameId);
// After the active frame; the new frame becomes active.
void addFrame(FrameActions& a, double durationMs);
// The given frame, else the active one; the copy becomes active.
void duplicateFrame(FrameActions& a, const std::optional<std::string>& frameId = std::nullopt);
void deleteFrame(FrameActions& a, const std::string& frameId);
// One transaction: all of them or none.
void deleteFrames(FrameActions& a, const std::vector<std::string>& frameIds);
void moveFrame(FrameActions& a, const std::string& frameId, int to);
Result<> moveFrames(FrameActions& a, const std::vector<std::string>& frameIds, int to);
// No undo step, as the op records none.
void setFrameDuration(FrameActions& a, const std::string& frameId, double durationMs);
// Every frame lasting oldMs gets newMs; no undo step.
void retimeFrames(FrameActions& a, double oldMs, double newMs);
Result<> copyFramesTo(FrameActions& a, const std::vector<std::string>& frameIds, int to);
// A tile role on a document without wrap turns wrap on both axes as well.
Result<> setDocMeta(FrameActions& a, const OpJson& meta);

// ---- cels ------------------------------------------------------------------------------

// What an action over several layers did: the first error met (the other layers still
// took effect, together as one undo step) and the sum of the ops' counts.
struct LayersOutcome {
  std::optional<std::string> error;
  std::int64_t changed = 0;
  friend bool operator==(const LayersOutcome&, const LayersOutcome&) = default;
};

// The active frame is the source when it is among the frames.
LayersOutcome linkCels(FrameActions& a, const std::vector<std::string>& layerIds,
                       const std::vector<std::string>& frameIds);
LayersOutcome unlinkCels(FrameActions& a, const std::vector<std::string>& layerIds,
                         const std::vector<std::string>& frameIds);
// Layers empty in all the frames are left out when there are several.
LayersOutcome clearCels(FrameActions& a, const std::vector<std::string>& layerIds,
                        const std::vector<std::string>& frameIds);

struct CelSource {
  std::string layerId;
  std::vector<std::string> frameIds;
};
struct CelTarget {
  std::string layerId;
  int frameIndex = 0;
};
Result<> dropCels(FrameActions& a, const CelSource& source, const CelTarget& target, bool copy);

// ---- the in-app clipboard -------------------------------------------------------------------

// The number of entries stored; 0 when nothing could be copied.
int copyCelsToClipboard(FrameActions& a, const std::string& layerId,
                        const std::vector<std::string>& frameIds);
// Layers stored, descendants included; 0 when none.
int copyLayersToClipboard(FrameActions& a, const std::vector<std::string>& layerIds);

struct PasteReport {
  int count = 0;
  int framesAdded = 0;
  friend bool operator==(const PasteReport&, const PasteReport&) = default;
};
// Nothing when the clipboard holds no cels; else the paste's failure or what it did,
// as one undo step.
std::optional<Result<PasteReport>> pasteCelsFromClipboard(FrameActions& a,
                                                          const std::string& targetLayerId,
                                                          int startFrameIndex);
// Nothing when the clipboard holds no layers.
std::optional<Result<PasteReport>> pasteLayersFromClipboard(
    FrameActions& a, const std::optional<std::string>& anchorLayerId);

// ---- tags --------------------------------------------------------------------------------

// Adds "tag-{n}"; its id, or nothing on failure.
std::optional<std::string> addTag(FrameActions& a, const std::string& fromFrameId,
                                  const std::string& toFrameId);
Result<> renameTag(FrameActions& a, const std::string& tagId, const std::string& name);
void setTagDirection(FrameActions& a, const std::string& tagId, const std::string& direction);
void deleteTag(FrameActions& a, const std::string& tagId);
Result<> setTagRange(FrameActions& a, const std::string& tagId, const std::string& fromFrameId,
                     const std::string& toFrameId);
Result<> removeFrameFromTag(FrameActions& a, const std::string& tagId, const std::string& frameId);

}  // namespace dad
