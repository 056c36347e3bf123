/*
 * Opens, shows, renames and closes documents while one editing state is lent to the active tab.
 * Leaving a tab goes through parkActive, which settles edits and stores the view; entering one
 * goes through show, which attaches the editor and hands that view back. Close requests wait in
 * closeQueue, and processCloseQueue works through them until a dirty tab sets pendingCloseId;
 * resolvePendingClose then answers for that tab and lets the queue go on or clears it. The list of
 * tabs is kept non-empty from the constructor on.
 */
#include "editor/state/files/tab_list.h"

#include <algorithm>
#include <utility>

#include "editor/core/values/js_value.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/path_names.h"

namespace dad {

namespace {

void notify(const TabList& list) {
  if (list.ctx.changed) list.ctx.changed();
}

std::string nextTabId(TabList& list) { return "tab-" + std::to_string(list.ids->next++); }

std::string nextUntitled(TabList& list) { return "untitled-" + std::to_string(++list.untitledCount); }

constexpr std::int64_t kDefaultUndoMemoryMB = 1024;

// The setting undo.memoryMB in bytes; the schema keeps it within 16..65536.
std::size_t undoMemoryLimit(const SettingsSource& settings) {
  const Json value = settings ? settings("undo.memoryMB") : Json();
  // A missing, non-integer or non-positive setting gives the default above; 1024 MB becomes
  // 1,073,741,824 bytes.
  const std::int64_t mb = value.is_number_integer() && value.get<std::int64_t>() > 0 ? value.get<std::int64_t>()
                                                                                       : kDefaultUndoMemoryMB;
  return static_cast<std::size_t>(mb) << 20;
}

// The limit is handed over as a function, so it reads the setting whenever it is called instead of
// fixing the present value. The trim notice is shared by the whole list: historyTrimSaid lets only
// the first trim in any tab through.
void boundHistory(TabList& list, Editor& editor) {
  editor.setByteLimit([settings = list.ctx.settings] { return undoMemoryLimit(settings); });
  editor.setOnTrimmed(list.lifetime.bind([&list] {
    if (std::exchange(list.historyTrimSaid, true) || !list.ctx.historyTrimmed) return;
    list.ctx.historyTrimmed();
  }));
}

Tab makeTab(TabList& list, std::shared_ptr<Editor> editor, const std::optional<std::string>& path) {
  boundHistory(list, *editor);
  Tab tab;
  tab.id = nextTabId(list);
  tab.title = path ? baseName(*path) : nextUntitled(list);
  tab.filePath = path;
  // Read before the editor is moved away below; starting at the current revision makes the new tab
  // clean.
  tab.savedRevision = editor->revision();
  tab.editor = std::move(editor);
  return tab;
}

std::unique_ptr<Editor> newDocumentEditor(const TabList& list) {
  return editorFromDocument(newDocumentFromSettings(list.ctx.settings));
}

void flush(TabList& list) {
  if (list.ctx.flushPendingEdits) list.ctx.flushPendingEdits();
}

// The active tab keeps what its document showed, before another one is shown.
void parkActive(TabList& list) {
  // Settled first, so that the captured views belong to the finished edit.
  flush(list);
  TabView view;
  if (list.ctx.captureDocView) view.doc = list.ctx.captureDocView();
  if (list.ctx.captureAppView) view.app = list.ctx.captureAppView();
  activeTab(list).view = std::move(view);
}

// Shows the tab's document with what it parked, and makes it active.
void show(TabList& list, Tab& tab) {
  std::optional<DocView> doc;
  if (tab.view) doc = tab.view->doc;
  if (list.ctx.attachEditor) list.ctx.attachEditor(tab.editor, doc);
  // The pointer reaches into tab.view, so the view may be reset only after this call.
  if (list.ctx.restoreAppView) list.ctx.restoreAppView(tab.view ? &tab.view->app : nullptr);
  tab.view.reset();
  list.activeTabId = tab.id;
}

void closeNow(TabList& list, const std::string& id) {
  auto it = std::find_if(list.tabs.begin(), list.tabs.end(), [&](const Tab& t) { return t.id == id; });
  if (it == list.tabs.end()) return;
  const auto position = static_cast<std::size_t>(it - list.tabs.begin());
  const bool wasActive = id == list.activeTabId;
  // The editing state may still show this editor: it is let go once another is attached.
  std::shared_ptr<Editor> closing = std::move(it->editor);
  list.tabs.erase(it);
  // A save from an earlier prompt may close the tab whose prompt shows now.
  if (list.pendingCloseId == id) list.pendingCloseId.reset();
  if (list.tabs.empty()) list.tabs.push_back(makeTab(list, newDocumentEditor(list), std::nullopt));
  // After the erase, position is the next tab's slot: closing B of A B C shows C, and closing C
  // gives min(2, 1) and shows B.
  if (wasActive) show(list, list.tabs[std::min(position, list.tabs.size() - 1)]);
}

void processCloseQueue(TabList& list) {
  // With A clean, B dirty and C queued, A closes, B raises the prompt and C waits for its answer.
  // An id with no tab, such as one queued twice and already closed, is passed over.
  while (!list.pendingCloseId && !list.closeQueue.empty()) {
    const std::string id = list.closeQueue.front();
    list.closeQueue.pop_front();
    const Tab* tab = findTab(list, id);
    if (!tab) continue;
    // Edits in progress may still raise the revision, so they are settled before the dirty check.
    if (id == list.activeTabId) flush(list);
    if (isTabDirty(*tab)) {
      list.pendingCloseId = id;
      break;
    }
    closeNow(list, id);
  }
  notify(list);
}

void saveThenClose(TabList& list, const std::string& id) {
  const Tab* tab = findTab(list, id);
  if (!tab) return processCloseQueue(list);
  if (!list.ctx.saveTab) {
    list.closeQueue.clear();
    return notify(list);
  }
  const std::int64_t revision = tab->editor->revision();
  list.ctx.saveTab(*tab, list.lifetime.bind([&list, id, revision](std::optional<std::string> path) {
    if (!path) {
      // A cancelled or failed save keeps the tab and drops the remaining requests too.
      list.closeQueue.clear();
      return notify(list);
    }
    markSaved(list, id, *path, revision);
    closeNow(list, id);
    processCloseQueue(list);
  }));
}

}  // namespace

bool isTabDirty(const Tab& tab) { return tab.editor->revision() != tab.savedRevision; }

TabList::TabList(std::shared_ptr<Editor> initial, TabContext context, std::shared_ptr<TabIdSource> source)
    : ctx(std::move(context)), ids(std::move(source)) {
  if (!ids) ids = std::make_shared<TabIdSource>();
  if (!initial) initial = newDocumentEditor(*this);
  // The first tab does not go through show, so attachEditor is not called for it.
  tabs.push_back(makeTab(*this, std::move(initial), std::nullopt));
  activeTabId = tabs.front().id;
}

Tab* findTab(TabList& list, const std::string& id) {
  auto it = std::find_if(list.tabs.begin(), list.tabs.end(), [&](const Tab& t) { return t.id == id; });
  // Points into the tabs vector, so adding or erasing a tab invalidates it.
  return it == list.tabs.end() ? nullptr : &*it;
}

const Tab* findTab(const TabList& list, const std::string& id) {
  return findTab(const_cast<TabList&>(list), id);
}

Tab& activeTab(TabList& list) {
  Tab* tab = findTab(list, list.activeTabId);
  return tab ? *tab : list.tabs.front();
}

const Tab& activeTab(const TabList& list) { return activeTab(const_cast<TabList&>(list)); }

void activateTab(TabList& list, const std::string& id) {
  if (id == list.activeTabId) return;
  if (!findTab(list, id)) return;
  parkActive(list);
  show(list, *findTab(list, id));
  notify(list);
}

std::string openTab(TabList& list, std::shared_ptr<Editor> editor,
                    const std::optional<std::string>& path) {
  // Without this test, an empty path would equal the filePath of an untitled tab and open that one
  // instead.
  if (path) {
    auto same = std::find_if(list.tabs.begin(), list.tabs.end(),
                             [&](const Tab& t) { return t.filePath == path; });
    if (same != list.tabs.end()) {
      const std::string id = same->id;
      activateTab(list, id);
      return id;
    }
  }
  if (!editor) return activeTab(list).id;
  parkActive(list);
  list.tabs.push_back(makeTab(list, std::move(editor), path));
  show(list, list.tabs.back());
  notify(list);
  return list.activeTabId;
}

std::string newTab(TabList& list) { return openTab(list, newDocumentEditor(list), std::nullopt); }

void requestCloseTab(TabList& list, const std::string& id) { requestCloseMany(list, {id}); }

void requestCloseMany(TabList& list, const std::vector<std::string>& ids) {
  list.closeQueue.insert(list.closeQueue.end(), ids.begin(), ids.end());
  processCloseQueue(list);
}

const Tab* pendingClose(const TabList& list) {
  return list.pendingCloseId ? findTab(list, *list.pendingCloseId) : nullptr;
}

void resolvePendingClose(TabList& list, CloseChoice choice) {
  if (!list.pendingCloseId) return;
  const std::string id = *list.pendingCloseId;
  // Cleared before the choice is carried out, because processCloseQueue does nothing but notify
  // while a prompt is set.
  list.pendingCloseId.reset();
  switch (choice) {
    case CloseChoice::Cancel:
      list.closeQueue.clear();
      return notify(list);
    case CloseChoice::Discard:
      closeNow(list, id);
      return processCloseQueue(list);
    case CloseChoice::Save:
      return saveThenClose(list, id);
  }
}

void renameTab(TabList& list, const std::string& id, const std::string& name) {
  Tab* tab = findTab(list, id);
  const std::string trimmed = jsTrim(name);
  if (!tab || tab->filePath || trimmed.empty()) return;
  tab->title = trimmed;
  notify(list);
}

void markSaved(TabList& list, const std::string& id, const std::string& path, std::int64_t revision) {
  Tab* tab = findTab(list, id);
  if (!tab) return;
  tab->filePath = path;
  tab->title = baseName(path);
  tab->savedRevision = revision;
  notify(list);
}

// Edits in progress are not settled here, so they count only once they have changed the revision.
std::vector<const Tab*> getDirtyTabs(const TabList& list) {
  std::vector<const Tab*> dirty;
  for (const Tab& tab : list.tabs)
    if (isTabDirty(tab)) dirty.push_back(&tab);
  return dirty;
}

}  // namespace dad
