#pragma once
// Pen and eraser strokes. The editing state writes the active cel itself while the
// pointer moves, so drawing stays immediate, and records one undo step per stroke
// when the pointer is released. Colours a stroke adds to the palette are added at once
// and stay when the stroke is undone.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/raster/raster_point.h"
#include "editor/state/tools/pixel_perfect.h"
#include "editor/state/action_ops.h"
#include "editor/state/edit_feedback.h"
#include "editor/state/selection_state.h"
#include "editor/state/tools/tool_ids.h"

namespace dad {

struct ToolOptions;

// What strokes read of the editing state, at call time.
struct StrokeContext {
  OpContext& editor;
  const std::optional<std::string>& activeLayerId;
  const std::string& activeFrameId;
  const ToolId& tool;
  const ToolOptions& options;  // brushes, saved brushes, inks, pixel-perfect
  // The two drawing colours as colour texts, already resolved under the active variant.
  std::function<std::string()> drawingColor;
  std::function<std::string()> secondDrawingColor;
  const std::optional<std::string>& activeRampId;  // the shade ink's ramp
  const std::optional<Symmetry>& symmetry;
  const std::optional<std::string>& tile;  // wrap mode: x, y, both, or none
  const Selection& selection;
  EditFeedback editFeedback;
  InkFeedback inkFeedback;
  // The quick composite of the canvas rows a sample wrote, coalesced by the editing
  // state to one a frame.
  std::function<void(const std::vector<int>& rows)> requestStrokeComposite;
  Refresh refresh;  // rebuilds the render snapshot
  // Rebuilds knowing that only this cel's pixels changed, which spares comparing every
  // other image; without it, refresh.
  std::function<void(const std::string& layerId, const std::string& frameId)> refreshCel;
};

// The pixels a stroke changed, in first-change order, with the index each had before
// the stroke and the index it has now. `entryAt` finds a position's entry by canvas
// position (-1 for none), so a sample never searches.
struct PixelChanges {
  int width = 0;
  int height = 0;
  std::vector<int> entryAt;
  std::vector<int> positions;  // y*width+x
  Pixels before;
  Pixels after;
};

// What the shade ink saw: the direction it last shifted, whether it met pixels on the
// ramp and pixels off it.
struct ShadeNotes {
  bool toLight = false;
  bool sawRamp = false;
  bool sawOutside = false;
};

struct InkNotes {
  std::optional<ShadeNotes> shade;  // once the shade ink touched a pixel
  bool blendPaletteFull = false;    // a blended colour did not fit into the palette
};

struct StrokeSession {
  std::string layerId;  // where the stroke began; its samples write this cel
  std::string frameId;
  PixelChanges changes;
  std::optional<PixelPoint> last;  // the last sample
  bool line = false;  // the next sample joins the end of the previous stroke
  std::optional<PixelPerfectState> pp;
  bool pendingErase = false;  // the flags of the last filtered sample
  bool pendingAlt = false;
  InkNotes notes;
};

// Where the previous stroke ended, for a line joined to it.
struct StrokeEnd {
  const OpContext* editor = nullptr;
  int x = 0;
  int y = 0;
};

// The selection's byte mask, kept while the selection and canvas size stay the same.
struct SelectionMaskCache {
  Selection selection;
  int width = 0;
  int height = 0;
  Pixels mask;
  bool made = false;
};

struct PenStrokes {
  StrokeContext ctx;
  std::optional<StrokeSession> session;
  std::optional<StrokeEnd> lastEnd;
  SelectionMaskCache maskCache;
};

// Begins a stroke on the active layer and frame, or sends the edit feedback of a
// blocked or hidden cel and begins none. With `line`, the pen's or eraser's first
// sample is joined by a straight line to where the previous stroke ended.
void startStroke(PenStrokes& strokes, bool line = false);
// Draws at one pointer sample (canvas pixels) with the current tool; `erase` for the
// alternate button, `alt` turns the shade ink's direction. Outside a stroke each call
// is its own undo step.
void setPixel(PenStrokes& strokes, int x, int y, bool erase = false, bool alt = false);
// Ends the stroke, records it as one undo step (none when no pixel changed) and sends
// the ink feedback.
void endStroke(PenStrokes& strokes);

inline bool strokeInProgress(const PenStrokes& strokes) { return strokes.session.has_value(); }
// Another document was attached: the stroke ends without a record.
void dropStroke(PenStrokes& strokes);
// The canvas changed size: a later line no longer joins the previous stroke.
void forgetStrokeEnd(PenStrokes& strokes);

}  // namespace dad
