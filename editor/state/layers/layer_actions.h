#pragma once
// The layer panel's, the timeline rows' and the Edit menu's layer actions. Most run an
// op; adding, cutting to a new layer, importing a picture, deleting, moving several
// layers and copying layers record their commands on the editor themselves. The ops
// for flags, opacity and names are direct: they make no undo step.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"
#include "editor/state/action_ops.h"
#include "editor/state/shown_drafts.h"

namespace dad {

struct LayerContext {
  OpContext& editor;
  const std::string& activeFrameId;
  std::optional<std::string>& activeLayerId;
  const std::vector<std::string>& selection;  // "x,y" texts, in the order added
  int& layerCounter;                          // numbers "Layer {n}"
  // Whether the cel may not be drawn on: a locked layer or group, a placement's or a
  // tween-derived cel.
  std::function<bool(const std::string& layerId, const std::string& frameId)> celLocked;
  // Runs the resizeCanvas op and on success drops the selection and floating pixels.
  std::function<bool(int width, int height, int offsetX, int offsetY)> resizeCanvas;
  Refresh refresh;
  // Lays the live drags' drafts over what the views show; an empty list shows none.
  std::function<void(LayerDrafts)> showDrafts;
};

// The outline a live drag shows on the layer (none: switched off).
struct PendingOutline {
  std::string layerId;
  std::optional<LayerOutline> shown;
};

struct PendingOpacity {
  std::string layerId;
  double shown = 1;
};

struct LayerActions {
  LayerContext ctx;
  std::optional<PendingOutline> outline;  // a live outline drag in progress
  std::optional<PendingOpacity> opacity;  // a live opacity drag in progress
};

// ---- new layers --------------------------------------------------------------------

// "Layer {n}" directly above the active layer (top level, also inside a group).
void addLayer(LayerActions& a);
// A group beside the active layer, under its parent.
void addGroup(LayerActions& a);
enum class ViaMode { Copy, Cut };
// The selected non-transparent pixels of the active cel onto a new layer; a cut from a
// locked cel copies.
void layerFromSelection(LayerActions& a, ViaMode mode);

struct Quantized {
  int from = 0;
  int to = 0;
  friend bool operator==(const Quantized&, const Quantized&) = default;
};
// A picture (RGBA bytes, width x height) centred on a new layer, its colours added to
// the palette (reduced to the free slots when there are too few). grow widens the
// canvas first when the picture is larger. Fails with "paletteFull" when no slot is
// free for colours the picture brings; answers the reduction made, if any.
Result<std::optional<Quantized>> importImageAsLayer(LayerActions& a,
                                                    std::span<const std::uint8_t> rgba, int width,
                                                    int height, const std::string& name, bool grow);

// ---- structure ---------------------------------------------------------------------------

// With its descendants, their cels and spans; never the last layer.
void deleteLayer(LayerActions& a, const std::string& layerId);
void duplicateLayer(LayerActions& a, const std::string& layerId);
// With two or more selected layers the selection moves together, as one step.
void moveLayerTo(LayerActions& a, const std::string& layerId, int targetIndex,
                 const std::optional<std::string>& targetParentId,
                 const std::vector<std::string>& selectedIds);
bool setFrameLayerOrder(LayerActions& a, const std::string& frameId,
                        const std::vector<std::string>& order);
// Copies the layer (the selection, with two or more selected) to the place, as one step.
Result<> copyLayerTo(LayerActions& a, const std::string& layerId, int targetIndex,
                     const std::optional<std::string>& targetParentId,
                     const std::vector<std::string>& selectedIds);
void groupLayers(LayerActions& a, const std::vector<std::string>& layerIds);
void ungroupLayers(LayerActions& a, const std::string& groupId);
void mergeLayers(LayerActions& a, const std::vector<std::string>& layerIds);

// ---- flags and looks ------------------------------------------------------------------------

void toggleLayerVisibility(LayerActions& a, const std::string& layerId);
void toggleLayerLocked(LayerActions& a, const std::string& layerId);
// Groups are left alone.
void toggleLayerAlphaLocked(LayerActions& a, const std::string& layerId);
void toggleLayerClipped(LayerActions& a, const std::string& layerId);
void toggleLayerCollapsed(LayerActions& a, const std::string& groupId);
// Kept within 0.1..1. A live change only shows a draft; the final one runs the op once.
void setLayerOpacity(LayerActions& a, const std::string& layerId, double opacity, bool live = false);
// partial: outline fields to lay over the current outline (a live drag's draft, if
// any), or null for none. A live change only shows a draft; the final one runs the op
// once on the document's outline.
void setLayerOutline(LayerActions& a, const std::string& layerId, const OpJson& partial, bool live);
void renameLayer(LayerActions& a, const std::string& layerId, const std::string& name);
void setLayerLabel(LayerActions& a, const std::string& layerId, const OpJson& label);
void setActiveLayer(LayerActions& a, const std::string& layerId);

}  // namespace dad
