/*
 * Carries out the user's file actions by joining the file service, the tab list and the hooks the
 * window supplies. Saves settle the floating content, pick a name, and go through `save`, which
 * marks the tab once the file is written. Opens turn bytes or a parsed document into an Editor and
 * hand it to openTab, with a path only when the file is one the tab can be saved back to. Image
 * imports stay pending in the file service until finishImport sends them to a reference, a tab or
 * a layer. Hooks may be unset, so each is tested before use.
 */
#include "editor/state/files/file_flows.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/formats/aseprite/ase_reader.h"
#include "editor/formats/import/image_import.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/import_dialog_rules.h"
#include "editor/state/files/path_names.h"
#include "editor/state/files/pending_import.h"

namespace dad {

namespace {

constexpr std::string_view kFileLoadFailed = "notice.fileLoadFailed";
constexpr std::string_view kFileSaveFailed = "notice.fileSaveFailed";
constexpr std::string_view kSaveNameUnwritable = "notice.saveNameUnwritable";

void notice(const FileFlows& flows, std::string_view key) {
  if (flows.ctx.notice) flows.ctx.notice(key);
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string withoutFenru(std::string_view name) {
  // The 6 is the length of ".fenru". Together with the callers below, "art.fenru" becomes
  // "art.quv".
  return std::string(endsWith(name, ".fenru") ? name.substr(0, name.size() - 6) : name);
}

// Save: the title as it is when it is a .quv name, else with ".quv" in place of .fenru.
std::string saveName(const Tab& tab) {
  return endsWith(tab.title, ".quv") ? tab.title : withoutFenru(tab.title) + ".quv";
}

// Save as: the file's own name with .fenru turned into .quv, or the title plus ".quv".
std::string saveAsName(const Tab& tab) {
  if (!tab.filePath) return tab.title + ".quv";
  const std::string name = baseName(*tab.filePath);
  return endsWith(name, ".fenru") ? withoutFenru(name) + ".quv" : name;
}

Json extrasFor(const FileFlows& flows, const std::string& tabId) {
  const Json floats = flows.ctx.floatsOf ? flows.ctx.floatsOf(tabId) : Json();
  // Answers a null value when there are no floats, so the saved file gets no empty "floats" entry.
  if (!floats.is_array() || floats.empty()) return Json();
  return Json{{"floats", floats}};
}

void commitIfActive(FileFlows& flows, const std::string& tabId) {
  // The commit hook takes no tab, so it is called only when the tab being saved is the active one;
  // saving a background tab must not disturb the one in front.
  if (tabId == flows.ctx.tabs.activeTabId && flows.ctx.commitFloating) flows.ctx.commitFloating();
}

// A save that did not write is never silent: the user is told which file and why.
SaveFailed reportingFailure(const FileFlows& flows, const Tab& tab, SaveFailed failed) {
  // The title and the notice hook are copied, since the tab may be closed before the dialog
  // answers. When the failure came before a path was known, the title stands in for it.
  return [notice = flows.ctx.errorNotice, title = tab.title, failed](const std::string& path,
                                                                      const std::string& reason) {
    if (notice) notice(kFileSaveFailed, {path.empty() ? title : path, reason});
    if (failed) failed(path, reason);
  };
}

void save(FileFlows& flows, const Tab& tab, const std::optional<std::string>& path,
          const std::string& defaultName, PathAnswer done, SaveFailed failed = nullptr) {
  // Taken before the write starts. If the tab is at revision 7 here and the user edits it to 9
  // while the dialog is open, markSaved still receives 7, so the later edits are not taken for
  // saved ones.
  const std::int64_t revision = tab.editor->revision();
  TabList& tabs = flows.ctx.tabs;
  // Tied to the tab list's lifetime, and finds the tab by id instead of holding a reference to it,
  // because tabs may come and go before the answer arrives.
  auto marked = tabs.lifetime.bind([&tabs, id = tab.id, revision](const std::string& written) {
    markSaved(tabs, id, written, revision);
  });
  saveQuv(flows.ctx.io, tab.editor->doc(), path, defaultName, extrasFor(flows, tab.id),
          [marked, done](std::optional<std::string> written) mutable {
            // The tab is marked before `done` runs, so a caller that goes on to close it finds the
            // save already recorded. A cancel leaves the mark alone but still reaches `done`.
            if (written) marked(*written);
            if (done) done(std::move(written));
          },
          reportingFailure(flows, tab, std::move(failed)));
}

void openOpened(FileFlows& flows, OpenedDocument opened) {
  switch (opened.kind) {
    case OpenedKind::Psd:
      if (flows.ctx.openPsdImport) flows.ctx.openPsdImport(std::move(opened.bytes), baseName(opened.path));
      return;
    case OpenedKind::Ase:
      return openAsepriteFile(flows, std::move(opened.bytes), opened.path);
    case OpenedKind::Quv:
      // Only this kind arrives as a parsed document. The other two hand over raw bytes, to the PSD
      // import hook or the Aseprite reader, which deal with failure themselves.
      if (!openReadDocument(flows, std::move(opened.doc), opened.raw, opened.path)) notice(flows, kFileLoadFailed);
      return;
  }
}

}  // namespace

void saveTabFile(FileFlows& flows, const std::string& tabId, PathAnswer done, SaveFailed failed) {
  const Tab* tab = findTab(flows.ctx.tabs, tabId);
  if (!tab) {
    // A tab that no longer exists answers like a cancel: `done` hears of no path and `failed` is
    // not called.
    if (done) done(std::nullopt);
    return;
  }
  // Must come before `save`, which reads the revision and the document; floating content committed
  // later would be missing from the file.
  commitIfActive(flows, tabId);
  // A name no save can write (it opened from elsewhere): say so, and ask for another.
  if (tab->filePath && holdsControlCharacter(baseName(*tab->filePath))) {
    notice(flows, kSaveNameUnwritable);
    return save(flows, *tab, std::nullopt, withoutControlCharacters(saveAsName(*tab)), std::move(done), std::move(failed));
  }
  save(flows, *tab, tab->filePath, saveName(*tab), std::move(done), std::move(failed));
}

void saveActiveTabAs(FileFlows& flows, PathAnswer done) {
  const Tab& tab = activeTab(flows.ctx.tabs);
  commitIfActive(flows, tab.id);
  save(flows, tab, std::nullopt, saveAsName(tab), std::move(done));
}

void openFromDialog(FileFlows& flows) {
  openDocumentFile(flows.ctx.io, [&flows](std::optional<OpenedDocument> opened) {
    if (opened) openOpened(flows, std::move(*opened));
  });
}

void openAsepriteFile(FileFlows& flows, std::vector<std::uint8_t> bytes, const std::string& path,
                      std::optional<int> quantize) {
  ImportResult result = ase::importAse(bytes, {quantize});
  // Only a first attempt asks the user. A call that already carries `quantize` falls through to
  // the failure notice instead, so the question cannot repeat. The bytes are passed along so the
  // file can be imported again without reading it twice.
  if (result.error == "tooManyColors" && !quantize && flows.ctx.askAseColorReduction)
    return flows.ctx.askAseColorReduction(std::move(bytes), path, result.colorCount);
  if (!result.ok || !result.doc) return notice(flows, kFileLoadFailed);
  // The tab gets no path, so a later save passes none to saveQuv and does not aim at the Aseprite
  // file.
  openTab(flows.ctx.tabs, editorFromDocument(std::move(*result.doc)), std::nullopt);
  if (!result.report.empty() && flows.ctx.showImportReport) flows.ctx.showImportReport(result.report);
}

bool openReadDocument(FileFlows& flows, std::optional<Document> doc, const Json& raw, const std::string& path) {
  if (!doc) return false;
  std::unique_ptr<Editor> editor = editorFromDocument(std::move(*doc));
  const auto& list = flows.ctx.tabs.tabs;
  // Must be asked before openTab, since afterwards a tab with this path is in the list either way.
  // The floats stored in the file are restored only when no tab had it open; a tab already open
  // keeps its own. Tabs without a path never match.
  const bool alreadyOpen =
      std::any_of(list.begin(), list.end(), [&](const Tab& t) { return t.filePath == path; });
  const std::string id = openTab(flows.ctx.tabs, std::move(editor), path);
  if (!alreadyOpen && flows.ctx.restoreFloats) flows.ctx.restoreFloats(id, raw);
  return true;
}

void openDocumentPaths(FileFlows& flows, const std::vector<std::string>& paths) {
  const auto& admit = flows.ctx.io.ctx.host.admitPath;
  for (const std::string& path : paths) {
    std::optional<OpenedDocument> opened = openDroppedDocument(flows.ctx.io, path);
    // One bad file does not stop the rest: with three paths and a broken second, the user gets one
    // notice and the first and third still open.
    if (!opened || !openReadDocument(flows, std::move(opened->doc), opened->raw, path)) {
      notice(flows, kFileLoadFailed);
      continue;
    }
    // The user chose this file as surely as in the open dialog, which admits its pick.
    if (admit) admit(path);
  }
}

void importDroppedImage(FileFlows& flows, const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes = readDroppedFile(flows.ctx.io, path);
  if (bytes) beginImageImport(flows.ctx.io, *bytes, path);
}

bool pasteImageFlow(FileFlows& flows) {
  if (pasteImage(flows.ctx.io)) return true;
  notice(flows, "notice.pasteNoImage");
  return false;
}

void finishImport(FileFlows& flows, ImportDestination destination, int width, int height, bool grow) {
  FileIo& io = flows.ctx.io;
  if (destination == ImportDestination::Reference) {
    if (io.pendingImport && flows.ctx.placeReference) flows.ctx.placeReference(*io.pendingImport);
    // The pending picture is dropped whether or not a hook placed it. A reference takes the
    // picture as it is pending, so `width`, `height` and `grow` play no part.
    return cancelImport(io);
  }
  if (destination == ImportDestination::Tab && !fitsDocument({width, height})) {
    // Refused before anything runs: the picture stays pending for another size.
    if (!io.pendingImport || !flows.ctx.errorNotice) return;
    // The test above is on the size asked for, but the notice is built from the picture's original
    // size.
    const TabTooLarge refusal = tabTooLarge({io.pendingImport->originalWidth, io.pendingImport->originalHeight});
    return flows.ctx.errorNotice(refusal.key, refusal.args);
  }
  // From here the picture is out of the dialog's hands, at the confirmed size. An empty answer
  // means there is nothing to import, and the call ends quietly.
  std::optional<ConfirmedImport> picture = confirmImport(io, width, height);
  if (!picture) return;
  if (destination == ImportDestination::Tab) {
    ImportResult imported = importRgbaPicture(picture->rgba, picture->width, picture->height);
    if (!imported.ok || !imported.doc) return notice(flows, kFileLoadFailed);
    openTab(flows.ctx.tabs, editorFromDocument(std::move(*imported.doc)), std::nullopt);
    if (!imported.report.empty() && flows.ctx.showImportReport) flows.ctx.showImportReport(imported.report);
    return;
  }
  if (!flows.ctx.importAsLayer) return;
  const Result<> imported =
      flows.ctx.importAsLayer(picture->rgba, picture->width, picture->height, picture->name, grow);
  // A full palette is told apart by its error text, so this string must match the one the layer
  // import answers with.
  if (!imported && imported.error() == "paletteFull") notice(flows, "notice.importPaletteFull");
}

// True lets the window close at once. With unsaved tabs the answer is false and the hook receives
// their titles, so quitting is then up to whoever handles that question.
bool windowCloseRequested(FileFlows& flows) {
  const std::vector<const Tab*> dirty = getDirtyTabs(flows.ctx.tabs);
  if (dirty.empty()) return true;
  std::vector<std::string> titles;
  for (const Tab* tab : dirty) titles.push_back(tab->title);
  if (flows.ctx.askDiscardAndQuit) flows.ctx.askDiscardAndQuit(titles);
  return false;
}

}  // namespace dad
