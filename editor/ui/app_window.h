#pragma once
// The editor window's frame: it builds the editing state, the tabs, the file service and
// flows and the agents' document host, owns the notice and the refusal feedback, the
// describe context, the life of documents across tabs (new, open, save, save as, close,
// quit) and the look, and lays out the regions: menu bar, tab bar, tool rail, stage,
// panel column and status line.
//
// Every change schedules one refresh pass, which updates the widgets and then rebuilds
// the describe context and the document host that agents read.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QPointer>
#include <QWidget>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/bridge_host.h"
#include "editor/state/editing_state.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/files/file_flows.h"
#include "editor/state/files/file_io.h"
#include "editor/state/window/window_feedback.h"
#include "editor/state/window/window_notice.h"
#include "editor/state/window/window_tools.h"
#include "editor/state/window_text.h"
#include "editor/host/host_services.h"
#include "editor/state/window/key_dispatch.h"
#include "editor/host/key_value_store.h"
#include "editor/state/window/menu_actions.h"
#include "editor/state/window/menu_state.h"
#include "editor/state/scheduler.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/files/settings_store.h"
#include "editor/state/window/app_view.h"
#include "editor/state/files/tab_list.h"
#include "editor/state/parts/part_navigation.h"
#include "editor/state/canvas/underlay.h"
#include "editor/state/terrain/terrain_dialog_rules.h"
#include "editor/state/terrain/terrain_view_rules.h"
#include "editor/state/timelapse/timelapse_panel_rules.h"
#include "editor/ui/text_ledger.h"
#include "editor/ui/status_bar.h"
#include "editor/state/tools/text_draft.h"
#include "editor/state/tools/tool_operations.h"
#include "editor/ui/icon_source.h"
#include "editor/ui/theme/theme.h"

namespace dad {
class AppMenuBar;
class MainCanvas;
class ToolRail;
class FloatList;
class ToolKeys;
class ContextMenuService;
class FloatLayer;
class ToolOptionsBar;
class PalettePanel;
class SidePanel;
class PanelDock;
class LayerPanel;
class PartsPanel;
class SavedSelectionsPanel;
class SlicesPanel;
class DeformerListPanel;
class PartBreadcrumbs;
class PropertiesSwitch;
class AgentPanel;
class AgentPanelState;
struct PartCommands;
struct ExportCommands;
struct PsdImportRequest;
}  // namespace dad

class QVBoxLayout;

namespace dad {

class TabBar;
class TimelapsePanel;
class TimelapseRecorder;
enum class TimelapseFormat;
class TimelineView;
class WindowPrompt;
class TransformBar;
class SessionBars;
class UnderlayBar;

struct AppWindowArgs {
  HostServices host;
  SettingsStore& settings;
  KeyValueStore& store;  // tool options and other per-user values
  Scheduler scheduler;
  LanguageFor languageFor;
  std::string systemPlatform;  // "Mac..." shows Mac chords
  // Ends the program without asking again (the quit prompt's discard).
  std::function<void()> destroyWindow;
  IconSource icons;  // none draws no icons
  std::string home;  // the user's home folder, of the time-lapse recordings; empty: $HOME
  AssetText assets;  // the file table (the About icon, the licence list); none shows neither
  // Whether the language setting reads as Japanese, for the release notes' section.
  std::function<bool(std::string_view languageSetting)> japaneseFor;
};

struct ShadeRefusal {
  ShadeSide side = ShadeSide::Dark;
  int nonce = 0;
};

// What the stage shows besides the document: guides, onion skin, focus mode, the zoom
// and playback. The canvas and the timeline read it; the menus and keys change it.
struct WindowView {
  double zoom = 16;
  bool showGrid = true;
  bool showBaseGrid = true;
  bool showIsoGuide = false;
  bool isoSnap = false;
  bool showOnion = false;
  bool focusOn = false;
  bool playing = false;
  int fps = 10;
};

// What views built elsewhere (the canvas, the timeline, parts navigation, the reference
// image, the dialogs) tell the frame; unset, each reads as "nothing of that kind".
struct WindowHooks {
  std::function<std::optional<CelRange>()> celRange;  // the timeline's cel range
  std::function<bool()> insidePart;
  std::function<void()> leaveAllParts;
  std::function<void()> leaveOnePart;
  std::function<std::optional<bool>()> underlayVisible;  // none while no reference is placed
  std::function<std::optional<PartUnderlay>()> partUnderlay;  // the enclosing level while a part is entered
  std::function<bool()> modalOpen;          // the dialogs of the modal set beyond the frame's prompts
  std::function<bool()> canvasResizeDrag;   // a canvas resize drag runs
  std::function<bool()> frameOrderEditing;  // a per-frame layer order is being edited
  std::function<bool()> sliceSelected;      // with the slice tool, a slice is selected
  std::function<void()> deleteSelectedSlice;
  std::function<void()> screenEyedropper;
  std::function<bool()> ranRecipe;  // the active tab ran a recipe in this run
};

class AppWindow : public QWidget {
  Q_OBJECT
 public:
  explicit AppWindow(AppWindowArgs args, QWidget* parent = nullptr);
  ~AppWindow() override;

  EditingState& editing() { return *editing_; }
  // How many times the views were brought up to date, for measuring what a change costs.
  std::int64_t refreshes() const { return refreshes_; }
  TabList& tabs() { return *tabs_; }
  FileIo& io() { return *io_; }
  FileFlows& flows() { return *flows_; }
  const HostServices& host() const { return args_.host; }
  // Null before the first refresh pass.
  DocumentHost* documentHost();
  std::optional<DescribeContext> describeContext() const;

  void showNotice(std::string text, NoticeKind kind = NoticeKind::Info);
  // The desktop's animation switch, followed as it changes.
  void setReducedMotion(bool on);
  // The error translated into the interface language, as an error notice.
  void showOpError(std::string_view message);
  // An op's fixed English error in the interface's language.
  std::string translatedOpError(std::string_view message) const;
  const NoticeModel& notices() const { return *notices_; }
  int refusalCount() const { return refusals_; }
  const std::optional<ShadeRefusal>& shadeRefusal() const { return shade_; }

  // The frame's entries of the menus' action table.
  const MenuActions& menuActions() const { return actions_; }
  // A view built elsewhere takes over a menu entry (dialogs, the canvas, floating
  // windows); until then entries that need it do nothing.
  void setMenuAction(std::string_view name, std::function<void()> handler);
  // The same for a key outcome the frame cannot run alone.
  void setKeyHandler(KeyAction action, std::function<void(const KeyOutcome&)> handler);
  WindowHooks& hooks() { return hooks_; }
  WindowView& view() { return view_; }
  const WindowView& view() const { return view_; }
  // The flags the menus show now.
  MenuState menuState() const { return menuStateFrom(menuInput()); }
  // What the window's key dispatch needs to know now, and the running of its outcome.
  KeyContext keyContext() const;
  void runKey(const KeyOutcome& outcome);
  const ResolvedKeymap& keymap() const { return keymap_; }
  // The current language's text.
  std::string text(std::string_view key, const std::vector<std::string>& args = {}) const;

  // The window was asked to close: true when it may close now; with unsaved tabs the
  // quit prompt opens instead.
  bool closeRequested();
  // The time-lapse recorder of every tab.
  TimelapseRecorder& timelapse() { return *timelapse_; }
  // A dialog of the modal set is open (prompts, imports, canvas size, settings, About):
  // the window's keys wait. The export, update, parts and terrain dialogs and the
  // time-lapse panel let them pass.
  bool promptOpen() const;
  void sampleScreenColor();

  // Where the menu bar and the tool rail go once they exist.
  QWidget* menuBarSlot() const { return menuBarSlot_; }
  QWidget* toolRailSlot() const { return toolRailSlot_; }
  // The side column's top slot (the palette panel's place), and the dock below it, which
  // takes further panels with addPanel.
  QWidget* panelColumn() const;
  SidePanel* sidePanel() const { return side_; }
  PanelDock* dock() const;
  TimelineView* timeline() const { return timeline_; }

  // The refresh pass, now (it also runs by itself after every change).
  void refresh();

  // The floating windows, the tool keys and the session bars with their drafts.
  FloatList& floats() { return *floats_; }
  ToolKeys& toolKeys() { return *toolKeys_; }
  SessionBars* sessionBars() const { return sessionBars_; }
  TransformBar* transformBar() const;
  // Dropped files: documents open in tabs, a picture goes to the image import.
  void openDroppedPaths(const std::vector<std::string>& paths);
  // The full tool switch of the tool keys and menus.
  void switchTool(ToolId tool);

 protected:
  // The window gaining focus asks the clipboard again.
  void changeEvent(QEvent* event) override;
  // The stage starts with the keys, not the first button of the focus chain.
  void showEvent(QShowEvent* event) override;

 private:
  void buildLayout();
  void buildSidePanel();
  void renameSlice(const std::string& id);
  void buildActions();
  void buildEditActions();
  void buildViewActions();
  void buildFileActions();
  void exportAction(std::string_view name, std::function<void()> run);
  // The exports of the menus and dialogs (app_window_exports.cpp).
  void buildExports();
  // The sprite sheet dialog of a part, or of the part a placement layer shows.
  void partSheet(const std::string& clipId);
  void placedPartSheet(const std::string& layerId);
  void viewChanged();
  void wireStage();
  MenuStateInput menuInput() const;
  bool insidePart() const { return hooks_.insidePart && hooks_.insidePart(); }
  std::string activeLayerName() const;
  void refuse(std::string_view key, const std::vector<std::string>& args = {}, NoticeKind kind = NoticeKind::Error);
  void showFeedback(const std::optional<FeedbackNotice>& notice);
  void nudge(const KeyOutcome& outcome);
  void stepFrame(int step);
  void brushSize(int delta);
  void mergeActive();
  void scheduleRefresh();
  void onViewsFrame();
  StatusBarInput statusInput(std::optional<std::string> standing) const;
  // The status line again, with the standing text of the last refresh.
  void showStatus();
  void settingsChanged();
  // Says once, for each new cause, that the settings are not being saved.
  void showSettingsSaveProblem();
  // Runs the work off the interface thread behind a busy dialog, then `then` on it;
  // after Cancel the work's end is ignored.
  void runWithProgress(const std::string& title, std::function<void()> work, std::function<void()> then);
  void applyLanguage();
  void useFontsOfLanguage();
  void onEditFeedback(std::string_view code, const std::optional<std::string>& layerName);
  void onInkFeedback(std::string_view code);
  void showClosePrompt();
  void closePrompt();
  void showQuitPrompt(const std::vector<std::string>& titles);
  AppView captureAppView() const;
  void restoreAppView(const AppView& view);
  void saveActive();
  void saveActiveAs();
  void eyedropPick(const std::optional<std::string>& color);
  void buildFloats(QVBoxLayout* column);
  void buildSessionBars(QVBoxLayout* column);
  void buildUnderlay();
  void refreshUnderlay();
  void refreshFloats();
  void openStartFiles();
  void commitFloatingPixels();
  // The agents' reference tools on the active tab's underlay.
  Json setReference(const Json& params);
  std::optional<Json> getReference(double maxPx);
  std::optional<ReferenceSummary> activeReference() const;
  // The import and document dialogs.
  WindowText dialogText() const;
  void wireImports();
  void openImageImport();
  // The PSD import dialog; confirming imports, or shows why not.
  void askPsdImport(std::shared_ptr<PsdImportRequest> request);
  void openCanvasSize();
  void openDocSettings();
  // Terrains: the dialog, the views' actions and the base marks (app_window_terrain.cpp).
  void buildTerrains();
  void refreshTerrains();
  void openTerrainDialog(TerrainDialogMode mode, const std::string& terrainId = {});
  void openTerrainView(const std::string& terrainId);
  void confirmDeleteTerrain(const std::string& terrainId);
  // A terrain op's failure in the interface language, as an error notice.
  void showTerrainError(std::string_view message);
  // The time-lapse recorder and panel (app_window_timelapse.cpp).
  void buildTimelapse();
  void followTimelapse();
  void openTimelapse();
  void exportTimelapseVideo(const TimelapseChoices& choices);
  void openSettings();
  // Part navigation (app_window_parts.cpp).
  void buildPartNavigation();
  // The agent chat's state and its dock panel, and the panel's inputs at each refresh.
  void buildAgentPanel();
  void syncAgentInputs();
  // The tool options the frame carries out: the text draft with its preview, and the
  // brush library's PNG import and export (app_window_tool_options.cpp).
  void wireToolOptions();
  void setTextDraft(TextStamp draft);
  void importBrushPng();
  void exportBrushPng(const std::string& brushId);
  void placeBreadcrumbs(QVBoxLayout* column);
  void refreshParts();
  bool enterPart(const std::string& layerId);
  void revealPart(const std::string& clipId);

  AppWindowArgs args_;
  LookBase lookBase_;
  std::string language_, theme_, textScale_;
  WindowLanguage lang_;
  mutable TextLedger given_{this};  // what the views were given, for a change of language
  ResolvedKeymap keymap_;

  std::unique_ptr<NoticeModel> notices_;
  int refusals_ = 0;
  std::optional<ShadeRefusal> shade_;
  int shadeNonce_ = 0;
  ScopedTimer shadeTimer_;

  std::unique_ptr<EditingState> editing_;
  std::unique_ptr<FileIo> io_;
  std::unique_ptr<TabList> tabs_;
  std::unique_ptr<FileFlows> flows_;
  std::unique_ptr<DocumentHost> host_;
  bool refreshed_ = false;
  bool refreshDue_ = false;
  std::int64_t refreshes_ = 0;
  // The display frame and the work aside it asked for end with it.
  Lifetime lifetime_;
  std::vector<ScopedConnection> listening_;  // the frame's own connections
  MenuActions actions_;
  DeferredExport deferredExport_;
  std::map<KeyAction, std::function<void(const KeyOutcome&)>> keyHandlers_;
  WindowHooks hooks_;
  WindowView view_;
  TextStamp textDraft_ = initialTextDraft();
  std::optional<TextPreview> textPreview_;
  std::string promptedCloseId_;

  QWidget* menuBarSlot_ = nullptr;
  AppMenuBar* menuBar_ = nullptr;
  ToolRail* rail_ = nullptr;
  ToolOptionsBar* optionsBar_ = nullptr;
  PalettePanel* palettePanel_ = nullptr;
  TabBar* tabBar_ = nullptr;
  QWidget* toolRailSlot_ = nullptr;
  MainCanvas* stage_ = nullptr;
  SidePanel* side_ = nullptr;
  QPointer<LayerPanel> layerPanel_;
  QPointer<PartsPanel> partsPanel_;
  QPointer<SavedSelectionsPanel> selectionsPanel_;
  QPointer<SlicesPanel> slicesPanel_;
  QPointer<DeformerListPanel> deformersPanel_;
  QPointer<PropertiesSwitch> propertiesSwitch_;
  std::unique_ptr<AgentPanelState> agent_;
  QPointer<AgentPanel> agentPanel_;
  ScopedConnection agentChanged_;
  bool agentRunning_ = false;
  std::unique_ptr<PartCommands> partCommands_;
  std::unique_ptr<ExportCommands> exports_;
  StatusBar* status_ = nullptr;
  std::optional<std::string> statusStanding_;
  TimelineView* timeline_ = nullptr;
  QPointer<QWidget> importDialog_;
  QPointer<QWidget> prompt_;

  std::unique_ptr<FloatList> floats_;
  FloatLayer* floatLayer_ = nullptr;
  ContextMenuService* menus_ = nullptr;
  SessionBars* sessionBars_ = nullptr;
  std::unique_ptr<ReferenceFloats> references_;  // the active tab's underlay
  UnderlayBar* underlayBar_ = nullptr;
  std::unique_ptr<ToolKeys> toolKeys_;
  ToolMemory toolMemory_;
  std::vector<TerrainBaseMark> terrainMarks_;  // the base blocks the canvas marks

  std::unique_ptr<TimelapseRecorder> timelapse_;
  QPointer<TimelapsePanel> timelapsePanel_;
  std::optional<TimelapseFormat> timelapseExporting_;
  std::optional<bool> canMp4_;  // none until probed, when the panel first opens

  std::unique_ptr<PartNavigation> parts_;
  PartBreadcrumbs* crumbs_ = nullptr;
  std::vector<PartCrumb> shownCrumbs_;
  // What the part underlay was drawn from: the document's revision and the way in.
  struct PartUnderlayKey {
    std::int64_t revision = -1;
    std::size_t depth = 0;
    std::string layerId, frameId;
    bool operator==(const PartUnderlayKey&) const = default;
  };
  struct {
    PartUnderlayKey key;
    std::optional<PartUnderlay> value;
  } partUnderlay_;
};

}  // namespace dad
