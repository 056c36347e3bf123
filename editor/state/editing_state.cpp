/*
 * Builds the editing state and answers its calls from one EditingData. Reads return its fields or
 * go to the level shown, which is the open part or else the document; a few go to the root
 * document on purpose. Changes wake the views in three strengths: a notify alone for fields the
 * snapshot is not built from, a rebuild when the cache or document changed, and a repair of the
 * active layer and frame before the rebuild when an edit may have removed them. The service
 * accessors rely on emplaceServices having run, which the constructor sees to.
 */
#include "editor/state/editing_state.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/dither.h"
#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/document_ops.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/cel_block.h"
#include "editor/state/document_reads.h"
#include "editor/state/step_builder.h"
#include "editor/state/editing_data.h"
#include "editor/state/selection_to_mask.h"
#include "editor/state/storage_keys.h"
#include "editor/state/palette/variant_color.h"
#include "editor/state/warp/warp_jitter.h"

namespace dad {

namespace {

int canvasSide(int requested) {
  // A side out of range becomes 32 and is not clamped to the nearest bound: 0 and kMaxCanvasSide +
  // 1 both give 32, while 1 and kMaxCanvasSide are kept.
  return requested >= 1 && requested <= kMaxCanvasSide ? requested : 32;
}

// No editor owns the document yet, so the starting colours go straight into its palette and leave
// no step to undo.
Document firstDocument(const EditingStateArgs& args) {
  Document doc = createDocument(canvasSide(args.width), canvasSide(args.height));
  if (args.initialColors)
    for (const std::string& text : *args.initialColors)
      findOrAddPaletteColor(*doc.palette, parseColor(text));
  return doc;
}

void notify(EditingData& d) { d.changed.notify(); }

}  // namespace

EditingState::EditingState(EditingStateArgs args, EditingEnvironment env)
    : d_(std::make_unique<EditingData>(std::move(args), std::move(env))) {
  EditingData& d = *d_;
  // Reads d.args because the parameter `args` has already been moved from.
  d.editor = std::make_shared<Editor>(firstDocument(d.args));
  const Document& doc = d.level().doc();
  // Calling front() on an empty list is undefined, so createDocument has to supply at least one
  // frame. A document without layers is allowed for below.
  d.activeFrameId = documentFrames(doc).front()->id;
  if (!documentLayers(doc).empty()) d.activeLayerId = documentLayers(doc).front()->id;
  d.symmetry = doc.symmetry;
  d.tile = doc.tile;
  d.options = loadToolOptions(d.env.store);
  // Comes after the active ids and options are set, and before the rebuild, which restarts the
  // previews made here.
  emplaceServices(*this, d);
  d.bridge = bridgeHostOver(*this, d.args);
  // Needed even though nothing has changed: snapshotStale starts out false, so without this first
  // build snapshot() would hand out a null pointer.
  rebuild();
}

// Defaulted here, where EditingData is a complete type that can be destroyed.
EditingState::~EditingState() = default;

// ---- what the views read ----------------------------------------------------------------

ChangeSignal& EditingState::changed() { return d_->changed; }
ChangeSignal& EditingState::viewsFrame() { return d_->viewsFrame; }
ChangeSignal& EditingState::canvasChanged() { return d_->canvasChanged; }
// May build the snapshot although it is const. The reference is to the state's own field, which
// the next build reassigns, so copy the pointer to hold on to one snapshot.
const RenderSnapshotP& EditingState::snapshot() const { return freshSnapshot(*d_); }

const std::string& EditingState::activeLayerId() const {
  // Static, so that a reference can be returned when no layer is active. Callers see an empty id
  // in that case.
  static const std::string none;
  return d_->activeLayerId ? *d_->activeLayerId : none;
}
const std::string& EditingState::activeFrameId() const { return d_->activeFrameId; }

// ---- the document -------------------------------------------------------------------------

OpContext& EditingState::editor() { return d_->level(); }
// The whole document, even while a part is shown; editor() gives the part.
Editor& EditingState::rootEditor() { return *d_->editor; }
const std::shared_ptr<Editor>& EditingState::editorHandle() const { return d_->editor; }

DocView EditingState::captureDocView() const {
  return {activeLayerId(), d_->activeFrameId, d_->selection.selection};
}

// Reads the root document, so saving while a part is open still writes everything.
Json EditingState::serialize() const { return serializeDocument(d_->editor->doc()); }

// Goes through the slice service, whose context holds the level shown, unlike serialize. Without
// dad:: the name would find this member instead of the free function.
Document EditingState::exportDoc() const { return dad::exportDoc(*d_->slices); }

Pixels EditingState::exportPngPixels() const {
  return flattenFrameRgba(exportDoc(), d_->activeFrameId);
}

Result<std::vector<std::uint8_t>> EditingState::exportGifBytes(bool bakeCycles) const {
  GifOptions options;
  options.bakeCycles = bakeCycles;
  return encodeDocumentGif(exportDoc(), options);
}

// ---- running ------------------------------------------------------------------------------------

OpResult EditingState::applyDocOp(const Json& op) {
  OpResult result = applyOp(d_->level(), op);
  // Rebuilds without repairing the active layer and frame, so an op that can remove either belongs
  // in runOp. A refused op wakes no view.
  if (result.ok) rebuild();
  return result;
}

OpResult EditingState::runOp(const Json& op) {
  OpResult result = applyOp(d_->level(), op);
  // The repair runs before the rebuild, because the snapshot is built for the active frame.
  if (result.ok) refreshWithRepair();
  return result;
}

void EditingState::runCommand(Command command) {
  // Records on the root editor even while a part is shown, whereas applyDocOp and runOp work on
  // the level shown.
  recordCommand(*d_->editor, std::move(command));
  refreshWithRepair();
}

// ---- colours and tool -----------------------------------------------------------------------------

const std::string& EditingState::currentColor() const { return d_->currentColor; }
const std::string& EditingState::backgroundColor() const { return d_->backgroundColor; }

// The snapshot is not built from the drawing colours, so a notify is enough.
void EditingState::setCurrentColor(std::string color) {
  d_->currentColor = std::move(color);
  notify(*d_);
}

void EditingState::setBackgroundColor(std::string color) {
  d_->backgroundColor = std::move(color);
  notify(*d_);
}

void EditingState::swapColors() {
  std::swap(d_->currentColor, d_->backgroundColor);
  notify(*d_);
}

// Worked out anew at each call against the level shown. The services therefore get it as a
// function, not as a stored string that a document change would leave behind.
std::string EditingState::drawingColor() const {
  return colorForDrawing(d_->level().doc(), d_->currentColor);
}
std::string EditingState::secondDrawingColor() const {
  return colorForDrawing(d_->level().doc(), d_->backgroundColor);
}

ToolId EditingState::currentTool() const { return d_->currentTool; }

void EditingState::setCurrentTool(ToolId tool) {
  d_->currentTool = tool;
  // Another tool disarms the move; choosing Move leaves the flag as it was.
  if (tool != ToolId::Move) d_->selection.moveArmed = false;
  notify(*d_);
}

std::optional<std::string> EditingState::getPixelColor(int x, int y) const {
  // Makes an exported document for each call, so avoid calling it once per pixel in a loop.
  return pickColorAt(exportDoc(), d_->activeFrameId, x, y);
}

std::optional<std::string_view> EditingState::drawBlock() const {
  // Nullopt also covers having no active layer, so by itself it does not mean that a stroke would
  // land.
  if (!d_->activeLayerId) return std::nullopt;
  return drawBlockOf(d_->level().doc(), *d_->activeLayerId, d_->activeFrameId);
}

bool EditingState::celLocked(const std::string& layerId, const std::string& frameId) const {
  return celBlockOf(d_->level().doc(), layerId, frameId).has_value();
}

// ---- layers and previews ----------------------------------------------------------------------------

const std::vector<std::string>& EditingState::selectedLayerIds() const {
  return d_->selectedLayerIds;
}

void EditingState::setSelectedLayerIds(std::vector<std::string> ids) {
  d_->selectedLayerIds = std::move(ids);
  notify(*d_);
}

const std::optional<std::string>& EditingState::activeRampId() const { return d_->activeRampId; }

void EditingState::setActiveRampId(std::optional<std::string> rampId) {
  d_->activeRampId = std::move(rampId);
  notify(*d_);
}

const std::optional<std::string>& EditingState::soloLayerId() const { return d_->soloLayerId; }

void EditingState::setSoloLayer(std::optional<std::string> layerId) {
  // The id is kept twice: the cache uses it for rendering, while the field serves toggling and is
  // handed to the new cache when another level is attached. It is copied here first because the
  // next line moves it away. If the layer does not exist, the rebuild clears both.
  d_->soloLayerId = layerId;
  dad::setSoloLayer(d_->cache, std::move(layerId));
  rebuild();
}

void EditingState::toggleSoloLayer(const std::string& layerId) {
  // With "a" solo, toggling "b" switches to "b", and toggling "b" again ends solo.
  setSoloLayer(d_->soloLayerId == layerId ? std::nullopt : std::optional<std::string>(layerId));
}

void EditingState::setFrameOrderPreview(std::optional<FrameOrderPreview> preview) {
  // Only the cache learns of the preview, so the document and its history stay untouched; nullopt
  // ends it.
  setOrderPreview(d_->cache, std::move(preview));
  rebuild();
}

// ---- selection ------------------------------------------------------------------------------------------

const SelectionState& EditingState::selectionState() const { return d_->selection; }

const SelectionEdits& EditingState::selectionEdits() const { return *d_->selectionEdits; }
SelectionEdits& EditingState::mutableSelectionEdits() { return *d_->selectionEdits; }

void EditingState::setSelection(Selection selection) {
  // The lambda moves the selection out, so it can be run only once.
  editSelection([&](SelectionEdits& s) { dad::setSelection(s, std::move(selection)); });
}

// ---- warp session -------------------------------------------------------------------------------------

const std::optional<WarpSession>& EditingState::transform() const { return d_->transform; }
const WarpHistory& EditingState::warpHistory() const { return d_->warpHistory; }
void EditingState::armWarpCheckpoint() { dad::armWarpCheckpoint(d_->warpHistory); }

std::optional<Jitter> EditingState::jitter() const {
  const SettingsSource& settings = d_->env.settings;
  if (!settings) return std::nullopt;
  Json values = Json::object();
  // Keys whose setting is null are left out, so jitterFromSettings can tell an unset value from a
  // set one.
  for (const char* key : {"warp.jitter", "warp.jitterStrength", "warp.jitterSeed",
                          "warp.jitterTarget", "warp.jitterGrain"})
    if (Json value = settings(key); !value.is_null()) values[key] = std::move(value);
  return jitterFromSettings(values);
}

// ---- colour usage and cycling ------------------------------------------------------------------------

const ColorUsage& EditingState::colorUsage() const { return d_->colorUsage; }

void EditingState::setColorUsageOn(bool on) {
  d_->colorUsage.on = on;
  notify(*d_);
}

// The palette panel reports its targets at each refresh; while the highlight is off they
// show nowhere, so no view wakes for them.
void EditingState::setColorUsageIndices(std::vector<int> indices) {
  // While the highlight is on, a notify brings another refresh and with it another report.
  // Returning on an equal list ends that round.
  if (indices == d_->colorUsage.indices) return;
  d_->colorUsage.indices = std::move(indices);
  if (d_->colorUsage.on) notify(*d_);
}

std::optional<CellSet> EditingState::colorUsageCells() const {
  return dad::colorUsageCells(d_->level().doc(), d_->activeFrameId, d_->colorUsage);
}

const CyclePreview& EditingState::cyclePreview() const { return *d_->cycle; }

void EditingState::toggleCyclePreview() {
  dad::toggleCyclePreview(*d_->cycle);
  notify(*d_);
}

// ---- services ---------------------------------------------------------------------------------------------

LayerActions& EditingState::layerActions() { return *d_->layers; }
// Do not keep these references across attachEditor or showPart, which destroy the services and
// make new ones.
FrameActions& EditingState::frameActions() { return *d_->frames; }
PaletteActions& EditingState::paletteActions() { return *d_->palette; }
SliceActions& EditingState::sliceActions() { return *d_->slices; }
WarpActions& EditingState::warpActions() { return *d_->warp; }
TweenSessions& EditingState::tweenSessions() { return *d_->tweens; }
const WavePreview& EditingState::wavePreview() const { return *d_->wave; }
PenStrokes& EditingState::penStrokes() { return *d_->strokes; }
// Unlike the accessors around it, this tolerates missing strokes and then answers false.
bool EditingState::strokeInProgress() const { return d_->strokes && dad::strokeInProgress(*d_->strokes); }
ToolOperations& EditingState::toolOperations() { return *d_->toolOps; }

void EditingState::setSelectedSliceId(std::optional<std::string> sliceId) {
  // Stored in the slice service itself, so the choice is not carried over when the services are
  // remade.
  d_->slices->selectedSliceId = std::move(sliceId);
  notify(*d_);
}

// ---- agents -------------------------------------------------------------------------------------------------

const BridgeHost& EditingState::bridgeHost() const { return d_->bridge; }

}  // namespace dad
