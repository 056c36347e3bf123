#pragma once
// The editing state's own fields and the helpers its files share. Included only by
// the editing state's sources: views reach these through EditingState.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/ops/clip_editor.h"
#include "editor/state/palette/color_usage.h"
#include "editor/state/palette/cycle_preview.h"
#include "editor/state/warp/deformer_library.h"
#include "editor/state/editing_state.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/tools/tool_operations.h"
#include "editor/state/canvas/render_cache.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/state/timeline/timeline_clipboard.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_history.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/wave_session.h"

namespace dad {

// The warp preview last composited, and what it was made from.
struct WarpComposite {
  const RenderSnapshot* snapshot = nullptr;
  std::uint64_t session = 0;
  std::optional<DeformerParams> params;
  std::optional<Jitter> jitter;
  PixelsRef pixels;
};

struct TileScoped {
  const RenderSnapshot* snapshot = nullptr;
  std::string scope;
  std::optional<std::string> layerId;
  std::optional<std::string> tile;
  PixelsRef pixels;
};

struct EditingData {
  EditingData(EditingStateArgs a, EditingEnvironment e) : args(std::move(a)), env(std::move(e)) {}

  EditingStateArgs args;
  EditingEnvironment env;

  std::shared_ptr<Editor> editor;  // the tab's document and its history
  std::unique_ptr<ClipEditor> part;  // the part shown, over `editor`; none at the document
  // What the views show and the services change: the part, else the document.
  OpContext& level() const { return part ? static_cast<OpContext&>(*part) : *editor; }
  RenderCache cache;
  RenderSnapshotP snapshot;
  // The document changed since `snapshot` was built; read it through freshSnapshot.
  bool snapshotStale = false;
  // A change waits for the views' next frame.
  bool viewsBehind = false;
  bool viewsFramePending = false;
  std::string activeFrameId;
  std::optional<std::string> activeLayerId;
  std::vector<std::string> selectedLayerIds;
  int layerCounter = 1;

  std::string currentColor = kStartColor;
  std::string backgroundColor = kStartBackgroundColor;
  ToolId currentTool = kStartTool;
  ToolOptions options;
  std::optional<std::string> activeRampId;

  std::optional<Symmetry> symmetry;
  std::vector<std::string> rememberedMirrors{"x"};
  std::optional<std::string> tile;
  std::string rememberedTile = "both";
  std::optional<std::string> soloLayerId;

  SelectionState selection;
  std::optional<WarpSession> transform;
  WarpHistory warpHistory;
  std::uint64_t warpSessionChanges = 0;
  std::optional<TimelineClipboard> timelineClipboard;  // the window's, like the pixel clipboard
  ColorUsage colorUsage;

  // The services; their contexts point at the editor, so attaching makes them anew.
  std::optional<LayerActions> layers;
  std::optional<FrameActions> frames;
  std::optional<PaletteActions> palette;
  std::optional<SliceActions> slices;
  std::optional<WarpActions> warp;
  std::optional<TweenSessions> tweens;
  std::optional<WavePreview> wave;
  std::optional<CyclePreview> cycle;
  std::optional<PenStrokes> strokes;
  std::optional<SelectionEdits> selectionEdits;
  std::optional<ToolOperations> toolOps;

  // The canvas size the last build found for the editor it was built for.
  const OpContext* sizeSeenFor = nullptr;
  CanvasSize sizeSeen;

  bool strokeCompositePending = false;
  std::vector<int> strokeRows;  // written since the last stroke composite, rising
  bool viewsFrameHeld = false;  // a views frame came while a stroke ran
  bool paletteRefreshPending = false;
  WarpComposite warpComposite;
  TileScoped tileScoped;

  ChangeSignal changed;
  ChangeSignal viewsFrame;
  ChangeSignal canvasChanged;
  BridgeHost bridge;
  // A deferred callback due after the state is gone does nothing.
  Lifetime lifetime;
};

// Builds the snapshot the views read and repairs what follows from it, telling nobody.
void buildSnapshot(EditingData& d, const ChangedCels* changed);
// The snapshot, built first when a change left it behind.
const RenderSnapshotP& freshSnapshot(EditingData& d);

// Makes the action services for the attached editor, ending what they held.
void emplaceServices(EditingState& state, EditingData& d);

// Saves the brush and points the pen at it.
void addCustomBrush(EditingState& state, EditingData& d, CustomBrush brush);

}  // namespace dad
