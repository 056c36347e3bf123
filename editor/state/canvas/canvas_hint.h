#pragma once
// The hint line the status bar shows for what the canvas or the timeline does next:
// the first rule that applies wins.

#include <optional>
#include <string>
#include <vector>

#include "editor/state/tools/tool_ids.h"

namespace dad {

enum class FloatingSource { None, Move, Paste };
enum class CelRangeShape { None, Row, Rect };  // one layer's cels, or several layers'
enum class ModalEdit { None, Transform, Underlay, Wave, Path, CanvasResize, FrameOrder };

struct FrameDragHint {
  int gap = 0;  // the drop position among the frames
  int count = 1;
  bool copy = false;
  int from = 0;
  int total = 0;
  friend bool operator==(const FrameDragHint&, const FrameDragHint&) = default;
};

struct CelDragHint {
  bool blocked = false;
  int targetFrame = 0;  // 0-based
  bool copy = false;
  int replaced = 0;
  int replacedFrame = 0;  // 0-based, with one replaced
  friend bool operator==(const CelDragHint&, const CelDragHint&) = default;
};

struct CanvasHintInput {
  ToolId tool = ToolId::Pen;
  FloatingSource floating = FloatingSource::None;
  bool hasSelection = false;
  bool symmetryOn = false;
  bool isoChoosingHeight = false;
  bool timelineFocused = false;  // the last surface used is the timeline
  CelRangeShape celRange = CelRangeShape::None;
  std::optional<CelDragHint> celMove;
  std::optional<FrameDragHint> frameMove;
  ModalEdit modal = ModalEdit::None;
  std::string warpKind;  // freeTransform, puppet, mesh, bezierMesh
  bool tweenPending = false;
  bool tweenEditing = false;
};

struct CanvasHint {
  std::string key;
  std::vector<std::string> args;
  friend bool operator==(const CanvasHint&, const CanvasHint&) = default;
};

std::optional<CanvasHint> canvasHintKey(const CanvasHintInput& in);

}  // namespace dad
