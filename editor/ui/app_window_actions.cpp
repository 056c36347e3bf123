// The frame's answers to menu entries and global keys: the action table the menus run,
// the flags they show, what the key dispatch is told, and the running of its outcomes.
#include <algorithm>

#include <QMenu>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/core/model/document.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/timeline/playback.h"
#include "editor/state/canvas/canvas_size.h"
#include "editor/state/palette/color_usage.h"
#include "editor/state/files/export_files.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/files/pending_import.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/wave_session.h"
#include "editor/canvas/canvas_context_menu.h"
#include "editor/canvas/canvas_gestures.h"
#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/state/action_feedback.h"
#include "editor/ui/about_dialog.h"
#include "editor/ui/app_menu_bar.h"
#include "editor/ui/app_window.h"
#include "editor/ui/part_commands.h"
#include "editor/ui/dock.h"
#include "editor/ui/psd_parts_dialog.h"
#include "editor/ui/saved_selections_panel.h"
#include "editor/ui/session_bar.h"
#include "editor/ui/side_panel.h"
#include "editor/ui/timeline_view.h"
#include "editor/ui/tool_rail.h"
#include "editor/ui/update_dialog.h"

namespace dad {

namespace {

// Reads a setting as a flag. The type test comes first because get<bool>() throws on a JSON value
// that is not a boolean, so null, text or a number reads as false.
bool boolSetting(const SettingsStore& settings, std::string_view key) {
  const Json value = settings.get(key);
  return value.is_boolean() && value.get<bool>();
}


// Linear search by id. It gives -1 when no frame matches, so callers have to test the result
// before using it as an index into doc.frames.
int indexOfFrame(const Document& doc, const std::string& frameId) {
  for (std::size_t i = 0; i < doc.frames.size(); ++i)
    if (doc.frames[i]->id == frameId) return static_cast<int>(i);
  return -1;
}

// Copies the ids in frame order; flipAll uses the list as the frame side of a range that spans the
// whole document.
std::vector<std::string> frameIdsOf(const Document& doc) {
  std::vector<std::string> ids;
  for (const FrameP& frame : doc.frames) ids.push_back(frame->id);
  return ids;
}

}  // namespace

// Names that isExportAction recognises go through exportAction, so a handler supplied from another
// view gets the same leave-the-part-first treatment as the built-in exports. Other names are
// stored as they come.
void AppWindow::setMenuAction(std::string_view name, std::function<void()> handler) {
  if (isExportAction(name)) return exportAction(name, std::move(handler));
  actions_.set(name, std::move(handler));
}

// A second handler for the same action replaces the first. runKey looks here before anything else,
// and an empty handler counts as none there, so setting one gives the action back to the built-in
// handling.
void AppWindow::setKeyHandler(KeyAction action, std::function<void(const KeyOutcome&)> handler) {
  keyHandlers_.insert_or_assign(action, std::move(handler));
}

// Gives an empty string when the active id matches no layer in the edited document, so notices can
// take the result without a check.
std::string AppWindow::activeLayerName() const {
  const LayerP layer = findLayer(editing_->editor().doc(), editing_->activeLayerId());
  return layer ? layer->name : std::string();
}

// Shows the notice and counts it in refusals_. A plain showNotice leaves the counter alone, which
// is what separates a refusal from mere information.
void AppWindow::refuse(std::string_view key, const std::vector<std::string>& args, NoticeKind kind) {
  showNotice(text(key, args), kind);
  ++refusals_;
}

// What an action that did not go as asked shows, and whether it counts as a refusal.
void AppWindow::showFeedback(const std::optional<FeedbackNotice>& notice) {
  // No notice means there is nothing to report, so neither a message nor the refusal count
  // follows.
  if (!notice) return;
  std::vector<std::string> noticeArgs;
  if (notice->argument) noticeArgs.push_back(*notice->argument);
  if (notice->refuse) return refuse(notice->key, noticeArgs, notice->kind);
  showNotice(text(notice->key, noticeArgs), notice->kind);
}

// Exports come from the main document: asked for inside a part, the part levels are
// left first and the export runs after the next refresh.
void AppWindow::exportAction(std::string_view name, std::function<void()> run) {
  // The name arrives as a view that may not outlive this call, so the stored handler keeps its own
  // string.
  const std::string action(name);
  actions_.set(action, [this, action, run = std::move(run)] {
    // insidePart() is asked each time the action runs, not when it is registered, so one handler
    // serves both cases. When defer takes the action, the return below keeps run from exporting
    // while a part is still open.
    if (deferredExport_.defer(action, insidePart())) {
      if (hooks_.leaveAllParts) hooks_.leaveAllParts();
      showNotice(text("notice.exportFromMain"));
      scheduleRefresh();
      return;
    }
    // An empty handler is allowed: the entry is then registered but does nothing.
    if (run) run();
  });
}

// The stage and the rail show the view flags; the menus, keys and rail buttons change them.
void AppWindow::viewChanged() {
  // Stage, rail, rail slot and side column are each tested on their own, so a flag can change
  // while some of them do not exist; wireStage calls this again at its end to bring the new ones
  // up to date.
  if (stage_) {
    stage_->setShowGrid(view_.showGrid);
    stage_->setOnionSkin(view_.showOnion);
    stage_->setIsoSnap(view_.isoSnap);
    stage_->viewport()->update();  // the base grid and the iso guide
    // play() and stop() are called just when the wanted state differs from the stage's own.
    // Without the comparison, switching the grid during playback would call play() again.
    if (view_.playing != stage_->playing()) {
      if (view_.playing) {
        stage_->play();
      } else {
        stage_->stop();
      }
    }
  }
  if (rail_) {
    rail_->setShowGrid(view_.showGrid);
    rail_->setShowOnion(view_.showOnion);
  }
  // Focus mode leaves the stage alone between the bars: no rail, no panel column.
  if (toolRailSlot_) toolRailSlot_->setVisible(!view_.focusOn);
  if (side_) side_->setVisible(!view_.focusOn);
  scheduleRefresh();
}

// Once the canvas and the rail exist: zoom and the rail's toggles.
void AppWindow::wireStage() {
  // onZoomChanged reports later changes, so the starting value has to be fetched once here.
  // view_.zoom is the copy that menuInput hands to the menus.
  view_.zoom = stage_->pixelSize();
  stage_->onZoomChanged = [this](int size) {
    view_.zoom = size;
    scheduleRefresh();
  };
  stage_->onHoverChanged = [this] { showStatus(); };
  // The zoom handlers use stage_ without a null test, which is why they are registered here rather
  // than in buildViewActions.
  actions_.set("onZoomIn", [this] { stage_->zoomIn(); });
  actions_.set("onZoomOut", [this] { stage_->zoomOut(); });
  actions_.set("onZoomFit", [this] { stage_->zoomFit(); });
  actions_.set("onZoomActualSize", [this] { stage_->zoomActualSize(); });
  stage_->onIsoRatioUnsupported = [this] { showNotice(text("notice.isoRatioUnsupported"), NoticeKind::Error); };
  stage_->onIsoStageChange = [this](std::optional<IsoStage>) { scheduleRefresh(); };
  // Each route pairs a callback slot of the canvas menu, given as a pointer to member, with an
  // action name. Running the action by name means the canvas menu and the menu bar share one
  // handler, including one set later through setMenuAction.
  for (const CanvasMenuRoute& route : canvasMenuRoutes())
    stage_->menuActions.*route.slot = [this, name = route.action] { actions_.run(name); };
  // Deletion is a key outcome here, not a named action. Building the outcome by hand and passing
  // it to runKey lets a handler from setKeyHandler, and then the timeline, take it first, just as
  // for the key itself.
  stage_->menuActions.onDeleteSelection = [this] {
    KeyOutcome del;
    del.action = KeyAction::DeleteSelection;
    runKey(del);
  };
  // Both entries are callables that read lang_ and keymap_ when called, so labels fetched after a
  // language or key change follow it.
  stage_->menuLabels = {uiTextOf([this]() -> const WindowText& { return lang_.text; }),
                        [this](std::string_view command) { return keymap_.display(command); }};
  stage_->onMoveFrameActivate = [this] { return transformFromMoveFrame(*editing_, toolMemory_); };
  // Three results are told apart: no notice says nothing, a notice with error text is shown as an
  // error, and otherwise its key is looked up as a message. The refresh follows in all three
  // cases.
  stage_->onCommitTransform = [this] {
    if (auto notice = applyTransformSession(*editing_, toolMemory_)) {
      if (!notice->error.empty()) {
        showOpError(notice->error);
      } else {
        showNotice(text(notice->key));
      }
    }
    scheduleRefresh();
  };
  // Inside the shell the host is asked for its hand cursor too; it may refuse.
  stage_->navigation().onSpacePanStart = [this] {
    if (insideShell(args_.host)) (void)args_.host.invoke("set_hand_cursor", Json::object());
  };
  // The capture copies the stage's existing callback before the assignment replaces it. That
  // callback runs first and the window's values go on top; without the copy its part of the
  // context would be lost.
  stage_->menuContext = [this, before = stage_->menuContext](CanvasMenuContext& ctx) {
    if (before) before(ctx);
    ctx.canPasteImage = io_->clipboardHasImage;
    ctx.showGrid = view_.showGrid;
    ctx.showOnion = view_.showOnion;
    // visible() may hold no value, and then underlayMenu is left as the earlier callback had it. A
    // held false still sets it, so "hidden" and "no underlay" stay distinct.
    if (const auto shown = references_->visible()) ctx.underlayMenu = UnderlayMenuState{*shown};
  };
  // The overlays ask for these two flags through callbacks instead of being told of changes, so
  // viewChanged just has to request a repaint for them.
  stage_->overlays().showBaseGrid = [this] { return view_.showBaseGrid; };
  stage_->overlays().showIsoGuide = [this] { return view_.showIsoGuide; };
  // The rail buttons do not flip a flag themselves. They run the action, the action changes view_,
  // and viewChanged sends the new state back to the rail, so button and menu cannot drift apart.
  rail_->setOnToggleGrid([this] { actions_.run("onToggleGrid"); });
  rail_->setOnToggleOnion([this] { actions_.run("onToggleOnion"); });
  rail_->setOnHelp([this](QPoint at) {
    if (QMenu* help = menuBar_->menuOf("help")) help->popup(at);
  });
  // Pushes the current flags into the stage and the rail, which until now have not received them
  // from here.
  viewChanged();
}

// Registers the named actions in three groups. The handlers capture this and look up members when
// they run, so later changes to those members are seen; the zoom actions are added separately by
// wireStage.
void AppWindow::buildActions() {
  buildFileActions();
  buildEditActions();
  buildViewActions();
}

void AppWindow::buildFileActions() {
  actions_.set("onNewTab", [this] { newTab(*tabs_); });
  actions_.set("onOpen", [this] { openFromDialog(*flows_); });
  actions_.set("onSave", [this] { saveActive(); });
  actions_.set("onSaveAs", [this] { saveActiveAs(); });
  actions_.set("onCloseTab", [this] { requestCloseTab(*tabs_, tabs_->activeTabId); });
  // Closes the top-level window instead of ending the application directly, so Qt sends it a close
  // event, which the window can still decline.
  actions_.set("onQuit", [this] {
    if (window()) window()->close();
  });
  actions_.set("onImportImage", [this] { importImage(*io_); });
  // The dialogs and panels of these come with their own views (setMenuAction).
  actions_.set("onOpenTimelapse", {});  // the time-lapse panel's own view sets it
  actions_.set("onOpenSettings", [this] { openSettings(); });
  actions_.set("onOpenAbout", [this] { openAboutDialog(this, {lang_.text, args_.assets}); });
  // The language test is an optional callback and counts as false when unset. The dialog gets a
  // quit callback that runs onQuit by name, so leaving from there takes the same path as the menu
  // entry.
  actions_.set("onCheckForUpdates", [this] {
    const bool japanese = args_.japaneseFor && args_.japaneseFor(language_);
    openUpdateDialog(this, {args_.host, lang_.text, japanese, [this] { actions_.run("onQuit"); }});
  });
  // Registered through exportAction, not actions_.set, so that asking for it inside a part leaves
  // the part levels first.
  exportAction("onExportPsd", [this] { startPsdExport(*partCommands_); });
  buildExports();
}

void AppWindow::buildEditActions() {
  // Runs an edit through editSelection and hands back what the edit returns. The handlers below
  // capture this helper by copy, because the local is gone by the time any of them runs; the copy
  // holds nothing but the window pointer.
  auto selection = [this](auto edit) { return editing_->editSelection(edit); };
  // The setting is read on each run, so changing the undo mode takes effect at once. In toggle
  // mode this calls toggleLastState, while onStepBackward below goes on calling undo() in either
  // mode.
  actions_.set("onUndo", [this] {
    if (boolSetting(args_.settings, "undo.toggleMode")) {
      editing_->toggleLastState();
    } else {
      editing_->undo();
    }
  });
  actions_.set("onStepBackward", [this] { editing_->undo(); });
  actions_.set("onRedo", [this] { editing_->redo(); });
  actions_.set("onCopy", [this, selection] {
    showFeedback(copyFeedback(selection([](SelectionEdits& s) { return copySelection(s); }), activeLayerName()));
  });
  actions_.set("onCut", [this, selection] {
    showFeedback(eraseFeedback(selection([](SelectionEdits& s) { return cutSelection(s); }), activeLayerName()));
  });
  actions_.set("onPaste", [selection] { selection([](SelectionEdits& s) { paste(s); }); });
  actions_.set("onPasteImage", [this] { pasteImageFlow(*flows_); });
  // Shared by both fill entries: true fills through fillSelectionBg, false through fillSelection.
  // The result goes through fillFeedback, which decides whether there is anything to tell the
  // user.
  auto fillWith = [this, selection](bool background) {
    const EditResult result =
        selection([background](SelectionEdits& s) { return background ? fillSelectionBg(s) : fillSelection(s); });
    showFeedback(fillFeedback(result, activeLayerName()));
  };
  actions_.set("onFillSelection", [fillWith] { fillWith(false); });
  actions_.set("onFillSelectionBg", [fillWith] { fillWith(true); });
  actions_.set("onFreeTransform", [this] { switchTool(ToolId::Transform); });  // starts the session
  actions_.set("onLayerViaCopy", [this] { layerFromSelection(editing_->layerActions(), ViaMode::Copy); });
  actions_.set("onLayerViaCut", [this] { layerFromSelection(editing_->layerActions(), ViaMode::Cut); });
  actions_.set("onTrimLayerToSelection", [this, selection] {
    showFeedback(trimLayerFeedback(selection([](SelectionEdits& s) { return trimLayerToSelection(s); })));
  });
  actions_.set("onCreateSlice", [this] {
    // A missing selection is tested first because it deserves a message. If adding the slice then
    // gives no id, the handler ends quietly and leaves the overlay setting untouched.
    if (!selectionBounds(editing_->sliceActions())) return showNotice(text("sel.noSelection"), NoticeKind::Error);
    const auto id = addSliceFromSelection(editing_->sliceActions());
    if (!id) return;
    // The slice overlay is turned on before renaming starts, so that the slice being named is also
    // shown when the overlay was off.
    args_.settings.setSetting("slice.overlay", true);
    renameSlice(*id);
  });
  actions_.set("onNewBrush", [this, selection] {
    const BrushResult result = selection([](SelectionEdits& s) { return createBrushFromSelection(s); });
    // The tool changes to the pen just on success; the feedback is asked for in either case, so a
    // failed brush leaves the current tool in place.
    if (result == BrushResult::Ok) editing_->setCurrentTool(ToolId::Pen);
    showFeedback(brushFeedback(result));
  });
  // Flips along one axis, trying the floating pixels first. If nothing floats, the pixels of the
  // cel range are flipped, or flipPixels gets no range when none is chosen, and the selection
  // outline is mirrored last.
  auto flip = [this, selection](const std::string& axis) {
    // Floating pixels are what the user holds: they flip, not the layer under them.
    if (selection([&](SelectionEdits& s) { return flipFloating(s, axis); })) return;
    const std::optional<CelRange> range = hooks_.celRange ? hooks_.celRange() : std::nullopt;
    const FlipOutcome outcome = flipPixels(editing_->toolOperations(), axis, range);
    // The error is tested before the count, so a failed flip is not reported as "nothing to flip".
    // Both early returns also skip the mirroring, which would otherwise move the outline away from
    // pixels that stayed put.
    if (outcome.error) return showOpError(*outcome.error);
    if (outcome.changed == 0) return showFeedback(flipNothing());
    selection([&](SelectionEdits& s) { mirrorSelection(s, axis); });  // the outline follows the pixels
  };
  actions_.set("onFlipHorizontal", [flip] { flip("x"); });
  actions_.set("onFlipVertical", [flip] { flip("y"); });
  // The active layer, or every image layer, across every frame.
  auto flipAll = [this](const std::string& axis, bool document) {
    const Document& doc = editing_->editor().doc();
    // The frame side is complete from the start and the layer side is empty; the branches below
    // fill it with the image layers or the single active layer.
    CelRange range{{}, frameIdsOf(doc)};
    if (document) {
      for (const LayerP& layer : doc.layers)
        if (layer->kind == LayerKind::Image) range.layerIds.push_back(layer->id);
    } else if (!editing_->activeLayerId().empty()) {
      range.layerIds.push_back(editing_->activeLayerId());
    }
    // Without any layer, as in a document that holds no image layer, there is nothing to flip and
    // no notice appears.
    if (range.layerIds.empty()) return;
    // The counts are those of the range asked for, not of cels that changed. Three image layers
    // over eight frames give the notice the arguments axis, 3 and 8.
    const std::string layers = std::to_string(range.layerIds.size());
    const std::string frames = std::to_string(range.frameIds.size());
    const std::string name = activeLayerName();
    const FlipOutcome outcome = flipPixels(editing_->toolOperations(), axis, range);
    if (outcome.error) return showOpError(*outcome.error);
    if (document) {
      showNotice(text("notice.flipDocument", {axis, layers, frames}));
    } else {
      showNotice(text("notice.flipLayerFrames", {axis, name, frames}));
    }
  };
  actions_.set("onFlipLayerFramesH", [flipAll] { flipAll("x", false); });
  actions_.set("onFlipLayerFramesV", [flipAll] { flipAll("y", false); });
  actions_.set("onFlipDocumentH", [flipAll] { flipAll("x", true); });
  actions_.set("onFlipDocumentV", [flipAll] { flipAll("y", true); });
  for (const auto& [name, direction] : {std::pair{"onMirrorHalfL2R", "l2r"}, std::pair{"onMirrorHalfR2L", "r2l"},
                                        std::pair{"onMirrorHalfT2B", "t2b"}, std::pair{"onMirrorHalfB2T", "b2t"}}) {
    // The handler outlives the loop, so it needs a string of its own; a plain local also avoids
    // capturing the structured binding, which C++17 does not allow in a lambda.
    const std::string dir = direction;
    actions_.set(name, [this, dir] {
      const OpResult result = mirrorHalf(editing_->toolOperations(), dir);
      if (!result.ok) showOpError(result.error);
    });
  }
  // A false result is taken as an empty canvas and gets a neutral notice, neither an error nor a
  // counted refusal. onCenterContent below does the same.
  actions_.set("onTrimCanvas", [this] {
    if (!trimCanvas(editing_->toolOperations())) showNotice(text("notice.canvasEmpty"));
  });
  actions_.set("onCenterContent", [this] {
    if (!centerContent(editing_->toolOperations())) showNotice(text("notice.canvasEmpty"));
  });
  actions_.set("onCropToSelection", [this] { cropToSelection(editing_->toolOperations()); });
  actions_.set("onClear", [this] { clearCanvas(editing_->toolOperations()); });
  actions_.set("onCanvasSize", [this] { openCanvasSize(); });
  actions_.set("onDocSettings", [this] { openDocSettings(); });
  actions_.set("onResizeByDrag", [this] { sessionBars_->beginCanvasResize(); });
  actions_.set("onSelectAll", [selection] { selection([](SelectionEdits& s) { selectAll(s); }); });
  actions_.set("onInvertSelection", [selection] { selection([](SelectionEdits& s) { invertSelection(s); }); });
  actions_.set("onDeselect", [this, selection] {
    // Floating pixels take precedence: deselecting then cancels the float and does not call
    // clearSelection. The state is read before the edit starts and passed in by value.
    const bool floating = editing_->selectionState().floating.has_value();
    selection([floating](SelectionEdits& s) {
      if (floating) {
        cancelFloating(s);
      } else {
        clearSelection(s);
      }
    });
  });
  // Saved, the new entry shows in its tab with its name ready to change.
  actions_.set("onSaveSelection", [this] {
    // No id means there was no selection to save, and the panel is left as it was.
    const auto id = saveSelection(editing_->sliceActions(), std::nullopt);
    if (!id) return showNotice(text("sel.noSelection"), NoticeKind::Error);
    // The order matters: the refresh lets the side panel take up the new entry, the tab is brought
    // forward, and only then can renaming start on an entry that is there and in view.
    side_->refresh();
    side_->dock()->activate("selection");
    if (selectionsPanel_) selectionsPanel_->startRename(*id);
  });
}

void AppWindow::buildViewActions() {
  // Makes a handler for one WindowView flag, given as a pointer to member. The handler flips the
  // flag and calls viewChanged, so the stage, rail and menus follow from a single place.
  auto toggle = [this](bool WindowView::*flag) {
    return [this, flag] {
      view_.*flag = !(view_.*flag);
      viewChanged();
    };
  };
  // Makes a handler that stores the opposite of a setting. As boolSetting reads a non-boolean
  // value as false, the first toggle of a setting never stored as a boolean writes true.
  auto flipSetting = [this](const char* key) {
    return [this, key] { args_.settings.setSetting(key, !boolSetting(args_.settings, key)); };
  };
  actions_.set("onToggleGrid", toggle(&WindowView::showGrid));
  actions_.set("onToggleBaseGrid", [this] {
    // The base grid needs a base size. Without one the document settings open instead and the flag
    // keeps its value, so the menu does not show a grid as on that has no size to draw.
    if (!editing_->editor().doc().meta.baseSize) {
      actions_.run("onDocSettings");
      return;
    }
    view_.showBaseGrid = !view_.showBaseGrid;
    viewChanged();
  });
  actions_.set("onToggleIsoGuide", toggle(&WindowView::showIsoGuide));
  actions_.set("onToggleIsoSnap", toggle(&WindowView::isoSnap));
  actions_.set("onToggleOnion", toggle(&WindowView::showOnion));
  actions_.set("onToggleFocusMode", toggle(&WindowView::focusOn));
  actions_.set("onToggleSymmetry", [this] { editing_->toggleSymmetry(); });
  actions_.set("onToggleTileMode", [this] { editing_->toggleTileMode(); });
  actions_.set("onToggleSlices", flipSetting("slice.overlay"));
  actions_.set("onToggleStageTransparent", flipSetting("stage.transparent"));
  actions_.set("onToggleColorUsage", [this] { editing_->setColorUsageOn(!editing_->colorUsage().on); });
  // Zoom belongs to the stage (wireStage); the floats set the preview entries.
  for (const char* name : {"onToggleUnderlay", "onOpenPreview", "onOpenAnimPreview", "onOpenTerrainView"})
    actions_.set(name, {});
}

// Gathers a fresh snapshot for the menus from the editor, the settings, the view flags and the
// hooks. It changes nothing itself; counts are narrowed to int for the menu state.
MenuStateInput AppWindow::menuInput() const {
  MenuStateInput in;
  // Undo and redo are judged by the root editor's stacks, while frame, palette and export counts
  // come from the document of editing_->editor(). Keep the two apart when adding fields.
  const Editor& editor = editing_->rootEditor();
  const Document& doc = editing_->editor().doc();
  const SelectionState& selection = editing_->selectionState();
  in.canUndo = !editor.undoStack().empty();
  in.canRedo = !editor.redoStack().empty();
  in.undoToggleMode = boolSetting(args_.settings, "undo.toggleMode");
  in.canCopy = canCopy(editing_->selectionEdits());
  in.selectionSize = static_cast<int>(selection.selection.size());
  in.floating = selection.floating.has_value();
  in.canPaste = canPaste(editing_->selectionEdits());
  in.clipboardHasImage = io_->clipboardHasImage;
  // Both the palette and its variants are optional, and either one missing counts as zero
  // variants.
  in.variantCount = doc.palette && doc.palette->variants ? static_cast<int>(doc.palette->variants->size()) : 0;
  in.exportedThisRun = hooks_.ranRecipe && hooks_.ranRecipe();
  in.recipeCount = doc.exports ? static_cast<int>(doc.exports->size()) : 0;
  in.showGrid = view_.showGrid;
  in.showBaseGrid = view_.showBaseGrid;
  in.hasBaseSize = doc.meta.baseSize.has_value();
  in.showIsoGuide = view_.showIsoGuide;
  in.isoSnap = view_.isoSnap;
  in.symmetryOn = editing_->symmetry().has_value();
  in.tileOn = editing_->tile().has_value();
  in.focusOn = view_.focusOn;
  in.stageClear = boolSetting(args_.settings, "stage.transparent");
  in.showOnion = view_.showOnion;
  // An unset hook gives no value rather than false, so the menu state can tell "no underlay known"
  // from "underlay hidden".
  in.underlayVisible = hooks_.underlayVisible ? hooks_.underlayVisible() : std::nullopt;
  in.showSlices = boolSetting(args_.settings, "slice.overlay");
  in.colorUsageOn = editing_->colorUsage().on;
  in.zoom = view_.zoom;
  in.frameCount = static_cast<int>(doc.frames.size());
  return in;
}

// Describes the moment to the key dispatch, which picks an outcome for runKey. What is reported
// here has to agree with what runKey later finds, above all for the open session.
KeyContext AppWindow::keyContext() const {
  // A hook that nobody has set counts as false, so a missing view never blocks or redirects a key.
  auto holds = [](const std::function<bool()>& hook) { return hook && hook(); };
  const SelectionState& selection = editing_->selectionState();
  const TweenSessions& sessions = editing_->tweenSessions();
  KeyContext context;
  context.modalOpen = promptOpen() || holds(hooks_.modalOpen);
  context.canvasResizeDrag = holds(hooks_.canvasResizeDrag);
  context.frameOrderEditing = holds(hooks_.frameOrderEditing);
  context.insideShell = insideShell(args_.host);
  // Wave comes before path and path before transform. SessionApply and SessionCancel in runKey
  // test in the same order, so a session reported here is the one that gets applied or cancelled.
  context.session = sessions.waveSession   ? KeySession::Wave
                    : sessions.pathSession ? KeySession::Path
                    : editing_->transform() ? KeySession::Transform
                                            : KeySession::None;
  context.undoToggleMode = boolSetting(args_.settings, "undo.toggleMode");
  context.tool = editing_->currentTool();
  context.floating = selection.floating.has_value();
  context.hasSelection = !selection.selection.empty();
  context.insidePart = insidePart();
  context.frameCount = static_cast<int>(editing_->editor().doc().frames.size());
  context.celRange = hooks_.celRange && hooks_.celRange().has_value();
  context.sliceSelected = holds(hooks_.sliceSelected);
  const ToolOptions& options = editing_->toolOptions();
  // The eraser has its own brush; with any other tool the pen's brush decides customBrush.
  const ToolBrush& brush = context.tool == ToolId::Eraser ? options.brushes.eraser : options.brushes.pen;
  context.customBrush = brush.kind == BrushKind::Custom;
  return context;
}

// Moves the floating pixels by the outcome's dx and dy, lifting them first if nothing floats. With
// dx 1 pressed twice, the first press lifts and moves by one, and the second finds the float and
// just moves it.
void AppWindow::nudge(const KeyOutcome& outcome) {
  const ToolId tool = editing_->currentTool();
  const bool several = editing_->selectedLayerIds().size() >= 2;
  editing_->editSelection([&](SelectionEdits& s) {
    if (!s.ctx.state.floating) {
      // The move tool lifts from its move scope, a selection tool from the active layer
      // or the selected layers.
      const std::optional<bool> scope = tool == ToolId::Move ? std::nullopt : std::optional<bool>(several);
      // Lifting starts with a zero offset so that the whole shift comes from nudgeFloating. If the
      // lift fails there is nothing to move and the edit stops.
      if (!beginMove(s, 0, 0, false, scope)) return;
    }
    nudgeFloating(s, outcome.dx, outcome.dy);
  });
}

// The step is an index into kinds, not a distance: 0 first, 1 previous, 2 next, 3 last. runKey
// passes these four values, and any other would read outside the array.
void AppWindow::stepFrame(int step) {
  const Document& doc = editing_->editor().doc();
  const int count = static_cast<int>(doc.frames.size());
  const int current = indexOfFrame(doc, editing_->activeFrameId());
  // The search gives -1 when the active id is not among the frames; stopping here keeps that from
  // being used as a position.
  if (count == 0 || current < 0) return;
  const FrameStep kinds[] = {FrameStep::First, FrameStep::Prev, FrameStep::Next, FrameStep::Last};
  const int next = stepFrameInRange(current, count, std::nullopt, kinds[step]);
  // At an end of the range the step may give the same frame again, and then the active frame is
  // not set anew.
  if (next != current) setActiveFrame(editing_->frameActions(), doc.frames[static_cast<std::size_t>(next)]->id);
}

// Changes the size of the pen or eraser brush, whichever tool is current. Other tools have no size
// here, and a custom brush is left alone.
void AppWindow::brushSize(int delta) {
  const ToolId tool = editing_->currentTool();
  if (tool != ToolId::Pen && tool != ToolId::Eraser) return;
  const ToolBrushes& brushes = editing_->toolOptions().brushes;
  const ToolBrush& brush = tool == ToolId::Pen ? brushes.pen : brushes.eraser;
  if (brush.kind == BrushKind::Custom) return;
  BrushChange change;
  // The size stays between 1 and 64: one step up from 64 gives 65 and is brought back to 64, one
  // step down from 1 gives 0 and is brought back to 1.
  change.size = std::clamp(brush.size + delta, 1, 64);
  editing_->setToolBrush(tool, change);
}

// Every outcome of the key dispatch; the text-field ones are the key filter's, and a
// view built elsewhere may take any other over with setKeyHandler.
void AppWindow::runKey(const KeyOutcome& outcome) {
  // A handler set from outside takes the outcome over completely: neither the timeline nor the
  // switch sees it afterwards.
  if (auto it = keyHandlers_.find(outcome.action); it != keyHandlers_.end() && it->second)
    return it->second(outcome);
  // The timeline is asked next and returns true for actions it has dealt with, so the cases below
  // run for what it leaves.
  if (timeline_ && timeline_->runKey(outcome.action)) return;
  TweenSessions& sessions = editing_->tweenSessions();
  // Copied as a string, so the id stays the same even if the edit it is passed to changes the
  // active layer.
  const std::string layer = editing_->activeLayerId();
  auto selection = [this](auto edit) { editing_->editSelection(edit); };
  // Moves the active frame by a number of places and does nothing at either end. The test on at is
  // needed too: for an unknown frame, -1 plus 1 gives 0, which would pass as a valid target.
  auto moveFrameBy = [this](int by) {
    const Document& doc = editing_->editor().doc();
    const int at = indexOfFrame(doc, editing_->activeFrameId());
    const int to = at + by;
    if (at < 0 || to < 0 || to >= static_cast<int>(doc.frames.size())) return;
    moveFrame(editing_->frameActions(), editing_->activeFrameId(), to);
  };
  switch (outcome.action) {
    case KeyAction::None:
    case KeyAction::TextCopy:
    case KeyAction::TextCut:
    case KeyAction::TextPaste:
    case KeyAction::TextSelectAll: break;
    case KeyAction::Menu: actions_.run(outcome.menuAction); break;
    // Tests the sessions in the order keyContext uses and applies the first one open; a failure is
    // shown through showOpError.
    case KeyAction::SessionApply: {
      Result<> applied;
      if (sessions.waveSession) {
        applied = applyWaveSession(sessions);
      } else if (sessions.pathSession) {
        applied = applyPathSession(sessions);
      } else if (editing_->transform()) {
        applied = commitTransform(editing_->warpActions());
      }
      if (!applied) showOpError(applied.error());
      break;
    }
    case KeyAction::SessionCancel:
      if (sessions.waveSession) {
        cancelWaveSession(sessions);
      } else if (sessions.pathSession) {
        cancelPathSession(sessions);
      } else if (editing_->transform()) {
        cancelTransform(editing_->warpActions());
      }
      break;
    case KeyAction::PathRemoveLastPoint: removeLastPathPoint(sessions); break;
    case KeyAction::DuplicateLayer:
      if (!layer.empty()) duplicateLayer(editing_->layerActions(), layer);
      break;
    case KeyAction::CommitFloating: selection([](SelectionEdits& s) { commitFloating(s); }); break;
    case KeyAction::TogglePlay:
      // The stage's real state is inverted, not the flag, since playback may have ended without
      // the flag changing. viewChanged then sees the difference and starts or stops the stage.
      view_.playing = !stage_->playing();
      viewChanged();
      break;
    case KeyAction::NewLayer: addLayer(editing_->layerActions()); break;
    case KeyAction::MoveFrameLeft: moveFrameBy(-1); break;
    case KeyAction::MoveFrameRight: moveFrameBy(1); break;
    case KeyAction::Nudge: nudge(outcome); break;
    case KeyAction::FirstFrame: stepFrame(0); break;
    case KeyAction::PrevFrame: stepFrame(1); break;
    case KeyAction::NextFrame: stepFrame(2); break;
    case KeyAction::LastFrame: stepFrame(3); break;
    case KeyAction::DeleteSlice:
      if (hooks_.deleteSelectedSlice) hooks_.deleteSelectedSlice();
      break;
    // Works on the cel range and does nothing without one. When no cel changed, the refusal names
    // the layer if the range holds one, or gives the number of layers if it holds several; a
    // partial change passes without a message.
    case KeyAction::ClearCels: {
      const std::optional<CelRange> range = hooks_.celRange ? hooks_.celRange() : std::nullopt;
      if (!range) break;
      const LayersOutcome cleared = clearCels(editing_->frameActions(), range->layerIds, range->frameIds);
      if (cleared.error) {
        showOpError(*cleared.error);
      } else if (cleared.changed == 0 && range->layerIds.size() == 1) {
        refuse("notice.clearCelsNothing", {activeLayerName()});
      } else if (cleared.changed == 0) {
        refuse("notice.clearCelsNothingLayers", {std::to_string(range->layerIds.size())});
      }
      break;
    }
    case KeyAction::DeleteSelection: {
      EditResult result = EditResult::Ok;
      editing_->editSelection([&result](SelectionEdits& s) { result = deleteSelection(s); });
      showFeedback(eraseFeedback(result, activeLayerName()));
      break;
    }
    case KeyAction::ScreenEyedropper:
      // A hook, when set, replaces the host's screen sampling altogether.
      if (hooks_.screenEyedropper) {
        hooks_.screenEyedropper();
      } else {
        sampleScreenColor();
      }
      break;
    case KeyAction::SwapColors: editing_->swapColors(); break;
    case KeyAction::ToggleAlphaLock:
      if (!layer.empty()) toggleLayerAlphaLocked(editing_->layerActions(), layer);
      break;
    case KeyAction::ToggleClip:
      if (!layer.empty()) toggleLayerClipped(editing_->layerActions(), layer);
      break;
    case KeyAction::MergeLayer: mergeActive(); break;
    case KeyAction::ZoomLevel:
      stage_->zoomTo(outcome.zoom);
      break;
    case KeyAction::BrushSizeUp: brushSize(1); break;
    case KeyAction::BrushSizeDown: brushSize(-1); break;
    case KeyAction::CancelFloating: selection([](SelectionEdits& s) { cancelFloating(s); }); break;
    case KeyAction::SwitchToPen: editing_->setCurrentTool(ToolId::Pen); break;
    case KeyAction::ClearSelection: {
      // The tool is read before the edit. With the move tool its target is disarmed first, then
      // the selection is cleared as for any other tool.
      const bool move = editing_->currentTool() == ToolId::Move;
      selection([move](SelectionEdits& s) {
        if (move) disarmMoveTarget(s);
        clearSelection(s);
      });
      break;
    }
    case KeyAction::LeavePart:
      if (hooks_.leaveOnePart) hooks_.leaveOnePart();
      break;
  }
}

// Two or more selected layers merge together; a group merges alone; else the active
// layer goes down into the sibling right below it (none below: nothing).
void AppWindow::mergeActive() {
  const std::vector<std::string>& selected = editing_->selectedLayerIds();
  if (selected.size() >= 2) return mergeLayers(editing_->layerActions(), selected);
  const Document& doc = editing_->editor().doc();
  const LayerP active = findLayer(doc, editing_->activeLayerId());
  if (!active) return;
  if (active->kind == LayerKind::Group) return mergeLayers(editing_->layerActions(), {active->id});
  LayerP below;
  // Walks the list up to the active layer and keeps the last sibling seen, so earlier entries lie
  // lower. For A, B, C with B inside a group and C active, B is passed over for its other parent
  // and A is the layer below.
  for (const LayerP& layer : doc.layers) {
    if (layer == active) break;
    if (layer->parentId == active->parentId) below = layer;
  }
  // The lower layer's id goes first, matching the order of the two in doc.layers.
  if (below) mergeLayers(editing_->layerActions(), {below->id, active->id});
}

// Inside the shell the host samples the screen; it may refuse (it does on this
// platform), and a refusal changes nothing.
void AppWindow::sampleScreenColor() {
  if (!insideShell(args_.host) || !args_.host.invokeLater) return;
  // The reply comes later, when the window may already be destroyed. QPointer turns null in that
  // case, so it is tested before the reply is read; a failed reply or one without text leaves the
  // colour as it was.
  args_.host.invokeLater("sample_screen_color", Json::object(), [self = QPointer<AppWindow>(this)](CommandReply reply) {
    if (!self || !reply.ok || !reply.value.is_string()) return;
    self->editing_->setCurrentColor(reply.value.get<std::string>());
    self->scheduleRefresh();
  });
}

}  // namespace dad
