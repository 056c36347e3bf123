/*
 * Turns the application frame's tab callbacks into the set of file operations agents call. Saving
 * and exporting first resolve the requested tab, then pass their refusal checks, and only then
 * reach writeTab or exportAgentFiles. Opening is written around a completion callback, and the
 * immediate form wraps it and turns a failed Result into an exception. Looking up an editor by id
 * is the exception to refusing: an unknown id yields an empty optional.
 */
#include "editor/mcp/document_host.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "editor/core/values/text_excerpt.h"
#include "editor/core/colour/palette.h"
#include "editor/core/values/file_naming.h"
#include "editor/core/values/js_value.h"
#include "editor/state/files/path_names.h"

namespace dad {

namespace {

[[noreturn]] void refuseHost(const std::string& message) { throw std::runtime_error(message); }

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string openIds(const std::vector<Tab>& tabs) {
  std::string ids;
  for (const Tab& tab : tabs) ids += (ids.empty() ? "" : ", ") + tab.id;
  return ids;
}

// The tab the request names, or the active one when it names none. Answers a copy:
// the list may change while the operation runs.
Tab findRequestedTab(const DocumentHostCallbacks& cb, const std::optional<Json>& documentId) {
  // Only a missing id falls back to the active tab. A given id that is no string, even JSON null,
  // matches no tab and is refused.
  const Json id = documentId ? *documentId : Json(cb.getActiveTabId());
  const std::vector<Tab>& tabs = cb.getTabs();
  for (const Tab& tab : tabs)
    if (id.is_string() && tab.id == id.get_ref<const std::string&>() && tab.editor) return tab;
  refuseHost("unknown documentId: " + textExcerpt(jsPlainText(&id)) + " (open documents: " + openIds(tabs) +
         " \u2014 see quv_describe.tabs)");
}

const char* const kUnavailable = "file access unavailable in this build";

// The target's editor pointer is borrowed from the tab, so it must not be kept beyond the tab's
// own editor.
std::optional<DocumentTarget> editorById(const DocumentHostCallbacks& cb, const std::string& id) {
  for (const Tab& tab : cb.getTabs())
    if (tab.id == id && tab.editor) return DocumentTarget{tab.editor.get(), tab.id == cb.getActiveTabId(), tab.filePath};
  return std::nullopt;
}

void openDocument(const DocumentHostCallbacks& cb, const Json& path, bool aside,
                  const std::function<void(Result<Json>)>& done) {
  if (!path.is_string() || !endsWith(path.get_ref<const std::string&>(), ".quv"))
    return done(fail("openDocument takes an absolute path to a .quv file (psd/ase need the GUI import flow)"));
  if (!cb.openQuvPath) return done(fail(kUnavailable));
  // path and done are captured by value because an aside open may finish after this function has
  // returned.
  cb.openQuvPath(path.get<std::string>(), aside, [path, done](Result<OpenedTab> opened) {
    if (!opened) return done(fail(opened.error()));
    done(Json{{"documentId", opened->documentId}, {"path", path}, {"alreadyOpen", opened->alreadyOpen}});
  });
}

Json openDocumentNow(const DocumentHostCallbacks& cb, const Json& path) {
  std::optional<Result<Json>> answer;
  // The callback writes to a local through a reference, so this relies on a non-aside open calling
  // done before it returns; no answer by then counts as a refusal.
  openDocument(cb, path, false, [&answer](Result<Json> opened) { answer = std::move(opened); });
  if (!answer) refuseHost("the document did not open");
  if (!*answer) refuseHost(answer->error());
  return std::move(**answer);
}

// Refuses a save over changes the user made before the agent's first touch.
bool mayOverwrite(const Tab& tab, std::optional<std::int64_t> touchRevision) {
  if (!isTabDirty(tab)) return true;
  // With a first touch at revision 7, a save at 7 or later means the unsaved changes all came
  // after the touch, so saving may go on. A last save at 5 leaves changes from before it, and a
  // dirty tab with no touch is refused too.
  return touchRevision && tab.savedRevision >= *touchRevision;
}

Json saveDocument(const DocumentHostCallbacks& cb, const std::optional<Json>& documentId,
                  std::optional<std::int64_t> touchRevision) {
  const Tab tab = findRequestedTab(cb, documentId);
  if (!tab.filePath)
    refuseHost("document has never been saved \u2014 it has no path. Ask the user to save it first (File > Save)");
  if (!mayOverwrite(tab, touchRevision))
    refuseHost("document has unsaved changes the user made before this session touched it \u2014 ask the user "
           "to save (or discard) them first; overwriting now would commit work they have not checkpointed");
  if (holdsControlCharacter(baseName(*tab.filePath)))
    refuseHost("cannot save " + textExcerpt(baseName(*tab.filePath)) +
           ": its file name holds a control character (U+0000 to U+001F or U+007F), which no save writes "
           "\u2014 ask the user to save it under another name (File > Save As)");
  if (!cb.writeTab) refuseHost(kUnavailable);
  // Only the tab id is handed over, so a request has no way to choose the destination.
  const Result<std::string> path = cb.writeTab(tab.id);
  if (!path) refuseHost("save failed: " + path.error());
  return Json{{"path", *path}};
}

Json exportFile(const DocumentHostCallbacks& cb, const std::optional<Json>& documentId, const Json& params) {
  const Tab tab = findRequestedTab(cb, documentId);
  if (!tab.filePath)
    refuseHost("exports land next to the .quv \u2014 save the document first (File > Save), then export");
  // Taken from the live editor, so unsaved edits are exported as well.
  const Document view = documentWithVariant(tab.editor->doc());
  return exportAgentFiles(view, *tab.filePath, params.is_object() ? params : Json::object(), cb.invoke);
}

}  // namespace

std::string documentStem(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The folder is cut off first so that a dot in its name cannot count as the extension. Only the
  // last dot splits: "art.d/hero.v2.quv" becomes "hero.v2", and ".quv" becomes empty.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  name = sanitizeFileName(name);
  return name.empty() ? "untitled" : name;
}

DocumentHost createDocumentHost(DocumentHostCallbacks callbacks) {
  // The operations share one set of callbacks, which lives as long as any of them does.
  auto cb = std::make_shared<const DocumentHostCallbacks>(std::move(callbacks));
  DocumentHost host;
  host.getEditorById = [cb](const std::string& id) { return editorById(*cb, id); };
  host.openDocument = [cb](const Json& path) { return openDocumentNow(*cb, path); };
  host.openDocumentAside = [cb](const Json& path, std::function<void(Result<Json>)> done) {
    openDocument(*cb, path, true, done);
  };
  host.saveDocument = [cb](const std::optional<Json>& id, std::optional<std::int64_t> touch) {
    return saveDocument(*cb, id, touch);
  };
  host.exportFile = [cb](const std::optional<Json>& id, const Json& params) { return exportFile(*cb, id, params); };
  return host;
}

}  // namespace dad
