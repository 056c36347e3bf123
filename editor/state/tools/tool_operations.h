#pragma once
// The drawing tools other than the pen and eraser: each gesture becomes one op of the
// op language run on the current editor, so the user's tools and the agents share one
// implementation and one undo history. The op builders say which op a tool runs and
// which of the editing state's values it takes; the operations run them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/raster/iso_shapes.h"
#include "editor/core/raster/raster_point.h"
#include "editor/state/tools/cel_ranges.h"
#include "editor/ops/op_result.h"
#include "editor/state/action_ops.h"
#include "editor/state/edit_feedback.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/selection_state.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/state/tools/tool_options.h"

namespace dad {

// The editing state's values, read at call time.
struct ToolOpContext {
  OpContext& editor;
  const std::string& activeFrameId;
  const std::optional<std::string>& activeLayerId;
  const ToolId& currentTool;
  const ToolOptions& options;
  // The current and background colours as colour texts, already resolved under the
  // active palette variant.
  std::function<std::string()> drawingColor;
  std::function<std::string()> secondDrawingColor;
  const std::optional<std::string>& activeRampId;
  SelectionState& selection;
  const std::optional<Symmetry>& symmetry;  // nothing when off
  const std::optional<std::string>& tile;   // the wrap mode: x, y, both; nothing when off
  const RenderSnapshotP& snapshot;          // its ramps and palettes give the iso faces
  EditFeedback feedback;
  Refresh refresh;
};

struct ToolOperations {
  ToolOpContext ctx;
};

struct TextStamp {
  std::string text;
  std::string font;
  int scale = 1;
  int letterSpacing = 0;
  std::optional<int> lineHeight;
};

// Cube sizes are w, d and h; cylinders and cones take dia and h.
struct IsoShapeSize {
  int w = 0;
  int d = 0;
  int h = 0;
  int dia = 0;
};

struct IsoSolid {
  IsoShapeKind shape = IsoShapeKind::Cube;
  int x = 0;
  int y = 0;
  IsoShapeSize size;
  IsoRatio ratio{2, 1};
  int chamfer = 0;  // cubes only; 0 leaves it out
};

struct IsoFaceColors {
  std::string top;
  std::string left;
  std::string right;
  friend bool operator==(const IsoFaceColors&, const IsoFaceColors&) = default;
};

// Layers and frames of the timeline; a flip takes every cel they cover.
struct CelRange {
  std::vector<std::string> layerIds;
  std::vector<std::string> frameIds;
};

// What a flip answers: the op's message, or the pixels it changed.
struct FlipOutcome {
  std::optional<std::string> error;
  std::int64_t changed = 0;
  friend bool operator==(const FlipOutcome&, const FlipOutcome&) = default;
};

// ---- the op each tool runs ----------------------------------------------------------

// {points} of the selection's cells on the canvas, in the selection's order; nothing
// when none is left.
std::optional<OpJson> selectionMaskJson(const ToolOpContext& ctx);

OpJson fillOp(const ToolOpContext& ctx, int x, int y);
OpJson drawTextOp(const ToolOpContext& ctx, int x, int y, const TextStamp& stamp);
// The current tool's preset decides the shape; the polyline draws with the line's.
// Nothing for a tool that draws no shape.
std::optional<OpJson> drawShapeOp(const ToolOpContext& ctx, int x0, int y0, int x1, int y1,
                                  const std::optional<std::vector<int>>& iso = std::nullopt);
OpJson drawPolygonOp(const ToolOpContext& ctx, const std::vector<PixelPoint>& points, bool filled);
// faces: the ramp faces in base colours, when there are any.
OpJson drawIsoShapeOp(const ToolOpContext& ctx, const IsoSolid& solid,
                      const std::optional<IsoFaceColors>& faces);
OpJson drawGradientOp(const ToolOpContext& ctx, int x0, int y0, int x1, int y1);

// ---- the operations -----------------------------------------------------------------

// The six drawing operations refuse a blocked or hidden active cel with the edit
// feedback and run nothing; a failing op changes nothing and is not reported.
void fill(ToolOperations& t, int x, int y);
// An empty text does nothing. Answers the op's result: a text the font cannot draw
// fails, for the caller to tell.
OpResult stampText(ToolOperations& t, int x, int y, const TextStamp& stamp);
void drawShape(ToolOperations& t, int x0, int y0, int x1, int y1,
               const std::optional<std::vector<int>>& iso = std::nullopt);
void drawPolygon(ToolOperations& t, const std::vector<PixelPoint>& points, bool filled = true);
// A solid drawn without ramp faces is followed by the isoNoRamp feedback.
void drawIsoShape(ToolOperations& t, const IsoSolid& solid);
void drawGradient(ToolOperations& t, int x0, int y0, int x1, int y1);

// The iso solid's face colours for the current colour as the views show them (under
// the active variant); nothing when the colour's ramp gives none.
std::optional<IsoFaceColors> isoFaces(const ToolOperations& t);

// These three leave the lock test to the op, which refuses with its own message.
OpResult mirrorHalf(ToolOperations& t, const std::string& direction);
// With a range: every distinct image of those layers and frames, as one transaction.
FlipOutcome flipPixels(ToolOperations& t, const std::string& axis,
                       const std::optional<CelRange>& range = std::nullopt);
void clearCanvas(ToolOperations& t);

}  // namespace dad
