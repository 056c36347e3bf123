#pragma once
// The JSON-RPC lines the editor writes to `codex app-server`, keys in the order the
// program's examples use, and the safe-mode answers to the program's own requests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/agent/conversation.h"
#include "editor/core/values/json.h"

namespace dad {

// The editor's MCP server as Codex names it: the name it is registered under and the
// name the tool calls are expected from are both ours.
bool isOwnMcpServer(std::string_view serverName);

// The thread's developer instructions; the document id goes in unchanged.
std::string agentInstructions(const std::optional<std::string>& documentId);

// The text item, then one image item per attachment (at most four), as data URLs.
Json codexTurnInput(std::string_view text, std::span<const ImageAttachment> attachments);

// {"jsonrpc":"2.0","id":N,"method":…,"params":…}
std::string codexRequestLine(std::int64_t id, std::string_view method, Json params);
// {"jsonrpc":"2.0","method":…,"params":…}
std::string codexNotificationLine(std::string_view method, Json params);

// The answer to a request from the program, echoing its id: tool calls of our own
// server are accepted, every other approval is declined, and unknown methods get
// the -32601 error.
std::string answerCodexServerRequest(const Json& id, std::string_view method, const Json* params);

}  // namespace dad
