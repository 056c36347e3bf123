/*
 * Builds the application's main frame and joins the editing state, files, tabs, notices and
 * settings to the widgets that show them. Changes do not touch the widgets one by one: they call
 * scheduleRefresh, which asks the editing state for a views frame, and refresh then brings tabs,
 * status, timeline, panels and menu up to date in one pass. User actions go the other way, through
 * callbacks given to the widgets when they are built, into the editing state or the file flows.
 * Texts go through text(), which also records them so that a language change can replace those
 * already on screen. Construction order matters throughout, since later parts hold references to
 * earlier ones.
 */
#include "editor/ui/app_window.h"

#include "editor/state/timelapse/timelapse_recorder.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/canvas/canvas_hint_input.h"
#include "editor/mcp/describe_context.h"
#include "editor/state/window/window_status.h"
#include "editor/state/canvas/canvas_size.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/files/pending_import.h"
#include "editor/state/files/psd_import_flow.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/mcp/tab_document_host.h"
#include "editor/state/window/menu_state.h"
#include "editor/canvas/main_canvas.h"
#include "editor/canvas/floating_layer.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/window/tool_keys.h"
#include "editor/state/layers/layer_panel_rules.h"
#include "editor/state/canvas/edit_drafts.h"
#include "editor/state/parts/part_actions.h"
#include "editor/state/palette/palette_imports.h"
#include "editor/state/agent/agent_panel_state.h"
#include "editor/ui/agent_panel.h"
#include "editor/ui/app_menu_bar.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/ui/dock.h"
#include "editor/ui/deformer_list_panel.h"
#include "editor/ui/slices_panel.h"
#include "editor/ui/transform_properties_panel.h"
#include "editor/state/warp/warp_session.h"
#include "editor/ui/clipped_row.h"
#include "editor/ui/fitted_scroll.h"
#include "editor/ui/layer_panel.h"
#include "editor/ui/part_commands.h"
#include "editor/ui/parts_panel.h"
#include "editor/ui/saved_selections_panel.h"
#include "editor/ui/placement_panel.h"
#include "editor/ui/properties_switch.h"
#include "editor/ui/side_panel.h"
#include "editor/ui/export_commands.h"
#include "editor/ui/window_prompt.h"
#include "editor/ui/import_dialogs.h"
#include "editor/ui/progress_dialog.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/icon_source.h"
#include "editor/ui/status_bar.h"
#include "editor/ui/tab_bar.h"
#include "editor/state/window/timeline_resize_rules.h"
#include "editor/ui/timeline_resize.h"
#include "editor/ui/session_bar.h"
#include "editor/ui/timeline_view.h"
#include "editor/ui/tool_rail.h"
#include "editor/ui/transform_bar.h"
#include "editor/ui/key_input.h"
#include "editor/ui/palette_panel.h"
#include "editor/ui/tool_options_bar.h"
#include "editor/ui/theme/app_fonts.h"
#include "editor/ui/theme/chrome.h"

namespace dad {

namespace {

// A missing key or a value of another type reads as an empty string, so a damaged setting cannot
// make the JSON conversion throw.
std::string textSetting(const SettingsStore& settings, std::string_view key) {
  const Json value = settings.get(key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Only a JSON integer counts: 64 is taken, while 64.0 or "64" gives the fallback. No range is
// checked here.
int intSetting(const SettingsStore& settings, std::string_view key, int fallback) {
  const Json value = settings.get(key);
  return value.is_number_integer() ? value.get<int>() : fallback;
}

// The new-document palette: a built-in palette's colours, none for any other name.
std::optional<std::vector<std::string>> newPaletteColors(const SettingsStore& settings) {
  // The lookup gives a null pointer for an unknown name, and that becomes "no colours" instead of
  // an empty palette.
  const auto* colors = paletteColorsById(textSetting(settings, "doc.newPalette"));
  if (!colors) return std::nullopt;
  return *colors;
}

// The part handlers the layer panel and the timeline share.
LayerPartHandlers layerPartHandlers(const PartCommands& commands, std::function<void(const std::string&)> enter) {
  // The handlers keep a reference to the commands, not a copy, so the commands object must stay at
  // the same address for as long as a panel can call them. The frame holds it behind a unique_ptr
  // for this.
  LayerPartHandlers parts;
  parts.enter = std::move(enter);
  parts.make = [&commands](const std::vector<std::string>& layerIds) { openMakePart(commands, layerIds); };
  parts.openPlace = [&commands] { openPlacePart(commands); };
  parts.exportQuv = [&commands](const std::string& layerId) { exportPlacedPartQuv(commands, layerId); };
  // The notice carries the number that the fit returned; a result of zero or less passes without
  // any message.
  parts.fit = [&commands](const std::string& layerId) {
    if (const int n = fitPlacementTiming(commands.state, layerId); n > 0)
      commands.notice(commands.text("notice.partFitted", {std::to_string(n)}), false);
  };
  parts.detach = [&commands](const std::string& layerId) {
    if (auto done = detachPart(commands.state, layerId); !done) commands.opError(done.error());
  };
  parts.bake = [&commands](const std::string& layerId) {
    // Baking reports both outcomes, unlike detaching, which speaks up only when it fails.
    if (auto done = bakePlacement(commands.state, layerId); !done)
      commands.opError(done.error());
    else
      commands.notice(commands.text("notice.partBaked", {}), false);
  };
  return parts;
}

}  // namespace

// Builds everything in dependency order: language, keys and look first, then notices, editing
// state, file service, tabs and flows, and last the widgets that hold references to all of these.
// Many callbacks are handed over before the objects they use exist, so they look members up when
// called, and those that can run early check for null.
AppWindow::AppWindow(AppWindowArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), lookBase_(currentLookBase()) {
  setObjectName("appFrame");
  SettingsStore& settings = args_.settings;
  // 1. the strings, the keymap and the settings; 2. the look.
  language_ = textSetting(settings, "ui.language");
  // Comes before anything that asks for a text; until lang_ is set, text() can only give back the
  // key itself.
  lang_ = args_.languageFor(language_);
  useFontsOfLanguage();
  keymap_ = resolvedKeymap(settings.state().extras, keyPlatformOf(args_.systemPlatform));
  theme_ = textSetting(settings, "appearance.theme");
  textScale_ = textSetting(settings, "ui.textScale");
  applyLook(lookBase_, theme_, textScale_);

  // 3. the notice and the refusal feedback; 4. the editing state.
  notices_ = std::make_unique<NoticeModel>(args_.scheduler);
  EditingStateArgs stateArgs;
  stateArgs.width = intSetting(settings, "doc.newWidth", 32);
  stateArgs.height = intSetting(settings, "doc.newHeight", 32);
  // Safe to hand over this early because describeContext answers with nothing until the first
  // refresh has finished.
  stateArgs.getDescribeContext = [this] { return describeContext(); };
  stateArgs.initialColors = newPaletteColors(settings);
  stateArgs.inkFeedback = [this](std::string_view code) { onInkFeedback(code); };
  stateArgs.editFeedback = [this](std::string_view code, const std::optional<std::string>& name) {
    onEditFeedback(code, name);
  };
  stateArgs.setReference = [this](const Json& params) { return setReference(params); };
  stateArgs.getHost = [this] { return documentHost(); };
  stateArgs.getReference = [this](double maxPx) { return getReference(maxPx); };
  // The text source goes through a function that reads lang_ at each request, so replacing lang_
  // later changes the language here too, without rebuilding the editing state.
  editing_ = std::make_unique<EditingState>(
      std::move(stateArgs),
      EditingEnvironment{args_.store, settings.source(), args_.scheduler,
                         uiTextOf([this]() -> const WindowText& { return lang_.text; })});

  // 5. the file service.
  FileIoContext ioContext;
  ioContext.host = args_.host;
  ioContext.exportPngPixels = [this] { return editing_->exportPngPixels(); };
  ioContext.canvasSize = [this] {
    const Document& doc = editing_->editor().doc();
    return CanvasSize{doc.width, doc.height};
  };
  ioContext.exportGifBytes = [this](bool bake) { return editing_->exportGifBytes(bake); };
  ioContext.changed = [this] { scheduleRefresh(); };
  io_ = std::make_unique<FileIo>(std::move(ioContext));

  // 9. the tabs, saving through the file flows.
  TabContext tabContext;
  // The tab list knows nothing of the editing state or the widgets: it takes and gives back views
  // through these callbacks whenever a tab is left or shown.
  tabContext.captureDocView = [this] { return editing_->captureDocView(); };
  tabContext.attachEditor = [this](const std::shared_ptr<Editor>& editor, const std::optional<DocView>& view) {
    // Another tab starts at its document, whatever part this one was in.
    if (parts_) parts_->forget();
    editing_->attachEditor(editor, view);
  };
  // A tab is always left, and so kept, at its document.
  tabContext.flushPendingEdits = [this] {
    if (!parts_) return;  // the window is still being built
    // The view is left before the parts are, so that what is pending inside a part is settled
    // while that part is still the one being edited. A notice comes back only when there is
    // something to tell.
    if (auto notice = leaveView(*editing_, toolMemory_)) showNotice(text(notice->key));
    parts_->leaveAll();
  };
  tabContext.captureAppView = [this] { return std::any(captureAppView()); };
  tabContext.restoreAppView = [this](const std::any* view) { restoreAppView(appViewOf(view)); };
  // flows_ is created after the tabs, so this callback may only run once construction has passed
  // that point; it reads the member when called.
  tabContext.saveTab = [this](const Tab& tab, SavedPath done) { saveTabFile(*flows_, tab.id, std::move(done)); };
  tabContext.settings = settings.source();
  tabContext.historyTrimmed = [this] { showNotice(text("notice.undoTrimmed")); };
  tabContext.changed = [this] { scheduleRefresh(); };
  // The first tab takes over the editor that the editing state already made, hence the editing
  // state must exist by now.
  tabs_ = std::make_unique<TabList>(editing_->editorHandle(), std::move(tabContext));

  // 12-13. saving, opening and the agents' document host over the same flows.
  flows_ = std::make_unique<FileFlows>(FileFlows{FileFlowContext{
      *io_, *tabs_, [this](std::string_view key) { showNotice(text(key)); },
      [this] { editing_->editSelection([](SelectionEdits& s) { commitFloating(s); }); },
      {}, {}, {}, {}, {}, {}, {},
      [this](const std::vector<std::string>& titles) { showQuitPrompt(titles); },
      [this](std::string_view key, const std::vector<std::string>& values) {
        showNotice(text(key, values), NoticeKind::Error);
      }}});
  host_ = std::make_unique<DocumentHost>(documentHostOver(*flows_));
  // Assigns import callbacks into the context of flows_, which therefore has to exist first.
  wireImports();

  buildPartNavigation();

  // 19. the frame's actions, then the layout.
  buildActions();
  buildTimelapse();
  // Needs the actions and the part navigation built above, since the widgets made here receive
  // callbacks and references to them.
  buildLayout();
  wireStage();
  wireToolOptions();
  listening_.push_back(editing_->changed().connect([this] { scheduleRefresh(); }));
  listening_.push_back(editing_->viewsFrame().connect([this] { onViewsFrame(); }));
  listening_.push_back(notices_->changed().connect([this] { scheduleRefresh(); }));
  // Each new error notice is a refusal the canvas plays back on the selection.
  listening_.push_back(notices_->changed().connect([this, seen = std::int64_t(0)]() mutable {
    // The model also signals when a notice goes away or is announced again. Comparing sequence
    // numbers plays the effect once per notice: number 7 plays on its first signal, and further
    // signals for 7 do nothing until 8 arrives.
    const auto& notice = notices_->current();
    if (!notice || notice->kind != NoticeKind::Error || notice->seq == seen) return;
    seen = notice->seq;
    if (stage_) stage_->whiff();
  }));
  listening_.push_back(settings.changed().connect([this] { settingsChanged(); }));
  listening_.push_back(settings.saveProblemChanged().connect([this] { showSettingsSaveProblem(); }));
  // Both calls use the side panel, tab bar and stage without checking for null, so they must
  // follow buildLayout. The refresh also marks the frame as ready, and start files are opened only
  // after that.
  applyLanguage();
  refresh();
  openStartFiles();
  showSettingsSaveProblem();  // one found while loading, before there was a window
}

// The agent is told first, while its panel and the rest of the frame still exist. The child list
// is read anew for each deletion, because deleting one child may remove others from the list as
// well.
AppWindow::~AppWindow() {
  // Every widget and dialog on the frame reads the frame and its state: they go first,
  // while all of it is whole, rather than after the members as ~QWidget would have them.
  if (agent_) agent_->windowClosing();
  while (!children().isEmpty()) delete children().constFirst();
}

void AppWindow::changeEvent(QEvent* event) {
  // Qt sends this event both when the window gains and when it loses activation; the second test
  // keeps only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) onWindowFocus(*io_);
  QWidget::changeEvent(event);
}

void AppWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for example on restoring a minimised window,
  // and must not move the focus. Otherwise the canvas gets it, unless some widget in the window
  // already has it.
  if (!event->spontaneous() && window() && !window()->focusWidget()) stage_->setFocus(Qt::OtherFocusReason);
}

// Callers get null until the first refresh is complete, so no request reaches a half-built frame.
DocumentHost* AppWindow::documentHost() { return refreshed_ ? host_.get() : nullptr; }

// Without a language function the key itself serves as the text. Each result is noted with its key
// and arguments, which is what lets settingsChanged find and translate texts that widgets were
// given earlier; a text fetched around this method would miss that.
std::string AppWindow::text(std::string_view key, const std::vector<std::string>& args) const {
  std::string out = lang_.text ? lang_.text(key, args) : std::string(key);
  given_.note(key, args, out);
  return out;
}

void AppWindow::showNotice(std::string message, NoticeKind kind) { notices_->show(std::move(message), kind); }

void AppWindow::runWithProgress(const std::string& title, std::function<void()> work, std::function<void()> then) {
  // A host that cannot run work aside gets both steps in line: the interface waits, no progress
  // dialog shows and nothing can be cancelled.
  if (!args_.host.runAside) {
    work();
    return then();
  }
  // Shared, because the dialog's cancel handler and the completion both use the flag after this
  // function has returned.
  auto cancelled = std::make_shared<bool>(false);
  const DialogHandle progress =
      openProgressDialog(this, title, text("dialog.common.cancel"), [cancelled] { *cancelled = true; });
  // Cancelling does not stop the work here. It runs to its end and only the follow-up step is
  // dropped, so work must put its results where leaving them unused does no harm.
  args_.host.runAside(lifetime_, std::move(work), [progress, cancelled, then = std::move(then)] {
    progress.close();
    if (!*cancelled) then();
  });
}

void AppWindow::setReducedMotion(bool on) {
  if (stage_) stage_->setReducedMotion(on);
  if (layerPanel_) layerPanel_->rowSwap().setReducedMotion(on);
  if (timeline_) timeline_->setReducedMotion(on);
}

void AppWindow::showSettingsSaveProblem() {
  // Does nothing without a recorded problem, so it can be called at any time, as the constructor
  // does for a problem found while loading.
  const std::optional<SettingsSaveProblem>& problem = args_.settings.saveProblem();
  if (!problem) return;
  showNotice(text(problem->unreadable ? "notice.settingsUnreadable" : "notice.settingsNotSaved", {problem->reason}),
             NoticeKind::Error);
}

std::string AppWindow::translatedOpError(std::string_view message) const {
  return lang_.translateOpError ? lang_.translateOpError(message) : std::string(message);
}

void AppWindow::showOpError(std::string_view message) { showNotice(translatedOpError(message), NoticeKind::Error); }

void AppWindow::onEditFeedback(std::string_view code, const std::optional<std::string>& layerName) {
  // The code is mapped to a text key, a kind and perhaps one argument, usable in the text's
  // placeholder. Only feedback marked as a refusal raises the counter; other messages just show.
  const FeedbackNotice notice = editFeedbackNotice(code, layerName);
  std::vector<std::string> noticeArgs;
  if (notice.argument) noticeArgs.push_back(*notice.argument);
  showNotice(text(notice.key, noticeArgs), notice.kind);
  if (notice.refuse) ++refusals_;
}

// The code leads to one of three results: a notice to show, a refused shading side to mark, or
// neither, which means the shading worked and clears an earlier mark. A notice without a refused
// side leaves the mark alone.
void AppWindow::onInkFeedback(std::string_view code) {
  const InkNotice ink = inkFeedbackNotice(code);
  if (ink.notice) showNotice(text(ink.notice->key), ink.notice->kind);
  if (!ink.notice && !ink.refusedSide) shade_.reset();  // shifted
  if (!ink.refusedSide) return;
  // The nonce grows with each refusal, so a second refusal on the same side still differs from the
  // first: side A with 1, then side A with 2. Without it the options bar would receive equal
  // inputs.
  shade_ = ShadeRefusal{*ink.refusedSide, ++shadeNonce_};
  // Clearing alone would leave the mark on screen until some other change, hence the refresh.
  shadeTimer_.start(args_.scheduler, kShadeRefusalClearMs, [this] {
    shade_.reset();
    scheduleRefresh();
  });
}

// Takes the zoom, scroll and playback settings that belong to a tab but live in the widgets.
// Before the widgets exist the view keeps its default values.
AppView AppWindow::captureAppView() const {
  AppView view;
  if (stage_) {
    view.pixelSize = stage_->pixelSize();
    view.scroll = stage_->scroll();
  }
  if (timeline_) {
    view.loop = timeline_->state().loop;
    view.fps = timeline_->state().fps;
    view.collapsedTags = timeline_->state().collapsedTags;
  }
  return view;
}

// Another tab shows at its own zoom and place, with playback stopped.
void AppWindow::restoreAppView(const AppView& view) {
  // Cleared along with stopping the stage below, so that the frame's own record of playing agrees
  // with the canvas.
  view_.playing = false;
  if (stage_) {
    stage_->stop();
    // The zoom is set before the scroll, since a scroll position belongs to the zoom at which it
    // was taken.
    stage_->setPixelSize(view.pixelSize);
    if (view.scroll) {
      stage_->setScroll(*view.scroll);
    } else {
      // A view without a stored scroll, such as one captured before the canvas existed, starts
      // centred.
      stage_->centreScroll();
    }
  }
  if (timeline_) timeline_->restoreView(view.loop, view.fps, view.collapsedTags);
  viewChanged();
}

void AppWindow::saveActive() { saveTabFile(*flows_, tabs_->activeTabId, [](std::optional<std::string>) {}); }

void AppWindow::saveActiveAs() { saveActiveTabAs(*flows_, [](std::optional<std::string>) {}); }

// Stacks menu, tabs, options and the middle row over the timeline and status bar. The order of
// creation is fixed by use: the side panel hooks into the stage, the palette sits in the side
// panel's column, and the timeline's part hooks need the part commands made with the side panel.
void AppWindow::buildLayout() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The menu bar goes here.
  menuBarSlot_ = new QWidget(this);
  menuBarSlot_->setObjectName("menuBarSlot");
  menuBarSlot_->setFixedHeight(32);
  new QHBoxLayout(menuBarSlot_);
  menuBarSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(menuBarSlot_);
  // The bar keeps a reference to actions_, which is a member and so outlives it, as the destructor
  // deletes the widgets first. Titles are asked for through text() on each update.
  menuBar_ = new AppMenuBar(menuBarSlot_, [this](std::string_view key) -> std::optional<std::string> {
    return text(key);
  }, actions_, keyPlatformOf(args_.systemPlatform) == KeyPlatform::Mac, [this](std::string_view name) {
    return iconFrom(args_.icons, name, IconStyle{16, 1.9, false});
  });
  menuBarSlot_->layout()->addWidget(menuBar_);

  tabBar_ = new TabBar(this);
  tabBar_->handlers.onSelect = [this](const std::string& id) { activateTab(*tabs_, id); };
  tabBar_->handlers.onClose = [this](const std::string& id) { requestCloseTab(*tabs_, id); };
  tabBar_->handlers.onCloseOthers = [this](const std::string& id) {
    // The ids are gathered before any closing is requested, so the loop never walks a list that
    // closing could change.
    std::vector<std::string> others;
    for (const Tab& tab : tabs_->tabs)
      if (tab.id != id) others.push_back(tab.id);
    requestCloseMany(*tabs_, others);
  };
  tabBar_->handlers.onCloseRight = [this](const std::string& id) {
    std::vector<std::string> right;
    bool after = false;
    // The flag is raised after the test, which leaves the clicked tab itself out. With tabs A, B,
    // C, D and B clicked, A and B are skipped and C and D are collected; an id that is not found
    // collects nothing.
    for (const Tab& tab : tabs_->tabs) {
      if (after) right.push_back(tab.id);
      after = after || tab.id == id;
    }
    requestCloseMany(*tabs_, right);
  };
  tabBar_->handlers.onSave = [this](const std::string& id) {
    saveTabFile(*flows_, id, [](std::optional<std::string>) {});
  };
  tabBar_->handlers.onRename = [this](const std::string& id, const std::string& name) {
    renameTab(*tabs_, id, name);
  };
  tabBar_->handlers.onNew = [this] { newTab(*tabs_); };
  column->addWidget(tabBar_);
  placeBreadcrumbs(column);
  optionsBar_ = new ToolOptionsBar(*editing_, args_.settings.source(), [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); }, IconSource{}, this);
  optionsBar_->handlers.writeSetting = [this](std::string_view key, const Json& value) { args_.settings.setSetting(key, value); };
  // Kept in the frame's view state rather than the settings; the refresh hands it back to the bar
  // as an input.
  optionsBar_->handlers.onIsoSnapChange = [this](bool on) { view_.isoSnap = on; scheduleRefresh(); };
  optionsBar_->handlers.onShadeDirChange = [this] { shade_.reset(); };
  column->addWidget(new ClippedRow(optionsBar_, this));

  auto* middle = new QHBoxLayout();
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  // The tool rail goes here.
  toolRailSlot_ = new QWidget(this);
  toolRailSlot_->setObjectName("toolRailSlot");
  setChrome(toolRailSlot_, {QPalette::Window, EdgeRight, 0});
  toolRailSlot_->setFixedWidth(52);
  new QVBoxLayout(toolRailSlot_);
  toolRailSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  middle->addWidget(toolRailSlot_);
  rail_ = new ToolRail(
      *editing_, [this](std::string_view key) -> std::optional<std::string> { return text(key); },
      [this](std::string_view command) { return keymap_.display(command); }, args_.icons, toolRailSlot_);
  // A short window scrolls the rail; its bar widens the slot rather than covering the
  // tools, and keeps the slot's edge in sight.
  auto* railScroll = new FittedScroll(rail_, toolRailSlot_);
  toolRailSlot_->layout()->addWidget(railScroll);
  connect(railScroll->verticalScrollBar(), &QScrollBar::rangeChanged, toolRailSlot_, [this, railScroll](int, int max) {
    // A range maximum above zero means that the rail does not fit and its bar shows. With a bar 12
    // wide the extra is 13: the slot becomes the rail's width plus 13, and the last pixel stays
    // free as a margin for the slot's edge. When the rail fits, both extras return to zero.
    const int bar = max > 0 ? railScroll->verticalScrollBar()->sizeHint().width() + 1 : 0;
    toolRailSlot_->layout()->setContentsMargins(0, 0, bar > 0 ? 1 : 0, 0);
    toolRailSlot_->setFixedWidth(ToolRail::railWidth + bar);
  });
  // Must precede buildSidePanel, which attaches its slice and colour callbacks to the stage.
  stage_ = new MainCanvas(*editing_, args_.settings.source(), args_.scheduler, this);
  middle->addWidget(stage_, 1);
  buildSidePanel();
  auto* sideHandle = new SplitterHandle(false, this);
  sideHandle->setObjectName("sidePanelResizer");
  // The drag position is turned into a width measured against the whole window's width, so the
  // result depends on where the pointer is and not on how far it has moved.
  sideHandle->onDrag = [this](QPoint at) { side_->setFixedWidth(sidePanelWidthAt(window()->width(), at.x())); };
  middle->addWidget(sideHandle);
  middle->addWidget(side_);
  palettePanel_ = new PalettePanel(*editing_, {args_.settings.source(), [this](std::string_view key, const Json& value) { args_.settings.setSetting(key, value); }, [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); }, [this] { return keymap_.display("color.swap"); }, [this](auto done) { openPaletteFile(*io_, std::move(done)); }, lospecFetchThrough(args_.host), [this](auto done) { pickImageRgba(*io_, std::move(done)); },
      [this](bool background, const std::string& color) {
        // Anything but a stored true counts as off, including a setting that was never written.
        const Json back = args_.settings.get("palette.returnToColorTool");
        const bool returns = back.is_boolean() && back.get<bool>();
        if (background) return chooseBackground(*editing_, toolMemory_, color, returns);
        chooseForeground(*editing_, toolMemory_, color, returns);
      },
      [this](QKeyEvent* event, std::string_view command) { return keymap_.matches(keyPressOf(keyInputOf(*event)), command); },
      [this](std::string_view message) { return translatedOpError(message); }},
      panelColumn());
  panelColumn()->layout()->addWidget(palettePanel_);
  {
    // The active placement's properties lie over the palette.
    const WindowText current = [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); };
    PlacementPanelHooks placement{
        [this](const std::string& message, bool error) { showNotice(message, error ? NoticeKind::Error : NoticeKind::Info); },
        [this](std::string_view message) { showOpError(message); }, [this] { return insidePart(); },
        [this](const std::string& layerId) { enterPart(layerId); }};
    propertiesSwitch_ = new PropertiesSwitch(
        *editing_, current, palettePanel_,
        [this, current, placement = std::move(placement)](QWidget* parent) {
          return new PlacementPanel(*editing_, current, placement, parent);
        },
        panelColumn());
    propertiesSwitch_->setTransformPanel(new TransformPropertiesPanel(*editing_, current, [this] {
      // An existing move frame is turned into a transform first, which avoids changing tools.
      // Failing that, the tool is switched, and the answer tells whether a transform really
      // opened.
      if (transformFromMoveFrame(*editing_, toolMemory_)) return true;
      switchTool(ToolId::Transform);  // commits floating pixels and opens a free transform
      return editing_->transform().has_value();
    }));
    panelColumn()->layout()->addWidget(propertiesSwitch_);
  }
  column->addLayout(middle, 1);

  timeline_ = new TimelineView(
      {*editing_, [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); },
       [this](std::string_view command) { return keymap_.display(command); },
       [this](std::string message, NoticeKind kind) { showNotice(std::move(message), kind); },
       [this](std::string_view message) { showOpError(message); },
       [this] {
         const Json on = args_.settings.get("timeline.preview");
         // The preview is on unless a stored false turns it off: a missing or non-boolean value
         // gives true, the reverse of the slice overlay's default.
         return !on.is_boolean() || on.get<bool>();
       },
       [this](bool on) { args_.settings.setSetting("timeline.preview", on); }, {},
       [this](const FeedbackNotice& notice) { showFeedback(notice); }, args_.icons},
      this);
  listening_.push_back(timeline_->changed().connect([this] { scheduleRefresh(); }));
  hooks_.celRange = [this] { return timeline_->celRange(); };
  timeline_->setPartHooks(
      {[this](const std::vector<std::string>& layerIds, const std::string& from, const std::string& to) {
         openMakePart(*partCommands_, layerIds, PartFrames{from, to});
       },
       [this] {
         // The timeline gets its own set of handlers over the same commands, so entering, baking
         // or detaching a part works the same from both places. The sheet handler is added
         // afterwards because it needs the frame and not just the commands.
         LayerPartHandlers parts = layerPartHandlers(*partCommands_, [this](const std::string& layerId) { enterPart(layerId); });
         parts.spriteSheet = [this](const std::string& layerId) { placedPartSheet(layerId); };
         return parts;
       }(),
       [this](const std::string& layerId, const std::string& from, const std::string& to) {
         // The new frame range goes through an operation, not a direct change to the document, so
         // a refused range changes nothing here beyond showing the error.
         const OpResult set = editing_->runOp(
             {{"op", "setPlacement"}, {"layerId", layerId}, {"fromFrameId", from}, {"toFrameId", to}});
         if (!set.ok) showOpError(set.error);
       }});
  timeline_->setWorkArea([this, middle] {
    // The stage's top edge in window coordinates and the middle row's least height; both are read
    // at each request because the layout can change between resizes.
    return TimelineView::WorkArea{stage_->mapTo(window(), QPoint(0, 0)).y(), middle->minimumSize().height()};
  });
  timeline_->setStageHooks({[this] {
                              // The button goes through the same path as the play key, so both
                              // have the same effect and the same conditions.
                              KeyOutcome play;
                              play.action = KeyAction::TogglePlay;
                              runKey(play);
                            },
                            [this] { return stage_->playing(); },
                            [this] { actions_.run("onToggleOnion"); },
                            [this] { return view_.showOnion; }, stage_});
  // An explicit minimum above zero replaces the widget's own minimum hint in a Qt layout, so a
  // wide timeline cannot stop the window from being narrowed. Zero would count as unset.
  timeline_->setMinimumWidth(1);
  column->addWidget(timeline_);
  buildFloats(column);
  status_ = new StatusBar(args_.icons, this);
  status_->setMinimumWidth(1);
  column->addWidget(status_);
}

// Collects one status line from the state as it is now. The standing hint is passed in, since
// working it out takes more than the pointer position that changes most often.
StatusBarInput AppWindow::statusInput(std::optional<std::string> standing) const {
  StatusBarInput in;
  const Document& doc = editing_->editor().doc();
  in.tool = editing_->currentTool();
  in.width = doc.width;
  in.height = doc.height;
  in.currentColor = editing_->currentColor();
  // Without a hovered cell both the cursor and the colour under it stay empty. The colour also
  // needs composed pixels and a palette in the snapshot.
  if (const auto& cell = stage_->input().hovered()) {
    in.cursor = CursorCell{cell->x, cell->y};
    const RenderSnapshot& shot = *editing_->snapshot();
    if (shot.compositePixels && shot.palette)
      in.under = colorUnderAt(*shot.compositePixels, doc.width, doc.height, *in.cursor, *shot.palette);
  }
  // A document pixel drawn 8 wide on screen reads as 800 percent.
  in.zoomPercent = stage_->pixelSize() * 100;
  in.selection = selectionSizeOf(editing_->selectionState().selection);
  in.tileMode = editing_->tile();
  if (const auto& rule = editing_->snapshot()->layerOrderRule) {
    // Frames are counted from zero inside and from one on screen, so index 2 is shown as frame 3.
    in.orderFrame = rule->frameIndex + 1;
    in.orderTitle = text("frameOrder.ruleTitle", {std::to_string(rule->frameIndex + 1)});
  }
  in.notice = notices_->current();
  in.hint = std::move(standing);
  return in;
}

// Uses the hint stored by the last refresh, which lets the status line be renewed on its own
// without a full refresh.
void AppWindow::showStatus() { status_->show(statusInput(statusStanding_)); }

QWidget* AppWindow::panelColumn() const { return side_->topSlot(); }

PanelDock* AppWindow::dock() const { return side_->dock(); }

// Fills the dock with its tabs and makes the part commands. Apart from the layers, the panels
// added here with a builder come into being when their tab first shows, so their member pointers
// are null until then and other code must test them.
void AppWindow::buildSidePanel() {
  const WindowText current = [this](std::string_view key, const std::vector<std::string>& args) { return text(key, args); };
  side_ = new SidePanel(current, args_.store, this, this);
  side_->setObjectName("panelColumn");
  side_->setFixedWidth(kDefaultSidePanelWidth);
  side_->dock()->onActiveChanged = [this](const std::string& key) {
    if (key == "agent") side_->expandDock(kAgentDockHeight);
  };
  auto notice = [this](const std::string& message, bool error) {
    showNotice(message, error ? NoticeKind::Error : NoticeKind::Info);
  };
  auto opError = [this](std::string_view message) { showOpError(message); };
  // Held by pointer so that its address stays fixed: the panel handlers below and those of the
  // timeline keep references into it. The current part is asked for at each call and not stored.
  partCommands_ = std::make_unique<PartCommands>(
      PartCommands{*editing_, *io_, this, current, notice, opError, [this] { return parts_->currentPart(); }});
  const PartCommands& commands = *partCommands_;
  actions_.set("onImportPart", [&commands] { importPartFromFile(commands); });
  LayerPartHandlers parts = layerPartHandlers(commands, [this](const std::string& layerId) { enterPart(layerId); });
  parts.spriteSheet = [this](const std::string& layerId) { placedPartSheet(layerId); };
  layerPanel_ = new LayerPanel(*editing_, current,
                               LayerPanelHooks{notice, opError,
                                               [this](std::string_view command) { return keymap_.display(command); },
                                               std::move(parts), [this] { return view_.playing; },
                                               [this]() -> std::optional<LayerOrder> {
                                                 const FrameOrderDraft* draft =
                                                     sessionBars_ ? frameOrderDraft(sessionBars_->frameOrder()) : nullptr;
                                                 return draft ? std::optional(draft->order) : std::nullopt;
                                               },
                                               nullptr,
                                               [this](const std::string& id, int to, const std::vector<std::string>& ids) {
                                                 sessionBars_->dragFrameOrder(id, to, ids);
                                               }},
                               side_->dock()->contentParent());
  side_->dock()->addPanel("layers", "layers.title", layerPanel_, [this] {
    return DockTabStatus{true, imageLayerCount(editing_->snapshot()->layers), false};
  });
  // The other tabs are built when they first show: a new document shows none of them.
  side_->dock()->addPanel("selection", "sel.title", DockPanelBuilder([this, current, opError]() -> QWidget* {
    // The builder stores the pointer as well as returning it; applyLanguage uses the member to
    // hand new texts to a panel that already exists.
    selectionsPanel_ = new SavedSelectionsPanel(*editing_, current, {[this] { actions_.run("onSaveSelection"); }, opError},
                                                side_->dock()->contentParent());
    return selectionsPanel_;
  }), [this] {
    const Document& doc = editing_->editor().doc();
    // Unlike the layers, whose first value is fixed at true, this tab depends on the document and
    // on whether something is selected now. A live selection can therefore count even while the
    // number of saved ones is 0.
    return DockTabStatus{savedSelectionsTabPresent(doc, !editing_->selectionState().selection.empty()),
                         static_cast<int>(doc.selections.size()), false};
  });
  side_->dock()->addPanel("slice", "slice.title", DockPanelBuilder([this, current, opError]() -> QWidget* {
    slicesPanel_ = new SlicesPanel(*editing_, current,
                                   {[this] {
                                      const Json on = args_.settings.get("slice.overlay");
                                      // The overlay is off until a true is stored, unlike the
                                      // timeline preview.
                                      return on.is_boolean() && on.get<bool>();
                                    },
                                    [this] { actions_.run("onToggleSlices"); },
                                    [this](const std::string& id) { exportOneSlice(*exports_, id); },
                                    [this] { openSliceExport(*exports_); }, opError},
                                   side_->dock()->contentParent());
    return slicesPanel_;
  }), [this] {
    const auto count = static_cast<int>(editing_->editor().doc().slices.size());
    return DockTabStatus{count > 0, count, false};
  });
  stage_->overlays().onSliceCreated = [this](const std::string& id) { renameSlice(id); };
  stage_->onPickColor = [this](const std::optional<std::string>& color) { eyedropPick(color); };
  side_->dock()->addPanel("deformer", "deform.title", DockPanelBuilder([this, current, opError]() -> QWidget* {
    deformersPanel_ = new DeformerListPanel(
        *editing_, current, {[this](const std::string& id) { editSavedDeformer(*editing_, toolMemory_, id); }, opError},
        side_->dock()->contentParent());
    return deformersPanel_;
  }), [this] {
    const auto count = static_cast<int>(editing_->editor().doc().deformers.size());
    return DockTabStatus{count > 0, count, false};
  });
  buildAgentPanel();
  side_->dock()->addPanel("symbol", "symbol.title", DockPanelBuilder([this, current, notice, opError]() -> QWidget* {
    partsPanel_ = new PartsPanel(*editing_, current, PartsPanelHooks{notice, opError,
                                                     [this](const std::string& id) { revealPart(id); },
                                                     [this](const std::string& id) { exportPartQuv(*partCommands_, id); },
                                                     [this](const std::string& id) { partSheet(id); }, nullptr},
                                 side_->dock()->contentParent());
    return partsPanel_;
  }), [this] {
    const auto& clips = editing_->snapshot()->clips;
    // The snapshot may carry no clip list at all, which counts as zero parts.
    const int count = clips ? static_cast<int>(clips->size()) : 0;
    return DockTabStatus{count > 0, count, false};
  });
}

// A new slice shows in its tab with its name ready to change.
void AppWindow::renameSlice(const std::string& id) {
  // The refresh must come first: the tab's status depends on the number of slices, so the dock has
  // to learn of the first slice before its tab can be activated. Activating may then build the
  // panel, which is why the pointer is tested only afterwards.
  side_->refresh();
  side_->dock()->activate("slice");
  if (slicesPanel_) slicesPanel_->startRename(id);
}

// At the state's next display frame: however many changes come in before it, the views
// are brought up to date once, in that frame.
void AppWindow::scheduleRefresh() {
  // Sets a flag besides requesting the frame, so ten changes before the next frame still lead to
  // one refresh.
  refreshDue_ = true;
  editing_->requestViewsFrame();
}

// The state holds the views' frame back while a stroke runs: the panels catch up at the
// first frame after its end.
void AppWindow::onViewsFrame() {
  // A views frame can also arrive for other reasons; without the flag it costs nothing here.
  if (refreshDue_) refresh();
}

// Brings each view up to date from the state, in a fixed order: parts first, since the rest may
// depend on which part is open, then tabs, hint, timeline, status, panels and menu, and last the
// prompts. Outside the constructor and settingsChanged, callers here go through scheduleRefresh to
// avoid repeated work.
void AppWindow::refresh() {
  // Cleared before the work, so a change raised during the refresh is remembered and gets a frame
  // of its own.
  refreshDue_ = false;
  ++refreshes_;
  followTimelapse();
  refreshParts();
  std::vector<TabBarTab> shown;
  // The last value is true for a tab that has no file yet.
  for (const Tab& tab : tabs_->tabs) shown.push_back({tab.id, tab.title, isTabDirty(tab), !tab.filePath});
  tabBar_->setTabs(std::move(shown), tabs_->activeTabId);
  std::optional<std::string> standing;
  // A standing status of the document, layer or frame wins; the canvas hint is worked out only
  // when there is none.
  if (auto key = standingStatusKey(editing_->editor().doc(), editing_->activeLayerId(), editing_->activeFrameId()))
    standing = text(*key);
  else if (auto hint = canvasHintKey(canvasHintInputFor(
               *editing_, stage_->input().isoStage() == IsoStage::Height,
               {references_ && references_->adjusting(), sessionBars_->resizeDragShown(), sessionBars_->frameOrderEditing()},
               timeline_->hint())))
    standing = text(hint->key, hint->args);
  timeline_->refresh();
  // Follows the timeline's refresh, because the loop range is read from its state and turned into
  // frame indices for the canvas.
  stage_->setLoopRange(loopIndices(timeline_->state().loop, editing_->snapshot()->frames));
  statusStanding_ = std::move(standing);
  showStatus();
  // A pending import stays in place while its dialog is open, so without the second test each
  // refresh would open another dialog over it.
  if (io_->pendingImport && !importDialog_) openImageImport();
  // A refusal is given as side and nonce, or as nothing and 0 once it has been cleared.
  optionsBar_->setInputs({view_.isoSnap, shade_ ? std::optional<ShadeSide>(shade_->side) : std::nullopt,
                          shade_ ? shade_->nonce : 0, textDraft_.text, textDraft_.font, textDraft_.scale,
                          textDraft_.letterSpacing, textDraft_.lineHeight,
                          textPreview_ ? textPreview_->missing : std::vector<std::string>{}});
  syncAgentInputs();
  side_->refresh();
  // Cheap to call each time: the bar compares flags and keys with those shown last and returns
  // early when they are equal.
  menuBar_->refresh(menuStateFrom(menuInput()), keymap_);
  refreshFloats();
  deferredExport_.afterRefresh(insidePart(), actions_);
  // The prompt opens once per pending tab. With tab A pending and already prompted, later
  // refreshes do nothing; if the pending tab becomes B, the ids differ and a new prompt replaces
  // the old one.
  if (pendingClose(*tabs_) && promptedCloseId_ != *tabs_->pendingCloseId) showClosePrompt();
  // Forgets the id when nothing is pending, so that a later request to close the same tab asks
  // again.
  if (!pendingClose(*tabs_)) promptedCloseId_.clear();
  // Set at the end, since from here on the document host and the describe context are given out.
  refreshed_ = true;
}

// Built at each request from the tabs as they are now: a record kept from the last
// refresh would answer with the tab, path or dirty mark from before the latest change.
std::optional<DescribeContext> AppWindow::describeContext() const {
  // Before the first refresh there is no answer, as the tabs and widgets may still be under
  // construction.
  if (!refreshed_) return std::nullopt;
  DescribeContext context = describeContextOf(*tabs_);
  context.reference = activeReference();
  return context;
}

// Runs for any changed setting, so the costly steps compare with the values kept from last time:
// the look is applied only for a new theme or text scale, and the language is loaded only when its
// name differs. Keys, panel texts and the menu are renewed each time.
void AppWindow::settingsChanged() {
  SettingsStore& settings = args_.settings;
  if (slicesPanel_) slicesPanel_->sync();  // the overlay switch
  const std::string theme = textSetting(settings, "appearance.theme");
  const std::string scale = textSetting(settings, "ui.textScale");
  if (theme != theme_ || scale != textScale_) {
    theme_ = theme;
    textScale_ = scale;
    applyLook(lookBase_, theme_, textScale_);
  }
  // The platform is taken from the present keymap, as it does not depend on the settings.
  keymap_ = resolvedKeymap(settings.state().extras, keymap_.platform);
  const std::string language = textSetting(settings, "ui.language");
  if (language != language_) {
    language_ = language;
    lang_ = args_.languageFor(language_);
    useFontsOfLanguage();
    // Texts views set when they were built follow at once, not at their next rebuild.
    const TextLedger before = std::exchange(given_, TextLedger{this});
    // The old record has been swapped out for a fresh one by now. The text() calls made while
    // translating note their results, and these must go into the new record, not into the one
    // being walked.
    given_.holdMarks(true);
    before.retranslate(window(), [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); });
    given_.holdMarks(false);
  }
  applyLanguage();
  menuBar_->forget();  // the language or the keys may have changed
  stage_->viewport()->update();  // the checkerboard and grid follow the settings
  refresh();
}

void AppWindow::useFontsOfLanguage() {
  // Both the host's test function and a yes from it are needed. Called after each change of
  // language_, which it reads.
  if (args_.japaneseFor && args_.japaneseFor(language_)) useJapaneseFont(args_.assets);
}

// Hands texts to the panels that exist; those not built yet receive a text function when they are
// built. It also runs when only the keys changed, because the rail and the tab bar show key names
// beside their texts.
void AppWindow::applyLanguage() {
  const WindowText current = [this](std::string_view key, const std::vector<std::string>& args) { return text(key, args); };
  side_->setText(current);
  if (auto* handle = findChild<SplitterHandle*>("sidePanelResizer")) {
    handle->setAccessibleName(QString::fromStdString(text("app.panelResizeAria")));
    handle->setToolTip(QString::fromStdString(text("app.panelResizeHint")));
  }
  if (layerPanel_) layerPanel_->setText(current);
  if (partsPanel_) partsPanel_->setText(current);
  if (selectionsPanel_) selectionsPanel_->setText(current);
  if (slicesPanel_) slicesPanel_->setText(current);
  if (deformersPanel_) deformersPanel_->setText(current);
  if (agentPanel_) agentPanel_->setText(current);
  if (propertiesSwitch_) propertiesSwitch_->setText(current);
  if (rail_) rail_->retranslate();  // its names and the tools' keys
  tabBar_->setTexts(current, [this](std::string_view command) { return keymap_.display(command); });
}

void AppWindow::showClosePrompt() {
  const Tab* tab = pendingClose(*tabs_);
  if (!tab) return;
  // Recorded before the prompt opens, so that a refresh arriving while it is up does not open a
  // second one.
  promptedCloseId_ = tab->id;
  closePrompt();
  auto choose = [this](CloseChoice choice) {
    // Makes one handler per choice. Each clears the recorded id before resolving, so if the tab
    // stays open and is closed again later, the question is asked anew.
    return [this, choice] {
      promptedCloseId_.clear();
      resolvePendingClose(*tabs_, choice);
      scheduleRefresh();
    };
  };
  PromptContent content;
  content.title = text("dialog.close.title", {tab->title});
  content.body = text("dialog.close.body");
  content.buttons = {{text("dialog.common.cancel"), "", choose(CloseChoice::Cancel), true},
                     {text("dialog.close.dontSave"), "danger", choose(CloseChoice::Discard), false},
                     {text("menu.file.save"), "primary", choose(CloseChoice::Save), false}};
  // Dismissing the prompt counts as Cancel, so the pending close is resolved and does not linger.
  content.onDismiss = choose(CloseChoice::Cancel);
  prompt_ = showPrompt(this, std::move(content));
}

void AppWindow::closePrompt() {
  if (!prompt_) return;
  // Hidden at once but deleted later, since this can run from a handler of the prompt itself.
  prompt_->hide();
  prompt_->deleteLater();
  prompt_ = nullptr;
}

bool AppWindow::closeRequested() {
  // Outside the desktop shell nothing guards the window.
  if (!insideShell(args_.host)) return true;
  return windowCloseRequested(*flows_);
}

void AppWindow::showQuitPrompt(const std::vector<std::string>& titles) {
  // The close prompt and the quit prompt share one member, so an open one is removed before it is
  // replaced.
  closePrompt();
  PromptContent content;
  content.title = text("dialog.quit.title");
  content.body = text("dialog.quit.body");
  content.list = titles;
  // A quit the update's restart asked for restarts only when it goes ahead.
  auto cancelled = [this] {
    if (args_.host.invoke) args_.host.invoke("plugin:process|cancel_restart", Json::object());
  };
  // The Cancel button and dismissal share a handler, so neither way of staying leaves a restart
  // waiting.
  content.onDismiss = cancelled;
  content.buttons = {{text("dialog.common.cancel"), "", cancelled, true},
                     {text("dialog.quit.discard"), "danger",
                      [this] {
                        if (args_.destroyWindow) args_.destroyWindow();
                      },
                      false}};
  prompt_ = showPrompt(this, std::move(content));
}


// ---- the import and document dialogs ---------------------------------------------------------

WindowText AppWindow::dialogText() const {
  // The returned function looks the text up when called, so a dialog asking later gets the
  // language of that moment.
  return [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); };
}

void AppWindow::wireImports() {
  flows_->ctx.importAsLayer = [this](std::span<const std::uint8_t> rgba, int w, int h, const std::string& name,
                                     bool grow) -> Result<> {
    auto imported = importImageAsLayer(editing_->layerActions(), rgba, w, h, name, grow);
    // Two levels are tested: a failed result is passed on as an error, while a success may still
    // be empty inside, meaning that no colours had to be reduced. Only a filled one produces a
    // report, for example from 300 colours to 200.
    if (!imported) return fail(imported.error());
    if (*imported) {
      ImportReportItem item{"quantized"};
      item.fromColors = (*imported)->from;
      item.toColors = (*imported)->to;
      flows_->ctx.showImportReport({item});
    }
    return {};
  };
  flows_->ctx.showImportReport = [this](const ImportReport& report) {
    if (!report.empty()) openImportReportDialog(this, dialogText(), report, {});
  };
  // A PSD of many layers takes long to read and to build: both run off the interface
  // thread behind a busy bar with Cancel.
  flows_->ctx.openPsdImport = [this](std::vector<std::uint8_t> bytes, const std::string& name) {
    // Shared between the work, which fills it aside, and the follow-up, which reads it. The
    // follow-up starts only once the work has ended, so the two do not use it at the same time.
    auto request = std::make_shared<PsdImportRequest>();
    // Mutable because the file's bytes are moved on into the request; the work can therefore run
    // only once.
    auto read = [request, bytes = std::move(bytes), name]() mutable {
      *request = preparePsdImport(std::move(bytes), name);
    };
    runWithProgress(text("dialog.psd.reading"), std::move(read), [this, request] { askPsdImport(request); });
  };
  // An Aseprite file with more colours than a palette holds is imported again, reduced.
  flows_->ctx.askAseColorReduction = [this](std::vector<std::uint8_t> bytes, const std::string& path, int count) {
    // Shared so that copying the button's handler does not copy the whole file. The bytes are
    // moved out when the button is chosen, so the handler serves one press.
    auto kept = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    PromptContent prompt;
    prompt.title = text("dialog.ase.title");
    prompt.body = text("dialog.psd.tooManyColors", {std::to_string(count)});
    prompt.buttons.push_back({text("dialog.common.cancel"), "", {}, false});
    prompt.buttons.push_back({text("dialog.psd.confirmQuantize"), "primary",
                              [this, kept, path] { openAsepriteFile(*flows_, std::move(*kept), path, 255); }, true});
    showPrompt(this, std::move(prompt));
  };
}

// Asks for the import options, builds the document aside and opens it as a tab. The request is
// shared with each step because it must survive the dialog and a possible second round.
void AppWindow::askPsdImport(std::shared_ptr<PsdImportRequest> request) {
  PsdImportProps props{request->name, request->info, request->colorCount, {}, {}};
  props.onConfirm = [this, request](const std::string& mode, bool fold) {
    auto result = std::make_shared<ImportResult>();
    // The layer name is looked up here, on the interface thread, and carried along: text() writes
    // to the frame's record of given texts, which work running aside must not touch.
    auto build = [request, result, mode, fold, compositeName = text("dialog.psd.compositeLayerName")] {
      *result = importPsdRequest(*request, mode, fold, compositeName);
    };
    runWithProgress(text("dialog.psd.importing"), std::move(build), [this, request, result] {
      auto report = openImportedPsd(*tabs_, *request, std::move(*result));
      // Success ends the flow with its report, which opens a dialog only if it has entries.
      if (report) return flows_->ctx.showImportReport(*report);
      const PsdImportFailure& failure = report.error();
      // A failure without a colour count is final and is shown as an error. One with a count can
      // be solved by asking again.
      if (!failure.colorCount) return showNotice(text(failure.noticeKey, failure.args), NoticeKind::Error);
      // The chosen mode brought more colours than the file's first look found.
      request->colorCount = failure.colorCount;
      // If the first look counted 200 colours and the chosen mode yields 400, the dialog opens
      // again with 400, so the user can choose with the right number in view.
      askPsdImport(request);
    });
  };
  openPsdImportDialog(this, dialogText(), std::move(props));
}

void AppWindow::openImageImport() {
  // Must be called only while an import is pending, as refresh makes sure; the value is read
  // without a further test.
  const PendingImport& pending = *io_->pendingImport;
  const Document& doc = editing_->editor().doc();
  ImageImportProps props{pending.originalWidth, pending.originalHeight, pending.imageData, {doc.width, doc.height}, {}, {}};
  props.onConfirm = [this](int w, int h, ImportDestination dest, bool grow) {
    // Cleared first, so that the refresh below can open a dialog for an import that is waiting by
    // then.
    importDialog_ = nullptr;
    finishImport(*flows_, dest, w, h, grow);
    scheduleRefresh();
  };
  props.onCancel = [this] {
    importDialog_ = nullptr;
    // The pending import has to be dropped before the refresh, which would otherwise find it
    // without a dialog and open the same one again.
    cancelImport(*io_);
    scheduleRefresh();
  };
  importDialog_ = openImageImportDialog(this, dialogText(), std::move(props));
}

// Dialogs open over the top-level window, which holds the frame in the program; those
// that let the window's keys pass do not count.
bool AppWindow::promptOpen() const {
  // One dialog that holds the window's keys is enough for true; with none open the answer is
  // false.
  const auto dialogs = ScrimDialog::shownOver(this);
  return std::any_of(dialogs.begin(), dialogs.end(), [](const ScrimDialog* d) { return !d->windowKeysPass(); });
}

void AppWindow::openCanvasSize() {
  const Document& doc = editing_->editor().doc();
  CanvasSizeProps props{{doc.width, doc.height}, {}, {}};
  // The new size is fitted to the view, as a new document would be.
  props.onApply = [this](int w, int h, int dx, int dy) {
    // The view is fitted only when the resize went through, so a refused one leaves zoom and place
    // as they were.
    if (resizeCanvas(editing_->toolOperations(), w, h, dx, dy)) stage_->zoomFit();
  };
  openCanvasSizeDialog(this, dialogText(), std::move(props));
}

void AppWindow::openDocSettings() {
  DocumentSettingsProps props{editing_->editor().doc().meta, {}, {}};
  props.onApply = [this](const DocMeta& meta) {
    // A field without a value is sent as JSON null and not left out. With only a role set, the
    // patch holds that role and null for perspective and base size, so emptying a field in the
    // dialog reaches the document too.
    auto field = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
    const Json patch = {{"perspective", field(meta.perspective)}, {"role", field(meta.role)},
                        {"baseSize", field(meta.baseSize)}};
    const auto set = setDocMeta(editing_->frameActions(), patch);
    if (!set) showOpError(set.error());
  };
  openDocumentSettingsDialog(this, dialogText(), std::move(props));
}

}  // namespace dad
