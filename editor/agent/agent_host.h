#pragma once
// A conversation's native commands and events as values: the editor side decides
// what to call and the panel runs the calls, so every step stays testable.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"

namespace dad {

// One native command to invoke: its name and its camelCase arguments.
struct HostCall {
  std::string command;
  Json args;
  bool operator==(const HostCall&) const;
};

struct AgentStartRequest {
  std::string conversationId;
  std::optional<std::string> documentId;
  std::optional<std::string> engine;  // "claude" or "codex"; the host's default is "claude"
  std::optional<std::string> model;
  std::optional<std::string> cliPathOverride;
};

// Optional arguments are left out when not given.
HostCall agentStartCall(const AgentStartRequest& request);
// The working folder `agent_start` answers with; nothing from a backend that has none.
std::optional<std::string> agentStartFolder(const Json& answer);
// The host composes the user-message line from the text.
HostCall agentSendCall(std::string_view conversationId, std::string_view text);
// The line goes to the program as it is, ended by "\n".
HostCall agentSendRawCall(std::string_view conversationId, std::string_view line);
HostCall agentStopCall(std::string_view conversationId);
HostCall agentKillCall(std::string_view conversationId);

// `agent:line`: one line of the program's standard output, without its ending.
struct AgentLineEvent {
  std::string conversationId;
  std::string line;
  bool operator==(const AgentLineEvent&) const = default;
};
// `agent:error`: the last standard-error lines after a non-zero exit.
struct AgentErrorEvent {
  std::string conversationId;
  std::string message;
  bool operator==(const AgentErrorEvent&) const = default;
};
// `agent:exit`: the exit code, or nothing when the host could not wait for it.
struct AgentExitEvent {
  std::string conversationId;
  std::optional<int> code;
  bool operator==(const AgentExitEvent&) const = default;
};
using AgentEvent = std::variant<AgentLineEvent, AgentErrorEvent, AgentExitEvent>;

inline constexpr std::string_view kAgentLineEvent = "agent:line";
inline constexpr std::string_view kAgentErrorEvent = "agent:error";
inline constexpr std::string_view kAgentExitEvent = "agent:exit";

// The event, or nothing for another name or a payload without the event's texts.
std::optional<AgentEvent> readAgentEvent(std::string_view name, const Json& payload);
const std::string& eventConversationId(const AgentEvent& event);

}  // namespace dad
