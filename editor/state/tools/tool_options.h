#pragma once
// Every tool option the editor keeps between runs, read at start in one go, and the
// start values of the editing state that are not kept.

#include <vector>

#include "editor/state/tools/custom_brushes.h"
#include "editor/state/tools/gradient_options.h"
#include "editor/state/tools/ink_settings.h"
#include "editor/host/key_value_store.h"
#include "editor/state/tools/tool_brushes.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/state/tools/tool_settings.h"

namespace dad {

inline constexpr ToolId kStartTool = ToolId::Pen;
inline constexpr const char* kStartColor = "#000000";
inline constexpr const char* kStartBackgroundColor = "#ffffff";

// The members' defaults are the options of a first run.
struct ToolOptions {
  ToolBrushes brushes;
  std::vector<CustomBrush> customBrushes;
  InkSettings inks;
  GradientOptions gradient;
  bool fillSampleAllLayers = false;
  MoveScope moveScope = MoveScope::Auto;
  bool wandContiguous = true;
  bool wandSampleAllLayers = false;
  bool pixelPerfect = false;
  IsoShapeKind isoShapeKind = IsoShapeKind::Cube;
  bool isoShapeEdges = false;  // edges in the background colour
  int isoShapeChamfer = 0;
  bool shapeOutline = false;  // filled rectangles and ellipses outlined in the background colour
  LassoMode lassoFillMode = LassoMode::Freehand;
  LassoMode lassoSelectMode = LassoMode::Freehand;
  friend bool operator==(const ToolOptions&, const ToolOptions&) = default;
};

// A store that cannot be read, or holds damaged values, still gives a full set.
ToolOptions loadToolOptions(const KeyValueStore& store);

}  // namespace dad
