#pragma once
// The tool keys: each keymap command that picks a tool, families of tools that one key
// walks through, Space for panning and zooming the canvas, and spring-loading: a tool
// key held while drawing returns to the previous tool when released, a quick tap keeps
// the new one.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/window/keymap_service.h"
#include "editor/state/tools/tool_ids.h"

namespace dad {

struct ToolKeyBinding {
  std::string_view command;
  std::span<const ToolId> tools;  // a family walks through them; one tool otherwise
};

// In matching order.
std::span<const ToolKeyBinding> toolKeyBindings();

// Held longer than this, a sprung tool returns on release even without a press.
inline constexpr double kSpringTapMs = 300;

struct ToolKeyHooks {
  std::function<ToolId()> currentTool;
  std::function<void(ToolId)> setToolDirect;  // no side effects
  std::function<void(ToolId)> switchTool;     // the frame's full switch
  std::function<void(ToolId previous)> commitTap;
  std::function<bool(ToolId)> toolAvailable;
  std::function<double()> nowMs;
};

struct ToolSpring {
  ToolId prev = ToolId::Pen;
  ToolId tool = ToolId::Pen;
  std::string code;
  double at = 0;
  bool used = false;
};

class ToolKeys {
 public:
  explicit ToolKeys(ToolKeyHooks hooks) : hooks_(std::move(hooks)) {}

  // A key press meant for the window, not a text field, while tool keys are on.
  // True when it was taken (Space, or a key that picked a tool).
  bool keyDown(const KeyInput& key, const ResolvedKeymap& keymap);
  void keyUp(const KeyInput& key);
  // Any pointer press while a spring is held marks it used.
  void pointerDown();
  // The window lost focus.
  void blur();
  // Remembers the family member in use.
  void noteTool(ToolId tool);

  bool spacePan() const { return space_ && !zoomMode_; }
  bool spaceZoom() const { return space_ && zoomMode_; }
  bool springHeld() const { return spring_.has_value(); }

 private:
  std::optional<ToolId> target(const KeyInput& key, const ResolvedKeymap& keymap, ToolId current) const;

  ToolKeyHooks hooks_;
  bool space_ = false;
  bool zoomMode_ = false;
  bool metaDown_ = false;
  bool altDown_ = false;
  std::optional<ToolSpring> spring_;
  std::map<std::string_view, ToolId> lastInFamily_;
};

}  // namespace dad
