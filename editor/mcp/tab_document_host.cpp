#include "editor/mcp/tab_document_host.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace dad {

namespace {

OpenedTab openQuvPath(FileFlows& flows, const std::string& path) {
  using namespace file_io_detail;
  const Result<Json> text = invoke(flows.ctx.io.ctx.host, "agent_read_quv", Json{{"path", path}});
  if (!text) throw std::runtime_error(text.error());
  const Result<Json> raw = text->is_string() ? parseJson(text->get_ref<const std::string&>())
                                             : fail("agent_read_quv answered no text");
  if (!raw) throw std::runtime_error(raw.error());
  const std::vector<Tab>& tabs = flows.ctx.tabs.tabs;
  const bool alreadyOpen = std::any_of(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.filePath == path; });
  if (!openDocumentData(flows, *raw, path)) throw std::runtime_error("failed to parse .quv file: " + path);
  return {flows.ctx.tabs.activeTabId, alreadyOpen};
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
  cb.openQuvPath = [f = &flows](const std::string& path) { return openQuvPath(*f, path); };
  cb.writeTab = [f = &flows](const std::string& id) { return writeTab(*f, id); };
  cb.invoke = flows.ctx.io.ctx.host.invoke;
  return cb;
}

DocumentHost documentHostOver(TabList& tabs) { return createDocumentHost(tabCallbacksOver(tabs)); }

DocumentHost documentHostOver(FileFlows& flows) { return createDocumentHost(fileCallbacksOver(flows)); }

}  // namespace dad
