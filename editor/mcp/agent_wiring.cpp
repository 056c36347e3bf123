/*
 * Builds the callbacks of the agents' request loop from the host's services. Claiming a request,
 * answering it and looking up style files all go through one command helper, which turns an absent
 * shell or a failed command into an exception. The touches table is shared with the loop by
 * pointer and is trimmed here when tabs close.
 */
#include "editor/mcp/agent_wiring.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/tab_list.h"

namespace dad {

namespace {

// The command's answer, or its failure text thrown as the agent's answer.
Json commandValue(const HostServices& host, std::string_view name, const Json& args) {
  if (!host.invoke) throw std::runtime_error("not running inside the desktop shell");
  CommandReply reply = host.invoke(name, args);
  if (!reply.ok) throw std::runtime_error(reply.error);
  return std::move(reply.value);
}

std::vector<StyleFile> styleFilesOf(const Json& answer) {
  std::vector<StyleFile> files;
  if (!answer.is_array()) return files;
  // An entry without a text `path` and a text `text` is skipped, and the rest are kept in order.
  for (const Json& entry : answer) {
    const auto path = entry.find("path");
    const auto text = entry.find("text");
    if (path != entry.end() && text != entry.end() && path->is_string() && text->is_string())
      files.push_back({path->get<std::string>(), text->get<std::string>()});
  }
  return files;
}

}  // namespace

McpBridgeWiring agentBridgeWiring(EditingState& editing, AgentTouches& touches, const HostServices& host) {
  McpBridgeWiring wiring;
  // Asked anew at each call, since the bridge host can change between requests.
  wiring.latestHost = [&editing]() -> const BridgeHost& { return editing.bridgeHost(); };
  wiring.services.touches = &touches;
  wiring.services.findStyleFiles = [host](const std::string& anchor) {
    return styleFilesOf(commandValue(host, "find_style_files", Json{{"anchor", anchor}}));
  };
  if (host.listen)
    wiring.listen = [listen = host.listen](McpRequestListener listener) {
      return listen("mcp:request", std::move(listener));
    };
  wiring.respond = [host](std::uint64_t id, const Json& response) {
    commandValue(host, "mcp_respond", Json{{"id", id}, {"response", response}});
  };
  wiring.begin = [host](std::uint64_t id) {
    // Anything but a literal true means that the request was not claimed.
    const Json claimed = commandValue(host, "mcp_begin", Json{{"id", id}});
    return claimed.is_boolean() && claimed.get<bool>();
  };
  return wiring;
}

void forgetClosedTabs(AgentTouches& touches, const TabList& tabs) {
  // Entries are matched by the editor's address, and one that no open tab holds is dropped.
  std::erase_if(touches.revisions, [&tabs](const auto& entry) {
    return std::none_of(tabs.tabs.begin(), tabs.tabs.end(),
                        [&entry](const Tab& tab) { return tab.editor.get() == entry.first; });
  });
}

}  // namespace dad
