#pragma once
// The window's global keys: what one key press does, checked in a fixed order against
// the keymap, so a chord bound to two commands acts as the earlier one. The answer
// says what to run and whether the key is consumed; the frame runs it.

#include <string_view>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/window/keymap_service.h"
#include "editor/state/tools/tool_ids.h"

namespace dad {

enum class KeySession { None, Wave, Path, Transform };

// What the frame knows at the moment of the press.
struct KeyContext {
  // While one of these holds, keys do nothing here.
  bool modalOpen = false;
  bool canvasResizeDrag = false;
  bool frameOrderEditing = false;
  // Where the key went: a text field, or a button, link, drop-down or menu item.
  bool inTextField = false;
  bool onControl = false;
  bool insideShell = true;

  KeySession session = KeySession::None;
  bool undoToggleMode = false;
  ToolId tool = ToolId::Pen;
  bool floating = false;      // floating pixels exist
  bool hasSelection = false;  // a non-empty selection
  bool insidePart = false;
  int frameCount = 1;
  bool celRange = false;       // the timeline has a cel range
  bool sliceSelected = false;  // with the slice tool, a slice is selected
  bool customBrush = false;    // the pen's or eraser's brush is a saved brush
};

enum class KeyAction {
  None,
  Menu,  // run the menu action `menuAction` names
  // The running wave, path or transform session.
  SessionApply,
  SessionCancel,
  PathRemoveLastPoint,
  // On the focused text field's own text.
  TextCopy,
  TextCut,
  TextPaste,
  TextSelectAll,
  DuplicateLayer,  // the layer-via-copy key without a selection
  CommitFloating,
  TogglePlay,
  NewLayer,
  MoveFrameLeft,
  MoveFrameRight,
  Nudge,  // by dx, dy; lifts the selection into floating pixels first when there are none
  PrevFrame,
  NextFrame,
  FirstFrame,
  LastFrame,
  DeleteSlice,
  ClearCels,
  DeleteSelection,
  ScreenEyedropper,
  SwapColors,
  ToggleAlphaLock,
  ToggleClip,
  MergeLayer,
  ZoomLevel,  // to `zoom` at the middle of the view
  BrushSizeUp,
  BrushSizeDown,
  CancelFloating,
  SwitchToPen,
  ClearSelection,  // disarms the move target with the move tool, and clears the selection
  LeavePart,       // one part level
};

struct KeyOutcome {
  KeyAction action = KeyAction::None;
  bool consumed = false;
  std::string_view menuAction;  // for Menu
  int dx = 0;                   // for Nudge
  int dy = 0;
  int zoom = 0;  // for ZoomLevel

  bool operator==(const KeyOutcome&) const = default;
};

KeyOutcome keyDispatch(const KeyInput& input, const KeyContext& context, const ResolvedKeymap& keymap);

}  // namespace dad
