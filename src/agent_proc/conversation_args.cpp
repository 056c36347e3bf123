#include "src/agent_proc/conversation_args.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace dad::host {

bool isValidModelName(std::string_view model) {
  // A leading "-" would read as an option to the program it is passed to.
  if (model.empty() || model.size() > 64 || model.front() == '-') return false;
  return std::all_of(model.begin(), model.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
  });
}

std::string agentPrompt(const std::optional<std::string>& documentId) {
  if (!documentId) return std::string(default_agent_prompt);
  return "You are embedded in Dad Oderov's agent panel. The user is chatting from the document tab with "
         "documentId \"" +
         *documentId +
         "\" \u2014 treat it as the default target. Call mcp__dadoderov__quv_describe first to aim; every change "
         "lands live in the user's editor and is undoable.";
}

std::string mcpEndpointUrl(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/mcp"; }

std::string claudeMcpConfig(std::uint16_t port) {
  // Sorted keys are also the order the configuration is written in.
  const nlohmann::json config = {{"mcpServers", {{"dadoderov", {{"type", "http"}, {"url", mcpEndpointUrl(port)}}}}}};
  return config.dump();
}

std::vector<std::string> claudeConversationArgs(std::uint16_t port, const std::optional<std::string>& documentId,
                                                const std::optional<std::string>& model) {
  std::vector<std::string> args = {"-p",
                                   "--input-format",
                                   "stream-json",
                                   "--output-format",
                                   "stream-json",
                                   "--verbose",
                                   "--tools",
                                   "",
                                   "--strict-mcp-config",
                                   // The user's own settings only: none of a project's or
                                   // local ones, which bring hooks that run commands.
                                   "--setting-sources",
                                   "user",
                                   "--mcp-config",
                                   claudeMcpConfig(port),
                                   "--allowedTools",
                                   "mcp__dadoderov__*",
                                   "--append-system-prompt",
                                   agentPrompt(documentId)};
  // One argument, so no value can be taken for an option of its own.
  if (model) args.push_back("--model=" + *model);
  return args;
}

std::vector<std::string> codexConversationArgs(std::uint16_t port) {
  std::vector<std::string> args = {"app-server", "-c", "mcp_servers={quveditor={url=\"" + mcpEndpointUrl(port) + "\"}}"};
  for (const char* feature : {"shell_tool", "unified_exec", "view_image", "browser_use", "browser_use_external",
                              "computer_use", "image_generation"}) {
    args.emplace_back("-c");
    args.push_back(std::string("features.") + feature + "=false");
  }
  // The panel promises the agent acts only inside the editor: no sub-agents, goals or
  // web search either.
  // Nor does it read a project's AGENTS.md, wherever it is started.
  for (const char* setting : {"features.multi_agent=false", "features.goals=false", "web_search=\"disabled\"",
                              "project_doc_max_bytes=0"}) {
    args.emplace_back("-c");
    args.emplace_back(setting);
  }
  return args;
}

}  // namespace dad::host
