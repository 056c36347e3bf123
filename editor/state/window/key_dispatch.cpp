/*
 * Turns one key press into an outcome by running a fixed list of small step functions until one
 * answers. A step returns nullopt to pass the key on, while an empty outcome ends the search and
 * leaves the key unconsumed. Steps before textFieldEnds also see presses made in text fields and
 * decide for themselves what to do there; steps after it can assume the focus is elsewhere.
 * Nothing is run or stored here, so the result depends only on the input, the context and the
 * keymap passed in.
 */
#include "editor/state/window/key_dispatch.h"

#include <array>
#include <optional>

namespace dad {
namespace {

// Holds references to the caller's input, context and keymap, so it must not outlive the
// keyDispatch call. is() asks the keymap and follows the user's chords; key() compares the bare
// key name and ignores modifiers.
struct Press {
  const KeyInput& input;
  const KeyContext& ctx;
  const ResolvedKeymap& keymap;
  KeyPress press;

  bool is(std::string_view command) const { return keymap.matches(press, command); }
  bool key(std::string_view name) const { return input.key == name; }
};

using KeyStep = std::optional<KeyOutcome> (*)(const Press&);

KeyOutcome act(KeyAction action) { return {action, true, {}, 0, 0, 0}; }
KeyOutcome menu(std::string_view name) { return {KeyAction::Menu, true, name, 0, 0, 0}; }
// Asks for the action but reports the key as not consumed, unlike act.
KeyOutcome notPrevented(KeyAction action) { return {action, false, {}, 0, 0, 0}; }
// The key matched but is left to the focused widget.
KeyOutcome leftAlone() { return {}; }

bool movesSelection(ToolId tool) { return toolGesture(tool) == ToolGesture::Move || isSelectTool(tool); }

// Comes first so that Enter and Escape go to a running session before floating pixels, the
// selection or the tool can claim them. Backspace is taken only for a path; in other sessions it
// falls through to the later steps.
std::optional<KeyOutcome> sessionKeys(const Press& p) {
  if (p.ctx.inTextField || p.ctx.session == KeySession::None) return std::nullopt;
  if (p.key("Enter")) return act(KeyAction::SessionApply);
  if (p.key("Escape")) return act(KeyAction::SessionCancel);
  if (p.ctx.session == KeySession::Path && p.key("Backspace")) return act(KeyAction::PathRemoveLastPoint);
  return std::nullopt;
}

std::optional<KeyOutcome> settings(const Press& p) {
  return p.is("app.settings") ? std::optional(menu("onOpenSettings")) : std::nullopt;
}

// Off the Mac, Ctrl+Q quits as the in-window File menu says; on a Mac the system's menu has it.
std::optional<KeyOutcome> quitKey(const Press& p) {
  const auto& in = p.input;
  // Shift and Alt must be up as well, so Ctrl+Shift+Q is passed on to the later steps.
  if (p.keymap.platform == KeyPlatform::Mac || !in.ctrl || in.meta || in.alt || in.shift) return std::nullopt;
  return in.key == "q" || in.key == "Q" ? std::optional(menu("onQuit")) : std::nullopt;
}

// The toggle mode's step backward has a chord of its own that no command carries.
std::optional<KeyOutcome> stepBackward(const Press& p) {
  const auto& in = p.input;
  // Both cases are accepted because the key is the typed character, which Caps Lock can turn into
  // a capital.
  const bool z = in.key == "z" || in.key == "Z";
  if (p.ctx.undoToggleMode && (in.ctrl || in.meta) && in.alt && !in.shift && z) return menu("onStepBackward");
  return std::nullopt;
}

struct CommandAction {
  std::string_view command;
  std::string_view action;
};

// Keys that run a menu action wherever the focus is, text fields included.
std::optional<KeyOutcome> documentCommands(const Press& p) {
  static constexpr std::array<CommandAction, 10> table{{
      {"edit.undo", "onUndo"},
      {"edit.redo", "onRedo"},
      {"file.saveAs", "onSaveAs"},
      {"file.exportSpriteSheet", "onExportSpriteSheet"},
      {"file.exportRecipe", "onExportRecipe"},
      {"file.repeatExport", "onRepeatExport"},
      {"file.save", "onSave"},
      {"file.open", "onOpen"},
      {"file.newTab", "onNewTab"},
      {"file.closeTab", "onCloseTab"},
  }};
  for (const auto& row : table)
    if (p.is(row.command)) return menu(row.action);
  return std::nullopt;
}

// In a text field inside the shell the field's own text; outside the shell the key is
// left to the field.
std::optional<KeyOutcome> textOrMenu(const Press& p, KeyAction textAction, std::string_view action) {
  if (!p.ctx.inTextField) return menu(action);
  return p.ctx.insideShell ? act(textAction) : leftAlone();
}

std::optional<KeyOutcome> clipboardKeys(const Press& p) {
  if (p.is("edit.copy")) return textOrMenu(p, KeyAction::TextCopy, "onCopy");
  if (p.is("edit.cut")) return textOrMenu(p, KeyAction::TextCut, "onCut");
  if (p.is("edit.paste")) return textOrMenu(p, KeyAction::TextPaste, "onPaste");
  return std::nullopt;
}

// Matched but ignored in a text field.
std::optional<KeyOutcome> outsideField(const Press& p, KeyOutcome outcome) {
  return p.ctx.inTextField ? leftAlone() : outcome;
}

std::optional<KeyOutcome> layerFromSelection(const Press& p) {
  if (p.is("edit.pasteImage")) return outsideField(p, menu("onPasteImage"));
  if (p.is("edit.layerViaCut")) return outsideField(p, menu("onLayerViaCut"));
  // Without a selection there is nothing to lift, so the same chord duplicates the layer.
  if (p.is("edit.layerViaCopy"))
    return outsideField(p, p.ctx.hasSelection ? menu("onLayerViaCopy") : act(KeyAction::DuplicateLayer));
  if (p.is("edit.newBrush")) return outsideField(p, menu("onNewBrush"));
  return std::nullopt;
}

std::optional<KeyOutcome> selectionKeys(const Press& p) {
  if (p.is("edit.selectAll")) return textOrMenu(p, KeyAction::TextSelectAll, "onSelectAll");
  if (p.is("edit.deselect")) return outsideField(p, menu("onDeselect"));
  if (p.is("edit.invertSelection")) return outsideField(p, menu("onInvertSelection"));
  return std::nullopt;
}

// Stands before textFieldEnds, so these zoom chords work while typing in a text field.
std::optional<KeyOutcome> zoomKeys(const Press& p) {
  static constexpr std::array<CommandAction, 4> table{{
      {"view.zoomIn", "onZoomIn"},
      {"view.zoomOut", "onZoomOut"},
      {"view.fit", "onZoomFit"},
      {"view.actualSize", "onZoomActualSize"},
  }};
  for (const auto& row : table)
    if (p.is(row.command)) return menu(row.action);
  return std::nullopt;
}

// Every later step is for keys outside text fields.
std::optional<KeyOutcome> textFieldEnds(const Press& p) {
  return p.ctx.inTextField ? std::optional(notPrevented(KeyAction::None)) : std::nullopt;
}

std::optional<KeyOutcome> focusAndFloating(const Press& p) {
  if (p.is("view.focusMode")) return menu("onToggleFocusMode");
  // The commit goes ahead, yet Enter is reported as unconsumed.
  if (p.key("Enter") && p.ctx.floating) return notPrevented(KeyAction::CommitFloating);
  // On a focused control, or with a single frame, the chord is passed on instead of consumed, so a
  // later step may still match it.
  if (p.is("timeline.togglePlay") && !p.ctx.onControl && p.ctx.frameCount > 1) return act(KeyAction::TogglePlay);
  return std::nullopt;
}

std::optional<KeyOutcome> viewAndLayerKeys(const Press& p) {
  static constexpr std::array<CommandAction, 4> menuTable{{
      {"view.baseGrid", "onToggleBaseGrid"},
      {"view.pixelGrid", "onToggleGrid"},
      {"edit.flipH", "onFlipHorizontal"},
      {"edit.flipV", "onFlipVertical"},
  }};
  for (const auto& row : menuTable)
    if (p.is(row.command)) return menu(row.action);
  if (p.is("layer.new")) return act(KeyAction::NewLayer);
  if (p.is("timeline.moveFrameLeft")) return act(KeyAction::MoveFrameLeft);
  if (p.is("timeline.moveFrameRight")) return act(KeyAction::MoveFrameRight);
  return std::nullopt;
}

struct ArrowStep {
  std::string_view key;
  int dx;
  int dy;
};

std::optional<KeyOutcome> nudge(const Press& p) {
  static constexpr std::array<ArrowStep, 4> arrows{{
      {"ArrowLeft", -1, 0}, {"ArrowRight", 1, 0}, {"ArrowUp", 0, -1}, {"ArrowDown", 0, 1}}};
  // When nothing can be nudged the arrows fall through to frameSteps, where a frame command bound
  // to them can match. Floating pixels are enough with any tool; a bare selection also needs a
  // move or select tool.
  const bool applies = p.ctx.floating || (p.ctx.hasSelection && movesSelection(p.ctx.tool));
  if (!applies) return std::nullopt;
  // Shift+ArrowLeft gives dx -8 and dy 0; a plain ArrowDown gives dx 0 and dy 1.
  const int step = p.input.shift ? 8 : 1;
  for (const auto& a : arrows)
    if (p.key(a.key)) return KeyOutcome{KeyAction::Nudge, true, {}, a.dx * step, a.dy * step, 0};
  return std::nullopt;
}

std::optional<KeyOutcome> frameSteps(const Press& p) {
  if (p.is("timeline.prevFrame")) return act(KeyAction::PrevFrame);
  if (p.is("timeline.nextFrame")) return act(KeyAction::NextFrame);
  if (p.is("timeline.firstFrame")) return act(KeyAction::FirstFrame);
  if (p.is("timeline.lastFrame")) return act(KeyAction::LastFrame);
  return std::nullopt;
}

std::optional<KeyOutcome> deleteKeys(const Press& p) {
  if (!p.is("edit.deleteSelection")) return std::nullopt;
  const auto& c = p.ctx;
  // A selected slice goes first, but only under the slice tool. A cel range is cleared only when
  // there is neither a selection nor floating pixels, so pixels take precedence over cels.
  if (c.tool == ToolId::Slice && c.sliceSelected) return act(KeyAction::DeleteSlice);
  if (!c.hasSelection && !c.floating && c.celRange) return act(KeyAction::ClearCels);
  // Also the answer when nothing is selected, so the chord is consumed either way.
  return act(KeyAction::DeleteSelection);
}

std::optional<KeyOutcome> editingKeys(const Press& p) {
  if (p.is("edit.fillSelection")) return menu("onFillSelection");
  if (p.is("edit.fillSelectionBg")) return menu("onFillSelectionBg");
  if (p.is("tool.screenEyedropper")) return act(KeyAction::ScreenEyedropper);
  if (p.is("symmetry.toggle")) return menu("onToggleSymmetry");
  if (p.is("color.swap")) return act(KeyAction::SwapColors);
  if (p.is("layer.alphaLock")) return act(KeyAction::ToggleAlphaLock);
  if (p.is("layer.clip")) return act(KeyAction::ToggleClip);
  if (p.is("layer.merge")) return act(KeyAction::MergeLayer);
  return std::nullopt;
}

std::optional<KeyOutcome> zoomLevels(const Press& p) {
  // Paired by index with zoomLevelCommands, whose size drives the loop: the fourth command gives
  // zoom 8. Keep both lists in the same order, and this one at least as long.
  static constexpr std::array<int, 6> levels{1, 2, 4, 8, 16, 32};
  for (std::size_t i = 0; i < zoomLevelCommands.size(); ++i)
    if (p.is(zoomLevelCommands[i])) return KeyOutcome{KeyAction::ZoomLevel, true, {}, 0, 0, levels[i]};
  return std::nullopt;
}

std::optional<KeyOutcome> brushSize(const Press& p) {
  const bool up = p.is("brush.sizeUp");
  if (!up && !p.is("brush.sizeDown")) return std::nullopt;
  // The chord has matched by now, so with a tool that is not a brush the search ends here and the
  // key is left unconsumed.
  if (!isBrushTool(p.ctx.tool)) return leftAlone();
  // With a custom brush the key is consumed but the size does not change.
  if (p.ctx.customBrush) return act(KeyAction::None);
  return act(up ? KeyAction::BrushSizeUp : KeyAction::BrushSizeDown);
}

// Backs out one thing per press, in this order: floating pixels, the text tool, the move target or
// selection, then the part level. With the pen and a selection inside a part, the first Escape
// clears the selection and the next leaves the part. Tools that reach the last line switch to the
// pen with the key unconsumed.
std::optional<KeyOutcome> escape(const Press& p) {
  if (!p.key("Escape")) return std::nullopt;
  const auto& c = p.ctx;
  if (c.floating) return act(KeyAction::CancelFloating);
  if (c.tool == ToolId::Text) return act(KeyAction::SwitchToPen);
  if (c.tool == ToolId::Move || c.hasSelection) return act(KeyAction::ClearSelection);
  if (c.tool == ToolId::Pen) return c.insidePart ? act(KeyAction::LeavePart) : leftAlone();
  return notPrevented(KeyAction::SwitchToPen);
}

// The order is the precedence: a chord bound to two commands acts as the earlier one.
constexpr std::array<KeyStep, 19> kSteps{
    sessionKeys, settings,      quitKey,          stepBackward,     documentCommands, clipboardKeys, layerFromSelection,
    selectionKeys, zoomKeys,    textFieldEnds,    focusAndFloating, viewAndLayerKeys, nudge,
    frameSteps,  deleteKeys,    editingKeys,      zoomLevels,       brushSize,     escape,
};

}  // namespace

// The three blocking states are checked before anything else, so even session keys and save do
// nothing while one holds.
KeyOutcome keyDispatch(const KeyInput& input, const KeyContext& context, const ResolvedKeymap& keymap) {
  if (context.modalOpen || context.canvasResizeDrag || context.frameOrderEditing) return {};
  const Press press{input, context, keymap, keyPressOf(input)};
  // Tests whether the optional holds a value, not whether the outcome is empty; an empty outcome
  // from a step still stops the loop.
  for (KeyStep step : kSteps)
    if (auto outcome = step(press)) return *outcome;
  return {};
}

}  // namespace dad
