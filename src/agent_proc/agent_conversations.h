#pragma once
// Running conversations: the start of a program for one conversation id, the lines
// queued to it, and the two ways to end it early.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "editor/core/values/result.h"
#include "src/agent_proc/agent_cli.h"
#include "src/agent_proc/child_process.h"
#include "src/agent_proc/stdin_lines.h"
#include "src/lib/managed_states.h"

namespace dad::host {

struct AppState;

// One entry of AgentProcState. Dropping it closes the input queue and kills the
// program unless it has been waited for.
struct AgentConversation {
  std::uint64_t serial;  // tells a later start under the same id apart
  std::shared_ptr<ChildProcess> process;
  std::shared_ptr<StdinQueue> stdin_lines;
  ~AgentConversation() { dropSender(*stdin_lines); }
};

// Takes the entry out of the state; with a serial, only when it is that start's entry.
std::shared_ptr<AgentConversation> takeConversation(AgentProcState& state, const std::string& id,
                                                    std::optional<std::uint64_t> serial = std::nullopt);

struct AgentStartArgs {
  std::string conversationId;
  std::optional<std::string> documentId;
  std::optional<std::string> engine;
  std::optional<std::string> model;
  std::optional<std::string> cliPathOverride;
};

// Where every conversation's program starts: "agent" in the application-data folder,
// which only the user may enter. Empty without that folder.
std::filesystem::path agentWorkFolder(std::string_view identifier);

// Starts the engine's program in the work folder, pointed at the MCP server, and
// registers it; the answer is that folder, the error the text `agent_start` answers.
Result<std::filesystem::path> spawnAgentConversation(AppState& app, const AgentStartArgs& args, const CliSearch& search = hostCliSearch());

// The queueing commands; they never wait on the program.
Result<> agentSend(AppState& app, const std::string& id, std::string_view text);
Result<> agentSendRaw(AppState& app, const std::string& id, std::string line);
Result<> agentStop(AppState& app, const std::string& id);

// Removes the conversation, kills its program, waits for it and emits `agent:exit`;
// nothing for an id that is not running.
void agentKill(AppState& app, const std::string& id);

}  // namespace dad::host
