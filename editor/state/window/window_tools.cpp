/*
 * Changes the current tool and keeps it in step with floating pixels and with the transform, path
 * and wave sessions. Functions that leave a tool or open a session first commit the floating
 * pixels, then cancel what is running, and set the tool last. ToolMemory carries what must outlast
 * a single call: the colour tool to go back to after a colour choice, and the tool to go back to
 * when a transform session is applied or cancelled. Session functions answer with a notice for the
 * window to show, or with none.
 */
#include "editor/state/window/window_tools.h"

#include <algorithm>
#include <array>
#include <utility>

#include "editor/state/editing_state.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/warp/deformer_library.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/wave_session.h"
#include "editor/state/warp/warp_session.h"

namespace dad {
namespace {

struct KindTool {
  std::string_view kind;
  ToolId tool;
};
// Kinds whose tool is listed outright; two of them share Mesh, so a tool does not lead back to a
// single kind.
constexpr std::array kKindTools = {KindTool{"freeTransform", ToolId::Transform},
                                   KindTool{"puppet", ToolId::Puppet},
                                   KindTool{"mesh", ToolId::Mesh},
                                   KindTool{"bezierMesh", ToolId::Mesh}};

void commitFloatingPixels(EditingState& state) {
  state.editSelection([](SelectionEdits& s) { commitFloating(s); });
}

bool hasFloatingPixels(const EditingState& state) {
  return state.selectionState().floating.has_value();
}

// Sets the tool without the switching steps, keeping the colour-tool memory.
void setTool(EditingState& state, ToolMemory& memory, ToolId tool) {
  state.setCurrentTool(tool);
  noteCurrentTool(memory, tool);
}

void returnFromSession(EditingState& state, ToolMemory& memory) {
  setTool(state, memory, memory.returnTool);
  // Back to the default, so that a Move left by one session does not decide where a later one
  // returns.
  memory.returnTool = ToolId::Pen;
}

// True when the open session carries a tween range or a tween id, in which case applying it
// reports the tween text.
bool tweenPending(const EditingState& state) {
  const auto& session = state.transform();
  return session && (session->tweenRange || session->tweenId);
}

}  // namespace

bool isColorTool(ToolId tool) { return toolTraits(tool).colour; }

bool isWarpTool(ToolId tool) { return toolGesture(tool) == ToolGesture::Warp; }

std::string_view warpSessionKind(ToolId warpTool) {
  return warpTool == ToolId::Transform ? std::string_view("freeTransform") : toolName(warpTool);
}

std::optional<ToolId> toolForKind(std::string_view kind) {
  for (const auto& row : kKindTools) {
    if (row.kind == kind) return row.tool;
  }
  // The name may belong to a tool that is not a warp tool, so a caller that needs one must check,
  // as editSavedDeformer does.
  return toolNamed(kind);
}

void noteCurrentTool(ToolMemory& memory, ToolId tool) {
  if (isColorTool(tool)) memory.lastColorTool = tool;
}

void switchTool(EditingState& state, ToolMemory& memory, ToolId tool) {
  const ToolId current = state.currentTool();
  commitFloatingPixels(state);
  // Going from Mesh to Puppet cancels the mesh session here and opens a puppet one below. Choosing
  // the current warp tool again does neither, so its session goes on.
  if (isWarpTool(current) && tool != current) cancelTransform(state.warpActions());
  if (isWarpTool(tool) && tool != current) {
    memory.returnTool = ToolId::Pen;
    beginTransform(state.warpActions(), warpSessionKind(tool));
  }
  setTool(state, memory, tool);
}

bool isoShapeOffered(bool documentIso, bool isoSetting) { return documentIso || isoSetting; }

void dropUnofferedIsoTool(EditingState& state, ToolMemory& memory, bool offered) {
  // Goes through switchTool rather than setTool, so floating pixels are committed on the way.
  if (!offered && state.currentTool() == ToolId::IsoShape) switchTool(state, memory, ToolId::Pen);
}

void pickColor(EditingState& state, ToolMemory& memory, const std::optional<std::string>& color) {
  if (!color || *color == "transparent" || color->empty()) return;
  state.setCurrentColor(*color);
  // While a tool key is held only the colour changes and the temporary tool stays current.
  if (!memory.springHeld) setTool(state, memory, memory.lastColorTool);
}

namespace {

void returnToColorToolAfterChoice(EditingState& state, ToolMemory& memory, bool setting) {
  const ToolId tool = state.currentTool();
  // setTool neither commits floating pixels nor ends a session, so the tool must stay put while
  // either may be in progress.
  if (!setting || isColorTool(tool) || isWarpTool(tool) || hasFloatingPixels(state) ||
      memory.springHeld) {
    return;
  }
  setTool(state, memory, memory.lastColorTool);
}

}  // namespace

void chooseForeground(EditingState& state, ToolMemory& memory, std::string color,
                      bool returnToColorTool) {
  state.setCurrentColor(std::move(color));
  returnToColorToolAfterChoice(state, memory, returnToColorTool);
}

void chooseBackground(EditingState& state, ToolMemory& memory, std::string color,
                      bool returnToColorTool) {
  state.setBackgroundColor(std::move(color));
  returnToColorToolAfterChoice(state, memory, returnToColorTool);
}

bool transformFromMoveFrame(EditingState& state, ToolMemory& memory) {
  commitFloatingPixels(state);
  // When nothing starts, the tool and the memory are unchanged, but floating pixels have already
  // been committed.
  if (!beginTransformFromMoveFrame(state.warpActions())) return false;
  state.armWarpCheckpoint();
  // Besides naming the tool to return to, Move tells applyTransformSession to disarm the move
  // target.
  memory.returnTool = ToolId::Move;
  setTool(state, memory, ToolId::Transform);
  return true;
}

std::optional<SessionNotice> applyTransformSession(EditingState& state, ToolMemory& memory) {
  // Read before the commit, since the answer comes from the session that the commit acts on.
  const bool tween = tweenPending(state);
  // On an error the function leaves before touching the tool or the memory, so the user can go on
  // with the session.
  if (auto done = commitTransform(state.warpActions()); !done) {
    return SessionNotice{.key = "", .error = done.error()};
  }
  // Has to come before returnFromSession, which resets returnTool to Pen.
  if (memory.returnTool == ToolId::Move) {
    state.editSelection([](SelectionEdits& s) { disarmMoveTarget(s); });
  }
  returnFromSession(state, memory);
  if (!tween) return std::nullopt;
  return SessionNotice{.key = "notice.tweenCreated", .error = ""};
}

void cancelTransformSession(EditingState& state, ToolMemory& memory) {
  cancelTransform(state.warpActions());
  returnFromSession(state, memory);
}

bool editSavedDeformer(EditingState& state, ToolMemory& memory, const std::string& deformerId) {
  const auto& saved = state.editor().doc().deformers;
  const auto it = std::find_if(saved.begin(), saved.end(), [&](const Deformer& d) { return d.id == deformerId; });
  // The id and the kind are both checked before anything is committed or cancelled, so a refusal
  // here leaves the state as it was.
  if (it == saved.end()) return false;
  const std::optional<ToolId> tool = toolForKind(it->params.kind);
  if (!tool || !isWarpTool(*tool)) return false;
  commitFloatingPixels(state);
  if (state.transform()) cancelTransform(state.warpActions());
  if (!editDeformer(state.tweenSessions(), deformerId)) return false;
  // Coming from another warp tool keeps the return tool already stored, so a transform begun from
  // Move still returns to Move.
  if (!isWarpTool(state.currentTool())) memory.returnTool = ToolId::Pen;
  setTool(state, memory, *tool);
  return true;
}

namespace {

SessionNotice prompt(std::string_view key) { return SessionNotice{.key = std::string(key), .error = ""}; }

// Ends the sessions a new tween session replaces (the transform always goes).
void endSessionsFor(EditingState& state, bool path, bool wave) {
  commitFloatingPixels(state);
  if (state.transform()) cancelTransform(state.warpActions());
  // Each flag asks for that session to be cancelled. A new path passes false for path and a new
  // wave false for wave, so a running session of the same sort is not cancelled here.
  if (path && state.tweenSessions().pathSession) cancelPathSession(state.tweenSessions());
  if (wave && state.tweenSessions().waveSession) cancelWaveSession(state.tweenSessions());
}

// A pose session is open: the tool that edits its kind becomes current.
void toPoseTool(EditingState& state, ToolMemory& memory) {
  // The kind is read from the session that actually opened, so a bezierMesh pose selects Mesh
  // whatever the caller asked for.
  const std::optional<ToolId> tool = state.transform() ? toolForKind(state.transform()->params.kind) : std::nullopt;
  if (!tool) return;
  memory.returnTool = ToolId::Pen;
  setTool(state, memory, *tool);
}

}  // namespace

std::optional<SessionNotice> openTweenForEditing(EditingState& state, ToolMemory& memory,
                                                 const std::string& tweenId) {
  endSessionsFor(state, true, true);
  if (!openTweenSpan(state.tweenSessions(), tweenId)) return std::nullopt;
  // Path and wave sessions show a prompt and leave the tool alone; only a pose changes it.
  if (state.tweenSessions().pathSession) return prompt("notice.pathPrompt");
  if (state.tweenSessions().waveSession) return prompt("notice.wavePrompt");
  toPoseTool(state, memory);
  return std::nullopt;
}

std::optional<SessionNotice> keyTweenPose(EditingState& state, ToolMemory& memory, const std::string& layerId,
                                          const std::string& fromFrameId, const std::string& toFrameId,
                                          std::string_view kind) {
  // A wave left running beside the pose would take the next Apply; it ends too.
  endSessionsFor(state, true, true);
  beginTweenSpanSession(state.tweenSessions(), layerId, fromFrameId, toFrameId, kind);
  // With no session open there is no prompt and the tool stays, though the earlier sessions have
  // already been ended.
  if (!state.transform()) return std::nullopt;
  toPoseTool(state, memory);
  return prompt("notice.tweenPosePrompt");
}

SessionNotice startTweenPath(EditingState& state, const std::string& layerId, const std::string& fromFrameId,
                             const std::string& toFrameId) {
  endSessionsFor(state, false, true);
  const bool begun = beginTweenPathSession(state.tweenSessions(), layerId, fromFrameId, toFrameId);
  // A failed start is reported through the notice's key, and `error` stays empty.
  return prompt(begun ? "notice.pathPrompt" : "notice.pathEmptyStart");
}

SessionNotice startTweenWave(EditingState& state, const std::string& layerId, const std::string& fromFrameId,
                             const std::string& toFrameId) {
  endSessionsFor(state, true, false);
  const bool begun = beginTweenWaveSession(state.tweenSessions(), layerId, fromFrameId, toFrameId);
  return prompt(begun ? "notice.wavePrompt" : "notice.pathEmptyStart");
}

std::optional<SessionNotice> leaveView(EditingState& state, ToolMemory& memory) {
  commitFloatingPixels(state);
  // Committing floating pixels gives no notice; only a cancelled transform does.
  if (!state.transform()) return std::nullopt;
  cancelTransform(state.warpActions());
  // Goes to the pen even when the session began from Move, unlike cancelTransformSession, which
  // goes back to the stored tool.
  memory.returnTool = ToolId::Pen;
  setTool(state, memory, ToolId::Pen);
  return SessionNotice{.key = "notice.warpCancelled", .error = ""};
}

}  // namespace dad
