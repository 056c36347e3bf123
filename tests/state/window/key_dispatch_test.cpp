/*
 * Feeds single key presses to keyDispatch and compares the whole outcome: the action, whether the
 * key was consumed, the menu action name, the nudge and the zoom. Each test is a table of cases
 * that run() plays one by one, each on a fresh KeyContext that the case adjusts first. Many rows
 * set two conditions at once, because what they check is which rule comes first. The keymap is a
 * parameter, so the same dispatch is also tried with Mac bindings and with rebound commands.
 */
#include "editor/state/window/key_dispatch.h"

#include <functional>

#include <gtest/gtest.h>

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// mods is a set of letters in any order: c for Ctrl, m for Meta, a for Alt, s for Shift. So "cs"
// is Ctrl+Shift. The name is passed on as given, which is why shifted letters are written as
// capitals in the tables.
KeyInput key(std::string name, std::string_view mods = "") {
  KeyInput k;
  k.key = std::move(name);
  k.ctrl = mods.find('c') != std::string_view::npos;
  k.meta = mods.find('m') != std::string_view::npos;
  k.alt = mods.find('a') != std::string_view::npos;
  k.shift = mods.find('s') != std::string_view::npos;
  return k;
}

// Expects a command to be handed on by its menu action name, with the key consumed.
KeyOutcome menu(std::string_view name) { return {KeyAction::Menu, true, name, 0, 0, 0}; }
// Pass false for consumed where the action runs but the key must not be reported as used up.
KeyOutcome act(KeyAction a, bool consumed = true) { return {a, consumed, {}, 0, 0, 0}; }
// The default outcome stands for a key that dispatch does not touch. It is kept apart from
// act(KeyAction::None), which takes the key and does nothing with it.
KeyOutcome leftAlone() { return {}; }
KeyOutcome nudge(int dx, int dy) { return {KeyAction::Nudge, true, {}, dx, dy, 0}; }

// Spells out every field, so a failed case shows which part of the outcome differs. The action
// appears as its number in the enum.
std::string describe(const KeyOutcome& o) {
  return "action " + std::to_string(static_cast<int>(o.action)) + " consumed " + std::to_string(o.consumed) +
         " menu '" + std::string(o.menuAction) + "' d " + std::to_string(o.dx) + "," + std::to_string(o.dy) +
         " zoom " + std::to_string(o.zoom);
}

struct Case {
  const char* name;
  KeyInput input;
  // Changes the context just before dispatch, so a row states only what differs from the defaults.
  std::function<void(KeyContext&)> context;
  KeyOutcome expected;
};

void none(KeyContext&) {}

void run(const std::vector<Case>& cases, const ResolvedKeymap& keymap) {
  for (const auto& c : cases) {
    // Built anew for each case, so nothing set by one row leaks into the next.
    KeyContext ctx;
    // Set before the case's own function runs, so a case can override it. With a single frame
    // Enter would not start playback, and the rows that expect it would fail.
    ctx.frameCount = 3;
    c.context(ctx);
    const KeyOutcome got = keyDispatch(c.input, ctx, keymap);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << describe(got) << ", expected " << describe(c.expected);
  }
}

const ResolvedKeymap& defaults() {
  // Resolved once and shared by the tests. An empty object means no overrides, and
  // KeyPlatform::Other makes Ctrl the main modifier.
  static const ResolvedKeymap keymap = resolvedKeymap(J::object(), KeyPlatform::Other);
  return keymap;
}

TEST(KeyDispatch, BlocksAndSessions) {
  // The first three rows use keys that would otherwise act, such as Ctrl+S, to show that a modal,
  // a resize drag or the layer order draft stops them. In the wave row floating pixels are present
  // too, and the session still gets Enter ahead of committing them. Backspace belongs to the path
  // session alone; during a wave it falls through to the ordinary delete.
  run({
          {"a modal blocks", key("z", "c"), [](auto& c) { c.modalOpen = true; }, leftAlone()},
          {"a resize drag blocks", key("s", "c"), [](auto& c) { c.canvasResizeDrag = true; }, leftAlone()},
          {"the layer order draft blocks", key("Escape"), [](auto& c) { c.frameOrderEditing = true; }, leftAlone()},
          {"wave takes Enter", key("Enter"), [](auto& c) { c.session = KeySession::Wave; c.floating = true; },
           act(KeyAction::SessionApply)},
          {"transform takes Escape", key("Escape"), [](auto& c) { c.session = KeySession::Transform; },
           act(KeyAction::SessionCancel)},
          {"path takes Backspace", key("Backspace"), [](auto& c) { c.session = KeySession::Path; },
           act(KeyAction::PathRemoveLastPoint)},
          {"wave leaves Backspace to the delete key", key("Backspace"),
           [](auto& c) { c.session = KeySession::Wave; }, act(KeyAction::DeleteSelection)},
          {"sessions ignore text fields", key("Enter"),
           [](auto& c) { c.session = KeySession::Path; c.inTextField = true; }, leftAlone()},
      },
      defaults());
}

TEST(KeyDispatch, TextFieldRules) {
  auto field = [](KeyContext& c) { c.inTextField = true; };
  // Copy, cut, paste and select all become Text actions only inside the shell. Outside it the
  // field is expected to handle them, so dispatch must leave the key alone.
  auto fieldOutsideShell = [](KeyContext& c) {
    c.inTextField = true;
    c.insideShell = false;
  };
  // Three groups meet here. Undo, redo, save and zoom act on the document even while typing. The
  // clipboard keys and select all turn to the field's text. Paste image, new brush, deselect,
  // plain digits, Tab and Escape are left alone, and Escape stays with the field even when there
  // are floating pixels to cancel.
  run({
          {"Ctrl+Z in a field undoes the document", key("z", "c"), field, menu("onUndo")},
          {"Ctrl+Shift+Z in a field redoes", key("Z", "cs"), field, menu("onRedo")},
          {"Ctrl+S in a field saves", key("s", "c"), field, menu("onSave")},
          {"Ctrl+C in a field copies its text", key("c", "c"), field, act(KeyAction::TextCopy)},
          {"Ctrl+X in a field cuts its text", key("x", "c"), field, act(KeyAction::TextCut)},
          {"Ctrl+V in a field pastes text", key("v", "c"), field, act(KeyAction::TextPaste)},
          {"Ctrl+A in a field selects its text", key("a", "c"), field, act(KeyAction::TextSelectAll)},
          {"outside the shell copy is left to the field", key("c", "c"), fieldOutsideShell, leftAlone()},
          {"outside the shell select all is left to the field", key("a", "c"), fieldOutsideShell, leftAlone()},
          {"Ctrl+C elsewhere copies the selection", key("c", "c"), none, menu("onCopy")},
          {"paste image is ignored in a field", key("V", "cs"), field, leftAlone()},
          {"new brush is ignored in a field", key("b", "c"), field, leftAlone()},
          {"deselect is ignored in a field", key("d", "c"), field, leftAlone()},
          {"zoom works in a field", key("=", "c"), field, menu("onZoomIn")},
          {"zoom level digits are text in a field", key("1"), field, leftAlone()},
          {"Tab in a field is the field's", key("Tab"), field, leftAlone()},
          {"Escape in a field is the field's", key("Escape"), [](auto& c) { c.inTextField = true; c.floating = true; },
           leftAlone()},
      },
      defaults());
}

TEST(KeyDispatch, CommandsInOrder) {
  // The fixed step-back chord exists only in this mode. It takes Ctrl or Cmd with Alt+Z, ignores
  // the letter's case and is refused once Shift is held.
  auto toggle = [](KeyContext& c) { c.undoToggleMode = true; };
  // Letter case does not decide a match: "Q" with Ctrl alone still quits, while real Shift
  // prevents it. Ctrl+J depends on the context, copying the selection to a layer if there is one
  // and duplicating the layer if not. The digits give a zoom factor rather than their own value: 4
  // gives 8 and 6 gives 32, both 2 to the power of the digit less one.
  run({
          {"settings", key(",", "c"), none, menu("onOpenSettings")},
          {"toggle mode's fixed step back", key("z", "ca"), toggle, menu("onStepBackward")},
          {"fixed step back with Cmd and a capital", key("Z", "ma"), toggle, menu("onStepBackward")},
          {"no fixed chord with Shift", key("Z", "cas"), toggle, leftAlone()},
          {"no fixed chord without toggle mode", key("z", "ca"), none, leftAlone()},
          {"Ctrl+Y redoes", key("y", "c"), none, menu("onRedo")},
          {"save as", key("S", "cs"), none, menu("onSaveAs")},
          {"repeat export", key("X", "cs"), none, menu("onRepeatExport")},
          {"new tab by its alias", key("n", "c"), none, menu("onNewTab")},
          {"close tab", key("w", "c"), none, menu("onCloseTab")},
          {"layer via copy with a selection", key("j", "c"), [](auto& c) { c.hasSelection = true; },
           menu("onLayerViaCopy")},
          {"layer via copy without one duplicates", key("j", "c"), none, act(KeyAction::DuplicateLayer)},
          {"focus mode", key("Tab"), none, menu("onToggleFocusMode")},
          {"base grid", key("'", "c"), none, menu("onToggleBaseGrid")},
          {"pixel grid", key("\"", "cs"), none, menu("onToggleGrid")},
          {"flip", key("H", "s"), none, menu("onFlipHorizontal")},
          {"new layer", key("N", "s"), none, act(KeyAction::NewLayer)},
          {"fill with the background", key("Backspace", "c"), none, menu("onFillSelectionBg")},
          {"fill with the foreground", key("Backspace", "a"), none, menu("onFillSelection")},
          {"symmetry", key("y"), none, menu("onToggleSymmetry")},
          {"swap colours", key("x"), none, act(KeyAction::SwapColors)},
          {"screen eyedropper", key("I", "s"), none, act(KeyAction::ScreenEyedropper)},
          {"alpha lock", key("/"), none, act(KeyAction::ToggleAlphaLock)},
          {"merge", key("e", "c"), none, act(KeyAction::MergeLayer)},
          {"zoom level 4 is zoom 8", key("4"), none, KeyOutcome{KeyAction::ZoomLevel, true, {}, 0, 0, 8}},
          {"zoom level 6 is zoom 32", key("6"), none, KeyOutcome{KeyAction::ZoomLevel, true, {}, 0, 0, 32}},
          {"a tool key is not ours", key("b"), none, leftAlone()},
          {"Ctrl+Q quits", key("q", "c"), none, menu("onQuit")},
          {"also from a text field", key("Q", "c"), [](auto& c) { c.inTextField = true; }, menu("onQuit")},
          {"not with Shift", key("Q", "cs"), none, leftAlone()},
      },
      defaults());
  // A Mac's own menu quits there.
  run({{"Cmd+Q is not ours", key("q", "m"), none, leftAlone()}, {"nor Ctrl+Q", key("q", "c"), none, leftAlone()}},
      resolvedKeymap(J::object(), KeyPlatform::Mac));
}

TEST(KeyDispatch, EnterArrowsAndDelete) {
  // Leaves the tool at its default, so the arrow row shows that floating pixels nudge whatever the
  // tool.
  auto floating = [](KeyContext& c) { c.floating = true; };
  auto selectionWith = [](ToolId tool) {
    // Captures tool by value, since the outer parameter is gone by the time run() calls this.
    return [tool](KeyContext& c) {
      c.hasSelection = true;
      c.tool = tool;
    };
  };
  // Arrows have two meanings. With a selection the move tool and the wand nudge it, by 1 or with
  // Shift by 8, while the pen steps through frames; Alt+Left moves the frame even where a plain
  // arrow would nudge. Delete tries the selected slice first, then the selection, then the cel
  // range, so a range is cleared only when nothing before it applies. Enter commits floating
  // pixels without being consumed, yet playback must not start as well.
  run({
          {"Enter commits floating pixels, no playback", key("Enter"), floating,
           act(KeyAction::CommitFloating, false)},
          {"Enter plays", key("Enter"), none, act(KeyAction::TogglePlay)},
          {"Enter on a button does not play", key("Enter"), [](auto& c) { c.onControl = true; }, leftAlone()},
          {"Enter with one frame does not play", key("Enter"), [](auto& c) { c.frameCount = 1; }, leftAlone()},
          {"pen with a selection steps frames", key("ArrowLeft"), selectionWith(ToolId::Pen),
           act(KeyAction::PrevFrame)},
          {"move tool nudges the selection", key("ArrowLeft"), selectionWith(ToolId::Move), nudge(-1, 0)},
          {"Shift nudges by 8", key("ArrowDown", "s"), selectionWith(ToolId::SelectWand), nudge(0, 8)},
          {"floating pixels nudge with any tool", key("ArrowUp"), floating, nudge(0, -1)},
          {"Alt+Left moves the frame, never nudges", key("ArrowLeft", "a"), selectionWith(ToolId::Move),
           act(KeyAction::MoveFrameLeft)},
          {"F2 steps forward", key("F2"), none, act(KeyAction::NextFrame)},
          {"Home", key("Home"), none, act(KeyAction::FirstFrame)},
          {"Delete with a selected slice", key("Delete"),
           [](auto& c) { c.tool = ToolId::Slice; c.sliceSelected = true; c.hasSelection = true; },
           act(KeyAction::DeleteSlice)},
          {"Delete with only a cel range", key("Delete"), [](auto& c) { c.celRange = true; },
           act(KeyAction::ClearCels)},
          {"Delete with a selection and a cel range", key("Backspace"),
           [](auto& c) { c.celRange = true; c.hasSelection = true; }, act(KeyAction::DeleteSelection)},
      },
      defaults());
}

TEST(KeyDispatch, BrushSizeAndEscape) {
  auto tool = [](ToolId t) { return [t](KeyContext& c) { c.tool = t; }; };
  // A saved brush consumes the size key without acting, whereas a tool such as fill leaves it
  // alone. Escape undoes one thing at a time: floating pixels go first, even with the text tool
  // active. The move tool clears the selection without checking that there is one. Leaving the
  // eraser switches to the pen but does not consume the key, unlike leaving the text tool.
  run({
          {"pen grows", key("+"), tool(ToolId::Pen), act(KeyAction::BrushSizeUp)},
          {"eraser shrinks", key("-"), tool(ToolId::Eraser), act(KeyAction::BrushSizeDown)},
          {"a saved brush keeps its size", key("+"), [](auto& c) { c.customBrush = true; }, act(KeyAction::None)},
          {"other tools leave the key", key("-"), tool(ToolId::Fill), leftAlone()},
          {"Escape cancels floating pixels", key("Escape"), [](auto& c) { c.floating = true; c.tool = ToolId::Text; },
           act(KeyAction::CancelFloating)},
          {"Escape leaves the text tool", key("Escape"), tool(ToolId::Text), act(KeyAction::SwitchToPen)},
          {"Escape with the move tool", key("Escape"), tool(ToolId::Move), act(KeyAction::ClearSelection)},
          {"Escape clears a selection", key("Escape"), [](auto& c) { c.hasSelection = true; c.tool = ToolId::Fill; },
           act(KeyAction::ClearSelection)},
          {"Escape inside a part leaves it", key("Escape"), [](auto& c) { c.insidePart = true; },
           act(KeyAction::LeavePart)},
          {"Escape with the pen does nothing", key("Escape"), none, leftAlone()},
          {"Escape with the eraser switches to the pen", key("Escape"), tool(ToolId::Eraser),
           act(KeyAction::SwitchToPen, false)},
      },
      defaults());
}

TEST(KeyDispatch, EarlierCommandWinsASharedChord) {
  // Bound to both, Ctrl+O acts as the earlier file.save, and a key moved off a
  // command stops acting.
  const ResolvedKeymap keymap = resolvedKeymap(J{{"keymap.file.save", "Mod+O"}}, KeyPlatform::Other);
  // The override replaces the default chord instead of adding to it, so Ctrl+S is left without a
  // command.
  run({
          {"shared chord", key("o", "c"), none, menu("onSave")},
          {"old chord", key("s", "c"), none, leftAlone()},
      },
      keymap);
  // With three frames and no other condition Enter would toggle playback, so a zoom here proves
  // that bound commands are looked up before it.
  const ResolvedKeymap zoomOnEnter = resolvedKeymap(J{{"keymap.view.zoomIn", "Enter"}}, KeyPlatform::Other);
  run({{"zoom comes before playback", key("Enter"), none, menu("onZoomIn")}}, zoomOnEnter);
}

}  // namespace
}  // namespace dad
