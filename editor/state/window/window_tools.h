#pragma once
// How the window changes tools: every switch from the rail, the tool keys and the menus
// goes through switchTool, which ends floating pixels and transform sessions the new
// tool cannot keep; the window also remembers the last colour tool (where a colour pick
// returns) and the tool a transform session returns to.

#include <optional>
#include <string>
#include <string_view>

#include "editor/state/tools/tool_ids.h"

namespace dad {

class EditingState;

// What the window shows after a session action: an info text by key, or an error text
// from the editing state, which goes through the op-error translation.
struct SessionNotice {
  std::string key;
  std::string error;
  friend bool operator==(const SessionNotice&, const SessionNotice&) = default;
};

struct ToolMemory {
  ToolId lastColorTool = ToolId::Pen;
  ToolId returnTool = ToolId::Pen;
  bool springHeld = false;  // a tool key is held for a temporary switch
};

bool isColorTool(ToolId tool);
bool isWarpTool(ToolId tool);
// The session a warp tool opens: freeTransform for the transform tool.
std::string_view warpSessionKind(ToolId warpTool);
// The tool that edits a session or tween kind: transform for freeTransform, mesh for
// bezierMesh, else the tool of that name; nothing for a kind no tool edits.
std::optional<ToolId> toolForKind(std::string_view kind);

// The current tool became `tool`: a colour tool becomes the last colour tool.
void noteCurrentTool(ToolMemory& memory, ToolId tool);
// Commits floating pixels, cancels a warp session the new tool leaves, opens the session
// of a new warp tool (returning to the pen), then sets the tool.
void switchTool(EditingState& state, ToolMemory& memory, ToolId tool);

// The iso-shape tool is offered while the document is iso or the setting is on.
bool isoShapeOffered(bool documentIso, bool isoSetting);
// Leaves the iso-shape tool for the pen when it is no longer offered.
void dropUnofferedIsoTool(EditingState& state, ToolMemory& memory, bool offered);

// The eyedropper picked a colour on the canvas or a reference: it becomes the
// foreground and, unless a tool key is held, the last colour tool is current again.
// A transparent or missing pick does nothing.
void pickColor(EditingState& state, ToolMemory& memory, const std::optional<std::string>& color);
// A foreground colour chosen in the palette panel; returnToColorTool is the setting.
void chooseForeground(EditingState& state, ToolMemory& memory, std::string color,
                      bool returnToColorTool);
void chooseBackground(EditingState& state, ToolMemory& memory, std::string color,
                      bool returnToColorTool);

// Starts a free transform of what the armed move frame holds; false when none starts.
bool transformFromMoveFrame(EditingState& state, ToolMemory& memory);
// Applies the warp session. An error keeps the session and comes back as an error
// notice; success may show the tween text and returns to the return tool.
std::optional<SessionNotice> applyTransformSession(EditingState& state, ToolMemory& memory);
void cancelTransformSession(EditingState& state, ToolMemory& memory);
// Opens a saved deformer for editing: commits floating pixels, drops a running session,
// opens the deformer's session and switches to its kind's tool. False for a rotation or
// an unknown deformer, which change nothing.
bool editSavedDeformer(EditingState& state, ToolMemory& memory, const std::string& deformerId);
// The timeline's tween entries. Each commits floating pixels and ends the sessions the
// new one replaces; the notice is the prompt the user sees next (none when nothing opens).
// Opens a span for editing: its path or wave session, or its pose on its tool.
std::optional<SessionNotice> openTweenForEditing(EditingState& state, ToolMemory& memory,
                                                 const std::string& tweenId);
// Keys a pose of `kind` (freeTransform, mesh or puppet) from the first to the last frame.
std::optional<SessionNotice> keyTweenPose(EditingState& state, ToolMemory& memory, const std::string& layerId,
                                          const std::string& fromFrameId, const std::string& toFrameId,
                                          std::string_view kind);
// A path or a wave over the frames; an empty first cel starts nothing and says so.
SessionNotice startTweenPath(EditingState& state, const std::string& layerId, const std::string& fromFrameId,
                             const std::string& toFrameId);
SessionNotice startTweenWave(EditingState& state, const std::string& layerId, const std::string& fromFrameId,
                             const std::string& toFrameId);
// Switching tabs or entering or leaving a part: floating pixels are committed and a
// running transform is cancelled with a notice.
std::optional<SessionNotice> leaveView(EditingState& state, ToolMemory& memory);

}  // namespace dad
