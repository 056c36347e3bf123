/*
 * Builds the editor's main widget and joins its parts: settings, editing state, file service,
 * tabs, file flows and the agents' document host. The constructor makes them in dependency order,
 * and the callbacks handed to earlier parts reach later ones through `this`. Changes in the
 * editing state, the notices, the files and the tabs ask for a refresh, which is deferred and
 * merged, then pushes the current state into the tab bar, status line and menu. A settings change
 * refreshes at once, after renewing look, keymap and language. Close prompts also start from a
 * refresh, while the quit prompt is called by the file flows.
 */
#include "editor/ui/app_frame.h"

#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/state/frame_describe.h"
#include "editor/state/frame_status.h"
#include "editor/state/selection_edits.h"
#include "editor/state/tab_document_host.h"
#include "editor/state/menu_state.h"
#include "editor/canvas/main_canvas.h"
#include "editor/ui/app_menu_bar.h"
#include "editor/ui/frame_prompt.h"
#include "editor/ui/icon_source.h"
#include "editor/ui/status_line.h"
#include "editor/ui/tab_bar.h"
#include "editor/ui/tool_rail.h"

namespace dad::ui {

namespace {

// A missing or non-string value reads as an empty string, so callers can compare settings without
// checking types.
std::string textSetting(const SettingsStore& settings, std::string_view key) {
  const Json value = settings.get(key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Only a JSON integer counts: a stored 48 gives 48, while 48.0 or "48" gives the fallback.
int intSetting(const SettingsStore& settings, std::string_view key, int fallback) {
  const Json value = settings.get(key);
  return value.is_number_integer() ? value.get<int>() : fallback;
}

// The new-document palette: a built-in palette's colours, none for any other name.
std::optional<std::vector<std::string>> newPaletteColors(const SettingsStore& settings) {
  const auto* colors = paletteColorsById(textSetting(settings, "doc.newPalette"));
  if (!colors) return std::nullopt;
  return *colors;
}

}  // namespace

// `lookBase_` reads `args_`, not `args`, because the parameter has already been moved from. It is
// captured before the first applyLook, so later theme or scale changes start again from the same
// base.
AppFrame::AppFrame(AppFrameArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), lookBase_(currentLookBase(args_.styleSheet)) {
  setObjectName("appFrame");
  SettingsStore& settings = args_.settings;
  // 1. the strings, the keymap and the settings; 2. the look.
  language_ = textSetting(settings, "ui.language");
  // `language_` keeps the setting's raw value beside the loaded strings, so settingsChanged can
  // tell whether they must be loaded again.
  lang_ = args_.languageFor(language_);
  keymap_ = resolvedKeymap(settings.state().extras, keyPlatformOf(args_.systemPlatform));
  theme_ = textSetting(settings, "appearance.theme");
  textScale_ = textSetting(settings, "ui.textScale");
  applyLook(lookBase_, theme_, textScale_);

  // 3. the notice and the refusal feedback; 4. the editing state.
  notices_ = std::make_unique<NoticeModel>(args_.scheduler);
  EditingStateArgs stateArgs;
  stateArgs.width = intSetting(settings, "doc.newWidth", 32);
  stateArgs.height = intSetting(settings, "doc.newHeight", 32);
  // Answers from the context stored by the last refresh, so a change still waiting for its refresh
  // isn't in it yet.
  stateArgs.getDescribeContext = [this] { return describe_; };
  stateArgs.initialColors = newPaletteColors(settings);
  stateArgs.inkFeedback = [this](std::string_view code) { onInkFeedback(code); };
  stateArgs.editFeedback = [this](std::string_view code, const std::optional<std::string>& name) {
    onEditFeedback(code, name);
  };
  stateArgs.setReference = [](const Json&) -> Json { throw std::runtime_error("reference placement not ready"); };
  // Asked through a callback because the host is built much later, on top of the flows, which
  // themselves need this editing state.
  stateArgs.getHost = [this] { return documentHost(); };
  stateArgs.getReference = [](double) -> std::optional<Json> { return std::nullopt; };
  // The text source is a getter over `lang_`, so strings replaced by a language change are found
  // without rebuilding the editing state.
  editing_ = std::make_unique<EditingState>(
      std::move(stateArgs),
      EditingEnvironment{args_.store, settings.source(), args_.scheduler,
                         uiTextOf([this]() -> const FrameText& { return lang_.text; })});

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
  tabContext.captureDocView = [this] { return editing_->captureDocView(); };
  tabContext.attachEditor = [this](const std::shared_ptr<Editor>& editor, const std::optional<DocView>& view) {
    editing_->attachEditor(editor, view);
  };
  // `flows_` doesn't exist yet here, since it is built from `*tabs_`. The lambda looks it up when
  // a save runs, so no tab may be saved before the flows are made.
  tabContext.saveTab = [this](const Tab& tab, SavedPath done) { saveTabFile(*flows_, tab.id, std::move(done)); };
  tabContext.settings = settings.source();
  tabContext.changed = [this] { scheduleRefresh(); };
  tabs_ = std::make_unique<TabList>(editing_->editorHandle(), std::move(tabContext));

  // 12-13. saving, opening and the agents' document host over the same flows.
  flows_ = std::make_unique<FileFlows>(FileFlows{FileFlowContext{
      *io_, *tabs_, [this](std::string_view key) { showNotice(text(key)); },
      [this] { editing_->editSelection([](SelectionEdits& s) { commitFloating(s); }); },
      {}, {}, {}, {}, {}, {}, {},
      [this](const std::vector<std::string>& titles) { showQuitPrompt(titles); }}});
  host_ = std::make_unique<DocumentHost>(documentHostOver(*flows_));

  // 19. the frame's actions, then the layout.
  buildActions();
  // Follows buildActions because the menu bar is constructed with `actions_`. It must also come
  // before the first refresh, which uses the tab bar, menu bar and status line without null
  // checks.
  buildLayout();
  editing_->changed().connect([this] { scheduleRefresh(); });
  notices_->changed().connect([this] { scheduleRefresh(); });
  settings.changed().connect([this] { settingsChanged(); });
  applyLanguage();
  stage_->viewport()->update();  // the checkerboard and grid follow the settings
  // Runs directly instead of through the scheduler, so the widgets are filled and documentHost()
  // is available when the constructor returns.
  refresh();
}

AppFrame::~AppFrame() {
  // Both pending callbacks capture `this` and would touch a destroyed frame if they ran later.
  if (refreshTimer_) args_.scheduler.cancel(*refreshTimer_);
  if (shadeTimer_) args_.scheduler.cancel(*shadeTimer_);
  // The rail listens on the editing state, which goes before the child widgets would.
  delete rail_;
}

void AppFrame::changeEvent(QEvent* event) {
  // Qt sends ActivationChange on losing activation as well as on gaining it; isActiveWindow()
  // keeps only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) onWindowFocus(*io_);
  QWidget::changeEvent(event);
}

// Null until the first refresh has finished, so agents can't reach the document before `describe_`
// has been filled.
DocumentHost* AppFrame::documentHost() { return refreshed_ ? host_.get() : nullptr; }

std::string AppFrame::text(std::string_view key, const std::vector<std::string>& args) const {
  // Without a text function the key itself is returned, so a caller gets some string in either
  // case.
  return lang_.text ? lang_.text(key, args) : std::string(key);
}

void AppFrame::showNotice(std::string message, NoticeKind kind) { notices_->show(std::move(message), kind); }

void AppFrame::showOpError(std::string_view message) {
  showNotice(lang_.translateOpError ? lang_.translateOpError(message) : std::string(message), NoticeKind::Error);
}

void AppFrame::onEditFeedback(std::string_view code, const std::optional<std::string>& layerName) {
  const FeedbackNotice notice = editFeedbackNotice(code, layerName);
  std::vector<std::string> noticeArgs;
  if (notice.argument) noticeArgs.push_back(*notice.argument);
  showNotice(text(notice.key, noticeArgs), notice.kind);
  if (notice.refuse) ++refusals_;
}

// A code can carry a notice, a refused side, both or neither. Neither means the ink shifted, which
// clears an earlier refusal mark; a notice alone leaves that mark standing.
void AppFrame::onInkFeedback(std::string_view code) {
  const InkNotice ink = inkFeedbackNotice(code);
  if (ink.notice) showNotice(text(ink.notice->key), ink.notice->kind);
  if (!ink.notice && !ink.refusedSide) shade_.reset();  // shifted
  if (!ink.refusedSide) return;
  // The number grows with each refusal, so two refusals of the same side in a row still differ.
  shade_ = ShadeRefusal{*ink.refusedSide, ++shadeNonce_};
  // Restarts the delay so the newest refusal gets its full time. Otherwise the timer of an earlier
  // one would clear it too soon.
  if (shadeTimer_) args_.scheduler.cancel(*shadeTimer_);
  shadeTimer_ = args_.scheduler.after(kShadeRefusalClearMs, [this] {
    // The handle is dropped first because this timer has fired; a later refusal or the destructor
    // must not cancel it.
    shadeTimer_.reset();
    shade_.reset();
    scheduleRefresh();
  });
}

// The names are the keys by which runKey finds a menu action, so renaming one here means renaming
// it wherever it is requested.
void AppFrame::buildActions() {
  actions_.set("onNewTab", [this] { newTab(*tabs_); });
  actions_.set("onOpen", [this] { openFromDialog(*flows_); });
  actions_.set("onSave", [this] { saveActive(); });
  actions_.set("onSaveAs", [this] { saveActiveAs(); });
  actions_.set("onCloseTab", [this] { requestCloseTab(*tabs_, tabs_->activeTabId); });
  actions_.set("onQuit", [this] {
    // window() is the top-level widget around the frame, or the frame itself when it has no
    // parent.
    if (window()) window()->close();
  });
  actions_.set("onUndo", [this] {
    // Read on each run, so switching the mode takes effect at the next undo. A missing or
    // non-boolean value means plain undo; onStepBackward ignores the mode.
    const Json toggle = args_.settings.get("undo.toggleMode");
    if (toggle.is_boolean() && toggle.get<bool>()) {
      editing_->toggleLastState();
    } else {
      editing_->undo();
    }
  });
  actions_.set("onStepBackward", [this] { editing_->undo(); });
  actions_.set("onRedo", [this] { editing_->redo(); });
}

MenuStateInput AppFrame::menuInput() const {
  MenuStateInput in;
  const Editor& editor = editing_->editor();
  in.canUndo = !editor.undoStack().empty();
  in.canRedo = !editor.redoStack().empty();
  const Json toggle = args_.settings.get("undo.toggleMode");
  // Uses the same test as the onUndo action, and the two must agree for the menu to match what
  // undo does.
  in.undoToggleMode = toggle.is_boolean() && toggle.get<bool>();
  in.clipboardHasImage = io_->clipboardHasImage;
  in.frameCount = static_cast<int>(editing_->snapshot()->frames.size());
  return in;
}

KeyContext AppFrame::keyContext() const {
  KeyContext context;
  context.modalOpen = promptOpen();
  context.insideShell = insideShell(args_.host);
  context.tool = editing_->currentTool();
  context.frameCount = static_cast<int>(editing_->snapshot()->frames.size());
  return context;
}

// The frame runs the menu's actions; the other outcomes belong to the canvas and its
// sessions, which come later.
void AppFrame::runKey(const KeyOutcome& outcome) {
  if (outcome.action == KeyAction::Menu) actions_.run(outcome.menuAction);
}

void AppFrame::saveActive() { saveTabFile(*flows_, tabs_->activeTabId, [](std::optional<std::string>) {}); }

void AppFrame::saveActiveAs() { saveActiveTabAs(*flows_, [](std::optional<std::string>) {}); }

// Stacks menu bar, tab bar, middle row and status line, with the middle row taking the spare
// height. In that row the rail and the panel column have fixed widths and the canvas gets the
// rest: a frame 1000 pixels wide leaves 1000 - 52 - 240 = 708 for it.
void AppFrame::buildLayout() {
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
  menuBar_ = new AppMenuBar(menuBarSlot_, [this](std::string_view key) -> std::optional<std::string> {
    return text(key);
  }, actions_);
  menuBarSlot_->layout()->addWidget(menuBar_);

  tabBar_ = new TabBar(this);
  tabBar_->handlers.onSelect = [this](const std::string& id) { activateTab(*tabs_, id); };
  tabBar_->handlers.onClose = [this](const std::string& id) { requestCloseTab(*tabs_, id); };
  tabBar_->handlers.onCloseOthers = [this](const std::string& id) {
    // The ids are copied out first, so this loop has finished with the tab list before any close
    // is requested.
    std::vector<std::string> others;
    for (const Tab& tab : tabs_->tabs)
      if (tab.id != id) others.push_back(tab.id);
    requestCloseMany(*tabs_, others);
  };
  tabBar_->handlers.onCloseRight = [this](const std::string& id) {
    std::vector<std::string> right;
    bool after = false;
    for (const Tab& tab : tabs_->tabs) {
      if (after) right.push_back(tab.id);
      // Set after the push, so the chosen tab itself stays open. With tabs a, b, c, d and id b,
      // the flag turns on at b and c and d are collected; for the last tab the list is empty.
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

  auto* middle = new QHBoxLayout();
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  // The tool rail goes here.
  toolRailSlot_ = new QWidget(this);
  toolRailSlot_->setObjectName("toolRailSlot");
  toolRailSlot_->setFixedWidth(52);
  new QVBoxLayout(toolRailSlot_);
  toolRailSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  middle->addWidget(toolRailSlot_);
  // The shortcut lambda reads `keymap_` through `this` at each call, so it follows a keymap
  // replaced by settingsChanged.
  rail_ = new ToolRail(
      *editing_, [this](std::string_view key) -> std::optional<std::string> { return text(key); },
      [this](std::string_view command) { return keymap_.display(command); }, IconSource{}, toolRailSlot_);
  toolRailSlot_->layout()->addWidget(rail_);
  stage_ = new MainCanvas(*editing_, args_.settings.source(), args_.scheduler, this);
  middle->addWidget(stage_, 1);
  // The panels go here.
  panelColumn_ = new QWidget(this);
  panelColumn_->setObjectName("panelColumn");
  panelColumn_->setFixedWidth(240);
  middle->addWidget(panelColumn_);
  column->addLayout(middle, 1);

  status_ = new StatusLine(this);
  column->addWidget(status_);
}

void AppFrame::scheduleRefresh() {
  // A pass already waiting will read the latest state, so any number of changes before it runs
  // cost one refresh.
  if (refreshTimer_) return;
  refreshTimer_ = args_.scheduler.after(0, [this] {
    // Cleared before refreshing, so a change reported during the pass can schedule another one
    // instead of being lost.
    refreshTimer_.reset();
    refresh();
  });
}

void AppFrame::refresh() {
  std::vector<TabBarTab> shown;
  // The last flag is true for a tab that has no file path.
  for (const Tab& tab : tabs_->tabs) shown.push_back({tab.id, tab.title, isTabDirty(tab), !tab.filePath});
  tabBar_->setTabs(std::move(shown), tabs_->activeTabId);
  std::optional<std::string> standing;
  if (auto key = standingStatusKey(editing_->editor().doc(), editing_->activeLayerId(), editing_->activeFrameId()))
    standing = text(*key);
  status_->show(notices_->current(), standing);
  menuBar_->refresh(menuStateFrom(menuInput()), keymap_);
  // The remembered id stops each later refresh from rebuilding a prompt that is already up. When
  // the pending close moves on to another tab, the ids differ and that tab gets its own prompt.
  if (pendingClose(*tabs_) && promptedCloseId_ != *tabs_->pendingCloseId) showClosePrompt();
  // Forgetting the id once nothing is pending lets the same tab be asked about again later.
  if (!pendingClose(*tabs_)) promptedCloseId_.clear();
  // Agents read what this pass showed.
  describe_ = describeContextOf(*tabs_);
  refreshed_ = true;
}

void AppFrame::settingsChanged() {
  SettingsStore& settings = args_.settings;
  const std::string theme = textSetting(settings, "appearance.theme");
  const std::string scale = textSetting(settings, "ui.textScale");
  // The look is applied again only when one of its two inputs changed, since this handler runs for
  // other settings too.
  if (theme != theme_ || scale != textScale_) {
    theme_ = theme;
    textScale_ = scale;
    applyLook(lookBase_, theme_, textScale_);
  }
  // Resolved on each settings change because the key bindings come from the settings' extras; the
  // platform is carried over from the current keymap.
  keymap_ = resolvedKeymap(settings.state().extras, keymap_.platform);
  const std::string language = textSetting(settings, "ui.language");
  if (language != language_) {
    language_ = language;
    lang_ = args_.languageFor(language_);
  }
  // Needed even when the language stayed the same, as it also hands the tab bar its shortcut
  // texts, which may come from a new keymap.
  applyLanguage();
  refresh();
}

void AppFrame::applyLanguage() {
  tabBar_->setTexts(lang_.text, [this](std::string_view command) { return keymap_.display(command); });
}

void AppFrame::showClosePrompt() {
  const Tab* tab = pendingClose(*tabs_);
  if (!tab) return;
  promptedCloseId_ = tab->id;
  if (prompt_) prompt_->close();
  // Makes one button handler per choice. The handler copies `this` and the choice, so it stays
  // valid after this function returns. It clears the remembered id before resolving, so a close
  // that is pending afterwards can prompt, even for the same tab.
  auto choose = [this](CloseChoice choice) {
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
  // Dismissing the prompt counts as Cancel, so the pending close is resolved instead of left
  // waiting.
  content.onDismiss = choose(CloseChoice::Cancel);
  prompt_ = new FramePrompt(this, std::move(content));
}

// True lets the window close now. Inside the shell the file flows decide, and they can call
// showQuitPrompt with the titles to list.
bool AppFrame::closeRequested() {
  // Outside the desktop shell nothing guards the window.
  if (!insideShell(args_.host)) return true;
  return windowCloseRequested(*flows_);
}

void AppFrame::showQuitPrompt(const std::vector<std::string>& titles) {
  if (prompt_) prompt_->close();
  PromptContent content;
  content.title = text("dialog.quit.title");
  content.body = text("dialog.quit.body");
  content.list = titles;
  // Cancel has no handler because this prompt keeps no pending state in the frame, unlike the
  // close prompt with its remembered id.
  content.buttons = {{text("dialog.common.cancel"), "", {}, true},
                     {text("dialog.quit.discard"), "danger",
                      [this] {
                        if (args_.destroyWindow) args_.destroyWindow();
                      },
                      false}};
  prompt_ = new FramePrompt(this, std::move(content));
}

}  // namespace dad::ui
