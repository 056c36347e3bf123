#pragma once
// How the agent panel reaches the agent programs: the native commands it calls and the
// events it hears. Inside the shell these are the host's; outside it, and whenever a
// mock status is asked for, a replaying stand-in answers on timers instead.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/agent/agent_host.h"
#include "editor/core/command_reply.h"
#include "editor/host/host_services.h"
#include "editor/state/scheduler.h"

namespace dad {

struct AgentBackendHandlers {
  std::function<void(const std::string& id, const std::string& line)> onLine;
  std::function<void(const std::string& id, std::optional<int> code)> onExit;
  std::function<void(const std::string& id, const std::string& message)> onError;
};

using AgentReply = std::function<void(CommandReply)>;
// Logs a line to the developer console.
using AgentLog = std::function<void(std::string_view)>;

struct AgentBackend {
  // Runs one of agent_status, agent_start, agent_send, agent_send_raw, agent_stop and
  // agent_kill; the answer comes later, on the editor's thread.
  std::function<void(const HostCall& call, AgentReply reply)> call;
  // Answers the unsubscriber.
  std::function<std::function<void()>(AgentBackendHandlers handlers)> subscribe;
};

// The host's commands and its agent:line, agent:exit and agent:error events. A listener
// that cannot register is logged as "agent: failed to listen {event}".
AgentBackend shellAgentBackend(const HostServices& host, AgentLog log);

// The mock statuses by name: "ok", "apikey", "nocli", "nologin", "codexNocli",
// "codexNologin".
bool isMockAgentStatus(std::string_view name);

// Runs one of the editor's tools as an agent's call does: the tool's name and arguments
// in, the MCP tool result ({content, isError?}) out.
using MockToolCall = std::function<Json(const std::string& tool, const Json& args)>;

// The replaying backend with the named mock status (an unknown name reads as "ok").
// With `tools`, its canned edit really runs: a pixel on the active layer and frame.
AgentBackend mockAgentBackend(Scheduler scheduler, std::string_view status, MockToolCall tools = {});

// A known mock status picks the replaying backend, also inside the shell; else the
// shell's backend inside it and the replaying one with "ok" outside.
AgentBackend selectAgentBackend(const HostServices& host, Scheduler scheduler,
                                const std::optional<std::string>& mockStatus, AgentLog log,
                                MockToolCall mockTools = {});

// The environment variable that names a mock status.
inline constexpr const char* kAgentMockVariable = "DADODEROV_AGENT_MOCK";

}  // namespace dad
