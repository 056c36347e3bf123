// The frame's floating windows, dropped and open-with files, the transform bar and the
// tool keys: built once with the frame and refreshed with every pass.
#include <algorithm>
#include <set>
#include <stdexcept>

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/canvas/floating_layer.h"
#include "editor/core/values/js_value.h"
#include "editor/state/files/file_drop.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/canvas/floating_window_rules.h"
#include "editor/state/window/window_tools.h"
#include "editor/state/canvas/canvas_size.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/canvas/reference_images.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/window/tool_keys.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/app_window.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/file_drop_filter.h"
#include "editor/canvas/canvas_gestures.h"
#include "editor/canvas/main_canvas.h"
#include "editor/ui/tab_bar.h"
#include "editor/ui/tool_key_filter.h"
#include "editor/ui/tool_rail.h"
#include "editor/ui/session_bar.h"
#include "editor/ui/timeline_view.h"

namespace dad {

namespace {

constexpr double kFloatMargin = 24;  // between a new preview and the stage's right edge
constexpr double kFloatChrome = 64;  // a preview's title bar and footer, and its room from the stage's top

// A new preview's zoom: its Reset Zoom's, for the picture as the preview shows it
// (three copies along a tiled axis), lowered until the window with its title bar and
// footer fits the stage.
double openingZoom(const Document& doc, QSize stage) {
  // A document with no tile value counts as untiled on both axes.
  const bool tiledX = doc.tile && (*doc.tile == "x" || *doc.tile == "both");
  const bool tiledY = doc.tile && (*doc.tile == "y" || *doc.tile == "both");
  const PreviewSize shown = previewSize({doc.width, doc.height, 1, 0, tiledX, tiledY, {}, {}});
  double zoom = docFloatZoomFor(doc.width, doc.height, shown.effW, shown.effH);
  // Zoom falls by whole steps while either side is too large. A 100 by 100 picture starting at 4
  // on a 400 by 300 stage gives 424 wide at 4, then 364 high at 3, and settles at 2 with 224 by
  // 264. The loop stops at 1 or below even if the window still overflows, so callers clamp the
  // position themselves.
  while (zoom > 1 && (shown.effW * zoom + kFloatMargin > stage.width() || shown.effH * zoom + kFloatChrome > stage.height()))
    zoom -= 1;
  return zoom;
}

// Width on the stage in pixels, used to place a window before it exists. A 32 pixel document tiled
// along x at zoom 2 takes 32 * 3 * 2 = 192. The factor has to agree with the three copies the
// preview shows.
double shownWidth(const Document& doc, double zoom) {
  const bool tiledX = doc.tile && (*doc.tile == "x" || *doc.tile == "both");
  return doc.width * (tiledX ? 3 : 1) * zoom;
}

// The iso-shape tool is offered for an iso document or with the iso setting on.
bool isoToolOffered(EditingState& editing, const SettingsStore& settings) {
  // The setting counts only when it is stored as a boolean; a missing value or another type reads
  // as off.
  const Json iso = settings.get("iso.enabled");
  return isoShapeOffered(editing.editor().doc().meta.perspective == "iso", iso.is_boolean() && iso.get<bool>());
}

// A picture for a reference window: at most 2,048 pixels on its long side.
FloatImageP floatImageOf(const PendingImport& picture) {
  // The pixels are taken as tightly packed RGBA, four bytes each, so the buffer must hold width *
  // height * 4 bytes. A picture within the limit is returned at its own size.
  auto image = std::make_shared<FloatImage>();
  image->width = picture.originalWidth;
  image->height = picture.originalHeight;
  image->rgba = picture.imageData;
  const int longer = std::max(image->width, image->height);
  if (longer <= 2048) return image;
  // Both sides shrink by the same factor: 4096 by 1024 gives 0.5 and so 2048 by 512. The floor of
  // 1 below keeps a very thin picture from losing a side, as 8192 by 1 would otherwise round to a
  // height of 0.
  const double scale = 2048.0 / longer;
  // This QImage borrows the buffer of image without copying it, so image has to stay alive and
  // unchanged until the scaling is done.
  const QImage source(image->rgba.data(), image->width, image->height, image->width * 4, QImage::Format_RGBA8888);
  // Smooth scaling may hand back another pixel format, so the result is converted again before its
  // bytes are copied as RGBA.
  const QImage reduced = source
                             .scaled(std::max(1, static_cast<int>(jsRound(image->width * scale))),
                                     std::max(1, static_cast<int>(jsRound(image->height * scale))),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888);
  auto small = std::make_shared<FloatImage>();
  small->width = reduced.width();
  small->height = reduced.height();
  small->rgba.resize(static_cast<std::size_t>(small->width * small->height * 4));
  // Copying row by row through constScanLine keeps the target packed, whatever row stride QImage
  // uses.
  for (int y = 0; y < small->height; ++y)
    std::copy_n(reduced.constScanLine(y), small->width * 4, small->rgba.data() + static_cast<std::size_t>(y * small->width * 4));
  return small;
}

}  // namespace

// Shared by the tool keys and the canvas resize, which both receive it as a hook.
void AppWindow::commitFloatingPixels() {
  editing_->editSelection([](SelectionEdits& s) { commitFloating(s); });
}

// The dad:: prefix is needed: inside the class the plain name finds this method and hides the free
// function.
void AppWindow::switchTool(ToolId tool) { dad::switchTool(*editing_, toolMemory_, tool); }

void AppWindow::openDroppedPaths(const std::vector<std::string>& paths) {
  // Outside the desktop shell a drop does nothing.
  if (!insideShell(args_.host)) return;
  handleDroppedPaths(paths, {[this](const std::vector<std::string>& docs) { openDocumentPaths(*flows_, docs); },
                             [this](const std::string& image) { importDroppedImage(*flows_, image); }});
  scheduleRefresh();
}

// Throws until buildFloats has made the window list, whereas the two readers below answer with
// nothing in that state. The reference belongs to the active tab, and the refresh is scheduled
// only once it has been set, since an exception skips it.
Json AppWindow::setReference(const Json& params) {
  if (!floats_) throw std::runtime_error("reference placement not ready");
  const Document& doc = editing_->editor().doc();
  Json answer = setMcpReference(*floats_, tabs_->activeTabId, doc.width, doc.height, params);
  scheduleRefresh();
  return answer;
}

std::optional<Json> AppWindow::getReference(double maxPx) {
  return floats_ ? getMcpReference(*floats_, tabs_->activeTabId, maxPx) : std::nullopt;
}

std::optional<ReferenceSummary> AppWindow::activeReference() const {
  return floats_ ? referenceSummary(*floats_, tabs_->activeTabId) : std::nullopt;
}

// A pick while a tool key is held keeps the held tool until the key goes up.
void AppWindow::eyedropPick(const std::optional<std::string>& color) {
  // Copied right before the pick because the key may have changed since refreshFloats last copied
  // it.
  toolMemory_.springHeld = toolKeys_->springHeld();
  pickColor(*editing_, toolMemory_, color);
}

// Runs once, after the stage, tab bar, timeline and flows exist, since it installs handlers on
// them. The window list and menu service come first, then the float layer, the ways to open a
// window, the session bars and the key filters. Most callbacks capture this and read the current
// state when called, so they follow tab switches without being rebuilt.
void AppWindow::buildFloats(QVBoxLayout* column) {
  floats_ = std::make_unique<FloatList>();
  menus_ = new ContextMenuService(this);
  FloatHost host;
  host.text = [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); };
  host.scheduler = args_.scheduler;
  host.activateTab = [this](const std::string& id) { activateTab(*tabs_, id); };
  host.eyedrop = [this](const std::string& color) { eyedropPick(color); };
  host.geometryCommit = [this](const FloatWindow& f) {
    // Only document previews are remembered; moving a reference picture leaves the stored geometry
    // alone. The record carries no document id, so the preview moved last sets the place for the
    // next one opened, whatever its document.
    if (f.kind != FloatKind::Doc) return;
    PreviewGeometry g{f.x, f.y, f.zoom, {}, {}};
    // The view size is kept as a pair; a width without a height is dropped.
    if (f.viewW && f.viewH) {
      g.viewW = *f.viewW;
      g.viewH = *f.viewH;
    }
    savePreviewGeometry(args_.store, g);
  };
  host.openMenu = [this](QPoint global, std::vector<ContextMenuItem> items) {
    // The request comes in screen coordinates, while the menu service works in those of this
    // window.
    menus_->open(mapFromGlobal(global), std::move(items));
  };
  host.placeUnderlay = [this](const std::string& id) {
    references_->place(id);
    scheduleRefresh();
  };
  FloatLayerSource source;
  source.tabs = [this]() -> const TabList& { return *tabs_; };
  source.activeFrameIndex = [this] {
    const Document& doc = editing_->editor().doc();
    // A frame id that is not in the document falls back to the first frame.
    return std::max(0, frameIndexIn(doc.frames, editing_->activeFrameId()));
  };
  source.activeFrameId = [this] { return editing_->activeFrameId(); };
  source.livePixels = [this] { return editing_->compositePixels(); };
  source.eyedropActive = [this] { return editing_->currentTool() == ToolId::Eyedropper; };
  // host and source are moved from here, so nothing below may use them.
  floatLayer_ = new FloatLayer(stage_, *floats_, std::move(host), std::move(source));

  // Opening previews: the view menu's two, and a tab dragged off the tab bar.
  const auto openPreview = [this](bool animate) {
    // Starts at the stage's right edge, 16 pixels down, then lets the stored geometry override
    // that. On a stage 1000 wide, a 64 pixel document at zoom 4 is 256 wide and starts at x = 1000
    // - 256 - 24 = 720.
    const Document& doc = editing_->editor().doc();
    const double zoom = openingZoom(doc, stage_->size());
    DocFloatSpec spec =
        docFloatAt(tabs_->activeTabId, std::max(0.0, stage_->width() - shownWidth(doc, zoom) - kFloatMargin), 16, zoom);
    if (auto stored = loadPreviewGeometry(args_.store)) {
      // The stored zoom applies even when the stored position is rejected below.
      spec.zoom = stored->zoom;
      // Without a stored view width the document's own width at that zoom is used, but at least
      // 100: a 16 pixel document at zoom 4 is 64 wide and counts as 100.
      const double width = std::max(100.0, stored->viewW.value_or(doc.width * stored->zoom));
      if (isGeometryOnScreen(*stored, stage_->width(), stage_->height(), width)) {
        spec.x = stored->x;
        spec.y = stored->y;
        if (stored->viewW && stored->viewH) spec.view = ViewBox{*stored->viewW, *stored->viewH};
      } else {
        // A stored place outside the stage, for example after the window shrank, goes back to the
        // right edge. The height stays at 16 and the stored view size is not used.
        spec.x = std::max(0.0, stage_->width() - width - 24);
      }
    }
    spec.frameIdx = std::max(0, frameIndexIn(doc.frames, editing_->activeFrameId()));
    spec.tabOnly = true;
    // These two flags are all that sets the animated preview apart from the plain one.
    if (animate) {
      spec.autoplay = true;
      spec.sync = false;
    }
    floats_->addFloat(spec);
  };
  // Each action holds its own copy of openPreview, as the local one ends with this method.
  actions_.set("onOpenPreview", [openPreview] { openPreview(false); });
  actions_.set("onOpenAnimPreview", [openPreview] { openPreview(true); });
  tabBar_->handlers.onDetach = [this](const std::string& id, QPoint screen) {
    const Tab* tab = findTab(*tabs_, id);
    // The tab may be gone by the time of the drop, or have no editor; then no window opens.
    if (!tab || !tab->editor) return;
    const Document& doc = tab->editor->doc();
    const double zoom = openingZoom(doc, stage_->size());
    const QPoint at = stage_->mapFromGlobal(screen);
    // The editing state knows the frame of the active tab only, so a preview of another tab starts
    // at frame 0.
    const bool active = id == tabs_->activeTabId;
    const double width = shownWidth(doc, zoom);
    // The window is centred under the pointer and starts 12 pixels above it: at x = 300 a 256 wide
    // preview begins at 172. The inner max keeps the upper bound from going below 0 on a small
    // stage, since std::clamp requires its bounds in order.
    DocFloatSpec spec = docFloatAt(id, std::clamp(at.x() - width / 2, 0.0, std::max(0.0, stage_->width() - width - kFloatMargin)),
                                   std::clamp(at.y() - 12.0, 0.0, std::max(0.0, stage_->height() - 60.0)), zoom);
    spec.frameIdx = active ? std::max(0, frameIndexIn(doc.frames, editing_->activeFrameId())) : 0;
    spec.tabOnly = active;
    floats_->addFloat(spec);
  };
  // A picture imported as a reference opens in a window of its own.
  flows_->ctx.placeReference = [this](const PendingImport& picture) {
    // Zoom and position come from this possibly reduced picture, not from the size of the import.
    FloatImageP image = floatImageOf(picture);
    const double zoom = imageFloatZoomFor(image->width, image->height);
    // A stage without a width yet counts as 800, so a 200 pixel picture at zoom 2 starts at 800 -
    // 400 - 24 = 376.
    const double stageW = stage_->width() > 0 ? stage_->width() : 800;
    floats_->addImageFloat(tabs_->activeTabId, picture.name, image, std::max(0.0, stageW - image->width * zoom - 24),
                           16, zoom);
  };

  // The windows a document saves beside it, and bring back when it opens.
  flows_->ctx.floatsOf = [this](const std::string& tabId) -> Json {
    // A tab that is unknown or has no editor answers with a null value instead of a list.
    const Tab* tab = findTab(*tabs_, tabId);
    return tab && tab->editor ? floatsFileJson(*floats_, tabId, tab->editor->doc()) : Json();
  };
  flows_->ctx.restoreFloats = [this](const std::string& tabId, const Json& raw) {
    const Tab* tab = findTab(*tabs_, tabId);
    if (!tab || !tab->editor) return;
    // A hidden stage, or one not laid out, has no size worth measuring saved windows against, so
    // 4000 by 4000 is passed instead.
    const bool measured = stage_->width() > 0 && stage_->height() > 0 && stage_->isVisible();
    floats_->restoreFloats(tabId, floatsFromFile(raw, tab->editor->doc(), measured ? stage_->width() : 4000,
                                                 measured ? stage_->height() : 4000));
  };

  // Has to run before the key filter is installed, because the filter's condition asks
  // sessionBars_ on key events.
  buildSessionBars(column);
  buildUnderlay();
  buildTerrains();

  // The first setter changes the current tool directly, while the second goes through switchTool
  // and so through the tool memory. Leaving a tool commits floating pixels, and leaving a warp
  // tool also cancels its transform. The iso-shape tool is refused while it is not offered; other
  // tools pass.
  toolKeys_ = std::make_unique<ToolKeys>(ToolKeyHooks{
      [this] { return editing_->currentTool(); },
      [this](ToolId tool) { editing_->setCurrentTool(tool); },
      [this](ToolId tool) { switchTool(tool); },
      [this](ToolId previous) {
        commitFloatingPixels();
        if (isWarpTool(previous)) cancelTransform(editing_->warpActions());
      },
      [this](ToolId tool) { return tool != ToolId::IsoShape || isoToolOffered(*editing_, args_.settings); },
      args_.scheduler.nowMs,
  });
  // Tool keys rest while a prompt is open, a canvas resize is being dragged or a frame's layer
  // order is being edited. The filter refers to the object in toolKeys_, which therefore must not
  // be replaced while the filter lives.
  auto* toolKeyFilter = new ToolKeyFilter(
      this, *toolKeys_, [this]() -> const ResolvedKeymap& { return keymap_; }, [this] { return !promptOpen() && !sessionBars_->resizeDragShown() && !sessionBars_->frameOrderEditing(); },
      this);
  // Installed on the application, so it sees keys whichever widget has the focus.
  qApp->installEventFilter(toolKeyFilter);
  // Qt asks the filter installed last first, so this call has to stay after the install above.
  stage_->navigation().takeKeysFirst();

  new FileDropFilter(
      this, [this](std::vector<std::string> paths) { openDroppedPaths(paths); },
      [this](bool dragging) { stage_->setDropCue(dragging); });
}

// Usable only after buildSessionBars, which creates sessionBars_.
TransformBar* AppWindow::transformBar() const { return sessionBars_->transformBar(); }

// The hook structs are filled by position, and several neighbours have the same signature, so two
// swapped entries could still compile. Keep the order in step with the struct declarations.
void AppWindow::buildSessionBars(QVBoxLayout* column) {
  SessionBarHooks bars{[this](std::string_view key) { return text(key); },
                       [this](std::string_view key) { showNotice(text(key)); },
                       [this](std::string_view message) { showOpError(message); },
                       [this](std::string_view key) { return args_.settings.get(key); },
                       [this](std::string_view key, const Json& value) { args_.settings.setSetting(key, value); },
                       [this] { return hooks_.celRange ? hooks_.celRange() : std::nullopt; },
                       [this] {
                         stage_->viewport()->update();
                         scheduleRefresh();
                       },
                       [this] { return applyTransformSession(*editing_, toolMemory_); },
                       [this] { cancelTransformSession(*editing_, toolMemory_); }};
  // Two pairs of question and answer sit in here: floating pixels are committed, whereas an open
  // transform is cancelled.
  CanvasResizeHooks resize{[this] { return tabs_->activeTabId; },
                           [this] { return editing_->editor().doc().width; },
                           [this] { return editing_->editor().doc().height; },
                           [this] { return editing_->selectionState().floating.has_value(); },
                           [this] { commitFloatingPixels(); },
                           [this] { return editing_->transform().has_value(); },
                           [this] { cancelTransformSession(*editing_, toolMemory_); },
                           [this](const CanvasResizeArgs& a) {
                             resizeCanvas(editing_->toolOperations(), a.width, a.height, a.offsetX, a.offsetY);
                           }};
  FrameOrderHooks order{[this] { return tabs_->activeTabId; },
                        [this]() -> const Document& { return editing_->editor().doc(); },
                        [this](const std::string& frameId, const LayerOrder& ids) {
                          return setFrameLayerOrder(editing_->layerActions(), frameId, ids);
                        },
                        [this](std::optional<FrameOrderPreview> preview) {
                          editing_->setFrameOrderPreview(std::move(preview));
                        }};
  sessionBars_ = new SessionBars(*editing_, toolMemory_, std::move(bars), std::move(resize), std::move(order), this);
  column->addWidget(sessionBars_);
  // These hooks use sessionBars_ without a check, so they are set only once it exists.
  hooks_.canvasResizeDrag = [this] { return sessionBars_->resizeDragShown(); };
  hooks_.frameOrderEditing = [this] { return sessionBars_->frameOrderEditing(); };
  // The timeline begins the frame-order draft from a frame's menu and drags its rows.
  timeline_->setFrameOrderHooks({[this] { return frameOrderDraft(sessionBars_->frameOrder()); },
                                 [this](const std::string& id) { sessionBars_->beginFrameOrder(id); },
                                 [this](const std::string& id, int to) { return sessionBars_->dragFrameOrder(id, to); }});
  // The timeline's tween entries switch tools and prompt for what comes next.
  const auto prompt = [this](const std::optional<SessionNotice>& notice) {
    // No notice means there is nothing to say, but the refresh is scheduled either way, since the
    // step may have changed the tool or the session.
    if (notice) showNotice(text(notice->key));
    scheduleRefresh();
  };
  timeline_->setTweenHooks(
      {[this, prompt](const std::string& id) { prompt(openTweenForEditing(*editing_, toolMemory_, id)); },
       [this, prompt](const std::string& layer, const std::string& from, const std::string& to, const std::string& kind) {
         prompt(keyTweenPose(*editing_, toolMemory_, layer, from, to, kind));
       },
       [this, prompt](const std::string& layer, const std::string& from, const std::string& to) {
         prompt(startTweenPath(*editing_, layer, from, to));
       },
       [this, prompt](const std::string& layer, const std::string& from, const std::string& to) {
         prompt(startTweenWave(*editing_, layer, from, to));
       }});
  // The resize draft lives in the session bars alone: the stage reads it through the first
  // callback and reports a drag through the second, so both show the same frame.
  stage_->resizeFrame = [this] { return sessionBars_->resizeFrame(); };
  stage_->onResizeFrameChange = [this](const ResizeDraft& frame) { sessionBars_->moveResizeFrame(frame); };
  stage_->menuActions.onBeginCanvasResize = [this] { sessionBars_->beginCanvasResize(); };
}

// Opening and refreshing both sit in the callback, so they happen only when paths are handed over.
void AppWindow::openStartFiles() {
  takeOpenWithFiles(args_.host, [this](std::vector<std::string> paths) {
    // After the start's untitled-1, as File > Open would add them.
    openDocumentPaths(*flows_, paths);
    scheduleRefresh();
  });
}

// Needs buildFloats to have run, as the objects made there are used unchecked. Windows of closed
// tabs are pruned before the layer syncs, so it does not work from tabs that are gone. The tool is
// settled next, and the session bars and the underlay follow with the final tool.
void AppWindow::refreshFloats() {
  std::set<std::string> open;
  for (const Tab& tab : tabs_->tabs) open.insert(tab.id);
  floats_->pruneFloats(open);
  refreshTerrains();
  floatLayer_->sync();
  const bool isoOffered = isoToolOffered(*editing_, args_.settings);
  // The rail may be absent; the offer still decides below whether the current tool can stay.
  if (rail_) rail_->setShowIsoShape(isoOffered);
  dropUnofferedIsoTool(*editing_, toolMemory_, isoOffered);
  // Noted only after an iso-shape tool no longer offered has been dropped, so that the keys and
  // the tool memory record the tool that is really current.
  toolKeys_->noteTool(editing_->currentTool());
  noteCurrentTool(toolMemory_, editing_->currentTool());
  toolMemory_.springHeld = toolKeys_->springHeld();
  sessionBars_->refresh();
  refreshUnderlay();
}

}  // namespace dad
