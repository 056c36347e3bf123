#pragma once
// What a conversation's program is started with: the model check, the system prompt
// and each engine's argument list, pointed at the MCP server on the given port.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad::host {

inline constexpr std::string_view default_agent_prompt =
    "You are embedded in Dad Oderov's agent panel. Call mcp__dadoderov__quv_describe first to aim; every change "
    "lands live in the user's editor and is undoable.";

// 1 to 64 ASCII letters, digits, "-", "." or "_", not starting with "-".
bool isValidModelName(std::string_view model);

// The prompt quotes the document id as it is, without escaping.
std::string agentPrompt(const std::optional<std::string>& documentId);

std::string mcpEndpointUrl(std::uint16_t port);

// {"mcpServers":{"dadoderov":{"type":"http","url":...}}}, compact.
std::string claudeMcpConfig(std::uint16_t port);

std::vector<std::string> claudeConversationArgs(std::uint16_t port, const std::optional<std::string>& documentId,
                                                const std::optional<std::string>& model);

// The model and the document id reach Codex over its own protocol, not here.
std::vector<std::string> codexConversationArgs(std::uint16_t port);

}  // namespace dad::host
