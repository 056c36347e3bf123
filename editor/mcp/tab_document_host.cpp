#include "editor/mcp/tab_document_host.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace dad {

namespace {

// Agents and their clients match this text: the path follows it, nothing else.
std::string parseFailure(const std::string& path) { return "failed to parse .quv file: " + path; }

bool shownPath(const TabList& tabs, const std::string& path) {
  return std::any_of(tabs.tabs.begin(), tabs.tabs.end(), [&](const Tab& t) { return t.filePath == path; });
}

// The host's command checks and admits the path and hands the file's text over; it
// touches nothing of the window's, so it runs aside with the read and the build, through
// the window's own open. The command's own errors pass through; a text read that is no
// document is a parse failure.
void openQuvPath(FileFlows& flows, const std::string& path, bool aside, std::function<void(Result<OpenedTab>)> done) {
  // A document a tab shows is not read again: the host checks and admits the file as a
  // read would, and that tab answers.
  if (shownPath(flows.ctx.tabs, path)) {
    Result<Json> checked = file_io_detail::invoke(flows.ctx.io.ctx.host, "agent_check_quv", Json{{"path", path}});
    if (!checked) return done(fail(checked.error()));
    return done(OpenedTab{openTab(flows.ctx.tabs, nullptr, path), true});
  }
  readOpenedAside(
      flows.ctx.io,
      [host = flows.ctx.io.ctx.host, path]() -> Result<OpenedDocument> {
        Result<Json> text = file_io_detail::invoke(host, "agent_read_quv", Json{{"path", path}});
        if (!text) return fail(text.error());
        if (!text->is_string()) return fail("agent_read_quv answered no text");
        // Admitted now: read again in pieces where the access can, so that the whole text
        // is gone before the images are decoded.
        if (host.files.readPieces) {
          *text = Json();
          FileAccess files = host.files;
          bool readFailed = false;
          files.readPieces = [inner = host.files.readPieces, &readFailed](const std::string& p, const auto& piece) {
            Result<> read = inner(p, piece);
            readFailed = !read;
            return read;
          };
          Result<OpenedDocument> opened = readOpenedFile(files, path);
          if (!opened && !readFailed) return fail(parseFailure(path));
          return opened;
        }
        Result<OpenedDocument> opened = openedQuvText(path, text->get_ref<const std::string&>());
        if (!opened) return fail(parseFailure(path));
        return opened;
      },
      [&flows, path, done](Result<OpenedDocument> opened) {
        if (!opened) return done(fail(opened.error()));
        // A tab may have opened the same file while this one was read.
        const bool alreadyOpen = shownPath(flows.ctx.tabs, path);
        if (!openReadDocument(flows, std::move(opened->doc), opened->raw, path)) return done(fail(parseFailure(path)));
        done(OpenedTab{flows.ctx.tabs.activeTabId, alreadyOpen});
      },
      aside);
}

// Only a tab with a path: the save flow would ask for one otherwise.
Result<std::string> writeTab(FileFlows& flows, const std::string& tabId) {
  const Tab* tab = findTab(flows.ctx.tabs, tabId);
  if (!tab || !tab->filePath) return fail("the document has no path");
  std::optional<std::string> written;
  std::string reason = "the save did not finish";
  saveTabFile(
      flows, tabId, [&written](std::optional<std::string> path) { written = std::move(path); },
      [&reason](const std::string&, const std::string& why) { reason = why; });
  if (!written) return fail(reason);
  return *written;
}

}  // namespace

DocumentHostCallbacks tabCallbacksOver(TabList& tabs) {
  DocumentHostCallbacks cb;
  cb.getTabs = [list = &tabs]() -> const std::vector<Tab>& { return list->tabs; };
  cb.getActiveTabId = [list = &tabs] { return list->activeTabId; };
  return cb;
}

DocumentHostCallbacks fileCallbacksOver(FileFlows& flows) {
  DocumentHostCallbacks cb = tabCallbacksOver(flows.ctx.tabs);
  cb.openQuvPath = [f = &flows](const std::string& path, bool aside, std::function<void(Result<OpenedTab>)> done) {
    openQuvPath(*f, path, aside, std::move(done));
  };
  cb.writeTab = [f = &flows](const std::string& id) { return writeTab(*f, id); };
  cb.invoke = flows.ctx.io.ctx.host.invoke;
  return cb;
}

DocumentHost documentHostOver(TabList& tabs) { return createDocumentHost(tabCallbacksOver(tabs)); }

DocumentHost documentHostOver(FileFlows& flows) { return createDocumentHost(fileCallbacksOver(flows)); }

}  // namespace dad
