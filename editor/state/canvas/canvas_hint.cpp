/*
 * Turns the state of the canvas and timeline into a string key with its arguments. Drags come
 * first, then a modal edit, floating pixels, the focused timeline, the tool and last symmetry.
 */
#include "editor/state/canvas/canvas_hint.h"

namespace dad {

namespace {

std::string flag(bool on) { return on ? "true" : "false"; }

std::optional<CanvasHint> frameMoveHint(const FrameDragHint& d) {
  // Dropping a block on either of its own edges or inside it changes nothing: frames 2 to 4 (from
  // 2, count 3) stay put for gaps 2 to 5. A copy adds frames at any gap, so it is exempt.
  if (!d.copy && d.gap >= d.from && d.gap <= d.from + d.count) return CanvasHint{"hint.frameMoveNoop", {}};
  // Gaps count from 0 and the text from 1, so gap 0 gives "1"; an empty target stands for a drop
  // after the last frame.
  const std::string target = d.gap >= d.total ? "" : std::to_string(d.gap + 1);
  return CanvasHint{"hint.frameMove", {target, std::to_string(d.count), flag(d.copy)}};
}

std::optional<CanvasHint> celMoveHint(const CelDragHint& d) {
  if (d.blocked) return std::nullopt;
  if (d.replaced == 0) return CanvasHint{"hint.celMoveEmpty", {std::to_string(d.targetFrame + 1), flag(d.copy)}};
  // A single replaced cel is named by its frame, while several are given only as a number.
  if (d.replaced == 1)
    return CanvasHint{"hint.celMoveReplace1", {std::to_string(d.replacedFrame + 1), flag(d.copy)}};
  return CanvasHint{"hint.celMoveReplaceN", {std::to_string(d.replaced), flag(d.copy)}};
}

std::string warpHint(const CanvasHintInput& in) {
  // The tween states outrank the warp kind, and pending outranks editing when both are set.
  if (in.tweenPending) return "hint.warpTweenPending";
  if (in.tweenEditing) return "hint.warpTweenEditing";
  if (in.warpKind == "puppet") return "hint.warpPuppet";
  if (in.warpKind == "mesh") return "hint.warpMesh";
  if (in.warpKind == "bezierMesh") return "hint.warpBezier";
  return "hint.warpFree";
}

std::optional<std::string> modalHint(const CanvasHintInput& in) {
  switch (in.modal) {
    case ModalEdit::Transform: return warpHint(in);
    case ModalEdit::Underlay: return "hint.underlay";
    case ModalEdit::Wave: return "hint.wave";
    case ModalEdit::Path: return "hint.path";
    case ModalEdit::CanvasResize: return "hint.resize";
    case ModalEdit::FrameOrder: return "hint.frameOrder";
    case ModalEdit::None: break;
  }
  return std::nullopt;
}

std::optional<std::string> toolHint(const CanvasHintInput& in) {
  const ToolInfo& tool = toolInfo(in.tool);
  // Choosing the height is a second stage of the same tool, so it replaces the tool's usual hint.
  if (tool.gesture == ToolGesture::IsoShape && in.isoChoosingHeight) return "hint.isoShapeHeight";
  if (tool.gesture == ToolGesture::Select && in.hasSelection) return "hint.selectInside";
  if (tool.hintKey.empty()) return std::nullopt;
  return std::string(tool.hintKey);
}

}  // namespace

std::optional<CanvasHint> canvasHintKey(const CanvasHintInput& in) {
  if (in.frameMove) return frameMoveHint(*in.frameMove);
  // Returned as it is: a blocked cel drag shows no hint at all instead of falling through to the
  // rules below.
  if (in.celMove) return celMoveHint(*in.celMove);
  if (auto key = modalHint(in)) return CanvasHint{*key, {}};
  if (in.floating != FloatingSource::None)
    return CanvasHint{in.floating == FloatingSource::Move ? "hint.floatingMove" : "hint.floatingPaste", {}};
  // Each path in this branch returns, so neither tool nor symmetry hints show while the timeline
  // has the focus.
  if (in.timelineFocused) {
    if (in.celRange == CelRangeShape::Rect) return CanvasHint{"hint.celRectRange", {}};
    if (in.celRange == CelRangeShape::Row) return CanvasHint{"hint.celRange", {}};
    return CanvasHint{"hint.frameHead", {}};
  }
  if (auto key = toolHint(in)) return CanvasHint{*key, {}};
  // Reached only when the tool has no hint of its own.
  if (in.symmetryOn) return CanvasHint{"hint.symmetry", {}};
  return std::nullopt;
}

}  // namespace dad
