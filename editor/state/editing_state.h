#pragma once
// The editing state of the editor window: the document on screen with everything
// transient about editing it (active layer and frame, colours, the tool and its stored
// options, symmetry and wrap, the selection and pixels in motion, the warp session,
// the layer previews), the render snapshot the views read, and the action services
// that change the document. One per window; switching tabs attaches another editor.
//
// Every change goes through an op or a command on the attached editor's history, or,
// for symmetry and the in-place changes of the services, through the editor's touch.
// After each change the snapshot is rebuilt and `changed` fires; the canvas composite
// during a pen stroke, the palette previews and agents' changes wait for the next
// display frame, one run per frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/values/json.h"
#include "editor/core/values/result.h"
#include "editor/state/bridge_host.h"
#include "editor/state/change_signal.h"
#include "editor/state/tools/custom_brush_import.h"
#include "editor/state/doc_view.h"
#include "editor/state/edit_feedback.h"
#include "editor/host/key_value_store.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/scheduler.h"
#include "editor/state/selection_state.h"
#include "editor/state/settings_source.h"
#include "editor/state/tools/tool_options.h"
#include "editor/strings/ui_text.h"

namespace dad {

struct OpResult;
struct ChangedCels;
struct WarpSession;
struct WarpHistory;
struct LayerActions;
struct FrameActions;
struct PaletteActions;
struct SliceActions;
struct WarpActions;
struct TweenSessions;
struct WavePreview;
struct CyclePreview;
struct ColorUsage;
struct PenStrokes;
struct SelectionEdits;
struct ToolOperations;
struct EditingData;

// What the application frame hands the editing state, in its order.
struct EditingStateArgs {
  int width = 32;  // of the first document
  int height = 32;
  DescribeContextSource getDescribeContext;
  // Colour texts added to the first document's palette, in order.
  std::optional<std::vector<std::string>> initialColors;
  InkFeedback inkFeedback;
  EditFeedback editFeedback;
  SetReference setReference;
  DocumentHostSource getHost;
  GetReference getReference;
};

// What this build hands it besides: where tool options are kept, the user's settings,
// the thread's timers and display frames, and the interface's string table.
struct EditingEnvironment {
  KeyValueStore& store;
  SettingsSource settings;
  Scheduler scheduler;
  UiText text;
};

// The tool kinds that keep an ink.
enum class InkTool { Pen, Fill, Shape };

class EditingState {
 public:
  EditingState(EditingStateArgs args, EditingEnvironment env);
  ~EditingState();
  EditingState(const EditingState&) = delete;
  EditingState& operator=(const EditingState&) = delete;

  // ---- what the views read ----------------------------------------------------------

  // Fires after every change a view may show: snapshot replacements, sessions, options.
  ChangeSignal& changed();
  // Fires once per display frame asked for with requestViewsFrame() or
  // refreshAtNextFrame(), after the changes waiting for it are in the snapshot and
  // `changed` has fired: where a view that follows many changes brings itself up to date.
  ChangeSignal& viewsFrame();
  void requestViewsFrame();
  // Fires when only what the canvas shows changed, a pen stroke's rows at the display
  // frame: the panels wait for the stroke's end.
  ChangeSignal& canvasChanged();
  // The document's view model: layers, frames, cels, palette lists and the rest.
  const RenderSnapshotP& snapshot() const;
  const std::string& activeLayerId() const;  // "" when the document has no layer
  const std::string& activeFrameId() const;
  // What the canvas shows: the warp session's live result, the wave preview, the
  // colour-cycle preview, or the snapshot's composite, the first that applies.
  PixelsRef compositePixels();
  // The active frame with only the layers in the wrap scope visible; null with scope
  // `all`, without wrap or without an active layer.
  PixelsRef tileScopedPixels();

  // ---- the document -----------------------------------------------------------------

  // What the views show and the actions change: the document, or the part entered in it.
  OpContext& editor();
  // The tab's whole document and its history (inside a part too).
  Editor& rootEditor();
  const std::shared_ptr<Editor>& editorHandle() const;
  // Shows another document at its top level: the lift is put back, the view's layer,
  // frame and selection are taken when the document has them, sessions, strokes and
  // floating pixels end. Colours, tools, the pixel clipboard and the solo layer stay.
  void attachEditor(std::shared_ptr<Editor> editor, const std::optional<DocView>& view);
  // Shows a part of the attached document as the document, or with none the document
  // itself, the same way; false (nothing changes) for a part the document lacks.
  bool showPart(const std::optional<std::string>& clipId, const std::optional<DocView>& view);
  // The part shown, none at the document.
  std::optional<std::string> shownPart() const;
  DocView captureDocView() const;
  // The document file object.
  Json serialize() const;
  // The document as its active variant shows it.
  Document exportDoc() const;
  // RGBA of the active frame of exportDoc, layer opacity not applied.
  Pixels exportPngPixels() const;
  Result<std::vector<std::uint8_t>> exportGifBytes(bool bakeCycles = false) const;

  // ---- history and running ----------------------------------------------------------

  // A pending move lift is put back instead; an open warp session steps its own
  // checkpoints (and ends when it has none).
  void undo();
  void redo();
  void toggleLastState();
  // Rebuilds the snapshot on success, without repairing the active layer and frame.
  OpResult applyDocOp(const Json& op);
  // Repairs and rebuilds on success.
  OpResult runOp(const Json& op);
  // Applies and records a command made for the whole document (inside a part too),
  // then repairs and rebuilds.
  void runCommand(Command command);
  // Rebuilds the snapshot; `changed` names the cels written in place, when known.
  void rebuild(const ChangedCels* changed = nullptr);
  // The active layer and frame fall back to the topmost layer and the last frame when
  // theirs are gone, then the snapshot is rebuilt.
  void refreshWithRepair(const ChangedCels* changed = nullptr);
  // For changes from outside the window (agents): repairs the active layer and frame
  // now and leaves the rebuild and `changed` to the next display frame, once however
  // many changes come in before it. snapshot() reads are built on demand meanwhile.
  void refreshAtNextFrame();

  // ---- colours and tool ---------------------------------------------------------------

  const std::string& currentColor() const;
  const std::string& backgroundColor() const;
  void setCurrentColor(std::string color);
  void setBackgroundColor(std::string color);
  void swapColors();
  // The two colours as drawing writes them: resolved under the active variant.
  std::string drawingColor() const;
  std::string secondDrawingColor() const;
  ToolId currentTool() const;
  // Any tool but the move tool disarms the move.
  void setCurrentTool(ToolId tool);
  // The colour under the pixel in the active frame as the variant shows it,
  // "transparent" where nothing visible covers it, nothing off the canvas.
  std::optional<std::string> getPixelColor(int x, int y) const;
  // The edit-feedback code that refuses drawing on the active cel, if any.
  std::optional<std::string_view> drawBlock() const;
  // Whether the cel may not be drawn on: a locked layer, a placement or a tween's cel.
  bool celLocked(const std::string& layerId, const std::string& frameId) const;

  // ---- tool options (each stored as it is set) ----------------------------------------

  const ToolOptions& toolOptions() const;
  // False when the change does not apply to the tool's brush.
  bool setToolBrush(ToolId tool, const BrushChange& change);
  // An ink the kind cannot use (shade or blend off the pen) is ignored.
  void setToolInk(InkTool kind, Ink ink);
  // An unknown dither tile is ignored.
  void setDitherPattern(const std::string& pattern);
  void setDitherBg(DitherBg bg);
  void setShadeDir(ShadeDir dir);
  void setGradientOpts(const GradientChange& change);
  void setPixelPerfect(bool on);
  void setShapeOutline(bool on);
  void setIsoShapeKind(IsoShapeKind kind);
  void setIsoShapeEdges(bool on);
  void setIsoShapeChamfer(double chamfer);
  void setLassoFillMode(LassoMode mode);
  void setLassoSelectMode(LassoMode mode);
  void setFillSampleAllLayers(bool on);
  void setMoveScope(MoveScope scope);
  void setWandContiguous(bool on);
  void setWandSampleAllLayers(bool on);
  // A new saved brush from a picture, made the pen's brush.
  BrushImport importCustomBrush(const std::string& name, int w, int h,
                                std::span<const std::uint8_t> rgba);
  // A name blank once trimmed is ignored.
  void renameCustomBrush(const std::string& id, const std::string& name);
  // A pen that used it goes back to round 1.
  void deleteCustomBrush(const std::string& id);

  // ---- symmetry and wrap --------------------------------------------------------------

  // Written into the document with a touch: a tab turns dirty, the history stays.
  const std::optional<Symmetry>& symmetry() const;
  void toggleSymmetry();
  void toggleMirror(std::string_view axis);
  void moveSymmetryCenter(double ax2, double by2);
  void resetSymmetryCenter();
  void clearSymmetry();
  // Through the setTileMode op: x, y, both or nothing.
  const std::optional<std::string>& tile() const;
  void toggleTileMode();
  void toggleTileAxis(std::string_view axis);

  // ---- layers and layer previews --------------------------------------------------------

  void setFrameOrderPreview(std::optional<FrameOrderPreview> preview);
  const std::optional<std::string>& soloLayerId() const;
  void setSoloLayer(std::optional<std::string> layerId);
  void toggleSoloLayer(const std::string& layerId);
  const std::vector<std::string>& selectedLayerIds() const;
  void setSelectedLayerIds(std::vector<std::string> ids);
  const std::optional<std::string>& activeRampId() const;
  void setActiveRampId(std::optional<std::string> rampId);

  // ---- selection and pixels in motion ---------------------------------------------------

  const SelectionState& selectionState() const;
  // The selection, clipboard, move and floating-pixel operations read it; they change
  // it through editSelection, which tells the views afterwards:
  //   state.editSelection([](SelectionEdits& s) { return copySelection(s); });
  const SelectionEdits& selectionEdits() const;
  template <class Edit>
  decltype(auto) editSelection(Edit&& edit) {
    if constexpr (std::is_void_v<std::invoke_result_t<Edit, SelectionEdits&>>) {
      edit(mutableSelectionEdits());
      changed().notify();
    } else {
      auto result = edit(mutableSelectionEdits());
      changed().notify();
      return result;
    }
  }
  void setSelection(Selection selection);

  // ---- warp session ---------------------------------------------------------------------

  const std::optional<WarpSession>& transform() const;
  const WarpHistory& warpHistory() const;
  // The next edit of a drag leaves one checkpoint for the whole drag.
  void armWarpCheckpoint();
  // The jitter the user's warp settings add, read now.
  std::optional<Jitter> jitter() const;

  // ---- colour usage and the colour-cycle preview ----------------------------------------

  const ColorUsage& colorUsage() const;
  void setColorUsageOn(bool on);
  void setColorUsageIndices(std::vector<int> indices);
  std::optional<CellSet> colorUsageCells() const;
  const CyclePreview& cyclePreview() const;
  void toggleCyclePreview();

  // ---- the action services --------------------------------------------------------------

  LayerActions& layerActions();
  FrameActions& frameActions();
  PaletteActions& paletteActions();
  SliceActions& sliceActions();
  WarpActions& warpActions();
  // Paths, waves, spans posed through the warp session, and the deformer library.
  TweenSessions& tweenSessions();
  const WavePreview& wavePreview() const;
  PenStrokes& penStrokes();
  bool strokeInProgress() const;
  // The drawing tools' ops and the canvas-size actions.
  ToolOperations& toolOperations();
  // The slice the list and the canvas show as selected.
  void setSelectedSliceId(std::optional<std::string> sliceId);

  // ---- the quick refreshes --------------------------------------------------------------

  // The canvas composite of the rows a pen stroke wrote, at the next display frame.
  void requestStrokeComposite(const std::vector<int>& rows);
  // Ends the pen stroke; a views frame that came while it ran is asked for again.
  void endPenStroke();
  // The composite and palette lists after an in-place palette change, at the next
  // display frame.
  void requestPaletteRefresh();

  // ---- agents ---------------------------------------------------------------------------

  const BridgeHost& bridgeHost() const;
  // Puts a pending move lift back without rebuilding; whether there was one.
  bool foldMoveSession();

 private:
  SelectionEdits& mutableSelectionEdits();

  std::unique_ptr<EditingData> d_;
};

}  // namespace dad
