#pragma once
// The open documents, one per tab: which one the single editing state shows, what each
// background tab parked of the view, titles and ids, unsaved changes, and the queue of
// close requests with its save, discard or cancel prompt.

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/lifetime.h"
#include "editor/core/model/editor.h"
#include "editor/state/doc_view.h"
#include "editor/state/settings_source.h"

namespace dad {

// What a background tab keeps: the editing state's view and the frame's own record
// (zoom, scroll, loop range, rate, collapsed tags), which is opaque here.
struct TabView {
  DocView doc;
  std::any app;
};

struct Tab {
  std::string id;     // "tab-N"
  std::string title;  // "untitled-N", or the file's base name
  std::optional<std::string> filePath;
  // Shared with the editing state while the tab is shown.
  std::shared_ptr<Editor> editor;
  // Any change after it, undo and redo too, leaves the tab unsaved: an undo back to the
  // saved content may still hide a change the history no longer holds.
  std::int64_t savedRevision = 0;
  std::optional<TabView> view;  // none while the tab is active
};

bool isTabDirty(const Tab& tab);

// Tab ids are unique for the whole program, whichever list makes them.
struct TabIdSource {
  std::int64_t next = 1;
};

// The written path, or nothing when the save was cancelled or failed.
using SavedPath = std::function<void(std::optional<std::string> path)>;

struct TabContext {
  std::function<DocView()> captureDocView;
  std::function<void(const std::shared_ptr<Editor>& editor, const std::optional<DocView>& view)>
      attachEditor;
  std::function<std::any()> captureAppView;
  // Null restores the frame's defaults.
  std::function<void(const std::any* view)> restoreAppView;
  // Settles the active document's edits in progress before it is left or closed.
  std::function<void()> flushPendingEdits;
  // Saves the tab's document and answers later.
  std::function<void(const Tab& tab, SavedPath done)> saveTab;
  // Read when a new document is made, and for the undo history's memory limit.
  SettingsSource settings;
  // The first time a tab's undo history lets go of its oldest steps for memory (optional).
  std::function<void()> historyTrimmed;
  // The list, the active tab, a title, a saved state or the prompt changed (optional).
  std::function<void()> changed;
};

enum class CloseChoice { Cancel, Discard, Save };

struct TabList {
  // Starts with one untitled tab of the editing state's initial editor.
  TabList(std::shared_ptr<Editor> initial, TabContext context,
          std::shared_ptr<TabIdSource> ids = std::make_shared<TabIdSource>());
  TabList(const TabList&) = delete;
  TabList& operator=(const TabList&) = delete;

  TabContext ctx;
  std::shared_ptr<TabIdSource> ids;
  std::vector<Tab> tabs;  // display order
  std::string activeTabId;
  int untitledCount = 0;  // only grows
  std::deque<std::string> closeQueue;
  std::optional<std::string> pendingCloseId;  // the tab whose prompt is showing
  bool historyTrimSaid = false;
  // Answers that arrive after the list is gone do nothing.
  Lifetime lifetime;
};

Tab* findTab(TabList& list, const std::string& id);
const Tab* findTab(const TabList& list, const std::string& id);
// The first tab when the active id is not found.
Tab& activeTab(TabList& list);
const Tab& activeTab(const TabList& list);

void activateTab(TabList& list, const std::string& id);
// A path that a tab already has (the same text) activates that tab and drops the
// editor. Answers the id of the tab shown.
std::string openTab(TabList& list, std::shared_ptr<Editor> editor,
                    const std::optional<std::string>& path);
// A new untitled document as the settings describe it.
std::string newTab(TabList& list);

void requestCloseTab(TabList& list, const std::string& id);
void requestCloseMany(TabList& list, const std::vector<std::string>& ids);
const Tab* pendingClose(const TabList& list);
void resolvePendingClose(TabList& list, CloseChoice choice);

// Only an untitled tab takes the trimmed name; a blank one is ignored.
void renameTab(TabList& list, const std::string& id, const std::string& name);
// revision: the editor's revision taken before the save began, so edits made while it
// ran keep the tab unsaved.
void markSaved(TabList& list, const std::string& id, const std::string& path, std::int64_t revision);
std::vector<const Tab*> getDirtyTabs(const TabList& list);

}  // namespace dad
