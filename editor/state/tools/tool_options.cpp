/*
 * Gathers the kept tool options from the store into one ToolOptions, which the caller gets by
 * value.
 */
#include "editor/state/tools/tool_options.h"

#include "editor/state/storage_keys.h"

namespace dad {

ToolOptions loadToolOptions(const KeyValueStore& store) {
  // A default-built set supplies the loadFlag fallbacks, so those defaults stay written in one
  // place, the struct: wandContiguous falls back to true, the other flags read that way to false.
  const ToolOptions first;
  ToolOptions options;
  options.brushes = loadToolBrushes(store);
  options.customBrushes = loadCustomBrushes(store);
  options.inks = loadInks(store);
  options.gradient = loadGradientOptions(store);
  options.fillSampleAllLayers = loadFillSampleAllLayers(store);
  options.moveScope = loadMoveScope(store);
  options.wandContiguous = loadFlag(store, storage_key::wandContiguous, first.wandContiguous);
  options.wandSampleAllLayers =
      loadFlag(store, storage_key::wandSampleAllLayers, first.wandSampleAllLayers);
  options.pixelPerfect = loadFlag(store, storage_key::pixelPerfect, first.pixelPerfect);
  options.isoShapeKind = loadIsoShapeKind(store);
  options.isoShapeEdges = loadFlag(store, storage_key::isoShapeEdges, first.isoShapeEdges);
  options.isoShapeChamfer = loadIsoShapeChamfer(store);
  options.shapeOutline = loadFlag(store, storage_key::shapeOutline, first.shapeOutline);
  // The two lasso modes share one loader and are told apart by their key alone.
  options.lassoFillMode = loadLassoMode(store, storage_key::lassoFillMode);
  options.lassoSelectMode = loadLassoMode(store, storage_key::lassoSelectMode);
  return options;
}

}  // namespace dad
