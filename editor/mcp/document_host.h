#pragma once
// The document host: the agents' file access over the open tabs. It opens .quv files as
// ordinary tabs, saves a tab only to the path it already has (and never over the
// user's unsaved work from before an agent touched it), and writes exports only below
// the document's folder through the native command agent_write_file. Every refusal is
// a std::runtime_error whose text reaches the agent. It keeps no state: each call reads
// the tabs through the callbacks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/native_command.h"
#include "editor/core/values/result.h"
#include "editor/state/bridge_host.h"
#include "editor/state/files/tab_list.h"

namespace dad {

struct OpenedTab {
  std::string documentId;
  bool alreadyOpen = false;
};

// The application frame's side. Only getTabs and getActiveTabId are required; without
// the others opening, saving or exporting is unavailable.
struct DocumentHostCallbacks {
  std::function<const std::vector<Tab>&()> getTabs;
  std::function<std::string()> getActiveTabId;
  // Reads the file and opens it as the active tab, answering the tab or why not: at
  // once, or with `aside` once the file was read and built off the window's thread.
  std::function<void(const std::string& path, bool aside, std::function<void(Result<OpenedTab>)> done)>
      openQuvPath;
  // Saves the tab to its own path: the path, or why it was not written.
  std::function<Result<std::string>(const std::string& tabId)> writeTab;
  InvokeCommand invoke;  // agent_write_file
};

DocumentHost createDocumentHost(DocumentHostCallbacks callbacks);

// The file name without its folder ("/" or "\") and last extension, cleaned for file
// names; "untitled" when nothing is left.
std::string documentStem(const std::string& path);

// The export tool's parameters for the document at docPath (a variant-applied copy),
// written through agent_write_file: {written, ...}. Throws std::runtime_error.
Json exportAgentFiles(const Document& doc, const std::string& docPath, const Json& params,
                      const InvokeCommand& invoke);

}  // namespace dad
